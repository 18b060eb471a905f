#include "game/play/pickups.hpp"

#include "game/runtime/registers.hpp"

void pickups_clear() {}
void pickups_update() {}
void pickup_spawn_here() { cond_flag = 1; }

void p1_stage_counts_reset() {}
void p2_stage_counts_reset() {}
