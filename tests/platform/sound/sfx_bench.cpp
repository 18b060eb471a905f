// Cost of the effect mixer: sixteen voices (every voice busy, the looped sounds of the test disc,
// most of them at half the output rate so the interpolation runs) mixed for one second of output
// in the callback's chunks of 256 frames. The figure that matters is that second's cost as a
// share of one core's second; the target is at most 1%.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/sound/sfx.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr std::uint32_t chunk_frames = 256;

void BM_MixOneSecondOfSixteenVoices(benchmark::State& state) {
    TempFolder folder;
    const std::string disc = folder.file("disc.iso");
    if (!iso::save_file(disc, iso::build_image(test_disc::build_test_disc())) || !pc_sfx_load(disc.c_str())) {
        state.SkipWithError("the test disc's sound banks did not load");
        return;
    }
    const std::uint32_t looped[] = {1, 9, 17, 36, 44, 49};
    for (std::uint32_t v = 0; v < sfx_voice_count; ++v) pc_sfx_play(looped[v % 6] | sfx_id_loop_bit, 200);

    std::vector<float> chunk(chunk_frames);
    bool ok = true;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::uint32_t done = 0; done < sfx_output_rate; done += chunk_frames) {
            ok &= pc_sfx_render(chunk.data(), std::min(chunk_frames, sfx_output_rate - done));
            benchmark::DoNotOptimize(chunk.data());
        }
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    pc_sfx_shutdown();
    if (!ok) {
        state.SkipWithError("the mixer refused to render");
        return;
    }
    const double per_second_of_output = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["core_percent"] = per_second_of_output * 100.0;
}
BENCHMARK(BM_MixOneSecondOfSixteenVoices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
