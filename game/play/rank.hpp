#pragma once
// Rank and difficulty. The rank (0-255) is the running difficulty that enemy and boss patterns
// read for bullet counts, speeds and intervals; the game task recomputes it every frame of play
// from the difficulty's base rank of the stage, the time played and the hyper levels used. The
// difficulty setting also gives every new enemy bullet a speed bonus. Game thread only.

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/host/arcade_address.hpp"

// The rank, recomputed every game frame, and its fifteen fractions (rank x k / 16) that enemy and
// boss code reads for speeds, counts and intervals. A fraction's value is in its low byte; the
// update writes only that byte.
extern std::uint16_t g_rank;
extern std::uint16_t g_rank_1_16, g_rank_2_16, g_rank_3_16, g_rank_4_16, g_rank_5_16;
extern std::uint16_t g_rank_6_16, g_rank_7_16, g_rank_8_16, g_rank_9_16, g_rank_10_16;
extern std::uint16_t g_rank_11_16, g_rank_12_16, g_rank_13_16, g_rank_14_16, g_rank_15_16;

// Difficulty settings 0 easy, 1 normal, 2 hard, 3 very hard; stage indices 0-4.
inline constexpr std::size_t DIFFICULTY_COUNT = 4;
inline constexpr std::size_t RANK_STAGE_COUNT = 5;
using StageBaseRanks = std::array<std::uint8_t, RANK_STAGE_COUNT>;

// Base rank of each stage, one row per difficulty.
extern const StageBaseRanks g_stage_base_ranks_easy;
extern const StageBaseRanks g_stage_base_ranks_normal;
extern const StageBaseRanks g_stage_base_ranks_hard;
extern const StageBaseRanks g_stage_base_ranks_very_hard;
extern const std::array<const StageBaseRanks*, DIFFICULTY_COUNT> g_stage_base_ranks_by_difficulty;
// Enemy-bullet speed bonus by difficulty: -1, 0, 1, 2.
extern const std::array<std::int16_t, DIFFICULTY_COUNT> g_bullet_speed_bonus_by_difficulty;

// The base-rank row of the difficulty in effect; null until play first starts.
extern const StageBaseRanks* g_stage_base_ranks;
// Added to the speed of every new enemy bullet.
extern std::int16_t g_bullet_speed_bonus;

// Zeroes the rank and its fractions (a new game).
void rank_clear();
// Once per game frame of play, from the game task (also while enemies are stopped).
// Recomputes g_rank and its fractions. scratch: reg_d0-reg_d3, reg_d6, reg_d7, reg_a0.
void rank_update();
// At every start and restart of play: the speed bonus and the base-rank row of the difficulty
// setting (normal while the second edition's attract demo plays). A setting past very hard, as a
// card or replay may bring, counts as very hard. scratch: reg_d0, reg_a0.
void difficulty_apply();

// The base-rank link as the quick state stores it: 0 for none, else the packed address of the
// row in effect.
PackedArcadeAddress pc_stage_base_ranks_link();
// Whether a stored link is 0 or one of the four rows: the rank reads five bytes through it.
bool pc_stage_base_ranks_link_check(PackedArcadeAddress link);
// Installs a link that pc_stage_base_ranks_link_check accepted.
void pc_stage_base_ranks_link_apply(PackedArcadeAddress link);
