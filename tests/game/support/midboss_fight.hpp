#pragma once
// One synthetic mid-boss fight on the scenario bench, for the digest tests: a clean start (what
// an earlier fight leaves behind that the bench's own start does not clear, and the stage signal
// words the fighters use), the test's set-up, N frames of the whole objects task, the digest of
// the gameplay snapshot, the test's checks, and the signal words and scroll line put back.
//
//   const test_support::MidbossFight fight{&g_enemy_signal_1, &g_enemy_signal_4};
//   const std::uint64_t d = fight.run([](EnemyScenario& s) { /* place, hits, players */ }, 900);

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace test_support {

class MidbossFight {
public:
    // The stage signal words the fighters set, cleared before and after each fight.
    MidbossFight(std::initializer_list<std::uint16_t*> signals) : signals_(signals) {}

    void clean_start() const {
        task_reset_all();
        fades_reset();
        vibration_stop_all();
        slowdown_init();
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
        for (std::uint16_t* signal : signals_) *signal = 0;
        p1_chain_state_clear();
        p2_chain_state_clear();
        g_p1_hyper_gauge = g_p2_hyper_gauge = 0;
        std::fill(std::begin(g_bg_layer), std::end(g_bg_layer), 0u);
    }
    // The signal words and the scroll line back to 0 after a fight.
    void tidy() const {
        for (std::uint16_t* signal : signals_) *signal = 0;
        g_scroll_line = 0;
    }
    // A whole fight from a clean start; `check` sees the bench after the digest is taken.
    std::uint64_t run(const std::function<void(EnemyScenario&)>& set_up, int frames,
                      const std::function<void(EnemyScenario&)>& check = {}) const {
        clean_start();
        EnemyScenario s;
        set_up(s);
        s.run(frames);
        const std::uint64_t d = EnemyScenario::digest();
        if (check) check(s);
        tidy();
        return d;
    }

private:
    std::vector<std::uint16_t*> signals_;
};

}  // namespace test_support
