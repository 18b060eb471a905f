#pragma once
// The mid-size flyers: armoured aircraft that cross the screen on paths with turrets, hatches
// and fans. mid_flyer_a (kind 128), mid_flyer_b (129), mid_flyer_c (130), mid_flyer_d (131) and
// mid_flyer_e (149), each a first, start and per-frame routine of the high kind tables, on the
// shared mid-size frame (midsize_frame.hpp).
//
// Kind routines: reg_a5 = the slot, reg_a6 = the first entity (enemies.hpp).

#include <array>
#include <cstdint>

void mid_flyer_a_first();
void mid_flyer_a_start();
void mid_flyer_a();
void mid_flyer_b_first();
void mid_flyer_b_start();
void mid_flyer_b();
void mid_flyer_c_first();
void mid_flyer_c_start();
void mid_flyer_c();
void mid_flyer_d_first();
void mid_flyer_d_start();
void mid_flyer_d();
void mid_flyer_e_first();
void mid_flyer_e_start();
void mid_flyer_e();

// The side-gun shots of mid_flyer_c (the burst's first shot; the later ones) and the hatch
// shot of mid_flyer_e: reg_a5, reg_a6 as for the kind routines.
void mid_flyer_c_fire_pair_a();
void mid_flyer_c_fire_pair_b();
void mid_flyer_e_hatch_fire();

// Hatch frames of mid_flyer_b (six, by index / 4) and mid_flyer_e (eight).
extern const std::array<std::uint32_t, 6> mid_flyer_b_table;
extern const std::array<std::uint32_t, 8> mid_flyer_e_table;
// mid_flyer_e's hatch muzzle on the long axis by shot counter.
extern const std::array<std::int16_t, 4> mid_flyer_e_table_2;
// mid_flyer_d's hatch slide, read backwards from byte offset 72: -1 marks the spray.
extern const std::array<std::int16_t, 37> mid_flyer_d_table;
