// The stage-3 cloud and the signal timer on the enemy scenario bench: the cloud's leapfrogging
// pictures, its last cycles once the mid-boss's signal is down, its end line; the timer's pulses.
#include "game/enemies/stage3_cloud.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/ground.hpp"
#include "game/enemies/signal_timer.hpp"
#include "tests/game/enemies/stage3_rig.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_probe.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage3_cloud_test_cases {

using namespace stage3_rig;
using test_support::pair_of;

constexpr std::uint8_t CLOUD = 20, SIGNAL_TIMER = 25;
constexpr std::size_t NEXT_ENTITY = 26;

class Stage3Cloud : public testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override {
        game_stage_signals_clear();
        g_side_scroll_x_prev = 0;
    }
};

// One placement: which entity went back to the top, its picture and whether it shows.
struct Placement {
    std::size_t entity;
    std::uint16_t picture;
    bool shown;
    int frame;
};

std::vector<Placement> run_cloud(EnemyScenario& s, int frames) {
    std::vector<Placement> placements;
    std::uint16_t next = 32;
    s.add_probe([&](EnemyScenario& sc, int frame) {
        if (sc.slot() == nullptr || sc.removal_frame() != 0) return;
        const std::uint16_t now = arcade_word_read(sc.slot(), NEXT_ENTITY);
        if (now == next) return;
        const EnemyEntity* placed = sc.entity(next / 32);
        placements.push_back({next / 32u, placed->sprite[1], arcade_byte_read(placed, ENTITY_LAYER) != 0, frame});
        next = now;
    });
    s.run(frames);
    return placements;
}

// The cloud starts at the top left of the side scroll, E0 shown with the first picture and E1
// hidden; each time the sheet has come down 0x7000 the other entity goes back to the top with the
// next picture. While the mid-boss holds g_enemy_signal_e every placement shows; without it two
// more picture cycles show (to the seventh placement) and then only hidden ones follow.
TEST_F(Stage3Cloud, PlacementsAndTheLastCycles) {
    for (const std::uint16_t boss : {1, 0}) {
        SCOPED_TRACE(boss);
        fresh();
        EnemyScenario s;
        stage3(s);
        g_side_scroll_x_prev = 0x0100;
        g_enemy_signal_e = boss;
        s.request(CLOUD, -1).run(1);
        ASSERT_NE(s.entity(), nullptr);
        EXPECT_EQ(s.positions()[0].x, -0x0100 - 2048);
        EXPECT_EQ(s.entity(1)->x, s.entity(0)->x);
        EXPECT_EQ(s.entity(0)->sprite[1], 0x1CD1);
        EXPECT_EQ(arcade_byte_read(s.entity(1), ENTITY_LAYER), 0);
        const std::vector<Placement> placements = run_cloud(s, 400);
        ASSERT_GE(placements.size(), 9u);
        const std::uint16_t pictures[] = {0x1CD2, 0x1CD3, 0x1CD4, 0x1CD1, 0x1CD2, 0x1CD3, 0x1CD4};
        for (std::size_t i = 0; i < placements.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(placements[i].entity, (i + 1) % 2);
            if (i < 7) {
                EXPECT_EQ(placements[i].picture, pictures[i]);
            }
            EXPECT_EQ(placements[i].shown, boss != 0 || i < 7);
            if (i > 0) {
                EXPECT_NEAR(placements[i].frame - placements[i - 1].frame, placements[1].frame - placements[0].frame, 1);
            }
        }
    }
}

// Each placement puts the entity back one screen (0x7000) above the other: its long position is
// the sheet's motion since the last placement less 0x2000, and the other entity, placed 0x7000 of
// motion earlier the same way (or started at 0x7000), lies 0x9000 below that motion.
TEST_F(Stage3Cloud, EachPlacementIsAScreenAboveTheOther) {
    EnemyScenario s;
    stage3(s);
    s.request(CLOUD, -1).run(1);
    std::vector<std::uint16_t> gaps;
    std::uint16_t next = 32;
    s.add_probe([&](EnemyScenario& sc, int) {
        if (sc.slot() == nullptr || sc.removal_frame() != 0) return;
        const std::uint16_t now = arcade_word_read(sc.slot(), NEXT_ENTITY);
        if (now == next) return;
        const EnemyEntity* placed = sc.entity(next / 32);
        const EnemyEntity* other = sc.entity(1 - next / 32);
        gaps.push_back(static_cast<std::uint16_t>(placed->y - other->y));
        next = now;
    });
    s.run(300);
    ASSERT_GE(gaps.size(), 4u);
    for (const std::uint16_t gap : gaps) EXPECT_EQ(gap, 0x7000);
}

// Both clouds drawn on layer 3 at their own positions (sprite offsets 0, 0), size word 0x3920,
// palette word 0x0017: E0 alone with picture 0x1CD1 at first, E1 with 0x1CD2 once placed.
TEST_F(Stage3Cloud, DrawnAtTheirPositions) {
    EnemyScenario s;
    stage3(s);
    // Short position -0x0101 - 2048: the last 1/64 of a pixel, where any sprite offset shows.
    g_side_scroll_x_prev = 0x0101;
    s.request(CLOUD, -1).run(1);
    ASSERT_EQ(s.entity(0)->x & 63, 63);
    sprite_lists_reset();
    s.run(1);
    EXPECT_EQ(test_support::queued(SpriteCategory::layer3),
              std::vector<test_support::Drawn>{test_support::drawn_at(pair_of(s.entity(0)), 0x1CD1, 0x3920, 0x0017)});
    for (int f = 0; f < 200 && arcade_byte_read(s.entity(1), ENTITY_LAYER) == 0; ++f) s.run(1);
    ASSERT_NE(arcade_byte_read(s.entity(1), ENTITY_LAYER), 0);
    sprite_lists_reset();
    s.run(1);
    EXPECT_EQ(test_support::queued(SpriteCategory::layer3),
              (std::vector<test_support::Drawn>{test_support::drawn_at(pair_of(s.entity(0)), 0x1CD1, 0x3920, 0x0017),
                                                test_support::drawn_at(pair_of(s.entity(1)), 0x1CD2, 0x3920, 0x0017)}));
}

// The cloud stays up to scroll line 279 and goes at 280.
TEST_F(Stage3Cloud, EndsAtScrollLine280) {
    for (const std::uint16_t line : {279, 280}) {
        SCOPED_TRACE(line);
        EnemyScenario s;
        stage3(s);
        s.request(CLOUD, -1).run(1);
        s.set(g_scroll_line, line).run(1);
        EXPECT_EQ(s.removal_frame(), line == 280 ? 2 : 0);
    }
}

// The cloud ends at scroll line 280 and stands while enemies are stopped.
TEST_F(Stage3Cloud, EndLineAndStop) {
    EnemyScenario s;
    stage3(s);
    s.request(CLOUD, -1).run(1);
    const std::int16_t y = s.entity()->y;
    s.set(g_enemies_stopped, 1).run(5);
    EXPECT_EQ(s.entity()->y, y);
    s.set(g_enemies_stopped, 0).run(1);
    EXPECT_LT(s.entity()->y, y);
    s.set(g_scroll_line, 280).run(1);
    EXPECT_EQ(s.removal_frame(), 8);
}

// The timer pulses g_enemy_signal_8 on frames 0, 5, 10 and 15 of every 32 from its first frame
// and never ends by itself.
TEST_F(Stage3Cloud, SignalTimerPulses) {
    EnemyScenario s;
    stage3(s);
    std::vector<int> pulses;
    s.add_probe([&pulses](EnemyScenario&, int frame) {
        if (g_enemy_signal_8 != 0) pulses.push_back(frame);
    });
    s.place(SIGNAL_TIMER, still_path(s, 0, 0), 0, 4, 272).run(90);
    ASSERT_FALSE(pulses.empty());
    const int p = pulses[0];
    EXPECT_EQ(pulses, (std::vector<int>{p, p + 5, p + 10, p + 15, p + 32, p + 37, p + 42, p + 47, p + 64, p + 69, p + 74,
                                        p + 79}));
    EXPECT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(s.positions().back().y, 0x3800);
    EXPECT_EQ(s.positions().back().x, 0x1C00);
}

// The timer takes one entity of the pool, and a player's shot at its very place does not meet it:
// afterwards its flag word is still 0x8000 (live, not hittable, no hit marks) and its hit points 0.
TEST_F(Stage3Cloud, SignalTimerTakesOneEntityThatShotsPassThrough) {
    EnemyScenario s;
    stage3(s);
    s.place(SIGNAL_TIMER, still_path(s, 0, 0), 0, 4, 272).run(1);
    int live = 0;
    for (const EnemyEntity& e : g_enemy_entities) live += (e.flags & ENTITY_LIVE) != 0 ? 1 : 0;
    EXPECT_EQ(live, 1);
    const EnemyEntity after = test_support::entity_after_shot_at(s, 0, 0x3800, 0x1C00);
    EXPECT_EQ(after.flags, 0x8000);
    EXPECT_EQ(after.hp, 0);
}

}  // namespace stage3_cloud_test_cases
