// The front-end pages' row counts (the cursor wraps from row 1 to the last row and back) and the
// page each row's circle opens, page by page, without a disc: each case sets the cursor and
// presses circle in the page's input step.

#include <gtest/gtest.h>

#include <cstring>

#include "game/edition/edition.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/menus/simulation.hpp"
#include "game/runtime/input.hpp"
#include "tests/game/menus/menu_tables_keeper.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"

namespace menu_rows_test_cases {

class MenuRows : public testing::Test {
protected:
    void SetUp() override {
        if (edition::ember) GTEST_SKIP() << "the second edition has its own pages";
        recorder.install();
        clear_pads();
        g_menu_pad = 0;
    }
    void TearDown() override {
        SoundCommandRecorder::uninstall();
        clear_pads();
        g_menu_page = 0;
        g_menu_task_phase = 0;
        g_menu_pad = 0;
    }
    static void clear_pads() {
        std::memset(g_pad_repeat, 0, sizeof g_pad_repeat);
        std::memset(g_pad_trigger, 0, sizeof g_pad_trigger);
    }
    SoundCommandRecorder recorder;
    MenuTablesKeeper tables;
};

// Up from row 1 reaches the page's last row (its row count less one), down from there row 1:
// game option 7 rows, save/load 5, debug option 6, simulation setting 6, stage select 12, player
// setting 8, parameter setting 9. (The simulation pages read the pad that entered them, pad 1 here.)
TEST_F(MenuRows, EachPageWrapsOverItsRowCount) {
    struct Case {
        int page, count;
    };
    const Case cases[] = {{1, 7}, {2, 5}, {3, 6}, {8, 6}, {10, 12}, {17, 8}, {19, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        g_menu_cursor = 1;
        g_pad_repeat[0] = g_pad_repeat[2] = pad_button_up;
        EXPECT_EQ(menu_cursor_input(c.page), 1);
        EXPECT_EQ(g_menu_cursor, c.count - 1);
        g_pad_repeat[0] = g_pad_repeat[2] = pad_button_down;
        EXPECT_EQ(menu_cursor_input(c.page), 1);
        EXPECT_EQ(g_menu_cursor, 1);
        clear_pads();
    }
}

// Circle on each row of a page, in its input step: the page that opens (or, for the main page's
// EXIT, the menu leaving with its fade), and for the launch question the program it asks about.
TEST_F(MenuRows, EachRowOpensItsPage) {
    struct Case {
        const char* name;
        void (*input)();
        int page, row;
        int opens;     // the page after the press; -1: the menu leaves
        int kind = 0;  // the launch question's kind
    };
    const Case cases[] = {
        {"main ARCADE MODE", menu_main_step2, 0, 1, 14},
        {"main SIMULATION MODE", menu_main_step2, 0, 2, 7},
        {"main EMBER CROWN", menu_main_step2, 0, 3, 21, 2},
        {"main GALLERY", menu_main_step2, 0, 5, 21, 1},
        {"main RANKING", menu_main_step2, 0, 6, 24},
        {"main SYSTEM OPTION", menu_main_step2, 0, 7, 15},
        {"main SAVE/LOAD", menu_main_step2, 0, 8, 2},
        {"main EXIT", menu_main_step2, 0, 9, -1},
        {"arcade GAME OPTION", menu_arcade_step2, 14, 3, 1},
        {"arcade EXIT", menu_arcade_step2, 14, 5, 0},
        {"game option EXIT", menu_game_option_step2, 1, 6, 14},
        {"save/load LOAD", menu_save_load_step2, 2, 1, 6},
        {"save/load SAVE", menu_save_load_step2, 2, 2, 5},
        {"save/load EXIT", menu_save_load_step2, 2, 4, 0},
        {"debug option EXIT", menu_debug_option_step2, 3, 5, 0},
        {"system option SCREEN ADJUST", menu_system_option_step2, 15, 7, 16},
        {"system option EXIT", menu_system_option_step2, 15, 13, 0},
        {"simulation SETTING", menu_simulation_step2, 7, 1, 8},
        {"simulation STAGE SELECT", menu_simulation_step2, 7, 2, 10},
        {"simulation REPLAY", menu_simulation_step2, 7, 3, 11},
        {"simulation SUPER REPLAY", menu_simulation_step2, 7, 4, 22},
        {"simulation EXIT", menu_simulation_step2, 7, 5, 0},
        {"setting PLAYER", menu_sim_setting_step2, 8, 1, 17},
        {"setting SIMULATION", menu_sim_setting_step2, 8, 2, 18},
        {"setting PARAMETER", menu_sim_setting_step2, 8, 3, 19},
        {"setting LOAD", menu_sim_setting_step2, 8, 4, 20},
        {"setting EXIT", menu_sim_setting_step2, 8, 5, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_menu_page = static_cast<std::uint8_t>(c.page);
        g_menu_task_phase = 1;
        g_menu_exit_code = 1;  // as the menu's first frame leaves it
        g_menu_launch_kind = 0;
        g_menu_cursor = static_cast<std::int8_t>(c.row);
        g_menu_main_cursor = static_cast<std::int8_t>(c.row);
        g_menu_simulation.row = g_menu_sim_setting.row = static_cast<std::uint8_t>(c.row);
        g_pad_trigger[0] = g_pad_trigger[2] = pad_button_circle;
        c.input();
        clear_pads();
        if (c.opens < 0) {
            EXPECT_EQ(g_menu_task_phase, 2) << "the menu leaves";
            EXPECT_EQ(g_menu_exit_code, 1) << "kept: back to the title";
        } else {
            EXPECT_EQ(g_menu_page, c.opens);
            EXPECT_EQ(g_menu_task_phase, 1);
        }
        if (c.kind != 0) {
            EXPECT_EQ(g_menu_launch_kind, c.kind);
        }
    }
}

}  // namespace menu_rows_test_cases
