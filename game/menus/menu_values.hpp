#pragma once
// The value buffers of the option pages (bytes indexed by row) and their copies to and from the
// settings; the practice ranking block.

#include <cstddef>
#include <cstdint>

#include "game/runtime/video/palette.hpp"

inline constexpr std::size_t MENU_VALUE_ROWS = 17;
// Page 1, the game options: rows 1-4 difficulty, ship stock, extend, vibration.
extern std::uint8_t menu_game_option_adjust_buffer[MENU_VALUE_ROWS];
// Page 2, save and load: row 3 autosave; rows 5 and 6 the sound and music test numbers.
extern std::uint8_t menu_save_load_adjust_buffer[MENU_VALUE_ROWS];
// Page 3, the debug options: rows 1-4 start round, hit display, hit display of bullets, loop
// count; in the second edition rows 5 and 6 the twin boss's bullet speed limit and thinning.
extern std::uint8_t menu_debug_option_adjust_buffer[MENU_VALUE_ROWS];
// Row 4: replay save (pages 14 and, in the Ivory Crown edition, 0).
extern std::uint8_t menu_arcade_adjust_buffer[MENU_VALUE_ROWS];
// Page 15, the display and buttons: rows 1-6 lever, monitor mode, monitor type, wallpaper, map
// display, music set; rows 9-12 player 1's button slots a-d, 13-16 player 2's.
extern std::uint8_t menu_system_option_adjust_buffer[MENU_VALUE_ROWS];
inline constexpr std::size_t SYSTEM_ROW_LEVER = 1, SYSTEM_ROW_MONITOR_MODE = 2, SYSTEM_ROW_MONITOR_TYPE = 3,
                             SYSTEM_ROW_WALLPAPER = 4, SYSTEM_ROW_MAP = 5, SYSTEM_ROW_MUSIC = 6,
                             SYSTEM_ROW_P1_BUTTONS = 9, SYSTEM_ROW_P2_BUTTONS = 13;

#if EMBER_EDITION
// Page 23, the edition option page: row 1 player type (0-1), row 2 doll type (0-2). Only the
// system option defaults set them; the menu reset keeps them.
inline constexpr std::size_t MENU_EMBER_OPTION_VALUE_ROWS = 4;
extern std::uint8_t menu_ember_option_adjust_buffer[MENU_EMBER_OPTION_VALUE_ROWS];
#endif

// Practice ranking: [stage 0-9][difficulty 0-3][place 0-4], each the score divided by 10 as a
// signed 32-bit integer in the machine's byte order, 0 for an empty place.
inline constexpr std::size_t PRACTICE_STAGES = 10, PRACTICE_DIFFICULTIES = 4, PRACTICE_PLACES = 5;
extern std::int32_t g_practice_ranking[PRACTICE_STAGES][PRACTICE_DIFFICULTIES][PRACTICE_PLACES];
static_assert(sizeof(g_practice_ranking) == 800);

// The wallpaper pictures 5301-5305 with their 32-colour palettes.
struct MenuWallpaper {
    int picture;
    const ArcadeColor* palette;
};
inline constexpr std::size_t MENU_WALLPAPER_COUNT = 5;
extern const MenuWallpaper g_menu_wallpapers[MENU_WALLPAPER_COUNT];

// The settings into every page's buffer.
void menu_values_from_settings();
// Pages 1 and 3's buffers into the settings (the second edition's page 3 also gives the twin
// boss's bullet limits).
void menu_game_option_commit();
void menu_debug_option_commit();
// The defaults into page 1's buffer (difficulty 1, ship stock 0, extend 0, vibration 0) and page
// 15's (lever and monitor mode and type 0, wallpaper 5, map 1, music 0, buttons 7, 6, 5, 1 for
// both players); page 15's also sets the monitor mode setting 0, raising the display reset first
// when it was not 0, and in the second edition page 23's two values 0.
void menu_game_option_defaults();
void menu_system_option_defaults();
// Every frame of page 15: its buffer into the display settings and button maps.
void menu_system_option_commit();
// Difficulty, ship stock, extend, loop count and start round back from pages 1 and 3's buffers
// after the attract demo or a replay overrode them.
void menu_settings_restore();
// Loads wallpaper n (0-4); nothing for 5 and above.
void menu_wallpaper_load(unsigned n);
// Zeroes the practice ranking.
void menu_item_values_clear();
