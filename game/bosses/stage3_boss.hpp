#pragma once
// The stage-3 boss (enemy kind 160): a walking machine with legs, a body, two lids over two side
// turrets, two side bars that leave as drones, and a six-barrelled gun that opens out of the
// body. It runs on the boss slot framework with its own damage intake: one hit-point count for
// the five hittable entities (body, both lids, both turrets), the frame's damage being that of
// the most damaged entity; below 71680 hit points a phase explosion hands over to the second
// phase (lids cycling open and closed with drone pairs, the main gun and the side turrets).
//
// Its sub-objects are kinds of their own: the drone (kind 153) that leaves from each bar when
// the lids have opened, and the lid bullet (kind 154), which removes itself as it starts.
//
// Every routine here follows the enemy kinds' and the boss framework's register contract:
// reg_a5 = the slot, reg_a6 = entity 0, and for the framework's routines reg_a4 = the routine's
// own slot (the movement work area, or the BossPart entry of a draw routine).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_slots.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"

// ---- The kinds ----

inline constexpr std::uint8_t STAGE3_BOSS_KIND = 160, STAGE3_BOSS_DRONE_KIND = 153, STAGE3_BOSS_LID_BULLET_KIND = 154;

void stage3_boss_first();
void stage3_boss_start();
void stage3_boss_main();
void stage3_boss_drone_first();
void stage3_boss_drone_start();
void stage3_boss_drone();
void stage3_boss_lid_bullet_first();
void stage3_boss_lid_bullet_start();
void stage3_boss_lid_bullet();

// ---- The boss's own routines (reg_a5, reg_a6 = the boss) ----

// Damage intake, second-phase trigger, defeat test and time limit; the main calls it each frame.
void stage3_boss_take_damage();
// The defeat sequence, ending with the start of the final explosion (mode 1).
void stage3_boss_defeated();
// Shield word = 0.
void stage3_boss_shield_off();
// OR 0xA001 into the flag words of the hittable entities 0, 1, 2, 6, 7; or set them to 0x8000.
void stage3_boss_parts_flags_set();
void stage3_boss_parts_flags_init();
// The last step of every movement: lids and turrets at the body plus the lids' slide.
void stage3_boss_parts_follow();
// One ring of a side turret. in: reg_d1.b = first direction, reg_d2 = position pair, reg_d3 =
// muzzle offset pair.
void stage3_boss_side_turrets_shot();
#if !EMBER_EDITION
// bullet_fire256_fixed with the speed + 2 in the second loop (the Ivory Crown edition's).
void stage3_boss_fire_loop_spread();
#endif
// One main-gun bullet of the second phase. in: reg_d1.b = direction, reg_d2 = body pair.
void stage3_boss_main_gun_shot();

// ---- Routine tables ----

inline constexpr std::size_t STAGE3_BOSS_MODES = 10, STAGE3_BOSS_MOVES = 4, STAGE3_BOSS_FIRES = 9;
inline constexpr std::size_t STAGE3_BOSS_ANIMS = 8, STAGE3_BOSS_PARTS = 10;
extern const std::array<Routine, 2 * STAGE3_BOSS_MODES> stage3_boss_mode_routines;
extern const std::array<Routine, 2 * STAGE3_BOSS_MOVES> stage3_boss_move_routines;
extern const std::array<Routine, 2 * STAGE3_BOSS_FIRES> stage3_boss_fire_routines;
extern const std::array<Routine, 2 * STAGE3_BOSS_ANIMS> stage3_boss_anim_routines;
extern const std::array<Routine, STAGE3_BOSS_PARTS> stage3_boss_draw_routines;
// The same tables as the framework takes them (boss_slots_init, the quick state's check).
extern const BossRoutineTables stage3_boss_mode_table, stage3_boss_move_table, stage3_boss_fire_table,
    stage3_boss_anim_table, stage3_boss_draw_table;

// ---- Numbers that the routines and their tests share ----

inline constexpr std::int32_t STAGE3_BOSS_HP = 265216;          // 224 bar units of 1184
inline constexpr std::uint32_t STAGE3_BOSS_HP_UNIT = 1184;
inline constexpr std::int32_t STAGE3_BOSS_SECOND_PHASE_HP = 71680;
inline constexpr std::uint32_t STAGE3_BOSS_WARNING_HP = 35839;  // at or below: warning palette, denser rings
inline constexpr std::uint16_t STAGE3_BOSS_TIME_LIMIT = 14400;
inline constexpr std::uint32_t STAGE3_BOSS_CLEAR_BONUS = 0x50000;
inline constexpr std::int16_t STAGE3_BOSS_DRONE_HP = 1664;

// Entities of the boss.
inline constexpr std::size_t S3_BODY = 0, S3_LID_LEFT = 1, S3_LID_RIGHT = 2, S3_PALETTES = 3, S3_WORDS = 4;
inline constexpr std::size_t S3_ANIM = 5, S3_TURRET_LEFT = 6, S3_TURRET_RIGHT = 7, S3_COUNTERS_A = 8,
                             S3_COUNTERS_B = 9;
inline constexpr std::size_t S3_ENTITIES = 10;
inline constexpr std::array<std::size_t, 5> stage3_boss_hittable{S3_BODY, S3_LID_LEFT, S3_LID_RIGHT, S3_TURRET_LEFT,
                                                                  S3_TURRET_RIGHT};
// Words of the entities (counting the flag word as word 0).
inline constexpr std::size_t S3_WORD_STOP = 3, S3_WORD_SHIELD = 4, S3_WORD_CREDIT = 5, S3_WORD_PHASE = 6;
// Entity 5's animation words.
inline constexpr std::size_t S3_LEGS_FRAME = 3, S3_SIX_GUN_OPENING = 4, S3_BAR_LEFT = 5, S3_BAR_RIGHT = 6;
inline constexpr std::size_t S3_TURRET_DIR_LEFT = 8, S3_TURRET_DIR_RIGHT = 9, S3_TRACK_STOP_LEFT = 11,
                             S3_TRACK_STOP_RIGHT = 12, S3_ENTRANCE_FRAME = 14, S3_LID_IDLE_FRAME = 15;
// A lid's words: slide offset (long, short) and its lid frame.
inline constexpr std::size_t S3_LID_SLIDE_LONG = 3, S3_LID_SLIDE_SHORT = 4, S3_LID_FRAME = 5;

// ---- Tables (stage3_boss_data.cpp) ----

inline constexpr std::size_t S3_TEMPLATE_WORDS = 14;
extern const std::uint16_t stage3_boss_start_table_3[S3_ENTITIES][S3_TEMPLATE_WORDS];
extern const std::uint16_t stage3_boss_start_table_4[3];
extern const std::uint16_t stage3_boss_phase_blasts[8];
// 16 rows of kind, attribute, long offset, short offset, then a kind of -1.
inline constexpr std::size_t S3_CHAIN_ROWS = 16;
extern const std::int16_t stage3_boss_blast_chain[S3_CHAIN_ROWS * 4 + 1];
// 40 (long, short) slide offsets of the lids.
extern const std::int16_t stage3_boss_lid_frames[40][2];
extern const std::uint32_t stage3_boss_legs_draw_table[16];
extern const std::uint32_t stage3_boss_bar_draw_table[8];
extern const std::uint32_t stage3_boss_lid_left_draw_table[8];
extern const std::uint32_t stage3_boss_lid_right_draw_table[8];
extern const std::uint32_t stage3_boss_six_gun_draw_table[7];
// 40 records: sprite code (two words, high first), long offset, short offset, size, attribute.
extern const std::uint16_t stage3_boss_entrance_draw_table[40][6];
// The six muzzles of the six-gun (long, short) and the right-hand half run backward.
extern const std::int16_t stage3_boss_six_gun_muzzles[6][2];
extern const std::int16_t stage3_boss_six_gun_muzzles_b[3][2];
// The drone: entity templates, state words from slot word 22, the per-level entries, the flight
// codes and the muzzle records (setup value, long, short).
extern const std::uint16_t stage3_boss_drone_start_table_3[2][S3_TEMPLATE_WORDS];
inline constexpr std::size_t S3_DRONE_STATE_WORDS = 15;
extern const std::uint16_t stage3_boss_drone_start_table_2[S3_DRONE_STATE_WORDS];
struct Stage3DroneLevel {
    std::uint8_t alternate_reload, fire_countdown, acceleration_reload, fire_reload;
    std::int16_t speed;
    std::int16_t hp;
};
extern const Stage3DroneLevel stage3_boss_drone_start_table[8];
extern const std::uint32_t stage3_boss_drone_table[8];
extern const std::int16_t stage3_boss_drone_table_2[18][3];

// Palettes of 32 colours loaded at start, and the colours the fades move toward. Their colours
// are unknown to this program: they are its neutral colours (see stage3_boss_data.cpp).
using Stage3Palette = std::array<ArcadeColor, 32>;
extern const Stage3Palette stage3_boss_enter_flash_at_4, stage3_boss_enter_flash_at_11, stage3_boss_enter_flash_at_18,
    stage3_boss_start_table, stage3_boss_start_table_2;
extern const Stage3Palette stage3_boss_fire_colours, stage3_boss_grey_ramp;
inline constexpr std::size_t S3_MAP_PALETTES = 15;
extern const std::array<Stage3Palette, S3_MAP_PALETTES> stage3_boss_map_colours;
// Fade scripts (arcade layout; their target links are stored at boot). The final flash is
// changed in place by the Ivory Crown edition's final explosion (its first range's speed).
inline constexpr std::size_t S3_ENTER_FLASH_WORDS = 1 + 3 * 7, S3_FINAL_FADE_WORDS = 1 + 3 * 6,
                             S3_FINAL_FLASH_WORDS = 1 + 16 * 7;
extern std::array<std::uint16_t, S3_ENTER_FLASH_WORDS> stage3_boss_enter_flash;
extern std::array<std::uint16_t, S3_FINAL_FADE_WORDS> stage3_boss_final_fade;
extern std::array<std::uint16_t, S3_FINAL_FLASH_WORDS> stage3_boss_final_flash;
