// The first stage's fortress through whole cycles, against tables worked out from its rules: one
// recorded run from the attack line with the spin's draws set (target 20, a step every 17
// frames, turning the plain way, held 20 frames), serving every table: the core's opening,
// volleys and closing with every bullet; the arms' idle bursts; the spin to its stop, the arms
// opening, their eight volleys and their closing; where each part is drawn and its hit points.
#include "game/bosses/stage1_midboss.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage1_midboss_tables_test_cases {

using test_support::constant;
using test_support::Drawn;
using test_support::drawn_at;
using test_support::EnemyScenario;
using test_support::InFrame;
using test_support::offset_from;
using test_support::pair_of;
using test_support::ring_entry;
using test_support::ShotRow;

constexpr std::uint8_t MIDBOSS = 13;
constexpr int FRAMES = 700;
// The draws of the first spin sit after this cursor: 0..3 draws 0 and 0 (target 20, interval
// 16), the bit 0 (the plain way), 0..3 draw 1 (hold 20).
constexpr std::uint16_t SPIN_CURSOR = 17;
constexpr std::uint32_t BODY = 0x4A401C00;  // the path's start, 0xA40 further along
constexpr std::uint16_t PLAYER_LONG = 0x1000, PLAYER_SHORT = 0x1C00;

struct Frame {
    std::vector<ShotRow> shots;  // the bullets fired in the frame, their speed words less the frame's bonus
    std::uint32_t body = 0;
    std::array<std::uint32_t, STAGE1_MIDBOSS_ARMS> arms{};
    std::vector<Drawn> layer4;
    std::int16_t body_hp = 0, arm_hp = 0;
};

// Hits of the run: 3000 on the body while its core is open, 100 on arm 0 in the same frame.
constexpr int HIT_FRAME = 40;
constexpr std::int16_t BODY_HIT = 3000, ARM_HIT = 100;

const std::map<int, Frame>& tape() {
    static const std::map<int, Frame> frames = [] {
        test_support::MidbossTableBench bench{&g_enemy_signal_0, &g_enemy_signal_1};
        std::map<int, Frame> out;
        EnemyScenario& s = bench.s;
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, STAGE1_MIDBOSS_ATTACK_LINE)
            .player1(PLAYER_LONG, PLAYER_SHORT)
            .rng(SPIN_CURSOR)
            .record();
        s.damage(HIT_FRAME, 0, BODY_HIT).damage(HIT_FRAME, 1, ARM_HIT);
        s.add_pass_probe([&out](EnemyScenario& sc, int frame) {
            Frame& f = out[frame];
            sc.bullets_empty();
            f.layer4 = test_support::queued(SpriteCategory::layer4);
            sprite_lists_reset();
            if (sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            f.body = pair_of(sc.entity(0));
            for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) f.arms[k] = pair_of(sc.entity(1 + 2 * k));
            f.body_hp = sc.entity(0)->hp;
            f.arm_hp = sc.entity(1)->hp;
        });
        test_support::AttackRecording rec(s, test_support::watch_plan(s));
        s.run(FRAMES);
        for (const ShotRow& r : rec.finish().shots) out[r.frame].shots.push_back(r);
        return out;
    }();
    return frames;
}

// The spin of the run, pass by pass (pass 0 is the start's, pass n the n-th frame's): 1 at the
// start, one more every 17 passes up to 20 (pass 323), held for the 20 passes after, 4 passes of
// countdown, then one less every 5 passes from pass 348; the pass that takes it from 1 to 0
// (443) stops it and opens the arms.
int spin_speed(int pass) {
    if (pass < 323) return 1 + pass / 17;
    if (pass < 348) return 20;
    if (pass < 443) return 19 - (pass - 348) / 5;
    return 0;
}
constexpr int ARMS_OPEN_FRAME = 443;
// The turn summed over the passes up to frame `f`, in sixteenths of an angle step.
int spin_sum(int f) {
    int sum = 0;
    for (int pass = 0; pass <= f; ++pass) sum += spin_speed(pass);
    return sum;
}
std::uint8_t arm_angle(std::size_t k, int f) { return static_cast<std::uint8_t>(32 * k + spin_sum(f) / 16); }

// The arm's point at `angle`: 0x200 ahead of the body, plus 3 and 4 times the 0x70 speed vector
// (each amplitude times 0x70 / 16 = 7).
std::uint32_t arm_point(std::uint32_t body, std::uint8_t angle) {
    const test_support::UnitPair v = test_support::velocity256(angle, 0x70);
    return pair_of(static_cast<std::int16_t>((body >> 16) + 0x200 + 3 * v.along),
                   static_cast<std::int16_t>((body & 0xFFFF) + 4 * v.across));
}
// Where an arm stands at angle a with the fraction n (below 16): its point moved n sixteenths of
// the way to the next one.
std::uint32_t arm_at(std::uint32_t body, std::uint8_t a, int n) {
    const std::uint32_t p = arm_point(body, a), q = arm_point(body, static_cast<std::uint8_t>(a + 1));
    const auto dy = static_cast<std::int16_t>(static_cast<std::int16_t>((q >> 16) - (p >> 16)) >> 4);
    const auto dx = static_cast<std::int16_t>(static_cast<std::int16_t>((q & 0xFFFF) - (p & 0xFFFF)) >> 4);
    return pair_of(static_cast<std::int16_t>((p >> 16) + dy * n), static_cast<std::int16_t>((p & 0xFFFF) + dx * n));
}

// The rows of the bullets of `types` fired in frames `first` to `last`, in firing order.
std::vector<ShotRow> shots_of(int first, int last, std::initializer_list<std::uint16_t> types) {
    return test_support::shots_of_types(tape(), first, last, types);
}

class Stage1MidbossTables : public testing::Test {
protected:
    void SetUp() override { (void)tape(); }
    static const Frame& at(int f) { return tape().at(f); }
};

// The core: 16 frames shut, then open a step of 4 every third frame (31 steps), the singles
// volley as it reaches 124, the burst and pairs volley 3 frames later, 15 frames held open, shut
// again a step every second frame, and the next opening 2 frames after it has shut. Each
// volley's bullets in firing order: the singles, 24 type-3 bullets at speed 5 over the even
// groups of four of aim - 86 + 4j, from the body + (0x1200, 0) + the 432 ring offset of the
// direction; then the burst, 7 type-3 at speed 3 from aim - 12 by 4, from the body + (0x2700, 0),
// and the odd groups as type-4 at speed 5 from the body + (0x2700, 0) + the ring offset. The aim
// is straight below (128): the player stands below the muzzle on its short coordinate.
TEST_F(Stage1MidbossTables, TheCoreCycleFiresEveryBulletOnItsFrame) {
    struct Step {
        int frame;
        int core;  // core frame drawn
    };
    const Step steps[] = {{2, 0},     {16, 0},    {17, 0},    {18, 4},   {21, 8},   {105, 120}, {108, 124},
                          {126, 124}, {127, 120}, {129, 116}, {185, 4},  {187, 0},  {189, 0},   {190, 4},
                          {280, 124}, {298, 124}, {299, 120}, {359, 0},  {361, 0},  {362, 4}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.frame);
        const Frame& f = at(st.frame);
        EXPECT_EQ(f.body, BODY);
        const std::uint32_t core_at = BODY - constant(0x400, 0xC00);
        ASSERT_FALSE(f.layer4.empty());
        EXPECT_EQ(f.layer4.back(), drawn_at(core_at, static_cast<std::uint16_t>(0x1A73 + st.core / 4), 0x1A60,
                                            st.frame == HIT_FRAME ? 0x1F : 0x10));
    }
    const int aim = 128;
    // The ring: six times the unit pair of the direction's 64-step entry, added to the muzzle as
    // one long.
    const auto ring = [](int along, int d) { return offset_from(BODY, constant(along, 0) + ring_entry(6, d)); };
    std::vector<ShotRow> expected;
    for (const int first : {108, 280}) {
        for (int j = 0; j < 44; ++j) {
            const int d = (aim - 86 + 4 * j) & 0xFF;
            if ((j / 4) % 2 == 0) expected.push_back({first, 3, d, 5, ring(0x1200, d)});
        }
        for (int i = 0; i < 7; ++i) expected.push_back({first + 3, 3, aim - 12 + 4 * i, 3, offset_from(BODY, constant(0x2700, 0))});
        for (int j = 0; j < 44; ++j) {
            const int d = (aim - 86 + 4 * j) & 0xFF;
            if ((j / 4) % 2 == 1) expected.push_back({first + 3, 4, d, 5, ring(0x2700, d)});
        }
    }
    // The rows that show the rule, by hand. The first single: 42 = 128 - 86, entry 44 / 4 = 11,
    // 6 x (83, 104) = (498, 624): long 0x4A40 + 0x1200 + 0x1F2 = 0x5E32, short 0x1C00 + 0x270.
    // The last single: 42 + 4 x 43 = 214, entry 216 / 4 (fourth quarter, fold 40: (99, 98)),
    // 6 x (99, -98) = (594, -588): long 0x4A40 + 0x1452 = 0x5E92, short 0x1C00 + 0xFDB4 wraps
    // to 0x19B4. The burst's first: 128 - 12 from 0x4A40 + 0x2700. The first pair: 42 + 16 =
    // 58, entry 60 / 4, 6 x (16, 118) = (0x60, 0x2C4) past (0x7140, 0x1C00). The pair straight
    // below: 126, entry 128 / 4, (-1074, 0): long 0x7140 - 0x432 = 0x6D0E.
    ASSERT_EQ(expected.size(), 2u * (24 + 7 + 20));
    EXPECT_EQ(expected[0], (ShotRow{108, 3, 42, 5, 0x5E321E70}));
    EXPECT_EQ(expected[23], (ShotRow{108, 3, 214, 5, 0x5E9219B4}));
    EXPECT_EQ(expected[24], (ShotRow{111, 3, 116, 3, 0x71401C00}));
    EXPECT_EQ(expected[31], (ShotRow{111, 4, 58, 5, 0x71A01EC4}));
    EXPECT_EQ(expected[31 + 4 * 2 + 1], (ShotRow{111, 4, 126, 5, 0x6D0E1C00}));
    SCOPED_TRACE("the core's volleys");
    EXPECT_TRUE(test_support::same_shots(shots_of(1, 400, {3, 4}), expected));
}

// The arms' fire windows: the idle shots within 0x21..0xE0, the opened arms' volleys within
// 0x19..0xE8 (the second edition ends each one step earlier).
constexpr int IDLE_LAST = edition::ember ? 0xDF : 0xE0, OPEN_LAST = edition::ember ? 0xE7 : 0xE8;

// Before the arms open, every closed arm's idle bursts: 16 frames of wait, then 5 shots, one
// each frame the arm's turn comes round (arm k on the frames where the rotation, one more each
// frame, matches 7 - k in its low two bits) and its angle lies within the window; an arm outside
// it keeps its shot. After the fifth, 32 frames of wait and a new burst. Each shot type 7 at
// speed -2 along the arm's angle from the arm + (0x200, 0); the arms in order within a frame.
TEST_F(Stage1MidbossTables, ClosedArmsFireTheirIdleBurstsInTurn) {
    std::map<int, std::vector<ShotRow>> by_frame;
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
        int left = 0, wait = 16;
        for (int f = 1; f < ARMS_OPEN_FRAME; ++f) {
            if (left == 0) {
                if (wait != 0) {
                    --wait;
                    continue;
                }
                wait = 32;
                left = 5;
            }
            const std::uint8_t a = arm_angle(k, f);
            if ((f & 3) != static_cast<int>((7 - k) & 3) || a < 0x21 || a > IDLE_LAST) continue;
            by_frame[f].push_back({f, 7, a, -2, offset_from(at(f).arms[k], constant(0x200, 0))});
            --left;
        }
    }
    // Arm 0 starts at angle 0 and first fires once turned 33 steps; arm 2 is in the window from
    // the start; arm 6 leaves it after 33 steps.
    EXPECT_EQ(by_frame.at(17).size(), 2u);
    std::vector<ShotRow> expected;
    for (const auto& [f, rows] : by_frame) expected.insert(expected.end(), rows.begin(), rows.end());
    SCOPED_TRACE("the closed arms' idle bursts");
    EXPECT_TRUE(test_support::same_shots(shots_of(1, ARMS_OPEN_FRAME - 1, {7}), expected));
}

// The spin: each arm turns with the summed speed, a whole step for every 16, and stands between
// its point and the next by the sixteenths left over (points at 3 and 4 times the 0x70 vector of
// the angle from 0x200 ahead of the body). Checked on the frames where no whole step is crossed;
// while open the arms stand still (frames 443 to 641), and the next spin starts at 1 on the
// frame after they have closed.
TEST_F(Stage1MidbossTables, TheArmsTurnWithTheSpinAndStandStillWhileOpen) {
    // The points by hand: angle 0, 7 x (179, 0) three times: long 0x4A40 + 0x200 + 0xEAF =
    // 0x5AEF; angle 64, 7 x (0, 119) four times across: short 0x1C00 + 0xD04 = 0x2904; angle
    // 128, the long half back: 0x4C40 - 0xEAF = 0x3D91; angle 224 (fold 32, the short half
    // back): 0x4C40 + 21 x 125 = 0x5681, 0x1C00 - 28 x 84 = 0x12D0; angle 1 (fold 1, (179, 2)):
    // short 0x1C00 + 56.
    EXPECT_EQ(arm_point(BODY, 0), 0x5AEF1C00u);
    EXPECT_EQ(arm_point(BODY, 64), 0x4C402904u);
    EXPECT_EQ(arm_point(BODY, 128), 0x3D911C00u);
    EXPECT_EQ(arm_point(BODY, 224), 0x568112D0u);
    EXPECT_EQ(arm_point(BODY, 1), 0x5AEF1C38u);
    for (int f = 2; f < ARMS_OPEN_FRAME; ++f) {
        if (spin_sum(f) / 16 != spin_sum(f - 1) / 16 || spin_sum(f) % 16 == 0) continue;
        for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k)
            ASSERT_EQ(at(f).arms[k], arm_at(BODY, arm_angle(k, f), spin_sum(f) % 16)) << "frame " << f << " arm " << k;
    }
    const int open_sum = spin_sum(ARMS_OPEN_FRAME);
    for (int f = ARMS_OPEN_FRAME; f <= 641; ++f)
        for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k)
            ASSERT_EQ(at(f).arms[k], arm_at(BODY, arm_angle(k, ARMS_OPEN_FRAME), open_sum % 16)) << f << " " << k;
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k)
        EXPECT_EQ(at(642).arms[k], arm_at(BODY, arm_angle(k, ARMS_OPEN_FRAME), open_sum % 16 + 1)) << k;
}

// Before the attack line the fortress only spins, and a spin that stops starts the next at once:
// the pass that takes the speed from 1 to 0 (443 with the run's draws) chooses the next spin
// (its draws set to the first one's again), and from the next pass it speeds up as the first
// did, 1 at pass 444 and one more every 17 passes. The arms stand where the summed speed puts
// them (checked on the frames where no whole step is crossed).
TEST_F(Stage1MidbossTables, BeforeTheAttackLineTheNextSpinFollowsAtOnce) {
    constexpr int LAST = ARMS_OPEN_FRAME + 120;
    std::map<int, std::array<std::uint32_t, STAGE1_MIDBOSS_ARMS>> arms;
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_0, &g_enemy_signal_1};
        EnemyScenario& s = bench.s;
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, STAGE1_MIDBOSS_ATTACK_LINE - 20)
            .player1(PLAYER_LONG, PLAYER_SHORT)
            .rng(SPIN_CURSOR)
            .record();
        s.add_pass_probe([&arms](EnemyScenario& sc, int frame) {
            sc.bullets_empty();
            sprite_lists_reset();
            if (sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) arms[frame][k] = pair_of(sc.entity(1 + 2 * k));
        });
        s.add_probe([](EnemyScenario&, int frame) {
            if (frame == ARMS_OPEN_FRAME - 1) rng_cursor = SPIN_CURSOR;
        });
        s.run(LAST);
    }
    const auto sum = [](int f) {
        if (f <= ARMS_OPEN_FRAME) return spin_sum(f);
        int total = spin_sum(ARMS_OPEN_FRAME);
        for (int pass = ARMS_OPEN_FRAME + 1; pass <= f; ++pass) total += 1 + (pass - ARMS_OPEN_FRAME - 1) / 17;
        return total;
    };
    for (int f = ARMS_OPEN_FRAME - 20; f <= LAST; ++f) {
        if (sum(f) / 16 != sum(f - 1) / 16 || sum(f) % 16 == 0) continue;
        for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k)
            ASSERT_EQ(arms.at(f)[k], arm_at(BODY, static_cast<std::uint8_t>(32 * k + sum(f) / 16), sum(f) % 16))
                << "frame " << f << " arm " << k;
    }
}

// The opened arms wait for the core to shut (frame 531), count their 16, open a hatch step every
// fourth frame (frames 547 to 571), fire 8 volleys two frames apart at the angle + 4 x volleys
// left (type 7, speed 2, from the arm + (0x200, 0)) when within their window, wait 31 frames and
// shut a step every fourth frame (frames 617 to 641). No idle shot flies meanwhile.
TEST_F(Stage1MidbossTables, OpenedArmsFireEightVolleysThenShut) {
    std::vector<ShotRow> expected;
    for (int m = 0; m < 8; ++m)
        for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
            const std::uint8_t a = arm_angle(k, ARMS_OPEN_FRAME);
            if (a < 0x19 || a > OPEN_LAST) continue;
            const int f = 571 + 2 * m;
            expected.push_back({f, 7, (a + 4 * (8 - m)) & 0xFF, 2, offset_from(at(f).arms[k], constant(0x200, 0))});
        }
    {
        SCOPED_TRACE("the opened arms' volleys");
        EXPECT_TRUE(test_support::same_shots(shots_of(ARMS_OPEN_FRAME, 641, {7}), expected));
    }
    const struct {
        int frame, hatch;
    } hatches[] = {{530, 0}, {546, 0}, {547, 4}, {551, 8}, {570, 24}, {571, 28}, {616, 28}, {617, 24}, {640, 4}, {641, 0}};
    for (const auto& h : hatches) {
        SCOPED_TRACE(h.frame);
        std::vector<std::uint16_t> codes;
        for (const Drawn& d : at(h.frame).layer4)
            if (d.size == 0x0420) codes.push_back(d.code);
        EXPECT_EQ(codes, std::vector<std::uint16_t>(STAGE1_MIDBOSS_ARMS, static_cast<std::uint16_t>(0x1AB8 + h.hatch / 4)));
    }
}

// Every part drawn on layer 4, in order, in a frame of the spin (5) and one of the open arms
// (575): the body (frame code 0x1A93 + a step every second frame over five) at its pair less
// 0x23FF1A00, size 0x24D0, palette 17; each arm (its code 0x1A98 + a step every second frame)
// at its pair less 0x05FF0400, size 0x0620, and its hatch at its pair less 0x03FF0400, size
// 0x0420, both in palette 0x0F; the core at (long - 0x400, short - 0xC00), size 0x1A60, palette
// 0x10. The hit points: the body 13568 and an arm 1024 at the start, 3000 and 100 less after a
// hit on the open core and the arm (frame 40).
TEST_F(Stage1MidbossTables, EveryPartIsDrawnInItsPlaceAndTheHitsCount) {
    const struct {
        int frame, body_code, arm_code, hatch_code, core_code;
    } rows[] = {{5, 0x1A95, 0x1A9B, 0x1AB8, 0x1A73}, {575, 0x1A95, 0x1A98, 0x1ABF, 0x1A73}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.frame);
        const int sum = spin_sum(r.frame);
        std::vector<Drawn> expected{drawn_at(BODY - 0x23FF1A00u, static_cast<std::uint16_t>(r.body_code), 0x24D0, 17)};
        for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) {
            const std::uint32_t arm = arm_at(BODY, arm_angle(k, r.frame), sum % 16);
            expected.push_back(drawn_at(arm - 0x05FF0400u, static_cast<std::uint16_t>(r.arm_code), 0x0620, 0x0F));
            expected.push_back(drawn_at(arm - 0x03FF0400u, static_cast<std::uint16_t>(r.hatch_code), 0x0420, 0x0F));
        }
        expected.push_back(drawn_at(BODY - constant(0x400, 0xC00), static_cast<std::uint16_t>(r.core_code), 0x1A60, 0x10));
        EXPECT_EQ(at(r.frame).layer4, expected);
    }
    EXPECT_EQ(at(HIT_FRAME - 1).body_hp, 13568);
    EXPECT_EQ(at(HIT_FRAME - 1).arm_hp, 1024);
    EXPECT_EQ(at(HIT_FRAME).body_hp, 13568 - BODY_HIT);
    EXPECT_EQ(at(HIT_FRAME).arm_hp, 1024 - ARM_HIT);
}

// The destruction's blasts, all started in the killing frame (40, the core open; arm 3 shot off
// at frame 30): a kind-12 blast where the arm shot off stands, the 14 timed blasts at the body
// (start delay, kind, start offset (long, short) from their list; debris parameter 0x800), then
// each remaining arm blown off in turn, kind 0x85 where it stood, one debris piece; every one
// following the ground, drawn at priority 12.
TEST_F(Stage1MidbossTables, ItsDestructionStartsEveryBlastInItsPlace) {
    constexpr int ARM_OFF = 30, KILL = 40;
    std::vector<test_support::BlastRow> started;
    std::array<std::uint32_t, STAGE1_MIDBOSS_ARMS> arms{};
    {
        test_support::MidbossTableBench bench{&g_enemy_signal_0, &g_enemy_signal_1};
        EnemyScenario& s = bench.s;
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, STAGE1_MIDBOSS_ATTACK_LINE)
            .player1(PLAYER_LONG, PLAYER_SHORT)
            .rng(SPIN_CURSOR);
        s.damage(ARM_OFF, 7, 2000).damage(KILL, 0, 14000);
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            if (frame == KILL - 1) {
                explosions_clear();
                for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k) arms[k] = pair_of(sc.entity(1 + 2 * k));
            }
            if (frame == KILL) started = test_support::started_blast_rows(KILL);
        });
        s.run(KILL);
    }
    const auto blast = [](std::uint16_t kind, std::uint32_t at, std::uint16_t delay, int along, int across, std::int16_t debris,
                          std::uint16_t variant) {
        return test_support::BlastRow{KILL, kind, at, delay, constant(along, across), 0, 0, 0, 12, 1, debris, variant};
    };
    std::vector<test_support::BlastRow> expected{blast(12, arms[3], 0, 0, 0, 0, 0)};
    const int list[14][4] = {{1, 13, 0x800, 0},       {5, 9, 0xA00, 0xC00},     {9, 5, 0x800, 0x800},
                             {13, 12, 0x200, 0x1400}, {17, 12, -0x800, 0x1200}, {21, 5, -0x1400, 0xE00},
                             {25, 12, -0x1600, 0x400}, {14, 13, -0x600, 0x200}, {3, 12, 0x1000, -0x1000},
                             {7, 7, 0xC00, -0x800},   {11, 7, 0x600, -0x1400},  {15, 5, -0x400, -0x1000},
                             {19, 12, -0x1200, -0x1000}, {17, 9, -0x1800, -0x400}};
    for (const auto& e : list)
        expected.push_back(blast(static_cast<std::uint16_t>(e[1]), BODY, static_cast<std::uint16_t>(e[0]), e[2], e[3], 0, 0x800));
    for (std::size_t k = 0; k < STAGE1_MIDBOSS_ARMS; ++k)
        if (k != 3) expected.push_back(blast(0x85, arms[k], 0, 0, 0, 1, 0));
    test_support::expect_blasts(started, expected);
}

}  // namespace stage1_midboss_tables_test_cases
