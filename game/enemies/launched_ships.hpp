#pragma once
// The stage-3 docks and the battleships they launch. A dock (kind 21) cannot be hit; when it
// starts it queues one ship from itself: battleship c (kind 24) at scroll line 360, battleship b
// (kind 23) elsewhere. The ship lies in the dock until it comes down to a fixed point, opens its
// deck (hits then cannot destroy it), sails out forward speeding up and fires alternating gun
// volleys (c also from six side guns in turn). Destroyed, it slides back under a chain of
// explosions and turns the bullets on screen into pickups for a while.
//
// Every routine runs under the enemy contract: reg_a5 = the slot, reg_a6 = E0.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/registers.hpp"

// The volley routine tables (aim and fire links per variant, filled at boot): 8 for b, 4 for c.
extern std::array<std::uint16_t, 16> D_00258560;
extern std::array<std::uint16_t, 8> D_002586E0;

void stage3_carrier_first();
void stage3_carrier_start();
void stage3_carrier();
void battleship_b_first();
void battleship_b_start();
void battleship_b();
void battleship_b_fire();
void battleship_c_first();
void battleship_c_start();
void battleship_c();
void battleship_c_fire();
// The six side guns of battleship c, once a frame while armed.
void battleship_c_volley_update();
// One sinking frame of either ship: it slides back and the sinking list makes its explosions.
void battleship_b_blow_up();
// The volley sets: aim (first frame of a set) and fire (every later frame).
void ground_gun_a_aim();
void ground_gun_a_fire();
void ground_gun_b_aim();
void ground_gun_b_fire();
void ground_gun_c_aim();
void ground_gun_c_fire();
