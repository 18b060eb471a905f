#pragma once
// Game flow: the kind of game, the current stage and the stage jump.

#include <cstdint>

// 0 arcade game, 1 no-bullet game, 2 simulation game.
extern std::uint8_t g_game_mode;
// Current stage, 0 for the first to 4 for the fifth.
extern std::uint16_t g_stage;
// 4 x g_stage: the byte offset of the stage's entry in the per-stage tables of (word, word) pairs.
extern std::uint16_t g_stage_x4;
// 0 in the first loop of the stages, non-zero in the second.
extern std::uint16_t g_loop;
// Non-zero while every enemy holds still: the entity movers then move nothing.
extern std::uint16_t g_enemies_stopped;
// 1 while a stage jump is under way: the frame end then adds no slowdown field and clears it.
extern std::uint8_t g_stage_jump_state;

// Clears the game-flow state for a new game. Clears nothing yet: no game-flow state is kept.
void game_init();
