// Frame regions of the gameplay: game flow, collision, items and pickups, slowdown, score cells.
// Entries of the gameplay globals that do not exist yet go in at their place, in the order given.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/continue.hpp"
#include "game/play/bombs.hpp"
#include "game/play/boss_bonus.hpp"
#include "game/play/bullets.hpp"
#include "game/play/collision.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/hud.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/options.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/play/side_panel.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

// Ship types and power styles, two-player state, g_stage with its doubled and quadrupled forms,
// loop, rank and its fractions with the difficulty's bullet speed bonus, lives, play time, scroll
// line and step, the enemy signals, boss presence, the ids of the running tasks, the player slots;
// the slowdown's load-rule state and the load counts it reads.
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
    frame_region(g_stage_jump_state), frame_region(g_ground_state), frame_region(g_stage_load_finished),
    frame_region(g_scroll_line_offset), frame_region(g_ground_no_draw), frame_region(g_ground_load_frames),
    frame_region(g_ground_fast_forward_failed),
    frame_region(g_bomb_panel_seen), frame_region(g_player_slots),
    frame_region(g_slowdown_budget), frame_region(g_slowdown_boss_allowed), frame_region(g_slowdown_off),
    frame_region(slowdown_init_state),
#if EMBER_EDITION
    frame_region(g_ember_boss_form), frame_region(g_twin_boss_bullet_speed_limit),
    frame_region(g_twin_boss_bullets_halved), frame_region(g_twin_boss_first_bullets),
    frame_region(g_twin_boss_second_bullets), frame_region(g_twin_boss_first_fire_point),
    frame_region(ember_D_00290850),
#endif
    // The ships: the records (the player block holds their first 0x70 bytes only), the per-side
    // words of the ship, its MAXIMUM and hyper state, and what the update reads of scoring, bullets
    // and slowdown. The option sets, afterimages, the shot, laser and bomb areas and the laser
    // bomb's hit entity link are the player block's (the replay snapshot, whose links it checks).
    frame_region(g_player_records),
    frame_region(g_player_shot_count),
    frame_region(g_p1_laser_stop_y), frame_region(g_p2_laser_stop_y),
    frame_region(g_player_laser_count), frame_region(g_laser_bomb_impact_frame),
    frame_region(g_p1_laser_bomb_active),
    frame_region(g_p2_laser_bomb_active), frame_region(g_bomb_afterglow_timer),
    frame_region(g_bomb_afterglow_side), frame_region(g_p1_missed),
    frame_region(g_p2_missed), frame_region(g_p1_died_in_hyper), frame_region(g_p2_died_in_hyper),
    frame_region(g_p1_stage_misses), frame_region(g_p2_stage_misses), frame_region(g_p1_stage_bomb_used),
    frame_region(g_p2_stage_bomb_used), frame_region(g_p1_bombs_used), frame_region(g_p2_bombs_used),
    frame_region(g_p1_loop2_extend_ok), frame_region(g_p2_loop2_extend_ok),
    frame_region(g_p1_weapon_level_data), frame_region(g_p1_option_level_data),
    frame_region(g_p2_weapon_level_data), frame_region(g_p2_option_level_data),
    frame_region(g_p1_maximum_level), frame_region(g_p2_maximum_level), frame_region(g_p1_maximum_anim_delay),
    frame_region(g_p2_maximum_anim_delay), frame_region(g_p1_maximum_anim_delay_reset),
    frame_region(g_p2_maximum_anim_delay_reset), frame_region(g_players_stage_clear),
    frame_region(g_players_hidden), frame_region(g_p1_position_trail),
    frame_region(g_p2_position_trail), frame_region(g_p1_hyper_ready_anim_delay),
    frame_region(g_p2_hyper_ready_anim_delay), frame_region(g_p1_hyper_ready_sprite),
    frame_region(g_p2_hyper_ready_sprite), frame_region(g_hyper_bullet_speed),
#if EMBER_EDITION
    frame_region(ember_D_00290DC0),
#endif
    frame_region(g_slowdown_forced_frames),
    frame_region(g_slowdown_loop2_allowed),
    frame_region(g_replay_position),
    frame_region_end,
};

// A stored player slot must hold a step that the slot update has a routine for, and as its
// player task type its own side's type (or 0, as the game-state clear leaves it): the game task
// calls that step and starts a task of that type.
namespace {

// A stored ship's links: the explosion cursor of a destroyed ship names one of the sequence's 38
// entries (the update reads the entry after it), and each level link is 0 or names a word of its
// level tables.
bool player_links_fit(const IncomingRegions& incoming) {
    const std::uint8_t* records = incoming.bytes_of(g_player_records, sizeof g_player_records);
    const std::uint32_t sequence = pc_arcade_address_encode(D_00255EE0.data());
    for (std::size_t side = 0; side < 2; ++side) {
        const std::uint8_t* record = records + side * PLAYER_RECORD_BYTES;
        if (!(arcade_word_read(record, pr::flags) & PLAYER_DESTROYED_FLAG)) continue;
        const std::uint32_t cursor = arcade_long_read(record, pr::explosion_cursor);
        if (cursor < sequence || cursor - sequence >= 4 * PLAYER_EXPLOSION_FRAMES || (cursor - sequence) % 4 != 0)
            return false;
    }
    const auto level_link_fits = [](ArcadeLong link, const void* table, std::size_t bytes) {
        const std::uint32_t value = arcade_long_get(link);
        const std::uint32_t first = pc_arcade_address_encode(table);
        return value == 0 || (value >= first && value - first < bytes && (value - first) % 2 == 0);
    };
    for (const ArcadeLong* link : {&g_p1_weapon_level_data, &g_p2_weapon_level_data}) {
        if (!level_link_fits(incoming.value(*link), player_shot_levels, sizeof player_shot_levels)) return false;
    }
    for (const ArcadeLong* link : {&g_p1_option_level_data, &g_p2_option_level_data}) {
        if (!level_link_fits(incoming.value(*link), player_laser_levels, sizeof player_laser_levels)) return false;
    }
    return true;
}

}  // namespace

bool pc_game_flow_regions_check(const IncomingRegions& incoming) {
    if (!player_links_fit(incoming)) return false;
    // A replay position past the input bytes would index outside the working image.
    if (incoming.value(g_replay_position) > REPLAY_INPUT_BYTES) return false;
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
    frame_region(g_collision_hit_bits), frame_region(g_hyper_hit_scratch), frame_region(g_hyper_level_hit_scratch),
    frame_region(g_collision_bounds), frame_region(g_player_was_hit), frame_region(g_collision_state),
    frame_region(g_laser_bomb_hit_position),
    frame_region_end,
};

// The items and the item count.
constinit const FrameRegion pc_items_regions[] = {
    frame_region(g_item_block), frame_region(g_item_count), frame_region(g_item_test_cursor),
    frame_region_end,
};

// The item links and path offsets must be ones the walk can follow.
bool pc_items_regions_check(const IncomingRegions& incoming) {
    const auto* records = reinterpret_cast<const Item*>(incoming.bytes_of(&g_item_block, sizeof g_item_block));
    return items_records_check(records, ITEM_RECORDS);
}

// The score pickups (and, in play-mode, the Ivory Crown pickups), their count, the stage tallies
// and the bee counts.
constinit const FrameRegion pc_pickups_regions[] = {
    frame_region(g_pickups),
#if !EMBER_EDITION
    frame_region(ivory_crown_pickups),
#endif
    frame_region(g_bullet_count), frame_region(g_stage_bees_collected), frame_region(g_bee_value_step),
    frame_region_end,
};

// The pickup links and course offsets must be ones the walk can follow, in both pools.
bool pc_pickups_regions_check(const IncomingRegions& incoming) {
    const auto* normal = reinterpret_cast<const ScorePickup*>(incoming.bytes_of(g_pickups, sizeof g_pickups));
    if (!pickups_records_check(normal, PICKUP_SLOTS)) return false;
#if !EMBER_EDITION
    const auto* ivory = reinterpret_cast<const ScorePickup*>(
        incoming.bytes_of(ivory_crown_pickups, sizeof ivory_crown_pickups));
    if (!pickups_records_check(ivory, IVORY_CROWN_PICKUP_SLOTS)) return false;
#endif
    return true;
}

// Boss shake frame and burst wait, then the boss shake offsets y and x. The second edition keeps
// this group empty.
constinit const FrameRegion pc_slowdown_regions[] = {
#if !EMBER_EDITION
    frame_region(shake_frame), frame_region(burst_wait), frame_region(g_boss_shake_y), frame_region(g_boss_shake_x),
#endif
    frame_region_end,
};

// A stored shake step must lie on the shake table (its ending pair at most), which the shake step
// reads at step - 1.
bool pc_slowdown_regions_check([[maybe_unused]] const IncomingRegions& incoming) {
#if !EMBER_EDITION
    if (incoming.value(shake_frame) > SHAKE_TABLE_SIZE) return false;
#endif
    return true;
}

// Score cells, both ranking sets with names and texts, the rank insert buffers; the scores with
// their pending adds and extends, the chain, the hyper state of both sides, the boss hits and
// bonus, the HUD and boss bar words that scoring reads and clears.
constinit const FrameRegion pc_score_cells_regions[] = {
    frame_region(g_score_cells), frame_region(g_extra_score_cells), frame_region(g_score_cell_discard),
    frame_region(g_p1_score), frame_region(g_p2_score), frame_region(g_high_score),
    frame_region(g_p1_score_billions), frame_region(g_p2_score_billions), frame_region(g_high_score_billions),
    frame_region(g_p1_score_digits), frame_region(g_p2_score_digits), frame_region(g_high_score_digits),
    frame_region(g_p1_score_pending), frame_region(g_p2_score_pending), frame_region(g_score_scratch),
    frame_region(g_score_check_scratch), frame_region(g_score_check_billions),
    frame_region(g_p1_extend_score), frame_region(g_p2_extend_score), frame_region(g_p1_extend_setting),
    frame_region(g_p2_extend_setting),
    frame_region(g_p1_hits), frame_region(g_p2_hits), frame_region(g_p1_max_hits), frame_region(g_p2_max_hits),
    frame_region(g_p1_hits_shown), frame_region(g_p2_hits_shown), frame_region(g_p1_chain_points),
    frame_region(g_p2_chain_points), frame_region(g_p1_chain_first_score), frame_region(g_p2_chain_first_score),
    frame_region(g_p1_combo_timer), frame_region(g_p2_combo_timer), frame_region(g_p1_laser_hit_step),
    frame_region(g_p2_laser_hit_step), frame_region(g_p1_laser_hit_timer), frame_region(g_p2_laser_hit_timer),
    frame_region(g_p1_laser_hyper_timer), frame_region(g_p2_laser_hyper_timer),
    frame_region(g_p1_hit10_display_timer), frame_region(g_p2_hit10_display_timer),
    frame_region(g_p1_hit10_color_timer), frame_region(g_p2_hit10_color_timer),
    frame_region(g_p1_hit10_anim_count), frame_region(g_p2_hit10_anim_count), frame_region(g_p1_combo_at_bomb),
    frame_region(g_p2_combo_at_bomb), frame_region(g_p1_combo_decay), frame_region(g_p2_combo_decay),
    frame_region(g_max_combo_time),
    frame_region(g_p1_hyper_gauge), frame_region(g_p2_hyper_gauge), frame_region(g_p1_hyper_items),
    frame_region(g_p2_hyper_items), frame_region(g_p1_hyper_items_pending), frame_region(g_p2_hyper_items_pending),
    frame_region(g_p1_hyper_in_effect), frame_region(g_p2_hyper_in_effect), frame_region(g_p1_hyper_active),
    frame_region(g_p2_hyper_active), frame_region(g_p1_hyper_level), frame_region(g_p2_hyper_level),
    frame_region(g_p1_hyper_total), frame_region(g_p2_hyper_total), frame_region(g_p1_hyper_time),
    frame_region(g_p2_hyper_time), frame_region(g_p1_hyper_effect_flag), frame_region(g_p2_hyper_effect_flag),
    frame_region(g_p1_hyper_effect_sprite), frame_region(g_p2_hyper_effect_sprite),
    frame_region(g_p1_hyper_effect_delay), frame_region(g_p2_hyper_effect_delay),
    frame_region(g_p1_hyper_effect_frame), frame_region(g_p2_hyper_effect_frame),
    frame_region(g_p1_stage_start_timer), frame_region(g_p2_stage_start_timer), frame_region(g_boss_hyper_wait),
    frame_region(g_boss_hits), frame_region(g_boss_hit_anim_count), frame_region(g_boss_hit_decay_timer),
    frame_region(g_boss_hit_palette), frame_region(g_boss_near_death), frame_region(g_boss_hit_bonus),
    frame_region(g_boss_hit_bonus_timer),
    frame_region(g_score_task_active), frame_region(g_score_panel_intro), frame_region(g_p1_score_panel_flags),
    frame_region(g_p2_score_panel_flags), frame_region(g_hyper_text_anim_frame),
    frame_region(g_hyper_text_anim_delay), frame_region(g_boss_hp_bar_move_count), frame_region(g_boss_bar_flags),
    frame_region(g_boss_hp_bar_flags), frame_region(g_lives_display_move_x), frame_region(g_lives_display_move_y),
    frame_region(g_maximum_text_anim_sprite), frame_region(g_hyper_text_anim_sprite),
    frame_region(g_player_panel_p1), frame_region(g_player_panel_p2), frame_region(join_select_p1_table_at_8),
    frame_region(join_select_p2_table_at_8),
    frame_region(g_stage_clear_wait_timer),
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
