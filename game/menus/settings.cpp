/*
 * Holds the settings' globals, gives them their defaults, checks their ranges and derives the
 * renderer's screen mode from the lever and the picture variant. settings_reset is the central
 * pass, and its order matters: the option defaults come before screen_setting_apply, and the
 * autosave snapshot comes before the stage-select count. settings_validate reports through reg_d0
 * and cond_flag instead of a return value. The two restore checks only test the values passed to
 * them and change nothing, whereas screen_setting_apply corrects a variant that is too high.
 */
#include "game/menus/settings.hpp"

#include <algorithm>
#include <iterator>

#include "game/bosses/boss_state.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/splash.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/rankings.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/save_block.hpp"

std::uint8_t g_setting_coin_mode;
std::uint8_t g_setting_continue;
std::uint8_t g_setting_demo_sound;
std::uint8_t g_setting_chute_type;
std::uint8_t g_setting_difficulty;
std::uint8_t g_setting_extend;
std::uint8_t g_setting_ship_stock;
std::uint8_t g_setting_rapid_fire;
std::uint16_t g_setting_wallpaper;
// The start value equals entry 0 of the horizontal lever's table, the mode that variant 0 gives
// there.
std::int32_t g_screen_mode = 3;
std::uint8_t g_screen_wide;
std::int8_t g_display_offset_x, g_display_offset_y;
std::uint8_t g_display_reset_pending;
std::uint8_t g_stage_map_enabled;
std::uint8_t g_p1_btn_map_a, g_p1_btn_map_b, g_p1_btn_map_c, g_p1_btn_map_d;
std::uint8_t g_p2_btn_map_a, g_p2_btn_map_b, g_p2_btn_map_c, g_p2_btn_map_d;
// Holds the lever setting copied from the option buffer, 1 for vertical; the renderer's own mode
// is g_screen_mode.
std::uint8_t g_setting_screen_mode;
// Index into the mode table of the current lever: 0-3 with the horizontal lever, 0-1 with the
// vertical.
std::uint8_t g_setting_screen_variant;
std::uint8_t g_setting_autosave;
std::uint16_t g_unlocked_options, g_unlocked_options_shown;
std::uint8_t g_stage_select_unlocked;
// Derived by screen_setting_apply from lever and variant, so a change to either needs that call
// again.
std::uint8_t g_pad_tate_rotate;
std::uint8_t g_pad_vib_enabled;
std::uint8_t g_pad_input_locked;
std::uint8_t g_bgm_alternate_set;
std::uint8_t g_setting_hitbox_display, g_setting_hitbox_bullets_shown;
std::uint8_t g_setting_start_round, g_setting_loop_count, g_setting_replay_save;
std::uint8_t g_no_enemy_bullets;
std::uint8_t g_menu_pad;
std::uint8_t g_start_rule_rank;

namespace {
constexpr std::uint8_t g_default_start_rule_rank = 2;
constexpr std::uint8_t stage_jump_none = 255;

// The cabinet's defaults of the operator settings.
constexpr std::uint8_t g_default_setting_difficulty = SETTING_DEFAULT_DIFFICULTY;
constexpr std::uint8_t g_default_setting_extend = SETTING_DEFAULT_EXTEND;
constexpr std::uint8_t g_default_setting_ship_stock = SETTING_DEFAULT_SHIP_STOCK;
constexpr std::uint8_t g_default_setting_rapid_fire = SETTING_DEFAULT_RAPID_FIRE;
constexpr std::uint8_t g_default_setting_continue = SETTING_DEFAULT_CONTINUE;
constexpr std::uint8_t g_default_setting_demo_sound = SETTING_DEFAULT_DEMO_SOUND;
constexpr std::uint8_t g_default_setting_chute_type = SETTING_DEFAULT_CHUTE_TYPE;

// Points at the live global, so a check reads the value of that moment. The values are unsigned,
// so an upper limit is enough.
struct OperatorSetting {
    const std::uint8_t* value;
    std::uint8_t last;  // highest value in range
};
// The order decides which value settings_validate reports when several are out of range.
const OperatorSetting operator_settings[] = {
    {&g_setting_coin_mode, 18}, {&g_setting_continue, 1},   {&g_setting_demo_sound, 1},
    {&g_setting_chute_type, 2}, {&g_setting_difficulty, 3}, {&g_setting_extend, 3},
    {&g_setting_ship_stock, 4}, {&g_setting_rapid_fire, 1},
};

// The renderer's screen mode by monitor mode: with the horizontal lever, and with the vertical.
constexpr std::uint8_t lever_tate = 1;
// Modes 5 and 0 stand in both tables: variants 2 and 3 of the horizontal lever give the same modes
// as variants 0 and 1 of the vertical. Only the first pair also turns the pad.
constexpr std::int32_t screen_setting_apply_table[4] = {3, 2, 5, 0};
constexpr std::int32_t screen_setting_apply_table_2[2] = {5, 0};
}  // namespace

void settings_reset() {
    g_setting_coin_mode = SETTING_DEFAULT_COIN_MODE;
    g_screen_wide = 0;
    // Cleared before screen_setting_apply runs below, which would otherwise pick the mode from the
    // previous variant.
    g_setting_screen_variant = 0;

    g_setting_continue = g_default_setting_continue;
    g_setting_demo_sound = g_default_setting_demo_sound;
    g_setting_chute_type = g_default_setting_chute_type;
    g_setting_difficulty = g_default_setting_difficulty;
    g_setting_extend = g_default_setting_extend;
    g_setting_ship_stock = g_default_setting_ship_stock;
    g_setting_rapid_fire = g_default_setting_rapid_fire;

    menu_game_option_defaults();
    menu_system_option_defaults();
    // Reads the lever from menu_system_option_adjust_buffer, so it has to follow the option
    // defaults.
    screen_setting_apply();

    g_start_rule_rank = g_default_start_rule_rank;
    // Both players get the same four default buttons.
    g_p1_btn_map_a = g_p2_btn_map_a = SETTING_DEFAULT_BUTTONS[0];
    g_p1_btn_map_b = g_p2_btn_map_b = SETTING_DEFAULT_BUTTONS[1];
    g_p1_btn_map_c = g_p2_btn_map_c = SETTING_DEFAULT_BUTTONS[2];
    g_p1_btn_map_d = g_p2_btn_map_d = SETTING_DEFAULT_BUTTONS[3];
    g_setting_wallpaper = WALLPAPER_NONE;
    g_slowdown_setting = 1;
    g_stage_jump_state = stage_jump_none;
    g_unlocked_options = UNLOCKED_OPTIONS_DEFAULT;
    g_pause_stage_choice = 1;
    g_stage_map_enabled = 1;

    // These zeros are written out because globals start at zero only once, when the program loads;
    // a later reset would otherwise keep a running timer or a pause.
    g_setting_autosave = 0;
    g_pad_vib_enabled = 0;
    g_setting_replay_save = 0;
    g_bgm_alternate_set = 0;
    g_start_rule_death = 0;
    g_start_hyper_gauge = 0;
    g_simulation_boss_start = 0;
    D_0028E2B0 = 0;
    D_0028E2A8 = 0;
    g_splash_visible = 0;
    g_game_frame_ran = 0;
    g_disc_notice_kind = 0;
    g_paused = 0;
    g_replay_file_finalized = 0;
    g_pause_loop_choice = 0;
    g_setting_loop_count = 0;
    g_no_enemy_bullets = 0;
    g_slowdown_timer = 0;
    g_display_offset_x = 0;
    g_display_offset_y = 0;
    // Agrees with screen_setting_apply above, which gives 0 for variant 0. If the default variant
    // became 2 or 3 on a horizontal lever, this later line would undo the rotation.
    g_pad_tate_rotate = 0;
    g_setting_hitbox_display = 0;
    g_setting_hitbox_bullets_shown = 0;
    g_setting_start_round = 0;
    g_unlocked_options_shown = 0;
    g_mc_frame_visible = 0;
    g_session_stage_reached = 0;
    g_stage_select_unlocked = 0;
    g_autosave_unread_flag = 0;
    g_stage_clear_wait_timer = 0;
    g_stage_clear_color_index = 0;
    g_replay_save_asked = 0;

    // The autosave compares with this snapshot, which holds a stage-select count of 0: the first
    // change check after a reset finds the count of 10 set below (code 19) unless something
    // earlier in its order differs.
    save_snapshot_take();

    stage_map_reset();
    menu_item_values_clear();

    std::fill(std::begin(pc_loaded_replay_id), std::end(pc_loaded_replay_id), std::uint8_t{0});
    // Placed above save_snapshot_take, this line would put the final count in the snapshot, and
    // the change check would find no difference in it.
    g_stage_select_unlocked = STAGE_SELECT_STAGES;
    g_ranking_entry_index = RANKING_NO_ENTRY;
    g_pad_input_locked = 0;
    g_ranking_opened_from_menu = 0;
    g_p1_stage_start_timer = g_p2_stage_start_timer = 0;
    g_menu_notice_step = 0;
#if EMBER_EDITION
    g_twin_boss_bullet_speed_limit = 42;
    g_twin_boss_bullets_halved = 1;
#endif
}

// Stops at the first value above its limit, leaving that value in reg_d0 and 1 in cond_flag. A
// difficulty of 4 against the limit 3, with the earlier entries in range, leaves 4 and 1, and
// extend is not looked at. reg_d0 tells the value, not which setting it came from.
void settings_validate() {
    for (const OperatorSetting& setting : operator_settings) {
        if (*setting.value > setting.last) {
            reg_set_b(reg_d0, *setting.value);
            cond_flag = 1;
            return;
        }
    }
    // With everything in range, reg_d0 holds the last value checked, so this must name the table's
    // final entry.
    reg_set_b(reg_d0, g_setting_rapid_fire);
    cond_flag = 0;
}

// Accepts menu pad 0 or 1 together with a screen mode and width that the renderer's table knows;
// one bad value rejects the whole set.
bool settings_restore_valid(std::uint8_t menu_pad, std::int32_t screen_mode, std::uint8_t screen_wide) {
    return menu_pad <= 1 && screen_settings_in_table(screen_mode, screen_wide);
}

void screen_setting_apply() {
    g_setting_screen_mode = menu_system_option_adjust_buffer[SYSTEM_ROW_LEVER];
    if (g_setting_screen_mode == lever_tate) {
        // A variant too high for the lever falls back to 0 and is stored that way, which keeps the
        // table index in range. Variant 3 kept from a horizontal lever becomes 0 on the vertical
        // one, giving mode 5 with no pad rotation.
        if (g_setting_screen_variant > 1) g_setting_screen_variant = 0;
        g_screen_mode = screen_setting_apply_table_2[g_setting_screen_variant];
        g_pad_tate_rotate = 0;
    } else {
        if (g_setting_screen_variant > 3) g_setting_screen_variant = 0;
        g_screen_mode = screen_setting_apply_table[g_setting_screen_variant];
        // The vertical pictures on a horizontal lever turn the pad's directions with them.
        g_pad_tate_rotate = g_setting_screen_variant >= 2 ? 1 : 0;
    }
}

// Stricter than screen_setting_apply, which treats any lever but 1 as horizontal: here a lever of
// 2 fails. Variant 2 passes with lever 0 and fails with lever 1. The limits 1 and 3 are the last
// indexes of the two mode tables and must change with them.
bool screen_settings_restore_valid(std::uint8_t lever, std::uint8_t variant) {
    return lever <= 1 && variant <= (lever == lever_tate ? 1 : 3);
}
