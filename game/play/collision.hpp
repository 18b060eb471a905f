#pragma once
// Collision.

#include <cstdint>

// Long-axis position at which the laser bomb's beam stops (0x7800 when nothing stops it); the
// laser bomb draws its beam up to it. Its stop entity is g_laser_bomb_hit_entity.
extern std::uint16_t g_laser_bomb_hit_position;

// Zeroes the two collision state words. Clears nothing yet: no collision state is kept.
void collision_reset();
// One player's full collision pass (enemy bullets, items, pickups and enemy bodies against the
// ship, then the player's shots, lasers and bomb against the enemies), and the pass of enemy
// bullets alone. in: reg_a4 = the side's player record, reg_d0 = its credit bit (0x1000 player
// 1, 0x0800 player 2). Test nothing yet: no pools are kept.
void player_collisions();
void player_bullet_collisions();
