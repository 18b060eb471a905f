#include "game/play/player_lasers.hpp"

std::uint16_t g_player_laser_count;

void player_lasers_update() {}
void laser_impacts_update() {}
