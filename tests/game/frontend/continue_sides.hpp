#pragma once

// A side out of ships, as the continue tests bring it about.

#include <cstdint>

#include "game/frontend/continue.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"

namespace continue_sides {

// The side loses its last ship: lives to 0, its ship task stopped, a ship loss requested.
inline void take_ships(int side) {
    (side == 0 ? g_p1_lives : g_p2_lives) = 0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(&g_player_slots[side].player_task);
    task_request_stop();
    reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
    player_slot_request_destroyed();
}

}  // namespace continue_sides
