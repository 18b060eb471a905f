/*
 * Holds the enemy animation bytes and two enemy counts, and zeroes the former on request.
 */
#include "game/enemies/enemies.hpp"

std::uint8_t g_enemy_anims[ENEMY_ANIMS_BYTES];
std::uint16_t g_enemy_count, g_enemy_count_second;

void enemies_reset() {}
void enemies_frame() {}
void enemy_anims_clear() {
    for (std::uint8_t& byte : g_enemy_anims) byte = 0;
}
void enemy_anims_update() {}
