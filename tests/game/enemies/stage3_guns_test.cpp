// The stage-3 guns on the enemy scenario bench: the turning gun's bursts of three-way fans, its
// wreck, and its lost shots outside the firing window; the large gun's protection, its signal
// words by line and its second-loop bullets.
#include "game/enemies/stage3_guns.hpp"

#include <array>
#include <set>

#include <gtest/gtest.h>

#include "tests/game/enemies/stage3_rig.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage3_guns_test_cases {

using namespace stage3_rig;

constexpr std::uint8_t TURNING_GUN = 55, LARGE_GUN = 59;
constexpr std::int16_t GUN_Y = 0x5000, GUN_X = 0x1C00;

int live_wrecks() {
    int n = 0;
    for (std::size_t i = 0; i < WRECK_COUNT; ++i) n += (g_wrecks[i].flags & WRECK_LIVE) != 0;
    return n;
}

class Stage3Guns : public testing::Test {
protected:
    void SetUp() override { fresh(); }
    void TearDown() override {
        game_stage_signals_clear();
        g_layer_b_shift = 0;
    }
};

// The explosion list routine: one explosion per entry at the origin with the entry's delay, +29
// byte, start offset and drift, the caller's draw code, on the ground and with one debris piece
// (debris word 0: the pieces less one); reg_a1 ends past the end word and reg_d1.w is 0xFFFF.
TEST_F(Stage3Guns, ExplodeByTableFillsEveryEntry) {
    static constexpr std::array<std::uint16_t, 2 * EXPLODE_ENTRY_WORDS + 1> list{
        3, 0x84, 0x0107, 0x0200, static_cast<std::uint16_t>(-0x0300), 0x3804,
        0, 0x0D, 0,      0,      0,                                   0,
        EXPLODE_LIST_END};
    reg_a1 = reinterpret_cast<std::uint8_t*>(const_cast<std::uint16_t*>(list.data()));
    reg_d2 = 0x12345678;
    reg_d3 = 0xABCD000C;
    reg_d1 = 0x11112222;
    enemy_explode_by_table();
    EXPECT_EQ(reg_a1, reinterpret_cast<const std::uint8_t*>(list.data() + list.size()));
    EXPECT_EQ(reg_d1, 0x1111FFFFu);
    const Explosion& x = g_explosions[0];
    EXPECT_EQ(x.kind, 0x8084);
    EXPECT_EQ(x.y, 0x1234);
    EXPECT_EQ(x.x, 0x5678);
    EXPECT_EQ(x.delay, 3);
    EXPECT_EQ(arcade_byte_read(&x, 29), 0x07);
    EXPECT_EQ(arcade_long_get(x.start_offset), 0x0200FD00u);
    EXPECT_EQ(arcade_byte_read(&x, 26), 0x04);
    EXPECT_EQ(arcade_byte_read(&x, 27), 0x38);
    EXPECT_EQ(x.draw_code, 12);
    EXPECT_EQ(x.ground, 2);
    EXPECT_EQ(x.debris, 0);
    EXPECT_EQ(x.debris_variant, 0);
    EXPECT_EQ(g_explosions[1].kind, 0x800D);
    EXPECT_EQ(g_explosions[2].kind, 0);
}

// A burst is 4 shot frames 5 apart at rank 0 and 3 once g_rank_1_16 reaches 8; each shot frame
// fires a fan of three bullets of type 0x16, 2 steps (256ths) apart. The pause between bursts
// shrinks with rank from 24 frames.
TEST_F(Stage3Guns, TurningGunBurstLengthAndPauseFollowRank) {
    struct Case {
        std::uint16_t rank;
        std::size_t burst;
        int pause;
    };
    for (const Case c : {Case{0, 4, 24}, Case{127, 4, 17}, Case{128, 3, 16}}) {
        SCOPED_TRACE(c.rank);
        fresh();
        EnemyScenario s;
        stage3(s);
        s.rank(c.rank).place(TURNING_GUN, still_path(s, GUN_Y, GUN_X)).run(220);
        const std::vector<int> frames = shot_frames(s);
        ASSERT_GE(frames.size(), c.burst + 2);
        for (std::size_t i = 1; i < c.burst; ++i) EXPECT_EQ(frames[i] - frames[i - 1], 5);
        // After the last shot the pause counts down, then the next burst waits one shot period.
        EXPECT_EQ(frames[c.burst] - frames[c.burst - 1], c.pause + 5);
        ASSERT_EQ(bullets_on(s.bullets, frames[0]), 3);
        EXPECT_EQ(s.bullets[0].type, 0x16);
        EXPECT_EQ(static_cast<std::uint8_t>(s.bullets[1].direction - s.bullets[0].direction), 2);
        EXPECT_EQ(static_cast<std::uint8_t>(s.bullets[0].direction - s.bullets[2].direction), 2);
    }
}

// Where the fan leaves: kind 55 (at 0x4F811980, pivot 0x0A4000C0, 0x59C11A40) turns its barrel
// onto the player during its first 96-frame pause, kind 57 (at 0x4C001C00, pivot 0x09C0FDC0,
// 0x55C119C0) during its 16; each shot of the burst then leaves from the position plus the muzzle
// of the barrel's entry ((barrel + 1) >> 1) plus the pivot (one 32-bit sum), each half added by
// itself, at the 256-step direction ((barrel + 1) AND 0x3E) x 4 (the 2-way pair 2 either side),
// speed word 10, type 0x16.
TEST_F(Stage3Guns, TurningGunShotsLeaveTheMuzzleOfItsBarrel) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t player_y, player_x;
        int barrel;
        std::uint32_t origin;
        int direction;
    };
    const Case cases[] = {
        // Entry 9 (-576, 2432) + pivot: 0x08000A40.
        {TURNING_GUN, 0x5760, 0x2200, 18, 0x578123C0, 72},
        // Entry 19 (-2560, -1280) + pivot: 0x0040FBC0; the short half added by itself.
        {TURNING_GUN, 0x4FC0, 0x15C0, 38, 0x4FC11540, 152},
        // Entry 29 (2560, -1280) + pivot: 0x1440FBC0.
        {TURNING_GUN, 0x63C0, 0x15C0, 58, 0x63C11540, 232},
        // Entry 30 (2816, -896) + pivot: 0x1540FD40.
        {TURNING_GUN, 0x64C0, 0x1740, 60, 0x64C116C0, 240},
        // Entry 4 (2176, 1600) + pivot 0x09C0FDC0: 0x12410400 (the short half carries).
        {57, 0x6200, 0x2200, 8, 0x5E412000, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " barrel " << c.barrel);
        fresh();
        EnemyScenario s;
        stage3(s, c.player_y, c.player_x);
        s.place(c.kind, still_path(s, GUN_Y, GUN_X)).run(110);
        EXPECT_EQ(arcade_byte_read(s.slot(), 27), c.barrel);
        ASSERT_GE(s.bullets.size(), 3u);
        // The first three bullets, all in the first one's frame.
        const std::vector<ScenarioBullet> fan(s.bullets.begin(), s.bullets.begin() + 3);
        const int f = fan[0].frame;
        test_support::expect_shots(test_support::shot_rows_of(fan, g_bullet_speed_bonus + g_hyper_bullet_speed),
                                   {{f, 0x16, c.direction, 10, c.origin},
                                    {f, 0x16, (c.direction + 2) & 0xFF, 10, c.origin},
                                    {f, 0x16, (c.direction - 2) & 0xFF, 10, c.origin}});
    }
}

// A kill: 0x47 credited, the explosion list at the pivot, a wreck, no barrel and no more shots,
// but the gun stays (its base drawn) until it scrolls off.
TEST_F(Stage3Guns, TurningGunDestroyedKeepsItsBase) {
    EnemyScenario s;
    stage3(s);
    s.place(TURNING_GUN, still_path(s, GUN_Y, GUN_X)).damage(120, 0, 0x0800).run(300);
    EXPECT_EQ(s.removal_frame(), 0);
    const EnemyEntity* e = s.entity();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->flags, ENTITY_LIVE);
    bool kill_scored = false;
    for (const auto& sc : s.scores) kill_scored |= sc.frame == 120 && sc.value >= 0x47;
    EXPECT_TRUE(kill_scored);
    ASSERT_EQ(s.explosions.size(), 1u);
    EXPECT_EQ(s.explosions[0].kind, 0x84);
    EXPECT_EQ(s.explosions[0].position, test_support::plus(test_support::pair_of(e), e->sprite_dy, e->sprite_dx));
    EXPECT_EQ(live_wrecks(), 1);
    for (const auto& b : s.bullets) EXPECT_LT(b.frame, 120);
    // Scrolled off below -6144: removed.
    s.set(g_layer_b_shift, 0xF000u).run(40);
    EXPECT_NE(s.removal_frame(), 0);
}

// The turning guns add their offset pairs to the position as one long, so a negative short half
// carries into the long half: the start offset of kinds 55 (-128, -640) and 58 (-1536, -1024) on
// a gun placed at (0x5000, 0x1C00), and the pivot (0x0E00, -0x0240) of kind 56 that the barrel
// aims from. The pivot row puts the player on the point a sum axis by axis would give,
// (0x4E80 + 0x0E00, 0x1C00 - 0x0240): the gun aims from one unit further along the long axis, so
// the player lies straight below it (direction 32) and the barrel, at 0, turns down one step in
// each of its first two frames (63, 62); from the player's own point it would see no direction
// and stay at 0.
TEST_F(Stage3Guns, OffsetPairsAddAsOneLong) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t player_y, player_x;
        std::uint32_t place;  // the gun's position after its start
        int barrel;           // after two frames; -1: not looked at
    };
    const Case cases[] = {
        {TURNING_GUN, 0x1000, 0x1C00, 0x4F811980, -1},  // 0x50001C00 + 0xFF80FD80
        {58, 0x1000, 0x1C00, 0x4A011800, -1},           // 0x50001C00 + 0xFA00FC00
        // 0x50001C00 + 0xFE800000; aims from 0x4E801C00 + 0x0E00FDC0 = 0x5C8119C0.
        {56, 0x5C80, 0x19C0, 0x4E801C00, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        fresh();
        EnemyScenario s;
        stage3(s, c.player_y, c.player_x);
        s.place(c.kind, still_path(s, GUN_Y, GUN_X)).run(1);
        EXPECT_EQ(test_support::pair_of(s.entity()), c.place);
        s.run(1);
        if (c.barrel >= 0) {
            EXPECT_EQ(arcade_byte_read(s.slot(), 27), c.barrel);
        }
    }
}

// What a kill leaves: the turning gun's one explosion at its pivot point (delay 4, kind 0x84, start
// offset (-0x0800, -0x0500), motion word 0x0438: direction byte 0x38, speed byte 4) and its wreck
// 0x0400 behind that point; the large gun's six at its place. Every explosion with draw word 12, on
// the ground (2), debris word 0 (one piece) and variant 0.
TEST_F(Stage3Guns, AKillLaysOutTheGunsExplosionList) {
    using test_support::BlastRow;
    // Placed at 0x50001C00, the turning gun started at 0x4F811980; the pivot 0x0A4000C0 added:
    // 0x59C11A40.
    constexpr std::uint32_t PIVOT = 0x59C11A40, PLACE = 0x50001C00;
    struct Case {
        std::uint8_t kind;
        std::vector<BlastRow> rows;
    };
    const Case cases[] = {
        {TURNING_GUN, {BlastRow{200, 0x84, PIVOT, 4, 0xF800FB00, 0x38, 4, 0, 12, 2, 0, 0}}},
        {LARGE_GUN,
         {
             BlastRow{200, 0x8D, PLACE, 0, 0xF200F800, 0, 0, 0, 12, 2, 0, 0},
             BlastRow{200, 0x0D, PLACE, 1, 0xFC000C00, 0, 0, 0, 12, 2, 0, 0},
             BlastRow{200, 0x8D, PLACE, 2, 0x02000000, 0, 0, 0, 12, 2, 0, 0},
             BlastRow{200, 0x8D, PLACE, 3, 0xEE000E00, 0, 0, 0, 12, 2, 0, 0},
             BlastRow{200, 0x8D, PLACE, 4, 0xE2000600, 0, 0, 0, 12, 2, 0, 0},
             BlastRow{200, 0x8D, PLACE, 5, 0xE600F600, 0, 0, 0, 12, 2, 0, 0},
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        fresh();
        EnemyScenario s;
        stage3(s);
        s.place(c.kind, still_path(s, GUN_Y, GUN_X), 0, 4, 100).damage(200, 0, 0x2000).run(200);
        test_support::expect_blasts(test_support::started_blast_rows(200), c.rows);
        if (c.kind == TURNING_GUN) {
            ASSERT_EQ(live_wrecks(), 1);
            EXPECT_EQ(g_wrecks[0].y, 0x55C1);  // 0x59C11A40 - 0x04000000
            EXPECT_EQ(g_wrecks[0].x, 0x1A40);
        } else {
            EXPECT_EQ(live_wrecks(), 0);
        }
    }
}

// Each turning gun's first frame: its base at the position plus its base offset (one 32-bit sum),
// its size word and palette 0x15 on layer 3; its barrel on layer 5 at the pivot point less
// (0x0BFF, 0x0A00), size 0x0C50, in the normal colour 0x13. With the player off to the +short side
// the barrel turns from 0 to 1 (entry (1 + 1) >> 1 = 1) and the animation phase to 4: code
// 0x1647 + 4 + 1.
TEST_F(Stage3Guns, EachTurningGunIsDrawnAtItsOffsets) {
    struct Case {
        std::uint8_t kind;
        std::uint32_t base;
        std::uint16_t base_code, base_size;
        std::uint32_t barrel;
    };
    const Case cases[] = {
        // At 0x4F811980: + 0xF000F400; pivot 0x0A4000C0 - 0x0BFF0A00.
        {55, 0x3F820D80, 0x1CCD, 0x1060, 0x4DC21040},
        // At 0x4E801C00: + 0xEC00F400; pivot 0x0E00FDC0 (0x5C8119C0) - 0x0BFF0A00.
        {56, 0x3A811000, 0x1CCE, 0x1460, 0x50820FC0},
        // At 0x4C001C00: + 0xEE00F600; pivot 0x09C0FDC0 (0x55C119C0) - 0x0BFF0A00.
        {57, 0x3A011200, 0x1CCF, 0x1250, 0x49C20FC0},
        // At 0x4A011800: + 0xEA00F400; pivot 0x0E000280 (0x58011A80) - 0x0BFF0A00.
        {58, 0x34020C00, 0x1CD0, 0x1660, 0x4C021080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        fresh();
        EnemyScenario s;
        stage3(s, 0x5000, 0x3800);
        s.place(c.kind, still_path(s, GUN_Y, GUN_X)).run(1);
        EXPECT_EQ(arcade_byte_read(s.slot(), 27), 1) << "the barrel one step round";
        EXPECT_EQ(test_support::queued(SpriteCategory::layer3),
                  (std::vector<test_support::Drawn>{test_support::drawn_at(c.base, c.base_code, c.base_size, 0x15)}));
        EXPECT_EQ(test_support::queued(SpriteCategory::layer5),
                  (std::vector<test_support::Drawn>{test_support::drawn_at(c.barrel, 0x164C, 0x0C50, 0x13)}));
    }
}

// Every gun is one entity: the pool's next record stays free, so no second live record (which
// every laser pass would meet) rides with it.
TEST_F(Stage3Guns, EachGunTakesOneEntity) {
    for (const std::uint8_t kind : {55, 56, 57, 58, 59}) {
        SCOPED_TRACE(int{kind});
        fresh();
        EnemyScenario s;
        stage3(s);
        s.place(kind, still_path(s, GUN_Y, GUN_X)).run(1);
        ASSERT_NE(s.entity(), nullptr);
        EXPECT_EQ(s.entity()->flags & ENTITY_LIVE, ENTITY_LIVE);
        EXPECT_EQ(s.entity(1)->flags, 0);
    }
}

// Above the stage's long-axis firing window the shot frames fire nothing and the burst does not
// shorten: brought back inside, the gun fires the whole burst.
TEST_F(Stage3Guns, TurningGunOutsideTheWindowKeepsItsBurst) {
    EnemyScenario s;
    stage3(s);
    s.place(TURNING_GUN, still_path(s, 0x7600, GUN_X)).run(200);
    EXPECT_TRUE(s.bullets.empty());
    const std::uint8_t left = arcade_byte_read(s.slot(), 37);
    EXPECT_EQ(left, 4);
    s.entity()->y = GUN_Y;
    s.run(40);
    const std::vector<int> frames = shot_frames(s);
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(frames[3] - frames[0], 15);
}

// Large gun: hit during its protection it flashes and scores per hit but loses nothing; after
// 192 frames it has 7168 hit points (a hit of exactly 7168 leaves it at 0, not yet destroyed).
// During a bomb the protection runs out twice as fast.
TEST_F(Stage3Guns, LargeGunProtectionAndBombs) {
    struct Case {
        bool bomb;
        int frame;
        bool destroyed;
        std::int16_t hits = 7169;
    };
    for (const Case c : {Case{false, 150, false}, Case{false, 200, true}, Case{true, 100, true}, Case{true, 90, false},
                         Case{false, 200, false, 7168}}) {
        SCOPED_TRACE(testing::Message() << "bomb " << c.bomb << " frame " << c.frame << " hits " << c.hits);
        fresh();
        EnemyScenario s;
        stage3(s);
        g_bomb_entities[0] = c.bomb ? 0x8000 : 0;
        s.place(LARGE_GUN, still_path(s, GUN_Y, GUN_X), 0, 4, 100).damage(c.frame, 0, c.hits).run(c.frame);
        EXPECT_EQ(s.removal_frame() != 0, c.destroyed);
        if (!c.destroyed) {
            EXPECT_EQ(arcade_byte_read(s.slot(), 26), 0x12 ^ 0x0D) << "the hit frame flashes";
            EXPECT_GT(s.scores.size(), 0u);
        } else {
            EXPECT_EQ(s.explosions.size(), 6u);
        }
        g_bomb_entities[0] = 0;
    }
}

// Line 72 raises all three signals; its death clears only signal 0. The line-141 and line-172
// guns raise and clear their own, also when they scroll off. At its line a gun moves by (+0x0900,
// -0x0100).
TEST_F(Stage3Guns, LargeGunSignalsByLine) {
    struct Case {
        std::int16_t line;
        std::uint16_t raised[3];
        std::uint16_t after[3];
    };
    for (const Case c : {Case{72, {1, 1, 1}, {0, 1, 1}}, Case{141, {0, 1, 0}, {0, 0, 0}}, Case{172, {0, 0, 1}, {0, 0, 0}},
                         Case{100, {0, 0, 0}, {0, 0, 0}}}) {
        for (const bool scroll_off : {false, true}) {
            SCOPED_TRACE(testing::Message() << "line " << c.line << " scroll off " << scroll_off);
            fresh();
            EnemyScenario s;
            stage3(s);
            s.place(LARGE_GUN, still_path(s, GUN_Y, GUN_X), 0, 4, c.line).run(1);
            EXPECT_EQ(g_enemy_signal_0, c.raised[0]);
            EXPECT_EQ(g_enemy_signal_1, c.raised[1]);
            EXPECT_EQ(g_enemy_signal_2, c.raised[2]);
            const bool moved = c.line != 100;
            EXPECT_EQ(s.entity()->y, GUN_Y + (moved ? 0x0900 : 0));
            EXPECT_EQ(s.entity()->x, GUN_X - (moved ? 0x0100 : 0));
            if (scroll_off) {
                s.set(g_layer_b_shift, 0xF000u).run(20);
            } else {
                s.damage(200, 0, 0x2000).run(199);
            }
            EXPECT_NE(s.removal_frame(), 0);
            EXPECT_EQ(g_enemy_signal_0, c.after[0]);
            EXPECT_EQ(g_enemy_signal_1, c.after[1]);
            EXPECT_EQ(g_enemy_signal_2, c.after[2]);
        }
    }
}

// The first volley, in the gun's first frame: the arms at 1, 65, 129 and 193 (arm angle 1, a
// quarter turn apart), each arm's offset 4 x its speed-64 velocity plus 0x0400 along: (0x0F30,
// 0x0020), (0x03C0, 0x0770), (-0x0730, -0x0020), (0x0440, -0x0770); each half added to the
// position by itself. From arm k a fixed bullet (speed word 2, type 4) at a + k s and a 2-way one
// (speed word 0, type 4) at a + (k + 1) s, where the firing angle a is the angle speed added once
// and s is 64 with its sign. The speed is -2, or +2 when the drawn byte has bit 7 set: from cursor
// 0 the draw reads entry 1 (16), a = -2 (254); from cursor 2 entry 3 (233), a = 2.
TEST_F(Stage3Guns, LargeGunVolleyLeavesItsFourArms) {
    using test_support::ShotRow;
    // 0x5000 + 0x0F30, 0x1C00 + 0x20; 0x5000 + 0x03C0, 0x1C00 + 0x0770; 0x5000 - 0x0730,
    // 0x1C00 - 0x20; 0x5000 + 0x0440, 0x1C00 - 0x0770.
    constexpr std::uint32_t ARM0 = 0x5F301C20, ARM1 = 0x53C02370, ARM2 = 0x48D01BE0, ARM3 = 0x54401490;
    struct Case {
        std::uint16_t cursor;
        int speed;
        std::vector<ShotRow> rows;
    };
    const Case cases[] = {
        {0, -2, {{1, 4, 254, 2, ARM0}, {1, 4, 190, 0, ARM0}, {1, 4, 190, 2, ARM1}, {1, 4, 126, 0, ARM1},
                 {1, 4, 126, 2, ARM2}, {1, 4, 62, 0, ARM2}, {1, 4, 62, 2, ARM3}, {1, 4, 254, 0, ARM3}}},
        {2, 2, {{1, 4, 2, 2, ARM0}, {1, 4, 66, 0, ARM0}, {1, 4, 66, 2, ARM1}, {1, 4, 130, 0, ARM1},
                {1, 4, 130, 2, ARM2}, {1, 4, 194, 0, ARM2}, {1, 4, 194, 2, ARM3}, {1, 4, 2, 0, ARM3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.cursor);
        fresh();
        EnemyScenario s;
        stage3(s);
        s.rng(c.cursor).place(LARGE_GUN, still_path(s, GUN_Y, GUN_X), 0, 4, 100).run(1);
        EXPECT_EQ(int{static_cast<std::int8_t>(arcade_byte_read(s.slot(), 57))}, c.speed) << "the angle speed";
        const int bonus = g_bullet_speed_bonus + g_hyper_bullet_speed;
        test_support::expect_shots(test_support::shot_rows_of(s.bullets, bonus), c.rows);
    }
}

// A volley is a fixed bullet and a 2-way shot from each of the four arms (8 bullets in the first
// loop); in the second loop every bullet is 2 faster.
TEST_F(Stage3Guns, LargeGunSecondLoopBulletsAreFaster) {
    std::set<int> speeds[2];
    for (const std::uint16_t loop : {0, 1}) {
        fresh();
        EnemyScenario s;
        stage3(s);
        s.loop(loop).rng(0).place(LARGE_GUN, still_path(s, GUN_Y, GUN_X), 0, 4, 100).run(1);
        if (loop == 0) {
            EXPECT_EQ(s.bullets.size(), 8u);
        }
        for (const auto& b : s.bullets) speeds[loop].insert(b.speed);
    }
    ASSERT_EQ(speeds[0].size(), 2u) << "the fixed bullets are 2 faster than the 2-way ones";
    std::set<int> raised;
    for (const int v : speeds[0]) raised.insert(v + 2);
    EXPECT_EQ(speeds[1], raised);
}

}  // namespace stage3_guns_test_cases
