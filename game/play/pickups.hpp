#pragma once
// Score pickups (stars). None is spawned yet: no pickup pool is kept.

void pickups_clear();
void pickups_update();
// in: reg_d0.w = pickup kind x 4, reg_a6 = the record whose position the star takes.
// out: cond_flag 1 (no pickup pool is kept, so no record is free).  keeps: every other cell.
void pickup_spawn_here();
