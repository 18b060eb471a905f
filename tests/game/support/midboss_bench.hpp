#pragma once
// The kind bench's clean start for a mid-boss's own tests, the bench of their tables that cleans
// itself, and the BCD sum their score checks use.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/enemies/ground.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace test_support {

// The arcade address image ready, the checked pointer tables stored once, no explosions, no
// bullets and empty sprite lists.
inline void midboss_bench_start() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    explosions_clear();
    bullets_clear();
    sprite_lists_reset();
}

// The clean start with the rank cleared and the random sequence from its start.
inline void midboss_bench_start_fresh_rank() {
    midboss_bench_start();
    rank_clear();
    rng_cursor = 0;
}

// The clean start with both players' chains cleared.
inline void midboss_bench_start_no_chains() {
    midboss_bench_start();
    p1_chain_state_clear();
    p2_chain_state_clear();
}

// The clean start of a mid-boss table's bench, made before its scenario.
struct MidbossBenchStart {
    MidbossBenchStart() { midboss_bench_start_fresh_rank(); }
};

// A mid-boss table's bench that cleans itself: the clean start with the rank cleared and the
// random sequence from its start, then the scenario; on leaving, the stage signal words it names,
// the scroll line and the raised bullet limits back to 0, the fades and the rank cleared.
//
//   test_support::MidbossTableBench bench{&g_enemy_signal_0, &g_enemy_signal_1};
//   EnemyScenario& s = bench.s;
class MidbossTableBench : private MidbossBenchStart {
public:
    EnemyScenario s;

    MidbossTableBench(std::initializer_list<std::uint16_t*> signals) : signals_(signals) {}
    ~MidbossTableBench() {
        for (std::uint16_t* signal : signals_) *signal = 0;
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
        g_scroll_line = 0;
        fades_reset();
        rank_clear();
    }
    MidbossTableBench(const MidbossTableBench&) = delete;
    MidbossTableBench& operator=(const MidbossTableBench&) = delete;

private:
    std::vector<std::uint16_t*> signals_;
};

// The sum of two scores of 8 BCD digits (a carry out of the top digit is lost).
inline std::uint32_t bcd_add(std::uint32_t a, std::uint32_t b) {
    std::uint32_t out = 0, carry = 0;
    for (int shift = 0; shift < 32; shift += 4) {
        std::uint32_t d = ((a >> shift) & 15) + ((b >> shift) & 15) + carry;
        carry = d > 9 ? 1 : 0;
        if (carry != 0) d -= 10;
        out |= d << shift;
    }
    return out;
}

}  // namespace test_support
