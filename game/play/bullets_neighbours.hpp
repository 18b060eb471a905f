#pragma once
// What the bullets read and call of their neighbours: the player support's hyper bullet speed,
// the bomb block (bombs.hpp), the ground's side-scroll step and the enemy engine's spawn
// request. Their owners' files do not declare them in this tree; bullets_neighbours.cpp keeps
// them until those owners do, and then this header includes the owners' headers instead.

#include <cstddef>
#include <cstdint>

#include "game/enemies/ground.hpp"
#include "game/play/bombs.hpp"
#include "game/play/player_support.hpp"

// in: reg_d0.w = enemy kind.  out: reg_a0 = the spawn request to fill from +18 on (the spare
// when the queue is full).
void spawn_request_add();
