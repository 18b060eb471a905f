#pragma once
// A frame-stepped game for tests: the scheduler emptied, the game task (type 10) started at a
// stage, stepped until it waits for the ship choice, then ship_select_apply with the sides'
// ships; frame() runs one game step as the frame loop does (the input words set from a script,
// the tasks, the frame counters), without drawing. The sprite queues and the deferred text list
// are emptied at the start of each frame, so a test reads what that frame queued.

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

class GameFixture : public ::testing::Test {
public:
    static constexpr std::uint16_t GAME_TASK_TYPE = 10;
    static constexpr std::uint16_t NOT_PLAYING = 255;

    static void SetUpTestSuite() {
        // The link stores run once per process, as at boot (a second run reports the checked
        // slots, which hold links by then).
        static bool stored = false;
        if (stored) return;
        pc_arcade_address_init();
        pointer_tables_init();
        checked_pointers_store();
        startup_pointers_store_a();
        startup_pointers_store_b();
        stored = true;
    }

    // Starts a game at `stage` with these ships (ship type NOT_PLAYING: the side does not play).
    void start_game(std::uint16_t p1_type, std::uint16_t p1_style, std::uint16_t p2_type = NOT_PLAYING,
                    std::uint16_t p2_style = NOT_PLAYING, std::uint16_t stage = 0) {
        task_reset_all();
        frame_counters_reset();
        input_clear();
        sprite_lists_reset();
        deferred_text_reset();
        g_game_frame_ran = 1;
        reg_set_w(reg_d0, GAME_TASK_TYPE);
        task_start();
        arcade_word_write(reg_a0, 4, stage);
        for (int i = 0; i < 4 && g_game_flow_paused == 0; ++i) step();
        ASSERT_EQ(g_game_flow_paused, 1) << "the game task did not come to wait for the ship choice";
        reg_d0 = p1_type;
        reg_d1 = p1_style;
        reg_d2 = p2_type;
        reg_d3 = p2_style;
        reg_d4 = 1;
        ship_select_apply();
    }

    // One game step with player 1's and player 2's held buttons (ArcadeInputWord bits).
    void frame(ArcadeInputWord p1_held = 0, ArcadeInputWord p2_held = 0) {
        sprite_lists_reset();
        deferred_text_reset();
        g_input_p1_held = p1_held;
        g_input_p2_held = p2_held;
        input_update_pressed();
        step();
    }
    void frames(int count, ArcadeInputWord p1_held = 0, ArcadeInputWord p2_held = 0) {
        for (int i = 0; i < count; ++i) frame(p1_held, p2_held);
    }

    // The running task of a type, or nullptr.
    static TaskSlot* find_task(std::uint16_t type) {
        for (TaskSlot& slot : active_tasks) {
            if (slot.type == (0x8000 | type)) return &slot;
        }
        return nullptr;
    }

private:
    static void step() {
        task_run_all();
        frame_counters_advance();
    }
};
