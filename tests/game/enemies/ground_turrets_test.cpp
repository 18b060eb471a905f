// The ground turrets and the water flower on the bench: placed at (0x5000, 0x1C00), player 1 far
// behind at (0x1000, 0x1C00), beyond the stage's firing distance.
#include "game/enemies/ground_turrets.hpp"

#include <gtest/gtest.h>

#include "game/enemies/effects_tables.hpp"
#include "game/play/random.hpp"
#include "tests/game/enemies/midsize_bench.hpp"

namespace ground_turrets_test_cases {

using namespace midsize_bench;

constexpr std::uint8_t TURRET_A = 142, TURRET_B = 137, TURRET_C = 143, FLOWER = 141;

int live_pickups() {
    int n = 0;
    for (const ScorePickup& p : g_pickups) n += p.flags != 0;
    return n;
}
// Live wrecks, each of the kind of wreck code 8.
int live_wrecks() {
    int n = 0;
    for (const Wreck& w : g_wrecks) {
        if ((w.flags & WRECK_LIVE) == 0) continue;
        EXPECT_EQ(w.flags, (*wreck_setups[8 >> 2])[0]);
        ++n;
    }
    return n;
}

// The flower's first fire countdown: 68 plus the second draw of its start, halved.
int flower_first_frame() { return 68 + rng_masked_values[2] / 2 + 1; }

// First shot, shots per burst with type and direction, and the pause after the burst.
TEST(GroundTurrets, FirstShotBurstAndPause) {
    struct Case {
        std::uint8_t kind;
        std::vector<int> frames;
        std::size_t count;
        std::uint16_t type;
    };
    const Case cases[] = {
        {TURRET_A, {81, 86, 91, 96, 101, 170}, 1, 6},
        {TURRET_B, {81, 86, 91, 96, 169}, 2, 6},
        {TURRET_C, {69, 138, 207}, 1, 13},
        {FLOWER, {flower_first_frame(), flower_first_frame() + 9, flower_first_frame() + 18, flower_first_frame() + 103},
         1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.objects().record().rng(0);
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(c.frames.back());
        auto frames = shot_frames(s.bullets);
        EXPECT_EQ(frames, c.frames);
        const auto first = on_frame(s.bullets, c.frames[0]);
        ASSERT_EQ(first.size(), c.count);
        for (const auto& b : first) {
            EXPECT_EQ(b.type, c.type);
            EXPECT_EQ(b.direction, 128);
        }
    }
}

// The flower's start draws twice: its bob phase, then its first fire delay.
TEST(GroundTurrets, TheFlowersStartMovesTheCursorByTwo) {
    clean();
    EnemyScenario s;
    s.rng(0x0300);
    s.place(FLOWER, still_path(s)).player1(0x1000, KIND_X);
    std::vector<std::uint8_t> phases;
    std::vector<std::int16_t> offsets;
    s.add_probe([&](EnemyScenario& sc, int) {
        phases.push_back(arcade_byte_read(sc.slot(), 39));
        offsets.push_back(sc.entity()->sprite_dy);
    });
    s.run(3);
    EXPECT_EQ(rng_cursor, 0x0302);
    const std::uint8_t start = rng_unsigned_values[1];
    EXPECT_EQ(phases[0], static_cast<std::uint8_t>(start + 3));
    EXPECT_EQ(phases[2], static_cast<std::uint8_t>(start + 9));
    EXPECT_EQ(offsets[1], water_flower_turret_table_3[static_cast<std::uint8_t>(start + 3)] - 0x0800);
}

// A player too close stops the shots of every turret; turret b also stops turning, turret a
// does not.
TEST(GroundTurrets, AClosePlayerStopsShotsAndTurretBsTurning) {
    for (const std::uint8_t kind : {TURRET_A, TURRET_B, TURRET_C, FLOWER}) {
        SCOPED_TRACE(int{kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(1);
        const std::uint8_t start = arcade_byte_read(s.slot(), 31);
        EXPECT_EQ(start, 32);
        s.player1(KIND_Y, KIND_X + 0x1000);  // beside it, within 7168
        s.run(300);
        EXPECT_TRUE(s.bullets.empty());
        const std::uint8_t now = arcade_byte_read(s.slot(), 31);
        EXPECT_EQ(now, kind == TURRET_B ? start : 16);
    }
}

// Turrets a and b: one kill, its value, a wreck, a score star and the blast.
TEST(GroundTurrets, TurretsAAndBLeaveAWreckAndAStar) {
    for (const auto& [kind, value] : {std::pair{TURRET_A, 0x20u}, std::pair{TURRET_B, 0x34u}}) {
        SCOPED_TRACE(int{kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(kind, still_path(s)).player1(0x1000, KIND_X).damage(5, 0, 1300);
        s.run(5);
        EXPECT_EQ(s.removal_frame(), 5);
        EXPECT_EQ(g_p1_chain_first_score, value);
        EXPECT_EQ(live_wrecks(), 1);
        EXPECT_EQ(live_pickups(), 1);
        ASSERT_EQ(s.explosions.size(), 1u);
        EXPECT_EQ(s.explosions[0].kind, 12);
        EXPECT_EQ(arcade_long_get(g_explosions[0].start_offset), kind == TURRET_A ? 0u : 0xFE000000u);
    }
}

// Turret c and the flower break on the first kill (hits score from then on, no more shots) and
// go on the second.
TEST(GroundTurrets, TurretCAndTheFlowerBreakThenGo) {
    struct Case {
        std::uint8_t kind;
        std::uint32_t first_value;
        std::uint16_t break_blast;
        std::uint32_t broken_code;
        std::int16_t hp;
        int wrecks;
    };
    const Case cases[] = {{TURRET_C, 0x08, 132, 0x1626, 768, 1}, {FLOWER, 0x11, 11, 0x1957, 320, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X).damage(5, 0, 1000);
        s.run(5);
        EXPECT_EQ(s.removal_frame(), 0);
        EnemyEntity* e = s.entity();
        EXPECT_EQ(e->flags & 0x0280, 0x0080);
        EXPECT_EQ(e->hp, c.hp);
        EXPECT_EQ(arcade_long_read(e, 10), c.broken_code);
        EXPECT_EQ(g_p1_chain_first_score, c.first_value);
        ASSERT_EQ(s.explosions.size(), 1u);
        EXPECT_EQ(s.explosions[0].kind, c.break_blast);
        s.run(300);
        EXPECT_TRUE(s.bullets.empty());
        EXPECT_EQ(s.removal_frame(), 0);
        s.damage(306, 0, 1000).run(1);
        EXPECT_EQ(s.removal_frame(), 306);
        EXPECT_EQ(s.explosions.back().kind, 12);
        EXPECT_EQ(live_wrecks(), c.wrecks);
    }
}

}  // namespace ground_turrets_test_cases

#if !EMBER_EDITION
namespace ground_turrets_test_cases {

using namespace midsize_bench;

// The Ivory Crown edition: the flower's burst is two single shots; turret c's shot is 1 slower.
TEST(GroundTurrets, IvoryCrownEdition) {
    std::size_t flower_shots[2] = {};
    std::uint16_t c_speed[2] = {};
    for (const int ivory : {0, 1}) {
        g_ivory_crown_active = static_cast<std::uint32_t>(ivory);
        clean();
        {
            EnemyScenario s;
            s.objects().record().rng(0);
            s.place(FLOWER, still_path(s)).player1(0x1000, KIND_X);
            s.run(flower_first_frame() + 40);
            flower_shots[ivory] = s.bullets.size();
        }
        clean();
        {
            EnemyScenario s;
            s.objects().record();
            s.place(TURRET_C, still_path(s)).player1(0x1000, KIND_X);
            s.run(69);
            ASSERT_EQ(s.bullets.size(), 1u);
            c_speed[ivory] = s.bullets[0].speed;
        }
    }
    g_ivory_crown_active = 0;
    EXPECT_EQ(flower_shots[0], 3u);
    EXPECT_EQ(flower_shots[1], 2u);
    EXPECT_EQ(c_speed[0] - c_speed[1], 1);
}

}  // namespace ground_turrets_test_cases
#endif
