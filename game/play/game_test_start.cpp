#include "game/game.hpp"

#include <algorithm>

#include "game/bosses/boss_state.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/continue.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"

namespace {

constexpr std::uint16_t TASK_GAME = 10, TASK_SECOND_LOOP_SELECT = 17;
constexpr int STAGE_LAST = 4;
constexpr std::uint8_t GAME_MODE_SIMULATION = 2;
constexpr std::uint8_t HELD_INVINCIBLE = 255;

}  // namespace

void game_test_start(int stage) {
    music_stop();
    sound_stop_effects();
    fades_reset();
    task_reset_all();
    frame_counters_reset();
    g_attract_demo = 0;
    g_game_flow_paused = 0;
    // The ship select leaves the replay buffer armed: the input words pass the replay filter.
    g_replay_buffer_state = 2;
    reg_set_w(reg_d0, TASK_GAME);
    task_start();
    arcade_word_write(reg_a0, 4, static_cast<std::uint16_t>(std::clamp(stage, 0, STAGE_LAST)));
}

void game_test_boss_start(int stage) {
    g_game_mode = GAME_MODE_SIMULATION;
    game_test_start(stage);
}

bool game_test_second_loop_start(bool record) {
    const bool in_play = (arcade_word_read(g_player1, pr::flags) & PLAYER_IN_PLAY) != 0 ||
                         (arcade_word_read(g_player2, pr::flags) & PLAYER_IN_PLAY) != 0;
    if (!in_play || g_loaded_stage != 0) return false;
    music_stop();
    sound_stop_effects();
    fades_reset();
    task_reset_all();
    // As the ending leaves the game: stage 0 loaded, the second loop, the recording armed again by
    // the last stage clear.
    g_stage = 0;
    g_loop = 1;
    g_replay_buffer_state = 2;
    if (record) g_replay_mode = 1;
    reg_set_w(reg_d0, TASK_SECOND_LOOP_SELECT);
    task_start();
    return true;
}

bool game_test_ships_apply(int p1_ship, int p1_style, int p2_ship, int p2_style) {
    if (g_game_flow_paused == 0) return false;
    reg_d0 = static_cast<std::uint32_t>(p1_ship);
    reg_d1 = static_cast<std::uint32_t>(p1_style);
    reg_d2 = static_cast<std::uint32_t>(p2_ship);
    reg_d3 = static_cast<std::uint32_t>(p2_style);
    reg_d4 = 1;
    ship_select_apply();
#if EMBER_EDITION
    // As the ship select hands the choice over, so that the second round, which the simulation
    // task starts from these words, places the same ships.
    g_sim_rules.p1_ship_type = static_cast<std::int16_t>(p1_ship);
    g_sim_rules.p1_doll = static_cast<std::int16_t>(p1_style);
    g_sim_rules.p2_ship_type = static_cast<std::int16_t>(p2_ship);
    g_sim_rules.p2_doll = static_cast<std::int16_t>(p2_style);
    g_sim_rules.chosen_doll = static_cast<std::int16_t>(p1_ship != SIM_RULES_SIDE_ABSENT ? p1_style : p2_style);
#endif
    return true;
}

void game_test_ships_take() {
    for (int side = 0; side < static_cast<int>(PLAYER_SLOT_COUNT); ++side) {
        PlayerSlot& slot = g_player_slots[side];
        if (arcade_long_get(slot.player_task) == 0) continue;
        (side == 0 ? g_p1_lives : g_p2_lives) = 0;
        // The side's running player task is stopped by its own id: in a playback the slot holds
        // the id that the recorded game's task had (the snapshot carries the slots), which names
        // another task of this run or none.
        for (TaskSlot& task : active_tasks) {
            if (task.type != (TASK_TYPE_BUSY | slot.task_type)) continue;
            reg_a0 = reinterpret_cast<std::uint8_t*>(&task.id);
            task_request_stop();
        }
        reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
        player_slot_request_destroyed();
        // As the ship's destruction leaves its record: no longer in play, so that the name entry
        // does not insert the side's score a second time.
        std::uint8_t* rec = player_record(side);
        arcade_word_write(rec, pr::flags, static_cast<std::uint16_t>(arcade_word_read(rec, pr::flags) & ~PLAYER_IN_PLAY));
    }
}

void game_test_score_set(std::uint32_t bcd) {
    for (int side = 0; side < static_cast<int>(PLAYER_SLOT_COUNT); ++side) {
        if (arcade_long_get(g_player_slots[side].player_task) != 0) (side == 0 ? g_p1_score : g_p2_score) = bcd;
    }
}

int game_test_attract_step() { return g_attract_step; }

bool game_test_ship(int side, int* along, int* across) {
    const std::uint8_t* rec = player_record(side);
    if ((arcade_word_read(rec, pr::flags) & PLAYER_IN_PLAY) == 0) return false;
    *along = arcade_word_read(rec, pr::pos_long);
    *across = arcade_word_read(rec, pr::pos_short);
    return true;
}

std::uint32_t game_test_task_types() {
    std::uint32_t types = 0;
    for (const TaskSlot& task : active_tasks) {
        if ((task.type & TASK_TYPE_BUSY) == 0) continue;
        const unsigned type = task.type & 0xFFu;
        if (type < TASK_TYPE_COUNT) types |= std::uint32_t{1} << type;
    }
    return types;
}
void game_test_invincible() {
    for (int side = 0; side < 2; ++side) {
        std::uint8_t* rec = player_record(side);
        if ((arcade_word_read(rec, pr::flags) & PLAYER_IN_PLAY) != 0) arcade_byte_write(rec, pr::invincible, HELD_INVINCIBLE);
    }
}

bool game_test_stage_clear_running() { return g_players_stage_clear != 0; }

void game_test_stage_clear() {
    // As a boss's start marks it on the stage, with its hit counter, and its defeat marks it beaten.
    boss_present_b0_set(static_cast<std::uint8_t>(boss_present_b0() | 0x01));
    boss_present_b1_set(static_cast<std::uint8_t>(boss_present_b1() | 0x05 | 0xC0));
    boss_defeat_begin();
    stage_clear_to_next_stage();
}
