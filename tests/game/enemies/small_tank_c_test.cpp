// Small tank c on the enemy scenario bench: the section rules at its start against the large
// guns' signal words, its two kills, the timing and muzzle of its shots, and its body and turret
// as drawn.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/small_tanks.hpp"
#include "tests/game/enemies/stage3_rig.hpp"

namespace small_tank_c_test_cases {

using namespace stage3_rig;

constexpr std::uint8_t TANK_C = 61;
constexpr std::size_t BURNING = 33, FIRE_COUNT = 41;
constexpr std::int16_t TANK_X = 0x1C00;

class SmallTankC : public testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override { game_stage_signals_clear(); }
};

// Up to line 71 a tank always stays; from 72 only while its section's signal is up, or (from
// line 141) when it is far enough along the long axis.
TEST_F(SmallTankC, SectionsFollowTheLargeGunSignals) {
    struct Case {
        std::int16_t line;
        std::int16_t y;
        std::uint16_t signals[3];
        bool stays;
    };
    const Case cases[] = {
        {60, 0x5000, {0, 0, 0}, true},     {72, 0x5000, {0, 0, 0}, false},   {100, 0x5000, {1, 0, 0}, true},
        {140, 0x6800, {0, 1, 1}, false},   {141, 0x5000, {0, 0, 0}, false},  {141, 0x5000, {0, 1, 0}, true},
        {150, 0x6400, {0, 0, 0}, true},    {150, 0x63FF, {0, 0, 0}, false},  {171, 0x63FF, {1, 0, 1}, false},
        {172, 0x6400, {0, 0, 0}, true},    {172, 0x63FF, {0, 0, 0}, false},  {200, 0x5000, {0, 0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " y " << c.y);
        fresh();
        EnemyScenario s;
        stage3(s);
        g_enemy_signal_0 = c.signals[0];
        g_enemy_signal_1 = c.signals[1];
        g_enemy_signal_2 = c.signals[2];
        s.place(TANK_C, still_path(s, c.y, TANK_X), 0, 4, c.line).run(2);
        EXPECT_EQ(s.removal_frame() == 0, c.stays);
    }
}

// The first kill leaves a burning tank: hull hit points 192, 8 points through the masked add, a
// blast of kind 3, no more shots. 192 more points of damage leave it at 0; one more wrecks it:
// 0x10 credited, a blast of kind 7 and a wreck.
TEST_F(SmallTankC, TwoKills) {
    EnemyScenario s;
    stage3(s);
    s.place(TANK_C, still_path(s, 0x5000, TANK_X)).damage(10, 0, 0x61).run(10);
    ASSERT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(s.entity()->hp, 192);
    EXPECT_NE(arcade_byte_read(s.slot(), BURNING) & 0x80, 0);
    ASSERT_EQ(s.scores.size(), 1u);
    EXPECT_EQ(s.scores[0].value, 8u);
    ASSERT_EQ(s.explosions.size(), 1u);
    EXPECT_EQ(s.explosions[0].kind, 3);
    s.damage(200, 0, 192).run(300);
    EXPECT_EQ(s.removal_frame(), 0);
    EXPECT_TRUE(s.bullets.empty()) << "a burning tank never fires";
    s.damage(311, 0, 1).run(1);
    EXPECT_EQ(s.removal_frame(), 311);
    ASSERT_EQ(s.explosions.size(), 2u);
    EXPECT_EQ(s.explosions[1].kind, 7);
    int wrecks = 0;
    for (std::size_t i = 0; i < WRECK_COUNT; ++i) wrecks += (g_wrecks[i].flags & WRECK_LIVE) != 0;
    EXPECT_EQ(wrecks, 1);
}

// The first shot comes when the start's count (96 - rank 6/16 + a random 0-31) has run down;
// later shots every 164 - rank 10/16 frames; bullet type 13.
TEST_F(SmallTankC, ShotTiming) {
    struct Case {
        std::uint16_t rank;
        int interval;
    };
    for (const Case c : {Case{0, 164}, Case{160, 64}}) {
        SCOPED_TRACE(c.rank);
        fresh();
        EnemyScenario s;
        stage3(s);
        s.rank(c.rank).rng(5).place(TANK_C, still_path(s, 0x5000, TANK_X)).run(1);
        const int first = 1 + arcade_byte_read(s.slot(), FIRE_COUNT);
        EXPECT_LE(first, 1 + 96 - (c.rank >> 2) + (c.rank >> 3) + 31);
        s.run(first + 2 * c.interval);
        const std::vector<int> frames = shot_frames(s);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0], first);
        EXPECT_EQ(frames[1] - frames[0], c.interval);
        EXPECT_EQ(frames[2] - frames[1], c.interval);
        EXPECT_EQ(s.bullets[0].type, 13);
        if (c.rank != 0) continue;
        // By then the turret has turned to 32, at player 1 straight behind: muzzle entry
        // ((32 + 2) >> 2) & 15 = 8 of small tank b's 8-byte entries, (-0x380, 0);
        // 0x50001C00 + 0xFC800000 = 0x4C801C00, then 0x0200 further along the long axis.
        EXPECT_EQ(s.bullets[0].direction, 128);
        EXPECT_EQ(s.bullets[0].origin, 0x4E801C00u);
    }
}

// A path can take a tank's hittable bit away (command 0x82, ground hits, argument 1): such a tank
// c still counts down to its shots but fires none.
TEST_F(SmallTankC, AnUnhittableTankHoldsItsFire) {
    EnemyScenario s;
    stage3(s);
    s.place(TANK_C, s.path({0x50, 0x00, 0x1C, 0x00, 0x82, 0x01, 0x40, 0x00})).run(300);
    ASSERT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(s.entity()->flags & ENTITY_HITTABLE, 0);
    EXPECT_TRUE(s.bullets.empty());
}

// On the move in direction 8 the body is drawn (layer 2) with small tank b's body code of entry
// (8 & 0x3E) = 8, 0x16CF, and the next one, 0x16D0, on frames with bit 2 of the game frame set;
// size 0x0620, attribute word 0x000A (stage 3's colour 10; the template's high byte is 0). The hit
// frame shows 10 XOR 21 = 31. The turret follows it at size 0x0620 in the same colour.
TEST_F(SmallTankC, BodyAndTurretAsDrawn) {
    EnemyScenario s;
    stage3(s);
    std::vector<bool> treads;
    s.add_probe([&treads](EnemyScenario&, int frame) {
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer2), 2 * SPRITE_ENTRY_BYTES) << "body, turret";
        const SpriteEntry* drawn = sprite_queue_entries(SpriteCategory::layer2);
        const bool tread = (g_game_frame & 4) != 0;
        treads.push_back(tread);
        const std::uint16_t colour = frame == 5 ? 31 : 10;
        EXPECT_EQ(drawn[0].code_high, 0);
        EXPECT_EQ(drawn[0].code_low, tread ? 0x16D0 : 0x16CF);
        EXPECT_EQ(drawn[0].size, 0x0620);
        EXPECT_EQ(drawn[0].attribute, colour);
        EXPECT_EQ(drawn[1].size, 0x0620);
        EXPECT_EQ(drawn[1].attribute, colour);
        sprite_lists_reset();
    });
    s.place(TANK_C, heading_path(s, 0x5000, TANK_X, 8, 1)).damage(5, 0, 1).run(8);
    EXPECT_NE(std::count(treads.begin(), treads.end(), true), 0);
    EXPECT_NE(std::count(treads.begin(), treads.end(), false), 0);
    EXPECT_EQ(s.removal_frame(), 0);
}

}  // namespace small_tank_c_test_cases
