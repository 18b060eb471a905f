/*
 * Keeps the byte buffers that the option pages edit and moves values between them and the live
 * settings. menu_values_from_settings fills the buffers, the pages change single bytes by row
 * number, and the commit functions write them back. The fill has to come before the first commit,
 * or the zeros the buffers start with would overwrite the settings. The defaults functions mainly
 * rewrite buffers, so a commit must follow them. The system option commit also compares old with
 * new to decide on a display reset or a wallpaper load.
 */
#include "game/menus/menu_values.hpp"

#include <cstdio>
#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/video/wallpaper.hpp"

std::uint8_t menu_game_option_adjust_buffer[MENU_VALUE_ROWS];
std::uint8_t menu_save_load_adjust_buffer[MENU_VALUE_ROWS];
std::uint8_t menu_debug_option_adjust_buffer[MENU_VALUE_ROWS];
std::uint8_t menu_arcade_adjust_buffer[MENU_VALUE_ROWS];
std::uint8_t menu_system_option_adjust_buffer[MENU_VALUE_ROWS];
#if EMBER_EDITION
std::uint8_t menu_ember_option_adjust_buffer[MENU_EMBER_OPTION_VALUE_ROWS];
#endif
std::int32_t g_practice_ranking[PRACTICE_STAGES][PRACTICE_DIFFICULTIES][PRACTICE_PLACES];

// Indexed by the wallpaper setting; each entry pairs a picture number with its palette.
const MenuWallpaper g_menu_wallpapers[MENU_WALLPAPER_COUNT] = {
    {5301, g_menu_wallpapers_1.data()}, {5302, g_menu_wallpapers_3.data()}, {5303, g_menu_wallpapers_5.data()},
    {5304, g_menu_wallpapers_7.data()}, {5305, g_menu_wallpapers_9.data()},
};

namespace {

constexpr std::size_t row_autosave = 3, row_replay_save = 4;
constexpr std::uint8_t lever_tate = 1;
// Highest mode number for each lever, used as a bit mask: modes 0 to 1 for tate and 0 to 3
// otherwise.
constexpr std::uint8_t monitor_modes_tate_mask = 1, monitor_modes_yoko_mask = 3;

// The order a, b, c, d is the slot order in the system option buffer and in
// SETTING_DEFAULT_BUTTONS. Reordering one of them alone would assign buttons to the wrong
// functions.
std::uint8_t* const p1_buttons[] = {&g_p1_btn_map_a, &g_p1_btn_map_b, &g_p1_btn_map_c, &g_p1_btn_map_d};
std::uint8_t* const p2_buttons[] = {&g_p2_btn_map_a, &g_p2_btn_map_b, &g_p2_btn_map_c, &g_p2_btn_map_d};

}  // namespace

// Overwrites the buffers with the live settings, so edits that were not committed are lost.
void menu_values_from_settings() {
    std::uint8_t* const page_1 = menu_game_option_adjust_buffer;
    page_1[1] = g_setting_difficulty;
    page_1[2] = g_setting_ship_stock;
    page_1[3] = g_setting_extend;
    page_1[4] = g_pad_vib_enabled;
    menu_save_load_adjust_buffer[row_autosave] = g_setting_autosave;
    menu_arcade_adjust_buffer[row_replay_save] = g_setting_replay_save;
    std::uint8_t* const page_3 = menu_debug_option_adjust_buffer;
    page_3[1] = g_setting_start_round;
    page_3[2] = g_setting_hitbox_display;
    page_3[3] = g_setting_hitbox_bullets_shown;
    page_3[4] = g_setting_loop_count;
#if EMBER_EDITION
    page_3[5] = g_twin_boss_bullet_speed_limit;
    page_3[6] = g_twin_boss_bullets_halved;
#endif
    std::uint8_t* const page_15 = menu_system_option_adjust_buffer;
    page_15[SYSTEM_ROW_LEVER] = g_setting_screen_mode;
    page_15[SYSTEM_ROW_MONITOR_MODE] = g_setting_screen_variant;
    page_15[SYSTEM_ROW_MONITOR_TYPE] = g_screen_wide;
    // The buffer holds bytes, so the wallpaper number is narrowed here.
    page_15[SYSTEM_ROW_WALLPAPER] = static_cast<std::uint8_t>(g_setting_wallpaper);
    page_15[SYSTEM_ROW_MAP] = g_stage_map_enabled;
    page_15[SYSTEM_ROW_MUSIC] = g_bgm_alternate_set;
    for (std::size_t i = 0; i < 4; ++i) {
        page_15[SYSTEM_ROW_P1_BUTTONS + i] = *p1_buttons[i];
        page_15[SYSTEM_ROW_P2_BUTTONS + i] = *p2_buttons[i];
    }
}

void menu_game_option_commit() {
    g_setting_difficulty = menu_game_option_adjust_buffer[1];
    g_setting_ship_stock = menu_game_option_adjust_buffer[2];
    g_setting_extend = menu_game_option_adjust_buffer[3];
    g_pad_vib_enabled = menu_game_option_adjust_buffer[4];
}

void menu_debug_option_commit() {
    g_setting_start_round = menu_debug_option_adjust_buffer[1];
    g_setting_hitbox_display = menu_debug_option_adjust_buffer[2];
    g_setting_hitbox_bullets_shown = menu_debug_option_adjust_buffer[3];
    g_setting_loop_count = menu_debug_option_adjust_buffer[4];
#if EMBER_EDITION
    g_twin_boss_bullet_speed_limit = menu_debug_option_adjust_buffer[5];
    g_twin_boss_bullets_halved = menu_debug_option_adjust_buffer[6];
#endif
}

// Changes the buffer only; the settings follow with menu_game_option_commit.
void menu_game_option_defaults() {
    menu_game_option_adjust_buffer[1] = SETTING_DEFAULT_DIFFICULTY;
    menu_game_option_adjust_buffer[2] = SETTING_DEFAULT_SHIP_STOCK;
    menu_game_option_adjust_buffer[3] = SETTING_DEFAULT_EXTEND;
    menu_game_option_adjust_buffer[4] = 0;
}

// Fills the buffer for menu_system_option_commit, but sets the screen variant directly.
void menu_system_option_defaults() {
    std::uint8_t* const page_15 = menu_system_option_adjust_buffer;
    page_15[SYSTEM_ROW_LEVER] = 0;
    page_15[SYSTEM_ROW_MONITOR_MODE] = 0;
    page_15[SYSTEM_ROW_MONITOR_TYPE] = 0;
    page_15[SYSTEM_ROW_WALLPAPER] = WALLPAPER_NONE;
    page_15[SYSTEM_ROW_MAP] = 1;
    page_15[SYSTEM_ROW_MUSIC] = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        page_15[SYSTEM_ROW_P1_BUTTONS + i] = SETTING_DEFAULT_BUTTONS[i];
        page_15[SYSTEM_ROW_P2_BUTTONS + i] = SETTING_DEFAULT_BUTTONS[i];
    }
    // The reset has to be requested here. Once the variant is 0 like the buffer, the commit sees
    // no difference: with variant 2, both are 0 afterwards and its mode comparison is skipped.
    if (g_setting_screen_variant != 0) g_display_reset_pending = 1;
    g_setting_screen_variant = 0;
#if EMBER_EDITION
    menu_ember_option_adjust_buffer[1] = 0;
    menu_ember_option_adjust_buffer[2] = 0;
#endif
}

// Called every frame by the system option page, so the display reset and the wallpaper load depend
// on a real difference, while plain values are simply copied.
void menu_system_option_commit() {
    std::uint8_t* const page_15 = menu_system_option_adjust_buffer;
    // The lever itself reaches g_setting_screen_mode through screen_setting_apply in the next
    // frame; a lever change here starts the new lever at monitor mode 0.
    if (g_setting_screen_mode == page_15[SYSTEM_ROW_LEVER]) {
        if (page_15[SYSTEM_ROW_MONITOR_MODE] != g_setting_screen_variant) {
            const std::uint8_t mask =
                g_setting_screen_mode == lever_tate ? monitor_modes_tate_mask : monitor_modes_yoko_mask;
            // Brings the mode into the lever's range: 3 becomes 1 with the tate mask and stays 3
            // with the other.
            const auto mode = static_cast<std::uint8_t>(page_15[SYSTEM_ROW_MONITOR_MODE] & mask);
            // The masked mode also goes back into the buffer. Otherwise an out-of-range value
            // would differ from the setting in every frame and keep requesting resets.
            page_15[SYSTEM_ROW_MONITOR_MODE] = mode;
            g_setting_screen_variant = mode;
            g_display_reset_pending = 1;
        }
    } else {
        // Until the live screen mode has caught up with the buffer, each call takes this branch
        // and holds the mode at 0.
        page_15[SYSTEM_ROW_MONITOR_MODE] = 0;
        g_setting_screen_variant = 0;
        g_display_reset_pending = 1;
    }
    // Compared before the next line stores the new value, after which the difference would be
    // gone.
    if (page_15[SYSTEM_ROW_MONITOR_TYPE] != g_screen_wide) g_display_reset_pending = 1;
    g_screen_wide = page_15[SYSTEM_ROW_MONITOR_TYPE];
    g_bgm_alternate_set = page_15[SYSTEM_ROW_MUSIC];
    g_stage_map_enabled = page_15[SYSTEM_ROW_MAP];
    // Loads only on a change; without the test the picture would be loaded again each frame.
    if (page_15[SYSTEM_ROW_WALLPAPER] != g_setting_wallpaper) {
        g_setting_wallpaper = page_15[SYSTEM_ROW_WALLPAPER];
        menu_wallpaper_load(g_setting_wallpaper);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        *p1_buttons[i] = page_15[SYSTEM_ROW_P1_BUTTONS + i];
        *p2_buttons[i] = page_15[SYSTEM_ROW_P2_BUTTONS + i];
    }
}

// Writes back only difficulty, ship stock, extend, loop count and start round. Vibration and the
// hitbox settings keep their live values, unlike in the two commits.
void menu_settings_restore() {
    g_setting_difficulty = menu_game_option_adjust_buffer[1];
    g_setting_ship_stock = menu_game_option_adjust_buffer[2];
    g_setting_extend = menu_game_option_adjust_buffer[3];
    g_setting_loop_count = menu_debug_option_adjust_buffer[4];
    g_setting_start_round = menu_debug_option_adjust_buffer[1];
    if constexpr (!edition::ember) std::printf("restore com setting\n");
}

void menu_wallpaper_load(unsigned n) {
    // A number past the table loads nothing and leaves the current wallpaper as it is.
    if (n >= MENU_WALLPAPER_COUNT) return;
    wallpaper_load(g_menu_wallpapers[n].picture, g_menu_wallpapers[n].palette);
}

// Clears the practice ranking, not the value buffers above. The size covers all stages,
// difficulties and places, because g_practice_ranking is a true array here and not a pointer.
void menu_item_values_clear() { std::memset(g_practice_ranking, 0, sizeof g_practice_ranking); }
