#pragma once
// The players' lasers and their impacts. Nothing is fired yet: no laser state is kept.

#include <cstdint>

void player_lasers_update();
void laser_impacts_update();
// The number of laser parts running; the processing slowdown reads it.
extern std::uint16_t g_player_laser_count;
