#pragma once
// Watches a boss fight for the Ivory Crown edition's burst: the pass that clears the explosion
// pool and fills its first 39 records (kind 0x85 first with delay 4, kind 0x84 last with delay 6;
// the big blast may follow them). It keeps where the burst went off and where the watched entity
// stood after the frame before (the modes step before the movement), each as a CoordPair, long
// axis in the high half.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/enemies/effects.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace test_support {

struct IvoryBurstWatch {
    int count = 0;  // 39 once seen at one place; -1 when its records stood apart
    std::uint32_t at = 0, entity_at = 0, last_at = 0;
};

inline std::uint32_t ivory_burst_pair(std::int16_t y, std::int16_t x) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16 | static_cast<std::uint16_t>(x);
}

// Registers the two probes on `s`; the result lives as long as the scenario's probes.
inline std::shared_ptr<IvoryBurstWatch> ivory_burst_watch(EnemyScenario& s, std::size_t entity) {
    auto w = std::make_shared<IvoryBurstWatch>();
    s.add_pass_probe([w](EnemyScenario&, int) {
        const auto live = std::count_if(g_explosions, g_explosions + EXPLOSION_COUNT,
                                        [](const Explosion& e) { return e.kind != 0; });
        if (w->count != 0 || live < 39 || (g_explosions[0].kind & 0xFF) != 0x85 || g_explosions[0].delay != 4 ||
            (g_explosions[38].kind & 0xFF) != 0x84 || g_explosions[38].delay != 6)
            return;
        w->count = 39;
        for (std::size_t i = 1; i < 39; ++i)
            if (g_explosions[i].y != g_explosions[0].y || g_explosions[i].x != g_explosions[0].x) w->count = -1;
        w->at = ivory_burst_pair(g_explosions[0].y, g_explosions[0].x);
        w->entity_at = w->last_at;
    });
    s.add_probe([w, entity](EnemyScenario& sc, int) {
        w->last_at = ivory_burst_pair(sc.entity(entity)->y, sc.entity(entity)->x);
    });
    return w;
}

}  // namespace test_support
