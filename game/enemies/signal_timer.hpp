#pragma once
// The signal timer (kind 25, placed once in stage 3): an invisible kind that pulses
// g_enemy_signal_8 in a fixed rhythm, 1 on frames 0, 5, 10 and 15 of every 32 counted from its
// start and 0 on all others, for as long as it lives (it never removes itself). The stage-4 boss
// uses the same word for its cutters.
//
// The routines run under the enemy contract (enemies.hpp): reg_a5 = the slot, reg_a6 = E0.

void signal_timer_first();
void signal_timer_start();
void signal_timer();
