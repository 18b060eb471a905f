// Ember-mode's twin final boss: its attacks and wanders on the scenario bench. Each attack is run
// alone (modes, other attacks and the movement stopped, the twins standing still), the twin-form
// speed limit raised out of the way and thinning off, so every bullet of the attack is seen with
// the speed it was fired at, its direction and the place it leaves from.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/bullets.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "tests/game/bosses/final_boss_twin_bench.hpp"
#include "tests/game/support/attack_runner.hpp"

#if EMBER_EDITION
namespace final_boss_twin_fire_test_cases {

using test_support::ShotRow;

using final_boss_test::at;
using final_boss_test::off;
using final_boss_test::step_offset;
using final_boss_test::turn;

// A row's speed word, as fired.
int speed_of(const ShotRow& r) { return r.speed; }

constexpr std::size_t SECOND = 16;

// Each attack run alone on the standing twins, the side scroll left going; every bullet fired from
// the bench's next frame on kept as a row, its frame the bench's.
struct Attack : final_boss_test::TwinBench {
    test_support::AttackRecording rec;
    Attack() : TwinBench(true, false), rec(s, watch(s)) {}
    static test_support::AttackPlan watch(const test_support::EnemyScenario& s) {
        test_support::AttackPlan plan;
        plan.start = [] { return nullptr; };  // the tests start the attacks
        plan.first = s.frame() + 1;            // rows numbered by the bench's frames
        plan.speed_add = [](std::uint16_t) { return final_boss_test::TWIN_TYPE_SPEED_ADD; };
        return plan;
    }
    static void start(std::uint16_t index) { test_support::boss_attack_started(static_cast<std::uint8_t>(index)); }
    // The rows so far, by frame.
    std::map<int, std::vector<ShotRow>> shots() const {
        std::map<int, std::vector<ShotRow>> by;
        for (const ShotRow& r : rec.run().shots) by[r.frame].push_back(r);
        return by;
    }
    // The rows of frame `frame`.
    std::vector<ShotRow> fired_in(int frame) const {
        std::vector<ShotRow> out;
        const auto& rows = rec.run().shots;
        for (auto it = rows.rbegin(); it != rows.rend() && it->frame >= frame; ++it)
            if (it->frame == frame) out.insert(out.begin(), *it);
        return out;
    }
};

// Attack B: volleys of twelve 21 apart, one every 6 frames (its interval reload 5), the fan turning
// by 2 a volley; each round longer and faster than the last.
TEST(FinalBossTwinFire, AttackBRoundsGrowFrom120VolleysAtSpeed6To130At7ThenSpeed8) {
    Attack a;
    const std::uint32_t origin = a.body(0);
    struct Round {
        int volleys = 0;
        int speed = -1;
        int turn = 0;
        int last = -1;  // the frame of the round's last volley so far
    };
    std::vector<Round> rounds(1);
    int previous_first = -1;
    for (int frame = 0; frame < 5200 && rounds.size() <= 5; ++frame) {
        if (!Attack::attack_running(16)) {
            if (frame != 0) rounds.emplace_back();
            a.start(16);
            previous_first = -1;
        }
        a.s.run(1);
        const std::vector<ShotRow> v = a.fired_in(a.s.frame());
        if (v.empty()) continue;
        Round& r = rounds.back();
        ++r.volleys;
        if (r.last >= 0) {
            EXPECT_EQ(a.s.frame() - r.last, 6) << "volley " << r.volleys;
        }
        r.last = a.s.frame();
        ASSERT_EQ(v.size(), 12u);
        for (std::size_t k = 0; k < v.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(v[k].type, 0x1C);
            EXPECT_EQ(turn(v[0].direction, v[k].direction), static_cast<std::int8_t>(21 * k));
            const CoordOffset o = step_offset(2, v[k].direction);
            EXPECT_EQ(v[k].origin, off(origin, o.y - 0x600, o.x));
            if (r.speed < 0) r.speed = speed_of(v[k]);
            EXPECT_EQ(speed_of(v[k]), r.speed);
        }
        if (previous_first >= 0) {
            const int t = turn(previous_first, v[0].direction);
            if (r.turn == 0) r.turn = t;
            EXPECT_EQ(t, r.turn);
        }
        previous_first = v[0].direction;
    }
    ASSERT_GE(rounds.size(), 5u);
    const int volleys[] = {120, 130, 140, 150, 160}, speeds[] = {6, 7, 8, 8, 8}, turns[] = {-2, 2, -2, 2, -2};
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rounds[i].volleys, volleys[i]);
        EXPECT_EQ(rounds[i].speed, speeds[i]);
        EXPECT_EQ(rounds[i].turn, turns[i]);
    }
}

TEST(FinalBossTwinFire, AttackCFiresTwoNineBulletFansOfRisingSpeedAlongTheLongAxis) {
    Attack a;
    const std::uint32_t origin = a.body(SECOND);
    a.start(19);  // the second twin's: it fires from its own body
    a.s.run(900);
    EXPECT_FALSE(Attack::attack_running(19));
    ASSERT_EQ(a.shots().size(), 180u);
    const int types[9] = {3, 4, 5, 6, 5, 4, 3, 4, 5};
    int countdown = 179, previous = -1, n = 0;
    for (const auto& [frame, v] : a.shots()) {
        SCOPED_TRACE(n);
        ASSERT_EQ(v.size(), 18u);
        // Volleys every 2 frames, a pause after each group of four.
        if (previous >= 0) {
            EXPECT_EQ(frame - previous, n % 4 == 0 ? 5 : 2);
        }
        const int starts[2] = {128 - countdown - 73, 128 + countdown + 73}, steps[2] = {-22, 22};
        for (int fan = 0; fan < 2; ++fan)
            for (int k = 0; k < 9; ++k) {
                const ShotRow& b = v[static_cast<std::size_t>(9 * fan + k)];
                EXPECT_EQ(b.direction, static_cast<std::uint8_t>(starts[fan] + steps[fan] * k));
                EXPECT_EQ(speed_of(b), 19 + 3 * k);
                EXPECT_EQ(b.type, types[k]);
                EXPECT_EQ(b.origin, off(origin, -0x600, 0));
            }
        --countdown;
        previous = frame;
        ++n;
    }
}

TEST(FinalBossTwinFire, TheJetFiresTenAtSpeeds0To12FromMuzzlesSteppingBackward) {
    Attack a;
    const std::uint32_t origin = a.body(0);
    a.start(28);
    a.s.run(40 + 4 * 14);
    ASSERT_GE(a.shots().size(), 14u);
    const int speeds[10] = {0, 0, 4, 4, 4, 8, 8, 12, 12, 12}, turns[10] = {-1, 1, 0, -2, 2, -1, 1, 0, -2, 2};
    const int muzzles[6][2] = {{128, -1248}, {-1216, -1248}, {-2496, -1248}, {-256, 1184}, {-1408, 1184},
                               {-2624, 1184}};
    int n = 0, previous = -1;
    for (const auto& [frame, v] : a.shots()) {
        SCOPED_TRACE(n);
        ASSERT_EQ(v.size(), 10u);
        if (previous >= 0) {
            EXPECT_EQ(frame - previous, 4);
        }
        const int* m = muzzles[5 - n % 6];
        for (std::size_t k = 0; k < 10; ++k) {
            EXPECT_EQ(speed_of(v[k]), speeds[k]);
            EXPECT_EQ(v[k].type, 0x13);
            EXPECT_EQ(turn(v[2].direction, v[k].direction), turns[k]);
            EXPECT_EQ(v[k].origin, off(origin, m[0], m[1]));
        }
        previous = frame;
        ++n;
    }
}

TEST(FinalBossTwinFire, TheStingerSpreadsSevenPairsAroundItsSweepAngle) {
    Attack a;
    const std::uint32_t origin = a.body(0);
    a.start(24);
    a.s.run(96 + 6 * 3);
    ASSERT_GE(a.shots().size(), 3u);
    int previous_sweep = 1000, n = 0;
    for (const auto& [frame, v] : a.shots()) {
        SCOPED_TRACE(n++);
        // The player is on the far side of the long axis: no aimed shots, only the spread.
        ASSERT_EQ(v.size(), 14u);
        const int sweep = static_cast<std::int8_t>(v[0].direction + 45);
        if (previous_sweep == 1000) {
            EXPECT_GE(sweep, -32);
            EXPECT_LE(sweep, 31);
        } else {
            EXPECT_EQ(std::abs(sweep - previous_sweep), 3);
        }
        previous_sweep = sweep;
        for (int k = 0; k < 7; ++k) {
            const ShotRow& a_shot = v[static_cast<std::size_t>(2 * k)];
            const ShotRow& b_shot = v[static_cast<std::size_t>(2 * k + 1)];
            const int d = sweep - 45 + 15 * k;
            EXPECT_EQ(a_shot.direction, static_cast<std::uint8_t>(d));
            EXPECT_EQ(b_shot.direction, static_cast<std::uint8_t>(d + 128));
            EXPECT_EQ(speed_of(a_shot), 10 - 2 * k);
            EXPECT_EQ(speed_of(b_shot), 8 - 2 * k);
            EXPECT_EQ(a_shot.type, 0x17);
            EXPECT_EQ(b_shot.type, 0x18);
            const CoordOffset o = step_offset(2, d);
            EXPECT_EQ(a_shot.origin, off(origin, o.y, o.x));
            EXPECT_EQ(b_shot.origin, a_shot.origin);
        }
    }
}

// The rage's first volley (speed 10), third volley (speed 5) and ring (speed -6, type 0x1B):
// the frame of each one's first shot, counted from the first volley's first shot.
TEST(FinalBossTwinFire, TheRageHoldsItsThirdVolleyAndRingWhileTheHitPointsAreHigh) {
    struct Case {
        std::int32_t hp;
        int third, ring;
    };
    // The first volley leaves on the second frame of the run. The third volley waits 256 frames
    // above 129023, then 65 more; the ring waits for those 256 frames and 256 more above 114687,
    // then 33.
    const Case cases[] = {
        {0x1F800, 256 + 65 - 2, 512 + 33 - 2},
        {0x1F7FF, 65 - 2, 256 + 33 - 2},
        {0x1BFFF, 65 - 2, 33 - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        Attack a;
        const std::uint32_t origin = a.body(0);
        a.set_hp(c.hp);
        a.start(22);
        a.s.run(600);
        int first = -1, third = -1, ring = -1;
        for (const auto& [frame, v] : a.shots()) {
            ASSERT_TRUE(v.size() == 4 || v.size() == 8 || v.size() == 10 || v.size() == 14 || v.size() == 18)
                << v.size() << " at " << frame;
            for (const ShotRow& b : v) {
                const int speed = speed_of(b);
                if (b.type == 0x1B && speed == -6 && ring < 0) ring = frame;
                if (b.type == 11 && speed == 10 && first < 0) first = frame;
                if (b.type == 11 && speed == 5 && third < 0) third = frame;
            }
        }
        ASSERT_GE(first, 0);
        EXPECT_EQ(third - first, c.third);
        EXPECT_EQ(ring - first, c.ring);
        // The first volley: four 64 apart, each from its direction's offset and 0x200 forward.
        const std::vector<ShotRow> v = a.fired_in(first);
        ASSERT_EQ(v.size(), 4u);
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(static_cast<std::uint8_t>(v[k].direction - v[0].direction), 64 * k);
            const CoordOffset o = step_offset(2, v[k].direction);
            EXPECT_EQ(v[k].origin, off(origin, o.y - 0x200, o.x));
        }
        // The ring: ten 25 apart from the 2CC offsets.
        std::vector<ShotRow> r;
        for (const ShotRow& b : a.fired_in(ring))
            if (b.type == 0x1B) r.push_back(b);
        ASSERT_EQ(r.size(), 10u);
        for (std::size_t k = 0; k < 10; ++k) {
            EXPECT_EQ(static_cast<std::uint8_t>(r[k].direction - r[0].direction), 25 * k);
            const CoordOffset o = step_offset(4, r[k].direction);
            EXPECT_EQ(r[k].origin, off(origin, o.y - 0x200, o.x));
        }
    }
}

// The rage's ring (hit points low enough for it at once) turns by t a volley, a volley every 4
// frames from the run's 33rd. Every 8th frame of the run is a swing tick: first a pause of 48 ticks
// at t = -6 (the ring parameter standing at 5), then t rises by one a tick to 6 (12 ticks), the
// parameter falls to -5 (10 ticks), and a second pause of 48 ticks at 6 before t falls again. A
// volley turns by the t of the ticks of the frames before its own.
TEST(FinalBossTwinFire, TheRagesRingSwingsItsTurnWithPausesOf48Ticks) {
    Attack a;
    a.set_hp(0x10000);
    a.start(22);
    a.s.run(1040);
    int first = -1;
    std::vector<std::pair<int, int>> rings;  // frame, first direction
    for (const auto& [frame, v] : a.shots()) {
        for (const ShotRow& b : v)
            if (b.type == 11 && speed_of(b) == 10 && first < 0) first = frame;
        for (const ShotRow& b : v)
            if (b.type == 0x1B) {
                rings.push_back({frame, b.direction});
                break;
            }
    }
    ASSERT_GE(first, 0);
    const auto turn_of = [](int frame) {
        const int ticks = (frame - 1) / 8;
        if (ticks <= 48) return -6;
        if (ticks <= 60) return -6 + (ticks - 48);
        if (ticks <= 118) return 6;
        return 6 - (ticks - 118);
    };
    ASSERT_GE(rings.size(), 250u);
    for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
        const int frame = rings[i].first - first + 2;  // the first volley leaves on the run's second
        EXPECT_EQ(frame, 33 + 4 * static_cast<int>(i));
        EXPECT_EQ(turn(rings[i].second, rings[i + 1].second), turn_of(frame)) << "the ring of frame " << frame;
    }
}

// A wander step with a known draw r: outside the short-axis band the twin turns to 16 + r (below)
// or 48 + r (at or above), inside it by the long axis to 0 + r (at or below the lower limit) or
// 32 + r (above the upper); inside both it keeps its course.
TEST(FinalBossTwinFire, AWanderTurnsTowardItsBandShortAxisFirst) {
    Attack a;
    // The first cursor whose two draws are a negative one and a positive one: 6, drawing -7 (at
    // 7) and 6 (at 8).
    const std::size_t draw = 6;
    const int r1 = -7, r2 = 6;
    struct Case {
        int y, x;        // first twin; wander A: short 0x3400 to 0x4000, long above 0x5DFF to 0x61FF
        int sy, sx;      // second twin: short 0x4800 to 0x5400
        int first, second;  // the targets, -1 none
    };
    const Case cases[] = {
        {0x6000, 0x3000 - 0x2800, 0x6000, 0x5400 - 0x2800, 16 + r1, 48 + r2},
        {0x6000, 0x4000 - 0x2800, 0x6000, 0x47FF - 0x2800, 48 + r1, 16 + r2},
        {0x5DFF, 0x3400 - 0x2800, 0x6200, 0x53FF - 0x2800, 0 + r1, 32 + r2},
        {0x6200, 0x3FFF - 0x2800, 0x6000, 0x4800 - 0x2800, 32 + r1, -1},
        {0x5000, 0x3000 - 0x2800, 0x5E00, 0x4C00 - 0x2800, 16 + r1, -1},
    };
    g_side_scroll_step = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        EnemyEntity* first = a.s.entity(0);
        EnemyEntity* second = a.s.entity(SECOND);
        first->y = static_cast<std::int16_t>(c.y);
        first->x = static_cast<std::int16_t>(c.x);
        second->y = static_cast<std::int16_t>(c.sy);
        second->x = static_cast<std::int16_t>(c.sx);
        first->motion[1] = second->motion[1] = 0;
        auto* block = reinterpret_cast<std::uint8_t*>(D_00295E50.work);
        for (std::size_t i = 0; i < 32; ++i) block[i] = 0;
        rng_cursor = static_cast<std::uint16_t>(draw);
        reg_a4 = block;
        reg_a5 = reinterpret_cast<std::uint8_t*>(a.s.slot());
        reg_a6 = reinterpret_cast<std::uint8_t*>(first);
        twin_boss_move_wander_a();
        EXPECT_EQ(rng_cursor, static_cast<std::uint8_t>(draw + 2)) << "one draw per twin";
        EXPECT_EQ(arcade_byte_read(block, 0), 1);
        EXPECT_EQ(arcade_byte_read(block, 1), c.first & 63);
        EXPECT_EQ(arcade_byte_read(block, 16), c.second < 0 ? 0 : 1);
        if (c.second >= 0) {
            EXPECT_EQ(arcade_byte_read(block, 17), c.second & 63);
        }
    }
    // A wander's start drops the turn a former wander left going (turning flags and targets 0)
    // before each twin's step and sets its speed: inside their bands the twins keep their courses
    // (directions 20 and 40) in the start's frame, at speed 6.
    EnemyEntity* first = a.s.entity(0);
    EnemyEntity* second = a.s.entity(SECOND);
    first->y = second->y = 0x6000;
    first->x = 0x3800 - 0x2800;
    second->x = 0x5000 - 0x2800;
    arcade_byte_write(first, ENTITY_DIRECTION, 20);
    arcade_byte_write(second, ENTITY_DIRECTION, 40);
    auto* block = reinterpret_cast<std::uint8_t*>(D_00295E50.work);
    for (std::size_t i = 0; i < 32; ++i) block[i] = 0;
    arcade_byte_write(block, 0, 1);
    arcade_byte_write(block, 16, 1);
    reg_a4 = block;
    reg_a5 = reinterpret_cast<std::uint8_t*>(a.s.slot());
    reg_a6 = reinterpret_cast<std::uint8_t*>(first);
    twin_boss_move_wander_a_start();
    EXPECT_EQ(arcade_byte_read(first, ENTITY_DIRECTION), 20);
    EXPECT_EQ(arcade_byte_read(second, ENTITY_DIRECTION), 40);
    EXPECT_EQ(arcade_byte_read(first, ENTITY_SPEED), 6);
    EXPECT_EQ(arcade_byte_read(second, ENTITY_SPEED), 6);
    EXPECT_EQ(arcade_byte_read(block, 0), 0);
    EXPECT_EQ(arcade_byte_read(block, 16), 0);
}

// With nobody in play the stinger and attack C fire nothing but count their volleys down and end
// when they would with a player; the jet only turns to the other player, its muzzle staying put.
// Attack C ends in the first frame that finds the bullets blocked.
TEST(FinalBossTwinFire, WithNobodyInPlayTheAttacksKeepTheirTimeAndBlockedBulletsEndAttackC) {
    struct Outcome {
        int frames = -1;  // until both twins' attack has ended
        std::size_t bullets = 0;
    };
    const auto run = [](std::uint16_t attack, bool nobody) {
        Attack a;
        if (nobody) a.s.player1_out();
        a.start(attack);
        a.start(static_cast<std::uint16_t>(attack + 1));
        Outcome o;
        for (int i = 1; i <= 3000; ++i) {
            a.s.run(1);
            if (!Attack::attack_running(static_cast<std::uint8_t>(attack)) &&
                !Attack::attack_running(static_cast<std::uint8_t>(attack + 1))) {
                o.frames = i;
                break;
            }
        }
        for (const auto& [frame, v] : a.shots()) o.bullets += v.size();
        return o;
    };
    for (const std::uint16_t attack : {24, 18}) {
        SCOPED_TRACE(attack);
        const Outcome played = run(attack, false), alone = run(attack, true);
        ASSERT_GT(played.frames, 100);
        EXPECT_GT(played.bullets, 0u);
        EXPECT_EQ(alone.frames, played.frames);
        EXPECT_EQ(alone.bullets, 0u);
    }
    {
        SCOPED_TRACE("jet");
        Attack a;
        a.s.player1_out();
        a.start(28);
        const std::uint8_t target = arcade_byte_read(a.s.slot(), SLOT_TARGET);
        a.s.run(2);
        const BossSlot* jet = nullptr;
        for (const BossSlot& slot : D_002960B0)
            if (slot.word != 0 && (slot.word & 0xFF) == 28) jet = &slot;
        ASSERT_NE(jet, nullptr);
        // The first volley is due 32 frames after the start.
        int flipped = 0;
        for (int i = 2; i < 40 && flipped == 0; ++i) {
            a.s.run(1);
            if (arcade_byte_read(a.s.slot(), SLOT_TARGET) != target) flipped = i + 1;
        }
        EXPECT_NEAR(flipped, 33, 1) << "the target flips at the volley";
        EXPECT_TRUE(a.shots().empty());
        EXPECT_EQ(arcade_word_read(jet, 14), 20) << "the muzzle index stays at its start";
        EXPECT_TRUE(Attack::attack_running(28));
    }
    {
        SCOPED_TRACE("attack C blocked");
        Attack a;
        a.start(18);
        a.s.run(1);
        ASSERT_TRUE(Attack::attack_running(18));
        g_bullets_blocked = 1;
        a.s.run(1);
        g_bullets_blocked = 0;
        EXPECT_FALSE(Attack::attack_running(18));
        EXPECT_TRUE(a.shots().empty()) << "still in its first wait";
    }
}

}  // namespace final_boss_twin_fire_test_cases
#endif
