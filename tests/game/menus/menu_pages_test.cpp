// The front-end menu pages on the game objects booted from the test disc, driven by scripted pads
// from the title: the way to an arcade game, the way back to the title, the option values as the
// label queue shows them, the button assignment, the lever set, a locked debug row, the ranking
// page's password panel and the Ivory Crown edition's main page.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/text/text.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/card_local.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/save_block.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/pad/pad.hpp"
#include "tests/game/menus/label_queue.hpp"
#include "tests/support/gif_recorder.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/menus/menu_tables_keeper.hpp"
#include "tests/game/support/disc_boot.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/video_fixture.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace menu_pages_test_cases {

bool fixed_calendar(CdCalendarTime* time) {
    *time = CdCalendarTime{2002, 4, 5, 12, 34, 56};
    return true;
}

class MenuPages : public test_support::DiscBootTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mount_test_disc());
        pc_cdvd_calendar_install(&fixed_calendar);
    }
    void TearDown() override {
        pc_cdvd_calendar_install(nullptr);
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        DiscBootTest::TearDown();
    }

    // One frame with the buttons down on the port, then one with them up.
    static void press(int port, std::uint16_t buttons) {
        pc_pad_script(port, buttons);
        frame();
        pc_pad_script(port, 0);
        frame();
    }
    static void press_times(int port, std::uint16_t buttons, int times) {
        for (int i = 0; i < times; ++i) press(port, buttons);
    }
    // Boots and opens the menu (play-mode: from the title with START; the second edition, which
    // shows no title, at the attract sequence's menu step): the main page takes input.
    // `settings` runs after the boot, before the menu opens.
    void open_menu(void (*settings)() = nullptr) {
        ASSERT_NO_FATAL_FAILURE(boot());
        if (settings != nullptr) settings();
        task_reset_all();
#if EMBER_EDITION
        reg_set_w(reg_d0, ATTRACT_STEP_MENU);
        attract_task_start();
        ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_MENU && g_stage_load_state == 0; }));
#else
        reg_set_w(reg_d0, ATTRACT_STEP_TITLE);
        attract_task_start();
        ASSERT_TRUE(run_until([] { return g_attract_step == ATTRACT_STEP_TITLE && g_stage_load_state == 0; }));
        frames(4);
        press(0, pad_button_start);
        ASSERT_EQ(g_attract_step, ATTRACT_STEP_MENU);
#endif
        ASSERT_TRUE(run_until([] { return g_menu_page == 0 && g_menu_main_step == 2; }));
        frames(40);  // the rows' fade-in
    }
    // Opens the page of a main page row with circle and waits until it takes input.
    template <class Ready>
    void open_from_main(int row, Ready ready) {
        press_times(0, pad_button_down, row - g_menu_cursor);
        ASSERT_EQ(g_menu_cursor, row);
        press(0, pad_button_circle);
        ASSERT_TRUE(run_until(ready));
        frames(40);
    }

    MenuTablesKeeper tables;
};

// Main page rows of the pages both editions reach.
constexpr int row_ranking = edition::ember ? 2 : 6, row_system_option = edition::ember ? 3 : 7,
              row_save_load = edition::ember ? 4 : 8, row_debug_option = edition::ember ? 6 : 10;

#if !EMBER_EDITION

TEST_F(MenuPages, TitleStartArcadeAndGameStartReachTheShipSelectWithTheStartMaskAndTheDate) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    EXPECT_EQ(shown(356, 8), "ARCADE MODE");
    EXPECT_EQ(shown(396, 8), " ");
    EXPECT_EQ(shown(164, 8), "EXIT");
    EXPECT_EQ(shown(140, 8), "") << "DEBUG OPTION lies beyond the row count";
    ASSERT_NO_FATAL_FAILURE(open_from_main(1, [] { return g_menu_page == 14 && g_menu_arcade_step == 2; }));
    EXPECT_EQ(shown(356, 8), "GAME START");
    EXPECT_EQ(shown(284, 8), "REPLAY SAVE");
    EXPECT_EQ(shown(284, 128), "OFF");
    ASSERT_EQ(g_menu_box_alpha, 64) << "the cursor bar in full";
    testing::internal::CaptureStdout();
    pc_pad_script(0, pad_button_circle);
    frame();
    pc_pad_script(0, 0);
    EXPECT_EQ(g_menu_exit_code, MENU_EXIT_ARCADE);
    EXPECT_EQ(g_menu_task_phase, 2);
    // The cursor bar fades out with the screen, 4 a frame from 64: gone in the 16th frame.
    EXPECT_EQ(g_menu_box_alpha, 60);
    frames(14);
    EXPECT_EQ(g_menu_box_alpha, 4);
    frame();
    EXPECT_EQ(g_menu_box_alpha, 0);
    // The step after the menu starts the ship select, whose task is not part of this build: the
    // run stops in the frame that chose it.
    const bool reached = run_until([] { return g_attract_step != ATTRACT_STEP_MENU; });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(reached);
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_SHIP_SELECT);
    EXPECT_EQ(g_attract_start_mask, 1) << "player 1's circle started the game";
    EXPECT_EQ(g_menu_exit_code, 0);
    EXPECT_EQ(g_game_mode, 0);
    EXPECT_EQ(g_no_enemy_bullets, 0);
    EXPECT_EQ(g_ranking_entry_index, RANKING_NO_ENTRY);
    EXPECT_NE(out.find("--date [4][5][12][34][56]\n"), std::string::npos) << out;
}

TEST_F(MenuPages, CrossOnTheMainPageFadesBackToTheTitle) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    // A visit to SYSTEM OPTION first: its rows stay placed after it faded out.
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_system_option, [] { return g_menu_page == 15 && g_menu_system_option_step == 2; }));
    press(0, pad_button_cross);  // EXIT
    ASSERT_TRUE(run_until([] { return g_menu_page == 0 && g_menu_main_step == 2; }));
    frames(40);
    EXPECT_EQ(shown(380, 8), "");
    press(1, pad_button_cross);
    EXPECT_EQ(g_menu_cursor, 9);
    EXPECT_EQ(g_menu_main_cursor, 9);
    EXPECT_EQ(g_menu_task_phase, 2);
    ASSERT_TRUE(run_until([] { return g_attract_step != ATTRACT_STEP_MENU; }));
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_TITLE);
    EXPECT_EQ(g_attract_title_return, 1);
    EXPECT_EQ(g_menu_exit_code, 0);
    // START opens the menu again on the main page alone: the system option page does not fade in.
    ASSERT_TRUE(run_until([] { return g_stage_load_state == 0; }));
    frames(4);
    press(0, pad_button_start);
    ASSERT_EQ(g_attract_step, ATTRACT_STEP_MENU);
    ASSERT_TRUE(run_until([] { return g_menu_page == 0 && g_menu_main_step == 2; }));
    frames(40);
    EXPECT_EQ(shown(356, 8), "ARCADE MODE");
    EXPECT_EQ(shown(380, 8), "") << "no LEVER SET";
    EXPECT_EQ(shown(92, 8), "") << "no EXIT of page 15";
}

TEST_F(MenuPages, TheGameOptionValuesWrapAndTakeEffectAtOnce) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_from_main(1, [] { return g_menu_arcade_step == 2; }));
    press_times(0, pad_button_down, 2);
    press(0, pad_button_circle);
    ASSERT_TRUE(run_until([] { return g_menu_page == 1 && g_menu_game_option_step == 2; }));
    frames(40);
    EXPECT_EQ(shown(356, 8), "DIFFICULTY");
    EXPECT_EQ(shown(356, 96), "NORMAL");
    press(0, pad_button_left);
    EXPECT_EQ(shown(356, 96), "EASY");
    press(0, pad_button_left);
    EXPECT_EQ(shown(356, 96), "VERY HARD");
    EXPECT_EQ(g_setting_difficulty, 3);
    press(0, pad_button_down);
    EXPECT_EQ(shown(332, 96), "3");
    press(0, pad_button_left);
    EXPECT_EQ(shown(332, 96), "2");
    EXPECT_EQ(g_setting_ship_stock, 4);
    press(0, pad_button_right);
    EXPECT_EQ(shown(332, 96), "3");
    EXPECT_EQ(g_setting_ship_stock, 0);
    press(0, pad_button_left);  // "2" again, for DEFAULT to put back
    press(0, pad_button_down);
    press(0, pad_button_right);
    EXPECT_EQ(g_setting_extend, 1) << "EXTEND takes effect at once";
    // Turning VIBRATION on from pad 2 rumbles pad 2.
    press(0, pad_button_down);
    pc_pad_script(1, pad_button_left);
    frame();
    pc_pad_script(1, 0);
    EXPECT_EQ(g_pad_vib_enabled, 1);
    EXPECT_EQ(g_pad_vib_power_p2, 120);
    EXPECT_EQ(g_pad_vib_state_p1, 0);
    // DEFAULT, then EXIT back to the arcade page.
    frame();
    press(0, pad_button_down);
    press(0, pad_button_circle);
    EXPECT_EQ(g_setting_difficulty, 1);
    EXPECT_EQ(g_setting_ship_stock, 0);
    EXPECT_EQ(shown(332, 96), "3");
    EXPECT_EQ(g_setting_extend, 0);
    EXPECT_EQ(g_pad_vib_enabled, 0);
    press(0, pad_button_cross);
    EXPECT_EQ(g_menu_page, 14);
    EXPECT_EQ(g_menu_arcade_step, 3);
}

#endif

TEST_F(MenuPages, TheSystemOptionPageSwapsButtonsAndTheLeverResetsTheMonitorMode) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_system_option, [] { return g_menu_page == 15 && g_menu_system_option_step == 2; }));
    // Every row on the page's own places: the title at x 420, the rows from 380 down 24 apart; all
    // at y 8.
    struct Row {
        int x;
        const char* label;
    };
    const Row rows[] = {
        {420, "SYSTEM OPTION"},        {380, "LEVER SET"},         {356, "MONITOR MODE"},
        {332, "MONITOR TYPE"},         {308, "WALL PAPER"},        {284, "MAP DISPLAY"},
        {260, "BGM SELECT"},           {236, "SCREEN ADJUST"},     {212, "    BUTTON CONFIG "},
        {188, " 1P-SHOT      2P-SHOT"}, {164, " 1P-BOMBER    2P-BOMBER"}, {140, " 1P-RAPID     2P-RAPID"},
        {116, "DEFAULT"},              {92, "EXIT"},
    };
    for (const Row& r : rows) EXPECT_EQ(label_at(r.x, 8), r.label) << "row at x " << r.x;
    EXPECT_EQ(shown(380, 112), "YOKO");
    press(0, pad_button_down);
    press(0, pad_button_right);
    EXPECT_EQ(shown(356, 112), "YOKO");
    EXPECT_EQ(g_setting_screen_variant, 1);
    press(0, pad_button_up);
    press(0, pad_button_right);  // the lever to TATE
    EXPECT_EQ(g_setting_screen_variant, 0);
    EXPECT_EQ(g_setting_screen_mode, 1);
    EXPECT_EQ(shown(380, 112), "TATE");
    EXPECT_EQ(shown(356, 112), "TATE HOSEI") << "the vertical lever's first monitor mode";
    press(0, pad_button_down);
    press(0, pad_button_right);
    EXPECT_EQ(shown(356, 112), "TATE");
    press(0, pad_button_right);
    EXPECT_EQ(shown(356, 112), "TATE HOSEI") << "two values with the vertical lever";

    // Down to the BOMBER row: row 8 is passed over.
    press_times(0, pad_button_down, 7);
    ASSERT_EQ(g_menu_cursor, 10);
    EXPECT_EQ(g_p1_btn_map_a, 7);
    press(0, pad_button_square);  // player 1's SHOT button
    EXPECT_EQ(g_p1_btn_map_b, 7);
    EXPECT_EQ(g_p1_btn_map_a, 6) << "SHOT takes BOMBER's old button";
    EXPECT_EQ(g_p2_btn_map_a, 7);
    EXPECT_EQ(g_p2_btn_map_b, 6);
    EXPECT_EQ(g_menu_page, 15) << "cross and circle on a button row assign, they do not leave";
    press(0, pad_button_cross);
    EXPECT_EQ(g_p1_btn_map_b, 6);
    EXPECT_EQ(g_p1_btn_map_a, 7);
    EXPECT_EQ(g_menu_page, 15);
}

// Rows 3 to 6 of the system option page step through their value names and wrap both ways,
// with either lever: MONITOR TYPE two, WALL PAPER six, MAP DISPLAY two, BGM SELECT two. Each walk
// starts at the boot default (4:3, OFF, ON, ORIGINAL), goes right one step more than the count,
// then left as many steps back to it. DEFAULT then puts every value row back.
TEST_F(MenuPages, TheSystemOptionValuesStepThroughTheirNamesAndWrap) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_system_option, [] { return g_menu_page == 15 && g_menu_system_option_step == 2; }));
    struct Walk {
        int row, x, count;
        std::vector<std::string> names;  // at the start, after each right, then after each left
    };
    const Walk walks[] = {
        {3, 332, 2, {"4:3", "16:9", "4:3", "16:9", "4:3", "16:9", "4:3"}},
        {4, 308, 6, {"OFF", "1", "2", "3", "4", "5", "OFF", "1", "OFF", "5", "4", "3", "2", "1", "OFF"}},
        {5, 284, 2, {"ON", "OFF", "ON", "OFF", "ON", "OFF", "ON"}},
        {6, 260, 2, {"ORIGINAL", "ARRANGE", "ORIGINAL", "ARRANGE", "ORIGINAL", "ARRANGE", "ORIGINAL"}},
    };
    for (const char* lever : {"YOKO", "TATE"}) {
        SCOPED_TRACE(lever);
        press_times(0, pad_button_up, g_menu_cursor - 1);
        ASSERT_EQ(g_menu_cursor, 1);
        if (shown(380, 112) != lever) press(0, pad_button_right);
        ASSERT_EQ(shown(380, 112), lever);
        for (const Walk& w : walks) {
            SCOPED_TRACE(w.row);
            press_times(0, pad_button_down, w.row - g_menu_cursor);
            ASSERT_EQ(g_menu_cursor, w.row);
            std::vector<std::string> seen{shown(w.x, 112)};
            for (const std::uint16_t button : {pad_button_right, pad_button_left}) {
                for (int i = 0; i <= w.count; ++i) {
                    press(0, button);
                    seen.push_back(shown(w.x, 112));
                }
            }
            EXPECT_EQ(seen, w.names);
        }
    }
    // DEFAULT after a change on every value row: YOKO, YOKO ANTI, 4:3, OFF, ON, ORIGINAL.
    press_times(0, pad_button_up, g_menu_cursor - 1);
    for (int row = 2; row <= 6; ++row) {
        press(0, pad_button_down);
        ASSERT_EQ(g_menu_cursor, row);
        press(0, pad_button_right);
    }
    for (int i = 0; i < 6 && g_menu_cursor != 12; ++i) press(0, pad_button_down);
    ASSERT_EQ(g_menu_cursor, 12);
    press(0, pad_button_circle);
    const char* const defaults[6] = {"YOKO", "YOKO ANTI", "4:3", "OFF", "ON", "ORIGINAL"};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(shown(380 - 24 * r, 112), defaults[r]) << "row " << r + 1;
    // With the lever kept, DEFAULT from the monitor mode YOKO (screen mode 2) rebuilds the display
    // in YOKO ANTI's screen mode 3.
    for (int i = 0; i < 12 && g_menu_cursor != 2; ++i) press(0, pad_button_up);
    ASSERT_EQ(g_menu_cursor, 2);
    press(0, pad_button_right);
    ASSERT_EQ(shown(356, 112), "YOKO");
    EXPECT_EQ(g_screen_mode, 2);
    for (int i = 0; i < 12 && g_menu_cursor != 12; ++i) press(0, pad_button_down);
    ASSERT_EQ(g_menu_cursor, 12);
    press(0, pad_button_circle);
    EXPECT_EQ(shown(356, 112), "YOKO ANTI");
    EXPECT_EQ(g_screen_mode, 3);
    menu_system_option_defaults();
    menu_system_option_commit();
}

// The button rows show each player's button as its icon, player 1's at (x - 22, 92), player 2's
// at (x - 22, 196), with SHOT, BOMBER and RAPID at x 188, 164 and 140: L2 8833, R2 8835, L1 8832,
// R1 8834, triangle 8830, circle 8828, cross 8829, square 8831. A button that RAPID holds, given
// to SHOT, leaves RAPID with SHOT's old one.
TEST_F(MenuPages, TheButtonRowsShowTheirIconsAndExchangeWithRapidToo) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_system_option, [] { return g_menu_page == 15 && g_menu_system_option_step == 2; }));
    press_times(0, pad_button_down, 7);
    ASSERT_EQ(g_menu_cursor, 9);
    // The glyph of the text queue's entry at (x, y), read back from the cache cell it samples.
    const auto icon_at = [](int x, int y) {
        text_queue_clear();
        menu_system_option_draw();
        for (int i = 0; i < g_text_queue_count; ++i) {
            const TextQueueEntry& e = g_text_queue[i];
            if (e.x != x || e.y != y) continue;
            EXPECT_EQ(e.w, 32) << "a 32 x 32 icon";
            EXPECT_EQ(e.h, 32);
            EXPECT_EQ(e.palette, 20);
            for (int c = 0; c < GLYPH_CACHE_CELLS; ++c) {
                const GlyphCacheCell& cell = glyph_cache_cell(c);
                if (cell.u == e.u && cell.v == e.v) return int{cell.key};
            }
        }
        return -1;
    };
    press(0, pad_button_circle);
    EXPECT_EQ(icon_at(166, 92), 8828) << "SHOT on circle";
    EXPECT_EQ(icon_at(142, 92), 8829) << "BOMBER keeps cross";
    EXPECT_EQ(icon_at(118, 92), 8831) << "RAPID takes SHOT's old square";
    EXPECT_EQ(icon_at(166, 196), 8831) << "player 2's SHOT stays on square";
    struct Button {
        std::uint16_t pad;
        int icon;
    };
    for (const Button b : {Button{pad_button_l2, 8833}, Button{pad_button_r2, 8835}, Button{pad_button_l1, 8832},
                           Button{pad_button_r1, 8834}, Button{pad_button_triangle, 8830},
                           Button{pad_button_circle, 8828}, Button{pad_button_cross, 8829},
                           Button{pad_button_square, 8831}}) {
        SCOPED_TRACE(b.icon);
        press(1, b.pad);
        EXPECT_EQ(icon_at(166, 196), b.icon);
    }
    menu_system_option_defaults();
    menu_system_option_commit();
}

TEST_F(MenuPages, ALockedDebugRowShowsQuestionMarksAndKeepsItsValue) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    g_unlocked_options = 0xFB;
    g_menu_cursor = row_debug_option;  // the row beyond the count, which only a program sets
    press(0, pad_button_circle);
    ASSERT_TRUE(run_until([] { return g_menu_page == 3 && g_menu_debug_option_step == 2; }));
    frames(40);
    EXPECT_EQ(shown(332, 8), "HIT DISP");
    EXPECT_EQ(shown(332, 112), "OFF");
    EXPECT_EQ(shown(308, 8), "?????????");
    EXPECT_EQ(shown(308, 112), "") << "no value on a locked row";
    press(0, pad_button_down);
    press(0, pad_button_right);
    EXPECT_EQ(g_setting_hitbox_display, 1);
    press(0, pad_button_down);
    press(0, pad_button_right);
    EXPECT_EQ(menu_debug_option_adjust_buffer[3], 0);
    EXPECT_EQ(g_setting_hitbox_bullets_shown, 0);
    g_unlocked_options = 0xFF;
    frame();
    EXPECT_EQ(shown(308, 8), "HIT DISP T");
    EXPECT_EQ(shown(308, 112), "ON");
    // Each row follows its own bit alone: START ROUND 0x01, HIT DISP 0x02, HIT DISP T 0x04,
    // ROUND SET 0x08 (rows at x 356, 332, 308, 284); a locked row shows no value.
    struct Mask {
        std::uint16_t bits;
        bool unlocked[4];
    };
    const char* const labels[4] = {"START ROUND", "HIT DISP", "HIT DISP T", "ROUND SET"};
    for (const Mask& m : {Mask{0xF7, {true, true, true, false}}, Mask{0x08, {false, false, false, true}},
                          Mask{0x01, {true, false, false, false}}, Mask{0x02, {false, true, false, false}}}) {
        SCOPED_TRACE(m.bits);
        g_unlocked_options = m.bits;
        frame();
        for (int r = 0; r < 4; ++r) {
            const int x = 356 - 24 * r;
            EXPECT_EQ(shown(x, 8), m.unlocked[r] ? labels[r] : "?????????") << labels[r];
            EXPECT_EQ(shown(x, 112).empty(), !m.unlocked[r]) << labels[r];
        }
    }
    g_unlocked_options = 0xFF;
}

// The panel shows the entry under the cursor, also while the last game placed no entry (the
// usual case on this page, g_ranking_entry_index 255).
TEST_F(MenuPages, TheRankingPageOpensThePasswordPanelOnTheChosenEntry) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    // The second edition's panel shows the stored (second) ranking set's passwords.
    std::memcpy((edition::ember ? g_stored_ranking_texts : g_ember_crown_ranking_texts)[1], "ABCDEFGHIJKLMNOPQRST", 20);
    g_ranking_entry_index = RANKING_NO_ENTRY;
    press_times(0, pad_button_down, row_ranking - g_menu_cursor);
    press(0, pad_button_circle);  // the choice, then the page's first frame
    EXPECT_EQ(g_menu_alpha_b, 4) << "the ranking fades in from 0, 4 a frame";
    ASSERT_TRUE(run_until([] { return g_menu_page == 24 && g_menu_ranking_step == 2; }));
    frames(40);
    EXPECT_EQ(g_menu_alpha_b, 128);
    press(0, pad_button_down);
    ASSERT_EQ(g_menu_cursor, 1);
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_ranking_state_b, 1);
    frames(32);
    EXPECT_EQ(g_menu_ranking_state_a, 3);
    EXPECT_EQ(g_menu_notice_alpha, 128);
    std::string password;
    for (int i = 0; i < 20; ++i) password += label_at(262, 14 + 9 * i + 5 * (i / 5)).substr(0, 1);
    EXPECT_EQ(password, "ABCDEFGHIJKLMNOPQRST");
    press(0, pad_button_down);
    EXPECT_EQ(g_menu_cursor, 1) << "the cursor stays while the panel is open";
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_ranking_state_a, 2);
    frames(32);
    EXPECT_EQ(g_menu_ranking_state_a, 0);
    press(0, pad_button_cross);
    EXPECT_EQ(g_menu_page, 0);
    EXPECT_EQ(g_menu_alpha_b, 0);
}

// The pages open on the settings in force when the menu opened, not on their defaults: each
// debug value 1 (START ROUND "2", HIT DISP "ON", HIT DISP T "OFF", ROUND SET "1" at x 356 to 284),
// AUTO SAVE on.
TEST_F(MenuPages, ThePagesOpenOnTheSettingsInForce) {
    ASSERT_NO_FATAL_FAILURE(open_menu([] {
        g_setting_autosave = 1;
        g_setting_start_round = g_setting_hitbox_display = g_setting_hitbox_bullets_shown = 1;
        g_setting_loop_count = 1;
    }));
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_save_load, [] { return g_menu_page == 2 && g_menu_save_load_step == 2; }));
    EXPECT_EQ(shown(308, 8), "AUTO SAVE");
    EXPECT_EQ(shown(308, 112), "ON");
    press_times(0, pad_button_down, 2);
    press(0, pad_button_right);  // AUTO SAVE off, so that no autosave runs on the way back
    ASSERT_EQ(g_setting_autosave, 0);
    press(0, pad_button_cross);
    ASSERT_TRUE(run_until([] { return g_menu_page == 0 && g_menu_main_step == 2; }));
    g_menu_cursor = row_debug_option;  // the row beyond the count, which only a program sets
    press(0, pad_button_circle);
    ASSERT_TRUE(run_until([] { return g_menu_page == 3 && g_menu_debug_option_step == 2; }));
    frames(40);
    const char* const debug_values[4] = {"2", "ON", "OFF", "1"};
    for (int r = 0; r < 4; ++r) EXPECT_EQ(shown(356 - 24 * r, 112), debug_values[r]) << "row " << r + 1;
    g_setting_autosave = 0;
    g_setting_start_round = g_setting_hitbox_display = g_setting_hitbox_bullets_shown = 0;
    g_setting_loop_count = 0;
}

// The card texts drawn at x 248 (the card screens' message column), in UTF-8.
std::vector<std::string> card_messages;
void card_message_seen(const char* text, int x) {
    if (x != 248) return;
    char* converted = SDL_iconv_string("UTF-8", "SHIFT-JIS", text, std::strlen(text) + 1);
    card_messages.emplace_back(converted != nullptr ? converted : "");
    SDL_free(converted);
}
bool card_message_shown(const std::string& text) {
    return std::find(card_messages.begin(), card_messages.end(), text) != card_messages.end();
}

// SAVE and LOAD run their card operation on the game file, whose question they show, and come
// back to the save/load page on its row; AUTO SAVE takes effect at once; EXIT returns to the main
// page.
TEST_F(MenuPages, TheCardPagesReturnToTheSaveLoadPage) {
    card_messages.clear();
    mc_text_observer_install(card_message_seen);
    struct ObserverOff {
        ~ObserverOff() { mc_text_observer_install(nullptr); }
    } observer_off;
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_save_load, [] { return g_menu_page == 2 && g_menu_save_load_step == 2; }));
    EXPECT_EQ(shown(356, 8), "LOAD");
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_page, 6);
    // The card load asks first; circle on the answer it offers, "いいえ", ends it unloaded.
    ASSERT_TRUE(run_until([] { return g_mc_task == MC_TASK_LOAD_ASK && g_mc_step == 1; }));
    EXPECT_TRUE(card_message_shown("ゲームデータを／メモリーカード（PS2）／からロードしますか？￥"))
        << testing::PrintToString(card_messages);
    press(0, pad_button_circle);
    ASSERT_TRUE(run_until([] { return g_menu_page == 2; }));
    EXPECT_EQ(g_mc_load_succeeded, 0);
    EXPECT_EQ(g_menu_card_load_step, 2);
    EXPECT_EQ(g_menu_cursor, 1);
    press(0, pad_button_down);
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_page, 5);
    ASSERT_TRUE(run_until([] { return g_mc_task == MC_TASK_SAVE_ASK && g_mc_step == 1; }));
    EXPECT_TRUE(card_message_shown("ゲームデータを、／メモリーカード（PS2）に／セーブしますか？￥"))
        << testing::PrintToString(card_messages);
    press(0, pad_button_circle);
    ASSERT_TRUE(run_until([] { return g_menu_page == 2; }));
    EXPECT_EQ(g_mc_save_succeeded, 0u);
    EXPECT_EQ(g_menu_cursor, 2);
    press(0, pad_button_down);
    press(0, pad_button_right);
    EXPECT_EQ(g_setting_autosave, 1);
    EXPECT_EQ(shown(308, 112), "ON");
    press(0, pad_button_cross);
    EXPECT_EQ(g_menu_page, 0);
    EXPECT_EQ(g_menu_main_step, 3);
}

// The Shift-JIS layout with the font loaded: "＠" ends a text with none, one, two and then three
// points in turn, 32 game frames each; "￥" alone draws nothing; line breaks go back to the start
// y one line lower; the plain form also stops at a NUL.
TEST_F(MenuPages, TheTextLayoutDrawsItsControlGlyphs) {
    ASSERT_NO_FATAL_FAILURE(boot());
    const auto lay_out = [](const char* text, int alpha) {
        text_queue_clear();
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
        menu_text_queue(100, 8, alpha);
        return reinterpret_cast<const char*>(reg_a0) - text;
    };
    static const char dots[] = "\x82\xA0\x81\x97";  // あ＠
    struct Dots {
        std::uint16_t game_frame;
        int points;
    };
    constexpr Dots cycle[] = {{0, 0}, {31, 0}, {32, 1}, {63, 1}, {64, 2}, {96, 3}, {127, 3}, {128, 0}, {160, 1}};
    const std::uint16_t kept_frame = g_game_frame;
    for (const Dots& d : cycle) {
        SCOPED_TRACE(d.game_frame);
        g_game_frame = d.game_frame;
        EXPECT_EQ(lay_out(dots, 128), 4);
        ASSERT_EQ(g_text_queue_count, 1 + d.points);
        for (int i = 0; i < d.points; ++i) EXPECT_EQ(g_text_queue[1 + i].y, g_text_queue[0].y + 16 + 5 * i);
    }
    g_game_frame = kept_frame;

    EXPECT_EQ(lay_out("\x81\x8F" "A", 128), 2) << "an empty text ends at once";
    EXPECT_EQ(g_text_queue_count, 0);

    // "A", a line break, "B" then the circle icon: B starts the next line at the start y, the
    // icon stands 16 back and 2 across of its place.
    EXPECT_EQ(lay_out("A\x81\x5E" "B\x81\x9B\x81\x8F", 128), 8);
    ASSERT_EQ(g_text_queue_count, 3);
    EXPECT_EQ(g_text_queue[1].y - g_text_queue[0].y, 0) << "B at the start y";
    EXPECT_NE(g_text_queue[1].x, g_text_queue[0].x) << "on the next line";
    EXPECT_EQ(g_text_queue[2].palette, 20) << "the button icon";

    const char with_nul[] = "AB\0CD\x81\x8F";
    text_queue_clear_all();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(with_nul));
    menu_text_queue_plain(100, 8, 128);
    EXPECT_EQ(g_overlay_queue_count, 2);
    EXPECT_EQ(reinterpret_cast<const char*>(reg_a0), with_nul + 3) << "behind the NUL";
    text_queue_clear_all();
}

#if !EMBER_EDITION
// From the title to a practice run: SIMULATION MODE slides its rows in, the stage select runs the
// autosave check, and choosing a stage leaves the menu for the run with its header filled.
TEST_F(MenuPages, SimulationModeStartsAPracticeRunOnTheChosenStage) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_from_main(2, [] { return g_menu_page == 7 && g_menu_simulation.step == 2; }));
    EXPECT_EQ(g_menu_cursor, 1);
    EXPECT_EQ(shown(396, 8), "SIMULATION MODE");
    EXPECT_EQ(shown(332, 8), "STAGE SELECT");
    press(0, pad_button_down);
    press(0, pad_button_circle);
    ASSERT_TRUE(run_until([] { return g_menu_page == 10 && g_menu_stage_select.step == 3; }));
    frames(20);
    EXPECT_EQ(shown(356, 8), "1-1 START");
    press_times(0, pad_button_down, 6);
    ASSERT_EQ(g_menu_cursor, 7);
    replay_header_clear();
    testing::internal::CaptureStdout();
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_exit_code, MENU_EXIT_SIMULATION_RUN);
    const bool started = run_until([] { return g_attract_step != ATTRACT_STEP_MENU; });
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_GAME_START);
    frame();  // the step fills the header and starts the run
    EXPECT_EQ(replay_header_word(rh::round), 1);
    EXPECT_EQ(replay_header_word(rh::stage), 1);
    EXPECT_EQ(replay_header_word(rh::p1_doll), 2);
    EXPECT_EQ(replay_header_word(rh::p2_doll), REPLAY_SIDE_ABSENT);
    sim_rules_set_defaults();
}

TEST_F(MenuPages, TheIvoryCrownMainPageHasItsOwnRowsAndAsksBeforeTheNormalEdition) {
    g_ivory_crown_active = 1;
    ASSERT_NO_FATAL_FAILURE(open_menu());
    EXPECT_EQ(shown(396, 8), "IVORY CROWN");
    EXPECT_EQ(shown(356, 8), "GAME START");
    EXPECT_EQ(shown(308, 8), "NO BULLET MODE");
    EXPECT_EQ(shown(284, 8), "REPLAY SAVE   OFF");
    EXPECT_EQ(shown(260, 8), "GAME OPTION");
    press_times(0, pad_button_down, 3);
    press(0, pad_button_right);
    EXPECT_EQ(g_setting_replay_save, 1);
    EXPECT_EQ(shown(284, 8), "REPLAY SAVE   ON");
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_page, 0) << "circle does nothing on the value row";
    // Cross takes EXIT, which asks before starting the normal edition.
    press(0, pad_button_cross);
    EXPECT_EQ(g_menu_page, 21);
    EXPECT_EQ(g_menu_launch_kind, 1);
    EXPECT_NE(g_menu_launch_ask[1], tables.ask[1]) << "the edition's own question";
    ASSERT_TRUE(run_until([] { return g_menu_launch_step == 2; }));
    press(0, pad_button_left);
    EXPECT_EQ(g_menu_launch_cursor, 1);
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_launch_step, 3);
    game_take_mode_request();
    ASSERT_TRUE(run_until([] { return g_fade_state == 0; }));
    frame();
    EXPECT_EQ(game_take_mode_request(), 1) << "the normal edition";
}

TEST_F(MenuPages, TheIvoryCrownGameStartRowsStartAnArcadeGame) {
    g_ivory_crown_active = 1;
    ASSERT_NO_FATAL_FAILURE(open_menu());
    press_times(0, pad_button_down, 2);
    press(1, pad_button_circle);
    EXPECT_EQ(g_menu_exit_code, MENU_EXIT_ARCADE);
    EXPECT_EQ(g_no_enemy_bullets, 1);
    EXPECT_EQ(g_game_mode, 1);
    EXPECT_EQ(g_attract_start_mask, 2) << "player 2's circle";
}

// The mode each launch asks for and the frame it asks in, counting the frame of the deciding
// circle: the rows that ask first ask once the screen has faded out (the fade-out starts in the
// circle's frame and ends in the 18th, so in the 19th): GALLERY for the gallery (mode 3), EMBER
// CROWN for the second edition (2), the Ivory Crown edition's EXIT for the normal edition (1);
// IVORY CROWN asks for the Ivory Crown edition (4) at once. On the question cross does nothing,
// right takes "いいえ" again, and "いいえ" goes back to the main page without asking for anything.
TEST_F(MenuPages, EachLaunchAsksForItsModeOnceTheScreenHasFadedOut) {
    struct Case {
        const char* name;
        bool ivory;
        int row;
        bool asks, yes;
        int mode, in_frame;
    };
    const Case cases[] = {
        {"GALLERY", false, 5, true, true, 3, 19},
        {"EMBER CROWN", false, 3, true, true, 2, 19},
        {"IVORY CROWN", false, 4, false, true, 4, 1},
        {"the Ivory Crown edition's EXIT", true, 9, true, true, 1, 19},
        {"GALLERY, answered no", false, 5, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ivory_crown_active = c.ivory ? 1 : 0;
        ASSERT_NO_FATAL_FAILURE(open_menu());
        press_times(0, pad_button_down, c.row - g_menu_cursor);
        ASSERT_EQ(g_menu_cursor, c.row);
        if (c.asks) {
            press(0, pad_button_circle);
            ASSERT_EQ(g_menu_page, 21);
            ASSERT_TRUE(run_until([] { return g_menu_launch_step == 2; }));
            press(0, pad_button_cross);
            EXPECT_EQ(g_menu_page, 21) << "cross does nothing";
            EXPECT_EQ(g_menu_launch_step, 2);
            press(0, pad_button_left);
            ASSERT_EQ(g_menu_launch_cursor, 1);
            if (!c.yes) {
                press(0, pad_button_right);
                ASSERT_EQ(g_menu_launch_cursor, 0);
            }
        }
        game_take_mode_request();
        int asked_in = 0, mode = 0;
        pc_pad_script(0, pad_button_circle);
        for (int n = 1; n <= 40 && asked_in == 0; ++n) {
            frame();
            pc_pad_script(0, 0);
            const int m = game_take_mode_request();
            if (m != 0) {
                asked_in = n;
                mode = m;
            }
        }
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(asked_in, c.in_frame);
        if (!c.yes) {
            EXPECT_EQ(g_menu_page, 0);
        }
    }
}
#endif

// The help box fades in by 4 a frame from the page's 64. play-mode brings the frame panel to full
// with the text; the second edition's panel rises on its own and stops where the text's fade
// ended it, at 64 from 0.
TEST_F(MenuPages, TheHelpBoxFadeInTakesThePanelAlongOnlyInPlayMode) {
    ASSERT_NO_FATAL_FAILURE(boot());
    g_menu_page = 2;
    g_menu_alpha = MENU_ALPHA_HELP;
    g_menu_left_panel_alpha = 0;
    g_menu_fade_state = 1;
    for (int i = 0; i < 15; ++i) menu_help_draw();
    EXPECT_EQ(g_menu_alpha, 124);
    EXPECT_EQ(g_menu_left_panel_alpha, 60);
    EXPECT_EQ(g_menu_fade_state, 1);
    menu_help_draw();
    EXPECT_EQ(g_menu_alpha, 128);
    EXPECT_EQ(g_menu_fade_state, 0);
    EXPECT_EQ(g_menu_left_panel_alpha, edition::ember ? 64 : 128);
    menu_help_draw();
    EXPECT_EQ(g_menu_left_panel_alpha, edition::ember ? 64 : 128) << "no fade runs on";
}

// The launch page's help: the question at column 54 and the warning at column 310, both from the
// top, each line 20 to the left of the one before. The text queue is emptied by the flush, but
// the entries it held stay where they were written.
TEST_F(MenuPages, TheLaunchPageHelpPutsTheWarningInColumn310) {
    ASSERT_NO_FATAL_FAILURE(boot());
    g_menu_page = 21;
    g_menu_launch_kind = 1;
    g_menu_box_alpha = 0;
    std::memset(g_text_queue, 0, sizeof g_text_queue);
#if EMBER_EDITION
    const char* warning = menu_help_draw_table_3[1];
#else
    const char* warning = g_menu_launch_warning[1];
#endif
    g_menu_fade_state = 0;
    g_menu_alpha = MENU_ALPHA_FULL;
    reg_a0 = nullptr;
    menu_help_draw();
    EXPECT_EQ(reinterpret_cast<const char*>(reg_a0), warning + std::strlen(warning))
        << "the warning is the last text laid out";
    // "　　　　　注意": the sixth character, 注, 5 x 16 below the top.
    const auto at = [](int x, int y) {
        return std::any_of(std::begin(g_text_queue), std::end(g_text_queue),
                           [&](const TextQueueEntry& e) { return e.x == x && e.y == y; });
    };
    EXPECT_TRUE(at(310, 8 + 5 * 16)) << "注 of the warning";
    EXPECT_TRUE(at(290, 8)) << "the warning's second line";
    EXPECT_FALSE(at(311, 8 + 5 * 16));
    g_menu_page = 0;
}

// The yes/no line of the launch page, menu_help_item_draw(12, 4): x 14; "はい" from y 52, "／" at
// 102, "いいえ" from 127, 16 apart; the chosen word instead in palette 4, grown by g = 4 to
// 24 x 20 and moved up and left by g / 2.
TEST_F(MenuPages, TheYesNoLineGrowsTheChosenWord) {
    ASSERT_NO_FATAL_FAILURE(boot());
    struct Glyph {
        int x, y, palette, w, h;
    };
    struct Case {
        int cursor;
        std::vector<Glyph> glyphs;  // in queue order
    };
    const Case cases[] = {
        {1, {{14, 102, 0, 20, 16}, {14, 127, 0, 20, 16}, {14, 143, 0, 20, 16}, {14, 159, 0, 20, 16},
             {12, 50, 4, 24, 20}, {12, 70, 4, 24, 20}}},
        {0, {{14, 52, 0, 20, 16}, {14, 68, 0, 20, 16}, {14, 102, 0, 20, 16},
             {12, 125, 4, 24, 20}, {12, 145, 4, 24, 20}, {12, 165, 4, 24, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        g_menu_launch_cursor = static_cast<std::uint8_t>(c.cursor);
        g_pause_item_shrink = 4;
        text_queue_clear();
        menu_help_item_draw(12, 4);
        ASSERT_EQ(g_text_queue_count, static_cast<int>(c.glyphs.size()));
        for (std::size_t i = 0; i < c.glyphs.size(); ++i) {
            SCOPED_TRACE(i);
            const TextQueueEntry& e = g_text_queue[i];
            const Glyph& g = c.glyphs[i];
            EXPECT_EQ(e.x, g.x);
            EXPECT_EQ(e.y, g.y);
            EXPECT_EQ(e.palette, g.palette);
            EXPECT_EQ(e.w, g.w);
            EXPECT_EQ(e.h, g.h);
            EXPECT_EQ(e.alpha, 128);
        }
    }
    text_queue_clear();
    g_menu_launch_cursor = 0;
    g_pause_item_shrink = 0;
}

// The launch question opens, and each move of its answer starts, with the growth counter at 0:
// the chosen word grows by 2 a frame to 24 x 20 and stays so, 2 up and left of its place (x 14;
// "はい" from y 52, "いいえ" from y 127, 16 apart).
TEST_F(MenuPages, TheLaunchAnswerGrowsFromNothingOnOpeningAndOnEachMove) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
#if EMBER_EDITION
    press(0, pad_button_cross);
#else
    press_times(0, pad_button_down, 5 - g_menu_cursor);  // GALLERY
    press(0, pad_button_circle);
#endif
    ASSERT_TRUE(run_until([] { return g_menu_page == 21 && g_menu_launch_step == 2; }));
    struct Answer {
        std::uint16_t press;  // 0: the question as it opened
        int cursor, first_y, glyphs;
    };
    for (const Answer& a : {Answer{0, 0, 125, 3}, Answer{pad_button_left, 1, 50, 2}, Answer{pad_button_right, 0, 125, 3}}) {
        SCOPED_TRACE(a.cursor);
        if (a.press != 0) press(0, a.press);
        frames(10);
        ASSERT_EQ(g_menu_launch_cursor, a.cursor);
        text_queue_clear();
        menu_help_item_draw(12, 4);
        ASSERT_EQ(g_text_queue_count, 6);
        for (int i = 0; i < a.glyphs; ++i) {
            SCOPED_TRACE(i);
            const TextQueueEntry& e = g_text_queue[6 - a.glyphs + i];
            EXPECT_EQ(e.x, 12);
            EXPECT_EQ(e.y, a.first_y + 20 * i);
            EXPECT_EQ(e.w, 24);
            EXPECT_EQ(e.h, 20);
            EXPECT_EQ(e.palette, 4);
        }
    }
    text_queue_clear();
}

// The ranking entry's box, read back from the packet buffer it was built in: fade 1 brings it to
// 32 in 8 frames, a red 72 x 224 box from the top of the screen, 8 before the entry's x (entry 1
// at 311); fade 2 takes it down again and at 0 nothing more is sent.
TEST_F(MenuPages, TheRankingBoxCoversTheEntryAndIsGoneOnceFadedOut) {
    ASSERT_NO_FATAL_FAILURE(boot());
    const auto send = [] {
        std::memset(g_gif_buf, 0, 256);
        menu_box_draw();
        const bool sent = std::any_of(g_gif_buf, g_gif_buf + 256, [](std::uint8_t b) { return b != 0; });
        GifRecorder gif;
        if (sent) {
            EXPECT_TRUE(gif.decode(g_gif_buf + 16, 12 * 16));
        }
        return std::pair{sent, gif.vertices()};
    };
    g_menu_cursor = 1;
    g_menu_box_alpha = 0;
    g_menu_box_fade_state = 1;
    for (int i = 0; i < 7; ++i) send();
    const auto [sent, corners] = send();
    EXPECT_EQ(g_menu_box_alpha, 32);
    EXPECT_EQ(g_menu_box_fade_state, 0);
    ASSERT_TRUE(sent);
    ASSERT_EQ(corners.size(), 4u);
    const auto gs_x = [](int x) { return static_cast<std::uint32_t>((x + 1792) * 16 + 8); };
    const auto gs_y = [](int y) { return static_cast<std::uint32_t>((y + 1936) * 16 + 8); };
    const std::uint32_t want[4][2] = {{gs_x(303), gs_y(0)}, {gs_x(303), gs_y(224)}, {gs_x(375), gs_y(0)},
                                      {gs_x(375), gs_y(224)}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(corners[i].x, want[i][0]);
        EXPECT_EQ(corners[i].y, want[i][1]);
        EXPECT_EQ(corners[i].a, 32);
        EXPECT_EQ(corners[i].r, 180);
        EXPECT_EQ(corners[i].g, 1);
        EXPECT_EQ(corners[i].b, 1);
    }
    g_menu_box_fade_state = 2;
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(send().first);
    EXPECT_EQ(g_menu_box_alpha, 4);
    EXPECT_FALSE(send().first) << "faded out";
    EXPECT_EQ(g_menu_box_alpha, 0);
    EXPECT_FALSE(send().first) << "and nothing on the next frame either";
    // The first entry (x 382) has its box too, from 374 to 446; no entry (cursor -1) has none.
    g_menu_cursor = 0;
    g_menu_box_alpha = 32;
    g_menu_box_fade_state = 0;
    const auto [first_sent, first] = send();
    ASSERT_TRUE(first_sent);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].x, gs_x(374));
    EXPECT_EQ(first[2].x, gs_x(446));
    g_menu_cursor = -1;
    EXPECT_FALSE(send().first) << "no entry";
    g_menu_cursor = 0;
}

class MenuPagesPicture : public MenuPages {
protected:
    SoftwareCanvas canvas{768, 576, CanvasBinding::game};
};

// The password panel's dark blue box (236, 8, 64 by 208, colour 1, 1, 64 at alpha 128 capped
// to 96) on the ranking page: each channel becomes d + ((s - d) * 96 >> 7) of the picture under
// it, and nothing past it changes. The picture turns the game's x into rows going up (about
// 1.29 a unit from row 576) and its y into columns (2 a unit from column 162): the box lies on
// rows 190 to 272; rows 252 to 261 by columns 220 to 239 show the wallpaper between the frame's
// tiles and the letters, row 170 lies just past the box and the frame.
TEST_F(MenuPagesPicture, ThePasswordPanelDarkensItsBoxInBlue) {
    ASSERT_TRUE(canvas.ready()) << SDL_GetError();
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_ranking, [] { return g_menu_page == 24 && g_menu_ranking_step == 2; }));
    press(0, pad_button_down);
    const auto inside = [&] { return canvas.read(220, 252, 20, 10); };
    const std::vector<Rgba> under = inside();
    const Rgba past = canvas.pixel(230, 170);
    press(0, pad_button_circle);
    frames(32);
    ASSERT_EQ(g_menu_notice_alpha, 128);
    // The wallpaper there is (184, 64, 184): red 184 + (-183 * 96 >> 7) = 184 - 138 = 46, green
    // 64 + (-63 * 96 >> 7) = 64 - 48 = 16, blue 184 + (-120 * 96 >> 7) = 184 - 90 = 94.
    ASSERT_EQ(std::count(under.begin(), under.end(), Rgba{184, 64, 184, 255}), 200);
    const std::vector<Rgba> boxed = inside();
    EXPECT_EQ(std::count(boxed.begin(), boxed.end(), Rgba{46, 16, 94, 255}), 200);
    EXPECT_EQ(canvas.pixel(230, 170), past);
    press(0, pad_button_circle);
    frames(32);
    g_menu_cursor = 0;
}

// The password panel's fade, 4 a frame each way: open in 32 frames (state 3), closed in 32.
TEST_F(MenuPages, ThePasswordPanelFadesByFourAFrame) {
    ASSERT_NO_FATAL_FAILURE(boot());
    struct Case {
        std::int32_t state, alpha;
        int frames;
        std::int32_t want_alpha, want_state;
    };
    constexpr Case cases[] = {{1, 0, 1, 4, 1}, {1, 0, 31, 124, 1}, {1, 0, 32, 128, 3}, {3, 128, 5, 128, 3},
                              {2, 128, 1, 124, 2}, {2, 128, 31, 4, 2}, {2, 128, 32, 0, 0}};
    g_menu_cursor = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", " << c.frames << " frames");
        g_menu_ranking_state_a = c.state;
        g_menu_notice_alpha = c.alpha;
        for (int i = 0; i < c.frames; ++i) menu_notice_draw();
        EXPECT_EQ(g_menu_notice_alpha, c.want_alpha);
        EXPECT_EQ(g_menu_ranking_state_a, c.want_state);
    }
    g_menu_ranking_state_a = 0;
    g_menu_notice_alpha = 0;
    g_menu_cursor = 0;
}

#if EMBER_EDITION

// A console clock that fails its first `failures` reads.
int clock_failures_left;
bool failing_calendar(CdCalendarTime* time) {
    if (clock_failures_left > 0) {
        --clock_failures_left;
        return false;
    }
    *time = CdCalendarTime{2002, 4, 5, 12, 34, 56};
    return true;
}

TEST_F(MenuPages, TheEmberMainPageShowsItsRowsAndWrapsOverGameStartToExit) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    EXPECT_EQ(shown(396, 8), "EMBER CROWN");
    EXPECT_EQ(shown(356, 8), "GAME START");
    EXPECT_EQ(shown(332, 8), "RANKING");
    EXPECT_EQ(shown(308, 8), "SYSTEM OPTION");
    EXPECT_EQ(shown(284, 8), "SAVE/LOAD");
    EXPECT_EQ(shown(260, 8), "EXIT");
    EXPECT_EQ(shown(236, 8), "") << "DEBUG OPTION lies beyond the row count";
    ASSERT_EQ(g_menu_cursor, 1);
    press(0, pad_button_up);
    EXPECT_EQ(g_menu_cursor, 5) << "up on GAME START reaches EXIT";
    EXPECT_EQ(g_menu_main_cursor, 5);
    press(0, pad_button_down);
    EXPECT_EQ(g_menu_cursor, 1) << "down on EXIT reaches GAME START";
    press_times(0, pad_button_down, 5);
    EXPECT_EQ(g_menu_cursor, 1) << "DEBUG OPTION is never selectable";
}

TEST_F(MenuPages, CrossOnAnyEmberMainRowAsksWhetherToStartPlayMode) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    press_times(0, pad_button_down, 2);
    ASSERT_EQ(g_menu_cursor, 3);
    press(1, pad_button_cross);
    EXPECT_EQ(g_menu_main_cursor, 5);
    EXPECT_EQ(g_menu_page, 21);
    EXPECT_EQ(g_menu_launch_kind, 1);
    EXPECT_EQ(g_menu_task_phase, 1) << "the menu stays open";
    ASSERT_TRUE(run_until([] { return g_menu_launch_step == 2; }));
    EXPECT_EQ(g_menu_launch_cursor, 0) << "いいえ first";
}

// "はい" stops music and effects in its frame, fades out and asks for play-mode (mode 1) in the
// 32nd frame, counting the answer's, with "kidou" on standard output.
TEST_F(MenuPages, YesOnTheLaunchQuestionAsksForPlayModeInTheThirtySecondFrame) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    press(0, pad_button_cross);
    ASSERT_TRUE(run_until([] { return g_menu_launch_step == 2; }));
    press(0, pad_button_left);
    ASSERT_EQ(g_menu_launch_cursor, 1);
    game_take_mode_request();
    SoundCommandRecorder recorder;
    recorder.install();
    testing::internal::CaptureStdout();
    pc_pad_script(0, pad_button_circle);
    frame();
    pc_pad_script(0, 0);
    const std::vector<SoundCommand> answered = recorder.take();
    EXPECT_NE(std::find_if(answered.begin(), answered.end(), [](const SoundCommand& c) { return c.code == 0x520; }),
              answered.end())
        << "the effects stop in the answer's frame";
    EXPECT_EQ(g_fade_state, 3) << "the screen fades out";
    int asked_in = 0, mode = 0;
    for (int n = 1; n <= 40 && asked_in == 0; ++n) {
        if (n > 1) frame();
        const int m = game_take_mode_request();
        if (m != 0) {
            asked_in = n;
            mode = m;
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    SoundCommandRecorder::uninstall();
    EXPECT_EQ(asked_in, 32);
    EXPECT_EQ(mode, 1) << "play-mode";
    EXPECT_EQ(out, "kidou");
}

TEST_F(MenuPages, NoOnTheLaunchQuestionReturnsToTheMainPageWithItsRowsInPlace) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    press(0, pad_button_cross);
    ASSERT_TRUE(run_until([] { return g_menu_launch_step == 2; }));
    game_take_mode_request();
    pc_pad_script(0, pad_button_circle);
    frame();
    pc_pad_script(0, 0);
    EXPECT_EQ(g_menu_page, 0);
    EXPECT_EQ(g_menu_main_step, 3);
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g_menu_items[0][r].x, g_menu_item_positions_a[r].x) << "no slide-in";
        EXPECT_EQ(g_menu_items[0][r].visible, 1);
    }
    frame();
    EXPECT_EQ(shown(260, 8), "EXIT");
    ASSERT_TRUE(run_until([] { return g_menu_main_step == 2; }));
    EXPECT_EQ(g_menu_cursor, 5) << "back on EXIT";
    frames(40);
    EXPECT_EQ(game_take_mode_request(), 0);
}

// "はい" asks for play-mode only on launch kind 1: on kind 3 it goes back to the main page as
// "いいえ" does, on any other kind it does nothing.
TEST_F(MenuPages, YesOnAnotherLaunchKindGoesBackOnKindThreeAndElseDoesNothing) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    press(0, pad_button_cross);
    ASSERT_TRUE(run_until([] { return g_menu_launch_step == 2; }));
    press(0, pad_button_left);
    ASSERT_EQ(g_menu_launch_cursor, 1);
    game_take_mode_request();
    g_menu_launch_kind = 2;
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_page, 21);
    EXPECT_EQ(g_menu_launch_step, 2);
    EXPECT_EQ(g_fade_state, 0) << "no fade-out";
    g_menu_launch_kind = 3;
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_page, 0);
    ASSERT_TRUE(run_until([] { return g_menu_main_step == 2; }));
    EXPECT_EQ(g_menu_cursor, 5) << "back on EXIT";
    EXPECT_EQ(game_take_mode_request(), 0);
}

// GAME START leaves with code 4, 40 once the fade has ended, for the mode-2 step, and dates the
// game: a clock that fails once is read again; one that fails twice gives five zeros.
TEST_F(MenuPages, GameStartLeavesForTheModeTwoStepWithTheDate) {
    struct Case {
        int failures;
        const char* line;
    };
    const Case cases[] = {
        {0, "--date [4][5][12][34][56]\n"},
        {1, "--date [4][5][12][34][56]\n"},
        {2, "--date [0][0][0][0][0]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        ASSERT_NO_FATAL_FAILURE(open_menu());
        g_ranking_entry_index = 2;
        g_no_enemy_bullets = 1;
        g_setting_start_round = 0;
        pc_cdvd_calendar_install(&failing_calendar);
        clock_failures_left = c.failures;
        pc_pad_script(1, pad_button_circle);
        frame();
        pc_pad_script(1, 0);
        EXPECT_EQ(g_menu_exit_code, 4);
        EXPECT_EQ(g_menu_task_phase, 2);
        EXPECT_EQ(g_game_mode, 2);
        EXPECT_EQ(g_setting_start_round, 1);
        EXPECT_EQ(g_no_enemy_bullets, 0);
        EXPECT_EQ(g_ranking_entry_index, RANKING_NO_ENTRY);
        EXPECT_EQ(g_attract_start_mask, 2) << "player 2's circle";
        testing::internal::CaptureStdout();
        const bool left = run_until([] { return g_attract_step != ATTRACT_STEP_MENU; });
        const std::string out = testing::internal::GetCapturedStdout();
        pc_cdvd_calendar_install(&fixed_calendar);
        ASSERT_TRUE(left);
        EXPECT_EQ(g_attract_step, ATTRACT_STEP_MODE2_START);
        EXPECT_EQ(g_menu_exit_code, 0);
        EXPECT_EQ(g_attract_title_return, 0);
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
    }
}

// The alpha of the label glyph queued at (x, y), or -1 when none is.
int glyph_alpha_at(int x, int y) {
    for (int i = 0; i < g_glyph_queue_count; ++i) {
        if (g_glyph_queue[i].x == x && g_glyph_queue[i].y == y) return g_glyph_queue[i].alpha;
    }
    return -1;
}

// The help box's text of the current page: menu_help_draw leaves reg_a0 behind the "￥" of the
// text it laid out, and where it lays out none, reg_a0 stays.
const char help_untouched[] = "";
const char* help_text_drawn() {
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(help_untouched));
    g_menu_fade_state = 0;
    g_menu_alpha = MENU_ALPHA_FULL;
    menu_help_draw();
    return reinterpret_cast<const char*>(reg_a0);
}
const char* behind(const char* text) { return text + std::strlen(text); }

class EmberOptionPages : public MenuPages {
protected:
    // Debug option page: the main page's row 6, which only a program selects.
    void open_debug_page() {
        ASSERT_NO_FATAL_FAILURE(open_menu());
        g_menu_cursor = row_debug_option;
        press(0, pad_button_circle);
        ASSERT_TRUE(run_until([] { return g_menu_page == 3 && g_menu_debug_option_step == 2; }));
        frames(40);
    }
    // The edition option page made current as a main page row's choice would: the main page fades
    // out, page 23 starts at its step 0.
    void open_edition_page() {
        g_menu_main_fade_state = 2;
        g_menu_box_alpha = g_menu_box_fade_state = 0;
        ember_D_00290CA8 = 0;
        g_menu_page = 23;
        ASSERT_TRUE(run_until([] { return ember_D_00290CA8 == 2; }));
        frames(40);
    }
};

// Rows 5 and 6 follow ROUND SET, EXIT is row 7; TAMA LIMIT counts 0 to 99 with wrap from its
// boot default 42, TAMA MABIKI is OFF or ON, and both reach the twin boss's limits in the frame
// they change. They show and change with every unlock bit clear.
TEST_F(EmberOptionPages, TheDebugPageEditsTheTwinBossBulletLimits) {
    ASSERT_NO_FATAL_FAILURE(open_debug_page());
    EXPECT_EQ(shown(260, 8), "TAMA LIMIT");
    EXPECT_EQ(shown(260, 112), " 42");
    EXPECT_EQ(shown(236, 8), "TAMA MABIKI");
    EXPECT_EQ(shown(236, 112), "ON");
    EXPECT_EQ(shown(212, 8), "EXIT");
    g_unlocked_options = 0;
    press_times(0, pad_button_up, 3);
    ASSERT_EQ(g_menu_cursor, 5) << "up from row 1 wraps to EXIT, then rises";
    EXPECT_EQ(shown(284, 8), "?????????");
    press(0, pad_button_left);
    EXPECT_EQ(shown(260, 112), " 41");
    EXPECT_EQ(g_twin_boss_bullet_speed_limit, 41);
    press_times(0, pad_button_left, 41);
    EXPECT_EQ(shown(260, 112), "  0");
    press(0, pad_button_left);
    EXPECT_EQ(shown(260, 112), " 99") << "left on 0 wraps to 99";
    EXPECT_EQ(g_twin_boss_bullet_speed_limit, 99);
    press(0, pad_button_right);
    EXPECT_EQ(shown(260, 112), "  0") << "right on 99 wraps to 0";
    EXPECT_EQ(g_twin_boss_bullet_speed_limit, 0);
    EXPECT_EQ(label_at(260, 104), "<  0>") << "the arrows around the cursor's value";
    EXPECT_EQ(label_at(236, 104), "") << "no arrows on the other row";
    EXPECT_EQ(help_text_drawn(), behind(g_menu_unlock_condition_help[0]))
        << "TAMA LIMIT's help is the unlock text while bit 0x10 is clear";
    g_unlocked_options = 0x10;
    EXPECT_EQ(help_text_drawn(), behind(g_menu_debug_option_help[5]));
    press(0, pad_button_down);
    press(0, pad_button_right);
    EXPECT_EQ(shown(236, 112), "OFF");
    EXPECT_EQ(g_twin_boss_bullets_halved, 0);
    EXPECT_EQ(help_text_drawn(), behind(g_menu_debug_option_help[6]));
    press(0, pad_button_down);
    ASSERT_EQ(g_menu_cursor, 7);
    EXPECT_EQ(help_text_drawn(), behind(g_menu_debug_option_help[7]));
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_page, 0) << "circle on row 7 leaves";
    EXPECT_EQ(g_twin_boss_bullet_speed_limit, 0);
    EXPECT_EQ(g_twin_boss_bullets_halved, 0);
    g_unlocked_options = UNLOCKED_OPTIONS_DEFAULT;
    g_twin_boss_bullet_speed_limit = 42;
    g_twin_boss_bullets_halved = 1;
}

// The arrows of rows 5 and 6 pulse with the frame counter's low six bits k: 128 - 2k up to 31,
// 2k from 32 on, as a share of the page alpha; cross goes to EXIT and leaves.
TEST_F(EmberOptionPages, TheTwinRowsArrowsPulseAndCrossLeavesFromAnyRow) {
    ASSERT_NO_FATAL_FAILURE(open_debug_page());
    press_times(0, pad_button_up, 2);
    ASSERT_EQ(g_menu_debug_option_cursor, 6);
    ASSERT_EQ(g_menu_debug_option_alpha, 128);
    struct Pulse {
        std::uint32_t counter;
        int alpha;
    };
    const std::uint32_t kept = g_frame_counter;
    for (const Pulse p : {Pulse{0, 128}, Pulse{10, 108}, Pulse{31, 66}, Pulse{32, 64}, Pulse{40, 80}, Pulse{63, 126},
                          Pulse{64 + 10, 108}}) {
        SCOPED_TRACE(p.counter);
        g_frame_counter = p.counter;
        glyph_queue_clear();
        menu_debug_option_draw();
        EXPECT_EQ(glyph_alpha_at(236, 104), p.alpha) << "<";
        EXPECT_EQ(glyph_alpha_at(236, 112 + 8 * 2), p.alpha) << "> after ON";
        EXPECT_EQ(glyph_alpha_at(236, 112), 128) << "the value keeps the page alpha";
    }
    g_frame_counter = kept;
    press(0, pad_button_cross);
    EXPECT_EQ(g_menu_debug_option_cursor, 7);
    EXPECT_EQ(g_menu_page, 0);
    EXPECT_EQ(g_menu_main_step, 3);
}

// The page shows the values in force: the card's save block has no place for the two limits, so
// a card load leaves them as they are and the copy into the page (menu_values_from_settings)
// shows them. A value outside its row's count shows the row's first text.
TEST_F(EmberOptionPages, TheDebugPageShowsTheTwinLimitsInForceAfterACardLoad) {
    ASSERT_NO_FATAL_FAILURE(open_debug_page());
    g_twin_boss_bullet_speed_limit = 17;
    g_twin_boss_bullets_halved = 0;
    save_block_from_settings();
    g_twin_boss_bullet_speed_limit = 60;
    g_twin_boss_bullets_halved = 1;
    save_block_to_settings();
    EXPECT_EQ(g_twin_boss_bullet_speed_limit, 60) << "not in the save block";
    EXPECT_EQ(g_twin_boss_bullets_halved, 1);
    frame();
    EXPECT_EQ(shown(260, 112), " 60");
    EXPECT_EQ(shown(236, 112), "ON");
    struct OutOfCount {
        int row;
        std::uint8_t value;
        const char* text;
    };
    for (const OutOfCount c : {OutOfCount{5, 100, "  0"}, OutOfCount{5, 255, "  0"}, OutOfCount{6, 2, "OFF"},
                               OutOfCount{6, 200, "OFF"}}) {
        SCOPED_TRACE(c.value);
        const std::uint8_t kept = menu_debug_option_adjust_buffer[c.row];
        menu_debug_option_adjust_buffer[c.row] = c.value;
        glyph_queue_clear();
        menu_debug_option_draw();
        EXPECT_EQ(shown(c.row == 5 ? 260 : 236, 112), c.text);
        menu_debug_option_adjust_buffer[c.row] = kept;
    }
    g_twin_boss_bullet_speed_limit = 42;
}

// A button that the player's fourth function holds, given to SHOT, leaves the fourth function
// with SHOT's old button; player 2's functions stay.
TEST_F(EmberOptionPages, TheButtonAssignmentExchangesWithTheFourthFunction) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_system_option, [] { return g_menu_page == 15 && g_menu_system_option_step == 2; }));
    press_times(0, pad_button_down, 7);
    ASSERT_EQ(g_menu_cursor, 9);
    ASSERT_EQ(g_p1_btn_map_a, 7);
    ASSERT_EQ(g_p1_btn_map_d, 1);
    press(0, pad_button_r2);
    EXPECT_EQ(g_p1_btn_map_a, 1) << "SHOT on R2";
    EXPECT_EQ(g_p1_btn_map_d, 7) << "the fourth function takes SHOT's old square";
    EXPECT_EQ(g_p1_btn_map_b, 6);
    EXPECT_EQ(g_p1_btn_map_c, 5);
    EXPECT_EQ(g_p2_btn_map_a, 7);
    EXPECT_EQ(g_p2_btn_map_d, 1);
    // The function's branch for a fourth row 12, which the page never takes: the fourth function
    // itself changes and the function that held the button takes its old one.
    g_menu_cursor = 12;
    g_pad_trigger[0] = pad_button_square;
    g_pad_trigger[1] = 0;
    menu_button_assign_input();
    EXPECT_EQ(menu_system_option_adjust_buffer[SYSTEM_ROW_P1_BUTTONS + 3], 7);
    EXPECT_EQ(menu_system_option_adjust_buffer[SYSTEM_ROW_P1_BUTTONS], 1);
    g_pad_trigger[0] = pad_button_l2;
    menu_button_assign_input();
    EXPECT_EQ(menu_system_option_adjust_buffer[SYSTEM_ROW_P1_BUTTONS + 3], 0);
    g_pad_trigger[0] = 0;
    menu_system_option_defaults();
    menu_system_option_commit();
}

// Page 23: the rows, their values with wrap, the cursor over rows 1 to 3, up or down taking the
// frame's left and right, confirm doing nothing but on EXIT, the help by row.
TEST_F(EmberOptionPages, TheEditionOptionPageChangesItsTwoValues) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    EXPECT_EQ(help_text_drawn(), behind(g_menu_main_help[1]));
    ASSERT_NO_FATAL_FAILURE(open_edition_page());
    EXPECT_EQ(g_menu_cursor, 1);
    EXPECT_EQ(ember_D_00290CE4, 128) << "the text has faded in";
    EXPECT_EQ(shown(396, 8), "GAME OPTION");
    EXPECT_EQ(shown(356, 8), "PLAYER TYPE ");
    EXPECT_EQ(shown(356, 112), "TYPE-A");
    EXPECT_EQ(shown(332, 8), "DOLL TYPE  ");
    EXPECT_EQ(shown(332, 112), "MERVAN");
    EXPECT_EQ(shown(308, 8), "EXIT");
    EXPECT_EQ(label_at(356, 104), "<TYPE-A>");
    EXPECT_EQ(help_text_drawn(), behind(menu_help_draw_table[1]));
    press(0, pad_button_right);
    EXPECT_EQ(shown(356, 112), "TYPE-B");
    press(0, pad_button_right);
    EXPECT_EQ(shown(356, 112), "TYPE-A") << "right on TYPE-B wraps";
    press(0, pad_button_up);
    EXPECT_EQ(g_menu_cursor, 3) << "up on row 1 reaches EXIT";
    EXPECT_EQ(help_text_drawn(), behind(menu_help_draw_table[3]));
    press(0, pad_button_down);
    EXPECT_EQ(g_menu_cursor, 1) << "down on EXIT reaches row 1";
    press(0, pad_button_down);
    press(0, pad_button_left);
    EXPECT_EQ(shown(332, 112), "RUQ") << "left on the first doll gives the third";
    EXPECT_EQ(label_at(332, 104), "<RUQ>");
    EXPECT_EQ(label_at(356, 104), "") << "the arrows follow the row";
    press(0, pad_button_right);
    press(0, pad_button_right);
    EXPECT_EQ(shown(332, 112), "TOSKREL");
    press(0, pad_button_up | pad_button_right);
    EXPECT_EQ(g_menu_cursor, 1);
    EXPECT_EQ(menu_ember_option_adjust_buffer[1], 0) << "no value change in a frame with up";
    EXPECT_EQ(menu_ember_option_adjust_buffer[2], 1);
    press(0, pad_button_circle);
    press(0, pad_button_down);
    press(0, pad_button_circle);
    EXPECT_EQ(g_menu_page, 23) << "confirm on rows 1 and 2 does nothing";
    EXPECT_EQ(ember_D_00290CA8, 2);
    EXPECT_EQ(menu_ember_option_adjust_buffer[2], 1);
    menu_ember_option_adjust_buffer[2] = 0;
}

// Page 23's help box fades in from 64 by 4 a frame while the rows slide in, reaching 128 in the
// 16th frame; once the rows are in place it starts again from 64 and the cursor bar fades in
// with it, both full 16 frames on. The value arrows are at full intensity, like the labels.
TEST_F(EmberOptionPages, TheEditionOptionPageFadesItsHelpAndBarIn) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    g_menu_main_fade_state = 2;
    g_menu_box_alpha = g_menu_box_fade_state = 0;
    ember_D_00290CA8 = 0;
    g_menu_page = 23;
    frames(16);
    EXPECT_EQ(ember_D_00290CA8, 1) << "still sliding";
    EXPECT_EQ(g_menu_alpha, 128) << "the help has faded in during the slide";
    ASSERT_TRUE(run_until([] { return ember_D_00290CA8 == 2; }));
    EXPECT_EQ(g_menu_alpha, 68);
    EXPECT_EQ(g_menu_box_alpha, 4);
    frames(15);
    EXPECT_EQ(g_menu_alpha, 128);
    EXPECT_EQ(g_menu_box_alpha, 64);
    const auto brightness_at = [](int x, int y) {
        for (int i = 0; i < g_glyph_queue_count; ++i) {
            if (g_glyph_queue[i].x == x && g_glyph_queue[i].y == y) return int{g_glyph_queue[i].brightness};
        }
        return -1;
    };
    EXPECT_EQ(brightness_at(356, 104), 128) << "< of TYPE-A";
    EXPECT_EQ(brightness_at(356, 112 + 8 * 6), 128) << "> of TYPE-A";
}

// Cancel on any row goes to EXIT and leaves with music and effects stopped; the text fades out
// over 32 frames while the main page returns. The values stay through leaving, coming back and a
// menu reset; DEFAULT on the system option page sets both to 0.
TEST_F(EmberOptionPages, TheEditionOptionPageLeavesAndKeepsItsValuesUntilDefault) {
    ASSERT_NO_FATAL_FAILURE(open_menu());
    ASSERT_NO_FATAL_FAILURE(open_edition_page());
    EXPECT_EQ(help_text_drawn(), behind(menu_help_draw_table[1]));
    press(0, pad_button_right);
    press(0, pad_button_down);
    press(0, pad_button_left);
    ASSERT_EQ(menu_ember_option_adjust_buffer[1], 1);
    ASSERT_EQ(menu_ember_option_adjust_buffer[2], 2);
    SoundCommandRecorder recorder;
    recorder.install();
    pc_pad_script(1, pad_button_cross);
    frame();
    pc_pad_script(1, 0);
    const std::vector<SoundCommand> left = recorder.take();
    SoundCommandRecorder::uninstall();
    EXPECT_NE(std::find_if(left.begin(), left.end(), [](const SoundCommand& c) { return c.code == 0x520; }), left.end())
        << "the effects stop as the page is left";
    EXPECT_EQ(ember_D_00290C4C, 3);
    EXPECT_EQ(g_menu_page, 0);
    EXPECT_EQ(g_menu_main_step, 3);
    EXPECT_EQ(ember_D_00290CA8, 3);
    EXPECT_EQ(ember_D_00290C74, 2) << "the text fades out";
    frames(31);
    EXPECT_EQ(ember_D_00290CE4, 0);
    EXPECT_EQ(shown(356, 112), "") << "nothing of page 23 is drawn";
    ASSERT_TRUE(run_until([] { return g_menu_main_step == 2; }));
    frames(40);
    EXPECT_EQ(g_menu_cursor, 1) << "back on the main page's row";

    ASSERT_NO_FATAL_FAILURE(open_edition_page());
    EXPECT_EQ(shown(356, 112), "TYPE-B");
    EXPECT_EQ(shown(332, 112), "RUQ");
    EXPECT_EQ(help_text_drawn(), behind(menu_help_draw_table[1]));
    menu_reset();
    EXPECT_EQ(ember_D_00290CA8, 0);
    EXPECT_EQ(ember_D_00290C4C, 0);
    EXPECT_EQ(ember_D_00290C74, 0);
    EXPECT_EQ(ember_D_00290CE4, 0);
    EXPECT_EQ(menu_ember_option_adjust_buffer[1], 1) << "kept by the menu reset";
    EXPECT_EQ(menu_ember_option_adjust_buffer[2], 2);
    g_menu_page = 23;
    frame();
    EXPECT_EQ(ember_D_00290CA8, 1);
    EXPECT_EQ(help_text_drawn(), help_untouched) << "row 0 after the set-up has no help";
    ASSERT_TRUE(run_until([] { return ember_D_00290CA8 == 2; }));
    press(0, pad_button_cross);
    ASSERT_TRUE(run_until([] { return g_menu_page == 0 && g_menu_main_step == 2; }));
    frames(40);

    // DEFAULT (row 12) of the system option page.
    ASSERT_EQ(menu_ember_option_adjust_buffer[1], 1);
    ASSERT_NO_FATAL_FAILURE(open_from_main(row_system_option, [] { return g_menu_page == 15 && g_menu_system_option_step == 2; }));
    press_times(0, pad_button_up, 2);
    ASSERT_EQ(g_menu_cursor, 12);
    press(0, pad_button_circle);
    EXPECT_EQ(menu_ember_option_adjust_buffer[1], 0);
    EXPECT_EQ(menu_ember_option_adjust_buffer[2], 0);
}
#endif

}  // namespace menu_pages_test_cases
