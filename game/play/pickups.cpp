#include "game/play/pickups.hpp"

void pickups_clear() {}
void pickups_update() {}
