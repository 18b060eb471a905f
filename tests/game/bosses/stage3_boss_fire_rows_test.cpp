// The stage-3 boss's fire routines one at a time on a fighting boss held still (no mode, no
// movement), each run by the shared attack runner against rows worked out by hand: every bullet (frame from the routine's start,
// type, direction, speed word, origin) and every spawn request, with the escalation counters and
// the loop set per case.
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage3_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/play/random.hpp"
#include "tests/game/bosses/stage3_boss_bench.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage3_boss_fire_rows_test_cases {

using test_support::EnemyScenario;
using test_support::ShotRow;
using test_support::Stage3Bench;
using test_support::halves;
using test_support::plus;

// A request as the boss queued it: its frame, kind, words 22, 24, 26, 28 and 52, byte 55.
struct RequestRow {
    int frame;
    std::uint8_t kind;
    std::uint16_t w22, w24, w26, w28, w52;
    std::uint8_t b55;
    auto operator<=>(const RequestRow&) const = default;
};
void PrintTo(const RequestRow& r, std::ostream* os) {
    *os << std::hex << "{frame " << std::dec << r.frame << std::hex << " kind " << int{r.kind} << " 22:" << r.w22
        << " 24:" << r.w24 << " 26:" << r.w26 << " 28:" << r.w28 << " 52:" << r.w52 << " 55:" << int{r.b55} << "}";
}

// An escalation counter set before the start: entity, word, value (whole word).
struct Counter {
    std::size_t entity, word;
    std::uint16_t value;
};

struct FireSetup {
    std::uint8_t attack;
    int frames;
    std::uint16_t loop = 0;
    std::vector<Counter> counters;
    bool nobody = false;       // player 1 out of play (the turrets keep direction 32)
    int cursor = -1;           // the random cursor set before the start frame
    std::int32_t hp = -1;      // the boss's hit points set before the start (-1: as the fight left them)
    bool ivory = false;        // the Ivory Crown edition
};

struct FireRun {
    std::vector<ShotRow> shots;
    std::vector<RequestRow> requests;
    std::uint32_t body = 0, lid_left = 0, lid_right = 0;
    int end = -1;  // the frame whose step freed the routine's slot
};

// The held boss: the fight on, every mode and attack stopped and kept so, the movement stopped,
// the turrets put at direction 32; player 1 straight below the body (on its short half), or out.
FireRun run(const FireSetup& c) {
    FireRun r;
#if !EMBER_EDITION
    g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
    Stage3Bench b;
    b.s.loop(c.loop);
    b.to_fight_held();
    r.body = test_support::pair_of(b.s.entity(S3_BODY));
    r.lid_left = test_support::pair_of(b.s.entity(S3_LID_LEFT));
    r.lid_right = test_support::pair_of(b.s.entity(S3_LID_RIGHT));
    if (c.nobody) {
        b.s.player1_out();
    } else {
        b.s.player1(0x1000, static_cast<std::uint16_t>(r.body));
    }
    arcade_word_write(b.s.entity(S3_ANIM), 2 * S3_TURRET_DIR_LEFT, 32);
    arcade_word_write(b.s.entity(S3_ANIM), 2 * S3_TURRET_DIR_RIGHT, 32);
    for (const Counter& k : c.counters) arcade_word_write(b.s.entity(k.entity), 2 * k.word, k.value);
    if (c.hp >= 0) {
        // The second phase taken as begun, so that the hit points set start no phase explosion.
        arcade_byte_write(b.s.entity(S3_WORDS), 2 * S3_WORD_PHASE + 1, 1);
        b.set_hp(c.hp);
    }
    const int start = b.s.frame() + 1;
    b.s.add_pass_probe([&r, start](EnemyScenario&, int frame) {
        for (std::size_t at = 0; at < g_spawn_request_end; at += sizeof(SpawnRequest)) {
            const SpawnRequest& q = g_spawn_requests[at / sizeof(SpawnRequest)];
            r.requests.push_back({frame - start, arcade_byte_read(&q, REQUEST_KIND), arcade_word_read(&q, 22),
                                  arcade_word_read(&q, 24), arcade_word_read(&q, 26), arcade_word_read(&q, 28),
                                  arcade_word_read(&q, 52), arcade_byte_read(&q, 55)});
        }
    });
    test_support::AttackPlan plan;
    plan.attack = c.attack;
    if (c.cursor >= 0) plan.cursor = static_cast<std::uint16_t>(c.cursor);
    plan.frames = c.frames;
    const test_support::AttackRun ran = test_support::run_attack_on(b.s, plan);
    r.shots = ran.shots;
    r.end = ran.end;
    EXPECT_EQ(test_support::pair_of(b.s.entity(S3_BODY)), r.body) << "the body held still";
    g_loop = 0;
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
    return r;
}

// ---- Fire 7, side turrets b ----

// Nobody in play, so both turrets keep direction 32, whose 400 muzzle is (-768, 0): the offset
// (-768, 0) + the pivot 0x11000080 (left) or 0x1100FF80 (right) is 0x0E000080 or 0x0E00FF80 as a
// 32-bit sum, each of whose halves the bullet adds to the lid's pair on its own. Left fans rise by 4 from 128 - half width, right fans fall
// by 4 from 128 + half width; shot i from count - 1 down to 0: even i a pair A (3 + bonus, 4) and
// A + 3, odd i one B (bonus, 5). Left first at 96 - shift, right at 158 - shift, then every 125.
// With the counters at 0: 11 shots, half width 20; after one main gun b end (bonus 3, extra shots
// 2, widening 4, shift 8): 13 shots, half width 24, first at 88 and 150.
TEST(Stage3BossFireRows, SideTurretsBFansFromBothLids) {
    struct Case {
        std::vector<Counter> counters;
        int shots, half, bonus, left_at, right_at;
    };
    const Case cases[] = {
        {{}, 11, 20, 0, 96, 158},
        {{{S3_COUNTERS_A, 6, 3}, {S3_COUNTERS_A, 7, 2}, {S3_COUNTERS_A, 8, 4}, {S3_COUNTERS_B, 5, 8}}, 13, 24, 3, 88, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        const FireRun r = run({7, 260, 0, c.counters, true});
        std::vector<ShotRow> want;
        const auto fan = [&](int frame, std::uint32_t lid, std::uint32_t offset, int first, int way) {
            const std::uint32_t from = test_support::offset_from(lid, offset);
            for (int i = c.shots - 1, d = first; i >= 0; --i, d += 4 * way) {
                if (i % 2 == 0) {
                    want.push_back({frame, 4, d & 0xFF, 3 + c.bonus, from});
                    want.push_back({frame, 4, d & 0xFF, 6 + c.bonus, from});
                } else {
                    want.push_back({frame, 5, d & 0xFF, c.bonus, from});
                }
            }
        };
        std::map<int, int> sides;  // frame -> +1 left, -1 right
        for (int f = c.left_at; f < 260; f += 125) sides[f] = 1;
        for (int f = c.right_at; f < 260; f += 125) sides[f] = -1;
        for (const auto& [frame, way] : sides) {
            if (way > 0) fan(frame, r.lid_left, 0x0E000080u, 128 - c.half, 1);
            else fan(frame, r.lid_right, 0x0E00FF80u, 128 + c.half, -1);
        }
        test_support::expect_shots(r.shots, want);
        EXPECT_EQ(r.end, -1) << "it never ends by itself";
    }
}

// ---- Fire 8, six-gun b ----

// Player 1 straight below the aiming point (body long - 0x0AC0), so every burst aims at 128. A
// volley every 4 frames (reload 3) from frame 0; the first burst of 5 volleys (counter 4), then a
// pause of 21 frames (20) and bursts of 7, 9 and 11 volleys (reload + 2 each), each burst 1
// faster; the aim drifts +2 a volley, -2 in the next burst, and so on. A burst with a positive
// drift uses the right muzzles (-3840, 1600), (-2752, 2496), (-1216, 2176), with a negative drift
// the left (-1216, -2176), (-2752, -2496), (-3840, -1600), each half added on its own (as a bullet
// takes its offset). A is (11, 4), B (12, 3), A + k of type 5;
// first loop (s 8, k 2): A at a + 20, A + 2 at a + 12; B at a; A at a - 20, A + 2 at a - 12.
// Second loop (s 10, k 1): A at a + 20, A + 1 at a + 30, A + 2 at a + 10; B at a - 8, a, a + 8 (the
// three-way); A at a - 20, A + 1 at a - 10, A + 2 at a - 30. It ends in its last volley's frame.
TEST(Stage3BossFireRows, SixGunBBurstsAlternateTheirMuzzlesAndQuicken) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        const FireRun r = run({8, 200, loop});
        const int right[3][2] = {{-3840, 1600}, {-2752, 2496}, {-1216, 2176}};
        const int left[3][2] = {{-1216, -2176}, {-2752, -2496}, {-3840, -1600}};
        std::vector<ShotRow> want;
        int frame = 0;
        for (int burst = 0; burst < 4; ++burst) {
            const int volleys = 5 + 2 * burst, drift = burst % 2 == 0 ? 2 : -2;
            const auto& m = burst % 2 == 0 ? right : left;
            const int a_speed = 11 + burst, b_speed = 12 + burst;
            for (int v = 0; v < volleys; ++v) {
                const int a = 128 + drift * v;
                const std::uint32_t m0 = halves(r.body, m[0][0], m[0][1]), m1 = halves(r.body, m[1][0], m[1][1]),
                                    m2 = halves(r.body, m[2][0], m[2][1]);
                const auto row = [&](std::uint16_t type, int d, int speed, std::uint32_t from) {
                    want.push_back({frame, type, d & 0xFF, speed, from});
                };
                if (loop == 0) {
                    row(4, a + 20, a_speed, m0);
                    row(5, a + 12, a_speed + 2, m0);
                    row(3, a, b_speed, m1);
                    row(4, a - 20, a_speed, m2);
                    row(5, a - 12, a_speed + 2, m2);
                } else {
                    row(4, a + 20, a_speed, m0);
                    row(5, a + 30, a_speed + 1, m0);
                    row(5, a + 10, a_speed + 2, m0);
                    row(3, a - 8, b_speed, m1);
                    row(3, a, b_speed, m1);
                    row(3, a + 8, b_speed, m1);
                    row(4, a - 20, a_speed, m2);
                    row(5, a - 10, a_speed + 1, m2);
                    row(5, a - 30, a_speed + 2, m2);
                }
                frame += v + 1 < volleys ? 4 : 21;
            }
        }
        test_support::expect_shots(r.shots, want, test_support::InFrame::any_order);
        EXPECT_EQ(r.end, 175) << "0 + 4 x 4 + 21 + 4 x 6 + 21 + 4 x 8 + 21 + 4 x 10";
    }
}

// ---- Fire 3, lid six-gun ----

// Its requests of kind 154: the left side's at the body + (-0x2380, -0x800), the right side's at
// + (-0x2380, +0x800), as 32-bit sums (the left one's short borrow carries 1 into the long half);
// word 26 = 0x0D80 (as an entity's motion word: direction 128 low, speed 13 high); word
// 28 the shared lid bullet frame 8, 4, 0, 8, ... in request order. Each side three requests 13
// frames apart (reload 12) and then its pause (36, 37 frames; the left one less the pause cut):
// the left from frame 92 + 2 x shift, the right from 124 + 2 x shift.
TEST(Stage3BossFireRows, TheLidSixGunRequestsLidBulletsInThrees) {
    struct Case {
        std::vector<Counter> counters;
        int left_at, right_at, left_pause;
    };
    const Case cases[] = {
        {{}, 92, 124, 37},
        {{{S3_COUNTERS_B, 5, 8}, {S3_COUNTERS_A, 5, 0x0200}}, 108, 140, 35},  // shift 8, pause cut 2
        // Pause cut 10: the left side's threes come between the right side's, each side keeping
        // its own count of three.
        {{{S3_COUNTERS_B, 5, 8}, {S3_COUNTERS_A, 5, 0x0A00}}, 108, 140, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left_at);
        const FireRun r = run({3, 300, 0, c.counters});
        std::map<int, int> sides;
        for (int f = c.left_at, n = 0; f < 300; f += n % 3 == 2 ? c.left_pause : 13, ++n) sides[f] = 1;
        for (int f = c.right_at, n = 0; f < 300; f += n % 3 == 2 ? 37 : 13, ++n) sides[f] = -1;
        std::vector<RequestRow> want;
        int frame_word = 8;
        for (const auto& [frame, side] : sides) {
            const std::uint32_t at = plus(r.body, -0x2380, -side * 0x800);
            want.push_back({frame, 154, static_cast<std::uint16_t>(at >> 16), static_cast<std::uint16_t>(at), 0x0D80,
                            static_cast<std::uint16_t>(frame_word), 0, 0});
            frame_word = frame_word <= 3 ? 8 : frame_word - 4;
        }
        std::vector<RequestRow> seen;
        for (RequestRow q : r.requests) {
            if (q.kind != 154) continue;
            q.w52 = 0;
            q.b55 = 0;
            seen.push_back(q);
        }
        EXPECT_EQ(seen, want);
        EXPECT_TRUE(r.shots.empty()) << "nothing of it is fired";
    }
}

// ---- Fire 0, drone launch ----

// Two requests of kind 153 in its first frame: the left drone at the body + (1216, -2560), the
// right at + (1216, 2560), as 32-bit sums; word 26 the bar palette 17 (the right 0x4011), word 52
// the flight word 388 and 380, byte 55 one signed draw shared by both (cursor 0x30: draw 0x31 is
// -6, 0xFA). The next frame hides the bars and ends.
TEST(Stage3BossFireRows, TheDroneLaunchRequestsBothDronesAtTheBars) {
    const FireRun r = run({0, 4, 0, {}, false, 0x30});
    const std::uint32_t at_left = plus(r.body, 1216, -2560), at_right = plus(r.body, 1216, 2560);
    const std::uint8_t draw = static_cast<std::uint8_t>(test_support::written::Draws(0x30).next());
    EXPECT_EQ(draw, 0xFA);
    const std::vector<RequestRow> want = {
        {0, 153, static_cast<std::uint16_t>(at_left >> 16), static_cast<std::uint16_t>(at_left), 0x0011, 0, 388, 0xFA},
        {0, 153, static_cast<std::uint16_t>(at_right >> 16), static_cast<std::uint16_t>(at_right), 0x4011, 0, 380, 0xFA},
    };
    std::vector<RequestRow> seen;
    for (RequestRow q : r.requests)
        if (q.kind == 153) {
            q.w28 = 0;
            seen.push_back(q);
        }
    EXPECT_EQ(seen, want);
    EXPECT_EQ(r.end, 1);
}

// ---- Fire 4, body six-gun ----

// A whole run of the body six-gun with the counters at 0: 40 volleys (counter 39) every 14 frames
// (reload 13) from frame 128. Each volley: the two aimed (-2, 11) from body + (0x400, -+0x300),
// aimed at player 1 from the body + that pair as a 32-bit sum; the fan from (-0x200, -0x300) at f, f + 4, f + 8, f + 12 with A
// (10, 3), B (6, 4), A - 8, B - 8 (every muzzle's halves added on its own), and from (-0x200, +0x300) at -f, -f - 4, -f - 8, -f - 12; the
// three-ways (5, 5) from (-0x800, -0x300) at t, t - 16, t - 32 and from (-0x800, +0x300) at
// -t + 32, -t + 16, -t. f starts at 192 and t at 128, each swept by -4 a volley, held at 64 (and
// turned round) when the next would fall to 63 or below, at 192 when it would reach 193.
TEST(Stage3BossFireRows, TheBodySixGunSweepsItsFanAndThreeWaysBetween64And192) {
    const FireRun r = run({4, 700});
    std::vector<ShotRow> want;
    int f = 192, fs = 4, t = 128, ts = 4;
    const auto sweep = [](int& d, int& step) {
        const int next = (d - step) & 0xFF;
        if (next <= 63) {
            d = 64;
            step = -step;
        } else if (next >= 193) {
            d = 192;
            step = -step;
        } else {
            d = next;
        }
    };
    for (int v = 0; v < 40; ++v) {
        const int frame = 128 + 14 * v;
        for (const int side : {-0x300, 0x300}) {
            const int aim = test_support::rule_aim256(plus(r.body, 0x400, side), 0x1000, static_cast<std::uint16_t>(r.body));
            want.push_back({frame, 11, aim, -2, halves(r.body, 0x400, side)});
        }
        const int fan_speed[4] = {10, 6, 2, -2};
        const std::uint16_t fan_type[4] = {3, 4, 3, 4};
        for (int i = 0; i < 4; ++i) want.push_back({frame, fan_type[i], (f + 4 * i) & 0xFF, fan_speed[i], halves(r.body, -0x200, -0x300)});
        for (int i = 0; i < 4; ++i) want.push_back({frame, fan_type[i], (-f - 4 * i) & 0xFF, fan_speed[i], halves(r.body, -0x200, 0x300)});
        for (int i = 0; i < 3; ++i) want.push_back({frame, 5, (t - 16 * i) & 0xFF, 5, halves(r.body, -0x800, -0x300)});
        for (int i = 0; i < 3; ++i) want.push_back({frame, 5, (-t + 32 - 16 * i) & 0xFF, 5, halves(r.body, -0x800, 0x300)});
        sweep(f, fs);
        sweep(t, ts);
    }
    test_support::expect_shots(r.shots, want);
    EXPECT_EQ(r.end, 128 + 14 * 39);
}

// ---- Fire 2, side turrets, in the Ivory Crown edition ----

#if !EMBER_EDITION
// Nobody in play (the turrets at direction 32: offsets 0x0E000080 and 0x0E00FF80 from the lids,
// each half added on its own), the draws from cursor 0x50: the left ring starts at the unsigned
// draw 160, the right at -160 and then -6 (the next unsigned draw, 240, has its top bit set): 90.
// A volley every 5 frames from frame 46, the left ring turning +5 and the right -5 before each:
// above 35839 hit points three (-2, 4) 85 apart, within 63 of direction 0 8 faster. At 35839 or
// fewer: from the first volley on the right ring is the left one mirrored (minus its direction),
// four (-5, 5) 64 apart, and the volleys come every 3 frames (reload 2) after the second.
TEST(Stage3BossFireRows, TheIvoryCrownSideTurretsOffsetAndMirrorTheirRings) {
    struct Case {
        std::int32_t hp;
        int count, step, speed;
        std::uint16_t type;
        std::vector<int> frames;
    };
    const Case cases[] = {
        {40000, 3, 85, -2, 4, {46, 51, 56, 61, 66, 71}},
        {35839, 4, 64, -5, 5, {46, 51, 54, 57, 60, 63, 66, 69}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        const FireSetup setup{2, 72, 0, {}, true, 0x50, c.hp, true};
        const FireRun r = run(setup);
        std::vector<ShotRow> want;
        int left = 160, right = static_cast<std::uint8_t>(-160 - 6);
        for (const int frame : c.frames) {
            if (c.hp <= 35839) right = -left;
            left += 5;
            right -= 5;
            for (const auto& [first, lid, offset] :
                 {std::tuple{left, r.lid_left, 0x0E000080u}, std::tuple{right, r.lid_right, 0x0E00FF80u}}) {
                for (int i = 0; i < c.count; ++i) {
                    const int d = (first + c.step * i) & 0xFF;
                    const bool ahead = d <= 63 || d >= 193;
                    want.push_back({frame, c.type, d, c.speed + (ahead ? 8 : 0), test_support::offset_from(lid, offset)});
                }
            }
        }
        test_support::expect_shots(r.shots, want);
    }
}
#endif

}  // namespace stage3_boss_fire_rows_test_cases
