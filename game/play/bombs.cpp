#include "game/play/bombs.hpp"

std::uint16_t g_bomb_entities[BOMB_PART_COUNT * BOMB_PART_BYTES / 2];
std::uint16_t g_laser_bomb_impact_frame;
std::uint32_t g_laser_bomb_hit_entity;
std::uint16_t g_p1_laser_bomb_active, g_p2_laser_bomb_active;
std::uint16_t g_bomb_afterglow_timer;

void bombs_update() {}
