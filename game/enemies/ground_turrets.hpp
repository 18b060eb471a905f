#pragma once
// The single-entity gun emplacements on the mid-size frame (midsize_frame.hpp): ground turret a
// (kind 142), ground turret b (137, twin barrels), ground turret c (143) and the water flower
// turret (141), which bobs and animates its petals. All turn one gun toward the target player
// and hold fire while a player is too close (enemy_fire_distance_check); turret c and the water
// flower break on their first destruction and go on the second.
//
// Kind routines: reg_a5 = the slot, reg_a6 = the first entity (enemies.hpp).

#include <array>
#include <cstdint>

#include "game/play/motion.hpp"

void ground_turret_a_first();
void ground_turret_a_start();
void ground_turret_a();
void ground_turret_b_first();
void ground_turret_b_start();
void ground_turret_b();
void ground_turret_c_first();
void ground_turret_c_start();
void ground_turret_c();
void water_flower_turret_first();
void water_flower_turret_start();
void water_flower_turret();

// The flower's gun sprites by direction / 2; its petal frames by petal index / 4; its muzzle
// offsets by direction / 2; its bob offsets by phase; its splash frames.
extern const std::array<ArcadeLong, 32> water_flower_turret_sprites;
extern const std::array<std::uint32_t, 6> water_flower_turret_table;
extern const std::array<CoordOffset, 32> water_flower_turret_table_2;
extern const std::array<std::int16_t, 256> water_flower_turret_table_3;
extern const std::array<std::uint32_t, 4> water_flower_turret_table_4;
