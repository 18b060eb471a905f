#include "game/menus/settings.hpp"

#include "game/menus/disc_notice.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/render_target.hpp"

std::uint8_t g_setting_coin_mode;
std::uint8_t g_setting_continue;
std::uint8_t g_setting_demo_sound;
std::uint8_t g_setting_chute_type;
std::uint8_t g_setting_difficulty;
std::uint8_t g_setting_extend;
std::uint8_t g_setting_ship_stock;
std::uint8_t g_setting_rapid_fire;
std::uint16_t g_setting_wallpaper;
std::int32_t g_screen_mode = 3;
std::uint8_t g_screen_wide;
std::int8_t g_display_offset_x, g_display_offset_y;
std::uint8_t g_display_reset_pending;
std::uint8_t g_stage_map_enabled;
std::uint8_t g_p1_btn_map_a, g_p1_btn_map_b, g_p1_btn_map_c;
std::uint8_t g_p2_btn_map_a, g_p2_btn_map_b, g_p2_btn_map_c;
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
// Pad button bits: square, cross, circle.
constexpr std::uint8_t button_square = 7, button_cross = 6, button_circle = 5;
constexpr std::uint16_t wallpaper_none = 5;
constexpr std::uint8_t g_default_start_rule_rank = 2;

// The cabinet's defaults of the operator settings.
constexpr std::uint8_t coin_mode_free_play = 18;
constexpr std::uint8_t g_default_setting_difficulty = 1;
constexpr std::uint8_t g_default_setting_extend = 0;
constexpr std::uint8_t g_default_setting_ship_stock = 0;
constexpr std::uint8_t g_default_setting_rapid_fire = 1;
constexpr std::uint8_t g_default_setting_continue = 1;
constexpr std::uint8_t g_default_setting_demo_sound = 1;
constexpr std::uint8_t g_default_setting_chute_type = 2;

struct OperatorSetting {
    const std::uint8_t* value;
    std::uint8_t last;  // highest value in range
};
const OperatorSetting operator_settings[] = {
    {&g_setting_coin_mode, 18}, {&g_setting_continue, 1},   {&g_setting_demo_sound, 1},
    {&g_setting_chute_type, 2}, {&g_setting_difficulty, 3}, {&g_setting_extend, 3},
    {&g_setting_ship_stock, 4}, {&g_setting_rapid_fire, 1},
};
}  // namespace

void settings_reset() {
    g_setting_coin_mode = coin_mode_free_play;
    g_screen_wide = 0;
    g_setting_continue = g_default_setting_continue;
    g_setting_demo_sound = g_default_setting_demo_sound;
    g_setting_chute_type = g_default_setting_chute_type;
    g_setting_difficulty = g_default_setting_difficulty;
    g_setting_extend = g_default_setting_extend;
    g_setting_ship_stock = g_default_setting_ship_stock;
    g_setting_rapid_fire = g_default_setting_rapid_fire;
    g_start_rule_rank = g_default_start_rule_rank;
    g_slowdown_setting = 1;
    g_setting_wallpaper = wallpaper_none;
    g_stage_map_enabled = 1;
    g_p1_btn_map_a = g_p2_btn_map_a = button_square;
    g_p1_btn_map_b = g_p2_btn_map_b = button_cross;
    g_p1_btn_map_c = g_p2_btn_map_c = button_circle;
    g_pad_tate_rotate = 0;
    g_pad_vib_enabled = 0;
    g_pad_input_locked = 0;
    g_bgm_alternate_set = 0;
    g_setting_hitbox_display = 0;
    g_setting_hitbox_bullets_shown = 0;
    g_disc_notice_kind = 0;
}

void settings_validate() {
    for (const OperatorSetting& setting : operator_settings) {
        if (*setting.value > setting.last) {
            reg_set_b(reg_d0, *setting.value);
            cond_flag = 1;
            return;
        }
    }
    reg_set_b(reg_d0, g_setting_rapid_fire);
    cond_flag = 0;
}

bool settings_restore_valid(std::uint8_t menu_pad, std::int32_t screen_mode, std::uint8_t screen_wide) {
    return menu_pad <= 1 && screen_settings_in_table(screen_mode, screen_wide);
}

void screen_setting_apply() {}
