#pragma once
// Two invisible kinds that the spawn lists place like enemies. The spawner (kinds 32-35) stands
// at a point of the map and starts another kind there every interval + 1 frames, a given number
// of times or without end, each child on the same path. The formation fire timer (kind 166)
// pulses g_enemy_signal_1 (1, then -1, one frame each) for the kinds that fire together, faster
// while the players' hyper raises the bullet speed. Kind routines: reg_a5 = the slot, reg_a6 =
// the entity (enemies.hpp).
//
// The spawner's placement path points at its parameter block: long and short position (high
// byte first); two bytes whose second is the kind to start, or, when that byte is 2, which keeps
// the spawner fixed on the screen, two more such bytes; a spare byte, the count (0 = without
// end), a spare byte, the interval; then the children's path without a position header.

void enemy_spawner_first();
void enemy_spawner_setup();
void enemy_spawner_main();

void formation_fire_timer_first();
void formation_fire_timer_setup();
void formation_fire_timer_main();
