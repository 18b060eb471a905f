#pragma once
// A game started the way the front end starts one, for frame-stepped tests of play: the game
// task through the scheduler, then the ship choice through ship_select_apply. Each frame is the
// game step's task part (the frame counters advance, every task runs once); nothing is drawn.
//
//   test_support::GameStart game;          // a clean scheduler and game state, stage 0
//   game.begin();                          // the game task's first call: it waits for the ships
//   game.apply(0, 0, 255, 0);              // one player, ship type 0, power style 0
//   game.frames(600);

#include <cstdint>
#include <cstdlib>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "game/play/bullets_local.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

namespace test_support {

inline constexpr std::uint16_t TASK_GAME = 10;
inline constexpr std::uint16_t SIDE_NOT_PLAYING = 255;

// A test seam for tests of layout-independence: with ILKROVAN_TEST_IMAGE_SHIFT set to a number of
// bytes, the process counts its image as starting that far below where it starts, so that every
// link it packs is that much larger, as in a build whose objects lie further in. Applied after
// every pc_arcade_address_init of the test support.
inline void image_shift_apply() {
    const char* shift = std::getenv("ILKROVAN_TEST_IMAGE_SHIFT");
    if (shift == nullptr) return;
    const auto bytes = static_cast<std::uint32_t>(std::strtoul(shift, nullptr, 0));
    pc_arcade_image_base -= bytes;
    pc_arcade_image_size += bytes;
}

struct GameStart {
    // The state a game starts from: an empty scheduler, a cleared game, the first loop of the
    // normal edition, no simulation, replay, demo or stage load, the default ship stock; the boot's link
    // stores made.
    GameStart() {
        pc_arcade_address_init();
        image_shift_apply();
        // The checked stores once per process (a second run would report every checked slot).
        if (arcade_long_get(bullet_type_records[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
        startup_pointers_store_a();
        task_reset_all();
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) task_routine_override(type, nullptr);
        game_state_clear();
        g_game_flow_paused = 0;
        g_simulation_active = 0;
        g_replay_mode = 0;
        g_replay_save_prompt_active = 0;
        g_stage_load_state = 0;
        g_loop = 0;
        g_attract_demo = 0;
        g_setting_ship_stock = 0;
        g_p1_ship_type = g_p2_ship_type = SIDE_NOT_PLAYING;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        replay_header_clear();
        frame_counters_reset();
    }

    // No replay recorded, played back or waiting to begin, its position at the start.
    static void replay_words_clear() {
        g_replay_mode = g_replay_mode_begun = g_replay_buffer_state = g_replay_begin_pending = 0;
        g_replay_position = 0;
    }

    // Starts the game task at the stage and runs the frame of its first call.
    void begin(std::uint16_t stage = 0) {
        reg_set_w(reg_d0, TASK_GAME);
        task_start();
        arcade_word_write(reg_a0, 4, stage);
        frame();
    }

    // ship_select_apply with the two sides' choices (ship type 255: the side does not play).
    static void apply(std::uint16_t p1_ship, std::uint16_t p1_style, std::uint16_t p2_ship,
                      std::uint16_t p2_style, std::uint16_t start_request = 1) {
        reg_d0 = p1_ship;
        reg_d1 = p1_style;
        reg_d2 = p2_ship;
        reg_d3 = p2_style;
        reg_d4 = start_request;
        ship_select_apply();
    }

    static void frame() {
        frame_counters_advance();
        task_run_all();
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    // The running task with that id, or nullptr.
    static TaskSlot* task(ArcadeLong id) {
        reg_d0 = arcade_long_get(id);
        task_find();
        return cond_flag == 0 ? reinterpret_cast<TaskSlot*>(reg_a0) : nullptr;
    }
    static bool running(ArcadeLong id) { return task(id) != nullptr; }

    // How many running tasks have the type.
    static int count_of_type(std::uint16_t type) {
        int count = 0;
        for (const TaskSlot& slot : active_tasks) {
            if (slot.type == (TASK_TYPE_BUSY | type)) ++count;
        }
        return count;
    }
};

}  // namespace test_support
