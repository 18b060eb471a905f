#pragma once
// The first stage's mid-boss (kind 13): a ground fortress with a core hatch and eight arms that
// spin around it, timed by the stage scroll line, and the crater it leaves (kind 28), stamped
// into the background layer until the scroll passes it. Kind routines: reg_a5 = the slot, reg_a6
// = the first entity (enemies.hpp).
//
// Entities of kind 13: 0 the body (its sprite words hold the core's state), then eight arm
// records of two entities each: the arm's hit entity and its state entity.
//
// Stage signal words: g_enemy_signal_0 = 1 while the fortress stands and 0 when it leaves or 64
// frames into its blow-up; g_enemy_signal_1 = 0 at its start and 1 at its destruction (the word
// the formation fire timer beats and the mid test craft polls).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/video/layers.hpp"

inline constexpr std::size_t STAGE1_MIDBOSS_ARMS = 8;
inline constexpr std::uint16_t STAGE1_MIDBOSS_HIT_POINTS = 13568;
// The scroll lines of the fight: attacks from the first, retreat from the second; the crater
// leaves at the third. The Ivory Crown edition keeps the body alive up to the fourth.
inline constexpr std::uint16_t STAGE1_MIDBOSS_ATTACK_LINE = 216, STAGE1_MIDBOSS_RETREAT_LINE = 248,
                               STAGE1_MIDBOSS_CRATER_END_LINE = 261, STAGE1_MIDBOSS_IVORY_LAST_SAFE_LINE = 230;
// Frames of the blow-up, and how many of them show the body.
inline constexpr std::uint16_t STAGE1_MIDBOSS_BLOW_UP_FRAMES = 112;

// The crater's cells: 23 columns of 9 background cells, column by column; the stamp adds 0x800
// to each tile code. The first column starts at the byte offset below within the background
// layer (the second in a practice run, a replay or the attract demo), each next column 4 bytes
// further within the layer's first row of 256 bytes, each cell of a column one row (256 bytes)
// below the one before.
inline constexpr std::size_t STAGE1_CRATER_COLUMNS = 23, STAGE1_CRATER_ROWS = 9;
inline constexpr std::size_t STAGE1_CRATER_FIRST_BYTE = 188, STAGE1_CRATER_FIRST_BYTE_REPLAY = 164;
inline constexpr std::size_t STAGE1_CRATER_COLUMN_BYTES = 4, STAGE1_CRATER_ROW_BYTES = 256;
inline constexpr TileCell STAGE1_CRATER_TILE_ADD = 0x800u << 16;
extern const std::array<TileCell, STAGE1_CRATER_COLUMNS * STAGE1_CRATER_ROWS> stage1_midboss_wreck_table;

// Sprite codes by frame index / 4.
extern const std::array<std::uint16_t, 32> stage1_midboss_core_frames;
extern const std::array<std::uint16_t, 5> stage1_midboss_body_frames;
extern const std::array<std::uint16_t, 32> stage1_midboss_arm_frames;
extern const std::array<std::uint16_t, 8> stage1_midboss_hatch_frames;

// The destruction's flash: white over sprite palettes 16, 17 and 15 (range by range), back to the
// palettes the fortress loads there at its start; the target links are stored at boot.
inline constexpr std::uint16_t STAGE1_MIDBOSS_FLASH_RANGES = 3;
extern std::array<std::uint16_t, 1 + 7 * STAGE1_MIDBOSS_FLASH_RANGES> stage1_midboss_fade_script;
extern const std::array<std::uint16_t, 32> stage1_midboss_fade_script_at_11, stage1_midboss_fade_script_at_18,
    stage1_midboss_fade_script_at_25;

void stage1_midboss_first();
void stage1_midboss_start();
void stage1_midboss_main();
void stage1_midboss_wreck_first();
void stage1_midboss_wreck_start();
void stage1_midboss_wreck();

// Operations of the kind, with reg_a5 = its slot and reg_a6 = its body: a new random spin; one
// pass of the arms around the body; the arms at their start angles and placed; the blow-up of
// the destruction; the body, core and arm drawings.
void stage1_midboss_next_spin();
void stage1_midboss_move_arms();
void stage1_midboss_place_arms();
void stage1_midboss_blow_up();
void stage1_midboss_draw_body();
void stage1_midboss_draw_core();
void stage1_midboss_draw_arms();
// The core's volley (body reg_a6): the aimed burst and pair groups of an odd volley, or the single
// groups of an even one.
void stage1_midboss_fan_singles();
void stage1_midboss_fan_pairs();
