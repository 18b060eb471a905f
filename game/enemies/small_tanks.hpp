#pragma once
// The ground tanks: small tanks a (kind 16) and b (kind 17), which turn a turret toward the
// player and fire when the zone check lets them, and die in two steps (turret, then a smoking
// hull); and the large tank (kind 26).
//
// Kind routines: reg_a5 = the slot, reg_a6 = the first entity (enemies.hpp).
//
// Each small tank has a draw layer index L (entity byte +30, set by the path's draw-layer
// command) and an explosion layer index E (entity byte +31, the path user byte; 0 takes L). The
// start keeps 2 x E in byte +31. Both are data of the stage's paths: every lookup here takes an
// index above 5 as 5, the last layer.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/play/motion.hpp"

inline constexpr std::size_t SMALL_TANK_LAYERS = 6;
inline constexpr std::size_t SMALL_TANK_STATE_WORDS = 16;

// Twelve packed links stored at boot: per layer index 0-5 the entity draw and the sprite draw of
// sprite layers 1, 1, 2, 3, 4, 5.
extern std::array<std::uint16_t, 4 * SMALL_TANK_LAYERS> small_tank_draw_routines;
// The kind state copied into the slot from +22; words 10-13 hold the layer-1 draw links (stored
// at boot), which the start replaces with those of the tank's layer.
extern std::array<std::uint16_t, SMALL_TANK_STATE_WORDS> small_tank_a_state;
extern std::array<std::uint16_t, SMALL_TANK_STATE_WORDS> small_tank_b_state;

// Draw codes of the effects by layer index: wrecks by L, the final and the turret explosions by E.
extern const std::array<std::uint16_t, SMALL_TANK_LAYERS> small_tank_wrecks;
extern const std::array<std::uint16_t, SMALL_TANK_LAYERS> small_tank_destroyed_explosions;
extern const std::array<std::uint16_t, SMALL_TANK_LAYERS> small_tank_damaged_explosions;

// Muzzle offsets (long, short) per even turret direction.
using TankOffset = CoordOffset;
extern const std::array<TankOffset, 32> small_tank_a_muzzles;
extern const std::array<TankOffset, 32> small_tank_b_muzzles;

void small_tank_a_first();
void small_tank_a_start();
void small_tank_a();
void small_tank_b_first();
void small_tank_b_start();
void small_tank_b();

// Small tank c (kind 61, stage 3): tank b's sprites (stage4_installations.hpp) and muzzles on a tank that burns harmlessly
// after its first kill and is wrecked by the second. Started by the enemy spawner at lines 129,
// 161 and 174; at its start it stays only while its section's large gun holds its signal word up
// (g_enemy_signal_0 from line 72, 1 from 141, 2 from 172), or, in the last two sections, when it
// is far enough away along the long axis.
void small_tank_c_first();
void small_tank_c_start();
void small_tank_c();
// Tank c's start words (its draw links at bytes 0x14 and 0x18 stored at boot) and its (colour,
// flash mask) pair by stage index.
extern std::array<std::uint16_t, SMALL_TANK_STATE_WORDS> D_002589B0;
extern const std::array<std::uint8_t, 10> D_002589A0;

void large_tank_first();
void large_tank_start();
void large_tank();
// The large tank's body sprites by tread frame index / 4.
extern const std::array<std::uint16_t, 4> large_tank_part_sprites;
// The large tank's two entity templates (14 words each), then its damage-animation list of four
// 7-word entries, whose burning-record links (at +0x42, every 14 bytes) are stored at boot, and
// the end mark.
inline constexpr std::size_t LARGE_TANK_ENTITIES_WORDS = 2 * 14 + 4 * 7 + 1;
inline constexpr std::size_t LARGE_TANK_ANIM_LINKS_AT = 0x42;
extern std::array<std::uint16_t, LARGE_TANK_ENTITIES_WORDS> large_tank_entities;

// reg_a5 slot, reg_a6 entity: slot words 10-13 = the draw pair of layer L, entity byte +31 =
// 2 x E.
void small_tank_set_draw_routines();
// reg_a5 slot, reg_d1 = position pair: the next smoke frame (0-3) drawn with the slot's sprite
// draw, code 0x13D8 + frame, size 0x0410, palette 30.
void small_tank_smoke();
