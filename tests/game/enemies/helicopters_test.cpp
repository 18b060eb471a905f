// The helicopters on the enemy scenario harness: first shots and their intervals, bullet type,
// speed and direction, the hit flash, kill value and explosion, removal, the mirrored start, the
// stage signals, the brake-and-leave kinds, g's burst, and a synthetic stage that gives the same
// digest twice.
#include <algorithm>
#include <cstdint>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/battleships.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/helicopters.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/fnv.hpp"

namespace helicopters_test_cases {

using test_support::fnv;
using test_support::FNV_OFFSET;

using test_support::EnemyScenario;

constexpr std::uint8_t HELI_A = 5, HELI_B = 6, HELI_C = 7, HELI_D = 8, HELI_E = 9, HELI_F = 10, HELI_G = 11,
                       HELI_H = 12, SECOND_NUMBER = 32;

// The bullets, scores and explosions the scenario's frames made, read from the pools: the
// bullets are not updated here, so a record seen for the first time is one fired in that frame.
struct Recorder {
    std::set<std::size_t> bullets_seen, explosions_seen;
    std::uint32_t p1_pending = 0;

    void operator()(EnemyScenario& s, int frame) {
        for (std::size_t i = 0; i < std::size(g_bullets.bullets); ++i) {
            const EnemyBullet& b = g_bullets.bullets[i];
            if ((b.flags & BULLET_LIVE) == 0 || !bullets_seen.insert(i).second) continue;
            s.bullets.push_back({static_cast<std::uint16_t>(b.flags & BULLET_TYPE_MASK), b.fired_speed,
                                 static_cast<std::uint16_t>(b.fired_direction),
                                 (static_cast<std::uint32_t>(b.y) << 16) | b.x, frame});
        }
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            const Explosion& x = g_explosions[i];
            if (x.kind == 0 || !explosions_seen.insert(i).second) continue;
            s.explosions.push_back({static_cast<std::uint16_t>(x.kind & 0xFF),
                                    (static_cast<std::uint32_t>(static_cast<std::uint16_t>(x.y)) << 16) |
                                        static_cast<std::uint16_t>(x.x),
                                    frame});
        }
        if (g_p1_score_pending != p1_pending) {
            s.scores.push_back({0x10, g_p1_score_pending - p1_pending, frame});
            p1_pending = g_p1_score_pending;
        }
    }
};

// The pools the scenario does not reset, the boot's link stores once per program, rank 0.
void field_reset() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    if (arcade_long_read(D_00257C10.data(), BATTLESHIP_DAMAGE_LINK_AT) ==
        arcade_long_get(slot_placeholder(BATTLESHIP_DAMAGE_LINK_AT)))
        pointer_tables_init();
    bullets_clear();
    explosions_clear();
    sprite_lists_reset();
    g_bullets_blocked = 0;
    g_no_enemy_bullets = 0;
    scores_reset();
    g_rank_1_16 = g_rank_2_16 = g_rank_4_16 = g_rank_5_16 = 0;
}

// A scenario with one helicopter coming down the middle from the top, the player below it.
struct HeliRun {
    EnemyScenario s;
    Recorder recorder;
    HeliRun() {
        field_reset();
        s.add_probe([this](EnemyScenario& sc, int frame) { recorder(sc, frame); });
    }
    // Path: start (y, x), then one motion entry (direction, 0 = for ever), or `bytes` as given.
    EnemyScenario& place(std::uint8_t kind, std::uint8_t direction = 32, std::uint16_t y = 0x6800, std::uint16_t x = 0x1C00) {
        s.place(kind, s.path({static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x >> 8),
                              static_cast<std::uint8_t>(x), direction, 0}));
        return s;
    }
    // The same slowed down by the path to speed byte 2, so that it stays inside the firing window.
    EnemyScenario& place_slow(std::uint8_t kind, std::uint16_t y = 0x6000) {
        s.place(kind, s.path({static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(y), 0x1C, 0x00, 0xC0, 2, 32, 0}));
        return s;
    }
    std::vector<int> shot_frames() const {
        std::vector<int> frames;
        for (const auto& b : s.bullets) frames.push_back(b.frame);
        return frames;
    }
    std::uint8_t slot_byte(std::size_t offset) { return arcade_byte_read(s.slot(), offset); }
};

// The first shot and the next ones of every kind, rank 0 and a raised rank: test-then-count
// kinds fire one frame later than their count-then-test siblings with the same countdown.
TEST(Helicopters, FirstShotsAndIntervals) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        std::uint16_t rank;  // every rank fraction
        std::vector<int> frames;
        std::uint16_t speed;
    };
    const Case cases[] = {
        {"a: 40, then every 91", HELI_A, 0, {41, 132}, 3},
        {"a: rank moves the first shot and the interval", HELI_A, 6, {35, 120}, 3},
        {"f: count-then-test, every 90", HELI_F, 0, {40, 130}, 0},
        {"h: 72 - rank4, every 91", HELI_H, 0, {73, 164}, 3},
        // e (speed 2) stops on frame 5, where its countdown becomes 48.
        {"e: 48 frames after the stop", HELI_E, 0, {53}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliRun r;
        g_rank_2_16 = g_rank_4_16 = g_rank_5_16 = c.rank;
        r.s.player1(0x0800, 0x1C00);
        r.place_slow(c.kind).run(c.frames.back());
        EXPECT_EQ(r.shot_frames(), c.frames);
        for (const auto& b : r.s.bullets) EXPECT_EQ(b.type, 13);
        if (r.s.bullets.size() >= 1 && c.kind != HELI_F) {
            HeliRun slow;
            slow.s.player1(0x0800, 0x1C00);
            slow.place_slow(HELI_F).run(40);
            ASSERT_EQ(slow.s.bullets.size(), 1u);
            EXPECT_EQ(r.s.bullets[0].speed, slow.s.bullets[0].speed + c.speed) << "speed adjustment against f's 0";
        }
    }
}

// A shot flies toward the player: straight down the middle, to the right when the player is
// there; its origin is the muzzle of the heading.
TEST(Helicopters, ShotDirectionAndMuzzle) {
    HeliRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place(HELI_A, 32, 0x7000);
    r.s.run(41);
    ASSERT_EQ(r.s.bullets.size(), 1u);
    EXPECT_EQ(r.s.bullets[0].direction, 32 * 4) << "straight down, stored as 256 steps";
    const auto& e = *r.s.entity();
    // Muzzle of direction 32: (-1024, 0).
    EXPECT_EQ(r.s.bullets[0].origin >> 16, static_cast<std::uint16_t>(e.y - 1024));
    EXPECT_EQ(r.s.bullets[0].origin & 0xFFFF, static_cast<std::uint16_t>(e.x));

    HeliRun right;
    right.s.player1(0x1000, 0x3000);
    right.place(HELI_F, 32, 0x7000).run(40);
    ASSERT_EQ(right.s.bullets.size(), 1u);
    const std::uint16_t d = right.s.bullets[0].direction / 4;
    EXPECT_GT(d, 16) << "aimed between +x and -y";
    EXPECT_LT(d, 32);

    // The muzzle of each of the 32 headings (long, short), for its even direction and the odd one
    // below it, which rounds up.
    constexpr std::int16_t muzzles[32][2] = {
        {896, 0},     {832, 192},    {768, 320},    {704, 448},    {576, 576},    {384, 704},   {128, 768},
        {0, 832},     {-192, 832},   {-384, 832},   {-576, 768},   {-704, 704},   {-832, 576},  {-896, 448},
        {-960, 320},  {-1024, 192},  {-1024, 0},    {-1024, -192}, {-960, -320},  {-896, -448}, {-832, -576},
        {-704, -704}, {-576, -768},  {-384, -832},  {-192, -832},  {0, -832},     {128, -768},  {384, -704},
        {576, -576},  {704, -448},   {768, -320},   {832, -192},
    };
    for (unsigned i = 0; i < 32; ++i) {
        for (const unsigned direction : {2 * i, (2 * i + 63) & 63}) {
            SCOPED_TRACE(direction);
            heli_muzzle_offset(static_cast<std::uint8_t>(direction));
            EXPECT_EQ(reg_d2 >> 16, static_cast<std::uint16_t>(muzzles[i][0]));
            EXPECT_EQ(reg_d2 & 0xFFFF, static_cast<std::uint16_t>(muzzles[i][1]));
        }
    }
}

// No player in play: no shot at all, and g's facing is 32.
TEST(Helicopters, NoPlayerNoShots) {
    for (const std::uint8_t kind : {HELI_A, HELI_C, HELI_E, HELI_F, HELI_H}) {
        SCOPED_TRACE(kind);
        HeliRun r;
        r.place(kind, 32, 0x7000).run(150);
        EXPECT_TRUE(r.s.bullets.empty());
    }
}

// A hit that does not destroy flashes the colour for its frame only (b has no flash); a kill
// scores, explodes (kind 2, drifting with the helicopter) and removes it in the frame of the hit.
TEST(Helicopters, HitFlashKillAndExplosion) {
    {
        HeliRun r;
        r.s.player1(0x0800, 0x1C00);
        r.place(HELI_A, 32, 0x7000).damage(5, 0, 10).run(4);
        EXPECT_EQ(r.s.entity()->colour & 0xFF, 0x0B);
        r.s.run(1);
        EXPECT_EQ(r.s.entity()->colour & 0xFF, 0x0B ^ 0x14) << "the flash";
        EXPECT_EQ(r.s.entity()->flags >> 8, 0xA2) << "hit bits cleared";
        r.s.run(1);
        EXPECT_EQ(r.s.entity()->colour & 0xFF, 0x0B);
        EXPECT_EQ(r.s.removal_frame(), 0);
        EXPECT_TRUE(r.s.explosions.empty());
    }
    {
        HeliRun r;
        r.s.player1(0x0800, 0x1C00);
        r.place(HELI_B, 32, 0x7000).damage(5, 0, 10).run(5);
        EXPECT_EQ(r.s.entity()->colour & 0xFF, 0) << "b's mask and colour are 0";
    }
    {
        HeliRun r;
        r.s.player1(0x0800, 0x1C00);
        r.place(HELI_A, 32, 0x7000).damage(8, 0, 33).run(10);
        EXPECT_EQ(r.s.removal_frame(), 8);
        ASSERT_EQ(r.s.explosions.size(), 1u);
        EXPECT_EQ(r.s.explosions[0].kind, 2);
        EXPECT_EQ(r.s.explosions[0].frame, 8);
        EXPECT_EQ(r.s.explosions[0].position >> 16, static_cast<std::uint16_t>(r.s.positions()[6].y));
        const Explosion& x = g_explosions[0];
        EXPECT_EQ(arcade_byte_read(&x, 26), 32 * 4) << "drifts along the heading";
        EXPECT_EQ(arcade_byte_read(&x, 27), 20 + 8);
        EXPECT_EQ(x.draw_code, 16);
        EXPECT_FALSE(r.s.sounds()[7].empty());
        EXPECT_FALSE(r.s.scores.empty()) << "the kill value reaches the pending score";
    }
}

// Leaving the field after having been on it removes the helicopter; one that starts outside
// lives until it has come in.
TEST(Helicopters, RemovedWhenItLeavesTheField) {
    HeliRun r;
    r.s.player1(0x0800, 0x1C00);
    r.place(HELI_F, 32, 0x7000).run(400);
    ASSERT_NE(r.s.removal_frame(), 0);
    EXPECT_LT(r.s.positions()[r.s.removal_frame() - 2].y, 0) << "gone below the bottom edge";
}

// The second kind number (37 to 44) of every helicopter mirrors the start across the middle
// when the helicopter and its target are on the same half; the heading is unchanged.
TEST(Helicopters, SecondNumberStartsOnTheOtherHalf) {
    for (std::uint8_t kind = HELI_A; kind <= HELI_H; ++kind) {
        SCOPED_TRACE(int{kind} + SECOND_NUMBER);
        HeliRun same, other;
        same.s.player1(0x0800, 0x3000);
        same.place(static_cast<std::uint8_t>(kind + SECOND_NUMBER), 32, 0x7000, 0x3000).run(1);
        ASSERT_NE(same.s.entity(), nullptr);
        EXPECT_EQ(same.s.entity()->x, 0x3800 - 0x3000);
        EXPECT_EQ(arcade_byte_read(same.s.entity(), ENTITY_DIRECTION), 32);
        other.s.player1(0x0800, 0x0800);
        other.place(static_cast<std::uint8_t>(kind + SECOND_NUMBER), 32, 0x7000, 0x3000).run(1);
        ASSERT_NE(other.s.entity(), nullptr);
        EXPECT_EQ(other.s.entity()->x, 0x3000);
    }
}

// Stage signals cancel a helicopter at its start.
TEST(Helicopters, StageSignalsCancelTheStart) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        std::uint16_t stage;
        std::uint16_t* signal;
        bool removed;
    };
    const Case cases[] = {
        {"stage-2 mid-boss: every kind", HELI_A, 1, &g_enemy_signal_0, true},
        {"signal 0 elsewhere: no", HELI_A, 0, &g_enemy_signal_0, false},
        {"battleships: b", HELI_B, 2, &g_enemy_signal_f, true},
        {"battleships: not a", HELI_A, 2, &g_enemy_signal_f, false},
        {"stage index 4, a: signal 3", HELI_A, 4, &g_enemy_signal_3, true},
        {"stage index 4, h: not signal 3", HELI_H, 4, &g_enemy_signal_3, false},
        {"stage index 4, d: signal 7", HELI_D, 4, &g_enemy_signal_7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliRun r;
        r.s.player1(0x0800, 0x1C00);
        g_stage = c.stage;
        g_stage_x4 = static_cast<std::uint16_t>(4 * c.stage);
        r.place(c.kind, 32, 0x7000);
        *c.signal = 1;
        r.s.run(3);
        EXPECT_EQ(r.s.removal_frame() != 0, c.removed);
    }
}

// Kind g's start-up cancellation on stage index 4 by scroll line.
TEST(Helicopters, KindGCancelledByScrollLine) {
    struct Case {
        std::int16_t line;
        std::uint16_t* signal;
        bool removed;
    };
    const Case cases[] = {
        {500, &g_enemy_signal_7, false}, {600, &g_enemy_signal_4, false}, {560, &g_enemy_signal_4, true},
        {553, &g_enemy_signal_5, true},  {540, &g_enemy_signal_5, false}, {700, &g_enemy_signal_6, false},
        {700, &g_enemy_signal_7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        HeliRun r;
        r.s.player1(0x0800, 0x1C00);
        g_stage = 4;
        g_stage_x4 = 16;
        r.s.place(HELI_G, r.s.path({0x70, 0x00, 0x1C, 0x00, 32, 0}), 0, 4, c.line);
        *c.signal = 1;
        r.s.run(2);
        EXPECT_EQ(r.s.removal_frame() != 0, c.removed);
    }
}

// Stage index 2: kind c fires first on the 11th frame whatever the rank.
TEST(Helicopters, KindCOnStageThree) {
    HeliRun r;
    g_rank_2_16 = 7;
    g_stage = 2;
    g_stage_x4 = 8;
    r.s.player1(0x0800, 0x1C00);
    r.place(HELI_C, 32, 0x7000).run(11);
    EXPECT_EQ(r.shot_frames(), std::vector<int>{11});
}

// Kinds c, d and e brake to a stop and leave; g stops, fires its burst of four one, five, nine
// and thirteen frames after the stop, then turns back.
TEST(Helicopters, BrakeAndLeave) {
    // c: speed 29, one step every 3 frames from frame 2: 0 on frame 86.
    HeliRun c;
    c.s.player1(0x0800, 0x1C00);
    c.place(HELI_C, 32, 0x7000).run(85);
    EXPECT_EQ(arcade_byte_read(c.s.entity(), ENTITY_SPEED), 1);
    c.s.run(1);
    EXPECT_EQ(arcade_byte_read(c.s.entity(), ENTITY_SPEED), 0);
    EXPECT_EQ(arcade_word_read(c.s.slot(), 38), 1) << "leaving";
    const std::size_t shots = c.s.bullets.size();
    c.s.run(200);
    EXPECT_EQ(c.s.bullets.size(), shots) << "no shots while leaving";
    EXPECT_EQ(arcade_byte_read(c.s.entity(), ENTITY_DIRECTION), 0) << "turned back up";

    // d leaves along its nose at the stop.
    HeliRun d;
    d.s.player1(0x0800, 0x1C00);
    d.place(HELI_D, 32, 0x7000).run(86);
    const std::uint8_t heading = arcade_byte_read(d.s.entity(), ENTITY_DIRECTION);
    EXPECT_EQ(heading, 32);
    d.s.run(60);
    EXPECT_EQ(arcade_byte_read(d.s.entity(), ENTITY_DIRECTION), heading);
    EXPECT_GT(arcade_byte_read(d.s.entity(), ENTITY_SPEED), 0);

    // e hovers 48 frames, backing out afterwards at up to 32.
    HeliRun e;
    e.s.player1(0x0800, 0x1C00);
    e.place(HELI_E, 32, 0x7000).run(86);
    EXPECT_EQ(arcade_word_read(e.s.slot(), 38), 1);
    EXPECT_EQ(arcade_byte_read(e.s.entity(), ENTITY_DIRECTION), 0) << "the return heading";
    e.s.run(48);
    EXPECT_EQ(arcade_byte_read(e.s.entity(), ENTITY_SPEED), 0);
    e.s.run(60);
    EXPECT_EQ(arcade_byte_read(e.s.entity(), ENTITY_SPEED), 32);

    // g: speed 36, one step every 2 frames from frame 1: stops on frame 71.
    HeliRun g;
    g.s.player1(0x0800, 0x1C00);
    g.place(HELI_G, 32, 0x7000).run(71);
    ASSERT_EQ(arcade_byte_read(g.s.entity(), ENTITY_SPEED), 0);
    EXPECT_EQ(g.shot_frames(), std::vector<int>{32}) << "phase 0: every 80 frames, the first after 32";
    const std::size_t before = g.s.bullets.size();
    g.s.run(20);
    std::vector<int> burst;
    for (std::size_t i = before; i < g.s.bullets.size(); ++i) burst.push_back(g.s.bullets[i].frame - 71);
    EXPECT_EQ(burst, (std::vector<int>{1, 5, 9, 13}));
    for (std::size_t i = before; i < g.s.bullets.size(); ++i) EXPECT_EQ(g.s.bullets[i].direction, 32 * 4);
}

// While the enemies are stopped nothing moves; kind d (like every kind but a) is still drawn,
// body and rotor; kind a is drawn too, but in the second edition it vanishes until the flag
// clears.
TEST(Helicopters, StoppedEnemiesAndTheirDrawing) {
    for (const std::uint8_t kind : {HELI_A, HELI_D}) {
        SCOPED_TRACE(int{kind});
        HeliRun r;
        r.s.player1(0x0800, 0x1C00);
        r.place(kind, 32, 0x6000).run(10);
        const std::int16_t y = r.s.entity()->y, x = r.s.entity()->x;
        const bool hidden = edition::ember && kind == HELI_A;
        r.s.set(g_enemies_stopped, 1);
        for (int frame = 0; frame < 4; ++frame) {
            sprite_lists_reset();
            r.s.run(1);
            const std::size_t drawn = g_sprite_layer5_used / SPRITE_ENTRY_BYTES;
            if (hidden)
                EXPECT_EQ(drawn, 0u);
            else
                EXPECT_EQ(drawn, g_frame_mod2 != 0 ? 2u : 1u) << "the body, and the rotor on odd frames";
            EXPECT_EQ(r.s.entity()->y, y);
            EXPECT_EQ(r.s.entity()->x, x);
        }
        r.s.set(g_enemies_stopped, 0);
        sprite_lists_reset();
        r.s.run(1);
        EXPECT_GE(g_sprite_layer5_used, SPRITE_ENTRY_BYTES) << "drawn again";
        EXPECT_NE(r.s.entity()->y, y) << "and moving";
    }
}

// A leaving kind d: the first edition speeds up by 1 on its first leaving frame and every third
// frame after it up to 28; the second edition by 2 up to 32. While +28 stays 0 (the path never
// sets it) it keeps its heading in both; with +28 set, the second edition turns one step toward
// the player once the turn countdown of 48 has run out and then every fifth frame, counting +40
// down, where the first edition's turn has ended.
TEST(Helicopters, KindDLeaving) {
    constexpr int STOP = 86;  // speed 29 braked one step every 3 frames: 0 on frame 86
    const int step = edition::ember ? 2 : 1, top = edition::ember ? 32 : 28;
    const int frames = edition::ember ? 70 : 85;  // on the field until the top speed and after
    for (const bool turn : {false, true}) {
        SCOPED_TRACE(turn);
        HeliRun r;
        r.s.player1(0x0800, 0x1000);
        r.place(HELI_D, 32, 0x7000).run(STOP);
        ASSERT_EQ(arcade_byte_read(r.s.entity(), ENTITY_SPEED), 0);
        ASSERT_EQ(arcade_word_read(r.s.slot(), 38), 1) << "leaving from the next frame";
        // Nose away from the player (it flies up the screen), so that a turn shows.
        arcade_byte_write(r.s.entity(), ENTITY_DIRECTION, 0);
        if (turn) arcade_word_write(r.s.slot(), 28, 1);
        std::vector<int> rises, turns;
        std::vector<std::uint16_t> budgets;
        std::uint8_t speed = 0, direction = 0;
        for (int frame = STOP + 1; frame <= STOP + frames; ++frame) {
            r.s.run(1);
            ASSERT_EQ(r.s.removal_frame(), 0) << frame;
            const std::uint8_t now = arcade_byte_read(r.s.entity(), ENTITY_SPEED);
            if (now != speed) {
                EXPECT_EQ(now, speed + step) << frame;
                rises.push_back(frame - STOP);
            }
            speed = now;
            const std::uint8_t d = arcade_byte_read(r.s.entity(), ENTITY_DIRECTION);
            if (d != direction) {
                EXPECT_EQ(d, 63) << "one step toward the player on the left";
                turns.push_back(frame - STOP);
                budgets.push_back(arcade_word_read(r.s.slot(), 40));
                arcade_byte_write(r.s.entity(), ENTITY_DIRECTION, 0);  // back, so each turn shows alike
            }
            direction = arcade_byte_read(r.s.entity(), ENTITY_DIRECTION);
        }
        std::vector<int> expected_rises;
        for (int i = 0; i < top / step; ++i) expected_rises.push_back(1 + 3 * i);
        EXPECT_EQ(rises, expected_rises);
        EXPECT_EQ(speed, top);
        if (turn && edition::ember) {
            EXPECT_EQ(turns, (std::vector<int>{49, 54, 59, 64, 69}));
            EXPECT_EQ(budgets, (std::vector<std::uint16_t>{49, 48, 47, 46, 45}));
        } else {
            EXPECT_TRUE(turns.empty());
        }
    }
}

#if EMBER_EDITION
// A leaving d whose speed was left odd passes 32 once and stops there: it speeds up only while
// below 32, so the byte never climbs on through 255.
TEST(Helicopters, KindDLeavingWithAnOddSpeedStopsAbove32) {
    HeliRun r;
    r.s.player1(0x0800, 0x1000);
    r.place(HELI_D, 32, 0x7000).run(86);
    ASSERT_EQ(arcade_word_read(r.s.slot(), 38), 1);
    arcade_byte_write(r.s.entity(), ENTITY_DIRECTION, 0);
    arcade_byte_write(r.s.entity(), ENTITY_SPEED, 31);
    r.s.run(1);
    EXPECT_EQ(arcade_byte_read(r.s.entity(), ENTITY_SPEED), 33);
    for (int frame = 0; frame < 12; ++frame) {
        r.s.run(1);
        ASSERT_EQ(r.s.removal_frame(), 0);
        EXPECT_EQ(arcade_byte_read(r.s.entity(), ENTITY_SPEED), 33);
    }
}
#endif

// Kind b never runs out of homing turns; kind a stops after 50 (then flies straight).
TEST(Helicopters, HomingBudgets) {
    HeliRun a;
    a.s.player1(0x0800, 0x1C00);
    a.place_slow(HELI_A).run(149);
    EXPECT_EQ(arcade_word_read(a.s.slot(), 40), 1) << "one turn every 3 frames, the first on frame 3";
    a.s.run(1);
    EXPECT_EQ(arcade_word_read(a.s.slot(), 40), 0) << "50 turns";
    a.s.run(30);
    EXPECT_EQ(arcade_word_read(a.s.slot(), 40), 0) << "and no more";

    HeliRun b;
    b.s.player1(0x0800, 0x1C00);
    // The path releases b at once: motion byte 32 + 64.
    b.place(HELI_B, 32 | 64, 0x7000).run(300);
    EXPECT_NE(arcade_word_read(b.s.slot(), 40), 0);
    EXPECT_EQ(arcade_byte_read(b.s.slot(), 40), 50) << "only the high byte +41 of the budget is counted";
    EXPECT_NE(arcade_byte_read(b.s.slot(), 41), 0);
    EXPECT_EQ(arcade_word_read(b.s.slot(), 28), 1) << "free flight";

    // h, released at once, turns toward the player on its lower left once its countdown of 4 has
    // run out, then every fifth frame.
    HeliRun h;
    h.s.player1(0x4000, 0x0400);
    h.place(HELI_H, 32 | 64, 0x7000);
    std::vector<std::pair<int, int>> turns;
    int heading = 32;
    for (int frame = 1; frame <= 12; ++frame) {
        h.s.run(1);
        const int now = arcade_byte_read(h.s.entity(), ENTITY_DIRECTION);
        if (now != heading) turns.emplace_back(frame, now);
        heading = now;
    }
    EXPECT_EQ(turns, (std::vector<std::pair<int, int>>{{5, 33}, {10, 34}}));
}

// The rotor is drawn on odd frames (layer 5, beside the body) and its frame advances; the shadow
// on even frames (layer 4), but not on stage index 2 nor in the second loop.
TEST(Helicopters, RotorAndShadow) {
    struct Case {
        const char* name;
        std::uint16_t stage, loop;
        bool shadow;
    };
    const Case cases[] = {{"stage index 0", 0, 0, true}, {"stage index 2", 2, 0, false}, {"second loop", 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliRun r;
        g_stage = c.stage;
        g_stage_x4 = static_cast<std::uint16_t>(4 * c.stage);
        g_loop = c.loop;
        r.s.player1(0x0800, 0x1C00);
        r.place(HELI_F, 32, 0x7000);
        for (int frame = 1; frame <= 8; ++frame) {
            sprite_lists_reset();
            const std::uint16_t rotor = frame == 1 ? 0 : arcade_word_read(r.s.slot(), 32);
            r.s.run(1);
            const bool odd = g_frame_mod2 != 0;
            EXPECT_EQ(g_sprite_layer5_used, (odd ? 2 : 1) * SPRITE_ENTRY_BYTES) << "body, and the rotor on odd frames";
            EXPECT_EQ(g_sprite_layer4_used, (!odd && c.shadow ? 1 : 0) * SPRITE_ENTRY_BYTES);
            // Facing 32 (the player straight below): body 0x1827 + 16, shadow 0x184B + 16; the
            // rotor's code from its frame before the step.
            EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer5)[0].code_low, 0x1837);
            if (odd) {
                EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer5)[1].code_low, 0x1847 + rotor / 4);
            } else if (c.shadow) {
                EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer4)[0].code_low, 0x185B);
            }
            if (frame > 1) {
                EXPECT_EQ(arcade_word_read(r.s.slot(), 32), odd ? (rotor + 4) & 15 : rotor);
            }
        }
    }
}

// The rotor is drawn at the position less (0x700, 0x500) and the shadow at the position plus
// (-0x1400, 0x400), each in one 32-bit operation: a short half below 0x500 borrows one from the
// rotor's long half, a short half that wraps past 0xFFFF carries one into the shadow's. Places
// chosen on a 64-unit edge, so the one shows in the sprite words.
TEST(Helicopters, RotorAndShadowPlacesAreOneLongSums) {
    struct Case {
        const char* name;
        std::uint16_t odd_frame;  // 1: the rotor on layer 5, 0: the shadow on layer 4
        std::uint16_t y, x;
        std::uint16_t drawn_long, drawn_short;
    };
    const Case cases[] = {
        // 0x37000100 - 0x07000500 = 0x2FFFFC00.
        {"rotor, short below 0x500", 1, 0x3700, 0x0100, 0x80BF, 0x83F0},
        // 0x37000600 - 0x07000500 = 0x30000100.
        {"rotor, short above 0x500", 1, 0x3700, 0x0600, 0x80C0, 0x8004},
        // 0x33FFFE00 + 0xEC000400 = 0x20000200 (the carry out of the long half is lost).
        {"shadow, short wrapping", 0, 0x33FF, 0xFE00, 0x8080, 0x8008},
        // 0x33FF1000 + 0xEC000400 = 0x1FFF1400.
        {"shadow, short not wrapping", 0, 0x33FF, 0x1000, 0x807F, 0x8050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliRun r;
        r.s.player1(0x0800, 0x1C00);
        r.place(HELI_F, 32, 0x7000).run(1);
        EnemyEntity* e = r.s.entity();
        ASSERT_NE(e, nullptr);
        e->y = static_cast<std::int16_t>(c.y);
        e->x = static_cast<std::int16_t>(c.x);
        sprite_lists_reset();
        g_frame_mod2 = c.odd_frame;
        reg_a5 = reinterpret_cast<std::uint8_t*>(r.s.slot());
        reg_a6 = reinterpret_cast<std::uint8_t*>(e);
        heli_draw_rotor_and_shadow();
        const SpriteCategory layer = c.odd_frame != 0 ? SpriteCategory::layer5 : SpriteCategory::layer4;
        ASSERT_EQ(sprite_queue_used(layer), SPRITE_ENTRY_BYTES);
        EXPECT_EQ(sprite_queue_entries(layer)[0].position_long, c.drawn_long);
        EXPECT_EQ(sprite_queue_entries(layer)[0].position_short, c.drawn_short);
    }
}

struct StageDigest {
    std::uint64_t digest;
    std::size_t bullets, explosions, most_enemies;
};

// A battleship, a dock with its launched ship and every helicopter kind number placed along 400
// scroll lines, two players, hits now and then on whichever hittable entity is first in the pool.
StageDigest play_stage() {
    HeliRun r;
    r.s.player1(0x0800, 0x1000).player2(0x0C00, 0x2C00);
    r.s.place(54, r.s.path({0x60, 0x00, 0x1C, 0x00, 0xC0, 2, 32, 0}), 0, 4, 1);
    r.s.place(21, r.s.path({0x7C, 0x00, 0x10, 0x00, 0xC0, 4, 32, 0}), 0, 4, 2);  // a dock launching b
    std::int16_t line = 3;
    for (int round = 0; round < 2; ++round) {
        for (std::uint8_t kind = HELI_A; kind <= HELI_H; ++kind) {
            const auto x = static_cast<std::uint8_t>(0x08 + 6 * (kind - HELI_A));
            const std::uint8_t direction = kind == HELI_B || kind == HELI_H ? (32 + 4 * round) | 64 : 30 + 4 * round;
            const auto path = r.s.path({0x70, 0x00, x, 0x00, 32, 20, direction, 0});
            r.s.place(static_cast<std::uint8_t>(kind + SECOND_NUMBER * round), path, 0, 4, line);
            line = static_cast<std::int16_t>(line + 11);
        }
    }
    g_scroll_line = 0;
    StageDigest d{0, 0, 0, 0};
    for (int frame = 1; frame <= 1600; ++frame) {
        if (frame % 4 == 0) ++g_scroll_line;
        // Helicopters (flag byte 0xA2) every 37 frames, the ship's hull (0xA0) every 50.
        for (const auto& [period, flag_byte, amount] : {std::tuple{37, 0xA2, 20}, std::tuple{50, 0xA0, 0x0900}}) {
            if (frame % period != 0) continue;
            for (EnemyEntity& e : g_enemy_entities) {
                if ((e.flags >> 8) != flag_byte) continue;
                e.hp = static_cast<std::int16_t>(e.hp - amount);
                e.flags = static_cast<std::uint16_t>(e.flags | (frame % 2 == 0 ? 0x1000 : 0x0800));
                break;
            }
        }
        r.s.run(1);
        d.most_enemies = std::max<std::size_t>(d.most_enemies, g_enemy_count);
    }
    std::uint64_t h = FNV_OFFSET;
    h = fnv(h, g_enemy_slots, sizeof g_enemy_slots);
    h = fnv(h, g_enemy_entities, sizeof g_enemy_entities);
    h = fnv(h, &g_bullets, sizeof g_bullets);
    h = fnv(h, &g_explosion_pool, sizeof g_explosion_pool);
    h = fnv(h, &g_p1_score_pending, sizeof g_p1_score_pending);
    h = fnv(h, &g_p2_score_pending, sizeof g_p2_score_pending);
    d.digest = h;
    d.bullets = r.s.bullets.size();
    d.explosions = r.s.explosions.size();
    return d;
}

TEST(Helicopters, SyntheticStageGivesTheSameDigestTwice) {
    const StageDigest first = play_stage();
    const StageDigest second = play_stage();
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_GE(first.bullets, 10u) << "the helicopters must actually fire";
    EXPECT_GE(first.explosions, 10u) << "and be shot down, the ship sunk";
    EXPECT_GE(first.most_enemies, 10u) << "the battleship's seven entities and helicopters";
}

}  // namespace helicopters_test_cases
