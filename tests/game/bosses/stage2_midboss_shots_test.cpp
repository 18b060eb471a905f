// What the player sees of the second stage's gunship: where the bullets of its beam volleys,
// pincer passes and rings leave, their directions, speeds and types, and where its parts are
// drawn. Expected values are worked out from its muzzle tables and rules, the player alone and
// straight below it.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/stage2_midboss.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage2_midboss_shots_test_cases {

using test_support::Drawn;
using test_support::EnemyScenario;
using test_support::ShotRow;
using test_support::constant;
using test_support::drawn_at;
using test_support::offset_from;
using test_support::pair_of;
using test_support::queued;
using test_support::rule_aim256;
using test_support::same_shots;

constexpr std::uint8_t GUNSHIP = 140;
// Slot state word k at byte 22 + 2k: the mode (word 1), the turret directions (words 11 and 14).
constexpr std::size_t MODE = 24, TURRET_A = 44, TURRET_B = 50;

class Stage2MidbossShots : public testing::Test {
protected:
    void SetUp() override { test_support::midboss_bench_start_fresh_rank(); }
    void TearDown() override {
        g_enemy_signal_0 = 0;
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
        g_scroll_line = 0;
    }
    // The gunship at (0x4000, 0x1C00), holding still, armed after 30 frames; player 1 alone at
    // (0x1000, 0x1C00). After every enemy pass: the bullets, the body, the mode, the turrets and
    // the layer-1 sprites of that frame.
    void place(EnemyScenario& s) {
        s.place(GUNSHIP, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 30, 0x88, 0x01, 0x40, 0x00}), 0, 4, 100)
            .player1(0x1000, 0x1C00)
            .player2_out()
            .record();
        s.add_pass_probe([this](EnemyScenario& sc, int frame) {
            bullets_clear();
            layer1[frame] = queued(SpriteCategory::layer1);
            sprite_lists_reset();
            if (sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            body[frame] = pair_of(sc.entity(0));
            mode[frame] = arcade_word_read(sc.slot(), MODE);
            turret_a[frame] = static_cast<std::uint8_t>(arcade_word_read(sc.slot(), TURRET_A));
            turret_b[frame] = static_cast<std::uint8_t>(arcade_word_read(sc.slot(), TURRET_B));
        });
        rec.emplace(s, test_support::watch_plan(s));
    }
    // The bullets fired so far as rows, by frame (the bench's).
    std::map<int, std::vector<ShotRow>> shots() const { return test_support::rows_by_frame(rec->run().shots); }
    // The frames of mode `m` that fired.
    std::vector<int> firing(std::uint16_t m) const {
        std::vector<int> out;
        for (const auto& f : shots()) {
            const auto before = mode.find(f.first - 1);
            if (!f.second.empty() && before != mode.end() && before->second == m) out.push_back(f.first);
        }
        return out;
    }
    // The rows of the bullets fired on `frame`, their speed words under that frame's speed bonuses.
    std::vector<ShotRow> rows_of(int frame) const { return shots().at(frame); }
    std::optional<test_support::AttackRecording> rec;
    std::map<int, std::uint32_t> body;
    std::map<int, std::uint16_t> mode;
    std::map<int, std::uint8_t> turret_a, turret_b;
    std::map<int, std::vector<Drawn>> layer1;
};

// A beam volley: twelve bullets of type 19 at speed word -2, each at the aim D from 0x800 below the
// body plus a multiple of 8 within 7 either way, from the body plus its own muzzle of the twelve
// plus the 0x166 offset of its direction (the two offsets summed as 32-bit constants).
TEST_F(Stage2MidbossShots, BeamVolleysLeaveTheirTwelveMuzzlesAroundTheAim) {
    EnemyScenario s;
    place(s);
    s.run(400);
    const auto volleys = firing(0);
    ASSERT_GE(volleys.size(), 3u);
    const int muzzles[12][2] = {{-0xA00, -0x500},  {-0xE00, 0x880},  {-0xC40, -0x500}, {-0x7C0, 0x880},
                                {-0x1080, 0x500},  {-0xC40, 0x500},  {-0xB00, -0x880}, {-0x1080, -0x500},
                                {-0xB00, 0x880},   {-0x7C0, -0x880}, {-0xE00, -0x880}, {-0xA00, 0x500}};
    for (std::size_t v = 0; v < 3; ++v) {
        const std::uint32_t p = body.at(volleys[v]);
        const int d = rule_aim256(p - constant(0x800, 0), 0x1000, 0x1C00);
        EXPECT_EQ(d, 128) << "straight below";
        const std::vector<ShotRow> volley = rows_of(volleys[v]);
        ASSERT_EQ(volley.size(), 12u);
        for (std::size_t i = 0; i < 12; ++i) {
            const int turn = static_cast<std::int8_t>(volley[i].direction - d);
            EXPECT_EQ(turn % 8, 0) << v << " " << i;
            EXPECT_LE(turn < 0 ? -turn : turn, 56) << v << " " << i;
            EXPECT_EQ(volley[i].type, 19);
            EXPECT_EQ(volley[i].speed, -2);
            EXPECT_EQ(volley[i].origin,
                      offset_from(p, constant(muzzles[i][0], muzzles[i][1]) + test_support::ring_entry(2, volley[i].direction)))
                << v << " " << i;
        }
    }
}

// A pincer pass: each turret fires at its own direction, type 7 at speed word 24, from the body
// plus its 0x400 muzzle plus (0xAC0, +0x780) (turret A) or (0xAC0, -0x780) (turret B) (the two
// offsets summed as 32-bit constants, the sum taken on by the bullet half by half), and a
// second bullet from there at its direction minus (A) or plus (B) the spread, which starts at
// 8 + 2 x 17 = 42 and closes by 2 each pass.
TEST_F(Stage2MidbossShots, PincerPassesCloseInOnTheTurretDirections) {
    EnemyScenario s;
    place(s);
    s.run(700);
    const auto passes = firing(1);
    ASSERT_GE(passes.size(), 18u);
    for (std::size_t k = 0; k < 3; ++k) {
        const int f = passes[k];
        const std::uint32_t p = body.at(f);
        const int spread = 42 - 2 * static_cast<int>(k);
        const struct {
            int direction, across, turn;
        } turrets[2] = {{turret_a.at(f), 0x780, -spread}, {turret_b.at(f), -0x780, spread}};
        std::vector<ShotRow> expected;
        for (const auto& t : turrets) {
            const test_support::UnitPair& o = test_support::turret_muzzle_400(t.direction);
            const std::uint32_t from = offset_from(p, constant(o.along, o.across) + constant(0xAC0, t.across));
            expected.push_back({f, 7, t.direction, 24, from});
            expected.push_back({f, 7, (t.direction + t.turn) & 0xFF, 24, from});
        }
        EXPECT_TRUE(same_shots(rows_of(f), expected)) << "pincer pass " << k;
    }
}

// The rings: the first (index 12) 16 bullets 16 apart from a random direction, from the body plus
// (-0xA00, +0x280) plus the 0x432 offset of each direction, type 3 at speed word (16 - 12) / 2 = 2,
// every other one with a type-4 bullet 6 slower beside it; the second (index 8) aimed from 0x6C0
// below the body: 32 bullets 8 apart from (-0xA00, -0x280), speed word (16 - 8) / 2 = 4.
TEST_F(Stage2MidbossShots, RingsLeaveTheirBasesAtTheirSteps) {
    EnemyScenario s;
    place(s);
    s.run(900);
    const auto rings = firing(2);
    ASSERT_GE(rings.size(), 2u);
    struct Ring {
        int count, step, along, across, speed;
        bool aimed;
    };
    const Ring expected[2] = {{16, 16, -0xA00, 0x280, 2, false}, {32, 8, -0xA00, -0x280, 4, true}};
    for (std::size_t r = 0; r < 2; ++r) {
        const Ring& e = expected[r];
        const std::uint32_t p = body.at(rings[r]);
        std::vector<ShotRow> threes, fours;
        for (const ShotRow& b : rows_of(rings[r])) (b.type == 3 ? threes : fours).push_back(b);
        ASSERT_EQ(threes.size(), static_cast<std::size_t>(e.count)) << r;
        EXPECT_EQ(fours.size(), static_cast<std::size_t>(e.count / 2)) << r;
        if (e.aimed) {
            EXPECT_EQ(threes[0].direction, rule_aim256(p - constant(0x6C0, 0), 0x1000, 0x1C00));
        }
        for (std::size_t i = 0; i < threes.size(); ++i) {
            const int d = (threes[0].direction + e.step * static_cast<int>(i)) & 0xFF;
            EXPECT_EQ(threes[i].direction, d) << r << " " << i;
            EXPECT_EQ(threes[i].speed, e.speed);
            EXPECT_EQ(threes[i].origin, offset_from(p, constant(e.along, e.across) + test_support::ring_entry(6, d))) << r << " " << i;
        }
        for (const auto& b : fours) EXPECT_EQ(b.speed, e.speed - 6);
    }
}

// Its parts on layer 1 (scroll line 285 or less) while the beam is in: the body entity, the beam
// image of index 0 (0x1B87) at (-0x1C00, -0xE00), size 0x1670, palette 23; turret A at (0x6C0,
// 0x480) and turret B at (0x6C0, -0xA80), size 0x0418, the body's palette word; the body frame at
// (-0x700, -0x1200), size 0x1290, palette 22 (each a pair and an offset in one 32-bit sum).
TEST_F(Stage2MidbossShots, ItsPartsAreDrawnAtTheirOffsets) {
    EnemyScenario s;
    place(s);
    s.run(3);
    const std::uint32_t p = body.at(3);
    const auto& seen = layer1.at(3);
    ASSERT_GE(seen.size(), 5u);
    EXPECT_EQ(seen[1], drawn_at(p - constant(0x1C00, 0xE00), 0x1B87, 0x1670, 23));
    // Turrets and body frame: their place and size (their codes follow their directions and the
    // body's frame).
    const auto placed = [&](const Drawn& d, std::uint32_t at, std::uint16_t size) {
        const Drawn e = drawn_at(at, d.code, size, d.palette);
        return d == e;
    };
    EXPECT_TRUE(placed(seen[2], p + constant(0x6C0, 0x480), 0x0418));
    EXPECT_TRUE(placed(seen[3], p + constant(0x6C0, -0xA80), 0x0418));
    EXPECT_TRUE(placed(seen[4], p - constant(0x700, 0x1200), 0x1290));
    EXPECT_EQ(seen[2].palette, 21);
    EXPECT_EQ(seen[3].palette, 21);
    EXPECT_EQ(seen[4].palette, 22);
}

// ---- Pair sums ----
// Where a place and an offset meet, the gunship adds them as one 32-bit sum: a carry out of the
// short half moves the long half on by one and a borrow takes one off it. An offset with a
// negative short half is that half as a large word, so turret B's (0x6C0, -0xA80) is + 0x06C0F580
// and carries whenever the short half is 0xA80 or more. Each row puts the body where a carry or a
// borrow shows, the long half a unit from a pixel's edge so that the unit moves the sprite.

// The gunship held still at `body` with player 1 alone in play at `player` (0: nobody in play),
// run for `frames` frames; `after_first` runs after the first. What each pass drew on layer 1 (the
// last kept), fired after the first frame, and left in the turret directions.
struct PairSumRun {
    std::uint32_t body = 0;
    std::vector<Drawn> layer1;
    std::vector<ShotRow> shots;
    std::vector<std::uint8_t> turret_a, turret_b;  // frame by frame
};
PairSumRun pair_sum_run(std::uint32_t body, int frames, std::uint32_t player,
                        const std::function<void(EnemyScenario&)>& after_first = {}) {
    PairSumRun out;
    EnemyScenario s;
    s.place(GUNSHIP,
            s.path({static_cast<std::uint8_t>(body >> 24), static_cast<std::uint8_t>(body >> 16),
                    static_cast<std::uint8_t>(body >> 8), static_cast<std::uint8_t>(body), 0x40, 0x00}),
            0, 4, 100);
    if (player != 0)
        s.player1(static_cast<std::uint16_t>(player >> 16), static_cast<std::uint16_t>(player));
    else
        s.player1_out();
    s.player2_out().record();
    s.add_pass_probe([&out](EnemyScenario& sc, int) {
        out.layer1 = queued(SpriteCategory::layer1);
        sprite_lists_reset();
        if (sc.slot() == nullptr || sc.slot()->in_use == 0) return;
        out.body = pair_of(sc.entity(0));
        out.turret_a.push_back(static_cast<std::uint8_t>(arcade_word_read(sc.slot(), TURRET_A)));
        out.turret_b.push_back(static_cast<std::uint8_t>(arcade_word_read(sc.slot(), TURRET_B)));
    });
    test_support::AttackPlan plan = test_support::watch_plan(s);
    plan.keep_bullets = true;  // the bullets fly on as in play
    test_support::AttackRecording rec(s, plan);
    s.run(1);
    if (after_first) after_first(s);
    s.bullets_empty();
    s.run(frames - 1);
    out.shots = rec.finish().shots;
    return out;
}

// The beam (0x1C00, 0xE00) and the body frame (0x700, 0x1200) taken off the body, turret A
// (0x6C0, 0x480) and turret B (0x6C0, -0xA80) put on it.
TEST_F(Stage2MidbossShots, PairSumsCarryIntoWhereItsPartsAreDrawn) {
    const struct {
        std::uint32_t body, beam, turret_a, turret_b, frame;
    } rows[] = {
        // Both subtractions borrow (0x40000100 - 0x1C000E00, - 0x07001200); no carry:
        // 0x40000100 + 0x06C00480, + 0x06C0F580.
        {0x40000100, 0x23FFF300, 0x46C00580, 0x46C0F680, 0x38FFEF00},
        // Both turrets carry (0x403FFF00 + 0x06C00480, + 0x06C0F580); no borrow.
        {0x403FFF00, 0x243FF100, 0x47000380, 0x4700F480, 0x393FED00},
        // Turret B alone carries: 0x403F1C00 + 0x06C0F580.
        {0x403F1C00, 0x243F0E00, 0x46FF2080, 0x47001180, 0x393F0A00},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.body);
        const PairSumRun run = pair_sum_run(r.body, 2, 0x10001C00);
        ASSERT_EQ(run.body, r.body);
        ASSERT_GE(run.layer1.size(), 5u);
        const std::uint32_t at[4] = {r.beam, r.turret_a, r.turret_b, r.frame};
        for (std::size_t i = 0; i < 4; ++i) {
            const Drawn place = drawn_at(at[i], 0, 0, 0);
            EXPECT_EQ(run.layer1[1 + i].at_long, place.at_long) << i;
            EXPECT_EQ(run.layer1[1 + i].at_short, place.at_short) << i;
        }
    }
}

// Each turret starts aimed, and turns, from its origin: the body plus (0xAC0, +0x780) for turret
// A, (0xAC0, -0x780) for turret B. With the player one unit below that origin on the long axis
// the turret points straight down (128); an origin taken half by half would sit on the player.
TEST_F(Stage2MidbossShots, PairSumsCarryIntoTheTurretsOrigins) {
    const struct {
        std::uint32_t body, player;
        std::size_t turret;
    } rows[] = {
        {0x40001C00, 0x4AC01480, TURRET_B},  // 0x40001C00 + 0x0AC0F880 = 0x4AC11480
        {0x4000FF00, 0x4AC00680, TURRET_A},  // 0x4000FF00 + 0x0AC00780 = 0x4AC10680
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.body);
        std::uint8_t started = 0;
        const PairSumRun run = pair_sum_run(r.body, 5, r.player, [&](EnemyScenario& s) {
            started = static_cast<std::uint8_t>(arcade_word_read(s.slot(), r.turret));
        });
        ASSERT_EQ(run.body, r.body);
        EXPECT_EQ(started, 0x80) << "the start's aim";
        // Frames 2 to 5: each turret turns every other frame toward the same origin's aim.
        EXPECT_EQ(r.turret == TURRET_A ? run.turret_a : run.turret_b, std::vector<std::uint8_t>(4, 0x80));
    }
}

// A pincer pass with nobody in play (the turrets hold where they are set): each turret's bullets
// leave from the body plus the sum, as one long, of its direction's 0x400 muzzle offset and
// (0xAC0, +0x780) (turret A) or (0xAC0, -0x780) (turret B); the bullet takes that sum on half by
// half. A muzzle with a negative short half carries into the sum's long half.
TEST_F(Stage2MidbossShots, PairSumsCarryIntoThePincersStartOffsets) {
    constexpr std::size_t PINCER_WAIT = 35;
    const struct {
        std::uint8_t direction;
        std::uint32_t from_a, from_b;
    } rows[] = {
        // Muzzle (0x80, -0x300): 0x0080FD00 + 0x0AC00780 = 0x0B410480 and + 0x0AC0F880 =
        // 0x0B41F580; on the body 0x40001C00 half by half.
        {0xC0, 0x4B412080, 0x4B411180},
        // Muzzle (-0x2C0, -0x100): 0xFD40FF00 + 0x0AC00780 = 0x08010680 and + 0x0AC0F880 = 0x0801F780.
        {0x90, 0x48012280, 0x48011380},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(int{r.direction});
        const PairSumRun run = pair_sum_run(0x40001C00, 2, 0, [&](EnemyScenario& s) {
            arcade_word_write(s.slot(), MODE, 1);
            arcade_byte_write(s.slot(), PINCER_WAIT, 0);
            arcade_word_write(s.slot(), TURRET_A, r.direction);
            arcade_word_write(s.slot(), TURRET_B, r.direction);
        });
        const std::vector<ShotRow> expected = {{2, 7, r.direction, 24, r.from_a},
                                               {2, 7, (r.direction - 42) & 0xFF, 24, r.from_a},
                                               {2, 7, r.direction, 24, r.from_b},
                                               {2, 7, (r.direction + 42) & 0xFF, 24, r.from_b}};
        EXPECT_TRUE(same_shots(run.shots, expected)) << "the pincer pass";
    }
}

}  // namespace stage2_midboss_shots_test_cases
