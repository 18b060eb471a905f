// Frame regions of the menus: items, simulation rules, page, step, cursor, alpha and fade state
// of every page, the pause and result menus, the replay slot screens, the loading notice, the card
// save and load steps. Entries of globals that do not exist yet go in at their place, in order.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/menus/simulation.hpp"

#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/menu_pages.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/sim_pages.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/practice_ranking.hpp"
#include "game/menus/result_menu.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/menus/test_mode.hpp"
#include "game/saves/card_local.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"

// Lists the globals that make up the menus' part of a frame, closed by frame_region_end, which has
// to stay last. State added to a menu needs an entry here to belong to the frame. constinit has
// the table built at compile time, so it is ready before any dynamic initialisation. The edition
// switches add and drop entries, so the two editions have different lists. g_sim_rules carries the
// simulation task's step along with its rules, and the second edition adds the scores and largest
// chains held between its two rounds, so a launch under way is covered too.
constinit const FrameRegion pc_menu_regions[] = {
    frame_region(g_start_rule_rank),
    frame_region(g_menu_exit_code), frame_region(g_disc_notice_kind), frame_region(g_disc_notice_step),
    frame_region(disc_notice_draw_state), frame_region(disc_notice_draw_state_2), frame_region(g_test_mode_entered),
    frame_region(g_sim_menu_options), frame_region(g_start_rule_death), frame_region(g_start_hyper_gauge),
    frame_region(D_0028E2B0), frame_region(D_0028E2A8),
#if !EMBER_EDITION
    frame_region(g_stage_select_choice),
#endif
    frame_region(g_simulation_boss_start), frame_region(g_sim_rules),
    frame_region(g_pause_stage_choice), frame_region(g_pause_loop_choice), frame_region(g_menu_notice_step),
    frame_region(pc_loaded_replay_id), frame_region(g_mc_frame_visible), frame_region(g_autosave_unread_flag),
    frame_region(g_menu_task_phase), frame_region(g_menu_alpha_b),
    frame_region(g_menu_items), frame_region(g_menu_page), frame_region(g_menu_cursor),
    frame_region(g_menu_fade_state), frame_region(g_menu_alpha), frame_region(g_menu_left_panel_alpha),
    frame_region(g_menu_box_fade_state), frame_region(g_menu_box_alpha), frame_region(g_menu_alpha_b_fade_state),
    frame_region(g_menu_main_step), frame_region(g_menu_main_cursor), frame_region(g_menu_main_fade_state),
    frame_region(g_menu_main_alpha), frame_region(g_menu_game_option_step), frame_region(g_menu_game_option_cursor),
    frame_region(g_menu_game_option_fade_state), frame_region(g_menu_game_option_alpha),
    frame_region(g_menu_save_load_step), frame_region(g_menu_save_load_cursor),
    frame_region(g_menu_save_load_fade_state), frame_region(g_menu_save_load_alpha),
    frame_region(g_menu_debug_option_step), frame_region(g_menu_debug_option_cursor),
    frame_region(g_menu_debug_option_fade_state), frame_region(g_menu_debug_option_alpha),
    frame_region(g_menu_arcade_step), frame_region(g_menu_arcade_cursor), frame_region(g_menu_arcade_fade_state),
    frame_region(g_menu_arcade_alpha), frame_region(g_menu_system_option_step),
    frame_region(g_menu_system_option_cursor), frame_region(g_menu_system_option_fade_state),
    frame_region(g_menu_system_option_alpha), frame_region(g_menu_launch_step), frame_region(g_menu_launch_cursor),
    frame_region(g_menu_ranking_step), frame_region(g_menu_ranking_cursor), frame_region(g_menu_ranking_state_a),
    frame_region(g_menu_ranking_state_b), frame_region(g_menu_notice_alpha), frame_region(g_pause_item_shrink),
    frame_region(g_menu_replay_chosen), frame_region(g_menu_launch_kind),
#if !EMBER_EDITION
    frame_region(g_menu_launch_choice),
#endif
   
    frame_region(g_menu_card_save_step), frame_region(menu_card_save_page_state),
    frame_region(g_menu_card_load_step), frame_region(menu_card_load_page_state), frame_region(g_mc_load_succeeded),
    frame_region(g_pause_menu_cursor), frame_region(g_pause_confirm_cursor), frame_region(g_pause_input_delay),
    frame_region(g_pause_box_alpha), frame_region(g_pause_box_fade_state), frame_region(g_menu_display_offset_x),
    frame_region(g_menu_display_offset_y), frame_region(g_result_menu_step), frame_region(g_result_menu_cursor),
    frame_region(g_result_menu_box_alpha), frame_region(g_result_menu_box_fade_state),
    // The card operation under way, its task and the card check; the replay slot records.
    frame_region(g_mc_operation), frame_region(g_mc_file), frame_region(g_mc_auto),
    frame_region(g_mc_operation_phase), frame_region(g_mc_message_alpha), frame_region(g_mc_message_fade_out),
    frame_region(g_mc_replay_list_loaded), frame_region(g_mc_replay_autosave), frame_region(g_mc_task),
    frame_region(g_mc_step), frame_region(g_mc_task_step), frame_region(g_mc_wait), frame_region(g_mc_wait_timer),
    frame_region(g_memcard_watch_delay), frame_region(g_mc_choice), frame_region(g_mc_choice_cursor),
    frame_region(g_mc_overwrite_confirmed), frame_region(g_mc_fd), frame_region(g_mc_directory_without_data),
    frame_region(g_mc_save_succeeded), frame_region(g_mc_game_file_missing), frame_region(g_mc_startup_found),
    frame_region(g_mc_startup_needed), frame_region(g_mc_startup_missing), frame_region(g_mc_read_count_bad),
    frame_region(g_mc_port), frame_region(g_mc_slot), frame_region(g_mc_poll_error), frame_region(g_mc_poll_step),
    frame_region(g_mc_poll_retries), frame_region(g_mc_card_type), frame_region(g_mc_card_free_kilobytes),
    frame_region(g_mc_card_formatted), frame_region(g_mc_info_call_result), frame_region(g_memcard_watch_step),
    frame_region(g_replay_slot_infos),
    // The operator test mode's screen, its state, cursor and redraw flag.
    frame_region(g_test_screen), frame_region(g_test_screen_state), frame_region(g_test_cursor),
    frame_region(g_test_redraw),
    frame_region(g_result_notice_step),
    frame_region(g_result_notice_state), frame_region(g_menu_ranking_alpha), frame_region(result_notice_slide_state),
    frame_region(menu_ranking_scores_format_state), frame_region(g_menu_ranking_score_texts),
    // The replay slot list, the save prompt and the disc load of a demo replay.
    frame_region(g_replay_slots_state), frame_region(g_replay_slots_cursor), frame_region(g_replay_slots_fade),
    frame_region(g_replay_slots_alpha), frame_region(g_replay_slots_pad), frame_region(g_replay_slots_saving),
    frame_region(g_replay_slots_from_disc), frame_region(g_replay_slots_step),
    frame_region(replay_slots_card_save_state), frame_region(g_replay_slot_loaded),
    frame_region(g_replay_save_prompt_step), frame_region(g_replay_disc_load_step),
    frame_region(g_replay_disc_load_slot), frame_region(g_replay_disc_load_failed),
    // The simulation pages' records.
    frame_region(g_menu_simulation), frame_region(g_menu_stage_select), frame_region(g_menu_file_select),
    frame_region(g_menu_sim_setting), frame_region(g_menu_sim_player), frame_region(g_menu_sim_rules),
    frame_region(g_menu_sim_param), frame_region(g_menu_practice_ranking),
#if EMBER_EDITION
    frame_region(ember_D_00290DBC), frame_region(g_replay_start_p1_score), frame_region(g_replay_start_p2_score),
    frame_region(g_replay_start_p1_score_billions), frame_region(g_replay_start_p2_score_billions),
    frame_region(ember_D_00290DB8), frame_region(ember_D_00290DB4),
    // The edition option page's state.
    frame_region(ember_D_00290CE4), frame_region(ember_D_00290CA8), frame_region(ember_D_00290C74),
    frame_region(ember_D_00290C4C),
#endif
    frame_region_end,
};
