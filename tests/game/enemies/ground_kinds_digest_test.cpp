// A synthetic section of the ground kinds: small tanks a and b, the large tank, a hatch gunner, a
// spawner that streams tanks b, the formation fire timer, the warning sign and stage-2
// installations, with players in place and hits
// on the way. Two runs from the same start give one digest of the pools, bullets, effects and
// signal words.
#include <cstdint>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/small_tanks.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/fnv.hpp"

namespace ground_kinds_digest_test_cases {

using test_support::fnv;
using test_support::FNV_OFFSET;

using test_support::EnemyScenario;

// Each fnv call takes the hash so far as its seed, so the order of the calls is part of the
// result. Whole objects are hashed as raw bytes, unused slots included, so stale data left in a
// pool changes the digest too. The random cursor is included so that runs which drew a different
// number of values differ even where their pools agree.
std::uint64_t digest() {
    std::uint64_t h = FNV_OFFSET;
    h = fnv(h, g_enemy_slots, sizeof g_enemy_slots);
    h = fnv(h, g_enemy_entities, sizeof g_enemy_entities);
    h = fnv(h, &g_bullets, sizeof g_bullets);
    h = fnv(h, &g_explosion_pool, sizeof g_explosion_pool);
    h = fnv(h, g_wrecks, sizeof g_wrecks);
    h = fnv(h, &g_enemy_signal_0, sizeof g_enemy_signal_0);
    h = fnv(h, &g_enemy_signal_1, sizeof g_enemy_signal_1);
    h = fnv(h, &rng_cursor, sizeof rng_cursor);
    return h;
}

struct SectionRun {
    std::uint64_t digest;
    // Bullets still live after the last frame, not the number fired.
    int bullets;
    // The highest g_enemy_count seen after any one frame.
    std::size_t most_enemies;
};

SectionRun play() {
    // These pools are globals that outlive a run, so without the clears the second run would start
    // from the remains of the first.
    explosions_clear();
    wrecks_clear();
    bullets_clear();
    rank_clear();
    sprite_lists_reset();
    EnemyScenario s;
    // The three words hold one zero-based stage index at scales 1, 2 and 4, so they have to be set
    // together: index 1 gives 1, 2 and 4.
    g_stage = 1;
    g_stage_x2 = 2;
    g_stage_x4 = 4;
    const auto still = s.path({0x50, 0x00, 0x10, 0x00, 0x40, 0x00});
    const auto crawl = s.path({0x48, 0x00, 0x28, 0x00, 0xC0, 0x08, 0x10, 0x00});
    const auto gunner = s.path({0x30, 0x00, 0x1C, 0x00, 0xC0, 0x08, 0x00, 90, 0x8A});
    const auto stream = s.path({0x40, 0x00, 0x18, 0x00, 0x00, 17, 0x00, 6, 0x00, 40, 0xC0, 0x10, 0x20, 0x00});
    const auto any = s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00});
    s.place(16, still).player1(0x7000, 0x1800).player2(0x6800, 0x2400).damage(150, 0, 193).damage(400, 0, 300);
    s.place(17, crawl, 0, 4, 1);
    s.place(27, gunner, 0, 4, 1);
    s.place(33, stream, 0, 4, 1);
    s.place(166, any, 0, 4, 1);
    s.place(49, any, 0, 4, 1);
    s.place(26, crawl, 0, 6, 1);
    s.place(148, still, 0, 8, 1);
    s.place(144, crawl, 0, 10, 1);
    s.place(146, still, 0, 2, 1);
    s.place(150, still, 0, 12, 1);
    // Set after the placements, so the first frame starts from cursor 0 whatever happened before
    // it.
    rng_cursor = 0;
    SectionRun r{0, 0, 0};
    for (int frame = 1; frame <= 600; ++frame) {
        // Emptied each frame so that queued sprites do not pile up over the 600 frames.
        sprite_lists_reset();
        s.run(1);
        r.most_enemies = std::max<std::size_t>(r.most_enemies, g_enemy_count);
    }
    for (const EnemyBullet& b : g_bullets.bullets) r.bullets += (b.flags & BULLET_LIVE) != 0;
    // Must come before the resets below, since the digest covers both signal words.
    r.digest = digest();
    g_stage = g_stage_x2 = g_stage_x4 = 0;
    g_enemy_signal_0 = g_enemy_signal_1 = 0;
    return r;
}

TEST(GroundKindsDigest, TwoRunsOfASyntheticSectionAgree) {
    pc_arcade_address_init();
    // A first entry still equal to placeholder 0 means the table is unfilled; a test run earlier
    // in the same process may have filled it already.
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    if (arcade_long_read(small_tank_draw_routines.data(), 0) == arcade_long_get(slot_placeholder(0)))
        pointer_tables_init();
    const SectionRun first = play();
    const SectionRun second = play();
    // The digests are compared only with each other, so a change in behaviour that affects both
    // runs alike still passes.
    EXPECT_EQ(first.digest, second.digest);
    // Two empty runs would agree as well, so these two checks keep the comparison meaningful.
    EXPECT_GT(first.bullets, 0) << "the section must actually fire";
    EXPECT_GE(first.most_enemies, 6u) << "the section must actually be busy";
}

}  // namespace ground_kinds_digest_test_cases
