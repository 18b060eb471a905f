// The mid-size flyers on the bench: each placed on a still path at (0x5000, 0x1C00) with player 1
// straight behind it at (0x1000, 0x1C00), rank 0.
#include "game/enemies/midsize_flyers.hpp"

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/play/bombs.hpp"
#include "tests/game/enemies/midsize_bench.hpp"

namespace midsize_flyers_test_cases {

using namespace midsize_bench;

struct SalvoCase {
    std::uint8_t kind;
    std::uint16_t loop, stage;
    int frame;                                 // the first bullets
    std::size_t count;                         // bullets on that frame
    std::uint16_t type;
    std::initializer_list<std::uint8_t> directions;  // the first ones of that frame
    int next;                                  // the next frame that fires
};

// First salvo, bullets per burst with type and direction against the player, and the interval.
TEST(MidFlyers, FirstSalvoBurstAndInterval) {
    if (ivory_crown_active()) GTEST_SKIP();
    const SalvoCase cases[] = {
        // a: the 8-bullet fan -28..+28 about 128, then the 7-bullet fan 17 frames later.
        {128, 0, 0, 81, 8, 4, {100, 108, 116, 124, 132, 140, 148, 156}, 98},
        // the second loop doubles every bullet of bullet_fire256.
        {128, 1, 0, 81, 16, 4, {100, 100, 108, 108}, 98},
        // b: both turrets' 7-bullet fans of type 7, -45..+45 in steps of 15 about 4 x the turret.
        {129, 0, 0, 49, 14, 7, {91, 106, 121, 136, 151, 166, 181}, 58},
        // c: the side guns aimed at the player from each gun, every 5 frames.
        {130, 0, 0, 65, 2, 12, {122, 134}, 70},
        // e: two hatch shots, each an aimed shot and a fast one 2 x counter further, every 6 frames.
        {149, 0, 0, 87, 4, 11, {135, 141, 121, 127}, 93},
    };
    for (const SalvoCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " loop " << c.loop);
        clean();
        EnemyScenario s;
        s.objects().record().loop(c.loop).stage(c.stage);
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(c.next);
        const auto frames = shot_frames(s.bullets);
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[0], c.frame);
        EXPECT_EQ(frames[1], c.next);
        const auto first = on_frame(s.bullets, c.frame);
        ASSERT_EQ(first.size(), c.count);
        std::size_t i = 0;
        for (const std::uint8_t d : c.directions) {
            EXPECT_EQ(first[i].type, c.type);
            EXPECT_EQ(first[i].direction, d) << "bullet " << i;
            ++i;
        }
    }
}

// The slot bytes as a snapshot holds them: the first state word keeps mid_flyer_a's phase in its
// low byte (+22) and the seen flag in its high byte (+23), as every kind's seen flag; the base
// palette and flash follow (+24, +25: 12 and 19 on stage 1). The phase turns 1 with the second
// salvo (frame 98: salvo counter 1, then 0).
TEST(MidFlyers, SeenFlagAndPhaseLieInTheirHalvesOfTheFirstStateWord) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(128, still_path(s)).player1(0x1000, KIND_X);
    s.run(1);
    ASSERT_NE(s.slot(), nullptr);
    EXPECT_EQ(arcade_byte_read(s.slot(), 23), 1) << "seen";
    EXPECT_EQ(arcade_byte_read(s.slot(), 22), 0) << "salvo phase";
    EXPECT_EQ(arcade_byte_read(s.slot(), 24), 12);
    EXPECT_EQ(arcade_byte_read(s.slot(), 25), 19);
    s.run(96);
    EXPECT_EQ(arcade_byte_read(s.slot(), 22), 0);
    s.run(1);
    EXPECT_EQ(arcade_byte_read(s.slot(), 22), 1) << "turret phase after the second salvo";
    EXPECT_EQ(arcade_byte_read(s.slot(), 23), 1);
}

// Speeds follow their adjustments: the stage-5 mid_flyer_a's salvos at +0, -1, then -2 (its
// 3-way fans, same type); mid_flyer_d's spray steps 4 apart (3 on stage 5); the second loop's
// doubled bullet 6 faster.
TEST(MidFlyers, SpeedsFollowTheirAdjustments) {
    clean();
    {
        EnemyScenario s;
        s.objects().record().stage(4);
        s.place(128, still_path(s)).player1(0x1000, KIND_X);
        s.run(120);
        const auto frames = shot_frames(s.bullets);
        ASSERT_GE(frames.size(), 3u);
        const auto first = on_frame(s.bullets, frames[0]), second = on_frame(s.bullets, frames[1]),
                   third = on_frame(s.bullets, frames[2]);
        EXPECT_EQ(frames[1] - frames[0], 13);  // the stage-5 salvo interval 12
        EXPECT_EQ(first.size(), 8u);
        EXPECT_EQ(second.size(), 8u);
        EXPECT_EQ(third.size(), 7u);
        EXPECT_EQ(first[0].speed - second[0].speed, 1);
        EXPECT_EQ(first[0].speed - third[0].speed, 2);
        EXPECT_EQ(third[0].type, 4);
    }
    for (const std::uint16_t stage : {0, 4}) {
        clean();
        EnemyScenario s;
        s.objects().record().stage(stage);
        s.place(131, still_path(s)).player1(0x1000, KIND_X);
        s.run(60);
        const auto spray = on_frame(s.bullets, 60);
        ASSERT_EQ(spray.size(), 30u);
        // Right side: step 0 one bullet, step 1 two, steps 2 to 5 three each.
        EXPECT_EQ(spray[1].speed - spray[0].speed, stage == 4 ? 3 : 4);
        EXPECT_EQ(spray[3].speed - spray[1].speed, stage == 4 ? 3 : 4);
    }
    clean();
    {
        EnemyScenario s;
        s.objects().record().loop(1);
        s.place(128, still_path(s)).player1(0x1000, KIND_X);
        s.run(81);
        const auto salvo = on_frame(s.bullets, 81);
        ASSERT_EQ(salvo.size(), 16u);
        EXPECT_EQ(salvo[1].speed - salvo[0].speed, 6);
    }
}

// mid_flyer_a's phases: two salvos, then five turret bursts of one 3-way shot per turret 5
// frames apart, then the next salvo 81 frames on.
TEST(MidFlyers, FlyerAAlternatesSalvosAndTurretBursts) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(128, still_path(s)).player1(0x1000, KIND_X);
    s.run(241);
    const std::vector<int> expected{81, 98, 139, 144, 149, 154, 159, 240};
    EXPECT_EQ(shot_frames(s.bullets), expected);
    const auto burst = on_frame(s.bullets, 139);
    ASSERT_EQ(burst.size(), 2u);
    EXPECT_EQ(burst[0].type, 0x13);
    // Turret 1 sits at +0x0500 on the short axis: its shot leaves from there plus the 600-offset.
    EXPECT_EQ(burst[0].origin & 0xFFFF, 0x1C00u + 0x0500u);
    EXPECT_EQ(on_frame(s.bullets, 98).size(), 7u);
    EXPECT_EQ(on_frame(s.bullets, 98)[0].type, 5);
}

// mid_flyer_b's hatch: closed for 129 frames, open in six frames two apart, then three volleys
// 17 frames apart of four type-5 shots at aim -10 and +10 from each side, and closed again.
TEST(MidFlyers, FlyerBHatchOpensFiresThreeVolleysAndCloses) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(129, still_path(s)).player1(0x1000, KIND_X);
    std::vector<std::uint32_t> hatch;
    s.add_probe([&](EnemyScenario& sc, int) { hatch.push_back(arcade_long_read(sc.entity(1), 16)); });
    s.run(230);
    std::vector<int> volleys;
    for (const auto& b : s.bullets)
        if (b.type == 5 && (volleys.empty() || volleys.back() != b.frame)) volleys.push_back(b.frame);
    EXPECT_EQ(volleys, (std::vector<int>{156, 173, 190}));
    const auto first = on_frame(s.bullets, 156);
    std::vector<std::uint8_t> directions;
    for (const auto& b : first)
        if (b.type == 5) directions.push_back(b.direction);
    ASSERT_EQ(directions.size(), 4u);
    EXPECT_EQ(static_cast<std::uint8_t>(directions[0] - directions[1]), 20);
    EXPECT_EQ(hatch[129], 0x186Eu);  // frame 130: still closed
    EXPECT_EQ(hatch[130], 0x186Fu);
    EXPECT_EQ(hatch[138], 0x1873u);  // frame 139: open
    EXPECT_EQ(hatch[140], 0x1872u);
    EXPECT_EQ(hatch.back(), 0x186Eu);
}

// mid_flyer_b's turret fans leave from their turrets: turret 1 at (+0x05C0, +0x0A40), turret 2 at
// (+0x05C0, -0x0A00) (as one 32-bit addition: its aim point is (0x55C1, 0x1200)). With the
// player straight behind one turret, that turret points at 32 and its fan runs 83 to 173 in
// steps of 15. Each bullet's offset is the turret point + the 500-offset of 32, (-1152, 0), +
// twice the unit vector of (direction + 2) rounded down to a multiple of 4: 84 (-166, 208),
// 100 (-274, 150), 112 (-330, 88), 128 (-358, 0), 144 (-330, -88), 160 (-250, -168),
// 172 (-166, -208), added as 32-bit pairs; the bullet adds it to the body half by half.
TEST(MidFlyers, FlyerBTurretFansLeaveFromTheirTurrets) {
    struct Case {
        std::uint16_t player_x;
        std::size_t first;  // the turret's first bullet in the frame
        std::uint32_t origins[7];
    };
    const Case cases[] = {
        {0x2640, 0, {0x509A2710u, 0x502E26D6u, 0x4FF62698u, 0x4FDA2640u, 0x4FF725E8u, 0x50472598u, 0x509B2570u}},
        {0x1200, 7, {0x509A12D0u, 0x502E1296u, 0x4FF61258u, 0x4FDA1200u, 0x4FF711A8u, 0x50471158u, 0x509B1130u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(129, still_path(s)).player1(0x1000, c.player_x);
        s.run(49);
        const auto fan = on_frame(s.bullets, 49);
        ASSERT_EQ(fan.size(), 14u);
        for (std::size_t k = 0; k < 7; ++k) {
            SCOPED_TRACE(k);
            const auto& b = fan[c.first + k];
            EXPECT_EQ(b.type, 7);
            EXPECT_EQ(b.direction, 83 + 15 * k);
            EXPECT_EQ(b.origin, c.origins[k]) << std::hex << b.origin;
        }
    }
}

// Nobody in play: no salvo, but the salvo counter runs through its two salvos as if fired, and
// the turrets, which fire along their own direction, hold it.
TEST(MidFlyers, NobodyInPlayRunsTheCountersWithoutAimedBullets) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(128, still_path(s)).player1(0x1000, KIND_X).player1_out();
    s.run(200);
    const std::vector<int> expected{139, 144, 149, 154, 159};
    EXPECT_EQ(shot_frames(s.bullets), expected);
    const auto first = on_frame(s.bullets, 139);
    ASSERT_EQ(first.size(), 2u);
    for (const int f : expected) {
        const auto burst = on_frame(s.bullets, f);
        ASSERT_EQ(burst.size(), 2u);
        EXPECT_EQ(burst[0].direction, first[0].direction);
        EXPECT_EQ(burst[1].direction, first[1].direction);
    }
}

// Each flyer's palette by stage: the body's palette byte (+28) is the base palette while unhit,
// and base XOR flash in a frame it is hit.
TEST(MidFlyers, PalettesByStage) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t base_flash[5][2];  // stages 1 to 5
    };
    const Case cases[] = {
        {128, {{12, 19}, {18, 13}, {18, 13}, {18, 13}, {12, 19}}},
        {129, {{17, 14}, {17, 14}, {17, 14}, {17, 14}, {13, 18}}},
        {130, {{12, 19}, {18, 13}, {18, 13}, {12, 19}, {12, 19}}},
        {131, {{18, 13}, {18, 13}, {12, 19}, {18, 13}, {12, 19}}},
        {149, {{18, 13}, {12, 19}, {18, 13}, {12, 19}, {12, 19}}},
    };
    for (const Case& c : cases) {
        for (std::uint16_t stage = 0; stage < 5; ++stage) {
            SCOPED_TRACE(testing::Message() << int{c.kind} << " stage index " << stage);
            clean();
            EnemyScenario s;
            s.stage(stage);
            s.place(c.kind, still_path(s)).player1(0x1000, KIND_X).damage(3, 0, 1);
            s.run(2);
            ASSERT_EQ(s.removal_frame(), 0);
            EXPECT_EQ(arcade_byte_read(s.entity(0), 28), c.base_flash[stage][0]) << "unhit";
            s.run(1);
            EXPECT_EQ(arcade_byte_read(s.entity(0), 28), c.base_flash[stage][0] ^ c.base_flash[stage][1]) << "hit";
        }
    }
}

// mid_flyer_c's turret turns one step every 2 frames (turn countdown 1, reload 1: found 0 on
// frames 2, 4, 6 ...) while no burst runs: aimed at 32 on the player behind it, then with the
// player moved level with the turret point (long +0x0240) to its right, toward 16.
TEST(MidFlyers, FlyerCTurretTurnsEverySecondFrame) {
    clean();
    EnemyScenario s;
    s.place(130, still_path(s)).player1(0x1000, KIND_X);
    s.run(1);
    ASSERT_EQ(arcade_byte_read(s.slot(), 38), 32);
    s.player1(KIND_Y + 0x0240, 0x4000);
    std::vector<int> directions;  // after frames 2 to 13
    for (int f = 2; f <= 13; ++f) {
        s.run(1);
        directions.push_back(arcade_byte_read(s.slot(), 38));
    }
    EXPECT_EQ(directions, (std::vector<int>{31, 31, 30, 30, 29, 29, 28, 28, 27, 27, 26, 26}));
}

// A hit on either box lowers both hit points to the lower; a hit that leaves 0 does not destroy
// (only a negative count does); the kill is the kind's value with its cluster of explosions at
// their offsets.
TEST(MidFlyers, EitherBoxLowersBothAndTheKillLeavesTheCluster) {
    for (const std::uint8_t kind : {128, 130, 131, 149}) {
        SCOPED_TRACE(int{kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(kind, still_path(s)).player1(0x1000, KIND_X).player2(0x1000, 0x3000).damage(10, 1, 100, 1);
        s.run(10);
        const std::int16_t hp = s.entity(0)->hp;
        EXPECT_EQ(s.entity(1)->hp, hp);
        EXPECT_GT(hp, 0);
        s.damage(11, 1, hp, 1).run(1);
        EXPECT_EQ(s.removal_frame(), 0);
        EXPECT_EQ(s.entity(0)->hp, 0);
        s.damage(12, 1, 1, 1).run(1);
        EXPECT_EQ(s.removal_frame(), 12);
        ASSERT_FALSE(s.scores.empty());
        EXPECT_EQ(s.scores.back().credit, 0x08);
    }
}

TEST(MidFlyers, FlyerAKillValueAndExplosions) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(128, still_path(s)).player1(0x1000, KIND_X).damage(5, 0, 4000);
    s.run(5);
    EXPECT_EQ(s.removal_frame(), 5);
    ASSERT_EQ(s.explosions.size(), 6u);
    const std::uint16_t kinds[] = {13, 132, 132, 13, 13, 133};
    // (long, short) pairs, each half its own word.
    const std::uint32_t offsets[] = {0xF8000000u, 0xF6000600u, 0xF600FA00u, 0xF200FE00u, 0xF2000100u, 0xF6000000u};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.explosions[i].kind, kinds[i]);
        EXPECT_EQ(s.explosions[i].position, 0x50001C00u);
        EXPECT_EQ(arcade_long_get(g_explosions[i].start_offset), offsets[i]) << i;
        EXPECT_EQ(g_explosions[i].draw_code, 16);
    }
    // The third is drawn mirrored: attribute byte +29 (the high byte) 0x40, palette 30 kept.
    EXPECT_EQ(g_explosions[2].attribute, 0x401E);
    // The explosions' update of the same frame has counted each delay down once.
    EXPECT_EQ(g_explosions[3].delay, 1);
    EXPECT_EQ(g_explosions[5].delay, 3);
    ASSERT_FALSE(s.scores.empty());
    EXPECT_EQ(s.scores.back().credit, 0x10);
}

// The kill clusters of mid_flyer_b, c and d from the body at (0x5000, 0x1C00): each explosion's
// kind, start offset (long, short: each half its own word) and where it stands after the kill
// frame's update: body + its script's opening shift on the long axis (kind 4 +0x0800, 5 +0x0C00,
// 8 +0x0600, 13 +0x0E00) + the offset, one 32-bit addition (a negative short offset carries one
// into the long half), then one step of its drift (none undelayed and still: nothing added).
// c's kind 8 drifts at 128, speed 6: long -(179 x 6 >> 4) = -67; d's kind 5 pair at 160 and 96,
// speed 4: fold 32 (125, 84) gives 31 and 21, signed by the quarter. Each throws one debris
// piece with its variant word, also where it throws only the one (d's pieces minus one 0).
TEST(MidFlyers, KillClustersOfFlyersBCAndD) {
    struct Blast {
        std::uint16_t kind;
        std::uint32_t offset, position;
        std::uint16_t attribute;  // 0x401E mirrored
        std::uint16_t variant;    // of its debris piece
    };
    struct Case {
        std::uint8_t kind;
        int frame;
        std::int16_t damage;
        std::initializer_list<Blast> blasts;
    };
    const Case cases[] = {
        {129, 6, 10000,
         {{13, 0x06000000u, 0x64001C00u, 0x001E, 0x400}, {5, 0xFC000000u, 0x58001C00u, 0x001E, 0},
          {4, 0x02000800u, 0x5A002400u, 0x001E, 0}, {4, 0x0200F600u, 0x5A011200u, 0x001E, 0x400},
          {8, 0xF8000600u, 0x4E002200u, 0x001E, 0}, {8, 0xF800F800u, 0x4E011400u, 0x001E, 0},
          {4, 0xFC000E00u, 0x54002A00u, 0x001E, 0x400}, {4, 0xFC00F000u, 0x54010C00u, 0x001E, 0}}},
        {130, 5, 600, {{13, 0xF6000000u, 0x54001C00u, 0x001E, 0x400}, {8, 0xF6000000u, 0x4BBD1C00u, 0x401E, 0x400}}},
        {131, 5, 6000,
         {{5, 0xF600FA00u, 0x51E215EBu, 0x401E, 0}, {5, 0xF6000500u, 0x51E12115u, 0x001E, 0},
          {13, 0xFA000000u, 0x58001C00u, 0x001E, 0x400}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X).damage(c.frame, 0, c.damage);
        s.run(c.frame);
        EXPECT_EQ(s.removal_frame(), c.frame);
        ASSERT_EQ(s.explosions.size(), c.blasts.size());
        std::size_t i = 0;
        for (const Blast& b : c.blasts) {
            SCOPED_TRACE(i);
            EXPECT_EQ(s.explosions[i].kind, b.kind);
            EXPECT_EQ(s.explosions[i].position, 0x50001C00u);
            EXPECT_EQ(arcade_long_get(g_explosions[i].start_offset), b.offset);
            const std::uint32_t now = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(g_explosions[i].y)) << 16) |
                                      static_cast<std::uint16_t>(g_explosions[i].x);
            EXPECT_EQ(now, b.position) << std::hex << now;
            EXPECT_EQ(g_explosions[i].attribute, b.attribute);
            EXPECT_EQ(g_explosions[i].debris_variant, b.variant);
            EXPECT_EQ(g_explosions[i].draw_code, 16);
            ++i;
        }
    }
}

struct InvulnerableCase {
    std::uint8_t kind;
    std::uint16_t stage;
    bool bomb;
    int last_safe;  // a deadly hit before this frame is absorbed; before the next it kills
    std::int16_t damage;
    std::size_t box;  // the entity hit
};

// The stage-5 mid_flyer_a and mid_flyer_b hold their hit points at full during their count; a
// live bomb halves it. When the count runs out both of mid_flyer_a's boxes have 5120: a hit of
// 5121 on the second box then kills.
TEST(MidFlyers, InvulnerabilityCountAndTheBomb) {
    const InvulnerableCase cases[] = {{128, 4, false, 49, 6000, 0},  {128, 4, true, 25, 6000, 0},
                                      {128, 4, false, 49, 5121, 1},  {129, 0, false, 5, 10000, 0},
                                      {129, 0, true, 3, 10000, 0}};
    for (const InvulnerableCase& c : cases) {
        for (const int frame : {c.last_safe, c.last_safe + 1}) {
            SCOPED_TRACE(testing::Message() << int{c.kind} << " bomb " << c.bomb << " box " << c.box << " frame "
                                            << frame);
            clean();
            EnemyScenario s;
            s.objects().record().stage(c.stage);
            s.place(c.kind, still_path(s)).player1(0x1000, KIND_X).damage(frame, c.box, c.damage);
            s.add_pass_probe([&](EnemyScenario&, int) { g_bomb_entities[0] = c.bomb ? 0x8000 : 0; });
            g_bomb_entities[0] = c.bomb ? 0x8000 : 0;
            s.run(frame);
            EXPECT_EQ(s.removal_frame(), frame == c.last_safe ? 0 : frame);
            g_bomb_entities[0] = 0;
        }
    }
}

// The flyers attack only while the body's long position is above 0x0FFF: at 0x0FFF nothing is
// fired, at 0x1000 the first shots leave on their usual frames (a's salvo at 81, c's side guns
// at 65).
TEST(MidFlyers, AttackOnlyAboveLong0FFF) {
    struct Case {
        std::uint8_t kind;
        std::int16_t y;
        int first;  // the first frame with bullets, 0 none
    };
    const Case cases[] = {{128, 0x0FFF, 0}, {128, 0x1000, 81}, {130, 0x0FFF, 0}, {130, 0x1000, 65}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << " " << std::hex << c.y);
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(c.kind, still_path(s, c.y)).player1(0x0400, KIND_X);
        s.run(100);
        ASSERT_EQ(s.removal_frame(), 0);
        EXPECT_EQ(s.bullets.empty() ? 0 : s.bullets[0].frame, c.first);
    }
}

// Only after having been seen does leaving the window remove a flyer.
TEST(MidFlyers, RemovalByWindowOnlyAfterBeingSeen) {
    clean();
    {
        EnemyScenario s;
        s.place(128, still_path(s, 0x7C00)).player1(0x1000, KIND_X);
        s.run(100);
        EXPECT_EQ(s.removal_frame(), 0);
    }
    {
        EnemyScenario s;  // moving along +long at speed 0x40 from inside the window
        const auto path = s.path({0x70, 0x00, 0x1C, 0x00, 0xC0, 0x40, 0x00, 0x00});
        s.place(128, path).player1(0x1000, KIND_X);
        s.run(100);
        EXPECT_GT(s.removal_frame(), 0);
        EXPECT_TRUE(s.bullets.empty());
    }
}

// mid_flyer_c's window is the field's bounds: long axis -0x0800 to below 0x7800, short axis
// -0x1C00 to below 0x5400 (no side scroll). Moved to a point from the bench point, where it has
// been seen, it is removed at once when that point is outside; placed at an outside point it
// stays unseen there, and is seen, not removed, once it comes onto the field.
TEST(MidFlyers, FlyerCWindowIsTheFieldsBounds) {
    struct Case {
        std::int16_t y, x;
        bool inside;
    };
    const Case cases[] = {{0x77FF, KIND_X, true},  {0x7800, KIND_X, false}, {-0x0800, KIND_X, true},
                          {-0x0801, KIND_X, false}, {KIND_Y, 0x53FF, true},  {KIND_Y, 0x5400, false},
                          {KIND_Y, -0x1C00, true},  {KIND_Y, -0x1C01, false}};
    for (const Case& c : cases) expect_window_at(130, c.y, c.x, c.inside);
}

// mid_flyer_c and mid_flyer_e are not started at all while their place's signal is set.
TEST(MidFlyers, SignalsKeepFlyersCAndEFromStarting) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t stage, line;
        std::uint16_t* signal;
    };
    const Case cases[] = {{130, 0, 1, &g_enemy_signal_0}, {130, 4, 1, &g_enemy_signal_2},
                          {149, 1, 300, &g_enemy_signal_0}, {149, 4, 500, &g_enemy_signal_4},
                          {149, 4, 600, &g_enemy_signal_6}, {149, 4, 655, &g_enemy_signal_6},
                          {149, 4, 656, &g_enemy_signal_7}, {149, 4, 700, &g_enemy_signal_7}};
    for (const Case& c : cases) {
        for (const std::uint16_t set : {1, 0}) {
            SCOPED_TRACE(testing::Message() << int{c.kind} << " line " << c.line << " set " << set);
            clean();
            EnemyScenario s;
            s.stage(c.stage);
            s.place(c.kind, still_path(s), 0, 4, static_cast<std::int16_t>(c.line)).player1(0x1000, KIND_X);
            *c.signal = set;
            s.run(3);
            EXPECT_EQ(s.removal_frame() != 0, set != 0);
            *c.signal = 0;
        }
    }
}

// mid_flyer_e's body hit points by stage and start line: 2432; on stage 2 1664 from line 128 on,
// but not at lines 256 to 363, where its signal decides whether it starts; 2176 on stage 5. The
// second box keeps 2432.
TEST(MidFlyers, FlyerEHitPointsByStageAndLine) {
    struct Case {
        std::uint16_t stage;
        std::int16_t line, body;
    };
    const Case cases[] = {{0, 300, 2432}, {1, 127, 2432}, {1, 128, 1664}, {1, 255, 1664}, {1, 256, 2432},
                          {1, 363, 2432}, {1, 364, 1664}, {4, 500, 2176}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage index " << c.stage << " line " << c.line);
        clean();
        EnemyScenario s;
        s.stage(c.stage);
        s.place(149, still_path(s), 0, 4, c.line).player1(0x1000, KIND_X);
        s.run(1);
        ASSERT_EQ(s.removal_frame(), 0);
        EXPECT_EQ(s.entity(0)->hp, c.body);
        EXPECT_EQ(s.entity(1)->hp, 2432);
    }
}

// mid_flyer_d holds its fans while a player is near on the short axis and sprays instead; far
// away it fans; on stage 5 the spray trigger runs even for a far player.
TEST(MidFlyers, FlyerDFansAtFarPlayersAndSpraysAtNearOnes) {
    struct Case {
        std::uint16_t stage, player_x;
        std::uint16_t type;  // of the first bullet
        int frame;
    };
    const Case cases[] = {{0, KIND_X, 4, 60}, {0, KIND_X + 0x0C00, 11, 49}, {4, KIND_X + 0x0C00, 4, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << " " << c.player_x);
        clean();
        EnemyScenario s;
        s.objects().record().stage(c.stage);
        s.place(131, still_path(s)).player1(0x1000, c.player_x);
        s.run(c.frame);
        ASSERT_FALSE(s.bullets.empty());
        EXPECT_EQ(s.bullets[0].frame, c.frame);
        EXPECT_EQ(s.bullets[0].type, c.type);
    }
}

}  // namespace midsize_flyers_test_cases

#if !EMBER_EDITION
namespace midsize_flyers_test_cases {

using namespace midsize_bench;

// The Ivory Crown edition: mid_flyer_e opens its hatch for three shots instead of four, each
// opening (its counter reloads to 3 or 2), and has 2304 hit points; mid_flyer_c's side guns fire
// 2 slower, and on stage 4 the fast pair that starts a burst (left gun at aim +2 and +7, right
// gun at aim -2 and -7) leaves at -3 and -5 instead of -1 and -3.
// mid_flyer_e's second opening: after the last shot of the first (frame s) the countdown 16 runs
// out at s + 17, the hatch closes in seven steps two frames apart (s + 18 to s + 30), stays shut
// for 48 + 1 frames, opens in seven steps from two frames after that (to s + 93) and fires 16 + 1
// frames later: s + 110, then every 6 frames.
TEST(MidFlyers, IvoryCrownEdition) {
    std::vector<int> frames[2];
    std::uint16_t speed[2] = {};
    std::vector<std::uint16_t> pair_speeds[2];  // speed bytes: 20 + the adjustment
    std::int16_t hp[2] = {};
    for (const int ivory : {0, 1}) {
        g_ivory_crown_active = static_cast<std::uint32_t>(ivory);
        clean();
        {
            EnemyScenario s;
            s.objects().record();
            s.place(149, still_path(s)).player1(0x1000, KIND_X);
            s.run(250);
            frames[ivory] = shot_frames(s.bullets);
            hp[ivory] = s.entity()->hp;
        }
        clean();
        {
            EnemyScenario s;
            s.objects().record();
            s.place(130, still_path(s)).player1(0x1000, KIND_X);
            s.run(65);
            ASSERT_FALSE(s.bullets.empty());
            speed[ivory] = s.bullets[0].speed;
        }
        clean();
        {
            EnemyScenario s;
            s.objects().record().stage(3);
            s.place(130, still_path(s)).player1(0x1000, KIND_X);
            s.run(65);
            const auto first = on_frame(s.bullets, 65);
            ASSERT_EQ(first.size(), 4u);
            for (const auto& b : first) {
                EXPECT_EQ(b.type, 13);
                pair_speeds[ivory].push_back(b.speed);
            }
            EXPECT_EQ(static_cast<std::uint8_t>(first[1].direction - first[0].direction), 5);
            EXPECT_EQ(static_cast<std::uint8_t>(first[2].direction - first[3].direction), 5);
        }
    }
    g_ivory_crown_active = 0;
    EXPECT_EQ(frames[0], (std::vector<int>{87, 93, 99, 105, 215, 221, 227, 233}));
    EXPECT_EQ(frames[1], (std::vector<int>{87, 93, 99, 209, 215, 221}));
    EXPECT_EQ(hp[0], 2432);
    EXPECT_EQ(hp[1], 2304);
    EXPECT_EQ(speed[0] - speed[1], 2);
    EXPECT_EQ(pair_speeds[0], (std::vector<std::uint16_t>{19, 17, 19, 17}));
    EXPECT_EQ(pair_speeds[1], (std::vector<std::uint16_t>{17, 15, 17, 15}));
}

}  // namespace midsize_flyers_test_cases
#endif

namespace midsize_flyers_test_cases {

using namespace midsize_bench;

// Each mid-size flyer's kill value: with no chain running it is the chain's first score.
TEST(MidFlyers, EachKindsKillValue) {
    const struct {
        std::uint8_t kind;
        std::uint32_t value;
    } cases[] = {{128, 0x83}, {129, 0x271}, {130, 0x42}, {131, 0x320}, {149, 0x55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X).damage(5, 0, 32767).damage(6, 0, 32767);
        s.run(6);
        ASSERT_NE(s.removal_frame(), 0);
        EXPECT_EQ(g_p1_chain_first_score, c.value) << std::hex << g_p1_chain_first_score;
    }
}

}  // namespace midsize_flyers_test_cases
