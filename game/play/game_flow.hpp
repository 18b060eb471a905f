#pragma once
// Game flow: the kind of game, the current stage, the per-game words that enemies, bosses and
// players read, and the operations that clear them between games and stages.

#include <cstdint>

#include "game/runtime/arcade_long.hpp"

// 0 arcade game, 1 no-bullet game, 2 simulation game.
extern std::uint8_t g_game_mode;
// Current stage, 0 for the first to 4 for the fifth, and its double and quadruple: the byte
// offsets of the stage's entry in the per-stage tables of words and of (word, word) pairs.
extern std::uint16_t g_stage;
extern std::uint16_t g_stage_x2;
extern std::uint16_t g_stage_x4;
// 0 in the first loop of the stages, non-zero in the second.
extern std::uint16_t g_loop;
// 1 while a stage jump is under way: the frame end then adds no slowdown field and clears it.
extern std::uint8_t g_stage_jump_state;

// 1 when exactly one side is in play, 0 when both or none are: a one-side flag despite its name,
// read by the player weapons, sparks, debris and the collision rules.
extern std::uint16_t g_two_player_game;
// 1 both sides in play, 0 one side, -1 none.
extern std::int16_t g_two_player_state;
// Which sides have played in this run (bit 0 player 1, bit 1 player 2); 3 marks a two-player run.
extern std::uint16_t g_two_player_seen;
// Game frames played; does not advance while enemies are stopped, during a stage load or while
// the replay-save prompt is up. The rank reads it.
extern std::uint32_t g_play_time;
// g_game_frame AND 0x0E, written every game frame: the phase of enemy and boss hit flashes.
extern std::uint16_t g_damage_blink_counter;
// 1 once the game has been played to its end.
extern std::uint16_t g_game_completed;

// The 22 stage signal words, cleared together at every stage start and restart. The sixteen
// enemy signals are handshakes by which an enemy kind or boss tells other kinds and scenery of
// its state (g_boss_present is the bosses' own, see game/bosses/boss_state.hpp).
extern std::uint16_t g_enemy_signal_f, g_enemy_signal_e, g_enemy_signal_d, g_enemy_signal_c;
extern std::uint16_t g_enemy_signal_b, g_enemy_signal_a, g_enemy_signal_9, g_enemy_signal_8;
extern std::uint16_t g_enemy_signal_7, g_enemy_signal_6, g_enemy_signal_5, g_enemy_signal_4;
extern std::uint16_t g_enemy_signal_3, g_enemy_signal_2, g_enemy_signal_1, g_enemy_signal_0;
extern std::uint16_t g_stopped_and_blocked;
// Countdown, 120 at each new ship: enemies fire no bullets while it is non-zero.
extern std::uint16_t g_bullets_blocked;
// Non-zero while enemies, bosses and bullet spawning are frozen: the entity movers then move
// nothing and the bullet block does not count down.
extern std::uint16_t g_enemies_stopped;

// Task ids (ArcadeLong) of the tasks that make up play: the score task, the two player side
// panels, the objects task and the ground task.
extern ArcadeLong g_gauge_task_handle;
extern ArcadeLong g_player_panel1_task_handle, g_player_panel2_task_handle;
extern ArcadeLong g_misc_task_handle;
extern ArcadeLong g_ground_task_handle;
// Continue screens waiting: +1 when a side's continue wait step runs, -1 when a side joins.
extern std::uint16_t g_continue_pending_count;
// Non-zero: the boss code holds the players' shots. Set to 0 at every restart.
extern std::uint16_t g_player_shots_disabled;

// Clears the whole game state for a new game: the flow, stage and signal words, the rank, both
// player slots, the task ids and the continue count; both lives words become -1.
void game_state_clear();
// The same entry under the name the boot calls.
void game_init();
// in: reg_d0.w = stage index.  out: reg_d0.w = 4 x stage.  Sets g_stage, g_stage_x2, g_stage_x4.
void game_stage_set();
// Clears the 22 stage signal words.
void game_stage_signals_clear();
// Every object pool emptied: enemies, explosions, debris, wrecks, the enemy animations, sparks,
// items and bullets.
void game_objects_clear();
// Between stages: the signal words, every object pool, the enemy animations, and a new ground
// task (work word +6 = 0) whose id goes to g_ground_task_handle.
void game_stage_objects_clear();
// g_enemies_stopped = 1 and a stop request for the ground task.
void game_ground_task_stop();
// g_enemies_stopped = 1 or 0.
void enemies_stop();
void enemies_resume();
// Recounts the sides in play (a side whose player-slot task id is non-zero) into
// g_two_player_game and g_two_player_state; with no side in play the enemies stop, otherwise
// they run.
void game_players_count();
// out: cond_flag = 1 when no continue screen waits and no side is in play.
void game_both_players_out_check();
