#pragma once
// The figures that the drawing benchmarks print against their floor (SDL doing the same final
// drawing alone): their own path and the floor as shares of a field, and the ratio of the two,
// which is the overhead the targets bound.

#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

inline constexpr double field_seconds = 0.016683;  // one field at 60000/1001 Hz

// The counters "<ours>_field_percent", "floor_field_percent" and "ratio" from the times that all
// iterations spent on each.
inline void report_against_floor(benchmark::State& state, const std::string& ours,
                                 std::chrono::duration<double> ours_time, std::chrono::duration<double> floor_time) {
    const double n = static_cast<double>(state.iterations());
    const double ours_frame = ours_time.count() / n;
    const double floor_frame = floor_time.count() / n;
    state.counters[ours + "_field_percent"] = ours_frame / field_seconds * 100.0;
    state.counters["floor_field_percent"] = floor_frame / field_seconds * 100.0;
    state.counters["ratio"] = ours_frame / floor_frame;
}
