#include "game/play/collision.hpp"

std::uint16_t g_laser_bomb_hit_position;

void collision_reset() {}

void player_collisions() {}
void player_bullet_collisions() {}
