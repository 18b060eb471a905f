#pragma once

// The ship select tests' start and end: the first round, the coin mode that asks a coin per
// credit, no vibration, no lever or button, no panel message left from an earlier select.

#include <gtest/gtest.h>

#include "game/menus/settings.hpp"
#include "game/play/side_panel.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/game_start.hpp"

namespace ship_select_bench {

struct ShipSelectBench : ::testing::Test {
    test_support::GameStart game;

    void SetUp() override {
        g_setting_start_round = 0;
        g_setting_coin_mode = 18;
        g_pad_vib_enabled = 0;
        g_input_p1_held = g_input_p2_held = 0;
        g_input_p1_pressed = g_input_p2_pressed = 0;
        g_player_panel_p1 = g_player_panel_p2 = PlayerPanelRecord{};
    }
    void TearDown() override {
        g_setting_coin_mode = 0;
        g_setting_start_round = 0;
        sprite_lists_reset();
    }
};

}  // namespace ship_select_bench
