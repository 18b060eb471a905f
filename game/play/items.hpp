#pragma once
// Items (power-ups, bombs, MAXIMUM items). None exists yet: no item pool is kept.

void items_clear();
void items_update();
// in: reg_d0.w = item code, reg_d6.w = long-axis position. Spawns nothing yet: no item pool is kept.
void item_spawn_at_y();

// in: reg_a6 = the record at whose position the item appears, reg_d0.w = item code (0 power-up,
// 4 maximum power-up). Spawns nothing yet.
void item_spawn();
