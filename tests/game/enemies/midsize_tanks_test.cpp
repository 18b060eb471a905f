// The mid-size tanks on the bench: placed at (0x5000, 0x1C00), player 1 at (0x1000, 0x1C00).
#include "game/enemies/midsize_tanks.hpp"

#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "game/enemies/effects_tables.hpp"
#include "tests/game/enemies/midsize_bench.hpp"

namespace midsize_tanks_test_cases {

using namespace midsize_bench;

constexpr std::uint8_t VERTICAL = 132, HORIZONTAL = 136, HORIZONTAL_B = 151;

int live_pickups() {
    int n = 0;
    for (const ScorePickup& p : g_pickups) n += p.flags != 0;
    return n;
}
// Live wrecks, each of the kind of wreck code 12.
int live_wrecks() {
    int n = 0;
    for (const Wreck& w : g_wrecks) {
        if ((w.flags & WRECK_LIVE) == 0) continue;
        EXPECT_EQ(w.flags, (*wreck_setups[12 >> 2])[0]);
        ++n;
    }
    return n;
}

struct FireCase {
    std::uint8_t kind;
    std::uint16_t loop;
    std::vector<int> frames;  // the first frames that fire
    std::size_t count;        // bullets of the first
    std::uint16_t type;
    std::vector<std::uint8_t> directions;
};

// First shot, bullets per burst with type and direction, intervals; the second loop's extra
// bullets, and mid_tank_horizontal's group of three bursts there.
TEST(MidTanks, FirstShotsBurstsAndIntervals) {
    const FireCase cases[] = {
        // Guns slide out at 201, fire 8 frames later, then every 6 frames from either side.
        {VERTICAL, 0, {220, 226, 232}, 2, 0x13, {}},
        {VERTICAL, 1, {220, 226, 232}, 4, 0x13, {}},
        // Turret 1 at d, d-5, d-10 and turret 2 mirrored; two bursts, then the short pause.
        {HORIZONTAL, 0, {129, 134, 145, 150, 161}, 6, 4, {132, 112, 92, 124, 144, 164}},
        {HORIZONTAL, 1, {129, 134, 139, 150, 155, 160, 171}, 10, 4, {124, 140, 112, 84, 100}},
        // One double along the turret, then two at -2 and +2, every 4 frames.
        {HORIZONTAL_B, 0, {129, 133, 137}, 1, 12, {124}},
        {HORIZONTAL_B, 1, {129, 133, 137}, 2, 12, {124, 124}},
    };
    for (const FireCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " loop " << c.loop);
        clean();
        EnemyScenario s;
        s.objects().record().loop(c.loop);
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(c.frames.back());
        auto frames = shot_frames(s.bullets);
        frames.resize(std::min(frames.size(), c.frames.size()));
        EXPECT_EQ(frames, c.frames);
        const auto first = on_frame(s.bullets, c.frames[0]);
        ASSERT_EQ(first.size(), c.count);
        for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i].type, c.type);
        for (std::size_t i = 0; i < c.directions.size(); ++i) EXPECT_EQ(first[i].direction, c.directions[i]) << i;
    }
}

// mid_tank_horizontal_b's long pause: nine shots, then 113 frames; its second volley.
TEST(MidTanks, HorizontalBEndsEveryBurstInTheLongPause) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(HORIZONTAL_B, still_path(s)).player1(0x1000, KIND_X);
    s.run(274);
    const auto frames = shot_frames(s.bullets);
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(frames[8], 161);
    EXPECT_EQ(frames[9], 274);
    // The second volley (odd counter) is a pair at 31 - 2 and 31 + 2, at the single's speed +2.
    const auto single = on_frame(s.bullets, 129), pair = on_frame(s.bullets, 133);
    ASSERT_EQ(single.size(), 1u);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0].direction, 4 * 29);
    EXPECT_EQ(pair[1].direction, 4 * 33);
    for (const auto& b : pair) {
        EXPECT_EQ(b.type, 12);
        EXPECT_EQ(b.speed, single[0].speed);
    }
}

// With nobody in play the vertical tank's guns still slide out and recoil and its counters run
// through both sides to the slide back, but nothing is fired.
TEST(MidTanks, VerticalTankRecoilsWithoutBulletsWithNobodyInPlay) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(VERTICAL, still_path(s)).player1(0x1000, KIND_X).player1_out();
    std::vector<std::uint16_t> gun;
    std::vector<std::uint8_t> mode;
    s.add_probe([&](EnemyScenario& sc, int) {
        gun.push_back(arcade_word_read(sc.slot(), 32));
        mode.push_back(arcade_byte_read(sc.slot(), 22));  // the low byte of the first state word
    });
    s.run(300);
    EXPECT_TRUE(s.bullets.empty());
    EXPECT_EQ(gun[219], 0x0280);  // frame 220: the recoil
    EXPECT_EQ(gun[220], 0x02C0);
    EXPECT_EQ(mode[296], 2);
    EXPECT_EQ(mode[297], 3);      // the 14th shot, at frame 298, ends the firing
}

// A vertical tank rolling out from under cover: the path makes it not hittable and gives side 1
// (its back extent); moving along the long axis, the box grows only once the path has made it
// hittable, and the hit points are set to 11520 while the grown extent lies from 0 to 0x07FF,
// also on stage 5, where the tank starts with 5120.
TEST(MidTanks, VerticalTankEmergesWithItsHitPointsHeld) {
    for (const auto& [stage, start_hp] : {std::pair<std::uint16_t, std::int16_t>{0, 11520}, {4, 5120}}) {
        SCOPED_TRACE(testing::Message() << "stage index " << stage);
        clean();
        EnemyScenario s;
        s.stage(stage);
        const auto path =
            s.path({0x40, 0x00, 0x1C, 0x00, 0x82, 0x01, 0x88, 0x01, 0xC0, 0x10, 0x00, 10, 0x82, 0x00, 0x00, 0x00});
        std::vector<std::int16_t> extent, hp;
        s.add_probe([&](EnemyScenario& sc, int) {
            extent.push_back(sc.entity()->hit_down);
            hp.push_back(sc.entity()->hp);
        });
        s.place(VERTICAL, path).player1(0x1000, 0x0400);
        for (int f = 12; f <= 60; ++f) s.damage(f, 0, 100);
        s.run(60);
        EXPECT_EQ(hp[0], start_hp);
        EXPECT_EQ(extent[0], -0x1000);
        EXPECT_EQ(extent[9], -0x1000);  // not hittable yet: the box does not grow
        EXPECT_EQ(s.entity()->hit_up, 0x1000);
        bool held = false, lowered = false;
        for (std::size_t i = 11; i < extent.size(); ++i) {
            EXPECT_GE(extent[i], extent[i - 1]);
            if (extent[i] >= 0 && extent[i] <= 0x07FF) {
                EXPECT_EQ(hp[i], 11520) << i;
                held = true;
            }
            if (extent[i] > 0x07FF && hp[i] < 11520) lowered = true;
        }
        EXPECT_TRUE(held);
        EXPECT_TRUE(lowered);
        EXPECT_LE(extent.back(), 0x1000 + 0x00B3);
    }
}

// The palettes by stage: the body is drawn in the base palette, and on a hit frame in the base
// XOR the flash (the vertical tank draws its tread first, in the body palette).
TEST(MidTanks, PalettesByStage) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t palettes[5][2];  // (base, flash), stages 1 to 5
    } const cases[] = {
        {VERTICAL, {{18, 13}, {16, 15}, {18, 13}, {18, 13}, {15, 16}}},
        {HORIZONTAL, {{13, 18}, {19, 12}, {19, 12}, {19, 12}, {19, 12}}},
        {HORIZONTAL_B, {{22, 9}, {10, 21}, {19, 12}, {10, 21}, {19, 12}}},
    };
    for (const Case& c : cases) {
        expect_palettes_by_stage(c.kind, c.palettes, SpriteCategory::layer1, {std::size_t{c.kind == VERTICAL ? 1u : 0u}});
    }
}

// Where the body is drawn from its template's sprite offsets: the horizontal tank's short-axis
// -0x0C00, from x 0x1C3F (one unit short of a pixel) pixel 0x40; the vertical tank's long-axis
// -0x1000, kept while enemies are stopped from the start (no rocking), from y 0x5000 pixel 0x100,
// and its cannon and closed guns.
TEST(MidTanks, BodiesDrawnAtTheirTemplatesOffsets) {
    {
        clean();
        EnemyScenario s;
        s.place(HORIZONTAL, still_path(s, KIND_Y, 0x1C3F)).player1(0x1000, KIND_X);
        sprite_lists_reset();
        s.run(1);
        ASSERT_GE(sprite_queue_used(SpriteCategory::layer1), SPRITE_ENTRY_BYTES);
        EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer1)[0].position_short, 0x8000 | (0x103F >> 6));
    }
    {
        clean();
        EnemyScenario s;
        s.place(VERTICAL, still_path(s)).player1(0x1000, KIND_X);
        g_enemies_stopped = 1;
        sprite_lists_reset();
        s.run(1);
        g_enemies_stopped = 0;
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), 5 * SPRITE_ENTRY_BYTES);
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer1);
        EXPECT_EQ(e[1].position_long, 0x8000 | (0x4000 >> 6));
        // Guns closed: the cannon 0x18E4 at (-0x1000, -0x0700), the first gun 0x18E6 at
        // (+0x0600, +0x02C0) and the second 0x18E5 at (+0x0600, -0x06C0).
        struct Part {
            std::uint16_t code;
            std::int32_t y, x;
            std::uint16_t size;
        } const parts[] = {{0x18E4, 0x4000, 0x1500, 0x1438}, {0x18E6, 0x5600, 0x1EC0, 0x0810}, {0x18E5, 0x5600, 0x1540, 0x0810}};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(e[2 + i].code_low, parts[i].code);
            EXPECT_EQ(e[2 + i].position_long, 0x8000 | (parts[i].y >> 6));
            EXPECT_EQ(e[2 + i].position_short, 0x8000 | (parts[i].x >> 6));
            EXPECT_EQ(e[2 + i].size, parts[i].size);
        }
    }
}

// mid_tank_horizontal's window on the long axis starts at -0x0C00: a seen tank standing there
// stays, one unit below it is removed on its next frame.
TEST(MidTanks, HorizontalTankWindowsLowerEdge) {
    for (const auto& [y, removed] : {std::pair<std::int16_t, int>{-0x0C00, 0}, {-0x0C01, 2}}) {
        SCOPED_TRACE(y);
        clean();
        EnemyScenario s;
        s.place(HORIZONTAL, still_path(s, y)).player1(0x1000, KIND_X);
        s.run(1);
        ASSERT_EQ(s.removal_frame(), 0) << "not seen yet";
        arcade_byte_write(s.slot(), 23, 1);  // seen
        s.run(2);
        EXPECT_EQ(s.removal_frame(), removed);
    }
}

// mid_tank_horizontal_b's turret turns one step every frame from its first: with the player
// moved far to the side after the start, each frame's direction is one step on from the last.
TEST(MidTanks, HorizontalBTurretTurnsEveryFrame) {
    clean();
    EnemyScenario s;
    s.place(HORIZONTAL_B, still_path(s)).player1(0x1000, KIND_X);
    std::vector<int> directions;
    s.add_probe([&](EnemyScenario& sc, int) { directions.push_back(arcade_byte_read(sc.slot(), 36)); });
    s.add_pass_probe([&](EnemyScenario& sc, int frame) {
        if (frame == 1) sc.player1(KIND_Y + 0x0440, KIND_X + 0x3000);
    });
    s.run(4);
    ASSERT_EQ(directions.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(std::abs(directions[i] - directions[i - 1]), 1) << i;
}

// A tank whose path never makes it hittable keeps its inverted short-axis box.
TEST(MidTanks, HorizontalTanksKeepTheirInvertedBoxUnderCover) {
    for (const auto& [kind, extent] : {std::pair{HORIZONTAL, -0x0C00}, std::pair{HORIZONTAL_B, -0x0800}}) {
        SCOPED_TRACE(int{kind});
        clean();
        EnemyScenario s;
        const auto path = s.path({0x40, 0x00, 0x1C, 0x00, 0x82, 0x01, 0xC0, 0x10, 0x10, 0x00});
        s.place(kind, path).player1(0x1000, 0x0400);
        s.run(30);
        EXPECT_EQ(s.entity()->hit_left, extent);  // user byte 0: the second side
        EXPECT_EQ(s.entity()->flags & ENTITY_HITTABLE, 0);
    }
}

// A stopped tank's treads stand still; a moving one's step through the kind's four codes.
TEST(MidTanks, StoppedTreadsStandStill) {
    for (const std::uint8_t kind : {VERTICAL, HORIZONTAL, HORIZONTAL_B}) {
        for (const std::uint8_t motion : {0x40, 0x10}) {
            SCOPED_TRACE(testing::Message() << int{kind} << " motion " << int{motion});
            clean();
            EnemyScenario s;
            s.place(kind, still_path(s, KIND_Y, KIND_X, {0xC0, 0x01}, motion)).player1(0x1000, KIND_X);
            std::vector<std::uint32_t> codes;
            s.add_probe([&](EnemyScenario& sc, int) {
                const void* record = kind == HORIZONTAL_B ? static_cast<const void*>(sc.entity(0)) : sc.entity(1);
                codes.push_back(arcade_long_read(record, kind == HORIZONTAL_B ? 10 : 10));
            });
            s.run(12);
            const bool moved = std::any_of(codes.begin(), codes.end(), [&](std::uint32_t c) { return c != codes[0]; });
            EXPECT_EQ(moved, motion == 0x10);
            // The kind's four tread codes, every one of them shown by a moving tank.
            const std::uint32_t first = kind == VERTICAL ? 0x18E7 : kind == HORIZONTAL ? 0x18DF : 0x18F8;
            for (std::uint32_t code = first; code < first + 4; ++code)
                EXPECT_EQ(std::count(codes.begin(), codes.end(), code) != 0, motion == 0x10 || code == codes[0]) << code;
            for (const std::uint32_t c : codes) EXPECT_TRUE(c >= first && c < first + 4) << c;
            // A step each time the countdown expires: every 3 frames for the vertical tank (reload
            // 2), every 2 for the others (reload 1).
            std::vector<std::size_t> steps;
            for (std::size_t i = 1; i < codes.size(); ++i)
                if (codes[i] != codes[i - 1]) steps.push_back(i);
            if (motion == 0x10) {
                ASSERT_GE(steps.size(), 3u);
                for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(steps[i] - steps[i - 1], kind == VERTICAL ? 3u : 2u);
            }
        }
    }
}

// The large tank's treads and bob: on every frame it moves (motion byte below 0x40) the bob
// counter rises by 0x20 and the hull's long sprite offset is -0x1000 plus (counter AND 0x40); the
// tread steps on every second moving frame (countdown and interval 1), from frame index 0
// (code 0x18DD) by -4 (codes 0x18DA, 0x18DB, 0x18DC, 0x18DD) or, on motion byte 0, by +4 (codes
// 0x18DC, 0x18DB, 0x18DA, 0x18DD). Standing (0x40) it neither bobs nor steps.
TEST(MidTanks, TheLargeTankTreadStepsEverySecondFrameAndItsHullRocks) {
    constexpr std::uint8_t LARGE_TANK = 26;
    constexpr std::int16_t REST = -0x1000, UP = -0x1000 + 0x40;
    struct Row {
        std::uint8_t motion;
        std::uint16_t codes[8];  // the hull's sprite code after frames 1 to 8
        std::int16_t long_offsets[8];
    };
    const Row rows[] = {
        {0x3F,
         {0x18DD, 0x18DA, 0x18DA, 0x18DB, 0x18DB, 0x18DC, 0x18DC, 0x18DD},
         {REST, UP, UP, REST, REST, UP, UP, REST}},
        {0x00,
         {0x18DD, 0x18DC, 0x18DC, 0x18DB, 0x18DB, 0x18DA, 0x18DA, 0x18DD},
         {REST, UP, UP, REST, REST, UP, UP, REST}},
        {0x40,
         {0x18DD, 0x18DD, 0x18DD, 0x18DD, 0x18DD, 0x18DD, 0x18DD, 0x18DD},
         {REST, REST, REST, REST, REST, REST, REST, REST}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "motion " << int{row.motion});
        clean();
        EnemyScenario s;
        s.place(LARGE_TANK, still_path(s, KIND_Y, KIND_X, {0xC0, 0x01}, row.motion)).player1(0x1000, KIND_X);
        std::vector<std::uint16_t> codes;
        std::vector<std::int16_t> offsets;
        s.add_probe([&](EnemyScenario& sc, int) {
            codes.push_back(arcade_word_read(sc.entity(0), 12));
            offsets.push_back(sc.entity(0)->sprite_dy);
        });
        s.run(8);
        EXPECT_EQ(codes, std::vector<std::uint16_t>(std::begin(row.codes), std::end(row.codes)));
        EXPECT_EQ(offsets, std::vector<std::int16_t>(std::begin(row.long_offsets), std::end(row.long_offsets)));
    }
}

struct KillCase {
    std::uint8_t kind;
    std::uint32_t value;
    int wrecks, stars;
    std::vector<std::uint16_t> explosions;
    std::vector<std::uint32_t> offsets;  // (long, short) as one long
};

// The kill: its value, wrecks, score stars and explosions with their offsets.
TEST(MidTanks, KillLeavesWrecksStarsAndExplosions) {
    const KillCase cases[] = {
        {VERTICAL, 0x162, 2, 7, {133, 13, 13, 12, 133}, {0x04000000, 0xFA00FE00, 0xFA000200, 0xFA00FE00, 0xF6000000}},
        {HORIZONTAL, 0x115, 2, 7, {13, 12, 12, 133}, {0x02000000, 0xFE00FA00, 0xFC000200, 0xFE000000}},
        {HORIZONTAL_B, 0x88, 1, 5, {13, 8}, {0xFC000000, 0xF6000000}},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X).damage(5, 0, 20000);
        s.run(5);
        EXPECT_EQ(s.removal_frame(), 5);
        EXPECT_EQ(g_p1_chain_first_score, c.value);
        EXPECT_EQ(live_wrecks(), c.wrecks);
        EXPECT_EQ(live_pickups(), c.stars);
        std::vector<std::uint16_t> kinds;
        for (const auto& x : s.explosions) kinds.push_back(x.kind);
        EXPECT_EQ(kinds, c.explosions);
        for (std::size_t i = 0; i < c.explosions.size(); ++i) {
            EXPECT_NE(g_explosions[i].ground, 0);
            EXPECT_EQ(arcade_long_get(g_explosions[i].start_offset), c.offsets[i]) << i;
        }
    }
}

}  // namespace midsize_tanks_test_cases

#if !EMBER_EDITION
namespace midsize_tanks_test_cases {

using namespace midsize_bench;

// The Ivory Crown edition: mid_tank_horizontal_b's burst is six shots instead of nine.
TEST(MidTanks, IvoryCrownHorizontalBBurst) {
    std::size_t shots[2] = {};
    for (const int ivory : {0, 1}) {
        g_ivory_crown_active = static_cast<std::uint32_t>(ivory);
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(HORIZONTAL_B, still_path(s)).player1(0x1000, KIND_X);
        s.run(200);
        shots[ivory] = shot_frames(s.bullets).size();
    }
    g_ivory_crown_active = 0;
    EXPECT_EQ(shots[0], 9u);
    EXPECT_EQ(shots[1], 6u);
}

}  // namespace midsize_tanks_test_cases
#endif
