// The effect pools at their fullest in one frame: 80 explosions with drift, 20 debris pieces, 60
// sparks and 30 wrecks, each updated and drawn once, as the objects task runs them. The figure is
// the time of one such frame as a share of one field (16.683 ms); each pass first copies the
// pools back to their full state (about 10 KB, counted in the figure).
#include <chrono>
#include <cstdint>
#include <cstring>

#include <benchmark/benchmark.h>

#include "game/enemies/effects.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "platform/host/arcade_address.hpp"

namespace {

// One field in seconds, the divisor for the result: a frame that takes 0.000016683 s is reported
// as 0.1 percent.
constexpr double field_seconds = 0.016683;

// Holds the four pools with the counts of debris, sparks and wrecks. The explosions are copied as
// one whole object and have no count beside them.
struct Pools {
    ExplosionPool explosions;
    Debris debris[DEBRIS_COUNT];
    std::int16_t debris_count;
    Spark sparks[2 * SPARK_HALF_COUNT];
    std::int16_t spark_count;
    Wreck wrecks[WRECK_COUNT];
    std::int16_t wreck_count;
};

void pools_save(Pools& p) {
    p.explosions = g_explosion_pool;
    std::memcpy(p.debris, g_debris, sizeof p.debris);
    std::memcpy(p.sparks, g_sparks, sizeof p.sparks);
    std::memcpy(p.wrecks, g_wrecks, sizeof p.wrecks);
    p.debris_count = g_debris_count;
    p.spark_count = g_spark_count;
    p.wreck_count = g_wreck_count;
}
// The counts have to come back together with the records, because they say how full the arrays
// are. The frame counters are not part of the copy, so they run on from one pass to the next.
void pools_load(const Pools& p) {
    g_explosion_pool = p.explosions;
    std::memcpy(g_debris, p.debris, sizeof p.debris);
    std::memcpy(g_sparks, p.sparks, sizeof p.sparks);
    std::memcpy(g_wrecks, p.wrecks, sizeof p.wrecks);
    g_debris_count = p.debris_count;
    g_spark_count = p.spark_count;
    g_wreck_count = p.wreck_count;
}

// Every pool full, every record started and inside the field.
void pools_fill() {
    g_two_player_game = 1;
    g_loop = 0;
    std::uint16_t source[16] = {};
    reg_a6 = reinterpret_cast<std::uint8_t*>(source);
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
        reg_d0 = static_cast<std::uint16_t>(i % 2 ? 9 : 0x85);
        explosion_spawn();
        auto& e = *reinterpret_cast<Explosion*>(reg_a0);
        // Positions repeat but stay in range: y runs from 0x1000 to 0x2F00 and x from 0x0800 to
        // 0x2600. Record 33, for example, gets y 0x1100 and x 0x0A00.
        e.y = static_cast<std::int16_t>(0x1000 + 0x100 * (i % 32));
        e.x = static_cast<std::int16_t>(0x0800 + 0x200 * (i % 16));
        e.draw_code = static_cast<std::uint16_t>(4 * (i % 5));
        // The cast keeps the low byte, so record 24 gets 264 - 256 = 8.
        arcade_byte_write(&e, 26, static_cast<std::uint8_t>(i * 11));
        arcade_byte_write(&e, 27, 3);
        e.decel_y = 1;
        arcade_byte_write(&e, 32, 3);
    }
    // This update comes before the pools are saved, so that every timed pass begins with started
    // explosions.
    explosions_update();
    source[1] = 0x3000;
    source[2] = 0x1C00;
    // The low byte of the high word is the number of pieces less one. It is 9 in both calls, so 10
    // + 10 pieces fill the 20 records.
    reg_d0 = 0x00090400;
    debris_spawn();
    reg_d0 = 0x1009FB00;
    debris_spawn();
    for (std::size_t i = 0; i < SPARK_HALF_COUNT; ++i) {
        sparks_spawn_for_laser_first_half();
        sparks_spawn_for_laser_second_half();
    }
    for (std::size_t i = 0; i < WRECK_COUNT; ++i) {
        reg_d0 = 4 * (i % 4);
        reg_d1 = 0;
        // Two words are packed into one register, and neither overflows into the other. Wreck 7
        // gets 0x0800 + 0x0C00 = 0x1400 in the high word and 0x0400 + 0x0C00 + 1 = 0x1001 in the
        // low word.
        reg_d2 = (static_cast<std::uint32_t>(0x0800 + 0x0C00 * (i % 6)) << 16) | (0x0400 + 0x0C00 * (i / 6) + i % 6);
        wreck_spawn_b();
    }
}

void BM_EffectsFullFrame(benchmark::State& state) {
    pc_arcade_address_init();
    checked_pointers_store();
    pools_fill();
    // A pool that is only partly full would give a figure that is too low. SkipWithError does not
    // leave the function by itself, hence the return.
    if (g_debris_count != static_cast<std::int16_t>(DEBRIS_COUNT) || g_spark_count != 60 ||
        g_wreck_count != static_cast<std::int16_t>(WRECK_COUNT)) {
        state.SkipWithError("the pools did not fill");
        return;
    }
    Pools full{};
    pools_save(full);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        pools_load(full);
        // Without the reset, the sprites of earlier passes would pile up in the queues.
        sprite_lists_reset();
        frame_counters_advance();
        wrecks_update();
        explosions_update();
        debris_update();
        sparks_update();
        benchmark::DoNotOptimize(g_sprite_sparks_used);
        benchmark::DoNotOptimize(g_sprite_layer1_used);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double per_frame = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["field_percent"] = per_frame / field_seconds * 100.0;
}
BENCHMARK(BM_EffectsFullFrame);

}  // namespace

BENCHMARK_MAIN();
