#pragma once
// The attract sequence and its demo.

#include <cstdint>

#include "game/edition/edition.hpp"

// 1 while the attract demo plays: no pause, vibration or replay label then.
extern std::uint16_t g_attract_demo;
// The demo's start sequence, 0 to 4 (4: the demo plays); while the demo runs with 3 or less the
// game step clears the text layer's edge rows.
extern std::uint8_t D_0028DF08;
// Stage index of the attract demo (0, 1, 2).
extern std::uint16_t g_attract_demo_stage;
#if EMBER_EDITION
// The power word of the demo being played (both powers of the demo ship); set by the demo's
// start. Nothing sets it yet: it stays 0.
extern std::uint16_t D_0028E810;
#endif

// A developer word, 0 at load; nothing in the game writes it. The developer test objects read it
// to choose what they spawn.
extern std::uint16_t g_debug_number;

// Zeroes the attract demo state.
void attract_demo_state_clear();
// reg_d0.w = g_debug_number; the high half of reg_d0 is kept.
void debug_number_get();
// Task routine of type 8, started by the boot with work word 17. Does nothing yet: no attract
// screens exist.
void attract_task();
