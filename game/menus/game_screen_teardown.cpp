/*
 * Resets the shared state directly and through the clearing calls of the sound, video, task,
 * replay and menu code. It tests no state, so it does the same work whichever screen is being
 * left.
 */
#include "game/menus/disc_notice.hpp"

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/pause.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rankings.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "game/saves/replay.hpp"

void game_screen_teardown() {
    sound_stop_effects();
    music_stop();
    bg_scroll_reset();
    bg_layer_clear();
    layers_reset();

    g_ranking_entry_index = RANKING_NO_ENTRY;
    g_attract_demo = 0;
    g_stage_jump_state = 255;
    g_paused = 0;
    g_replay_save_asked = 0;
    g_replay_file_finalized = 0;

    // Called while the simulation flag, replay header and replay mode still hold the ended game's
    // values; keep it ahead of their clears unless it is known not to read them.
    menu_settings_restore();

    g_simulation_active = 0;
    replay_header_clear();
    g_replay_save_prompt_active = 0;
    g_replay_mode = 0;
    g_replay_buffer_state = 0;
    g_replay_begin_pending = 0;
    g_game_over_after_continue = 0;
    g_replay_position = 0;
    // The Ember edition leaves this flag untouched.
    if constexpr (!edition::ember) g_select_screen_active = 0;

    layers_clear_all();
    task_reset_all();
    fades_reset();
    stage_map_reset();

    g_loop = 0;
    g_p2_credits = 0;
    g_credit_display_last_coins = 0;
    g_pause_loop_choice = 0;
    g_slowdown_loop2_allowed = 0;
}
