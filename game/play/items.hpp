#pragma once
// Items (power-ups, bombs, MAXIMUM items). None exists yet: no item pool is kept.

void items_clear();
void items_update();
