#pragma once
// The stage-1 boss tests' clean start: no tasks, no boss, no pickups, scores, chains and hyper
// gauges cleared, shots allowed, and player 1 placed at (0x1000, 0x1C00); and their clean end.

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/play/hyper.hpp"
#include "game/play/items.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace test_support {

inline void stage1_boss_bench_start(EnemyScenario& s, bool ivory) {
#if !EMBER_EDITION
    g_ivory_crown_active = ivory ? 1 : 0;
#else
    (void)ivory;
#endif
    task_reset_all();
    g_boss_present = 0;
    g_boss_score = 0;
    g_boss_hyper_wait = 0;
    g_player_shots_disabled = 0;
    items_clear();
    scores_reset();  // the chains and hyper gauges a run's hits leave behind
    s.objects().player1(0x1000, 0x1C00).record();
}

// No boss, no boss slots, no registers pointing into the run, the Ivory Crown edition off.
inline void stage1_boss_bench_end() {
    reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
    boss_slots_init();
    g_boss_present = 0;
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
}

}  // namespace test_support
