// The headless runner's way into the simulation game (game/game.hpp).
#include "game/game.hpp"

#include "game/frontend/attract.hpp"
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

void game_test_simulation_start(int start_mask) {
    music_stop();
    sound_stop_effects();
    fades_reset();
    g_attract_demo = 0;
    g_attract_start_mask = static_cast<std::uint8_t>(start_mask);
    attract_step_mode2_start();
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
