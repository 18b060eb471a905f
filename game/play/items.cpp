#include "game/play/items.hpp"

void items_clear() {}
void items_update() {}
void item_spawn_at_y() {}

void item_spawn() {}
