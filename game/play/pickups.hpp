#pragma once
// Score pickups (stars). None is spawned yet: no pickup pool is kept.

void pickups_clear();
void pickups_update();
// in: reg_d0.w = pickup kind x 4, reg_a6 = the record whose position the star takes.
// out: cond_flag 1 (no pickup pool is kept, so no record is free).  keeps: every other cell.
void pickup_spawn_here();

// Clear the side's per-stage pickup counts at a ship loss. Nothing is counted yet.
void p1_stage_counts_reset();
void p2_stage_counts_reset();
