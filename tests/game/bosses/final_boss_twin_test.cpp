// Ember-mode's twin final boss on the scenario bench, game mode 2: the split and the first twin
// mode 128 frames later, the shared hit points (the larger of two hits), the bomb's undo and its
// wide hit boxes, the jet and the rage, nobody alive, and the bullet limits by round and style.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/bombs.hpp"
#include "game/play/players.hpp"
#include "tests/game/bosses/final_boss_fixture.hpp"

#if EMBER_EDITION
namespace final_boss_twin_test_cases {

constexpr std::size_t CONTROL = 8, ANIMATION = 9, FIRST_HIT = 12, SECOND = 16;

struct Twins : final_boss_test::FinalBossBench {
    Twins() : FinalBossBench(0, 2, false, false) {}
    template <class F>
    int until(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            s.run(1);
            if (done()) return s.frame();
        }
        return 0;
    }
    std::uint8_t control_byte(std::size_t offset) { return arcade_byte_read(s.entity(CONTROL), offset); }
    void beat(std::size_t entity) {
        set_hp(10);
        s.damage(s.frame() + 1, entity, 100);
        s.run(1);
    }
    // Forms 1 and 2 beaten; returns the frame of the split (the form byte turned 2).
    int to_split() {
        EXPECT_NE(until([] { return mode_running(6); }, 800), 0);
        beat(0);
        EXPECT_NE(until([&] { return control_byte(15) == 1; }, 400), 0);
        EXPECT_NE(until([] { return mode_running(10); }, 400), 0);
        beat(10);
        return until([&] { return control_byte(15) == 2; }, 400);
    }
    void to_twins() {
        ASSERT_NE(to_split(), 0);
        ASSERT_NE(until([] { return mode_running(21); }, 200), 0);
    }
};

TEST(FinalBossTwins, TheFormsChangeTheEmberFormAndTheTwinsFight128FramesAfterTheSplit) {
    Twins b;
    ASSERT_NE(b.until([] { return Twins::mode_running(6); }, 800), 0);
    EXPECT_EQ(g_ember_boss_form, 0);
    b.beat(0);
    ASSERT_NE(b.until([] { return g_ember_boss_form == 1; }, 400), 0);
    ASSERT_NE(b.until([] { return Twins::mode_running(10); }, 400), 0);
    b.beat(10);
    ASSERT_NE(b.until([] { return g_ember_boss_form == 2; }, 400), 0);
    // Mode 4 started this frame: the split happens in its first step.
    EXPECT_EQ(b.control_byte(15), 2);
    // Both stood at one point and took one wander step apart (speed 4: at most 64 a step).
    EXPECT_NEAR(b.s.entity(SECOND)->y, b.s.entity(0)->y, 2 * 64);
    EXPECT_NEAR(b.s.entity(SECOND)->x, b.s.entity(0)->x, 2 * 64);
    EXPECT_EQ(b.hp(), 0x4D000);
    EXPECT_EQ(g_boss_hp_unit, 1408u);
    EXPECT_EQ(b.s.entity(FIRST_HIT)->flags & 0xA001, 0xA001);
    EXPECT_EQ(b.s.entity(SECOND)->flags & 0xA001, 0xA001);
    const int split = b.s.frame();
    const int fight = b.until([] { return Twins::mode_running(21); }, 200);
    EXPECT_NEAR(fight - split, 128, 1);
    EXPECT_FALSE(Twins::mode_running(15)) << "no single-body third form";
    // The twins wander apart: the first to the left band, the second to the right one.
    b.s.run(300);
    EXPECT_LT(b.s.entity(0)->x + 0x2800, 0x4400);
    EXPECT_GT(b.s.entity(SECOND)->x + 0x2800, 0x4400);
}

TEST(FinalBossTwins, BothTwinsHitInOneFrameTakeOnlyTheLargerHit) {
    Twins b;
    b.to_twins();
    b.set_hp(0x40000);
    b.s.damage(b.s.frame() + 1, FIRST_HIT, 300);
    b.s.damage(b.s.frame() + 1, SECOND, 500);
    b.s.run(1);
    EXPECT_EQ(b.hp(), 0x40000 - 500);
    b.s.damage(b.s.frame() + 1, SECOND, 200);
    b.s.run(1);
    EXPECT_EQ(b.hp(), 0x40000 - 700) << "either twin alone";
}

TEST(FinalBossTwins, DamageUnderABombIsUndoneAndTheBoxesStayWideFor40Frames) {
    Twins b;
    b.to_twins();
    b.set_hp(0x40000);
    b.s.run(1);
    g_bomb_entities[0] = 1;
    b.s.damage(b.s.frame() + 1, SECOND, 500);
    b.s.run(1);
    g_bomb_entities[0] = 0;
    EXPECT_EQ(b.hp(), 0x40000);
    EXPECT_EQ(b.s.entity(SECOND)->hit_left, 0x800);
    EXPECT_EQ(b.s.entity(FIRST_HIT)->hit_up, 0x800);
    b.s.run(39);
    EXPECT_EQ(b.s.entity(SECOND)->hit_right, 0x800);
    b.s.run(1);
    EXPECT_EQ(b.s.entity(SECOND)->hit_right, 0x500);
    EXPECT_EQ(b.s.entity(FIRST_HIT)->hit_down, 0x500);
    b.s.damage(b.s.frame() + 1, FIRST_HIT, 500);
    b.s.run(1);
    EXPECT_EQ(b.hp(), 0x40000 - 500);
}

TEST(FinalBossTwins, BelowTheFirstThresholdTheJetAndStraightBelowTheSecondTheRage) {
    {
        Twins b;
        b.to_twins();
        b.set_hp(143360 + 10);
        b.s.damage(b.s.frame() + 1, SECOND, 100);
        b.s.run(1);
        EXPECT_EQ(b.control_byte(17), 1);
        EXPECT_TRUE(Twins::mode_running(26));
        EXPECT_EQ(arcade_word_read(b.s.entity(CONTROL), 8), 1) << "shield on until the jet fires";
    }
    // 143460 less 50000 is 93460: one hit passes the jet straight into the rage.
    Twins c;
    c.to_twins();
    c.set_hp(143360 + 100);
    c.s.damage(c.s.frame() + 1, FIRST_HIT, static_cast<std::int16_t>(0x7FFF - (0x7FFF - 50000)));
    c.s.run(1);
    EXPECT_EQ(c.hp(), 143360 + 100 - 50000);
    EXPECT_EQ(c.control_byte(17), 2);
    EXPECT_TRUE(Twins::mode_running(25));
    EXPECT_FALSE(Twins::mode_running(26));
    EXPECT_EQ(arcade_word_read(c.s.entity(CONTROL), 8), 1) << "shield on until the rage fires";
    c.s.run(97);
    EXPECT_EQ(arcade_word_read(c.s.entity(CONTROL), 8), 0);
}

TEST(FinalBossTwins, WithNobodyAliveTheHitPointsBecome512) {
    Twins b;
    b.to_twins();
    b.set_hp(100);
    g_player1[0] = 0;
    b.s.damage(b.s.frame() + 1, FIRST_HIT, 500);
    b.s.run(1);
    EXPECT_EQ(b.hp(), 512);
    EXPECT_FALSE(Twins::mode_running(5));
}

TEST(FinalBossTwins, TheBulletLimitsFollowTheRoundAndThePowerStyle) {
    struct Case {
        std::uint8_t round;
        std::int16_t style;
        std::uint16_t attack;
        std::uint8_t limit, halved;
    };
    const Case cases[] = {
        {1, 2, TWIN_STINGER, 42, 0}, {1, 2, TWIN_ATTACK_B, 42, 0}, {1, 2, TWIN_ATTACK_C, 42, 0},
        {1, 2, TWIN_RAGE, 24, 1},    {1, 6, TWIN_RAGE, 42, 1},     {0, 2, TWIN_JET, 10, 1},
        {0, 4, TWIN_STINGER, 24, 1}, {0, 6, TWIN_JET, 24, 1},      {2, 2, TWIN_JET, 42, 1},
        {0, 3, TWIN_JET, 42, 1},     {0, 0, TWIN_JET, 42, 1},
    };
    const std::uint8_t round = ember_D_00290DC0;
    const SimRules rules = g_sim_rules;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.round) << " " << c.style << " " << c.attack);
        ember_D_00290DC0 = c.round;
        arcade_word_write(&g_sim_rules, 0x12, static_cast<std::uint16_t>(c.style));
        g_twin_boss_bullet_speed_limit = 0;
        g_twin_boss_bullets_halved = 7;
        twin_boss_set_bullet_limits(c.attack);
        EXPECT_EQ(g_twin_boss_bullet_speed_limit, c.limit);
        EXPECT_EQ(g_twin_boss_bullets_halved, c.halved);
    }
    ember_D_00290DC0 = round;
    g_sim_rules = rules;
}

TEST(FinalBossTwins, TheStingerFiresEightyThenAHundredThenAHundredAndTwentyVolleys) {
    Twins b;
    b.to_twins();
    // Count the stinger volleys of each stinger mode: both twins fire theirs in the same frames,
    // so a volley is a frame in which bullets of type 0x17 leave.
    std::vector<int> volleys;
    int in_mode = 0, last = -1;
    b.s.add_probe([&](test_support::EnemyScenario& sc, int frame) {
        const bool stinger = Twins::mode_running(21);
        if (stinger && in_mode == 0) volleys.push_back(0);
        in_mode = stinger ? 1 : 0;
        for (const auto& shot : sc.bullets)
            if (shot.frame == frame && shot.type == 0x17 && frame != last) {
                ++volleys.back();
                last = frame;
            }
    });
    b.s.run(3 * 2400);
    ASSERT_GE(volleys.size(), 3u);
    EXPECT_EQ(volleys[0], 80);
    EXPECT_EQ(volleys[1], 100);
    EXPECT_EQ(volleys[2], 120);
}

}  // namespace final_boss_twin_test_cases
#endif
