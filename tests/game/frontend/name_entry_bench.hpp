#pragma once

// The name entry tests' start and end: the attract screen held still, the rankings at their
// defaults, neither side marked, no lever or button; afterwards no entry row left open.

#include <cstdint>

#include <gtest/gtest.h>

#include "game/frontend/name_entry.hpp"
#include "game/play/players.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/task.hpp"
#include "tests/game/support/game_start.hpp"

namespace name_entry_bench {

struct NameEntryBench : ::testing::Test {
    static constexpr std::uint16_t ATTRACT_TASK = 8;

    test_support::GameStart game;

    void SetUp() override {
        task_routine_override(ATTRACT_TASK, [] {});
        rankings_set_defaults();
        arcade_word_write(g_player1, pr::flags, 0);
        arcade_word_write(g_player2, pr::flags, 0);
        g_input_p1_pressed = g_input_p2_pressed = g_input_p1_held = g_input_p2_held = 0;
    }
    void TearDown() override {
        task_routine_override(ATTRACT_TASK, nullptr);
        rankings_set_defaults();
        g_ranking_entry_index = RANKING_NO_ENTRY;
        g_input_p1_pressed = g_input_p2_pressed = 0;
    }
};

}  // namespace name_entry_bench
