#pragma once
// The two tests ground enemies make before they shoot: too near a player (the distance check),
// and outside the stage's firing window (the zone check, which then makes the distance check).
// The turrets, tanks and installations call them with reg_a6 = the shooting entity and read
// cond_flag only.

#include <array>
#include <cstdint>

// Threshold by stage index (1/64 pixel, in the distance measure of the motion routines); the
// last three entries no stage reaches.
extern const std::array<std::uint16_t, 8> enemy_fire_distances;

// in: reg_a6 = the shooter.  out: cond_flag 1 when the nearer player in play is closer than the
// stage's threshold (do not fire), else 0; reg_d0.w = that distance (0x7FFF with nobody in
// play), reg_d4.w = the threshold, reg_a0 = its table entry.  scratch: reg_d1.w-reg_d3.w,
// reg_tmp1.w.
void enemy_fire_distance_check();
// in: reg_a6.  out: cond_flag 1 outside the stage's firing window (short axis, then long axis;
// the second-loop windows while g_loop is non-zero), else enemy_fire_distance_check's result.
// scratch: reg_d0-reg_d3, reg_tmp, reg_tmp1-reg_tmp3, reg_a0.
void enemy_fire_zone_check();
