// The wing gunner and the hover gunner on the enemy scenario bench: the wing gunner's cycle of
// waiting, opening, volleys and closing, its armour before the first opening, the volley
// sequences of the two line ranges and the aimed volleys without a player; the hover gunner's
// bursts in both editions, its bob and its turret that turns only between bursts.
#include "game/enemies/wing_gunners.hpp"

#include <algorithm>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/play/motion.hpp"
#include "tests/game/enemies/stage3_rig.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_probe.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace wing_gunners_test_cases {

using namespace stage3_rig;

constexpr std::uint8_t WING_GUNNER = 60, HOVER_GUNNER = 22;
constexpr std::size_t WG_PHASE = 22, HG_TURRET = 35;
constexpr std::int16_t GUNNER_Y = 0x5000, GUNNER_X = 0x1C00;

class WingGunners : public testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
};

// The bullets of one frame.
std::vector<ScenarioBullet> on_frame(const std::vector<ScenarioBullet>& bullets, int frame) {
    std::vector<ScenarioBullet> found;
    for (const auto& b : bullets)
        if (b.frame == frame) found.push_back(b);
    return found;
}

// Waits 64 frames, opens in 14 (the hit box's short reaches grow to 0x0B80), fires four volleys
// 9 frames apart (a fixed fan of type 0x0B, then three aimed volleys of type 5 whose speed rises
// by 3), closes in 14 and waits again. A hit before the first opening never hurts it; once
// armed it is destroyed like any enemy.
TEST_F(WingGunners, WingGunnerCycleAndArmour) {
    EnemyScenario s;
    stage3(s);
    std::vector<std::uint8_t> phases;
    std::int16_t widest = 0;
    s.add_probe([&](EnemyScenario& sc, int) {
        if (sc.entity() == nullptr) return;
        phases.push_back(arcade_byte_read(sc.slot(), WG_PHASE));
        widest = std::max(widest, sc.entity()->hit_right);
    });
    s.place(WING_GUNNER, still_path(s, GUNNER_Y, GUNNER_X), 0, 4, 100).damage(30, 0, 0x2000).run(125);
    EXPECT_EQ(s.removal_frame(), 0);
    ASSERT_EQ(phases.size(), 125u);
    EXPECT_EQ(phases[63], 0);
    EXPECT_EQ(phases[64], 1);  // frame 65
    EXPECT_EQ(phases[77], 1);
    EXPECT_EQ(phases[78], 2);  // frame 79: fully open
    EXPECT_EQ(phases[105], 2);
    EXPECT_EQ(phases[106], 3);  // frame 107: the fourth volley
    EXPECT_EQ(phases[119], 3);
    EXPECT_EQ(phases[120], 0);  // frame 121: closed
    EXPECT_EQ(widest, 0x0B80);
    EXPECT_EQ(s.entity()->hit_right, 0x0800);
    EXPECT_EQ(shot_frames(s), (std::vector<int>{80, 89, 98, 107}));
    const auto fan = on_frame(s.bullets, 80);
    ASSERT_EQ(fan.size(), 6u);
    std::vector<int> directions;
    for (const auto& b : fan) {
        EXPECT_EQ(b.type, 0x0B);
        directions.push_back(b.direction);
    }
    EXPECT_EQ(directions, (std::vector<int>{168, 88, 164, 92, 160, 96}));
    const auto aimed_1 = on_frame(s.bullets, 89), aimed_2 = on_frame(s.bullets, 98);
    ASSERT_EQ(aimed_1.size(), 6u);
    ASSERT_EQ(aimed_2.size(), 6u);
    EXPECT_EQ(aimed_1[0].type, 5);
    EXPECT_EQ(aimed_2[0].speed - aimed_1[0].speed, 3);
    s.damage(130, 0, 0x0C01).run(5);
    EXPECT_EQ(s.removal_frame(), 130);
    ASSERT_EQ(s.explosions.size(), 3u);
    EXPECT_EQ(s.explosions[0].kind, 0x85);
    EXPECT_EQ(s.explosions[2].kind, 0x0D);
}

// Destroyed once armed, the gunner breaks into three explosions at its position, each started at
// once with draw code 16 on the ground: kind 0x85 at (+0x0400, -0x0500) drifting along 0xC0, kind
// 0x85 at (+0x0400, +0x0500) along 0x40, kind 0x0D at (-0x0A00, 0) along 0x80, all at speed 2.
TEST_F(WingGunners, DestroyedGunnerBreaksIntoThreeExplosions) {
    EnemyScenario s;
    stage3(s);
    s.place(WING_GUNNER, still_path(s, GUNNER_Y, GUNNER_X), 0, 4, 100).damage(90, 0, 0x0C01).run(90);
    ASSERT_EQ(s.removal_frame(), 90);
    using test_support::BlastRow;
    constexpr std::uint32_t AT = 0x50001C00;
    test_support::expect_blasts(test_support::started_blast_rows(90),
                                {
                                    BlastRow{90, 0x85, AT, 0, 0x0400FB00, 0xC0, 2, 0, 16, 2, 0, 0},
                                    BlastRow{90, 0x85, AT, 0, 0x04000500, 0x40, 2, 0, 16, 2, 0, 0},
                                    BlastRow{90, 0x0D, AT, 0, 0xF6000000, 0x80, 2, 0, 16, 2, 0, 0},
                                });
}

// The body and the two wings on layer 5 in the colour byte: 0x11, or 0x11 XOR the flash 0x0E on
// a hit frame. At (0x5000, 0x1C00) with the spread w: the body (code 0x187A, size 0x0E38) at the
// pair - 0x0DFF0700 = 0x42011500; the first wing (0x187B, 0x0E28) at ((pair - 0x014004C0 =
// 0x4EC01740) with w off each half) - 0x0DFF0500; the second (0x187C, 0x0E28) at ((0x4EC0 - w) <<
// 16 | (0x1C00 + 0x0480 + w)) - 0x0DFF0500. Opening from frame 66 by 64 a frame, w is 320 after
// frame 70 and 384 after frame 71: first wing 0x4D801600 - 0x0DFF0500 = 0x3F811100 and
// 0x4D4015C0 - 0x0DFF0500 = 0x3F4110C0, second wing 0x4D8021C0 - 0x0DFF0500 = 0x3F811CC0 and
// 0x4D402200 - 0x0DFF0500 = 0x3F411D00.
TEST_F(WingGunners, WingGunnerDrawsItsBodyAndWingsApartByTheSpread) {
    struct Case {
        int frame;
        bool hit;
        std::uint32_t first_wing, second_wing;
        std::uint16_t colour;
    };
    const Case cases[] = {
        {70, false, 0x3F811100, 0x3F811CC0, 0x11},
        {71, true, 0x3F4110C0, 0x3F411D00, 0x1F},
    };
    EnemyScenario s;
    stage3(s);
    s.place(WING_GUNNER, still_path(s, GUNNER_Y, GUNNER_X), 0, 4, 100).damage(71, 0, 1).run(69);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        sprite_lists_reset();
        s.run(1);
        ASSERT_EQ(s.frame(), c.frame);
        using test_support::drawn_at;
        EXPECT_EQ(test_support::queued(SpriteCategory::layer5),
                  (std::vector<test_support::Drawn>{drawn_at(0x42011500, 0x187A, 0x0E38, c.colour),
                                                    drawn_at(c.first_wing, 0x187B, 0x0E28, c.colour),
                                                    drawn_at(c.second_wing, 0x187C, 0x0E28, c.colour)}));
    }
}

// The hit box reaches 0x0880 along the long axis both ways and 0x0800 across while closed; the
// open wings widen it across to 0x0B80 each way.
TEST_F(WingGunners, WingGunnerHitBoxClosedAndOpen) {
    struct Case {
        int frame;  // closed while waiting, fully open while firing
        int across;
    };
    EnemyScenario s;
    stage3(s);
    s.place(WING_GUNNER, still_path(s, GUNNER_Y, GUNNER_X), 0, 4, 100);
    for (const Case c : {Case{2, 0x0800}, Case{85, 0x0B80}}) {
        SCOPED_TRACE(c.frame);
        s.run(c.frame - s.frame());
        ASSERT_NE(s.entity(), nullptr);
        test_support::expect_box_edges(s, 0, 0x0880, 0x0880, c.across, c.across);
    }
}

// Above line 255 an opening fires eight volleys (aimed, aimed, fan, fan, aimed x 3, fan) and the
// aimed volleys' speed rises by 2. Without a player in play the aimed volleys fire nothing.
TEST_F(WingGunners, LateLinesAndNoTarget) {
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player);
        fresh();
        EnemyScenario s;
        stage3(s);
        if (!player) s.player1_out();
        s.place(WING_GUNNER, still_path(s, GUNNER_Y, GUNNER_X), 0, 4, 300).run(160);
        std::vector<std::size_t> counts;
        for (int f = 80; f <= 80 + 7 * 9; f += 9) counts.push_back(on_frame(s.bullets, f).size());
        const std::size_t a = player ? 6 : 0;
        EXPECT_EQ(counts, (std::vector<std::size_t>{a, a, 6, 6, a, a, a, 6}));
        if (player) {
            EXPECT_EQ(on_frame(s.bullets, 89)[0].speed - on_frame(s.bullets, 80)[0].speed, 2);
        }
    }
}

// The 64-step direction from the pair `from` to (y, x), by the aiming rule.
int aim64(std::uint32_t from, std::uint16_t y, std::uint16_t x) { return test_support::rule_aim64(from, y, x); }

// Each volley of an opening, nine frames apart from frame 80, from the six muzzles (-1, -1152),
// (0, 1152), (-897, -960), (-896, 960), (-1793, -576), (-1792, 576) off the gunner, in that order.
// An aimed volley: type 5 at speed word (speed base + 4), where the base is 1 at the opening and
// grows by 3 a volley (2 above line 255) whichever volley fired, so up to line 255 (fan, aimed x 3)
// the aimed words are 8, 11 and 14, above it (aimed, aimed, fan, fan, aimed x 3, fan) 5, 7, 13, 15
// and 17; the second loop's fast entry adds 4; each shot aimed from its own muzzle at the player
// (64 steps). A fan: type 0x0B at speed word 6 along 168, 88, 164, 92, 160, 96, in the second loop
// each a pair at -8 and +8; in stage 5 five shots a muzzle at speed words -4, 0, 4, 8, 12, the
// second and fourth 2-way (pairs in the second loop).
TEST_F(WingGunners, WingGunnerVolleysLeaveItsMuzzlesAtTheirSpeeds) {
    struct Case {
        std::uint16_t line, loop, stage;
        std::vector<int> words;  // per volley: the aimed speed word, or 0 for a fan
    };
    const Case cases[] = {
        {100, 0, 2, {0, 8, 11, 14}},
        {100, 1, 2, {0, 12, 15, 18}},
        {300, 0, 2, {5, 7, 0, 0, 13, 15, 17, 0}},
        {300, 1, 2, {9, 11, 0, 0, 17, 19, 21, 0}},
        {100, 0, 4, {0, 8}},
        {100, 1, 4, {0, 12}},
    };
    const CoordOffset muzzles[6] = {{-1, -1152}, {0, 1152}, {-897, -960}, {-896, 960}, {-1793, -576}, {-1792, 576}};
    const int fan[6] = {168, 88, 164, 92, 160, 96};
    constexpr std::uint16_t PLAYER_Y = 0x1000, PLAYER_X = 0x0800;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " loop " << c.loop << " stage " << c.stage);
        fresh();
        EnemyScenario s;
        stage3(s, PLAYER_Y, PLAYER_X);
        s.loop(c.loop).stage(c.stage);
        s.place(WING_GUNNER, still_path(s, GUNNER_Y, GUNNER_X), 0, 4, c.line).run(80 + 9 * 8);
        for (std::size_t v = 0; v < c.words.size(); ++v) {
            SCOPED_TRACE(v);
            const int frame = 80 + 9 * static_cast<int>(v);
            const auto volley = on_frame(s.bullets, frame);
            const auto& p = s.positions()[static_cast<std::size_t>(frame - 1)];
            const std::uint32_t at = test_support::pair_of(p.y, p.x);
            // The fan's shots of one muzzle: (speed word, turn) each.
            std::vector<std::pair<int, int>> shots;
            if (c.stage != 4) {
                shots = c.loop == 0 ? std::vector<std::pair<int, int>>{{6, 0}} : std::vector<std::pair<int, int>>{{6, -8}, {6, 8}};
            } else {
                for (const int word : {-4, 0, 4, 8, 12}) {
                    if ((word == 0 || word == 8) && c.loop != 0) {
                        shots.push_back({word, -8});
                        shots.push_back({word, 8});
                    } else {
                        shots.push_back({word, 0});
                    }
                }
            }
            const std::size_t per = c.words[v] == 0 ? shots.size() : 1;
            ASSERT_EQ(volley.size(), 6 * per);
            for (std::size_t i = 0; i < volley.size(); ++i) {
                const std::size_t m = i / per;
                const std::uint32_t from = test_support::muzzle(at, muzzles[m]);
                EXPECT_EQ(volley[i].origin, from) << i;
                if (c.words[v] == 0) {
                    EXPECT_EQ(volley[i].type, 0x0B);
                    EXPECT_EQ(volley[i].speed, test_support::fired_speed(shots[i % per].first, 0x0B)) << i;
                    EXPECT_EQ(volley[i].direction, (fan[m] + shots[i % per].second) & 0xFF) << i;
                } else {
                    EXPECT_EQ(volley[i].type, 5);
                    EXPECT_EQ(volley[i].speed, test_support::fired_speed(c.words[v], 5)) << i;
                    // Aimed from the position plus the muzzle as one long.
                    EXPECT_EQ(volley[i].direction, 4 * aim64(test_support::plus(at, muzzles[m].y, muzzles[m].x),
                                                             PLAYER_Y, PLAYER_X))
                        << i;
                }
            }
        }
        g_loop = 0;
    }
}

// An aimed volley aims from the gunner's position plus each muzzle as one long, so the muzzles with
// a negative short half, (-1, -1152), (-897, -960) and (-1793, -576), aim from (0, -1152),
// (-896, -960) and (-1792, -576) off the gunner at (0x5000, 0x1C00); the bullet then leaves from
// the muzzle added half by half. With the player on that bullet's start, a sum axis by axis would
// aim from the player's own point (no direction, 0); the game aims from one unit further along
// the long axis and fires straight down (32, 128 in 256 steps).
TEST_F(WingGunners, AimedVolleysAimFromTheMuzzleAsOneLong) {
    struct Case {
        std::size_t muzzle;
        std::uint16_t player_y, player_x;  // the bullet's start: the gunner plus the muzzle half by half
    };
    const Case cases[] = {
        {0, 0x4FFF, 0x1780},  // aim from 0x50001C00 + 0xFFFFFB80 = 0x50001780
        {2, 0x4C7F, 0x1840},  // aim from 0x50001C00 + 0xFC7FFC40 = 0x4C801840
        {4, 0x48FF, 0x19C0},  // aim from 0x50001C00 + 0xF8FFFDC0 = 0x490019C0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.muzzle);
        fresh();
        EnemyScenario s;
        stage3(s, c.player_y, c.player_x);
        s.place(WING_GUNNER, still_path(s, GUNNER_Y, GUNNER_X), 0, 4, 300).run(80);
        const auto volley = on_frame(s.bullets, 80);
        ASSERT_EQ(volley.size(), 6u);
        EXPECT_EQ(volley[c.muzzle].origin, (static_cast<std::uint32_t>(c.player_y) << 16) | c.player_x);
        EXPECT_EQ(volley[c.muzzle].direction, 128);
    }
}

// A gunner that opened above line 255 and finds the scroll line back at 255 or below (a
// restored state) with more volleys counted than the short sequence holds fires nothing more and
// closes its wings.
TEST_F(WingGunners, CountPastTheShortSequenceCloses) {
    EnemyScenario s;
    stage3(s);
    s.place(WING_GUNNER, still_path(s, GUNNER_Y, GUNNER_X), 0, 4, 300).run(95);
    ASSERT_EQ(arcade_byte_read(s.slot(), WG_PHASE), 2);
    ASSERT_EQ(arcade_word_read(s.slot(), 36), 2);
    arcade_word_write(s.slot(), 36, 5);
    const std::size_t fired = s.bullets.size();
    s.set(g_scroll_line, 200).run(9);
    EXPECT_EQ(s.bullets.size(), fired);
    EXPECT_EQ(arcade_byte_read(s.slot(), WG_PHASE), 3);
}

// Three-shot bursts 9 frames apart (a fixed bullet and a 2-way shot each), then a pause of
// 10 - rank/64 frames; the Ivory Crown edition's bullets are 2 slower and its pause is 16.
TEST_F(WingGunners, HoverGunnerBursts) {
    struct Case {
        bool ivory;
        int next_burst;
        int slower;
    };
    std::vector<Case> cases{{false, 30, 0}};
#if !EMBER_EDITION
    cases.push_back({true, 36, 2});
#endif
    std::vector<ScenarioBullet> plain;
    for (const Case c : cases) {
        SCOPED_TRACE(c.ivory);
        fresh();
        EnemyScenario s;
        stage3(s);
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        s.place(HOVER_GUNNER, still_path(s, GUNNER_Y, GUNNER_X)).run(40);
        const std::vector<int> frames = shot_frames(s);
        ASSERT_GE(frames.size(), 4u);
        EXPECT_EQ(std::vector<int>(frames.begin(), frames.begin() + 4), (std::vector<int>{1, 10, 19, c.next_burst}));
        const auto first = on_frame(s.bullets, 1);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].type, 0x0C);
        EXPECT_EQ(first[1].type, 0x0D);
        if (!c.ivory) {
            plain = first;
        } else {
            ASSERT_EQ(plain.size(), 2u);
            for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(plain[i].speed - first[i].speed, c.slower);
        }
    }
}

// Outside stage 5 a burst's shots leave from the turret's muzzle, entry ((d + 1) >> 1) AND 31 of
// the 32, added half by half: a fixed bullet of type 0x0C at speed word 4 along (d + 2) AND 0x3C
// and a 2-way shot of type 0x0D at speed word -2 along (d + 1) AND 0x3E (64 steps; 4 x in 256).
// The turret stands still within a burst, so the burst's second shot (frame 10) takes the turret
// as set after the first.
TEST_F(WingGunners, HoverGunnerShotsLeaveTheTurretsMuzzle) {
    struct Case {
        std::uint8_t turret;
        CoordOffset muzzle;
        int fixed, two_way;  // 256 steps
    };
    const Case cases[] = {
        {1, {2432, 128}, 0, 8},         // entry 1; 3 AND 0x3C = 0, 2 AND 0x3E = 2
        {27, {-384, 384}, 112, 112},    // entry 14; 29 AND 0x3C = 28, 28 AND 0x3E = 28
        {54, {1792, -960}, 224, 216},   // entry 27; 56 AND 0x3C = 56, 55 AND 0x3E = 54
        {63, {2432, 0}, 0, 0},          // entry 32 AND 31 = 0; 65 AND 0x3C = 0, 64 AND 0x3E = 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.turret});
        fresh();
        EnemyScenario s;
        stage3(s);
        s.place(HOVER_GUNNER, still_path(s, GUNNER_Y, GUNNER_X)).run(1);
        arcade_byte_write(s.slot(), HG_TURRET, c.turret);
        s.run(9);
        const auto& p = s.positions()[9];
        const std::uint32_t from = test_support::muzzle(test_support::pair_of(p.y, p.x), c.muzzle);
        test_support::expect_shots(
            test_support::shot_rows_of(on_frame(s.bullets, 10), g_bullet_speed_bonus + g_hyper_bullet_speed),
            {{10, 0x0C, c.fixed, 4, from}, {10, 0x0D, c.two_way, -2, from}});
    }
}

// In stage 5 each shot is aimed in 256 steps from 0x03C0 ahead of the gunner, (0x53C0, 0x1C00):
// with g the aim, one bullet (first loop) of type 7 at speed word -4 along (g + 4) AND 0xF8 from
// muzzle (g >> 3) AND 31. The player straight back (g 128: muzzle 16, (-512, 0)), level with the
// aim point on the right (g 64: muzzle 8, (960, 1216)) and on the left (g 192: muzzle 24,
// (960, -1216)).
TEST_F(WingGunners, HoverGunnerAimsItsStage5ShotsFromItsMuzzles) {
    struct Case {
        std::uint16_t player_y, player_x;
        std::uint32_t origin;
        int direction;
    };
    const Case cases[] = {
        {0x1000, 0x1C00, 0x4E001C00, 128},  // (0x5000 - 512, 0x1C00)
        {0x53C0, 0x3000, 0x53C020C0, 64},   // (0x5000 + 960, 0x1C00 + 1216)
        {0x53C0, 0x0800, 0x53C01740, 192},  // (0x5000 + 960, 0x1C00 - 1216)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.player_y << ", " << c.player_x);
        fresh();
        EnemyScenario s;
        stage3(s, c.player_y, c.player_x);
        s.stage(4);
        s.place(HOVER_GUNNER, still_path(s, GUNNER_Y, GUNNER_X)).run(1);
        test_support::expect_shots(
            test_support::shot_rows_of(on_frame(s.bullets, 1), g_bullet_speed_bonus + g_hyper_bullet_speed),
            {{1, 7, c.direction, -4, c.origin}});
    }
}

// The pause after a burst (three shots at frames 1, 10, 19; the next burst comes pause + 1 frames
// after the third) is 10 - g_rank_1_16 / 4 outside stage 5 and 10 - g_rank_1_16 / 2 in stage 5.
// At rank 0x80 (g_rank_1_16 = 8): 8 and 6 frames.
TEST_F(WingGunners, HoverGunnerPauseShrinksWithRank) {
    struct Case {
        std::uint16_t stage, rank;
        int next_burst;
    };
    const Case cases[] = {
        {2, 0x80, 28},  // 19 + (10 - 2) + 1
        {4, 0, 30},     // 19 + 10 + 1
        {4, 0x80, 26},  // 19 + (10 - 4) + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " rank " << c.rank);
        fresh();
        EnemyScenario s;
        stage3(s);
        s.stage(c.stage).rank(c.rank);
        s.place(HOVER_GUNNER, still_path(s, GUNNER_Y, GUNNER_X)).run(c.next_burst);
        EXPECT_EQ(shot_frames(s), (std::vector<int>{1, 10, 19, c.next_burst}));
    }
}

// Drawn each frame with the sprite of its turret direction d, entry ((d + 1) >> 1) AND 31 of the
// phase-0 codes 0x1888 + 2k or the phase-4 codes 0x1889 + 2k, the phase turning every second
// frame from frame 2; at the pair - 0x09FF0600 in size 0x0A30. Outside stage 5 on layer 5 in
// colour 0x10, in stage 5 on layer 4 in colour 0x0F. The turret starts toward the player straight
// back (d 32: k 16).
TEST_F(WingGunners, HoverGunnerDrawsItsTurretSpriteByStage) {
    struct Case {
        std::uint16_t stage;
        SpriteCategory layer;
        std::uint16_t colour;
    };
    const Case cases[] = {{2, SpriteCategory::layer5, 0x10}, {4, SpriteCategory::layer4, 0x0F}};
    const std::uint16_t codes[4] = {0x18A8, 0x18A9, 0x18A9, 0x18A8};  // frames 1 to 4
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        fresh();
        EnemyScenario s;
        stage3(s);
        s.stage(c.stage);
        s.place(HOVER_GUNNER, still_path(s, GUNNER_Y, GUNNER_X));
        for (int f = 1; f <= 4; ++f) {
            SCOPED_TRACE(f);
            sprite_lists_reset();
            s.run(1);
            const auto& p = s.positions()[static_cast<std::size_t>(f - 1)];
            EXPECT_EQ(test_support::queued(c.layer),
                      std::vector<test_support::Drawn>{test_support::drawn_at(
                          test_support::pair_of(p.y, p.x) - 0x09FF0600u, codes[f - 1], 0x0A30, c.colour)});
        }
    }
}

// The bob moves a hover gunner along the long axis outside stage 5 only; its turret turns toward
// the player between bursts and stands still within one.
TEST_F(WingGunners, HoverGunnerBobAndTurret) {
    for (const std::uint16_t stage : {2, 4}) {
        SCOPED_TRACE(stage);
        fresh();
        EnemyScenario s;
        s.stage(stage).rank(0).player1(GUNNER_Y - 0x0400, 0x3400).record();
        std::vector<std::uint8_t> turret;
        s.add_probe([&](EnemyScenario& sc, int) {
            turret.push_back(arcade_byte_read(sc.slot(), HG_TURRET));
            if (sc.frame() == 2) sc.player1(GUNNER_Y - 0x0400, 0x0400);  // to the other side
        });
        s.place(HOVER_GUNNER, still_path(s, GUNNER_Y, GUNNER_X)).run(60);
        std::int16_t low = GUNNER_Y, high = GUNNER_Y;
        for (const auto& p : s.positions()) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        EXPECT_EQ(high > low, stage != 4);
        if (stage != 4) {
            for (std::size_t f = 1; f < 19; ++f) EXPECT_EQ(turret[f], turret[0]) << "frame " << f + 1;
            EXPECT_NE(turret[25], turret[18]) << "turns again during the pause";
        }
    }
}

}  // namespace wing_gunners_test_cases
