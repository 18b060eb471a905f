#pragma once

// A side out of ships, as the continue tests bring it about, and those tests' start.

#include <cstdint>

#include <gtest/gtest.h>

#include "game/frontend/continue.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "tests/game/support/game_start.hpp"

namespace continue_sides {

// The side loses its last ship: lives to 0, its ship task stopped, a ship loss requested.
inline void take_ships(int side) {
    (side == 0 ? g_p1_lives : g_p2_lives) = 0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(&g_player_slots[side].player_task);
    task_request_stop();
    reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
    player_slot_request_destroyed();
}

// The continue tests' start: continues on, the first round, a coin per credit, nine continues a
// side, no lever or button, both panels empty, the enemies running, and a game begun.
struct ContinueBench : ::testing::Test {
    test_support::GameStart game;

    void SetUp() override {
        g_setting_continue = 1;
        g_setting_start_round = 0;
        g_setting_coin_mode = 18;
        g_p1_continue_count = g_p2_continue_count = 9;
        g_input_p1_held = g_input_p2_held = g_input_p1_pressed = g_input_p2_pressed = 0;
        g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
        g_enemies_stopped = 0;
        game.begin();
    }
};

}  // namespace continue_sides
