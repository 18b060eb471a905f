#pragma once
// The fourth mid-boss of stage 5: its arrival (kind 67), the gunship (kind 68) and the gunship's
// wave beam (kind 83). Kind routines: reg_a5 = the slot, reg_a6 = the first entity (enemies.hpp).
//
// The arrival decelerates down the field, plays its entrance images and starts kind 68 at its own
// position (the request's first two state words, long then short). The gunship cycles: wander
// between nine points with the fan attack, chase the target player, zigzag across the field with
// the wave beams, fan again (with the shorter volley reload from then on), ... until the scroll
// line is 224 (it leaves sideways, taking no more damage) or it is destroyed. It scores per hit
// only.
//
// Entities of kind 68: 0 the body, 1 the left cannon, 2 the right cannon (each hittable; the
// largest single-part damage of a frame counts; a cannon's word 3 holds its recoil), 3 to 5 the
// move, attack and dying variables.
//
// A wave beam's slot holds the packed address of the gunship's body entity and its side (0 the
// right cannon, 1 the left); it charges 24 frames, fires its spread from the body, kicks its
// cannon back and sweeps its box away from the cannon for 38 frames.
//
// g_enemy_signal_1: 1 while the gunship lives; its beams remove themselves once it is 0.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::int32_t STAGE5_MIDBOSS4_HIT_POINTS = 0x15000;
// The scroll line on which the gunship begins to leave.
inline constexpr std::uint16_t STAGE5_MIDBOSS4_LEAVE_LINE = 224;
inline constexpr std::uint8_t STAGE5_MIDBOSS4_KIND = 68, STAGE5_MIDBOSS4_BEAM_KIND = 83;

// Slot byte offsets of the gunship: the leaving byte, the 32-bit hit points.
inline constexpr std::size_t S5MB4_LEAVING = 22, S5MB4_HIT_POINTS = 24;
// Entity 3: move type and sub-state words; entity 4: attack type word and fan variant word;
// entity 5: the dying flag byte.
inline constexpr std::size_t S5MB4_MOVE_TYPE = 6, S5MB4_MOVE_STATE = 8, S5MB4_ATTACK_TYPE = 6,
                             S5MB4_FAN_VARIANT = 20, S5MB4_DYING = 16;
// A beam slot: the parent link, the side word, the flags byte (bit 0 charge, 1 burst, 2 wave, 3
// recoil).
inline constexpr std::size_t S5BEAM_PARENT = 22, S5BEAM_SIDE = 26, S5BEAM_FLAGS = 28;

// The nine points of the wander (long, short before the side scroll).
struct Stage5Midboss4Point {
    std::int16_t y, x;
};
extern const std::array<Stage5Midboss4Point, 9> stage5_midboss4_move_between_points_table;
// The two dying lists in the explosion-list walk's format (the timed rows, then the final list).
extern const std::array<std::uint16_t, 36> stage5_midboss4_dying_table;
// The palettes of the gunship, the arrival and the wave beam, loaded into sprite palettes 18, 19
// and 20 by the arrival.
extern const std::array<std::array<std::uint16_t, 32>, 3> stage5_midboss4_palettes;
extern const std::array<std::uint16_t, 37> stage5_midboss4_dying_table_2;
// The beam's wave boxes by wave step (long forward, long back, short first, short second).
struct Stage5BeamBox {
    std::int16_t up, down, right, left;
};
extern const std::array<Stage5BeamBox, 13> stage5_midboss4_wave_beam_table;

void stage5_midboss4_arrival_first();
void stage5_midboss4_arrival_start();
void stage5_midboss4_arrival();
void stage5_midboss4_first();
void stage5_midboss4_start();
void stage5_midboss4_main();
void stage5_midboss4_wave_beam_first();
void stage5_midboss4_wave_beam_start();
void stage5_midboss4_wave_beam();
