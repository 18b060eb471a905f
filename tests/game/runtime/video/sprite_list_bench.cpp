// The frame sprite list build at its heaviest: every category queue full, so the budget drops
// the sparks and the debris, the merge stops at the list's maximum (498 sprites in play-mode) and
// the conversion writes the full list with its fillers. The figure that matters is the time of
// one build as a share of one field (16.683 ms).
//
// The build empties the queues by their counts only; each pass puts the counts back, so the
// queues are full again without rewriting their entries.

#include <chrono>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/edition/edition.hpp"
#include "game/runtime/video/sprite_queue.hpp"

namespace {

constexpr double field_seconds = 0.016683;

std::vector<std::uint16_t> fill_every_queue() {
    sprite_lists_reset();
    std::vector<std::uint16_t> counts;
    for (std::size_t i = 0; i < SPRITE_CATEGORY_COUNT; ++i) {
        const auto c = static_cast<SpriteCategory>(i);
        // Layer 1's direct entries stay empty: its room also holds the merged list.
        const std::size_t entries = c == SpriteCategory::layer1 ? 0 : sprite_queue_room(c);
        for (std::size_t n = 0; n < entries; ++n) {
            SpriteEntry* e = sprite_queue_reserve(c);
            *e = SpriteEntry{static_cast<std::uint16_t>(0x8000 | (n % 448)), static_cast<std::uint16_t>(0x8000 | (n % 224)),
                             static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(n), 0x0410,
                             static_cast<std::uint16_t>(n % 32)};
        }
        counts.push_back(sprite_queue_used(c));
    }
    return counts;
}

void BM_SpriteListBuildFull(benchmark::State& state) {
    const std::vector<std::uint16_t> counts = fill_every_queue();
    std::size_t sprites = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::size_t i = 0; i < SPRITE_CATEGORY_COUNT; ++i) sprite_queue_used(static_cast<SpriteCategory>(i)) = counts[i];
        sprite_lists_build();
        benchmark::DoNotOptimize(g_arcade_sprites[0]);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    for (std::size_t i = 0; i < ARCADE_SPRITE_ENTRY_COUNT; ++i) {
        const ArcadeSpriteEntry& e = g_arcade_sprites[i];
        if ((e.position_long | e.position_short | e.code_high | e.code_low | e.size) == 0) break;
        if (e.code_high != SPRITE_FILLER.code_high || e.position_long != SPRITE_FILLER.position_long) ++sprites;
    }
    if (sprites != SPRITE_LIST_MAX_SPRITES) {
        state.SkipWithError("the list is not full");
        return;
    }
    const double per_build = elapsed.count() / static_cast<double>(state.iterations());
    state.counters["sprites"] = static_cast<double>(sprites);
    state.counters["field_percent"] = per_build / field_seconds * 100.0;
}
BENCHMARK(BM_SpriteListBuildFull);

}  // namespace

BENCHMARK_MAIN();
