#pragma once
// What the scene benchmarks share: the field their figures are shares of, the timing of one
// measured step, a scene that no longer holds (the run is marked failed, and so is the program,
// so that the test command's brief run catches a bench that no longer measures its scene), and
// the program's main.

#include <chrono>
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

namespace bench_scene {

// One field: 16.683 ms.
inline constexpr double field_seconds = 0.016683;
// Set once a scene has not held.
inline bool broken = false;

// The seconds one call of `step` takes.
template <class Step>
double timed(Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds a frame as a share of one field, in percent.
inline double field_percent(double seconds_per_frame) { return seconds_per_frame / field_seconds * 100.0; }

// The scene has lost what it is there to measure: `what` on the standard error after the
// program's name, and the run skipped with it.
inline void fail(benchmark::State& state, const char* program, const std::string& what) {
    broken = true;
    std::fprintf(stderr, "%s: %s\n", program, what.c_str());
    state.SkipWithError(what.c_str());
}

// The program: the benchmarks asked for, then status 1 when a scene did not hold.
inline int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return broken ? 1 : 0;
}

}  // namespace bench_scene
