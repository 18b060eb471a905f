// Frame regions of the menus: items, simulation rules, page, step, cursor, alpha and fade state
// of every page, the pause and result menus, the replay slot screens, the loading notice, the card
// save and load steps. Entries of globals that do not exist yet go in at their place, in order.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/menus/simulation.hpp"

#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/test_mode.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"

constinit const FrameRegion pc_menu_regions[] = {
    frame_region(g_start_rule_rank),
    frame_region(g_menu_exit_code), frame_region(g_disc_notice_kind), frame_region(g_disc_notice_step),
    frame_region(disc_notice_draw_state), frame_region(disc_notice_draw_state_2), frame_region(g_test_mode_entered),
    frame_region(g_sim_menu_options), frame_region(g_start_rule_death), frame_region(g_start_hyper_gauge),
    frame_region(D_0028E2B0), frame_region(D_0028E2A8),
    frame_region(g_stage_select_choice), frame_region(g_simulation_boss_start),
    frame_region(g_pause_stage_choice), frame_region(g_pause_loop_choice), frame_region(g_menu_notice_step),
    frame_region(pc_loaded_replay_id), frame_region(g_mc_frame_visible), frame_region(g_autosave_unread_flag),
    frame_region(g_menu_task_phase), frame_region(g_menu_alpha_b),
#if EMBER_EDITION
    frame_region(ember_D_00290DBC), frame_region(g_replay_start_p1_score), frame_region(g_replay_start_p2_score),
    frame_region(g_replay_start_p1_score_billions), frame_region(g_replay_start_p2_score_billions),
#endif
    frame_region_end,
};
