#pragma once
// Items (power-ups, bombs, MAXIMUM items). None exists yet: no item pool is kept.

void items_clear();
void items_update();
// in: reg_a6 = the record at whose position the item appears, reg_d0.w = item code (0 power-up,
// 4 maximum power-up). Spawns nothing yet.
void item_spawn();
