#pragma once
// The fixed guns of stage 3, both following the ground scroll. The turning gun (kinds 55-58, one
// shape per kind, one per-frame routine) turns its barrel toward the player and fires short
// bursts of a three-bullet fan; destroyed, it leaves its base and a wreck. The large gun (kind
// 59) is a rotating four-armed platform: unhurt for its first 192 frames (faster while a bomb
// runs), then 7168 hit points, firing long bursts from all four arms while its firing angle
// sweeps. While a large gun lives it holds the signal word of its scroll line up
// (g_enemy_signal_0 at line 72, which also raises 1 and 2 for the later guns; g_enemy_signal_1 at
// 141; g_enemy_signal_2 at 172): small tank c and the flyer spawner read them.
//
// Every routine runs under the enemy contract: reg_a5 = the slot, reg_a6 = E0.

#include <array>
#include <cstdint>

#include "game/play/motion.hpp"

// Explosion lists of enemy_explode_by_table: 12-byte entries (start delay, kind, flag word whose
// low byte goes to +29, long offset, short offset, drift word as the explosion record holds it:
// 256-step direction in the high byte, speed in the low byte) ended by 0xFFFF.
inline constexpr std::size_t EXPLODE_ENTRY_WORDS = 6;
inline constexpr std::uint16_t EXPLODE_LIST_END = 0xFFFF;
extern const std::array<std::uint16_t, 1 * EXPLODE_ENTRY_WORDS + 1> D_00258030;
extern const std::array<std::uint16_t, 6 * EXPLODE_ENTRY_WORDS + 1> D_002581D0;

// The turning gun's muzzles (long, short) by ((direction + 1) >> 1) AND 31.
extern const std::array<CoordOffset, 32> D_00257FB0;

// in: reg_a1 = an explosion list, reg_d2 = the origin (CoordPair), reg_d3.w = the explosions'
// draw code.  Starts every entry's explosion at the origin with its delay, +29 byte, start offset
// and drift; ground word 2, no debris.  out: reg_a1 past the end word, reg_d1.w = 0xFFFF, reg_a0
// = the last record (the spare when the pool was full).
void enemy_explode_by_table();

void stage3_gun_a_first();
void stage3_gun_b_first();
void stage3_gun_c_first();
void stage3_gun_d_first();
void stage3_gun_a_start();
void stage3_gun_b_start();
void stage3_gun_c_start();
void stage3_gun_d_start();
// The per-frame routine of all four turning guns.
void stage3_gun_a();
// The barrel on sprite layer 5 (nothing once destroyed); advances its animation phase.
void stage3_gun_draw_barrel();

void stage3_large_gun_first();
void stage3_large_gun_start();
void stage3_large_gun();
