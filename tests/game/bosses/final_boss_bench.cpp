// The final boss's form-3 rage with the enemy bullet pool full: one frame of the objects task
// (the boss, its rage's three volleys searching the full pool, the bullets' update and the
// collision pass) per iteration. The figure that matters is that frame as a share of one field
// (16.683 ms), `field_percent`, target at most 2.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>

#include <benchmark/benchmark.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/registers.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace {

constexpr double field_seconds = 0.016683;
constexpr EnemyKindRoutines final_boss_kind{stage5_boss_first, stage5_boss_start, stage5_boss_main};

// Every free record within the search limit (all three limit flags raised) takes a slow bullet
// spread over the field.
void fill_pool() {
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = g_bullets_clear_request = 1;
    for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
        reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(-19)) << 16) | 11;
        reg_d1 = static_cast<std::uint8_t>(i * 37);
        reg_d2 = (static_cast<std::uint32_t>(0x1000 + (i * 97) % 0x4000) << 16) | (0x0400 + (i * 53) % 0x2C00);
        reg_d3 = 0;
        reg_d4 = 0;
        reg_d5 = 0;
        bullet_spawn256();
    }
}

bool phase_running(std::uint8_t index) {
    return std::any_of(std::begin(boss_phase_storage.slots), std::end(boss_phase_storage.slots),
                       [index](const BossSlot& slot) { return slot.word != 0 && (slot.word & 0xFF) == index; });
}

void BM_FinalBossFormThreeRageFullPool(benchmark::State& state) {
    pc_arcade_address_init();
    checked_pointers_store();
    test_support::EnemyScenario s;
    s.kind(STAGE5_BOSS_KIND, final_boss_kind).objects().player1(0x1000, 0x1C00);
    s.loop(1).game_mode(0);
    s.place(STAGE5_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    for (int i = 0; i < 800 && !phase_running(6); ++i) s.run(1);
    // The rage alone, below both of its holds so that all three volleys fire.
    boss_phase_stop_all();
    boss_attack_stop_all();
    arcade_long_write(s.slot()->state, 0, 0x10000);
    reg_set_w(reg_d0, 13);
    boss_attack_start();
    s.run(40);
    std::size_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Every 16 frames the pool is filled afresh, outside the timing, so it stays full.
        if (frames++ % 16 == 0) {
            state.PauseTiming();
            fill_pool();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        s.run(1);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(g_bullets_alive);
    }
    const double per_frame = seconds / static_cast<double>(state.iterations());
    state.counters["field_percent"] = per_frame / field_seconds * 100.0;
    state.counters["bullets"] = g_bullets_alive;
}
BENCHMARK(BM_FinalBossFormThreeRageFullPool);

}  // namespace

BENCHMARK_MAIN();
