#include "game/play/pickups.hpp"

void pickups_clear() {}
void pickups_update() {}
void p1_stage_counts_reset() {}
void p2_stage_counts_reset() {}
