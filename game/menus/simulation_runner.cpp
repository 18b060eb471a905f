// The headless runner's way into the simulation game (game/game.hpp).
#include "game/game.hpp"

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"

namespace {

constexpr std::uint16_t task_simulation = 21;

bool simulation_task_present(const TaskSlot (&slots)[TASK_SLOT_COUNT], std::size_t used) {
    for (std::size_t i = 0; i < used && i < TASK_SLOT_COUNT; ++i) {
        if ((slots[i].type & TASK_TYPE_BUSY) != 0 && (slots[i].type & 0xFF) == task_simulation) return true;
    }
    return false;
}

}  // namespace

#if EMBER_EDITION
namespace {

constexpr std::uint16_t task_game = 10;
constexpr std::size_t game_task_stage_word = 4;
// The ship and doll the ship select would have handed over.
constexpr std::int16_t first_ship_type = 0, first_doll = 2;

}  // namespace
#endif

// The simulation game as the game start hands it over: the sound and the fades stopped, the
// attract demo off and the start mask given. The second edition's first round starts as its ship
// select hands it over at the doll choice (the edition round 0, the game task running, the
// starting side's ship and doll in the rules); the first edition's as the attract's mode-2 step
// starts it.
void game_test_simulation_start(int start_mask) {
    music_stop();
    sound_stop_effects();
    fades_reset();
    g_attract_demo = 0;
    g_attract_start_mask = static_cast<std::uint8_t>(start_mask);
#if EMBER_EDITION
    g_game_mode = 2;
    ember_D_00290DC0 = 0;
    task_reset_all();
    text_layer_default_palette();
    reg_set_w(reg_d0, task_game);
    task_start();
    arcade_word_write(reg_a0, game_task_stage_word, 0);
    g_sim_rules.p1_ship_type = g_sim_rules.p1_doll = SIM_RULES_SIDE_ABSENT;
    g_sim_rules.p2_ship_type = g_sim_rules.p2_doll = SIM_RULES_SIDE_ABSENT;
    if ((start_mask & 1) != 0) {
        g_sim_rules.p1_ship_type = first_ship_type;
        g_sim_rules.p1_doll = first_doll;
    } else {
        g_sim_rules.p2_ship_type = first_ship_type;
        g_sim_rules.p2_doll = first_doll;
    }
    g_sim_rules.chosen_doll = first_doll;
    reg_set_w(reg_d0, task_simulation);
    task_start();
#else
    attract_step_mode2_start();
#endif
}

GameTestSimulationReport game_test_simulation_report() {
    GameTestSimulationReport report{};
    report.task_running = simulation_task_present(active_tasks, TASK_SLOT_COUNT) ||
                          simulation_task_present(start_requests, g_task_start_requests_used / TASK_SLOT_BYTES);
    report.p1_in_play = (g_player1[0] & PLAYER_IN_PLAY) != 0;
    report.p2_in_play = (g_player2[0] & PLAYER_IN_PLAY) != 0;
    report.rank_rule = g_start_rule_rank;
    report.boss_start = g_simulation_boss_start;
    report.loop = g_loop;
    return report;
}
