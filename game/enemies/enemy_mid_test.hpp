#pragma once
// Two developer test kinds among the mid-size enemies. Kind routines: reg_a5 = the slot, reg_a6 =
// the first entity (enemies.hpp).
//
// Kind 135, the shooter drone: an indestructible target at the field's centre, steered with
// player 2's stick, that counts the damage it takes in a 32-bit reserve and test-fires one bullet
// of the type g_debug_number names (0 to 26; larger numbers fire nothing) every 128 frames.
//
// Kind 165, the mid test craft: a gun craft flying its path that turns its gun toward its target
// player one step a frame and fires on the formation pulse (g_enemy_signal_1).

#include <array>
#include <cstdint>

#include "game/runtime/video/palette.hpp"

// The drone's sprite palette (22), loaded at its start. Its colours are unknown to this program:
// the neutral colours of palette 22.
extern const std::array<ArcadeColor, 32> D_002623B0;

// The craft's sprite codes by gun direction / 2: the craft and its second sprite.
extern const std::array<std::uint16_t, 32> D_0025AF40;
extern const std::array<std::uint16_t, 32> D_0025AFC0;
// The craft's muzzle offsets (long, short) by gun direction / 2.
struct MidTestOffset {
    std::int16_t y, x;
};
extern const std::array<MidTestOffset, 32> mid_test_update_table;
// The craft's (normal palette, flash mask) by stage index.
struct MidTestPalette {
    std::uint8_t normal, flash;
};
extern const std::array<MidTestPalette, 5> mid_test_begin_table;

void shooter_drone_first();
void shooter_drone_start();
void shooter_drone();

void mid_test_count_0();
void mid_test_begin();
void mid_test_update();
