// The simulation pages driven frame by frame with set pad words: the stage select's locks and the
// run it starts (down to the replay header of the run), the setting pages' stepping rules, what
// the pages draw, the setting load from a replay header and the menu's return after a run.

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/ivory_crown_menu.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"
#include "game/saves/replay_task.hpp"
#include "game/saves/save_block.hpp"
#include "tests/game/menus/label_queue.hpp"
#include "tests/game/menus/menu_tables_keeper.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/video_fixture.hpp"

namespace sim_pages_test_cases {

// The small-form characters at (x, y), (x, y + 8), ... up to the first place without one.
std::string small_at(int x, int y) {
    std::string text;
    for (;; y += 8) {
        char found = 0;
        for (int i = 0; i < g_glyph_queue_count && found == 0; ++i) {
            const GlyphQueueEntry& g = g_glyph_queue[i];
            if (g.x == x && g.y == y && g.code >= 32 && g.code < 128) found = static_cast<char>(g.code);
        }
        if (found == 0) return text;
        text += found;
    }
}

// The brightness of the glyph at (x, y), or -1.
int brightness_at(int x, int y) {
    for (int i = 0; i < g_glyph_queue_count; ++i) {
        if (g_glyph_queue[i].x == x && g_glyph_queue[i].y == y) return g_glyph_queue[i].brightness;
    }
    return -1;
}

constexpr PadButtons up = pad_button_up, down = pad_button_down, left = pad_button_left, right = pad_button_right,
                     circle = pad_button_circle, cross = pad_button_cross;
// Row x of the rows at rest (rows 1 to 11).
constexpr int row_x[12] = {396, 356, 332, 308, 284, 260, 236, 212, 188, 164, 140, 116};

class SimPages : public testing::Test {
protected:
    void SetUp() override {
        recorder.install();
        clear_pads();
        kept_unlocked = g_stage_select_unlocked;
        kept_autosave = g_setting_autosave;
        g_setting_autosave = 0;
        g_stage_select_unlocked = 10;
        g_menu_pad = 0;
        sim_rules_set_defaults();
        menu_reset();
    }
    void TearDown() override {
        SoundCommandRecorder::uninstall();
        clear_pads();
        g_menu_pad = 0;
        g_stage_select_unlocked = kept_unlocked;
        g_setting_autosave = kept_autosave;
        sim_rules_set_defaults();
        menu_reset();
        g_menu_task_phase = 0;
        g_menu_exit_code = 0;
        g_replay_mode = 0;
        task_reset_all();
    }
    static void clear_pads() {
        std::memset(g_pad_repeat, 0, sizeof g_pad_repeat);
        std::memset(g_pad_trigger, 0, sizeof g_pad_trigger);
        std::memset(g_pad_fast_repeat, 0, sizeof g_pad_fast_repeat);
        std::memset(g_pad_fast_repeat_timer, 0, sizeof g_pad_fast_repeat_timer);
    }
    // One menu frame with the buttons newly pressed (trigger and repeat) on the port.
    static void press(PadButtons buttons, int port = 0) {
        g_pad_trigger[port] = g_pad_repeat[port] = buttons;
        g_pad_trigger[2] = g_pad_repeat[2] = buttons;
        menu_page_dispatch();
        clear_pads();
    }
    static void press_times(PadButtons buttons, int times) {
        for (int i = 0; i < times; ++i) press(buttons);
    }
    // One frame with the buttons in the fast-repeat word at this counter value.
    static void hold_fast(PadButtons buttons, std::uint32_t timer) {
        g_pad_fast_repeat[0] = buttons;
        g_pad_fast_repeat_timer[0] = timer;
        menu_page_dispatch();
        clear_pads();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) menu_page_dispatch();
    }
    // What the simulation pages queue this frame.
    static void draw() {
        glyph_queue_clear();
        menu_simulation_draw();
        menu_stage_select_draw();
        menu_sim_setting_draw();
        menu_sim_player_draw();
        menu_sim_rules_draw();
        menu_sim_param_draw();
    }
    // The help text's alpha after n frames of its fade.
    static int help_alpha_after(int n) {
        for (int i = 0; i < n; ++i) menu_help_draw();
        return g_menu_alpha;
    }
    // The sound commands one menu sound sends.
    std::vector<SoundCommand> sound_of(void (*sfx)()) {
        const std::vector<SoundCommand> before = recorder.take();
        sfx();
        std::vector<SoundCommand> sent = recorder.take();
        recorder.commands = before;
        return sent;
    }
    bool sounded(void (*sfx)()) {
        const std::vector<SoundCommand> wanted = sound_of(sfx);
        const std::vector<SoundCommand> sent = recorder.take();
        return !wanted.empty() && std::search(sent.begin(), sent.end(), wanted.begin(), wanted.end()) != sent.end();
    }

    // Page 7 from the main page, waiting until it takes input.
    void open_simulation() {
        g_menu_simulation.step = 10;
        g_menu_page = 7;
        frames(62);
        ASSERT_EQ(g_menu_simulation.step, 2);
        ASSERT_EQ(g_menu_cursor, 1);
    }
    // Page 7's row `row`, then frames until the page opened takes input.
    void choose_on_simulation(int row) {
        press_times(down, row - g_menu_cursor);
        ASSERT_EQ(g_menu_cursor, row);
        press(circle);
        frames(3);
    }
    void open_stage_select() {
        ASSERT_NO_FATAL_FAILURE(open_simulation());
        ASSERT_NO_FATAL_FAILURE(choose_on_simulation(2));
        ASSERT_EQ(g_menu_page, 10);
        ASSERT_EQ(g_menu_stage_select.step, 3);
    }
    // Page 8's row `row` (17, 18 or 19), taking input on row 1.
    void open_setting_page(int row, int page) {
        ASSERT_NO_FATAL_FAILURE(open_simulation());
        ASSERT_NO_FATAL_FAILURE(choose_on_simulation(1));
        ASSERT_EQ(g_menu_page, 8);
        ASSERT_EQ(g_menu_cursor, 1);
        press_times(down, row - 1);
        press(circle);
        ASSERT_EQ(g_menu_page, page);
        frames(2);
        ASSERT_EQ(g_menu_cursor, 1);
    }
    static int option(std::size_t field) { return sim_option(field); }

    SoundCommandRecorder recorder;
    MenuTablesKeeper tables;
    std::uint8_t kept_unlocked = 0, kept_autosave = 0;
};

// ---- Stage select ----

TEST_F(SimPages, WithNoStageUnlockedOnlyTheFirstStageStartsAndLockedRowsReadDashes) {
    g_stage_select_unlocked = 0;
    ASSERT_NO_FATAL_FAILURE(open_stage_select());
    frames(20);
    draw();
    EXPECT_EQ(label_at(row_x[1], 8), "1-1 START");
    for (int r = 2; r <= 10; ++r) {
        EXPECT_EQ(label_at(row_x[r], 8), "---") << "row " << r;
        EXPECT_EQ(brightness_at(row_x[r], 8), 64) << "a locked row at half intensity, row " << r;
    }
    EXPECT_EQ(label_at(row_x[11], 8), "EXIT");
    EXPECT_EQ(brightness_at(row_x[1], 8), 128);
    EXPECT_EQ(brightness_at(row_x[11], 8), 128);
    EXPECT_EQ(sim_page_help_text(10), g_menu_stage_select_start_help[0]);
    recorder.take();
    press(down);
    press(circle);
    EXPECT_TRUE(sounded(sfx_menu_denied));
    EXPECT_EQ(g_menu_stage_select.step, 3) << "a locked stage is refused";
    EXPECT_EQ(g_menu_exit_code, MENU_EXIT_RUNNING);
    press(up);
    testing::internal::CaptureStdout();
    press(circle);
    // The second edition keeps no chosen stage and writes no line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), edition::ember ? "" : "----stage[0]\n");
    EXPECT_EQ(g_menu_exit_code, MENU_EXIT_SIMULATION_RUN);
    EXPECT_EQ(g_menu_task_phase, 2);
    EXPECT_EQ(g_menu_page, 0);
#if !EMBER_EDITION
    EXPECT_EQ(g_stage_select_choice, 0);
#endif
}

TEST_F(SimPages, TwoOneStartsRoundOneStageZeroAndTheNextVisitRemembersIt) {
    ASSERT_NO_FATAL_FAILURE(open_stage_select());
    EXPECT_EQ(g_menu_cursor, 1);
    frames(20);
    draw();
    EXPECT_EQ(label_at(row_x[10], 8), "2-5 START") << "all stages open at 10";
    press_times(down, 5);
    press(circle);
    EXPECT_EQ(option(sim::stage_index), 5);
#if !EMBER_EDITION
    EXPECT_EQ(g_stage_select_choice, 5);
#endif
    ASSERT_EQ(g_menu_exit_code, MENU_EXIT_SIMULATION_RUN);
    // The menu task maps the code once the screen fade has ended; the attract step then fills the
    // run's header from the options.
    g_fade_state = 0;
    menu_task_update();
    ASSERT_EQ(g_menu_exit_code, 30);
    attract_step_game_start();
    EXPECT_EQ(replay_header_word(rh::round), 1);
    EXPECT_EQ(replay_header_word(rh::stage), 0);
    EXPECT_EQ(replay_header_word(rh::p1_ship_type), 0);
    EXPECT_EQ(replay_header_word(rh::p1_doll), 2);
    EXPECT_EQ(replay_header_word(rh::p2_ship_type), REPLAY_SIDE_ABSENT);
    EXPECT_EQ(replay_header_word(rh::max_bomb), 6);
    EXPECT_EQ(replay_header_word(rh::stock_bomb), 8);
    EXPECT_EQ(replay_header_word(rh::hyper_time), 100);
    EXPECT_EQ(replay_header_word(rh::ship_stock), 20);
    task_reset_all();

    // After the run the menu comes back on the stage select, through the autosave check, on the
    // stage just played; with autosave on and nothing changed since the last save there is
    // nothing to write.
    g_setting_autosave = 1;
    save_snapshot_take();
    testing::internal::CaptureStdout();
    menu_reset_keep_sim_rules();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), edition::ember ? "" : "restore com setting\n");
    EXPECT_EQ(g_menu_page, 10);
    EXPECT_EQ(g_menu_exit_code, MENU_EXIT_RUNNING);
    EXPECT_EQ(sim_page_help_text(10), nullptr) << "no help before the autosave check is over";
    frames(3);
    EXPECT_EQ(g_menu_stage_select.step, 3);
    EXPECT_EQ(g_menu_cursor, 6);
    // EXIT forgets the stage and goes back to page 7 on STAGE SELECT; the stage select's rows go,
    // the help text fades in from 64 by 4 a frame.
    press(cross);
    EXPECT_EQ(option(sim::stage_index), 0);
    EXPECT_EQ(g_menu_page, 7);
    draw();
    EXPECT_EQ(label_at(row_x[10], 8), "") << "no 2-5 START";
    frames(2);
    EXPECT_EQ(g_menu_cursor, 2);
    EXPECT_EQ(help_alpha_after(15), 124);
    EXPECT_EQ(help_alpha_after(1), 128);
    press_times(down, 0);
    press(circle);
    frames(3);
    EXPECT_EQ(g_menu_cursor, 1) << "the next visit starts on 1-1";
}

TEST_F(SimPages, CrossOnPageSevenReturnsToTheMainPage) {
    ASSERT_NO_FATAL_FAILURE(open_simulation());
    EXPECT_EQ(help_alpha_after(16), 128) << "the help text fades in from 64 once the rows have arrived";
    for (int f = 0; f < 32; ++f) draw();  // the rows' fade-in, 4 a frame to 128
    press(down);
    press(cross);
    EXPECT_EQ(g_menu_cursor, static_cast<int>(g_menu_page_item_counts[7]) - 1);
    EXPECT_EQ(g_menu_page, 0);
    EXPECT_EQ(g_menu_main_step, 3);
    // Its rows fade out, 4 a frame from 128, and stay away.
    for (int f = 0; f < 31; ++f) draw();
    EXPECT_EQ(g_menu_simulation.alpha, 4);
    EXPECT_EQ(label_at(row_x[1], 8), "SETTING");
    for (int f = 0; f < 10; ++f) draw();
    EXPECT_EQ(g_menu_simulation.alpha, 0);
    EXPECT_EQ(label_at(row_x[1], 8), "");
}

#if !EMBER_EDITION
TEST_F(SimPages, TheIvoryCrownSimulationPageHasNoSuperReplayRow) {
    g_ivory_crown_active = 1;
    ivory_crown_menu_init();
    ASSERT_NO_FATAL_FAILURE(open_simulation());
    frames(20);
    draw();
    EXPECT_EQ(label_at(row_x[3], 8), "REPLAY");
    EXPECT_EQ(label_at(row_x[4], 8), "EXIT");
    EXPECT_EQ(label_at(row_x[5], 8), "");
    press(up);
    EXPECT_EQ(g_menu_cursor, 4);
    press(circle);
    EXPECT_EQ(g_menu_page, 0) << "row 4 is EXIT";
    g_ivory_crown_active = 0;
}
#endif

TEST_F(SimPages, OnlyThePadThatEnteredMovesTheSimulationPages) {
    g_menu_pad = 1;
    ASSERT_NO_FATAL_FAILURE(open_simulation());
    press(down, 0);
    EXPECT_EQ(g_menu_cursor, 1);
    press(down, 1);
    EXPECT_EQ(g_menu_cursor, 2);
    press(circle, 0);
    EXPECT_EQ(g_menu_page, 7);
    press(circle, 1);
    EXPECT_EQ(g_menu_page, 10);
}

// ---- Page 18 ----

#if !EMBER_EDITION
TEST_F(SimPages, HyperStockAndGaugeHoldAtMostFiveHypersTogether) {
    ASSERT_NO_FATAL_FAILURE(open_setting_page(2, 18));
    press_times(down, 5);  // START POINT .. HYPER; HYPER TIME is passed over while HYPER is off
    ASSERT_EQ(g_menu_cursor, 6);
    press(down);
    ASSERT_EQ(g_menu_cursor, 8) << "HYPER TIME is skipped while HYPER is OFF";
    press_times(right, 3);
    ASSERT_EQ(option(sim::hyper_stock), 3);
    press(down);
    ASSERT_EQ(g_menu_cursor, 9);
    for (int i = 0; i < 300; ++i) hold_fast(right, 1);
    EXPECT_EQ(option(sim::hyper_gauge), 300);
    EXPECT_EQ(option(sim::hyper_stock), 2) << "the stock follows the gauge";
    for (int i = 0; i < 250; ++i) hold_fast(right, 1);
    EXPECT_EQ(option(sim::hyper_gauge), 500) << "stops at 500 without wrapping";
    EXPECT_EQ(option(sim::hyper_stock), 0);
    for (int i = 0; i < 250; ++i) hold_fast(left, 1);
    ASSERT_EQ(option(sim::hyper_gauge), 250);
    press(up);
    press_times(right, 4);
    EXPECT_EQ(option(sim::hyper_stock), 4);
    EXPECT_EQ(option(sim::hyper_gauge), 199) << "stock 4 with 250 cuts the gauge";
}

#else
// Without HYPER the second edition takes one hyper back from the other value when a change makes
// stock and gauge hold more than five together: the stock row lowers the gauge by 100, the gauge
// row the stock by 1.
TEST_F(SimPages, HyperStockAndGaugeGiveBackOneHyperAtATime) {
    ASSERT_NO_FATAL_FAILURE(open_setting_page(2, 18));
    press_times(down, 6);
    ASSERT_EQ(g_menu_cursor, 8) << "HYPER STOCK; HYPER TIME is skipped while HYPER is OFF";
    struct Case {
        const char* name;
        bool gauge_row;
        PadButtons button;
        int stock, gauge;
        int stock_after, gauge_after;
    };
    const Case cases[] = {
        {"stock up over five", false, right, 3, 250, 4, 150},  // play-mode: gauge 199
        {"stock up to five", false, right, 4, 50, 5, 50},
        {"stock up, gauge 500", false, right, 0, 500, 1, 400},
        {"gauge up over five", true, right, 5, 150, 4, 151},   // play-mode: stock 3
        {"gauge up to a hundred", true, right, 5, 99, 4, 100},
        {"gauge down", true, left, 4, 200, 4, 199},
        {"gauge up within five", true, right, 2, 250, 2, 251},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.gauge_row && g_menu_cursor != 9) press(down);
        if (!c.gauge_row && g_menu_cursor != 8) press(up);
        ASSERT_EQ(g_menu_cursor, c.gauge_row ? 9 : 8);
        sim_option_set(sim::hyper_stock, c.stock);
        sim_option_set(sim::hyper_gauge, c.gauge);
        if (c.gauge_row) {
            hold_fast(c.button, 1);
        } else {
            press(c.button);
        }
        EXPECT_EQ(option(sim::hyper_stock), c.stock_after);
        EXPECT_EQ(option(sim::hyper_gauge), c.gauge_after);
    }
}
#endif

TEST_F(SimPages, SwitchingHyperOnAndOffSetsStockAndGauge) {
    ASSERT_NO_FATAL_FAILURE(open_setting_page(2, 18));
    press_times(down, 5);
    press(right);
    EXPECT_EQ(option(sim::hyper_rule), 1);
    EXPECT_EQ(option(sim::hyper_stock), 1) << "a hyper at the start needs a level";
    press(down);
    EXPECT_EQ(g_menu_cursor, 7) << "HYPER TIME is reachable while HYPER is ON";
    hold_fast(left, 14);
    EXPECT_EQ(option(sim::hyper_time), 99);
    press(down);
    press(left);
    EXPECT_EQ(option(sim::hyper_stock), 5) << "with HYPER ON the stock runs 1 to 5";
    press(right);
    EXPECT_EQ(option(sim::hyper_stock), 1);
    press(down);
    for (int i = 0; i < 120; ++i) hold_fast(right, 1);
    press_times(up, 3);
    ASSERT_EQ(g_menu_cursor, 6);
    press(left);
    EXPECT_EQ(option(sim::hyper_rule), 0);
    EXPECT_EQ(option(sim::hyper_stock), 0);
    EXPECT_EQ(option(sim::hyper_gauge), 0);
}

TEST_F(SimPages, BombRowsFollowTheDollAndTheLimit) {
    ASSERT_NO_FATAL_FAILURE(open_setting_page(2, 18));
    press_times(down, 3);
    ASSERT_EQ(g_menu_cursor, 4);
    // Doll 0: MAX BOM steps 3, 4, 5, 6 bombs, DEFAULT, 3.
    const int doll0[] = {2, 3, 4, 5, 6, 2};
    ASSERT_EQ(option(sim::max_bomb), 6);
    sim_option_set(sim::stock_bomb, 3);
    for (int expected : doll0) {
        press(right);
        EXPECT_EQ(option(sim::max_bomb), expected == 6 ? 6 : expected);
        EXPECT_EQ(option(sim::stock_bomb), 8) << "a MAX BOM change resets STOCK BOM";
    }
    // MAX BOM 4 bombs (3): STOCK BOM 0, 1, 2, 3, 4, MAXIMUM, DEFAULT, 0.
    press(right);
    ASSERT_EQ(option(sim::max_bomb), 3);
    press(down);
    const int stock[] = {0, 1, 2, 3, 4, 7, 8, 0};
    for (int expected : stock) {
        press(right);
        EXPECT_EQ(option(sim::stock_bomb), expected);
    }
    press(left);
    press(left);
    EXPECT_EQ(option(sim::stock_bomb), 7);
    press(left);
    EXPECT_EQ(option(sim::stock_bomb), 4) << "left from MAXIMUM lands on the limit";
    // Doll 1 and doll 2 cycles.
    struct Cycle {
        int doll;
        int values[5];
    };
    const Cycle cycles[] = {{1, {1, 2, 3, 6, 1}}, {2, {0, 1, 6, 0, 1}}};
    press(up);
    for (const Cycle& c : cycles) {
        sim_option_set(sim::doll, c.doll);
        sim_option_set(sim::max_bomb, 6);
        for (int expected : c.values) {
            press(right);
            EXPECT_EQ(option(sim::max_bomb), expected) << "doll " << c.doll;
        }
        for (int i = 3; i >= 0; --i) {
            press(left);
            EXPECT_EQ(option(sim::max_bomb), c.values[i]) << "doll " << c.doll << " left";
        }
    }
}

TEST_F(SimPages, RankIgnoresLeftAndRightUntilCircleAndDefaultResetsTheStage) {
    sim_option_set(sim::stage_index, 7);
    ASSERT_NO_FATAL_FAILURE(open_setting_page(2, 18));
    press_times(down, 2);
    ASSERT_EQ(g_menu_cursor, 3);
    frames(20);
    draw();
    EXPECT_EQ(label_at(row_x[3], 8 + 8 * 14), "DEFAULT ") << "a rank of the stage's own";
    hold_fast(right, 0);
    EXPECT_EQ(option(sim::rank), 0);
    press(circle);
    EXPECT_EQ(option(sim::rank_set), 1);
    for (int i = 0; i < 40; ++i) hold_fast(right, 1);
    EXPECT_EQ(option(sim::rank), 40);
    draw();
    EXPECT_EQ(label_at(row_x[3], 8 + 8 * 14), "") << "the gauge in place of the text";
    press(circle);
    EXPECT_EQ(option(sim::rank_set), 0);
    EXPECT_EQ(option(sim::rank), 40) << "the number is kept";
    EXPECT_EQ(brightness_at(row_x[7], 8), 64) << "HYPER TIME is dim while HYPER is OFF";
    EXPECT_EQ(brightness_at(row_x[6], 8), 128);
    press_times(down, 6);
    ASSERT_EQ(g_menu_cursor, 10);
    press(circle);
    EXPECT_EQ(option(sim::stage_index), 0) << "DEFAULT also forgets the stage";
    EXPECT_EQ(option(sim::rank), 0);
    press(cross);
    EXPECT_EQ(g_menu_page, 8);
    frames(2);
    EXPECT_EQ(g_menu_cursor, 2) << "page 8 takes input on the row that was left";
}

TEST_F(SimPages, TheFastRowsTickOnlyOnTheirCounterBeatAndNotAtTheirEnds) {
    ASSERT_NO_FATAL_FAILURE(open_setting_page(2, 18));
    press_times(down, 5);
    press(right);  // HYPER ON
    press(down);
    ASSERT_EQ(g_menu_cursor, 7);
    recorder.take();
    hold_fast(right, 14);
    EXPECT_EQ(option(sim::hyper_time), 100);
    EXPECT_FALSE(sounded(sfx_menu_tick)) << "at the top a further right is silent";
    hold_fast(left, 5);
    EXPECT_EQ(option(sim::hyper_time), 99);
    EXPECT_FALSE(sounded(sfx_menu_tick)) << "between beats";
    hold_fast(left, 0);
    EXPECT_TRUE(sounded(sfx_menu_tick));
}

// ---- Page 17 and 19 ----

TEST_F(SimPages, DollTypeResetsTheBombRowsButPlayerDefaultDoesNot) {
    ASSERT_NO_FATAL_FAILURE(open_setting_page(1, 17));
    sim_option_set(sim::max_bomb, 3);
    sim_option_set(sim::stock_bomb, 2);
    press(left);
    EXPECT_EQ(option(sim::difficulty), 0);
    press(left);
    EXPECT_EQ(option(sim::difficulty), 3) << "wraps";
    press_times(down, 2);
    press(left);
    EXPECT_EQ(option(sim::doll), 2);
    EXPECT_EQ(option(sim::max_bomb), 6);
    EXPECT_EQ(option(sim::stock_bomb), 8);
    sim_option_set(sim::max_bomb, 3);
    press(down);
    press(left);
    EXPECT_EQ(option(sim::ship_stock), 19);
    press_times(down, 2);
    press(circle);
    EXPECT_EQ(option(sim::difficulty), 1);
    EXPECT_EQ(option(sim::doll), 0);
    EXPECT_EQ(option(sim::ship_stock), 20);
    EXPECT_EQ(option(sim::max_bomb), 3) << "the player DEFAULT leaves the bombs";
    press(cross);
    EXPECT_EQ(g_menu_page, 8);
    frames(2);
    EXPECT_EQ(g_menu_cursor, 1);
}

TEST_F(SimPages, ThePlayerPageShowsItsValuesAndTheEditionsExtendScores) {
    ASSERT_NO_FATAL_FAILURE(open_setting_page(1, 17));
    frames(20);
    draw();
    EXPECT_EQ(shown(row_x[1], 8 + 8 * 11), "NORMAL");
    EXPECT_EQ(label_at(row_x[1], 8 + 8 * 17), ">") << "the arrows on the cursor's row";
    EXPECT_EQ(shown(row_x[4], 8 + 8 * 11), "FREE");
    EXPECT_EQ(shown(row_x[3], 8 + 8 * 11), "MERVAN");
    sim_option_set(sim::extend, 3);
    draw();
    EXPECT_EQ(shown(row_x[5], 8 + 8 * 11), "NO EXTEND");
    sim_option_set(sim::extend, 1);
#if !EMBER_EDITION
    g_ivory_crown_active = 1;
    ivory_crown_menu_init();
#endif
    draw();
    // The two extend lines, in the small font, the second one a line further on.
    const bool ivory = ivory_crown_active();
    EXPECT_EQ(small_at(row_x[5], 8 + 8 * 11), ivory ? "1ST 60000000PTS" : "1ST 50000000PTS");
    EXPECT_EQ(small_at(row_x[5] - 8, 8 + 8 * 11), ivory ? "2ND120000000PTS" : "2ND100000000PTS");
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
}

TEST_F(SimPages, TheParameterPageMovesWithEitherPadButChangesOnlyWithTheMenuPad) {
    ASSERT_NO_FATAL_FAILURE(open_setting_page(3, 19));
    press(down, 1);
    EXPECT_EQ(g_menu_cursor, 2) << "the other pad's down moves";
    g_pad_repeat[1] = right;
    menu_page_dispatch();
    clear_pads();
    EXPECT_EQ(option(sim::maxi_bomb_count), 0) << "its right does nothing";
    press(left);
    EXPECT_EQ(option(sim::maxi_bomb_count), 9);
    // A power-up item count of 10 (only the setting load gives one) shows no value and steps back.
    press_times(down, 4);
    sim_option_set(sim::power_up_item, 10);
    frames(20);
    draw();
    EXPECT_EQ(label_at(row_x[6], 8), "POWERUP ITEM   ");
    press(right);
    EXPECT_EQ(option(sim::power_up_item), 0);
    press(down);
    press(circle);
    EXPECT_EQ(option(sim::maxi_bomb_count), 0);
    press(circle);
    press(down);
    press(circle);
    EXPECT_EQ(g_menu_page, 8);
    frames(2);
    EXPECT_EQ(g_menu_cursor, 3);
}

// Each value row runs over its own number of values: right on the last value comes back to the
// first, left on the first goes to the last; RANK, a fast row, stops at 255 instead.
TEST_F(SimPages, TheValueRowsTurnOverAtTheirCounts) {
    struct Case {
        int setting_row, page, row;
        std::size_t field;
        int start;
        PadButtons button;
        int want;
    };
    const Case cases[] = {
        {1, 17, 2, sim::ship_type, 0, right, 1},      {1, 17, 2, sim::ship_type, 1, right, 0},
        {1, 17, 2, sim::ship_type, 0, left, 1},       {2, 18, 2, sim::miss_rule, 1, right, 0},
        {2, 18, 2, sim::miss_rule, 0, left, 1},       {2, 18, 3, sim::rank, 254, right, 255},
        {2, 18, 3, sim::rank, 255, right, 255},       {3, 19, 4, sim::laser_level, 4, right, 0},
        {3, 19, 4, sim::laser_level, 0, left, 4},     {3, 19, 5, sim::shot_level, 4, right, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " row " << c.row << " from " << c.start);
        menu_reset();
        sim_rules_set_defaults();
        ASSERT_NO_FATAL_FAILURE(open_setting_page(c.setting_row, c.page));
        press_times(down, c.row - 1);
        ASSERT_EQ(g_menu_cursor, c.row);
        sim_option_set(sim::rank_set, 1);
        sim_option_set(c.field, c.start);
        if (c.field == sim::rank) {
            hold_fast(c.button, 1);
        } else {
            press(c.button);
        }
        EXPECT_EQ(option(c.field), c.want);
    }
}

// ---- Setting load ----

void header_set(std::size_t field, std::uint16_t value) { arcade_word_write(pc_replay, field, value); }

TEST_F(SimPages, ASettingLoadTakesPlayerTwosSideAndChecksEveryWord) {
    std::memset(pc_replay, 0, REPLAY_HEADER_BYTES);
    header_set(rh::p1_ship_type, REPLAY_SIDE_ABSENT);
    header_set(rh::p1_doll, REPLAY_SIDE_ABSENT);
    header_set(rh::p2_ship_type, 2);
    header_set(rh::p2_doll, 4);
    header_set(rh::difficulty, 2);
    header_set(rh::ship_stock, 99);
    header_set(rh::extend, 7);
    header_set(rh::rank, 300);
    header_set(rh::hyper_gauge, 501);
    header_set(rh::hyper_time, 100);
    header_set(rh::power_up_item, 10);
    header_set(rh::laser_level, 6);
    header_set(rh::shot_level, 3);
    sim_option_set(sim::stage_index, 4);
    menu_settings_load_apply();
    EXPECT_EQ(option(sim::ship_type), 1);
    EXPECT_EQ(option(sim::doll), 1);
    EXPECT_EQ(option(sim::difficulty), 2);
    EXPECT_EQ(option(sim::ship_stock), 20);
    EXPECT_EQ(option(sim::extend), 0);
    EXPECT_EQ(option(sim::rank), 0);
    EXPECT_EQ(option(sim::hyper_gauge), 0);
    EXPECT_EQ(option(sim::hyper_time), 100);
    EXPECT_EQ(option(sim::power_up_item), 10) << "kept; the page steps it back";
    EXPECT_EQ(option(sim::laser_level), 3) << "the power value 6 is level 3";
    EXPECT_EQ(option(sim::shot_level), 0) << "no level stores an odd power";
    EXPECT_EQ(option(sim::max_bomb), 0) << "an arcade replay's zeros";
    EXPECT_EQ(option(sim::stage_index), 0);
    EXPECT_EQ(sim_option(sim::ship_copy + 2), 1) << "the copy follows";
    // Player 1's side when present; a doll outside 2 and 4 reads as doll 2.
    header_set(rh::p1_ship_type, 0);
    header_set(rh::p1_doll, 9);
    header_set(rh::difficulty, 4);
    menu_settings_load_apply();
    EXPECT_EQ(option(sim::ship_type), 0);
    EXPECT_EQ(option(sim::doll), 2);
    EXPECT_EQ(option(sim::difficulty), 1);
}

// Each checked header word at the last value its row keeps and one past it (the fallback or the
// cap); the doll words 2 and 4 are the two dolls the row names.
TEST_F(SimPages, ASettingLoadKeepsEachWordUpToItsLimitAndNotOnePast) {
    const struct {
        std::size_t header, field;
        int last_kept, past;
    } cases[] = {
        {rh::difficulty, sim::difficulty, 3, 1},       {rh::ship_stock, sim::ship_stock, 20, 20},
        {rh::extend, sim::extend, 3, 0},               {rh::max_bomb, sim::max_bomb, 6, 6},
        {rh::stock_bomb, sim::stock_bomb, 8, 8},       {rh::start_point, sim::start_point, 1, 0},
        {rh::miss_rule, sim::miss_rule, 1, 0},         {rh::rank_set, sim::rank_set, 1, 0},
        {rh::hyper_rule, sim::hyper_rule, 1, 0},       {rh::rank, sim::rank, 255, 0},
        {rh::hyper_stock, sim::hyper_stock, 5, 0},     {rh::hyper_gauge, sim::hyper_gauge, 500, 0},
        {rh::hyper_time, sim::hyper_time, 100, 0},     {rh::maxi_level, sim::maxi_level, 2, 0},
        {rh::maxi_bomb_count, sim::maxi_bomb_count, 9, 0}, {rh::hyper_count, sim::hyper_count, 15, 0},
        {rh::power_up_item, sim::power_up_item, 10, 0},
    };
    for (const auto& c : cases) {
        for (const int past : {0, 1}) {
            std::memset(pc_replay, 0, REPLAY_HEADER_BYTES);
            header_set(c.header, static_cast<std::uint16_t>(c.last_kept + past));
            menu_settings_load_apply();
            EXPECT_EQ(option(c.field), past ? c.past : c.last_kept) << std::hex << "header word 0x" << c.header
                                                                    << (past ? " one past" : " at its limit");
        }
    }
    const struct {
        std::uint16_t doll;
        int row;
    } dolls[] = {{2, 0}, {4, 1}, {3, 2}, {0, 2}};
    for (const auto& d : dolls) {
        std::memset(pc_replay, 0, REPLAY_HEADER_BYTES);
        header_set(rh::p1_doll, d.doll);
        menu_settings_load_apply();
        EXPECT_EQ(option(sim::doll), d.row) << "doll word " << d.doll;
    }
}

TEST_F(SimPages, TheSettingPagesReturnToTheRowTheyWereOpenedFrom) {
    ASSERT_NO_FATAL_FAILURE(open_simulation());
    ASSERT_NO_FATAL_FAILURE(choose_on_simulation(1));
    // Page 8 shows its rows in place at once.
    draw();
    EXPECT_EQ(label_at(row_x[1], 8), "PLAYER     SETTING");
    EXPECT_EQ(label_at(row_x[5], 8), "EXIT");
    press_times(down, 3);
    press(circle);
    EXPECT_EQ(g_menu_page, 20);
    g_replay_mode = 2;
    frames(1);
    EXPECT_NE(g_replay_slots_state, 0) << "the card's replay list opens";
    EXPECT_EQ(g_replay_slots_from_disc, 0);
    EXPECT_EQ(g_replay_slots_saving, 0);
    replay_slots_reset();  // the list closes without a choice
    frames(3);
    EXPECT_EQ(g_replay_mode, 0) << "the list opens for the card's replays, not a playback";
    EXPECT_EQ(g_menu_page, 8);
    frames(2);
    EXPECT_EQ(g_menu_cursor, 4);
    press(cross);
    EXPECT_EQ(g_menu_page, 7);
    frames(2);
    EXPECT_EQ(g_menu_cursor, 1) << "page 7 on SETTING";
    // A playback's end reopens the menu on the card's replay list.
    g_menu_exit_code = MENU_EXIT_SIMULATION_RUN;
    testing::internal::CaptureStdout();
    menu_reset_keep_sim_rules_and_page();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), edition::ember ? "" : "restore com setting\n");
    EXPECT_EQ(g_menu_page, 11);
    EXPECT_EQ(g_menu_file_select.step, 2) << "the list's input step";
    EXPECT_NE(g_replay_slots_state, 0) << "the card's replay list opens again";
    EXPECT_EQ(g_menu_exit_code, MENU_EXIT_RUNNING);
}

// A replay loaded on the REPLAY page plays back after the menu, also when the menu ran in game
// mode 2 (the second edition's always does), whose frames drop the playback mode; the menu's
// practice run starts the practice run.
TEST_F(SimPages, AReplayChosenOnTheListStartsItsPlaybackAfterAGameMode2Menu) {
    struct Case {
        const char* name;
        bool chosen, menu_again, playback;
    };
    const Case cases[] = {
        {"replay chosen", true, false, true},
        {"practice run", false, false, false},
        // The menu opened again after a playback starts its practice run as such.
        {"practice run in a later menu", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        task_reset_all();
        g_game_mode = 2;
        g_menu_replay_chosen = c.chosen ? 1 : 0;
        if (c.menu_again) menu_reset();
        g_replay_mode = c.playback ? 2 : 0;
        replay_begin_pending();  // the end of a menu frame
        EXPECT_EQ(g_replay_mode, 0);
        attract_step_game_start();
        EXPECT_EQ(g_game_mode, 0);
        EXPECT_EQ(g_replay_mode, c.playback ? 2 : 0);
        ASSERT_EQ(g_task_start_requests_used, 80u);
        EXPECT_EQ(start_requests[0].type & 0xFF, 20) << "the replay task";
        EXPECT_EQ(arcade_byte_read(&start_requests[0], 5),
                  c.playback ? REPLAY_SCREEN_PLAYBACK_START : REPLAY_SCREEN_RUN_START);
    }
    g_menu_replay_chosen = 0;
    g_replay_buffer_state = 0;
}

// Every weapon level survives the run start's power value and the setting load.
TEST_F(SimPages, WeaponLevelsComeBackFromTheRunHeader) {
    for (int level = 0; level <= 4; ++level) {
        sim_option_set(sim::laser_level, level);
        sim_option_set(sim::shot_level, 4 - level);
        attract_step_game_start();
        std::memcpy(pc_replay, g_replay_header, REPLAY_HEADER_BYTES);
        task_reset_all();
        menu_settings_load_apply();
        EXPECT_EQ(option(sim::laser_level), level);
        EXPECT_EQ(option(sim::shot_level), 4 - level);
    }
}

TEST_F(SimPages, BootDefaultsAndTheirCopy) {
    std::memset(g_sim_menu_options, 0xEE, SIM_MENU_OPTIONS_BYTES);
    sim_rules_set_defaults();
    const struct {
        std::size_t field;
        int value;
    } cases[] = {{sim::difficulty, 1},  {sim::ship_stock, 20}, {sim::max_bomb, 6},  {sim::stock_bomb, 8},
                 {sim::hyper_time, 100}, {sim::rank_set, 0},   {sim::stage_index, 0}, {sim::power_up_item, 0},
                 {sim::ship_copy, 1},    {sim::ship_copy + 6, 20}, {sim::start_copy + 6, 6},
                 {sim::start_copy + 12, 100}, {sim::power_copy, 0}};
    for (const auto& c : cases) EXPECT_EQ(sim_option(c.field), c.value) << std::hex << c.field;
    EXPECT_EQ(g_sim_menu_options[0x7E], 0xEE) << "unused bytes are left alone";
}

// Every help text ends where the layout stops and reads as its wording.
TEST(SimPageTexts, EveryHelpTextEndsInItsEndGlyphAndReadsAsItsWording) {
    const auto as_utf8 = [](const char* sjis) {
        char* converted = SDL_iconv_string("UTF-8", "SHIFT-JIS", sjis, std::strlen(sjis) + 1);
        if (!converted) return std::string{};
        std::string out = converted;
        SDL_free(converted);
        return out;
    };
    if (as_utf8("\x82\xA0").empty()) GTEST_SKIP() << "no Shift-JIS conversion in this SDL";
    struct Case {
        const char* name;
        const char* text;
        const char* wording;
    };
    const Case cases[] = {
        {"g_menu_stage_select_start_help[0]", g_menu_stage_select_start_help[0], "ステージを選択して／ゲームを開始します。￥"},
        {"g_menu_stage_select_start_help[1]", g_menu_stage_select_start_help[1], "前のメニューに戻ります。￥"},
        {"g_menu_load_file_help[0]", g_menu_load_file_help[0], "設定をロードするファイルを／選択して下さい。／      ○決定  ×戻る￥"},
        {"g_menu_sim_setting_help[0]", g_menu_sim_setting_help[0], "￥"},
        {"g_menu_sim_setting_help[1]", g_menu_sim_setting_help[1], "機体関係の設定を／変更します。￥"},
        {"g_menu_sim_setting_help[2]", g_menu_sim_setting_help[2], "シミュレーション設定を／変更します。￥"},
        {"g_menu_sim_setting_help[3]", g_menu_sim_setting_help[3], "シミュレーション設定に／関係するパラメーターを／変更します。￥"},
        {"g_menu_sim_setting_help[4]", g_menu_sim_setting_help[4], "リプレイデータから／各種設定をロードします。￥"},
        {"g_menu_sim_setting_help[5]", g_menu_sim_setting_help[5], "前のメニューに戻ります。￥"},
        {"g_menu_sim_player_help[0]", g_menu_sim_player_help[0], "￥"},
        {"g_menu_sim_player_help[1]", g_menu_sim_player_help[1], "難易度を設定します。￥"},
        {"g_menu_sim_player_help[2]", g_menu_sim_player_help[2], "機体タイプを設定します。￥"},
        {"g_menu_sim_player_help[3]", g_menu_sim_player_help[3], "強化タイプを設定します。￥"},
        {"g_menu_sim_player_help[4]", g_menu_sim_player_help[4], "残機数を設定します。￥"},
        {"g_menu_sim_player_help[5]", g_menu_sim_player_help[5], "エクステンドを設定します。￥"},
        {"g_menu_sim_player_help[6]", g_menu_sim_player_help[6], "デフォルト設定に戻します。￥"},
        {"g_menu_sim_player_help[7]", g_menu_sim_player_help[7], "前のメニューに戻ります。￥"},
        {"g_menu_sim_rules_help[0]", g_menu_sim_rules_help[0], "￥"},
        {"g_menu_sim_rules_help[1]", g_menu_sim_rules_help[1], "ゲーム開始位置を／設定します。￥"},
        {"g_menu_sim_rules_help[2]", g_menu_sim_rules_help[2], "ミス時の復活状況の設定。／ON  設定の状況で復活／OFF POWER-UPを失って復活￥"},
        {"g_menu_sim_rules_help[3]", g_menu_sim_rules_help[3], "初期ランクを設定します。／○ボタン押下後、／左右で変更します。￥"},
        {"g_menu_sim_rules_help[4]", g_menu_sim_rules_help[4], "持てるボムの上限数を／設定します。￥"},
        {"g_menu_sim_rules_help[5]", g_menu_sim_rules_help[5], "取得しているボム数を／設定します。￥"},
        {"g_menu_sim_rules_help[6]", g_menu_sim_rules_help[6], "スタート時のハイパー状態の／ON/OFFを設定します。￥"},
        {"g_menu_sim_rules_help[7]", g_menu_sim_rules_help[7], "HYPER ON時のハイパー／継続時間を設定します。￥"},
        {"g_menu_sim_rules_help[8]", g_menu_sim_rules_help[8], "ハイパー数を設定します。／HYPER ON: ハイパー使用数／HYPER OFF:ハイパー取得数￥"},
        {"g_menu_sim_rules_help[9]", g_menu_sim_rules_help[9], "ハイパーゲージの数量を／設定します。￥"},
        {"g_menu_sim_rules_help[10]", g_menu_sim_rules_help[10], "デフォルト設定に戻します。￥"},
        {"g_menu_sim_rules_help[11]", g_menu_sim_rules_help[11], "前のメニューに戻ります。￥"},
        {"g_menu_sim_param_help[0]", g_menu_sim_param_help[0], "￥"},
        {"g_menu_sim_param_help[1]", g_menu_sim_param_help[1], "MAXIMUMのレベルを／設定します。￥"},
        {"g_menu_sim_param_help[2]", g_menu_sim_param_help[2], "MAXIMUMの倍率を設定します。￥"},
        {"g_menu_sim_param_help[3]", g_menu_sim_param_help[3], "ハイパー累積使用回数を／設定します。￥"},
        {"g_menu_sim_param_help[4]", g_menu_sim_param_help[4], "レーザーレベルを設定します￥"},
        {"g_menu_sim_param_help[5]", g_menu_sim_param_help[5], "ショットレベルを設定します￥"},
        {"g_menu_sim_param_help[6]", g_menu_sim_param_help[6], "ミス時に出現する／パワーアップアイテム数の／初期値を設定します。￥"},
        {"g_menu_sim_param_help[7]", g_menu_sim_param_help[7], "デフォルト設定に戻します。￥"},
        {"g_menu_sim_param_help[8]", g_menu_sim_param_help[8], "前のメニューに戻ります。￥"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = c.text;
        EXPECT_EQ(text.substr(text.size() - 2), "\x81\x8F") << "ends in the end glyph";
        EXPECT_EQ(as_utf8(c.text), c.wording);
    }
}

// The run start takes the start rules from the header in its 17th frame, the hyper at the start
// and its time among them, for the ship's spawn.
TEST(SimRunStart, TheHeadersStartRulesReachTheSpawnsRuleWords) {
    TaskSlot slot{};
    std::uint8_t* const kept_a5 = reg_a5;
    reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
    arcade_byte_write(&slot, 3, 1);  // running
    arcade_byte_write(&slot, 5, 0);  // the practice run's start
    arcade_word_write(&slot, 8, 16);
    replay_header_clear();
    g_replay_header[rh::hyper_rule / 2] = 1;
    g_replay_header[rh::hyper_time / 2] = 50;
    g_replay_header[rh::hyper_gauge / 2] = 320;
    g_replay_header[rh::miss_rule / 2] = 1;
    g_replay_header[rh::difficulty / 2] = 1;
    replay_task();
    EXPECT_EQ(arcade_word_read(&slot, 8), 17);
    EXPECT_EQ(D_0028E2B0, 1);
    EXPECT_EQ(D_0028E2A8, 50);
    EXPECT_EQ(g_start_hyper_gauge, 320);
    EXPECT_EQ(g_start_rule_death, 1);
    reg_a5 = kept_a5;
    D_0028E2B0 = D_0028E2A8 = 0;
    g_start_hyper_gauge = g_start_rule_death = 0;
    g_pad_input_locked = 0;
    enemies_resume();
    replay_header_clear();
}

// ---- The rule gauges, as drawn ----

// The gauge drawn into the game's 512 x 256 render target on SDL's software renderer and read back:
// a box (x, y, w, h) lights w by h pixels, the first at (x + 1, y + 17) of the target.
class SimPagesGauge : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(canvas.ready()) << SDL_GetError();
        game_video_start(0);
        render_target_begin(&g_render_target, g_gif_buf);
    }
    void TearDown() override { EXPECT_TRUE(pc_gs_ok()) << SDL_GetError(); }
    // The pixel of game point (x, y).
    Rgba at(int x, int y) const { return canvas.pixel(x + 1, y + 17); }
    // Game rows y - 2 to y + 73 by game columns x - 10 to x + 9, one letter a pixel: '.' black,
    // 'g' the background grey (20, 20, 20), 'W' / 'w' the frame (200 / 64 grey), 'B' / 'b' blue
    // (0, 0, 200 / 64), 'R' / 'r' red (200 / 64, 0, 0), '?' anything else.
    std::vector<std::string> picture(int x, int y) const {
        struct Letter {
            Rgba colour;
            char letter;
        };
        constexpr Letter letters[] = {{{0, 0, 0, 255}, '.'},     {{20, 20, 20, 255}, 'g'}, {{200, 200, 200, 255}, 'W'},
                                      {{64, 64, 64, 255}, 'w'},  {{0, 0, 200, 255}, 'B'},  {{0, 0, 64, 255}, 'b'},
                                      {{200, 0, 0, 255}, 'R'},   {{64, 0, 0, 255}, 'r'}};
        const std::vector<Rgba> pixels = canvas.read(x - 10 + 1, y - 2 + 17, 20, 76);
        std::vector<std::string> rows(76, std::string(20, '?'));
        for (std::size_t i = 0; i < pixels.size() && i < 20 * 76; ++i) {
            for (const Letter& l : letters) {
                if (pixels[i] == l.colour) rows[i / 20][i % 20] = l.letter;
            }
        }
        return rows;
    }
    SoftwareCanvas canvas{768, 576, CanvasBinding::game};
};

// The gauges at full alpha, row bands of the picture above (rows relative to the gauge's y; rows in
// no band are black). A 16 x 64 grey box from (x - 8, y); the bar from (x - 6, y + 2), 14 wide and
// v x 60 / full + 1 long, blue, red when full; on HYPER GAGE a red box over the whole hundreds (13,
// 25, ... long) and division lines at y + 14, 26, 38, 50; the frame's lines and its 2-wide sides
// from y + 1 to y + 62 at x - 8 and x + 6, drawn last, so that the bar shows 12 wide.
TEST_F(SimPagesGauge, BarHundredsAndFrameSitWhereTheValueSays) {
    struct Band {
        int first, last;
        const char* row;
    };
    struct Case {
        const char* name;
        int value_index;
        std::size_t field;
        int value, intensity;
        std::vector<Band> bands;
    };
    constexpr const char* top = "..gWWWWWWWWWWWWWWg..";
    constexpr const char* line = "..WWWWWWWWWWWWWWWW..";
    constexpr const char* empty = "..WWggggggggggggWW..";
    const Case cases[] = {
        // 50 x 60 / 100 = 30: a blue bar of 31 rows.
        {"HYPER TIME 50", 6, sim::hyper_time, 50, 128,
         {{0, 0, top}, {1, 1, line}, {2, 32, "..WWBBBBBBBBBBBBWW.."}, {33, 61, empty}, {62, 62, line}, {63, 63, top}}},
        // 100 x 60 / 500 = 12: 13 rows of bar, all under the red hundred.
        {"HYPER GAGE 100", 8, sim::hyper_gauge, 100, 128,
         {{0, 0, top},
          {1, 1, line},
          {2, 13, "..WWRRRRRRRRRRRRWW.."},
          {14, 14, line},
          {15, 25, empty},
          {26, 26, line},
          {27, 37, empty},
          {38, 38, line},
          {39, 49, empty},
          {50, 50, line},
          {51, 61, empty},
          {62, 62, line},
          {63, 63, top}}},
        // Dim: 250 x 60 / 500 = 30, 31 rows of bar, the first 25 red (two hundreds).
        {"HYPER GAGE 250 dim", 8, sim::hyper_gauge, 250, 64,
         {{0, 0, "..gwwwwwwwwwwwwwwg.."},
          {1, 1, "..wwwwwwwwwwwwwwww.."},
          {2, 13, "..wwrrrrrrrrrrrrww.."},
          {14, 14, "..wwwwwwwwwwwwwwww.."},
          {15, 25, "..wwrrrrrrrrrrrrww.."},
          {26, 26, "..wwwwwwwwwwwwwwww.."},
          {27, 32, "..wwbbbbbbbbbbbbww.."},
          {33, 37, "..wwggggggggggggww.."},
          {38, 38, "..wwwwwwwwwwwwwwww.."},
          {39, 49, "..wwggggggggggggww.."},
          {50, 50, "..wwwwwwwwwwwwwwww.."},
          {51, 61, "..wwggggggggggggww.."},
          {62, 62, "..wwwwwwwwwwwwwwww.."},
          {63, 63, "..gwwwwwwwwwwwwwwg.."}}},
        // Full: 61 rows of red bar, the last under the frame's line.
        {"RANK 255", 2, sim::rank, 255, 128,
         {{0, 0, top}, {1, 1, line}, {2, 61, "..WWRRRRRRRRRRRRWW.."}, {62, 62, line}, {63, 63, top}}},
    };
    constexpr int x = 100, y = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render_target_begin(&g_render_target, g_gif_buf);
        sim_option_set(c.field, c.value);
        menu_sim_rule_gauge_draw(x, y, 128, c.intensity, c.value_index);
        const std::vector<std::string> got = picture(x, y);
        for (int r = -2; r <= 73; ++r) {
            std::string want(20, '.');
            for (const Band& b : c.bands) {
                if (r >= b.first && r <= b.last) want = b.row;
            }
            EXPECT_EQ(got[static_cast<std::size_t>(r + 2)], want) << "row y + " << r;
        }
    }
}

// At 500 the hundreds box is as long as the full bar (61 rows), so the last bar row, under the
// frame's bottom line, takes both reds. Seen while the page fades in: at alpha 64 each box moves a
// channel by (s - d) x 64 >> 7, so that row's red goes 0, 10 (grey), 105 (bar), 152 (hundreds),
// 176 (line); one red fewer would leave it at 152.
TEST_F(SimPagesGauge, AtFiveHundredTheHundredsCoverTheWholeBar) {
    constexpr int x = 100, y = 40;
    sim_option_set(sim::hyper_gauge, 500);
    menu_sim_rule_gauge_draw(x, y, 64, 128, 8);
    EXPECT_EQ(at(x - 4, y + 61).r, 152) << "last row above the line";
    EXPECT_EQ(at(x - 4, y + 62).r, 176) << "the row under the line";
}

}  // namespace sim_pages_test_cases
