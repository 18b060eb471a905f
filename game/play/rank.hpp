#pragma once
// Rank and difficulty.

#include <cstdint>

// The rank, recomputed every game frame, and its fifteen fractions (rank x k / 16) that enemy and
// boss code reads for speeds, counts and intervals.
extern std::uint16_t g_rank;
extern std::uint16_t g_rank_1_16, g_rank_2_16, g_rank_3_16, g_rank_4_16, g_rank_5_16;
extern std::uint16_t g_rank_6_16, g_rank_7_16, g_rank_8_16, g_rank_9_16, g_rank_10_16;
extern std::uint16_t g_rank_11_16, g_rank_12_16, g_rank_13_16, g_rank_14_16, g_rank_15_16;

// Zeroes the rank and its fractions.
void rank_clear();
// Once per game frame from the game task. Computes nothing yet: the rank stays as it is.
void rank_update();
// Applies the difficulty setting when play starts. Applies nothing yet.
void difficulty_apply();
