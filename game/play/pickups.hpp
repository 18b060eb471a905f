#pragma once
// Score pickups (stars). None is spawned yet: no pickup pool is kept.

void pickups_clear();
void pickups_update();
// Clear the side's per-stage pickup counts at a ship loss. Nothing is counted yet.
void p1_stage_counts_reset();
void p2_stage_counts_reset();
