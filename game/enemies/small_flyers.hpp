#pragma once
// The small flyers: light aircraft of two hit boxes that fly straight by their own direction and
// speed, turn toward their target player during their first 96 frames, fire fans at fixed
// intervals and die at once when their small hit total is used up. Flyer a (kind 62) crosses
// stage 3 on its paths and stays away while the first battleship is on its way (g_enemy_signal_d
// between lines 17 and 53); flyer b (kind 63) comes down from a random short-axis position, and
// in stage 5 it is streamed by the flyer spawner (kind 89) every 7 frames until line 155,
// pausing while g_enemy_signal_0 is set.
//
// Every routine runs under the enemy contract: reg_a5 = the slot, reg_a6 = E0.

void small_flyer_a_first();
void small_flyer_a_start();
void small_flyer_a();
void small_flyer_b_first();
void small_flyer_b_start();
void small_flyer_b();
// reg_a5 = slot, reg_a6 = E0: the flyer on sprite layer 5 (its propeller turns on odd frames).
// out: reg_a0 = E0.
void small_flyer_draw();

void flyer_spawner_first();
void flyer_spawner_start();
void flyer_spawner();
