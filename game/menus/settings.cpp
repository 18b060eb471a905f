#include "game/menus/settings.hpp"

#include "game/runtime/system.hpp"

std::uint8_t g_setting_coin_mode;
std::uint8_t g_setting_chute_type;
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
std::uint8_t g_menu_pad;

namespace {
// Pad button bits: square, cross, circle.
constexpr std::uint8_t button_square = 7, button_cross = 6, button_circle = 5;
constexpr std::uint16_t wallpaper_none = 5;
}  // namespace

void settings_reset() {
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
}

void screen_setting_apply() {}
