// The bullet update with the whole pool live and every record within the search limit: a mix of
// animated, oriented, blinking, bouncing and steering types (the steering ones also move their
// sprite to the second queue). The figure that matters is one update as a share of one field
// (16.683 ms). The program fails when the pool is not full after it has been laid out, so that
// the test command's brief run catches a bench that no longer measures its scene.

#include <chrono>
#include <cstdint>
#include <cstdio>

#include <benchmark/benchmark.h>

#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/support/bench_scene.hpp"

namespace {

constexpr std::uint16_t types[] = {0, 8, 3, 25, 27, 11, 20, 23, 7, 33};

std::size_t live_bullets() {
    std::size_t live = 0;
    for (const EnemyBullet& b : g_bullets.bullets) live += (b.flags & BULLET_LIVE) != 0;
    return live;
}

void fill_pool() {
    bullets_clear();
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = g_bullets_clear_request = 1;
    for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
        const std::uint16_t type = types[i % std::size(types)];
        reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(-19)) << 16) | type;
        reg_d1 = static_cast<std::uint8_t>(i * 37);
        reg_d2 = (static_cast<std::uint32_t>(0x1000 + (i * 97) % 0x4000) << 16) | (0x0400 + (i * 53) % 0x2C00);
        reg_d3 = 0;
        reg_d4 = 0x01010003;
        reg_d5 = 0x01010001;
        bullet_spawn256();
    }
}

void BM_BulletsUpdateFullPool(benchmark::State& state) {
    pc_arcade_address_init();
    checked_pointers_store();
    g_loop = 0;
    fill_pool();
    if (live_bullets() != BULLET_POOL_SIZE) {
        bench_scene::fail(state, "bullets_bench", "the pool is not full");
        return;
    }
    std::size_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Every 64 frames the pool is laid out afresh, outside the timing, so it stays full.
        if (frames++ % 64 == 0) {
            state.PauseTiming();
            fill_pool();
            state.ResumeTiming();
        }
        g_sprite_bullets_used = 0;
        g_sprite_bullets2_used = 0;
        seconds += bench_scene::timed([&] { bullets_update(); });
        benchmark::DoNotOptimize(g_bullets_alive);
    }
    const double per_frame = seconds / static_cast<double>(state.iterations());
    state.counters["field_percent"] = bench_scene::field_percent(per_frame);
    state.counters["alive"] = g_bullets_alive;
}
BENCHMARK(BM_BulletsUpdateFullPool);

}  // namespace

int main(int argc, char** argv) { return bench_scene::main(argc, argv); }
