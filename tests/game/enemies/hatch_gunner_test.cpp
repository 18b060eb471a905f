// The hatch gunner placed through a spawn list: its live count in g_enemy_signal_0 on every way
// out, its hatch burst and its fan.
#include "game/enemies/hatch_gunner.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/pickups.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace hatch_gunner_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t HATCH_GUNNER = 27;
constexpr std::uint8_t PATH_END = 0x8A;

void boot_links() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
}

class HatchGunner : public testing::Test {
protected:
    void SetUp() override {
        boot_links();
        explosions_clear();
        wrecks_clear();
        bullets_clear();
        rank_clear();
        sprite_lists_reset();
    }
    void TearDown() override {
        g_enemy_signal_0 = 0;
        g_bullets_blocked = 0;
    }
    // Frames holding new bullets of `type`, and how many.
    static void record(EnemyScenario& s, std::map<int, int>& frames, std::uint16_t type) {
        auto seen = std::make_shared<std::vector<bool>>(BULLET_POOL_SIZE, false);
        s.add_probe([&frames, type, seen](EnemyScenario&, int frame) {
            for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
                const EnemyBullet& b = g_bullets.bullets[i];
                const bool live = (b.flags & BULLET_LIVE) != 0;
                if (live && !(*seen)[i] && (b.flags & BULLET_TYPE_MASK) == type) ++frames[frame];
                (*seen)[i] = live;
            }
        });
    }
};

std::vector<std::uint16_t> counts(const EnemyScenario& s) {
    std::vector<std::uint16_t> values;
    for (const auto& signal : s.signals())
        if (std::string(signal.name) == "g_enemy_signal_0") values.push_back(signal.value);
    return values;
}

// Two gunners count 2; one whose path ends and one that drives out of its window take it back
// to 0, one each.
TEST_F(HatchGunner, TwoGunnersCountTwoThenZero) {
    EnemyScenario s;
    const auto ends = s.path({0x40, 0x00, 0x10, 0x00, 0x40, 30, PATH_END});
    const auto leaves = s.path({0x40, 0x00, 0x20, 0x00, 0xC0, 0x40, 0x20, 0x00});  // fast, towards -long
    s.place(HATCH_GUNNER, ends).place(HATCH_GUNNER, leaves).player1(0x7000, 0x1800);
    s.run(300);
    EXPECT_EQ(counts(s), std::vector<std::uint16_t>({2, 1, 0}));
    EXPECT_EQ(g_enemy_signal_0, 0);
}

// A path that ends at once gives the count back in the same frame; a gunner that leaves after
// something else set the word to 0 leaves it at 0.
TEST_F(HatchGunner, CountNeverLeaksNorWraps) {
    {
        EnemyScenario s;
        s.place(HATCH_GUNNER, s.path({0x40, 0x00, 0x10, 0x00, PATH_END}));
        s.run(3);
        EXPECT_EQ(g_enemy_signal_0, 0);
        EXPECT_EQ(s.removal_frame(), 1);
    }
    {
        EnemyScenario s;
        s.place(HATCH_GUNNER, s.path({0x40, 0x00, 0x10, 0x00, 0xC0, 0x40, 0x20, 0x00}));
        s.run(1);
        EXPECT_EQ(g_enemy_signal_0, 1);
        g_enemy_signal_0 = 0;  // as the stage-2 mid-boss does when it dies
        s.run(300);
        EXPECT_GT(s.removal_frame(), 0);
        EXPECT_EQ(g_enemy_signal_0, 0);
    }
}

// Destroyed: the count drops, three blasts, a wreck under it, and four score pickups of kind 2 at
// the gunner's place plus (0x400, 0x280), (0x400, -0x280), (-0x400, -0x280), (-0x400, 0x280),
// each added as one long (a negative short half carries into the long half).
TEST_F(HatchGunner, DestroyedReleasesItsCount) {
    pickups_clear();
    EnemyScenario s;
    s.place(HATCH_GUNNER, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00})).player1(0x7000, 0x1800).damage(20, 0, 3585);
    s.run(20);
    EXPECT_EQ(s.removal_frame(), 20);
    EXPECT_EQ(g_enemy_signal_0, 0);
    // Kinds 13, 12 and 0x84 with their first-frame offsets (0x400, 0), (-0x600, 0x600) and
    // (-0x600, -0x600).
    std::vector<std::pair<int, std::uint32_t>> blasts;
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
        if (g_explosions[i].kind != 0) blasts.emplace_back(g_explosions[i].kind & 0xFF, arcade_long_get(g_explosions[i].start_offset));
    }
    EXPECT_EQ(blasts, (std::vector<std::pair<int, std::uint32_t>>{{13, 0x04000000u}, {12, 0xFA000600u}, {0x84, 0xFA00FA00u}}));
    const auto& at = s.positions()[18];
    ASSERT_EQ(at.y, s.positions()[17].y) << "standing still";
    ASSERT_EQ(at.x, s.positions()[17].x);
    const std::uint32_t p = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(at.y)) << 16) | static_cast<std::uint16_t>(at.x);
    std::multiset<std::uint32_t> places;
    for (const ScorePickup& k : g_pickups) {
        if (k.flags == 0) continue;
        EXPECT_EQ((k.flags >> 2) & 31, 2);
        places.insert((static_cast<std::uint32_t>(k.y) << 16) | k.x);
    }
    EXPECT_EQ(places, (std::multiset<std::uint32_t>{p + 0x04000280u, p + 0x0400FD80u, p + 0xFC00FD80u, p + 0xFC000280u}));
}

// The hatch opens after the closed time, fires 12 pairs a pair interval + 1 apart and closes; the
// fan of 8 comes every 97 frames. Blocked bullets keep the hatch shut and the fan quiet.
TEST_F(HatchGunner, HatchBurstAndFan) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        bullets_clear();
        std::map<int, int> pairs, fans;
        EnemyScenario s;
        s.place(HATCH_GUNNER, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00})).player1(0x7000, 0x1800).record();
        g_bullets_blocked = blocked ? 1 : 0;
        record(s, pairs, 19);
        record(s, fans, 4);
        s.run(200);
        if (blocked) {
            EXPECT_TRUE(pairs.empty());
            EXPECT_TRUE(fans.empty());
            EXPECT_EQ(arcade_word_read(s.slot(), 24), 0);
            continue;
        }
        ASSERT_EQ(pairs.size(), 12u);
        int previous = 0;
        for (const auto& [frame, n] : pairs) {
            EXPECT_EQ(n, 2);
            if (previous != 0) {
                EXPECT_EQ(frame - previous, 5);
            }
            previous = frame;
        }
        EXPECT_EQ(pairs.begin()->first, 96);
        // Each pair leaves from the body plus (0xA80, 0x400) and (0xA7F, -0x400), each half on its
        // own; its speed is one above the pair before.
        const EnemyEntity& body = *s.entity(0);
        const std::set<std::uint32_t> muzzles{
            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(body.y + 0xA80)) << 16) | static_cast<std::uint16_t>(body.x + 0x400),
            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(body.y + 0xA7F)) << 16) | static_cast<std::uint16_t>(body.x - 0x400)};
        std::vector<int> speed_steps;
        int first_speed = -1;
        for (const auto& b : s.bullets) {
            if (b.type != 19) continue;
            EXPECT_EQ(muzzles.count(b.origin), 1u) << std::hex << b.origin;
            if (first_speed < 0) first_speed = b.speed;
            speed_steps.push_back((b.speed - first_speed) & 0xFF);
        }
        std::vector<int> expected_steps;
        for (int k = 0; k < 12; ++k) expected_steps.insert(expected_steps.end(), {k, k});
        EXPECT_EQ(speed_steps, expected_steps);
        ASSERT_EQ(fans.size(), 2u);
        EXPECT_EQ(fans.begin()->first, 97);
        EXPECT_EQ(std::next(fans.begin())->first, 194);
        EXPECT_EQ(fans.begin()->second, 8);
        // Closing, the hatch steps its frames back to the closed one.
        for (int f = 0; f < 100 && arcade_word_read(s.slot(), 24) != 0; ++f) s.run(1);
        EXPECT_EQ(arcade_word_read(s.slot(), 24), 0) << "closed again";
        EXPECT_EQ(arcade_long_read(s.slot(), 38), 0x18ECu);
    }
}

// The damage-animation list: each threshold the hit points come down to starts an animation at
// the body plus its offset, with mode pair (4, 0), from the record the entry links. The boot
// links records of other kinds (BootLinkStoresTest checks those slots); the scenario gives the
// entries a burning sequence of its own and puts the boot's links back after.
static std::uint16_t g_burn_sequence[] = {0, 4, 8, 0xFFFF};

TEST_F(HatchGunner, DamageStartsTheListedAnimationsAtTheirOffsets) {
    for (std::size_t i = 0; i < 2; ++i)
        arcade_long_write(hatch_gunner_entities.data(), HATCH_GUNNER_ANIM_LINKS_AT + 14 * i,
                          pc_arcade_address_encode(g_burn_sequence));
    enemy_anims_clear();
    EnemyScenario s;
    struct Seen {
        std::uint32_t offset, flags, owner;
        int frame;
    };
    auto seen = std::make_shared<std::vector<Seen>>();
    s.add_probe([seen](EnemyScenario&, int frame) {
        for (const EnemyAnim& a : g_enemy_anims.anims) {
            if (a.word0 == 0) continue;
            const Seen v{arcade_long_get(a.offset), arcade_long_get(a.spawn_flags), arcade_long_get(a.owner), frame};
            bool known = false;
            for (const Seen& k : *seen) known = known || k.offset == v.offset;
            if (!known) seen->push_back(v);
        }
    });
    // 3584 hit points: 783 leaves 2801, 1 more leaves 2800 (at the first threshold), 1400 more
    // leaves 1400 (at the second).
    s.place(HATCH_GUNNER, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00}))
        .player1(0x7000, 0x1800)
        .damage(20, 0, 783)
        .damage(30, 0, 1)
        .damage(40, 0, 1400)
        .run(45);
    pointer_tables_init();
    ASSERT_EQ(seen->size(), 2u);
    EXPECT_EQ((*seen)[0].offset, 0x06000400u);
    EXPECT_EQ((*seen)[0].frame, 30) << "2801 hit points left start nothing";
    EXPECT_EQ((*seen)[1].offset, 0xFC00FC00u);
    EXPECT_EQ((*seen)[1].frame, 40);
    for (const Seen& v : *seen) {
        EXPECT_EQ(v.flags, 0x00040000u);
        EXPECT_EQ(v.owner, pc_arcade_address_encode(s.entity(0)));
    }
}

// The tread is drawn at the position less (0xE00, 0x600) and the hatch at the position plus
// (0x800, -0x600) (no bob on a still path), each in one 32-bit operation: a short half below
// 0x600 borrows one from the tread's long half, and a short half of 0x600 or more carries one into
// the hatch's long half. Places chosen on a 64-unit edge, so the one shows in the sprite words.
TEST_F(HatchGunner, TreadAndHatchPlacesAreOneLongSums) {
    struct Case {
        const char* name;
        std::uint16_t y, x;
        std::uint16_t tread_long, tread_short, hatch_long, hatch_short;
    };
    const Case cases[] = {
        // 0x4E000400 - 0x0E000600 = 0x3FFFFE00; 0x4E000400 + 0x0800FA00 = 0x5600FE00.
        {"short below 0x600", 0x4E00, 0x0400, 0x80FF, 0x83F8, 0x8158, 0x83F8},
        // 0x4DFF0800 - 0x0E000600 = 0x3FFF0200; 0x4DFF0800 + 0x0800FA00 = 0x56000200.
        {"short at 0x800", 0x4DFF, 0x0800, 0x80FF, 0x8008, 0x8158, 0x8008},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyScenario s;
        s.place(HATCH_GUNNER, s.path({static_cast<std::uint8_t>(c.y >> 8), static_cast<std::uint8_t>(c.y),
                                      static_cast<std::uint8_t>(c.x >> 8), static_cast<std::uint8_t>(c.x), 0x40, 0x00}))
            .player1(0x7000, 0x1800)
            .run(2);
        ASSERT_EQ(s.entity()->y, static_cast<std::int16_t>(c.y));
        ASSERT_EQ(s.entity()->x, static_cast<std::int16_t>(c.x));
        sprite_lists_reset();
        s.run(1);
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer4), 3 * SPRITE_ENTRY_BYTES) << "tread, body, hatch";
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer4);
        EXPECT_EQ(e[0].position_long, c.tread_long);
        EXPECT_EQ(e[0].position_short, c.tread_short);
        EXPECT_EQ(e[1].code_low, 0x18EB) << "the body";
        EXPECT_EQ(e[1].size, 0x0C48);
        EXPECT_EQ(e[2].code_high, 0);
        EXPECT_EQ(e[2].code_low, 0x18EC) << "the hatch, closed";
        EXPECT_EQ(e[2].position_long, c.hatch_long);
        EXPECT_EQ(e[2].position_short, c.hatch_short);
    }
}

}  // namespace hatch_gunner_test_cases
