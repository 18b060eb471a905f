#pragma once
// The stage-3 cloud (kind 20): two cloud sprites that leapfrog down the screen on sprite layer 3
// while the stage-3 mid-boss fights. Neither entity can be hit. Each time the sheet has moved a
// screen's length the entity placed least recently goes back to the top with the next of four
// cloud pictures.
//
// Who starts it and what it reads: the stage-3 mid-boss queues kind 20 (spawn_request_add with
// reg_d0.w = 20) once its entrance has ended, and holds g_enemy_signal_e non-zero while it is on
// stage. The cloud needs nothing else from it: once the signal is 0, the cloud shows two more
// cycles of pictures, then places only hidden entities, so the last visible cloud scrolls away.
// It removes itself at scroll line 280; it never writes a signal word.
//
// The routines run under the enemy contract (enemies.hpp): reg_a5 = the slot, reg_a6 = E0.

void stage3_cloud_first();
void stage3_cloud_start();
void stage3_cloud();
