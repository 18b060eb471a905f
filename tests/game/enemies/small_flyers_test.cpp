// The small flyers and the flyer spawner on the enemy scenario bench: the hit flash and the shared
// hit total of the two boxes, flyer a's fans, its absence while the first battleship sails, the
// 96 frames of homing, flyer b's last shot in both editions and the spawner's stream.
#include "game/enemies/small_flyers.hpp"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "tests/game/enemies/stage3_rig.hpp"

namespace small_flyers_test_cases {

using namespace stage3_rig;

constexpr std::uint8_t FLYER_A = 62, FLYER_B = 63, SPAWNER = 89;
constexpr std::size_t TURNS_LEFT = 28, HIT_TOTAL = 36;

class SmallFlyers : public testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override {
        game_stage_signals_clear();
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
};

// Both boxes hit in one frame cost only the larger damage; the total of 256 then runs out on a
// later hit: 0x19 credited, explosion 0x82, removed.
TEST_F(SmallFlyers, BothBoxesInOneFrameCostTheLargerDamage) {
    EnemyScenario s;
    stage3(s);
    s.place(FLYER_A, heading_path(s, 0x6000, 0x1C00, 32, 4)).damage(5, 0, 100).damage(5, 1, 200).run(5);
    EXPECT_EQ(static_cast<std::int32_t>(arcade_long_read(s.slot(), HIT_TOTAL)), 56);
    EXPECT_EQ(s.entity(0)->hp, 0x7FFF);
    EXPECT_EQ(s.entity(1)->hp, 0x7FFF);
    s.damage(7, 1, 56).run(2);
    EXPECT_EQ(s.removal_frame(), 0) << "a total of exactly 0 still flies";
    s.damage(8, 0, 1).run(1);
    EXPECT_EQ(s.removal_frame(), 8);
    ASSERT_EQ(s.explosions.size(), 1u);
    EXPECT_EQ(s.explosions[0].kind, 0x82);
}

// A hit frame draws the flyer in its normal colour XOR its flash mask, the frames around it in the
// normal colour: 0x0D with mask 0x12, flyer b in stage 5 0x0F with mask 0x10. The first hit of 1
// point costs the hit total (256 for a, 80 for b) just that point: both boxes start at full hit
// points.
TEST_F(SmallFlyers, AHitFlashesTheColourAndCostsItsDamage) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t stage;
        std::uint16_t normal, flash;
        std::int32_t total;
    };
    for (const Case c : {Case{FLYER_A, 2, 0x0D, 0x1F, 255}, Case{FLYER_B, 2, 0x0D, 0x1F, 79},
                         Case{FLYER_B, 4, 0x0F, 0x1F, 79}}) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " stage " << c.stage);
        fresh();
        EnemyScenario s;
        stage3(s);
        s.stage(c.stage);
        std::vector<std::uint16_t> colours;
        s.add_probe([&colours](EnemyScenario&, int) {
            const std::uint16_t used = sprite_queue_used(SpriteCategory::layer5);
            colours.push_back(used == SPRITE_ENTRY_BYTES ? sprite_queue_entries(SpriteCategory::layer5)[0].attribute : 0xFFFF);
            sprite_lists_reset();
        });
        s.place(c.kind, heading_path(s, 0x6000, 0x1C00, 32, 4)).damage(3, 0, 1).run(4);
        EXPECT_EQ(colours, (std::vector<std::uint16_t>{c.normal, c.normal, c.flash, c.normal}));
        EXPECT_EQ(static_cast<std::int32_t>(arcade_long_read(s.slot(), HIT_TOTAL)), c.total);
        EXPECT_EQ(s.removal_frame(), 0);
    }
}

// Flyer a's fan when its count runs out (frame 13), heading 32 (256-step 128) straight at the
// player: three type-0x0C bullets at 128 and 128 +/- 8, and in stage 5 two type-0x0D ones at
// 128 +/- 4 besides.
TEST_F(SmallFlyers, FlyerAFanByStage) {
    struct Case {
        std::uint16_t stage;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> bullets;  // type, direction
    };
    const Case cases[] = {
        {2, {{0x0C, 120}, {0x0C, 128}, {0x0C, 136}}},
        {4, {{0x0C, 120}, {0x0C, 128}, {0x0C, 136}, {0x0D, 124}, {0x0D, 132}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        fresh();
        EnemyScenario s;
        stage3(s);
        s.stage(c.stage);
        s.place(FLYER_A, heading_path(s, 0x6000, 0x1C00, 32, 4)).run(13);
        std::vector<std::pair<std::uint16_t, std::uint16_t>> fired;
        for (const auto& b : s.bullets) {
            EXPECT_EQ(b.frame, 13);
            fired.emplace_back(b.type, b.direction);
        }
        std::sort(fired.begin(), fired.end());
        EXPECT_EQ(fired, c.bullets);
    }
}

// Flyer a placements between lines 17 and 53 never appear while g_enemy_signal_d is set.
TEST_F(SmallFlyers, FlyerAStaysAwayWhileTheBattleshipSails) {
    struct Case {
        std::int16_t line;
        std::uint16_t signal_d;
        bool removed;
    };
    for (const Case c : {Case{16, 1, false}, Case{17, 1, true}, Case{53, 1, true}, Case{54, 1, false},
                         Case{30, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " signal " << c.signal_d);
        fresh();
        EnemyScenario s;
        stage3(s);
        g_enemy_signal_d = c.signal_d;
        s.place(FLYER_A, heading_path(s, 0x6000, 0x1C00, 32, 4), 0, 4, c.line).run(2);
        EXPECT_EQ(s.removal_frame() != 0, c.removed);
    }
}

// A flyer turns toward its target player for its first 96 frames, then keeps its heading.
TEST_F(SmallFlyers, HomingEndsAfterNinetySixFrames) {
    EnemyScenario s;
    stage3(s, 0x6000, 0x3000);
    std::vector<std::uint8_t> headings;
    s.add_probe([&headings](EnemyScenario& sc, int) {
        if (sc.entity() != nullptr) headings.push_back(arcade_byte_read(sc.entity(), ENTITY_DIRECTION));
        sc.player1(static_cast<std::uint16_t>(sc.entity() != nullptr ? sc.entity()->y : 0), 0x0400);
    });
    s.place(FLYER_A, heading_path(s, 0x5000, 0x1C00, 0, 1)).run(150);
    ASSERT_EQ(headings.size(), 150u);
    EXPECT_NE(headings[95], headings[0]);
    EXPECT_EQ(arcade_word_read(s.slot(), TURNS_LEFT), 0);
    for (std::size_t i = 96; i < headings.size(); ++i) EXPECT_EQ(headings[i], headings[95]);
}

// Destroyed above 0x31FF, flyer b fires one last shot: along its heading (type 0x0C) in this
// edition; the Ivory Crown edition aims one 256-step bullet at the target player instead. Below
// that line it fires nothing.
TEST_F(SmallFlyers, FlyerBLastShot) {
    struct Case {
        std::int16_t y;
        bool ivory;
        std::size_t bullets;
    };
    std::vector<Case> cases{{0x6000, false, 1}, {0x3000, false, 0}};
#if !EMBER_EDITION
    cases.push_back({0x6000, true, 1});
#endif
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << " ivory " << c.ivory);
        fresh();
        EnemyScenario s;
        stage3(s, 0x1000, 0x0800);
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        s.place(FLYER_B, heading_path(s, c.y, 0x1C00, 32, 1)).damage(3, 1, 0x60).run(3);
        ASSERT_EQ(s.removal_frame(), 3);
        ASSERT_EQ(s.bullets.size(), c.bullets);
        if (c.bullets == 0) continue;
        EXPECT_EQ(s.bullets[0].type, 0x0C);
        const EnemyBullet* fired = nullptr;
        for (const EnemyBullet& b : g_bullets.bullets)
            if ((b.flags & BULLET_LIVE) != 0) fired = &b;
        ASSERT_NE(fired, nullptr);
        // Heading 32 is straight down the long axis; player 1 lies down and to the left.
        if (c.ivory) {
            EXPECT_NE(fired->flags & BULLET_DIR256, 0);
            EXPECT_NE(fired->fired_direction, 128);
        } else {
            EXPECT_EQ(fired->fired_direction, 128);
        }
    }
}

// The spawner queues a flyer b every 7 frames, the first at once; it pauses while
// g_enemy_signal_0 is set and resumes where its countdown stood; after line 155 it is gone. In
// stage 5 the queued flyers come down from long position 0x7400 in a random column, two entities
// each.
TEST_F(SmallFlyers, SpawnerStreamsFlyersB) {
    EnemyScenario s;
    s.stage(4).rank(0).player1(0x1000, 0x1C00).record();
    s.place(SPAWNER, still_path(s, 0x4000, 0x1C00), 0, 4, 129);
    s.add_probe([](EnemyScenario&, int frame) { g_enemy_signal_0 = frame >= 10 && frame < 20 ? 1 : 0; });
    s.run(30);
    std::vector<int> frames;
    for (const auto& r : s.requests) {
        EXPECT_EQ(r.kind, FLYER_B);
        frames.push_back(r.frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 8, 25}));
    int flyers = 0;
    std::vector<const EnemyEntity*> firsts;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) {
        const EnemyEntity* e = EnemyScenario::slot_entity(i);
        if (e == nullptr || arcade_byte_read(&g_enemy_slots[i], SLOT_KIND) != FLYER_B) continue;
        ++flyers;
        firsts.push_back(e);
        EXPECT_LT(e->y, 0x7400);
        EXPECT_LE(std::abs(e->x - 0x1C00), 6144 + 0x400) << "a random column around the middle";
    }
    EXPECT_EQ(flyers, 3);
    // Each flyer b takes two entities of the pool: the next one's first entity follows its second.
    std::sort(firsts.begin(), firsts.end());
    for (std::size_t i = 1; i < firsts.size(); ++i) EXPECT_EQ(firsts[i] - firsts[i - 1], 2);
    s.set(g_scroll_line, 156).run(1);
    EXPECT_NE(s.removal_frame(), 0);
}

}  // namespace small_flyers_test_cases
