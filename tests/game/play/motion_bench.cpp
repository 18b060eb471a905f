// The motion library under a heavy frame's load: 512 objects moved along their direction and
// bounds-checked, and 128 aims with a distance each, as a full bullet pool and a screen of
// enemies ask of it. The figure that matters is the time of one such frame as a share of one
// field (16.683 ms).

#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/play/motion.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"

namespace {

constexpr double field_seconds = 0.016683;
constexpr std::size_t OBJECTS = 512;
constexpr std::size_t AIMS = 128;
constexpr std::size_t RECORD_BYTES = 48;

void BM_MotionHeavyFrame(benchmark::State& state) {
    std::vector<std::uint8_t> records(OBJECTS * RECORD_BYTES);
    for (std::size_t i = 0; i < OBJECTS; ++i) {
        std::uint8_t* r = &records[i * RECORD_BYTES];
        arcade_word_write(r, 2, static_cast<std::uint16_t>(0x1000 + 37 * i));
        arcade_word_write(r, 4, static_cast<std::uint16_t>(0x0400 + 23 * i));
        arcade_byte_write(r, 26, static_cast<std::uint8_t>(i * 7));
        arcade_byte_write(r, 27, static_cast<std::uint8_t>(8 + i % 24));
    }
    std::uint32_t outside = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::size_t i = 0; i < OBJECTS; ++i) {
            reg_a6 = &records[i * RECORD_BYTES];
            entity_advance256();
            entity_check_bounds();
            outside += cond_flag;
        }
        for (std::size_t i = 0; i < AIMS; ++i) {
            reg_a6 = &records[i * RECORD_BYTES];
            reg_set_w(reg_d2, static_cast<std::uint16_t>(0x2000 + 13 * i));
            reg_set_w(reg_d3, static_cast<std::uint16_t>(0x1C00 - 11 * i));
            direction_to_point();
            reg_set_w(reg_d2, static_cast<std::uint16_t>(0x2000 + 13 * i));
            reg_set_w(reg_d3, static_cast<std::uint16_t>(0x1C00 - 11 * i));
            entity_distance_to();
        }
        benchmark::DoNotOptimize(outside);
        benchmark::DoNotOptimize(reg_d1);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double per_frame = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["field_percent"] = per_frame / field_seconds * 100.0;
}
BENCHMARK(BM_MotionHeavyFrame);

}  // namespace

BENCHMARK_MAIN();
