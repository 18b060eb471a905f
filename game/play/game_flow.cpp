/*
 * Holds the globals that describe the running game and resets them in nested layers: the signal
 * words, then the object pools with a new ground task, then the complete state of a game. The
 * signal reset is part of both wider resets, so each of them also lets stopped enemies run again.
 * The rest derives values from that state: stage offsets from a stage index, and the one-side and
 * both-sides words from the task ids in the player slots. Parameters and results travel through
 * the register globals and cond_flag, not through C++ arguments.
 */
#include "game/play/game_flow.hpp"

#include <cstring>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/continue.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_task.hpp"
#include "game/play/items.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"

std::uint8_t g_game_mode;
std::uint16_t g_stage;
std::uint16_t g_stage_x2;
std::uint16_t g_stage_x4;
std::uint16_t g_loop;
std::uint8_t g_stage_jump_state;

std::uint16_t g_two_player_game;
std::int16_t g_two_player_state;
std::uint16_t g_two_player_seen;
std::uint32_t g_play_time;
std::uint16_t g_damage_blink_counter;
std::uint16_t g_game_completed;

std::uint16_t g_enemy_signal_f, g_enemy_signal_e, g_enemy_signal_d, g_enemy_signal_c;
std::uint16_t g_enemy_signal_b, g_enemy_signal_a, g_enemy_signal_9, g_enemy_signal_8;
std::uint16_t g_enemy_signal_7, g_enemy_signal_6, g_enemy_signal_5, g_enemy_signal_4;
std::uint16_t g_enemy_signal_3, g_enemy_signal_2, g_enemy_signal_1, g_enemy_signal_0;
std::uint16_t g_stopped_and_blocked;
std::uint16_t g_bullets_blocked;
std::uint16_t g_enemies_stopped;

ArcadeLong g_gauge_task_handle;
ArcadeLong g_player_panel1_task_handle, g_player_panel2_task_handle;
ArcadeLong g_misc_task_handle;
ArcadeLong g_ground_task_handle;
std::uint16_t g_continue_pending_count;
std::uint16_t g_player_shots_disabled;

namespace {

std::uint16_t* const enemy_signals[] = {
    &g_enemy_signal_f, &g_enemy_signal_e, &g_enemy_signal_d, &g_enemy_signal_c,
    &g_enemy_signal_b, &g_enemy_signal_a, &g_enemy_signal_9, &g_enemy_signal_8,
    &g_enemy_signal_7, &g_enemy_signal_6, &g_enemy_signal_5, &g_enemy_signal_4,
    &g_enemy_signal_3, &g_enemy_signal_2, &g_enemy_signal_1, &g_enemy_signal_0,
};

ArcadeLong* const game_task_ids[] = {&g_player_panel2_task_handle, &g_player_panel1_task_handle,
                                     &g_gauge_task_handle, &g_misc_task_handle,
                                     &g_ground_task_handle};

}  // namespace

void game_stage_signals_clear() {
    g_boss_present = 0;
    for (std::uint16_t* signal : enemy_signals) *signal = 0;
    g_stopped_and_blocked = 0;
    g_bullets_blocked = 0;
    g_enemies_stopped = 0;
    g_scroll_line_step = 0;
    g_scroll_line = 0;
}

// Only forgets the task ids and requests no stop, so tasks that should end must be stopped before
// their ids are zeroed here. Lives of -1 mean the side is out, because 0 still stands for a last
// ship with no spare behind it.
void game_state_clear() {
    game_stage_signals_clear();
    g_name_entry_player_pad = 0;
    g_name_entry_player = 0;
    g_damage_blink_counter = 0;
    g_play_time = 0;
    rank_clear();
    g_true_last_boss = 0;
    g_game_completed = 0;
    g_loop = 0;
    g_stage_x4 = 0;
    g_stage_x2 = 0;
    g_stage = 0;
    g_two_player_seen = 0;
    g_two_player_state = 0;
    g_two_player_game = 0;
    std::memset(g_player_slots, 0, sizeof g_player_slots);
    g_continue_pending_count = 0;
    for (ArcadeLong* id : game_task_ids) *id = {0, 0};
    g_p1_lives = -1;
    g_p2_lives = -1;
}

void game_init() { game_state_clear(); }

void game_stage_set() {
    // Stage 3 gives offsets 6 and 12. The index is not limited here, so the caller must pass one
    // that the stage tables hold.
    g_stage = reg_w(reg_d0);
    g_stage_x2 = static_cast<std::uint16_t>(g_stage * 2);
    g_stage_x4 = static_cast<std::uint16_t>(g_stage * 4);
    reg_set_w(reg_d0, g_stage_x4);
}

void game_objects_clear() {
    enemies_reset();
    explosions_clear();
    debris_clear();
    wrecks_clear();
    enemy_anims_clear();
    sparks_clear();
    items_clear();
    bullets_clear();
}

void game_stage_objects_clear() {
    game_stage_signals_clear();
    game_objects_clear();
    // Type 1 is the ground task. task_start leaves the new id in reg_d0 and the new slot in
    // reg_a0, so both are used before another call can change them.
    reg_set_w(reg_d0, 1);
    task_start();
    arcade_long_set(g_ground_task_handle, reg_d0);
    arcade_word_write(reg_a0, 6, 0);
}

void game_ground_task_stop() {
    g_enemies_stopped = 1;
    // task_request_stop takes the address of the id in reg_a0; the caller's pointer is put back
    // afterwards.
    std::uint8_t* const kept = reg_a0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(&g_ground_task_handle);
    task_request_stop();
    reg_a0 = kept;
}

void enemies_stop() { g_enemies_stopped = 1; }

void enemies_resume() { g_enemies_stopped = 0; }

// Each branch writes g_enemies_stopped, so a recount overrides an earlier enemies_stop. With only
// player 2 flying the result is game 1, state 0 and enemies running.
void game_players_count() {
    const bool p1 = arcade_long_get(g_player_slots[0].player_task) != 0;
    const bool p2 = arcade_long_get(g_player_slots[1].player_task) != 0;
    if (p1 && p2) {
        g_two_player_game = 0;
        g_two_player_state = 1;
        g_enemies_stopped = 0;
    } else if (p1 || p2) {
        g_two_player_game = 1;
        g_two_player_state = 0;
        g_enemies_stopped = 0;
    } else {
        g_two_player_game = 0;
        g_two_player_state = -1;
        g_enemies_stopped = 1;
    }
}

void game_both_players_out_check() {
    // Reads the state left by the last game_players_count, so the sides must have been recounted
    // since a ship was lost.
    cond_flag = (g_continue_pending_count == 0 && g_two_player_state == -1) ? 1 : 0;
}
