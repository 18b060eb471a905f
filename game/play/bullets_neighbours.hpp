#pragma once
// What the bullets read and call of their neighbours: the player support's hyper bullet speed,
// the bomb block (bombs.hpp), the ground's side-scroll step and the enemy engine's spawn
// request. Their owners' files do not declare them in this tree; bullets_neighbours.cpp keeps
// them until those owners do, and then this header includes the owners' headers instead.

#include <cstddef>
#include <cstdint>

#include "game/play/bombs.hpp"

// Added to the speed of every new enemy bullet while a hyper runs.
extern std::uint16_t g_hyper_bullet_speed;
// 1/64 px the field's short axis moved this frame; subtracted from every playfield object's x.
extern std::int16_t g_side_scroll_step;
// in: reg_d0.w = enemy kind.  out: reg_a0 = the spawn request to fill from +18 on (the spare
// when the queue is full).
void spawn_request_add();
