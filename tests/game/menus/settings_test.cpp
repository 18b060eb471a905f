// The operator settings' boot defaults, their range check and the test mode's start-up check,
// which puts every setting back to its default when one that a card load brought is out of range.
#include "game/edition/edition.hpp"
#include "game/menus/settings.hpp"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/splash.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/simulation.hpp"
#include "game/menus/test_mode.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"

namespace settings_test_cases {

struct Operator {
    const char* name;
    std::uint8_t* value;
    std::uint8_t last;           // highest value in range
    std::uint8_t default_value;  // after settings_reset
};
// In the order of the range check.
const Operator operators[] = {
    {"coin mode", &g_setting_coin_mode, 18, 18},    {"continue", &g_setting_continue, 1, 1},
    {"demo sound", &g_setting_demo_sound, 1, 1},    {"chute type", &g_setting_chute_type, 2, 2},
    {"difficulty", &g_setting_difficulty, 3, 1},    {"extend", &g_setting_extend, 3, 0},
    {"ship stock", &g_setting_ship_stock, 4, 0},    {"rapid fire", &g_setting_rapid_fire, 1, 1},
};

class Settings : public testing::Test {
protected:
    void SetUp() override { settings_reset(); }
    void TearDown() override { settings_reset(); }
    // Every operator setting at its highest value in range, and two other settings off their
    // defaults, which only a reset brings back.
    static void set_all_in_range() {
        for (const Operator& o : operators) *o.value = o.last;
        g_setting_wallpaper = 2;
        g_stage_map_enabled = 0;
    }
};

TEST_F(Settings, ResetGivesTheCabinetDefaultsAndEndsTheNotice) {
    for (const Operator& o : operators) *o.value = 0xEE;
    g_disc_notice_kind = DISC_NOTICE_FULL_SCREEN;
    g_start_rule_rank = 0xEE;
    settings_reset();
    for (const Operator& o : operators) EXPECT_EQ(*o.value, o.default_value) << o.name;
    EXPECT_EQ(g_setting_wallpaper, 5);
    EXPECT_EQ(g_start_rule_rank, 2);
    EXPECT_EQ(g_disc_notice_kind, 0);
}

TEST_F(Settings, ValidateReportsTheFirstValueOutOfRange) {
    set_all_in_range();
    reg_d0 = 0xABCD1200;
    cond_flag = 1;
    settings_validate();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(reg_d0, 0xABCD1201u) << "the rapid fire value in the low byte";

    for (const Operator& o : operators) {
        SCOPED_TRACE(o.name);
        set_all_in_range();
        *o.value = static_cast<std::uint8_t>(o.last + 1);
        g_setting_rapid_fire = 0x80;  // also out of range, but checked last
        if (o.value == &g_setting_rapid_fire) g_setting_rapid_fire = 2;
        reg_d0 = 0xABCD1200;
        settings_validate();
        EXPECT_EQ(cond_flag, 1);
        EXPECT_EQ(reg_d0, 0xABCD1200u | *o.value);
    }
}

// A chute type of 3, a coin mode of 19 or an extend byte of 0x80 at boot puts the whole set back
// to the defaults; settings all in range stay as they are.
TEST_F(Settings, TestModeStartUpResetsEverySettingWhenOneIsOutOfRange) {
    struct Case {
        const char* name;
        std::uint8_t* value;
        std::uint8_t bad;
    };
    for (const Case& c : {Case{"chute type 3", &g_setting_chute_type, 3}, Case{"coin mode 19", &g_setting_coin_mode, 19},
                          Case{"extend 0x80", &g_setting_extend, 0x80}}) {
        SCOPED_TRACE(c.name);
        set_all_in_range();
        *c.value = c.bad;
        test_mode_init();
        for (const Operator& o : operators) EXPECT_EQ(*o.value, o.default_value) << o.name;
        EXPECT_EQ(g_setting_wallpaper, 5);
        EXPECT_EQ(g_stage_map_enabled, 1);
    }
    set_all_in_range();
    test_mode_init();
    for (const Operator& o : operators) EXPECT_EQ(*o.value, o.last) << o.name;
    EXPECT_EQ(g_setting_wallpaper, 2);
    EXPECT_EQ(g_stage_map_enabled, 0);
}

// Every value the reset gives besides the operator settings, among them the display page's
// defaults and the screen mode they make.
TEST_F(Settings, ResetGivesEveryBootValue) {
    struct Value {
        const char* name;
        void* global;
        int size;  // bytes
        std::int32_t after_reset;
    };
    const Value values[] = {
        {"wallpaper", &g_setting_wallpaper, 2, 5},
        {"map display", &g_stage_map_enabled, 1, 1},
        {"lever", &g_setting_screen_mode, 1, 0},
        {"monitor mode", &g_setting_screen_variant, 1, 0},
        {"monitor type", &g_screen_wide, 1, 0},
        {"screen mode", &g_screen_mode, 4, 3},
        {"pad rotation", &g_pad_tate_rotate, 1, 0},
        {"p1 a", &g_p1_btn_map_a, 1, 7}, {"p1 b", &g_p1_btn_map_b, 1, 6},
        {"p1 c", &g_p1_btn_map_c, 1, 5}, {"p1 d", &g_p1_btn_map_d, 1, 1},
        {"p2 a", &g_p2_btn_map_a, 1, 7}, {"p2 b", &g_p2_btn_map_b, 1, 6},
        {"p2 c", &g_p2_btn_map_c, 1, 5}, {"p2 d", &g_p2_btn_map_d, 1, 1},
        {"unlock bits", &g_unlocked_options, 2, 255},
        {"unlock bits shown", &g_unlocked_options_shown, 2, 0},
        {"stage select", &g_stage_select_unlocked, 1, 10},
        {"ranking entry", &g_ranking_entry_index, 1, 255},
        {"slowdown", &g_slowdown_setting, 1, 1},
        {"stage jump", &g_stage_jump_state, 1, 255},
        {"autosave", &g_setting_autosave, 1, 0},
        {"vibration", &g_pad_vib_enabled, 1, 0},
        {"replay save", &g_setting_replay_save, 1, 0},
        {"music set", &g_bgm_alternate_set, 1, 0},
        {"offset x", &g_display_offset_x, 1, 0},
        {"offset y", &g_display_offset_y, 1, 0},
        {"loop count", &g_setting_loop_count, 1, 0},
        {"start round", &g_setting_start_round, 1, 0},
        {"hit display", &g_setting_hitbox_display, 1, 0},
        {"paused", &g_paused, 1, 0},
        {"pause stage choice", &g_pause_stage_choice, 1, 1},
        {"pause loop choice", &g_pause_loop_choice, 1, 0},
        {"card frame", &g_mc_frame_visible, 1, 0},
        {"stage reached", &g_session_stage_reached, 1, 0},
        {"unlock unread", &g_autosave_unread_flag, 4, 0},
        {"loaded replay id", &pc_loaded_replay_id[5], 1, 0},
        {"notice step", &g_menu_notice_step, 4, 0},
        {"clear colour", &g_stage_clear_color_index, 2, 0},
        {"ranking from menu", &g_ranking_opened_from_menu, 1, 0},
        {"boss start", &g_simulation_boss_start, 1, 0},
        {"miss rule", &g_start_rule_death, 2, 0},
        {"start gauge", &g_start_hyper_gauge, 2, 0},
        {"hyper rule", &D_0028E2B0, 1, 0},
        {"start hyper time", &D_0028E2A8, 1, 0},
        {"sim rank", &g_start_rule_rank, 1, 2},
        {"no enemy bullets", &g_no_enemy_bullets, 1, 0},
        {"hit display of bullets", &g_setting_hitbox_bullets_shown, 1, 0},
        {"splash", &g_splash_visible, 1, 0},
        {"frame ran", &g_game_frame_ran, 1, 0},
        {"replay finalized", &g_replay_file_finalized, 1, 0},
        {"replay save asked", &g_replay_save_asked, 1, 0},
        {"slowdown timer", &g_slowdown_timer, 1, 0},
        {"clear wait", &g_stage_clear_wait_timer, 2, 0},
        {"input locked", &g_pad_input_locked, 1, 0},
        {"p2 stage start timer", &g_p2_stage_start_timer, 2, 0},
        {"page 1 difficulty", &menu_game_option_adjust_buffer[1], 1, 1},
        {"page 15 wallpaper", &menu_system_option_adjust_buffer[SYSTEM_ROW_WALLPAPER], 1, 5},
        {"page 15 map", &menu_system_option_adjust_buffer[SYSTEM_ROW_MAP], 1, 1},
        {"page 15 p2 a", &menu_system_option_adjust_buffer[SYSTEM_ROW_P2_BUTTONS], 1, 7},
        {"page 15 p2 d", &menu_system_option_adjust_buffer[SYSTEM_ROW_P2_BUTTONS + 3], 1, 1},
#if EMBER_EDITION
        // The twin final boss's bullets before any of its attacks loads its own: speed 42, thinned.
        {"twin boss speed limit", &g_twin_boss_bullet_speed_limit, 1, 42},
        {"twin boss thinning", &g_twin_boss_bullets_halved, 1, 1},
#endif
    };
    for (const Value& v : values) std::memset(v.global, 0x5A, static_cast<std::size_t>(v.size));
    g_practice_ranking[9][3][4] = 12345;
    settings_reset();
    for (const Value& v : values) {
        std::int32_t got = 0;
        if (v.size == 1) got = v.global == &g_display_offset_x || v.global == &g_display_offset_y
                                   ? *static_cast<std::int8_t*>(v.global)
                                   : *static_cast<std::uint8_t*>(v.global);
        if (v.size == 2) got = *static_cast<std::uint16_t*>(v.global);
        if (v.size == 4) got = *static_cast<std::int32_t*>(v.global);
        EXPECT_EQ(got, v.after_reset) << v.name;
    }
    EXPECT_EQ(g_practice_ranking[9][3][4], 0) << "the practice ranking is zeroed";
}

// The lever and the monitor mode give the renderer's screen mode and the pad rotation; a monitor
// mode outside the lever's range goes back to 0.
TEST_F(Settings, LeverAndMonitorModeGiveTheScreenMode) {
    struct Case {
        std::uint8_t lever, monitor_mode;
        std::int32_t screen_mode;
        std::uint8_t rotation, monitor_mode_after;
    };
    const Case cases[] = {
        {0, 0, 3, 0, 0}, {0, 1, 2, 0, 1}, {0, 2, 5, 1, 2}, {0, 3, 0, 1, 3}, {0, 4, 3, 0, 0},
        {1, 0, 5, 0, 0}, {1, 1, 0, 0, 1}, {1, 2, 5, 0, 0}, {1, 3, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "lever " << int{c.lever} << ", monitor mode " << int{c.monitor_mode});
        menu_system_option_adjust_buffer[SYSTEM_ROW_LEVER] = c.lever;
        g_setting_screen_variant = c.monitor_mode;
        g_pad_tate_rotate = 9;
        screen_setting_apply();
        EXPECT_EQ(g_setting_screen_mode, c.lever);
        EXPECT_EQ(g_screen_mode, c.screen_mode);
        EXPECT_EQ(g_pad_tate_rotate, c.rotation);
        EXPECT_EQ(g_setting_screen_variant, c.monitor_mode_after);
        EXPECT_TRUE(screen_settings_in_table(g_screen_mode, 0));
    }
}

// A lever change on the display page starts the new lever at monitor mode 0 and resets the
// display; the lever setting itself follows in the next frame's screen setting.
TEST_F(Settings, ALeverChangeLeavesMonitorModeZeroAndTheNewLeverNextFrame) {
    menu_system_option_adjust_buffer[SYSTEM_ROW_MONITOR_MODE] = 3;
    menu_system_option_commit();
    screen_setting_apply();
    ASSERT_EQ(g_setting_screen_variant, 3);
    ASSERT_EQ(g_screen_mode, 0);
    g_display_reset_pending = 0;

    menu_system_option_adjust_buffer[SYSTEM_ROW_LEVER] = 1;
    menu_system_option_commit();
    EXPECT_EQ(g_setting_screen_variant, 0);
    EXPECT_EQ(menu_system_option_adjust_buffer[SYSTEM_ROW_MONITOR_MODE], 0);
    EXPECT_EQ(g_display_reset_pending, 1);
    EXPECT_EQ(g_setting_screen_mode, 0) << "not before the next frame";
    screen_setting_apply();
    EXPECT_EQ(g_setting_screen_mode, 1);
    EXPECT_EQ(g_screen_mode, 5);
    EXPECT_EQ(g_pad_tate_rotate, 0);
}

// The reset puts the monitor mode back to 0 before the display page's defaults look at it, so a
// reset from another monitor mode (as the test mode's DEFAULT screen makes one) asks for no display
// reset: the screen mode is 3 again, but the next frame does not set the display up anew.
TEST_F(Settings, AResetFromAnotherMonitorModeAsksForNoDisplayReset) {
    for (const std::uint8_t monitor_mode : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "monitor mode " << int{monitor_mode});
        g_setting_screen_variant = monitor_mode;
        screen_setting_apply();
        ASSERT_NE(g_screen_mode, 3);
        g_display_reset_pending = 0;
        settings_reset();
        EXPECT_EQ(g_setting_screen_variant, 0);
        EXPECT_EQ(g_screen_mode, 3);
        EXPECT_EQ(g_display_reset_pending, 0);
    }
}

// The restore after a demo or replay takes back difficulty, ship stock, extend, loop count and
// start round, and nothing else.
TEST_F(Settings, TheRestoreTakesBackOnlyTheGameAndDebugPageValues) {
    menu_values_from_settings();
    g_setting_difficulty = 3;
    g_setting_extend = 2;
    g_setting_ship_stock = 4;
    g_setting_loop_count = 1;
    g_setting_start_round = 1;
    g_pad_vib_enabled = 1;
    g_setting_hitbox_display = 1;
    g_setting_coin_mode = 5;
    testing::internal::CaptureStdout();
    menu_settings_restore();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), edition::ember ? "" : "restore com setting\n")
        << "the second edition writes no line";
    EXPECT_EQ(g_setting_difficulty, 1);
    EXPECT_EQ(g_setting_extend, 0);
    EXPECT_EQ(g_setting_ship_stock, 0);
    EXPECT_EQ(g_setting_loop_count, 0);
    EXPECT_EQ(g_setting_start_round, 0);
    EXPECT_EQ(g_pad_vib_enabled, 1);
    EXPECT_EQ(g_setting_hitbox_display, 1);
    EXPECT_EQ(g_setting_coin_mode, 5);
}

}  // namespace settings_test_cases
