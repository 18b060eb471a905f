// A synthetic section of every mid-size kind: the five flyers, the three tanks (one rolling out
// from under cover), the carriers, both containers, the three ground turrets and the water
// flower, with both players in place and hits on every live enemy every 40 frames. Two runs from
// the same start give one digest of the pools, bullets, effects, items, pickups, signal words and
// the random cursor; so does the Ivory Crown edition where it exists.
#include <algorithm>
#include <cstdint>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/play/random.hpp"
#include "tests/game/enemies/midsize_bench.hpp"
#include "tests/game/support/fnv.hpp"

namespace midsize_kinds_digest_test_cases {

using test_support::fnv;
using test_support::FNV_OFFSET;

using namespace midsize_bench;

std::uint64_t digest() {
    std::uint64_t h = FNV_OFFSET;
    h = fnv(h, g_enemy_slots, sizeof g_enemy_slots);
    h = fnv(h, g_enemy_entities, sizeof g_enemy_entities);
    h = fnv(h, &g_bullets, sizeof g_bullets);
    h = fnv(h, &g_explosion_pool, sizeof g_explosion_pool);
    h = fnv(h, g_wrecks, sizeof g_wrecks);
    h = fnv(h, &g_item_block, sizeof g_item_block);
    h = fnv(h, g_pickups, sizeof g_pickups);
    h = fnv(h, &rng_cursor, sizeof rng_cursor);
    return h;
}

struct SectionRun {
    std::uint64_t digest;
    int bullets, kills;
    std::size_t most_enemies;
};

SectionRun play() {
    clean();
    EnemyScenario s;
    s.stage(1);
    g_two_player_game = 0;
    auto at = [&](std::int16_t y, std::int16_t x, std::initializer_list<std::uint8_t> prefix = {},
                  std::uint8_t motion = 0x40) { return still_path(s, y, x, prefix, motion); };
    s.place(128, at(0x6000, 0x0800), 0, 4, 10);
    s.place(129, at(0x6800, 0x3000), 0, 4, 10);
    s.place(130, at(0x5C00, 0x1800), 0, 4, 10);
    s.place(131, at(0x6400, 0x2400), 0, 4, 10);
    s.place(149, at(0x5400, 0x3400), 0, 4, 10);
    s.place(132, at(0x3000, 0x0C00, {0x82, 0x01, 0xC0, 0x08}, 0x00), 0, 4, 10);
    s.place(136, at(0x3800, 0x2000, {0xC0, 0x04}, 0x10), 0, 4, 10);
    s.place(151, at(0x4000, 0x3800, {0x88, 0x01}), 0, 4, 10);
    s.place(133, at(0x5000, 0x1000), 0, 4, 10);
    s.place(134, at(0x4C00, 0x2C00), 0, 4, 10);
    s.place(138, at(0x2800, 0x1400), 0, 4, 10);
    s.place(139, at(0x2C00, 0x2800), 0, 4, 10);
    s.place(142, at(0x2400, 0x0600), 0, 4, 10);
    s.place(137, at(0x2600, 0x3A00), 0, 4, 10);
    s.place(143, at(0x3400, 0x1A00), 0, 4, 10);
    s.place(141, at(0x3C00, 0x3000), 0, 4, 10);
    s.player1(0x0C00, 0x1400).player2(0x1000, 0x3000).rng(0);
    SectionRun r{0, 0, 0, 0};
    for (int frame = 1; frame <= 480; ++frame) {
        sprite_lists_reset();
        if (frame % 40 == 0) {
            for (std::size_t slot = 0; slot < ENEMY_SLOT_COUNT; ++slot) {
                EnemyEntity* e = EnemyScenario::slot_entity(slot);
                if (e == nullptr || (e->flags & ENTITY_LIVE) == 0) continue;
                e->hp = static_cast<std::int16_t>(e->hp - 700);
                e->flags = static_cast<std::uint16_t>(e->flags | (slot % 2 == 0 ? 0x1000 : 0x0800));
            }
        }
        s.run(1);
        r.most_enemies = std::max<std::size_t>(r.most_enemies, g_enemy_count);
    }
    for (const EnemyBullet& b : g_bullets.bullets) r.bullets += (b.flags & BULLET_LIVE) != 0;
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) r.kills += g_explosions[i].kind != 0;
    r.digest = digest();
    g_two_player_game = 1;
    return r;
}

TEST(MidsizeKindsDigest, TwoRunsOfASyntheticSectionAgree) {
    const SectionRun first = play();
    const SectionRun second = play();
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_GT(first.bullets, 0) << "the section must actually fire";
    EXPECT_GT(first.kills, 0) << "the section must actually destroy";
    EXPECT_GE(first.most_enemies, 20u) << "every kind must take part";
#if !EMBER_EDITION
    g_ivory_crown_active = 1;
    const SectionRun ivory = play();
    const SectionRun ivory_again = play();
    g_ivory_crown_active = 0;
    EXPECT_EQ(ivory.digest, ivory_again.digest);
    EXPECT_NE(ivory.digest, first.digest);
#endif
}

}  // namespace midsize_kinds_digest_test_cases
