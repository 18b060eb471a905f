#pragma once
// The enemy engine: enemy slots and entities, spawn lists and requests, and the enemy animation
// records. Nothing spawns yet: the slots and spawn lists are not kept.

#include <cstddef>
#include <cstdint>

// The enemy animation records (384 bytes), cleared between stages.
inline constexpr std::size_t ENEMY_ANIMS_BYTES = 384;
extern std::uint8_t g_enemy_anims[ENEMY_ANIMS_BYTES];
// Entity counts of the live enemies of each pool.
extern std::uint16_t g_enemy_count, g_enemy_count_second;
void enemies_reset();
// One frame of the enemy engine: due spawn-list entries and spawn requests, then every enemy's
// per-frame routine.
void enemies_frame();
void enemy_anims_clear();
void enemy_anims_update();
