// A synthetic stage-3 section with every stage-3 kind: the four turning guns, a large gun at
// line 72 holding the section signals, a wing gunner, small tanks c, small flyers a and b, the
// flyer spawner, a hover gunner, the cloud and the signal timer, with players in place and hits
// on the way. Two runs from the same start give one digest of the pools, bullets, effects, the
// request queue and the signal words.
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "game/play/random.hpp"
#include "tests/game/enemies/stage3_rig.hpp"
#include "tests/game/support/fnv.hpp"

namespace stage3_kinds_digest_test_cases {

using test_support::fnv;
using test_support::FNV_OFFSET;

using namespace stage3_rig;

std::uint64_t digest() {
    std::uint64_t h = FNV_OFFSET;
    h = fnv(h, g_enemy_slots, sizeof g_enemy_slots);
    h = fnv(h, g_enemy_entities, sizeof g_enemy_entities);
    h = fnv(h, g_spawn_requests, sizeof g_spawn_requests);
    h = fnv(h, &g_bullets, sizeof g_bullets);
    h = fnv(h, &g_explosion_pool, sizeof g_explosion_pool);
    h = fnv(h, g_wrecks, sizeof g_wrecks);
    for (const std::uint16_t* signal : {&g_enemy_signal_0, &g_enemy_signal_1, &g_enemy_signal_2, &g_enemy_signal_8,
                                        &g_enemy_signal_d, &g_enemy_signal_e})
        h = fnv(h, signal, sizeof *signal);
    h = fnv(h, &rng_cursor, sizeof rng_cursor);
    return h;
}

struct SectionRun {
    std::uint64_t digest;
    int bullets;
    std::size_t most_enemies;
    int signal_8_pulses;
    bool signal_0_dropped;
};

SectionRun play() {
    fresh();
    EnemyScenario s;
    s.stage(2).rank(96).player1(0x1800, 0x1400).player2(0x1400, 0x2800).record();
    constexpr std::int16_t LINE = 72;
    const auto still = [&s](std::int16_t y, std::int16_t x) { return still_path(s, y, x); };
    s.place(59, still(0x4800, 0x1C00), 0, 4, LINE);  // the followed enemy: the section's large gun
    s.place(55, still(0x5800, 0x0C00), 0, 4, LINE);
    s.place(56, still(0x6000, 0x2C00), 0, 4, LINE);
    s.place(57, still(0x3800, 0x0800), 0, 4, LINE);
    s.place(58, still(0x3C00, 0x3000), 0, 4, LINE);
    s.place(60, still(0x5C00, 0x1C00), 0, 4, LINE);
    s.place(61, heading_path(s, 0x5000, 0x1000, 16, 2), 0, 4, LINE);
    s.place(61, still(0x4400, 0x2800), 0, 4, LINE);
    s.place(62, heading_path(s, 0x7000, 0x0C00, 32, 24), 0, 4, LINE);
    s.place(62, heading_path(s, 0x7000, 0x2C00, 34, 24), 0, 4, LINE);
    s.place(63, heading_path(s, 0x7000, 0x1C00, 32, 24), 0, 4, LINE);
    s.place(89, still(0x7000, 0x1C00), 0, 4, LINE);
    s.place(22, heading_path(s, 0x6800, 0x1800, 33, 4), 0, 4, LINE);
    s.place(25, still(0, 0), 0, 4, LINE);
    s.request(20, -1);
    g_enemy_signal_e = 1;
    s.rng(0);
    // The large gun dies after its protection; a few others take hits on the way.
    s.damage(260, 0, 0x2000);
    for (int f = 40; f <= 360; f += 40) {
        for (std::size_t slot = 1; slot < 12; slot += 3) s.damage_slot(f + static_cast<int>(slot), slot, 0, 0x0100, f / 40 % 2);
    }
    SectionRun r{0, 0, 0, 0, false};
    for (int frame = 1; frame <= 420; ++frame) {
        if (frame == 300) g_enemy_signal_e = 0;
        sprite_lists_reset();
        s.run(1);
        r.most_enemies = std::max<std::size_t>(r.most_enemies, g_enemy_count);
        r.signal_8_pulses += g_enemy_signal_8 != 0;
        r.signal_0_dropped |= frame > 260 && g_enemy_signal_0 == 0;
    }
    for (const EnemyBullet& b : g_bullets.bullets) r.bullets += (b.flags & BULLET_LIVE) != 0;
    r.digest = digest();
    game_stage_signals_clear();
    return r;
}

TEST(Stage3KindsDigest, TwoRunsOfASyntheticSectionAgree) {
    const SectionRun first = play();
    const SectionRun second = play();
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_GT(first.bullets, 0) << "the section must actually fire";
    EXPECT_GE(first.most_enemies, 12u) << "the section must actually be busy";
    EXPECT_EQ(first.signal_8_pulses, 4 * 13 + 1) << "the timer's rhythm over 420 frames";
    EXPECT_TRUE(first.signal_0_dropped) << "the large gun's death drops its signal";
}

}  // namespace stage3_kinds_digest_test_cases
