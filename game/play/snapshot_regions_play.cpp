// Frame regions of the gameplay: game flow, collision, items and pickups, slowdown, score cells.
// Entries of the gameplay globals that do not exist yet go in at their place, in the order given.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/bosses/boss_state.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/continue.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"

// Ship types and power styles, two-player state, g_stage with its doubled and quadrupled forms,
// loop, rank and its fractions with the difficulty's bullet speed bonus, lives, play time, scroll
// line and step, the enemy signals, boss presence, the ids of the running tasks, the player slots.
constinit const FrameRegion pc_game_flow_regions[] = {
    frame_region(g_p1_ship_type), frame_region(g_p1_power_style), frame_region(g_p2_ship_type),
    frame_region(g_p2_power_style), frame_region(g_two_player_game), frame_region(g_two_player_state),
    frame_region(g_two_player_seen), frame_region(g_game_mode), frame_region(g_stage),
    frame_region(g_stage_x2), frame_region(g_stage_x4), frame_region(g_loop), frame_region(g_game_completed),
    frame_region(g_rank), frame_region(g_rank_1_16), frame_region(g_rank_2_16), frame_region(g_rank_3_16),
    frame_region(g_rank_4_16), frame_region(g_rank_5_16), frame_region(g_rank_6_16),
    frame_region(g_rank_7_16), frame_region(g_rank_8_16), frame_region(g_rank_9_16),
    frame_region(g_rank_10_16), frame_region(g_rank_11_16), frame_region(g_rank_12_16),
    frame_region(g_rank_13_16), frame_region(g_rank_14_16), frame_region(g_rank_15_16),
    frame_region(g_bullet_speed_bonus),
    frame_region(g_p1_lives), frame_region(g_p2_lives), frame_region(g_p1_past_first_ship),
    frame_region(g_p2_past_first_ship), frame_region(g_p1_continued), frame_region(g_p2_continued),
    frame_region(g_p1_death_count), frame_region(g_p2_death_count), frame_region(g_play_time),
    frame_region(g_damage_blink_counter), frame_region(g_scroll_line_step), frame_region(g_scroll_line),
    frame_region(g_enemy_signal_f), frame_region(g_enemy_signal_e), frame_region(g_enemy_signal_d),
    frame_region(g_enemy_signal_c), frame_region(g_enemy_signal_b), frame_region(g_enemy_signal_a),
    frame_region(g_enemy_signal_9), frame_region(g_enemy_signal_8), frame_region(g_enemy_signal_7),
    frame_region(g_enemy_signal_6), frame_region(g_enemy_signal_5), frame_region(g_enemy_signal_4),
    frame_region(g_enemy_signal_3), frame_region(g_enemy_signal_2), frame_region(g_enemy_signal_1),
    frame_region(g_enemy_signal_0), frame_region(g_stopped_and_blocked), frame_region(g_bullets_blocked),
    frame_region(g_enemies_stopped), frame_region(g_boss_present), frame_region(g_true_last_boss),
    frame_region(g_player_shots_disabled), frame_region(g_gauge_task_handle), frame_region(g_player_panel1_task_handle),
    frame_region(g_player_panel2_task_handle), frame_region(g_misc_task_handle),
    frame_region(g_ground_task_handle), frame_region(g_continue_pending_count),
    frame_region(g_game_flow_paused), frame_region(g_player_start_request),
    frame_region(g_game_flow_scroll_line), frame_region(g_name_entry_player),
    frame_region(g_name_entry_player_pad), frame_region(D_0028E998), frame_region(D_0028E99C),
    frame_region(g_stage_jump_state), frame_region(g_side_scroll_x), frame_region(g_stage_load_finished),
    frame_region(g_bomb_panel_seen), frame_region(g_player_slots),
#if EMBER_EDITION
    frame_region(g_ember_boss_form), frame_region(g_twin_boss_bullet_speed_limit),
    frame_region(g_twin_boss_bullets_halved), frame_region(g_twin_boss_first_bullets),
    frame_region(g_twin_boss_second_bullets), frame_region(g_twin_boss_first_fire_point),
#endif
    frame_region_end,
};

// A stored player slot must hold a step that the slot update has a routine for, and as its
// player task type its own side's type (or 0, as the game-state clear leaves it): the game task
// calls that step and starts a task of that type.
bool pc_game_flow_regions_check(const IncomingRegions& incoming) {
    const std::uint8_t* slots = incoming.bytes_of(g_player_slots, sizeof g_player_slots);
    for (std::size_t side = 0; side < PLAYER_SLOT_COUNT; ++side) {
        const auto slot = IncomingRegions::element<PlayerSlot>(slots, side);
        if (slot.step >= PLAYER_SLOT_STEP_COUNT) return false;
        if (slot.task_type != 0 && slot.task_type != 2 + side) return false;
    }
    // The entry index picks a ranking row and its text row; the insert buffers name a live row.
    const std::uint8_t entry = incoming.value(g_ranking_entry_index);
    if (entry >= RANKING_ROWS && entry != RANKING_NO_ENTRY) return false;
    return rank_insert_buffer_restore_valid(arcade_long_get(incoming.value(p1_rank_entry_insert_buffer).name)) &&
           rank_insert_buffer_restore_valid(arcade_long_get(incoming.value(p2_rank_entry_insert_buffer).name));
}

// Collision hit bits and bounds, the player-hit flag.
constinit const FrameRegion pc_collision_regions[] = {
    frame_region_end,
};

// The items and the item count.
constinit const FrameRegion pc_items_regions[] = {
    frame_region_end,
};

// The score pickups (and, in play-mode, the Ivory Crown pickups).
constinit const FrameRegion pc_pickups_regions[] = {
    frame_region_end,
};

// Boss shake frame and burst wait, then the boss shake offsets y and x. The second edition keeps
// this group empty.
constinit const FrameRegion pc_slowdown_regions[] = {
#if !EMBER_EDITION
    frame_region(g_boss_shake_y), frame_region(g_boss_shake_x),
#endif
    frame_region_end,
};

// Score cells, both ranking sets with names and texts, the rank insert buffers; the hyper state
// of both sides.
constinit const FrameRegion pc_score_cells_regions[] = {
    frame_region(g_p1_hyper_active), frame_region(g_p2_hyper_active), frame_region(g_p1_hyper_total),
    frame_region(g_p2_hyper_total),
    frame_region(g_p1_score), frame_region(g_p2_score), frame_region(g_high_score),
    frame_region(g_p1_score_billions), frame_region(g_p2_score_billions), frame_region(g_high_score_billions),
    frame_region(g_p1_score_digits), frame_region(g_p2_score_digits), frame_region(g_high_score_digits),
    frame_region(g_p1_max_hits), frame_region(g_p2_max_hits),
    frame_region(g_ranking_ship_types), frame_region(g_ranking_power_styles), frame_region(g_ranking_loops),
    frame_region(g_ranking_stages), frame_region(g_ranking_hits), frame_region(g_ranking_names),
    frame_region(g_ranking_scores), frame_region(g_ranking_score_tops), frame_region(g_ranking_continues),
    frame_region(g_stored_ranking_ship_types), frame_region(g_stored_ranking_power_styles),
    frame_region(g_stored_ranking_loops), frame_region(g_stored_ranking_stages), frame_region(g_stored_ranking_hits),
    frame_region(g_stored_ranking_names), frame_region(g_stored_ranking_scores),
    frame_region(g_stored_ranking_score_tops), frame_region(g_stored_ranking_continues),
    frame_region(g_ember_crown_ranking_ship_types), frame_region(g_ember_crown_ranking_power_styles),
    frame_region(g_ember_crown_ranking_loops), frame_region(g_ember_crown_ranking_stages),
    frame_region(g_ember_crown_ranking_hits), frame_region(g_ember_crown_ranking_names),
    frame_region(g_ember_crown_ranking_scores), frame_region(g_ember_crown_ranking_score_tops),
    frame_region(g_ember_crown_ranking_continues), frame_region(g_ember_crown_ranking_texts),
    frame_region(g_stored_ranking_texts), frame_region(g_ranking_entry_index),
    frame_region(p1_rank_entry_insert_buffer), frame_region(p2_rank_entry_insert_buffer),
    frame_region_end,
};
