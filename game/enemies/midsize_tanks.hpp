#pragma once
// The heavy ground tanks on the mid-size frame (midsize_frame.hpp): mid_tank_vertical (kind 132,
// two guns that slide out of its hull), mid_tank_horizontal (136, two turning turrets) and
// mid_tank_horizontal_b (151, one turret). A path that makes the body not hittable at its start
// rolls the tank out from under cover: one side of its hit box starts inverted and grows with the
// tank's movement once the path makes the body hittable.
//
// Kind routines: reg_a5 = the slot, reg_a6 = the first entity (enemies.hpp).

#include <array>
#include <cstdint>

void mid_tank_vertical_first();
void mid_tank_vertical_start();
void mid_tank_vertical();
void mid_tank_horizontal_first();
void mid_tank_horizontal_start();
void mid_tank_horizontal();
void mid_tank_horizontal_b_first();
void mid_tank_horizontal_b_start();
void mid_tank_horizontal_b();

// The vertical tank's gun slide offsets by slide index / 2, and its muzzle's long offset by
// muzzle index / 2.
extern const std::array<std::int16_t, 11> mid_tank_vertical_table;
extern const std::array<std::int16_t, 3> mid_tank_vertical_table_3;
// Tread frames, four a kind, by frame index / 4.
extern const std::array<std::uint32_t, 4> mid_tank_vertical_treads, mid_tank_horizontal_treads,
    mid_tank_horizontal_b_treads;
