#pragma once
// The second stage's mid-boss (kind 140): a gunship that follows its path, extends a beam with
// bullet volleys, turns two turrets that fire closing pincer streams and fires bullet rings, in
// the cycle beam, pincer, rings. Until its path sets the path user byte (+31 of the body) its
// 32-bit reserve is refilled every frame. Kind routines: reg_a5 = the slot, reg_a6 = the first
// entity (enemies.hpp).
//
// Entities: 0 the body (its hit-point word only gathers a frame's damage), 1 the lower hit entity
// (the beam's box; its other words hold the body-frame animation, the beam index and the 32-bit
// reserve), 2 the state entity (palettes, the dying countdown, the killing hit's credit).
//
// g_enemy_signal_0: 1 from its start, 0 when it leaves the screen or 64 frames into its dying.
// The hatch gunners count their number in the same word; the gunship writes it outright, so a
// gunner alive when the gunship dies finds 0 there (the gunners' count stops at 0).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/video/palette.hpp"

inline constexpr std::int32_t STAGE2_MIDBOSS_HIT_POINTS = 45056;
inline constexpr std::uint16_t STAGE2_MIDBOSS_DYING_FRAMES = 112;
// The beam index of the fully extended beam.
inline constexpr std::uint16_t STAGE2_MIDBOSS_BEAM_FULL = 92;

// Body-frame codes by index / 4; beam codes by beam index / 4; the beam's hit box by beam index /
// 4 (increasing long, decreasing long, increasing short, decreasing short); the beam volley's
// muzzles (long, short) in firing order; the ring muzzles and (direction step, bullets - 1) by
// ring volley index / 4.
// The entry's fade (sprite palettes 21, 22 and 23 in from black) and the destruction's flash
// (background palettes 0 to 14 from white), and their targets; the links are stored at boot.
inline constexpr std::size_t STAGE2_MIDBOSS_MAP_PALETTES = 15;
extern std::array<std::uint16_t, 1 + 7 * 3> D_002630D0;
extern std::array<std::uint16_t, 1 + 7 * STAGE2_MIDBOSS_MAP_PALETTES> D_00263290;
extern const std::array<std::array<ArcadeColor, 32>, 3> stage2_midboss_palettes;
extern const std::array<std::array<ArcadeColor, 32>, STAGE2_MIDBOSS_MAP_PALETTES> stage2_midboss_map_colours;

extern const std::array<std::uint16_t, 8> stage2_midboss_table;
extern const std::array<std::uint16_t, 24> stage2_midboss_table_2;
struct Stage2MidbossBox {
    std::int16_t up, down, right, left;
};
extern const std::array<Stage2MidbossBox, 24> stage2_midboss_table_3;
struct Stage2MidbossOffset {
    std::int16_t y, x;
};
extern const std::array<Stage2MidbossOffset, 12> stage2_midboss_table_4;
extern const std::array<Stage2MidbossOffset, 4> stage2_midboss_table_5;
struct Stage2MidbossRing {
    std::uint16_t step, last;
};
extern const std::array<Stage2MidbossRing, 4> stage2_midboss_table_6;

void stage2_midboss_first();
void stage2_midboss_start();
void stage2_midboss();
