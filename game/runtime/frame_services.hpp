#pragma once
// Game-frame counters, the spending of coins and credits, and the credit status line.

#include <cstdint>

#include "game/edition/edition.hpp"

// Game-frame counters, zero at load: +1 per game step that runs the tasks, wrapping at 65536.
extern std::uint16_t g_game_frame;
extern std::uint16_t g_frame_mod2;   // toggles with every advance
extern std::uint16_t g_frame_mod3;   // 0, 1, 2 with every advance, not g_game_frame mod 3
extern std::uint16_t g_frame_mod4, g_frame_mod8, g_frame_mod16;  // g_game_frame AND 3, 7, 15

// Once per unpaused game step. Registers kept.
void frame_counters_advance();
// The counters and rng_cursor to 0, so that recorded runs, replays, practice runs and demos start
// from the same draws. Registers kept.
void frame_counters_reset();
// Boot: the counters and rng_cursor to 0, then the selection, slowdown, simulation, replay,
// attract-demo and test-mode state, in that order.
void frame_counters_init();

// out: reg_d0 low byte = the credit count as found (other bytes kept); the count then drops by
// one unless it is 0.  keeps: every other cell.  p1: player 1's (or the shared) count; p2:
// player 2's with separate chutes.
void p1_coins_decrement();
void p2_coins_decrement();
// in: reg_d0 low byte = amount.  The coin count minus the amount on 8 bits; a result negative as
// a signed byte stores 0 and sets reg_d1 = 0 (all 32 bits), else it is stored and also written
// to reg_d1's low byte.  keeps: every other cell.
void p1_credits_subtract();
void p2_credits_subtract();
// Sets the four coin meter bytes to 1 (the operator test's output test). Registers kept.
void coin_counters_pulse();

#if !EMBER_EDITION
// Prints the credit status line of the coin setting, player 1's then player 2's with separate
// chutes, else the shared one. The printers find reg_d0 = the coin mode and reg_d1 = the chute
// type (both cleared first, so their high bytes are 0).
void credit_status_draw();
#endif
