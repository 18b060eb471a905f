#pragma once
// The helicopters: eight airborne kinds (a to h, kind numbers 5-12 and 37-44; the second number
// starts the helicopter on the half of the field away from its target player). Each is one hit
// entity with a body sprite from 32 headings, a rotor and a ground shadow drawn on alternate
// frames, and single aimed shots of bullet type 13. The kinds differ in how they move: a flies
// straight with a limited number of homing turns, b follows its path and then homes for good,
// c, d, e and g brake to a standstill facing the player and then leave, f flies straight turning
// its nose, h follows its path nose on the player and then homes.
//
// Every routine runs under the enemy contract: reg_a5 = the slot, reg_a6 = the entity, cond_flag
// = 1 when the helicopter was removed in this call.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

// Body and shadow sprite codes by heading index (direction >> 1) AND 31, the rotor frames, and
// the muzzle offsets (long axis, short axis) by ((direction + 1) >> 1) AND 31.
extern const std::array<ArcadeLong, 32> D_002578D0;
extern const std::array<ArcadeLong, 32> D_00257950;
extern const std::array<ArcadeLong, 4> heli_draw_rotor_and_shadow_table;
extern const std::array<std::int16_t, 64> heli_muzzle_offset_table;

// The kind routines: first (entity count), start, per frame.
void heli_a_first();
void heli_b_first();
void heli_c_first();
void heli_d_first();
void heli_e_first();
void heli_f_first();
void heli_g_first();
void heli_h_first();
void heli_a_start();
void heli_b_start();
void heli_c_start();
void heli_d_start();
void heli_e_start();
void heli_f_start();
void heli_g_start();
void heli_h_start();
void heli_a();
void heli_b();
void heli_c();
void heli_d();
void heli_e();
void heli_f();
void heli_g();
void heli_h();

// The family's shared steps.
// The hit step: per-hit score and flash; a helicopter whose hit points are negative is destroyed
// (kill value `score`, packed BCD) and removed with cond_flag = 1.
void heli_take_hits(std::uint16_t score);
// reg_d2 = the muzzle offset of the 64-step `direction` (long axis high, short axis low),
// reg_a0 = heli_muzzle_offset_table.
void heli_muzzle_offset(std::uint8_t direction);
// Remove the helicopter (cond_flag 1) while the stage-2 mid-boss (stage index 1, signal 0) or the
// stage-3 battleships (stage index 2, signal f) are present; else cond_flag 0.
void heli_remove_on_signal_0();
void heli_remove_on_signal_f();
// The body on sprite layer 5, then heli_draw_rotor_and_shadow.
void heli_draw();
// reg_d1 = a direction: the body and shadow sprites from it, then heli_draw.
void heli_set_direction_sprite();
// Odd frames the rotor on sprite layer 5, even frames the shadow on layer 4 (never in the second
// loop nor on stage index 2).
void heli_draw_rotor_and_shadow();
