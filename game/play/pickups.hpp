#pragma once
// Score pickups (stars). None is spawned yet: no pickup pool is kept.

void pickups_clear();
void pickups_update();
