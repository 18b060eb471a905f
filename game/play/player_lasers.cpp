#include "game/play/player_lasers.hpp"

void player_lasers_update() {}
void laser_impacts_update() {}
