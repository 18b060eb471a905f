#include "game/play/player_lasers.hpp"

std::uint16_t g_p1_laser_entities[LASER_PART_COUNT * LASER_PART_BYTES / 2];
std::uint16_t g_p2_laser_entities[LASER_PART_COUNT * LASER_PART_BYTES / 2];
std::uint16_t g_p1_laser_segments[LASER_HEADER_BYTES / 2], g_p2_laser_segments[LASER_HEADER_BYTES / 2];
std::uint16_t D_0029D730[LASER_IMPACT_BYTES / 2], D_0029D710[LASER_IMPACT_BYTES / 2];
std::uint16_t g_p1_laser_stop_y, g_p2_laser_stop_y;
std::uint16_t g_player_laser_count;

void player_lasers_update() {}
void laser_impacts_update() {}
