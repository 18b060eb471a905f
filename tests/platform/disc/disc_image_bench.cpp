// Lookup cost of the disc image index: each game file request is one lookup, so the figure
// that matters is the time per lookup as a share of one field (16.683 ms).

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/disc/disc_image.hpp"
#include "tests/support/disc_test_support.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

constexpr double field_seconds = 0.016683;
constexpr int folder_count = 40;
constexpr int files_per_folder = 100;

// Several thousand files in two levels of folders, as the game's data folders are laid out.
iso::Image bench_disc() {
    iso::Image image;
    image.files.push_back({"QTRX_418.06;1", text_bytes("boot")});
    char path[64];
    for (int d = 0; d < folder_count; ++d) {
        for (int f = 0; f < files_per_folder; ++f) {
            std::snprintf(path, sizeof path, "DATA/ST%02d/OBJ%04d.BIN;1", d, f);
            image.files.push_back({path, {}});
        }
    }
    return image;
}

// The game's own form: device prefix, backslashes and the version suffix.
std::vector<std::string> console_paths() {
    std::vector<std::string> paths;
    char path[64];
    for (int i = 0; i < folder_count * files_per_folder; i += 7) {
        std::snprintf(path, sizeof path, "cdrom0:\\DATA\\ST%02d\\OBJ%04d.BIN;1", i % folder_count,
                      (i * 13) % files_per_folder);
        paths.push_back(path);
    }
    return paths;
}

// Time per lookup as parts per million of a field: a percentage this small would print with a
// unit prefix and read as a time.
void set_field_share(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double per_lookup = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["field_ppm"] = per_lookup / field_seconds * 1e6;
}

void BM_DiscImageFind(benchmark::State& state) {
    TempFolder temp;
    DiscImagePtr disc = open_image(bench_disc(), temp.file("bench.iso"));
    if (!disc) {
        state.SkipWithError("could not write or open the benchmark image");
        return;
    }
    const std::vector<std::string> paths = console_paths();
    std::size_t next = 0;
    DiscExtent extent{};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool found = disc_image_find(disc.get(), paths[next].c_str(), &extent);
        benchmark::DoNotOptimize(found);
        benchmark::DoNotOptimize(extent);
        if (++next == paths.size()) next = 0;
    }
    set_field_share(state, start);
    state.counters["files"] = static_cast<double>(disc->count);
}
BENCHMARK(BM_DiscImageFind);

void BM_DiscImageFindMissing(benchmark::State& state) {
    TempFolder temp;
    DiscImagePtr disc = open_image(bench_disc(), temp.file("bench.iso"));
    if (!disc) {
        state.SkipWithError("could not write or open the benchmark image");
        return;
    }
    DiscExtent extent{};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bool found = disc_image_find(disc.get(), "cdrom0:\\DATA\\ST20\\NOSUCH.BIN;1", &extent);
        benchmark::DoNotOptimize(found);
    }
    set_field_share(state, start);
}
BENCHMARK(BM_DiscImageFindMissing);

}  // namespace

BENCHMARK_MAIN();
