#pragma once
// What the bullets read and call of their neighbours: the player support's hyper bullet speed,
// the first word of the bomb block, the ground's side-scroll step and the enemy engine's spawn
// request. Where the owners' files do not declare them in this tree, bullets_neighbours.cpp
// keeps them until those owners do, and then this header includes the owners' headers instead.

#include <cstddef>
#include <cstdint>

#include "game/enemies/enemies.hpp"  // spawn_request_add
#include "game/enemies/ground.hpp"   // g_side_scroll_step

// Added to the speed of every new enemy bullet while a hyper runs.
extern std::uint16_t g_hyper_bullet_speed;
// The bomb block; word 0 is the bomb header's flag word: bit 15 while a bomb runs, bit 0 for
// the laser bomb.
inline constexpr std::size_t BULLETS_BOMB_BLOCK_WORDS = 45 * 48 / 2;
extern std::uint16_t g_bomb_entities[BULLETS_BOMB_BLOCK_WORDS];
