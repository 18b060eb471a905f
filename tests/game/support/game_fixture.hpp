#pragma once
// A GameStart game (game_start.hpp) for tests that read what a frame queued: all of the boot's
// link stores made, the game started at a stage with the sides' ships, and frame() with scripted
// held buttons for both players, run as the frame loop runs them (input words, then the tasks).
// The sprite queues and the deferred text list are emptied at the start of each frame, so a test
// reads what that frame queued. The edition, simulation, replay and attract-demo words and the
// replay header that a test sets before start_game are kept through the start.

#include <algorithm>
#include <cstdint>
#include <iterator>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/game_start.hpp"

class GameFixture : public ::testing::Test {
public:
    static constexpr std::uint16_t NOT_PLAYING = test_support::SIDE_NOT_PLAYING;

    static void SetUpTestSuite() {
        // The link stores run once per process, as at boot (a second run reports the checked
        // slots, which hold links by then).
        static bool stored = false;
        if (stored) return;
        pc_arcade_address_init();
        test_support::image_shift_apply();
        pointer_tables_init();
        checked_pointers_store();
        startup_pointers_store_a();
        startup_pointers_store_b();
        stored = true;
    }

    // Starts a game at `stage` with these ships (ship type NOT_PLAYING: the side does not play).
    void start_game(std::uint16_t p1_type, std::uint16_t p1_style, std::uint16_t p2_type = NOT_PLAYING,
                    std::uint16_t p2_style = NOT_PLAYING, std::uint16_t stage = 0) {
        const Kept kept;
        test_support::GameStart game;
        kept.restore();
        input_clear();
        sprite_lists_reset();
        deferred_text_reset();
        g_game_frame_ran = 1;
        // No disc and no ground here: the ground task (which would wait for stage data that never
        // comes) holds its place and does nothing; the ships need no ground.
        task_routine_override(1, [] {});
        game.begin(stage);
        ASSERT_EQ(g_game_flow_paused, 1) << "the game task did not come to wait for the ship choice";
        test_support::GameStart::apply(p1_type, p1_style, p2_type, p2_style);
    }

    // One game step with player 1's and player 2's held buttons (ArcadeInputWord bits).
    void frame(ArcadeInputWord p1_held = 0, ArcadeInputWord p2_held = 0) {
        sprite_lists_reset();
        deferred_text_reset();
        g_input_p1_held = p1_held;
        g_input_p2_held = p2_held;
        input_update_pressed();
        test_support::GameStart::frame();
    }
    void frames(int count, ArcadeInputWord p1_held = 0, ArcadeInputWord p2_held = 0) {
        for (int i = 0; i < count; ++i) frame(p1_held, p2_held);
    }

private:
    // What GameStart puts back to a plain game and a test may have chosen.
    struct Kept {
#if !EMBER_EDITION
        std::uint32_t ivory_crown = g_ivory_crown_active;
#endif
        std::uint8_t simulation = g_simulation_active;
        std::uint8_t replay_mode = g_replay_mode;
        std::uint16_t attract_demo = g_attract_demo;
        std::uint8_t ship_stock = g_setting_ship_stock;
        std::uint16_t header[std::size(g_replay_header)];
        Kept() { std::copy(std::begin(g_replay_header), std::end(g_replay_header), header); }
        void restore() const {
#if !EMBER_EDITION
            g_ivory_crown_active = ivory_crown;
#endif
            g_simulation_active = simulation;
            g_replay_mode = replay_mode;
            g_attract_demo = attract_demo;
            g_setting_ship_stock = ship_stock;
            std::copy(std::begin(header), std::end(header), g_replay_header);
        }
    };
};
