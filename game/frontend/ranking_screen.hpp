#pragma once
// The ranking screen: the five rows of the live ranking (rank label, ship, power style, loop and
// stage, maximum hits, name, score, continues) drawn from sprites of the disc's sprite data on
// sprite layer 1. In the attract sequence it fades in, stays 240 frames and fades to black; in the
// menu's ranking page it waits for its fade-in only and the menu draws the table itself, shifted
// 0x0F00 along the long axis, without the two attract-only sprites.
//
// The ranking may come from a memory card: every table lookup of a row's value is bounded, and a
// value outside its table draws nothing. A name letter code above the blank (112) is repaired to
// the last letter (104), with every later letter of that name, in g_ranking_names as on screen.

#include <array>
#include <cstdint>

#include "game/runtime/video/palette.hpp"

// 1 while the menu's ranking page runs the screen, 0 in the attract sequence.
extern std::uint8_t g_ranking_opened_from_menu;
// 0 fading in, 1 shown, 2 fading out.
extern std::uint16_t g_ranking_screen_state;
// Frames left while shown.
extern std::uint16_t g_ranking_screen_time;
// Handle of the running fade.
extern std::uint32_t g_ranking_screen_fade;

inline constexpr std::uint16_t RANKING_SCREEN_FRAMES = 240;

// Fade scripts: the seven sprite palettes of the table in from their sources at speed 2; the same
// seven and background palette 0 to black. The sources' links are stored at boot.
inline constexpr std::size_t RANKING_FADE_PALETTES = 7;
inline constexpr std::size_t RANKING_FADE_IN_WORDS = 1 + 7 * RANKING_FADE_PALETTES;
extern std::array<std::uint16_t, RANKING_FADE_IN_WORDS> ranking_fade_in_script;
extern const std::array<std::uint16_t, 1 + 4 * (RANKING_FADE_PALETTES + 1)> ranking_fade_out_script;
// The sprite palettes the table's sprites use: 0, 1, 4, 5, 6, 7, 8.
extern const std::uint16_t ranking_fade_palette_numbers[RANKING_FADE_PALETTES];
// The fade-in's own sources of palettes 0, 1, 4, 5 and 6; palette 7 fades in toward D_00261F30 and
// palette 8 toward stage_clear_screen_update_table_5, the stage clear's tables.
extern const std::array<ArcadeColor, PALETTE_COLORS> D_00262230, D_00262270, D_002622F0, D_00262330, D_00262370;

// music_stop; state 0; the fade-in started; time 240. Registers kept.
void ranking_screen_begin();
// Time back to 240: the attract counts the time from the end of its stage preload.
void ranking_screen_time_reset();
// One frame. out: cond_flag 1 running, 0 finished. Registers kept but cond_flag.
void ranking_screen_update();
// The whole table once, in the layout of g_ranking_opened_from_menu. Registers kept.
void ranking_screen_draw();
// The title backdrop alone (the replay result menu). keeps: reg_d1-reg_d4.
void ranking_sprite_draw();
