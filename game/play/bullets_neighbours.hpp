#pragma once
// What the bullets read and call of their neighbours: the player support's hyper bullet speed,
// the first word of the bomb block, the ground's side-scroll step and the enemy engine's spawn
// request. Their owners' files do not declare them in this tree; bullets_neighbours.cpp keeps
// them until those owners do, and then this header includes the owners' headers instead.

#include <cstddef>
#include <cstdint>

// Added to the speed of every new enemy bullet while a hyper runs.
extern std::uint16_t g_hyper_bullet_speed;
// The bomb block; word 0 is the bomb header's flag word: bit 15 while a bomb runs, bit 0 for
// the laser bomb.
inline constexpr std::size_t BULLETS_BOMB_BLOCK_WORDS = 45 * 48 / 2;
extern std::uint16_t g_bomb_entities[BULLETS_BOMB_BLOCK_WORDS];
// 1/64 px the field's short axis moved this frame; subtracted from every playfield object's x.
extern std::int16_t g_side_scroll_step;
// in: reg_d0.w = enemy kind.  out: reg_a0 = the spawn request to fill from +18 on (the spare
// when the queue is full).
void spawn_request_add();
