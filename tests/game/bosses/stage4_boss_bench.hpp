#pragma once
// The stage-4 boss on the scenario bench: placed at the start of a synthetic stage with player 1
// in play out of its way, and run on to the opening of its fight.

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/play/player_support.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace test_support {

// Clears what an earlier boss leaves (its presence, its score, the player's shots held) and
// places the stage-4 boss, player 1 at (0x1000, 0x1C00) and the objects task recorded.
inline void place_stage4_boss(EnemyScenario& s) {
    g_boss_present = 0;
    g_boss_score = 0;
    g_player_shots_disabled = 0;
    s.objects().player1(0x1000, 0x1C00).record();
    s.place(STAGE4_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
}

// Runs the entrance until the fight opens (the boss's presence 0x17), at most 400 frames.
inline void run_stage4_to_fight(EnemyScenario& s) {
    while (boss_present_b1() != 0x17 && s.frame() < 400) s.run(1);
}

// Leaves no boss to later tests: the address registers cleared, the boss's slots freed, its
// presence gone.
inline void clear_stage4_boss() {
    reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
    boss_slots_init();
    g_boss_present = 0;
}

}  // namespace test_support
