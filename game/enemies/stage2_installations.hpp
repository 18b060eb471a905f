#pragma once
// The ground installations of the second stage's approach to its boss: the blooming base (kind
// 144), the long and square warehouses and the gymnasium (145-147), the sliding gun (148), the
// wrecker gun (150) and the boss hangar (152).
// Kind routines: reg_a5 = the slot, reg_a6 = the single entity (enemies.hpp).

#include <array>
#include <cstdint>

#include "game/runtime/arcade_long.hpp"

// The hangar's 32 frames by frame offset / 8 (played from entry 31 down to 0): hangar sprite and
// hatch sprite.
struct HangarFrame {
    ArcadeLong hangar, hatch;
};
static_assert(sizeof(HangarFrame) == 8);
extern const std::array<HangarFrame, 32> stage2_boss_hangar_table;
// The sliding gun's 16 frames by frame offset / 8: sprite code, the resized short extent, a word
// nothing reads.
struct SlidingGunFrame {
    ArcadeLong code;
    std::uint16_t extent, unused;
};
static_assert(sizeof(SlidingGunFrame) == 8);
extern const std::array<SlidingGunFrame, 16> D_00262D80;
// Short offsets of the blooming base's pickups.
extern const std::array<std::int16_t, 4> stage2_blooming_base_table;

void stage2_blooming_base_first();
void stage2_blooming_base_start();
void stage2_blooming_base();
void stage2_long_warehouse_first();
void stage2_long_warehouse_start();
void stage2_long_warehouse();
void stage2_square_warehouse_first();
void stage2_square_warehouse_start();
void stage2_square_warehouse();
void stage2_gymnasium_first();
void stage2_gymnasium_start();
void stage2_gymnasium();
void stage2_sliding_gun_first();
void stage2_sliding_gun_start();
void stage2_sliding_gun();
void stage2_wrecker_gun_first();
void stage2_wrecker_gun_start();
void stage2_wrecker_gun();
void stage2_boss_hangar_first();
void stage2_boss_hangar_start();
void stage2_boss_hangar();
