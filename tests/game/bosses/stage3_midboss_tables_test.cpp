// The third stage's mid-boss through its whole fight, against tables worked out from its rules:
// one recorded run per edition (the Ivory Crown edition's where its values differ), nobody in
// play until frame 1200 (so the units aim at 64-step 32), then player 1 at (0x1000, 0x1C00):
// the entry ends at frame 93 (384 a frame to past long 15360, then 9 less after each move), the
// attacks a, b, a, b follow with every bullet on its frame, the timer blows the units off at
// frame 1201 and the body's fans follow; where each part is drawn; the hit points at the start
// and after a known hit.
#include "game/bosses/stage3_midboss.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"
#include "tests/game/support/random_tables.hpp"

namespace stage3_midboss_tables_test_cases {

using test_support::constant;
using test_support::Drawn;
using test_support::drawn_at;
using test_support::EnemyScenario;
using test_support::offset_from;
using test_support::pair_of;
using test_support::ring_entry;
using test_support::ring_entry64;
using test_support::rule_aim256;
using test_support::ShotRow;

constexpr std::uint8_t MIDBOSS = 18, POD = 19;
constexpr int FRAMES = 2000, PLAYER_IN = 1200, HIT_FRAME = 150;
// The timer runs out in this frame: the leave follows.
constexpr int TIMER_OUT = 1801;
constexpr std::int16_t HIT = 1000;
constexpr std::uint16_t PLAYER_LONG = 0x1000, PLAYER_SHORT = 0x1C00;
// The units' draw offsets.
constexpr std::uint32_t UNIT1_OFFSET = 0xE8000200, UNIT2_OFFSET = 0xE7FFFE00;

struct Frame {
    std::vector<ShotRow> shots;  // the bullets fired in the frame, their speed words less the frame's bonus
    std::uint32_t body = 0, unit1 = 0, unit2 = 0;
    std::vector<Drawn> layer4;
    std::int32_t hit_points = 0;
    int speed_bonus = 0;  // the game's bullet speed bonuses as the frame fired
    // The pods requested in the frame: where they start, their motion word (direction, speed).
    std::vector<std::pair<std::uint32_t, std::uint16_t>> pods;
    std::uint16_t cursor = 0;  // the random cursor after the frame
    std::uint16_t signal_e = 0;
    std::vector<Drawn> layer5;
};

std::map<int, Frame> record(bool ivory) {
#if !EMBER_EDITION
    g_ivory_crown_active = ivory ? 1 : 0;
#else
    (void)ivory;
#endif
    std::map<int, Frame> out;
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_4, &g_enemy_signal_e};
        EnemyScenario& s = bench.s;
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 200).player1_out().player2_out().objects().record();
        s.damage(HIT_FRAME, 0, HIT);
        s.add_pass_probe([&out](EnemyScenario& sc, int frame) {
            Frame& f = out[frame];
            f.speed_bonus = g_bullet_speed_bonus + g_hyper_bullet_speed;
            sc.bullets_empty();  // room for every fan: the bench keeps what was fired
            f.layer4 = test_support::queued(SpriteCategory::layer4);
            f.layer5 = test_support::queued(SpriteCategory::layer5);
            for (const auto& r : sc.requests)
                if (r.frame == frame && r.kind == POD) f.pods.push_back({pair_of(static_cast<std::int16_t>(r.state[0]), static_cast<std::int16_t>(r.state[1])), r.state[2]});
            if (sc.removal_frame() != 0 || sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            f.body = pair_of(sc.entity(0));
            f.unit1 = pair_of(sc.entity(1));
            f.unit2 = pair_of(sc.entity(2));
            f.hit_points = static_cast<std::int32_t>(arcade_long_read(sc.slot(), S3MB_HIT_POINTS));
        });
        s.add_probe([&out](EnemyScenario& sc, int frame) {
            out[frame].cursor = rng_cursor;
            out[frame].signal_e = g_enemy_signal_e;
            if (frame == PLAYER_IN - 1) sc.player1(PLAYER_LONG, PLAYER_SHORT);
        });
        test_support::AttackRecording rec(s, test_support::watch_plan(s));
        s.run(FRAMES);
        for (const ShotRow& r : rec.finish().shots) out[r.frame].shots.push_back(r);
    }
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
    return out;
}
const std::map<int, Frame>& tape(bool ivory = false) {
    static const std::map<int, Frame> plain = record(false);
    if (!ivory) return plain;
    static const std::map<int, Frame> crown = record(true);
    return crown;
}

// The rows of the bullets of `type` fired in frames `first` to `last` of a run, in firing order.
std::vector<ShotRow> shots_of(const std::map<int, Frame>& t, std::uint16_t type, int first = 0, int last = 1 << 30) {
    std::vector<ShotRow> out;
    for (auto it = t.lower_bound(first); it != t.end() && it->first <= last; ++it)
        for (const ShotRow& r : it->second.shots)
            if (r.type == type) out.push_back(r);
    return out;
}

// Attack a's fan in `frame` from a unit standing at `unit` (where it stood before this frame's
// move): seven (-4, 4) bullets at the 64-step aim - 12 to aim + 12 by 4, each from the unit + the
// ring offset of its direction (4 times its unit pair) + the unit's draw offset (one 32-bit sum).
void fan7(std::vector<ShotRow>& out, int frame, std::uint32_t unit, std::uint32_t draw_offset, int aim64) {
    for (int i = -12; i <= 12; i += 4) {
        const int d = (aim64 + i) & 63;
        out.push_back({frame, 4, 4 * d, -4, offset_from(unit, ring_entry64(4, d) + draw_offset)});
    }
}

class Stage3MidbossTables : public testing::Test {
protected:
    void SetUp() override { (void)tape(); }
};

// Attack a, twice: the first waits its 128 frames after the entry (frames 94 to 221), slides the
// guns out a step a frame (222 to 228), aims, and fires 16 frames on and then every 33 frames (32
// - rank, rank 0; 48 - rank in the Ivory Crown edition: every 49), six volleys from each unit;
// the second starts as the first attack b has retracted (frame 778) without the wait. Attack b,
// twice: its guns out in 7 frames, its first volley 64 frames on, then every 29 and (the second
// attack b) every 25 frames, eight volleys: from each unit (8, 3) bullets at 4 x aim - 2 and
// 4 x aim + 2 from the unit + its draw offset. Each retraction waits 32 frames after the last
// volley and shuts the guns a step a frame.
TEST_F(Stage3MidbossTables, TheUnitsAttacksFireEveryVolleyOnItsFrame) {
    struct Case {
        bool ivory;
        std::vector<int> a_frames, b_frames;
    };
    std::vector<Case> cases{{false,
                             {245, 278, 311, 344, 377, 410, 784, 817, 850, 883, 916, 949},
                             {519, 548, 577, 606, 635, 664, 693, 722, 1058, 1083, 1108, 1133, 1158, 1183}}};
#if !EMBER_EDITION
    cases.push_back({true, {245, 294, 343, 392, 441, 490}, {}});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ivory ? "Ivory Crown" : "normal");
        const auto& t = tape(c.ivory);
        std::vector<ShotRow> fans, doubles;
        // The fan's ring offsets and draw offsets by hand: aim 32 - 12 = 20, 4 x 20 = 80 (second
        // quarter, fold 48: 4 x (67, 110), the long half back) = (-268, 440) = 0xFEF401B8, past
        // unit 1's draw offset as one long 0xE6F403B8; aim 32 + 12 = 44, 176 (third quarter, fold
        // 48) = (-268, -440) = 0xFEF4FE48, past unit 2's 0xE7FFFE00: the short halves carry,
        // 0xE6F4FC48.
        EXPECT_EQ(ring_entry64(4, 20) + UNIT1_OFFSET, 0xE6F403B8u);
        EXPECT_EQ(ring_entry64(4, 44) + UNIT2_OFFSET, 0xE6F4FC48u);
        for (const int f : c.a_frames) {
            fan7(fans, f, t.at(f - 1).unit1, UNIT1_OFFSET, 32);
            fan7(fans, f, t.at(f - 1).unit2, UNIT2_OFFSET, 32);
        }
        for (const int f : c.b_frames)
            for (const auto& [unit, offset] : {std::pair{t.at(f - 1).unit1, UNIT1_OFFSET}, std::pair{t.at(f - 1).unit2, UNIT2_OFFSET}})
                for (const int side : {-2, 2}) doubles.push_back({f, 3, 4 * 32 + side, 8, offset_from(unit, offset)});
        {
            SCOPED_TRACE("attack a's fans");
            EXPECT_TRUE(test_support::same_shots(shots_of(t, 4, 0, c.ivory ? 500 : PLAYER_IN - 1), fans));
        }
        SCOPED_TRACE("attack b's doubles");
        EXPECT_TRUE(test_support::same_shots(c.ivory ? std::vector<ShotRow>{} : shots_of(t, 3), doubles));
    }
}

// The timer blows both units off at frame 1201 (600 left); the running attack gives way at
// once (1202) and the body's fans start: 8 frames of wait from frame 1203, then every 17 frames
// (16 - rank / 4; 18 - rank / 4 in the Ivory Crown edition: every 19). Each fan: 9 (7, 4)
// bullets from the aim at the player - 32 by 8 (Ivory Crown: 13 (4, 4) bullets from the aim -
// 48), each from the body + the 432 ring offset of its direction + (-0xA00, 0) (one 32-bit sum).
TEST_F(Stage3MidbossTables, TheBodysFansFollowOnceTheUnitsAreGone) {
    struct Case {
        bool ivory;
        int every, count, speed, spread;
    };
    std::vector<Case> cases{{false, 17, 9, 7, 32}};
#if !EMBER_EDITION
    cases.push_back({true, 19, 13, 4, 48});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ivory ? "Ivory Crown" : "normal");
        const auto& t = tape(c.ivory);
        std::vector<ShotRow> expected;
        for (int f = 1211; f < TIMER_OUT; f += c.every) {
            const std::uint32_t body = t.at(f).body;
            int d = rule_aim256(body, PLAYER_LONG, PLAYER_SHORT) - c.spread;
            for (int i = 0; i < c.count; ++i, d += 8) {
                const int dir = d & 0xFF;
                expected.push_back({f, 4, dir, c.speed, offset_from(body, ring_entry(6, dir) + 0xF6000000u)});
            }
        }
        SCOPED_TRACE("the body's fans");
        EXPECT_TRUE(test_support::same_shots(shots_of(t, 4, PLAYER_IN, TIMER_OUT), expected));
    }
}

// Every part drawn on layer 4, in order, in a frame of the entry (20) and one of attack a's
// volleys with the panels open (240): the body (0x1C62 + panel frame / 4) at its pair less
// 0x0DFF0F00, size 0x0E78, palette 0x12; each unit's frame (unit 1 0x1C6B, unit 2 0x1C7B, + the
// side animation / 4, 4 more each frame over 8) at its pair less 0x0FFF0700, size 0x1038, palette
// 0x13, and its gun (unit 1 0x1C73, unit 2 0x1C83, + gun frame / 4) at its pair less 0x21FF0500
// (unit 1) or 0x21FF0900 (unit 2), size 0x0E38, palette 0x12. The hit points: 30720 from the
// start, 1000 less after a hit of 1000 (frame 150), the body flashing 0x1F in that frame.
TEST_F(Stage3MidbossTables, EveryPartIsDrawnInItsPlaceAndTheHitCounts) {
    const struct {
        int frame, panel, gun;
    } rows[] = {{20, 0, 0}, {240, 28, 28}, {HIT_FRAME, 28, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.frame);
        const Frame& f = tape().at(r.frame);
        const auto animation = static_cast<std::uint16_t>(((4 * r.frame) & 0x1F) / 4);
        const std::vector<Drawn> expected{
            drawn_at(f.body - 0x0DFF0F00u, static_cast<std::uint16_t>(0x1C62 + r.panel / 4), 0x0E78,
                     r.frame == HIT_FRAME ? 0x1F : 0x12),
            drawn_at(f.unit1 - 0x0FFF0700u, static_cast<std::uint16_t>(0x1C6B + animation), 0x1038, 0x13),
            drawn_at(f.unit1 - 0x21FF0500u, static_cast<std::uint16_t>(0x1C73 + r.gun / 4), 0x0E38, 0x12),
            drawn_at(f.unit2 - 0x0FFF0700u, static_cast<std::uint16_t>(0x1C7B + animation), 0x1038, 0x13),
            drawn_at(f.unit2 - 0x21FF0900u, static_cast<std::uint16_t>(0x1C83 + r.gun / 4), 0x0E38, 0x12)};
        EXPECT_EQ(f.layer4, expected);
    }
    EXPECT_EQ(tape().at(HIT_FRAME - 1).hit_points, 30720);
    EXPECT_EQ(tape().at(HIT_FRAME).hit_points, 30720 - HIT);
}

// The pod launcher: 96 frames of wait, the panels open a step a frame (frames 96 to 102), a pod
// every 17 frames from frame 119, five in a batch, 63 frames of wait, the panels shut (frames
// 250 to 255), and the cycle again: a batch every 255 frames. The body's fans open the open
// panels once more (frame 1203), which holds the launch count for that frame. With both units
// gone the panels no longer shut or open, and the batches are ten: the next one 176 frames
// after the last (frame 1384), then 329 frames later (1713), cut off when the timer runs out.
// Each pod starts 2048 behind the body along the long axis (where the body stands in its launch
// frame) at speed 0, heading at 128 (nobody in play) turned by the first draw of its frame
// (-7..7). They are drawn on layer 5 in palette 10 with their 16 frame codes from 0x1C8B.
TEST_F(Stage3MidbossTables, PodsComeInBatchesFromBehindTheBody) {
    std::map<int, std::vector<std::uint32_t>> expected, seen;
    const struct {
        int first, pods;
    } batches[] = {{119, 5}, {374, 5}, {629, 5}, {884, 5}, {1139, 5}, {1384, 10}, {1713, 10}};
    for (const auto& b : batches)
        for (int i = 0; i < b.pods; ++i) {
            int f = b.first + 17 * i;
            if (b.first == 1139 && f > 1203) ++f;
            if (f < TIMER_OUT) expected[f].push_back(tape().at(f).body - 0x08000000u);
        }
    for (const auto& [frame, f] : tape())
        for (const auto& [at, motion] : f.pods) {
            seen[frame].push_back(at);
            EXPECT_EQ(motion >> 8, 0) << frame;
            if (frame < PLAYER_IN) {
                EXPECT_EQ(motion & 0xFF, (128 + test_support::written::SIGNED[(tape().at(frame - 1).cursor + 1) & 0xFF]) & 0xFF) << frame;
            }
        }
    EXPECT_EQ(seen, expected);
    // The pods are drawn on layer 5 in their palette 10, their 16 frame codes from 0x1C8B.
    std::map<std::uint16_t, int> pod_codes;
    for (const auto& [frame, f] : tape())
        for (const Drawn& d : f.layer5)
            if ((d.palette & 0x1F) == 10) ++pod_codes[d.code];
    ASSERT_EQ(pod_codes.size(), 16u);
    EXPECT_EQ(pod_codes.begin()->first, 0x1C8B);
    EXPECT_EQ(pod_codes.rbegin()->first, 0x1C9A);
    const struct {
        int frame, panel;
    } panels[] = {{95, 0}, {96, 4}, {101, 24}, {102, 28}, {249, 28}, {250, 24}, {254, 8}, {255, 0}, {350, 0}, {351, 4}, {357, 28}};
    for (const auto& p : panels) {
        ASSERT_FALSE(tape().at(p.frame).layer4.empty());
        EXPECT_EQ(tape().at(p.frame).layer4.front().code, 0x1C62 + p.panel / 4) << p.frame;
    }
}

// One pod, started by a request as the launcher leaves it (speed 0), with player 1 at (0x1000,
// 0x1C00) and every draw of its frames set to the table entry `draw`. Its start turns its heading
// by twice the draw. In its n-th frame (n = 1 its first) it moves at its speed and then, on every
// third frame from the first, speeds up by one, but holds at 4 while it has shots left: speed 1 at
// frame 1, 2 at 4, 3 at 7, 4 at 10. Above long 0x600 with shots left and speed 4 it fires on the
// fifth frame of that and every 9 frames: frames 14, 23, 32, 41, 50 and 59, one (0, 22) bullet
// from where it stands, at its aim turned by half the draw (a pod heading straight across at
// long 0x601 fires them all, one at 0x600 none); after the sixth it speeds up again (5 at frame
// 61, 6 at 64, ...). Its first shot, released at once, flies on at its own velocity. It shows frame code 0x1C8B
// + (n - 1) mod 16 and grows every second frame: zoom pair 0x4000 + 0x800 x min(n / 2, 23) on both
// axes (in the high bits of the sprite's position words).
TEST_F(Stage3MidbossTables, APodFliesOutGrowsAndShoots) {
    constexpr int POD_FRAMES = 72;
    const struct {
        std::int16_t along, across;
        std::uint8_t heading;
        std::int8_t draw;
        std::vector<int> firing;
    } pods[] = {{0x6000, 0x1C00, 128, -6, {14, 23, 32, 41, 50, 59}},
                {0x0601, 0x1000, 64, 0, {14, 23, 32, 41, 50, 59}},
                {0x0600, 0x1000, 64, 0, {}}};
    for (const auto& c : pods) {
        SCOPED_TRACE(c.along);
        std::uint16_t cursor = 0;  // the draws after this cursor are `draw`
        while (test_support::written::SIGNED[(cursor + 1) & 0xFF] != c.draw) ++cursor;
        std::map<int, std::uint32_t> at;
        std::map<int, int> speed;
        std::vector<ShotRow> shots;
        std::map<int, Drawn> drawn;
        std::map<int, std::uint32_t> first_shot;  // where the first shot is, frame by frame
        std::map<int, int> bonus;                  // the speed bonuses of each frame
        {
            test_support::MidbossTableBench bench{&g_enemy_signal_4, &g_enemy_signal_e};
            EnemyScenario& s = bench.s;
            s.player1(PLAYER_LONG, PLAYER_SHORT).player2_out().rng(cursor).objects().record();
            s.set(g_enemy_signal_4, 1).set(g_enemy_signal_e, 1);
            s.request(POD, -1);
            arcade_word_write(reg_a0, 22, static_cast<std::uint16_t>(c.along));
            arcade_word_write(reg_a0, 24, static_cast<std::uint16_t>(c.across));
            arcade_byte_write(reg_a0, 26, c.heading);
            arcade_byte_write(reg_a0, 27, 0);
            s.add_pass_probe([&](EnemyScenario&, int frame) {
                bonus[frame] = g_bullet_speed_bonus + g_hyper_bullet_speed;
                for (const EnemyBullet& b : g_bullets.bullets)
                    if (b.flags != 0 && (b.flags & BULLET_TYPE_MASK) == 22) {
                        first_shot[frame] = pair_of(b.y, b.x);
                        break;
                    }
                const auto layer5 = test_support::queued(SpriteCategory::layer5);
                if (layer5.size() == 1) drawn[frame] = layer5.front();
                const EnemyEntity* pod = nullptr;
                for (std::size_t i = 0; i < ENEMY_SLOT_COUNT && pod == nullptr; ++i)
                    if (g_enemy_slots[i].in_use != 0) pod = EnemyScenario::slot_entity(i);
                if (pod == nullptr) return;
                at[frame] = pair_of(pod);
                speed[frame] = arcade_byte_read(pod, ENTITY_SPEED);
            });
            s.add_probe([cursor](EnemyScenario& sc, int) {
                rng_cursor = cursor;
                sc.player1(PLAYER_LONG, PLAYER_SHORT);
            });
            test_support::AttackPlan plan = test_support::watch_plan(s);
            plan.keep_bullets = true;  // the first shot followed in flight
            test_support::AttackRecording rec(s, plan);
            s.run(POD_FRAMES);
            shots = rec.finish().shots;
        }
        // The pod's moves: its velocity at its heading and speed, each half added by itself.
        const auto heading = static_cast<std::uint8_t>(c.heading + 2 * c.draw);
        std::int16_t y = c.along, x = c.across;
        std::map<int, std::uint32_t> expected_at;
        std::map<int, int> expected_speed;
        std::vector<ShotRow> expected_shots;
        std::map<int, Drawn> expected_drawn;
        int v = 0;
        std::size_t fired = 0;
        for (int n = 1; n <= POD_FRAMES; ++n) {
            const test_support::UnitPair step = test_support::velocity256(heading, v);
            y = static_cast<std::int16_t>(y + step.along);
            x = static_cast<std::int16_t>(x + step.across);
            if (n % 3 == 1 && (v < 4 || fired == 6)) ++v;
            expected_at[n] = pair_of(y, x);
            expected_speed[n] = v;
            if (fired < c.firing.size() && c.firing[fired] == n) {
                const int direction = (rule_aim256(expected_at[n], PLAYER_LONG, PLAYER_SHORT) + c.draw / 2) & 0xFF;
                expected_shots.push_back({n, 22, direction, 0, expected_at[n]});
                ++fired;
            }
            const auto zoom = static_cast<std::uint16_t>(0x4000 + 0x800 * std::min(n / 2, 23));
            expected_drawn[n] = {zoom, zoom, static_cast<std::uint16_t>(0x1C8B + (n - 1) % 16), 0x0820, 10};
        }
        // By hand: heading 128 - 12 = 116 (second quarter, fold 12: (170, 34)) at speed 1 is
        // (-(170 >> 4), 34 >> 4) = (-10, 2) a frame, frames 2 to 4; heading 64 at speed 1 is
        // (0, 119 >> 4) = (0, 7).
        if (c.heading == 128) {
            EXPECT_EQ(expected_at.at(1), 0x60001C00u);
            EXPECT_EQ(expected_at.at(2), 0x5FF61C02u);
            EXPECT_EQ(expected_at.at(4), 0x5FE21C06u);
        } else {
            EXPECT_EQ(expected_at.at(2), pair_of(c.along, 0x1007));
        }
        EXPECT_EQ(at, expected_at);
        EXPECT_EQ(speed, expected_speed);
        {
            SCOPED_TRACE("the pod's shots");
            EXPECT_TRUE(test_support::same_shots(shots, expected_shots));
        }
        if (!c.firing.empty()) {
            // The first shot, released from the pod at once (no parent), flies on at the velocity
            // of its direction and the speed byte it was fired with.
            const ShotRow& first = expected_shots.front();
            const test_support::UnitPair v1 = test_support::velocity256(
                first.direction, test_support::fired_speed(first.speed, 22, bonus.at(first.frame)));
            const std::uint32_t step = pair_of(static_cast<std::int16_t>(v1.along), static_cast<std::int16_t>(v1.across));
            ASSERT_NE(step, 0u);
            for (int f = c.firing[0] + 3; f < c.firing[0] + 9; ++f) {
                ASSERT_TRUE(first_shot.count(f) != 0 && first_shot.count(f + 1) != 0) << "frame " << f;
                EXPECT_EQ(first_shot.at(f + 1), offset_from(first_shot.at(f), step)) << "frame " << f;
            }
        }
        for (auto& [frame, d] : drawn) {  // the zoom bits of the position words, the code, size, palette
            d.at_long &= 0xF800;
            d.at_short &= 0xFC00;
        }
        EXPECT_EQ(drawn, expected_drawn);
    }
}

// The body's path. The entry: from long -4096, 384 a frame until past 15360 (frame 51), then 9
// less after each move until the speed is spent (frame 93, long 23489). From then on every frame
// of the attacks and the body's fans drifts it (but the frame the units' loss ends the running
// attack, 1202): a 64-step turn of one step from its heading (0 at first) toward its drift point,
// a move at speed 8 along it, and the next point once within 256 of it; the points (0x6800,
// 0x2800), (0x6400, 0x2200), (0x6600, 0x1600), (0x6200, 0x1000) in turn.
TEST_F(Stage3MidbossTables, TheBodyEntersThenDriftsBetweenItsFourPoints) {
    std::map<int, std::uint32_t> expected;
    int speed = 384, y = -4096;
    for (int f = 1; f <= 93; ++f) {
        y += speed;
        if (y > 15360) speed -= 9;
        expected[f] = pair_of(static_cast<std::int16_t>(y), 0x1C00);
    }
    EXPECT_EQ(expected[93], pair_of(23489, 0x1C00));
    const std::int16_t points[4][2] = {{0x6800, 0x2800}, {0x6400, 0x2200}, {0x6600, 0x1600}, {0x6200, 0x1000}};
    std::int16_t along = 23489, across = 0x1C00;
    int heading = 0;
    std::size_t point = 0;
    std::map<int, int> headings;
    std::vector<int> point_taken;  // the frames that took the next point
    for (int f = 94; f <= TIMER_OUT; ++f) {
        if (f != 1202) {
            // One 64-step turn toward the point: up for a difference of 1..31, down for 32..63.
            const int target = test_support::rule_aim64(pair_of(along, across), static_cast<std::uint16_t>(points[point][0]),
                                                        static_cast<std::uint16_t>(points[point][1]));
            const int diff = (target - heading) & 63;
            if (diff != 0) heading = (heading + ((diff & 32) == 0 ? 1 : -1)) & 63;
            const test_support::UnitPair step = test_support::velocity64(heading, 8);
            along = static_cast<std::int16_t>(along + step.along);
            across = static_cast<std::int16_t>(across + step.across);
            if (test_support::distance_to(pair_of(along, across), points[point][0], points[point][1]) <= 256) {
                point = (point + 1) & 3;
                point_taken.push_back(f);
            }
        }
        headings[f] = heading;
        expected[f] = pair_of(along, across);
    }
    // By hand: frame 94 turns from 0 toward the first point (up and to the right) to 1, fold 4
    // (177, 11) at speed 8: (88, 5): (23489 + 88, 0x1C05) = 0x5C191C05; frame 95 to 2, fold 8
    // (174, 22): (87, 11) on top: 0x5C701C10.
    EXPECT_EQ(expected.at(94), 0x5C191C05u);
    EXPECT_EQ(expected.at(95), 0x5C701C10u);
    ASSERT_GE(point_taken.size(), 4u) << "the drift goes round its points";
    for (int f = 2; f <= TIMER_OUT; ++f)
        ASSERT_EQ(tape().at(f).body, expected[f]) << "frame " << f << ", heading " << headings[f] << ", point "
                                                  << (std::upper_bound(point_taken.begin(), point_taken.end(), f - 1) - point_taken.begin()) % 4;
}

// A unit shot off (unit 1, frame 120): its ten blasts started in that frame where it stands:
// start delay, kind, attribute, start offset and drift (direction, speed) from its list; drawn at
// priority 16, no debris.
TEST_F(Stage3MidbossTables, AUnitShotOffStartsItsTenBlasts) {
    constexpr int SHOT = 120;
    std::vector<test_support::BlastRow> started;
    std::uint32_t unit = 0;
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_4, &g_enemy_signal_e};
        EnemyScenario& s = bench.s;
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 200).player1_out().player2_out().objects();
        s.damage(SHOT, 1, 16385);
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            if (frame == SHOT - 1) explosions_clear();
            if (frame != SHOT) return;
            started = test_support::started_blast_rows(SHOT);
            unit = pair_of(sc.entity(1));
        });
        s.run(SHOT);
    }
    const int list[10][6] = {{0, 135, 0, 0, 512, 0},          {1, 130, 0, 0, 512, 0x0730},
                             {1, 135, 64, -1536, -512, 0},    {0, 130, 0, -4608, 0, 0x08C0},
                             {2, 133, 0, -2048, 512, 0},      {1, 130, 0, -1536, 512, 0x0750},
                             {0, 135, 0, -4096, 0, 0},        {1, 130, 64, -1024, -512, 0x08D0},
                             {0, 133, 64, -6144, -512, 0},    {1, 130, 64, -5120, -512, 0x0740}};
    std::vector<test_support::BlastRow> expected;
    for (const auto& e : list)
        expected.push_back({SHOT, static_cast<std::uint16_t>(e[1]), unit, static_cast<std::uint16_t>(e[0]), constant(e[3], e[4]),
                            static_cast<std::uint8_t>(e[5] & 0xFF), static_cast<std::uint8_t>(e[5] >> 8),
                            static_cast<std::uint8_t>(e[2]), 16, 0, 0, 0});
    test_support::expect_blasts(started, expected);
}

// The dying: the hit points down past 10240 at frame 150 (the units blown off), the killing hit
// at 151. Twelve timed blasts 9 frames apart from frame 160, one a frame, the six of the list in
// turn twice (kinds 8, 133, 141, 8 mirrored, 133, 141 at their start offsets), each at the body
// drifting at direction 32, speed 4 and taking that drift (direction byte 128, speed 4); 16
// frames after the last (frame 275) the final blow's six from its list (start delay, kind,
// attribute, start offset), before its two bursts. All drawn at priority 16, no debris.
TEST_F(Stage3MidbossTables, ItsDyingBlastsComeInTurn) {
    constexpr int BLOW = 150, KILL = 151;
    std::map<int, std::vector<test_support::BlastRow>> started;
    std::map<int, std::uint32_t> body;
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_4, &g_enemy_signal_e};
        EnemyScenario& s = bench.s;
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 200).player1_out().player2_out().objects();
        s.damage(BLOW, 0, 32767).damage(KILL, 0, 1);
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            if (frame > KILL) started[frame] = test_support::started_blast_rows(frame);
            explosions_clear();
            if (sc.removal_frame() == 0 && sc.slot() != nullptr && sc.slot()->in_use != 0) body[frame] = pair_of(sc.entity(0));
        });
        s.run(KILL + 130);
    }
    const int timed[6][4] = {{8, 0, 2048, 1024}, {133, 0, 0, 512}, {141, 0, -2048, 0},
                             {8, 64, -4096, -1024}, {133, 0, -6144, -1024}, {141, 0, -6144, 2048}};
    std::vector<test_support::BlastRow> expected;
    for (int m = 0; m < 12; ++m) {
        const int f = KILL + 9 + 9 * m;
        const auto& e = timed[m % 6];
        expected.push_back({f, static_cast<std::uint16_t>(e[0]), body.at(f), 0, constant(e[2], e[3]), 128, 4,
                               static_cast<std::uint8_t>(e[1]), 16, 0, 0, 0});
    }
    const int final_blow[6][5] = {{2, 8, 0, 2048, 1024}, {4, 133, 0, 0, 512}, {0, 141, 0, -2048, 0},
                                  {6, 8, 64, -4096, -1024}, {8, 133, 0, -6144, -1024}, {10, 141, 0, -6144, 2048}};
    const int last = KILL + 124;
    for (const auto& e : final_blow)
        expected.push_back({last, static_cast<std::uint16_t>(e[1]), body.at(last), static_cast<std::uint16_t>(e[0]),
                                  constant(e[3], e[4]), 0, 0, static_cast<std::uint8_t>(e[2]), 16, 0, 0, 0});
    std::vector<test_support::BlastRow> seen;
    for (const auto& [frame, list] : started)
        for (std::size_t i = 0; i < list.size() && (frame != last || i < 6); ++i) seen.push_back(list[i]);  // the bursts follow
    test_support::expect_blasts(seen, expected);
}

// The leave: the timer runs out at frame 1801; from 1802 the body moves along its heading 0 at
// speed 6 every frame; the guns go in over six frames (to 1807), and from the next frame on, the
// first frame the body's long is 0x6A00 or more releases the scroll (signal e down); from the
// frame after, the first one with the long (as an unsigned word) within 0x9801..0x9C00 removes
// it. With both units gone the panels stay open.
TEST_F(Stage3MidbossTables, ItLeavesOnceTheTimerRunsOut) {
    const auto& t = tape();
    // Heading 0 at speed 6: (179 x 6) >> 4 = 67 = 0x43 along the long axis a frame.
    const std::uint32_t step = 0x00430000;
    std::uint32_t at = t.at(TIMER_OUT).body;
    int released = 0, removed = 0;
    for (int f = TIMER_OUT + 1; f <= FRAMES && removed == 0; ++f) {
        at = test_support::offset_from(at, step);
        const auto along = static_cast<std::uint16_t>(at >> 16);
        if (released == 0 && f >= TIMER_OUT + 7 && static_cast<std::int16_t>(along) >= 0x6A00) released = f;
        if (released != 0 && f > released && along >= 0x9801 && along <= 0x9C00) {
            removed = f;
            break;
        }
        ASSERT_EQ(t.at(f).body, at) << "frame " << f;
        ASSERT_EQ(t.at(f).layer4.front().code, 0x1C69) << "frame " << f;
    }
    ASSERT_GT(released, 0);
    ASSERT_GT(removed, 0);
    EXPECT_EQ(t.at(released - 1).signal_e, 1);
    EXPECT_EQ(t.at(released).signal_e, 0);
    EXPECT_NE(t.at(removed - 1).body, 0u);
    EXPECT_EQ(t.at(removed).body, 0u) << "removed in the frame it reached the window";
}

// With player 1 in play off to one side (0x1000, 0x0800), each unit aims on its own, in 64 steps
// from its draw position (its place + its draw offset) at the player: attack a once, when its
// guns are out (frame 228, from where the units stood the frame before), for all its volleys;
// attack b anew at each volley.
TEST_F(Stage3MidbossTables, EachUnitAimsAtThePlayerFromItsGun) {
    constexpr std::uint16_t SIDE_LONG = 0x1000, SIDE_SHORT = 0x0800;
    std::map<int, Frame> t;
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_4, &g_enemy_signal_e};
        EnemyScenario& s = bench.s;
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 200)
            .player1(SIDE_LONG, SIDE_SHORT)
            .player2_out()
            .objects()
            .record();
        s.add_pass_probe([&t](EnemyScenario& sc, int frame) {
            Frame& f = t[frame];
            f.speed_bonus = g_bullet_speed_bonus + g_hyper_bullet_speed;
            sc.bullets_empty();
            if (sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            f.unit1 = pair_of(sc.entity(1));
            f.unit2 = pair_of(sc.entity(2));
        });
        test_support::AttackRecording rec(s, test_support::watch_plan(s));
        s.run(560);
        for (const ShotRow& r : rec.finish().shots) t[r.frame].shots.push_back(r);
    }
    const auto aim64 = [&](std::uint32_t unit, std::uint32_t offset) {
        // the draw position: one 32-bit sum
        return int{test_support::rule_aim64(unit + offset, SIDE_LONG, SIDE_SHORT)};
    };
    const int a1 = aim64(t.at(227).unit1, UNIT1_OFFSET), a2 = aim64(t.at(227).unit2, UNIT2_OFFSET);
    EXPECT_NE(a1, a2) << "the units aim apart";
    std::vector<ShotRow> fans, doubles;
    for (const int f : {245, 278, 311, 344, 377, 410}) {
        fan7(fans, f, t.at(f - 1).unit1, UNIT1_OFFSET, a1);
        fan7(fans, f, t.at(f - 1).unit2, UNIT2_OFFSET, a2);
    }
    for (const int f : {519, 548})
        for (const auto& [unit, offset] : {std::pair{t.at(f - 1).unit1, UNIT1_OFFSET}, std::pair{t.at(f - 1).unit2, UNIT2_OFFSET}})
            for (const int side : {-2, 2})
                doubles.push_back({f, 3, (4 * aim64(unit, offset) + side) & 0xFF, 8, offset_from(unit, offset)});
    {
        SCOPED_TRACE("attack a's fans");
        EXPECT_TRUE(test_support::same_shots(shots_of(t, 4), fans));
    }
    SCOPED_TRACE("attack b's doubles");
    EXPECT_TRUE(test_support::same_shots(shots_of(t, 3), doubles));
}

}  // namespace stage3_midboss_tables_test_cases
