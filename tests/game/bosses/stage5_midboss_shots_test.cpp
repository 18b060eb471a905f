// What the player sees of the three stage-5 mid-bosses: where each bullet leaves, its direction,
// speed and type, where each released kind starts, where the bodies are drawn and where they go. Every expected
// value is worked out by hand from the kinds' own numbers (muzzles, offsets, steps), not from a run.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/stage5_midboss_3.hpp"
#include "game/bosses/stage5_midboss_4.hpp"
#include "game/bosses/stage5_midboss_5.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/frame_shots.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage5_midboss_shots_test_cases {

using test_support::Drawn;
using test_support::EnemyScenario;
using test_support::ScenarioBullet;
using test_support::ShotRow;
using test_support::drawn_at;
using test_support::fired_speed;
using test_support::halves;
using test_support::muzzle;
using test_support::pair_of;
using test_support::queued;
using test_support::rule_aim256;
using test_support::same_shots;

class Stage5MidbossShots : public testing::Test, protected test_support::FrameShots {
protected:
    void SetUp() override { test_support::midboss_bench_start_no_chains(); }
    void TearDown() override {
        g_enemy_signal_1 = g_enemy_signal_2 = g_enemy_signal_3 = g_enemy_signal_4 = 0;
        g_bullet_limit_raised_1 = 0;
        g_scroll_line = 0;
        g_loop = 0;
    }
    // After every enemy pass: the bullets of that frame, the position of the followed enemy's
    // first entity, and the pool and the sprite queues emptied.
    void watch(EnemyScenario& s) {
        s.add_pass_probe([this](EnemyScenario& sc, int frame) {
            record(sc, frame);
            if (on_pass) on_pass(sc, frame);
            bullets_clear();
            sprite_lists_reset();
        });
    }
    // The scenario watched and run to frame `frame`: the sprites queued on `category` in that frame.
    std::vector<Drawn> drawn_in(EnemyScenario& s, SpriteCategory category, int frame) {
        std::vector<Drawn> seen;
        on_pass = [&](EnemyScenario&, int f) {
            if (f == frame) seen = queued(category);
        };
        watch(s);
        s.run(frame);
        on_pass = nullptr;
        return seen;
    }
    std::function<void(EnemyScenario&, int)> on_pass;
};

// ---- Mid-boss 3 (kind 71): spiral and sweep from 0x1000 ahead of the body ----

// The spiral: each volley four opposite pairs 12 apart from b (b, b+128, b+12, b+140, ...), speed
// word 5, type 3; the first b = 102 - (r AND 31) + 61 - 24, and each later volley turns 62, 63,
// 64, ... further. In the second loop each shot is a pair at -8 and +8.
// The sweep: a mirrored pair at d and -d, speed word -3, type 4, d two steps further each frame
// whether it fires or not, from r - 32 with its first pair at r - 30; the second loop doubles
// every other volley (the second shot 6 faster).
// The draw r set for each frame: cursor 0 draws 16 (AND 31: 16), so b = 123 and the sweep's first
// pair is at 242; cursor 2 draws 233 (AND 31: 9), so b = 130 and the first pair at 203.
TEST_F(Stage5MidbossShots, Midboss3SpiralAndSweepLeaveAheadOfTheBodyAtTheirDirections) {
    struct Case {
        std::uint16_t loop, cursor;
        int first_b, first_sweep;
    };
    for (const Case& c : {Case{0, 0, 123, 242}, Case{1, 2, 130, 203}}) {
        const std::uint16_t loop = c.loop;
        SCOPED_TRACE(loop);
        shots.clear();
        body.clear();
        EnemyScenario s;
        s.loop(loop);
        s.place(71, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 352).player1(0x1000, 0x1800).record();
        std::map<int, std::uint16_t> game_frame;
        s.add_probe([&](EnemyScenario&, int frame) {
            rng_cursor = c.cursor;
            // The second loop's game frame two ahead, so its sweep starts with the other bit 1.
            if (frame == 1 && loop != 0) g_game_frame = static_cast<std::uint16_t>(g_game_frame + 2);
            game_frame[frame] = g_game_frame;
        });
        watch(s);
        s.run(1900);
        const auto spiral = frames_with(3);
        ASSERT_GE(spiral.size(), 4u);
        int b = -1;
        for (std::size_t v = 0; v < 4; ++v) {
            const auto volley = of_type(spiral[v], 3);
            const std::uint32_t origin = body.at(spiral[v]) + 0x10000000u;
            ASSERT_EQ(volley.size(), loop == 0 ? 8u : 16u);
            const int first = loop == 0 ? volley[0].direction : (volley[0].direction + 8) & 0xFF;
            if (v == 0) {
                EXPECT_EQ(first, c.first_b);
            } else {
                EXPECT_EQ((first - b) & 0xFF, 61 + static_cast<int>(v)) << v;
            }
            b = first;
            const int turns[8] = {0, 128, 12, 140, 24, 152, 36, 164};
            for (std::size_t i = 0; i < volley.size(); ++i) {
                const int centre = (b + turns[loop == 0 ? i : i / 2]) & 0xFF;
                const int expected = loop == 0 ? centre : (centre + (i % 2 == 0 ? -8 : 8)) & 0xFF;
                EXPECT_EQ(volley[i].direction, expected) << v << " " << i;
                EXPECT_EQ(volley[i].speed, fired_speed(5, 3));
                EXPECT_EQ(volley[i].origin, origin);
            }
        }
        const auto sweep = frames_with(4);
        ASSERT_GE(sweep.size(), 12u);
        for (std::size_t i = 0; i < 12; ++i) {
            const auto pair = of_type(sweep[i], 4);
            const std::uint32_t origin = body.at(sweep[i]) + 0x10000000u;
            // Second loop: the first volley doubled (the same direction twice, the second 6
            // faster), the next single, and so on.
            const std::size_t per_side = loop == 0 || i % 2 == 1 ? 1 : 2;
            ASSERT_EQ(pair.size(), 2 * per_side) << i;
            const int d = pair[0].direction;
            if (i == 0) {
                EXPECT_EQ(d, c.first_sweep);
            }
            EXPECT_EQ(pair[per_side].direction, (256 - d) & 0xFF) << "mirrored";
            for (std::size_t k = 0; k < pair.size(); ++k) {
                EXPECT_EQ(pair[k].origin, origin);
                EXPECT_EQ(pair[k].speed, fired_speed(-3 + (k % per_side == 1 ? 6 : 0), 4)) << i << " " << k;
                if (k % per_side == 1) {
                    EXPECT_EQ(pair[k].direction, pair[k - 1].direction);
                }
            }
            if (i > 0) {
                EXPECT_EQ((d - of_type(sweep[i - 1], 4)[0].direction) & 0xFF, (2 * (sweep[i] - sweep[i - 1])) & 0xFF)
                    << "two steps a frame";
            }
        }
        // The first run: the reload's pairs (5, or 4 in the second loop) when bit 1 of the game frame
        // is clear as the sweep starts, else two.
        std::size_t run = 1;
        while (run < sweep.size() && sweep[run] == sweep[0] + static_cast<int>(run)) ++run;
        EXPECT_EQ(run, (game_frame.at(sweep[0]) & 2) != 0 ? 2u : loop == 0 ? 5u : 4u) << game_frame.at(sweep[0]);
        // Each pause: after the run's last pair at D, the pause's second frame starts from D + 2 and
        // reloads there when (D + 2 + 18) AND 0xFF is at most 32 (two frames without a pair), else
        // the third does (three frames).
        std::set<int> pauses;
        for (std::size_t i = 1; i < sweep.size(); ++i) {
            if (sweep[i] == sweep[i - 1] + 1) continue;
            const int last = of_type(sweep[i - 1], 4)[0].direction;
            const int pause = ((last + 20) & 0xFF) <= 32 ? 2 : 3;
            EXPECT_EQ(sweep[i] - sweep[i - 1] - 1, pause) << "after a pair at " << last;
            pauses.insert(pause);
        }
        EXPECT_EQ(pauses, (std::set<int>{2, 3}));
    }
}

// Its body: code 0x1F5F at (-0x1C00, -0x1600) from its position, size word 0x1CB0, palette 16, on
// layer 1.
TEST_F(Stage5MidbossShots, Midboss3BodyIsDrawnAtItsOffset) {
    EnemyScenario s;
    s.place(71, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 352).player1(0x1000, 0x1800).record();
    const std::vector<Drawn> seen = drawn_in(s, SpriteCategory::layer1, 3);
    ASSERT_EQ(body.at(3), 0x40001C00u);
    EXPECT_EQ(seen, std::vector<Drawn>{drawn_at(0x40001C00u - 0x1C001600u, 0x1F5F, 0x1CB0, 16)});
}

// ---- Mid-boss 4 (kind 68) ----

// The gunship requested at (0x5000, 0x1C00) with player 1 at (0x1000, 0x1C00).
void gunship(EnemyScenario& s) {
    s.player1(0x1000, 0x1C00).record();
    s.request(STAGE5_MIDBOSS4_KIND, -1);
    arcade_word_write(reg_a0, 22, 0x5000);
    arcade_word_write(reg_a0, 24, 0x1C00);
}

// The first fan. Volley A: the accumulator 128 gives base 128 - 121 = 7, then 142 gives 21; 23
// shots at base + 11k, speed word -1, type 11, each from the 0x432 muzzle of its direction
// ((d + 2) >> 2 AND 63); in the second loop each a pair at -8 and +8. Volley B: five aimed shots
// at a, a + 6, a + 12, a - 6, a - 12, speed word 3, type 4, from the 0x2CC muzzles.
TEST_F(Stage5MidbossShots, Midboss4FanVolleysLeaveFromTheirMuzzles) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        shots.clear();
        body.clear();
        EnemyScenario s;
        s.loop(loop);
        gunship(s);
        watch(s);
        s.run(60);
        const auto a_frames = frames_with(11);
        ASSERT_GE(a_frames.size(), 2u);
        EXPECT_EQ(a_frames[1] - a_frames[0], 37);
        for (std::size_t v = 0; v < 2; ++v) {
            const int f = a_frames[v];
            const int base = v == 0 ? 7 : 21;
            std::vector<ShotRow> expected;
            for (int k = 0; k < 23; ++k) {
                const int centre = (base + 11 * k) & 0xFF;
                const std::uint32_t from = test_support::offset_from(body.at(f), test_support::ring_entry(6, centre));
                if (loop == 0) expected.push_back({f, 11, centre, -1, from});
                else
                    for (const int side : {-8, 8}) expected.push_back({f, 11, (centre + side) & 0xFF, -1, from});
            }
            EXPECT_TRUE(same_shots(rows_of(f, 11), expected)) << "volley A " << v;
        }
        const auto b_frames = frames_with(4);
        ASSERT_FALSE(b_frames.empty());
        EXPECT_EQ(b_frames[0], a_frames[0]) << "both volleys on the fan's second frame";
        const int f = b_frames[0];
        const std::uint32_t at = body.at(f);
        const int a = rule_aim256(at, 0x1000, 0x1C00);
        EXPECT_NEAR(a, 128, 2) << "the player is straight below";
        std::vector<ShotRow> expected;
        for (const int step : {0, 6, 12, -6, -12}) {
            const int d = (a + step) & 0xFF;
            const std::uint32_t from = test_support::offset_from(at, test_support::ring_entry(4, d));
            expected.push_back({f, 4, d, 3, from});
            // The second loop doubles each aimed shot, the second 6 faster.
            if (loop != 0) expected.push_back({f, 4, d, 9, from});
        }
        EXPECT_TRUE(same_shots(rows_of(f, 4), expected)) << "volley B";
    }
}

// The distance the kinds measure from the pair `from` to (y, x).
int distance(std::uint32_t from, int y, int x) { return test_support::distance_to(from, y, x); }

// The first fan's move between the nine points (0x5C00, 0x0C00), (0x4800, 0x2C00), (0x5C00,
// 0x2C00), (0x5400, 0x0E00), (0x5400, 0x2E00), (0x6000, 0x1E00), (0x4C00, 0x1E00), (0x5400,
// 0x1E00), (0x4800, 0x0C00), starting at point (r AND 7) for the draw r of its first frame. Each
// frame it heads from where it stands straight at its point, its speed one step toward 1 within
// 0x1C0 of it, 2 within 0x3C0, 3 within 0x500, 4 within 0x600, 5 beyond; within 0x80 it takes the
// next point (after the ninth the first) from the next frame. Cursors 0, 7, 12, 20, 6, 3, 1 and 5
// draw 16, 49, 66, 115, 124, 37, 118 and 135: points 0 to 7.
TEST_F(Stage5MidbossShots, Midboss4MovesBetweenItsPointsFromTheDrawnOne) {
    const int points[9][2] = {{0x5C00, 0x0C00}, {0x4800, 0x2C00}, {0x5C00, 0x2C00}, {0x5400, 0x0E00}, {0x5400, 0x2E00},
                              {0x6000, 0x1E00}, {0x4C00, 0x1E00}, {0x5400, 0x1E00}, {0x4800, 0x0C00}};
    const std::uint16_t cursors[8] = {0, 7, 12, 20, 6, 3, 1, 5};
    int most = 0;
    for (std::size_t start = 0; start < 8; ++start) {
        SCOPED_TRACE(start);
        EnemyScenario s;
        gunship(s);
        s.rng(cursors[start]);
        std::map<int, std::pair<std::uint32_t, EnemyEntity>> after;  // the body after each frame
        s.add_probe([&](EnemyScenario& sc, int frame) {
            if (sc.entity(0) != nullptr) after[frame] = {pair_of(sc.entity(0)), *sc.entity(0)};
        });
        s.run(256);
        ASSERT_FALSE(after.empty());
        std::size_t point = start;
        std::uint32_t from = 0x50001C00u;
        int speed = 0, taken = 0;
        for (int f = after.begin()->first; f < after.begin()->first + 255; ++f) {
            SCOPED_TRACE(f);
            ASSERT_EQ(after.count(f), 1u);
            const auto& [where, ship] = after.at(f);
            const int y = points[point][0], x = points[point][1];
            EXPECT_EQ(ship.motion[0], rule_aim256(from, static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(x)));
            const int d = distance(from, y, x);
            const int target = d <= 0x1C0 ? 1 : d <= 0x3C0 ? 2 : d <= 0x500 ? 3 : d <= 0x600 ? 4 : 5;
            speed += (target > speed) - (target < speed);
            EXPECT_EQ(ship.motion[1], speed);
            if (d <= 0x80) {
                point = (point + 1) % 9;
                ++taken;
            }
            from = where;
            if (HasFailure()) return;
        }
        most = std::max(most, taken);
    }
    EXPECT_GE(most, 2) << "points taken in a fan";
}

// The chase ends within 0x100 of its point 0x1E00 beyond the player; the zigzag then waits 80
// frames and heads for the far side, short 0x3800 when the body stands at 0x1C00 or less, else 0,
// at the long it stood at, L. Within 0x80 of it (the first frame from a place that close) it
// turns; the leg ends at speed 4 within 0x1000 of the target now 0x100 further along, and the next
// target lies 0x1C00 further again, L + 0x1D00, on the far side from where the body then stands:
// the other side. It turns there too.
TEST_F(Stage5MidbossShots, Midboss4ZigzagsToTheFarSideFromWhereItStands) {
    struct Case {
        std::int16_t x;
        int first, second;
    };
    const Case cases[] = {{0x1C00, 0x3800, 0}, {0x1C01, 0, 0x3800}, {0x0400, 0x3800, 0}, {0x3400, 0, 0x3800}};
    constexpr std::int16_t L = 0x2E00;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x);
        EnemyScenario s;
        gunship(s);
        std::map<int, std::uint32_t> at;
        std::map<int, std::uint16_t> state;
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            if (sc.entity(0) == nullptr) return;
            at[frame] = pair_of(sc.entity(0));
            state[frame] = arcade_word_read(sc.entity(3), S5MB4_MOVE_STATE);
        });
        s.run(1);
        // The chase from its first frame, with the player 0x1E00 behind the body: the close
        // branch at once.
        arcade_word_write(s.entity(3), S5MB4_MOVE_TYPE, 1);
        arcade_word_write(s.entity(3), S5MB4_MOVE_STATE, 0);
        arcade_word_write(s.entity(4), S5MB4_ATTACK_TYPE, 0xFFFF);
        s.entity(0)->y = L;
        s.entity(0)->x = c.x;
        s.player1(static_cast<std::uint16_t>(L - 0x1E00), static_cast<std::uint16_t>(c.x));
        s.run(700);
        std::vector<int> turns;
        for (const auto& [frame, st] : state)
            if (st == 2 && state.count(frame - 1) != 0 && state.at(frame - 1) == 1) turns.push_back(frame);
        ASSERT_GE(turns.size(), 2u);
        const int targets[2][2] = {{L, c.first}, {L + 0x1D00, c.second}};
        for (std::size_t k = 0; k < 2; ++k) {
            SCOPED_TRACE(k);
            const int f = turns[k];
            EXPECT_LE(distance(at.at(f - 1), targets[k][0], targets[k][1]), 0x80);
            EXPECT_GT(distance(at.at(f - 2), targets[k][0], targets[k][1]), 0x80);
        }
    }
}

// The chase and the zigzag as a timeline, from a chase started at (0x5000, 0x1C00) with player 1
// straight below at long 0x2000 (0x2100 from the third frame), the game frame counted from 0 at
// the start, so frame n runs with game frame n. The body moves after each frame's move step by
// its direction and speed: 179 x speed >> 4 along the long axis at direction 128.
// - The chase re-takes its point 0x1E00 beyond the player every frame until within 0x600 and
//   sets its speed at once from the distance d (the long difference less a quarter): frame 1, d =
//   0x1200 - 0x480 = 0xD80, beyond 0xB80: 50, a step of 559 = 0x22F; frame 3, the point now
//   0x3F00: d = 0xCA2 - 0x328 = 0x97A, within 0x980: 40, a step of 0x1BF; frame 7 comes within
//   0x600 (d = 0x6C9 - 0x1B2 = 0x517, speed 24, a step of 0x10C) and keeps its point: from frame
//   8 the player stands off to the side at short 0x3000 and the direction stays 128.
// - Frame 16 comes within 0x100 (d = 0x11F - 0x47 = 0xD8): speed 2 (d counts as 1), a step of
//   22; the zigzag's point is (0x401F, 0x3800) (the body's long, the far side from short
//   0x1C00), the beams begin and move 2 starts with its 80 frames at speed 0 (17 to 96).
// - Frame 96 heads straight across (64) at target speed 18, one more on each game frame that is
//   a multiple of 4: speed 1, (0, 119 >> 4 = 7) a frame.
// - Within 0x80 of its point (frame 184, from (0x401D, 0x37B8): d = 0x48 + 1) it turns for the
//   point 0x100 further along, (0x411F, 0x3800), a step a frame, at target speed 4; the leg ends
//   at speed 4 within 0x1000 (frame 229): the point 0x1C00 further along, 0x5D1F, on the far side
//   from short 0x42AF: 0.
// - The second leg's turn (frame 384) takes its point to 0x5E1F, which is pulled to 0x5A00; its
//   end (frame 429) heads for (0x7600, 0x1C00) at target speed 10, and within 0x1000 of it at 2:
//   at speed 2 (frame 573) the fan starts again with move 0.
TEST_F(Stage5MidbossShots, Midboss4ChasesAndZigzagsByItsRules) {
    struct Row {
        int frame;
        std::uint16_t move, state;
        std::uint8_t direction, speed;
        std::uint32_t at;
    };
    std::map<int, Row> seen;
    EnemyScenario s;
    gunship(s);
    s.run(1);
    arcade_word_write(s.entity(3), S5MB4_MOVE_TYPE, 1);
    arcade_word_write(s.entity(3), S5MB4_MOVE_STATE, 0);
    arcade_word_write(s.entity(4), S5MB4_ATTACK_TYPE, 0xFFFF);
    s.entity(0)->y = 0x5000;
    s.entity(0)->x = 0x1C00;
    s.player1(0x2000, 0x1C00);
    g_game_frame = 0;
    const int start = s.frame();
    s.add_pass_probe([&](EnemyScenario& sc, int frame) {
        const int n = frame - start;
        ASSERT_EQ(g_game_frame, static_cast<decltype(g_game_frame)>(n)) << "frame " << n;
        const EnemyEntity* hull = sc.entity(0);
        seen[n] = {n, arcade_word_read(sc.entity(3), S5MB4_MOVE_TYPE), arcade_word_read(sc.entity(3), S5MB4_MOVE_STATE),
                   hull->motion[0], hull->motion[1], pair_of(hull)};
        bullets_clear();
        sprite_lists_reset();
    });
    s.add_probe([&](EnemyScenario& sc, int frame) {
        const int n = frame - start;
        if (n == 2) sc.player1(0x2100, 0x1C00);
        if (n == 7) sc.player1(0x2100, 0x3000);
    });
    s.run(580);
    const Row timeline[] = {
        {1, 1, 1, 128, 50, 0x4DD11C00},    // 0x5000 - 0x22F
        {2, 1, 1, 128, 50, 0x4BA21C00},    // d = 0xFD1 - 0x3F4 = 0xBDD, still beyond 0xB80: 0x4DD1 - 0x22F
        {3, 1, 1, 128, 40, 0x49E31C00},    // the point 0x3F00: 0x4BA2 - 0x1BF
        {7, 1, 2, 128, 24, 0x44BD1C00},    // within 0x600: 0x45C9 - 0x10C
        {8, 1, 2, 128, 20, 0x43DE1C00},    // the player aside, the point kept
        {15, 1, 2, 128, 8, 0x401F1C00},
        {16, 2, 0, 128, 2, 0x40091C00},    // within 0x100: 0x401F - 22
        {17, 2, 0, 128, 0, 0x40091C00},
        {95, 2, 0, 128, 0, 0x40091C00},
        {96, 2, 1, 64, 1, 0x40091C07},     // across, speed 1 on game frame 96
        {183, 2, 1, 63, 16, 0x401D37B8},
        {184, 2, 2, 63, 15, 0x40203827},   // the turn, one slower on game frame 184
        {228, 2, 2, 19, 4, 0x481E42A3},
        {229, 2, 1, 18, 4, 0x484642AF},    // the first leg's end
        {383, 2, 1, 201, 16, 0x5D120036},
        {384, 2, 2, 199, 15, 0x5D2DFFC9},  // the second turn, its point pulled to 0x5A00
        {428, 2, 2, 155, 4, 0x5864F46D},
        {429, 2, 3, 45, 4, 0x5877F487},    // the last leg's end: for (0x7600, 0x1C00)
        {572, 2, 3, 44, 2, 0x701D1464},
        {573, 0, 0, 44, 2, 0x70271471},    // at speed 2 the fan: move 0
    };
    for (const Row& e : timeline) {
        ASSERT_EQ(seen.count(e.frame), 1u) << "frame " << e.frame;
        const Row& r = seen.at(e.frame);
        EXPECT_EQ(r.move, e.move) << "frame " << e.frame << ": move";
        EXPECT_EQ(r.state, e.state) << "frame " << e.frame << ": sub-state";
        EXPECT_EQ(r.direction, e.direction) << "frame " << e.frame << ": direction";
        EXPECT_EQ(r.speed, e.speed) << "frame " << e.frame << ": speed";
        EXPECT_EQ(r.at, e.at) << std::hex << "frame " << std::dec << e.frame << ": at 0x" << std::hex << r.at << ", expected 0x"
                              << e.at;
    }
    // Between the rows the body holds its move: the chase's point is kept from frame 7 (the
    // direction stays 128 while the player stands aside), and the zigzag waits at speed 0.
    for (int n = 8; n <= 16; ++n) EXPECT_EQ(seen.at(n).direction, 128) << "frame " << n;
    for (int n = 17; n <= 95; ++n) EXPECT_EQ(seen.at(n).speed, 0) << "frame " << n;
}

// The gunship's four sprites on layer 4, palette 18, with no recoil: the body 0x1E7F at
// (-0x1DFF, -0x1A00) size 0x10D0 and 0x1E7C at (-0x15FF, -0x1A00) size 0x16D0; the left cannon
// at the body minus (0x900, 0x800), drawn 0x1E7D minus (0x9FF, 0x800); the right cannon at the
// body minus (0x8FF, -0x800), that is (-0x900, +0x800) with the borrow, drawn 0x1E7E likewise.
TEST_F(Stage5MidbossShots, Midboss4PartsAreDrawnAtTheirOffsets) {
    EnemyScenario s;
    gunship(s);
    const std::vector<Drawn> seen = drawn_in(s, SpriteCategory::layer4, 2);
    const std::uint32_t p = body.at(2);
    const std::vector<Drawn> expected{
        drawn_at(p - 0x1DFF1A00u, 0x1E7F, 0x10D0, 18),
        drawn_at(p - 0x15FF1A00u, 0x1E7C, 0x16D0, 18),
        drawn_at(p - 0x09000800u - 0x09FF0800u, 0x1E7D, 0xA40, 18),
        drawn_at(p - 0x08FFF800u - 0x09FF0800u, 0x1E7E, 0xA40, 18),
    };
    EXPECT_EQ(seen, expected);
}

// The gunship's arrival (kind 67) starts at (0x3000, 0x1C00) wherever its path would put it, draws
// its first entrance image 0x1E80 at (-0x1DFF, -0x1A00) from itself, size 0x1AD0, palette 19, on
// layer 1, and rises toward larger long coordinates.
TEST_F(Stage5MidbossShots, Midboss4ArrivalStartsAtItsPlaceAndDrawsItsEntrance) {
    EnemyScenario s;
    s.place(67, s.path({0x50, 0x00, 0x10, 0x00, 0x40, 0x00}), 0, 4, 158).player1(0x1000, 0x1C00).record();
    std::map<int, std::vector<Drawn>> seen;
    on_pass = [&](EnemyScenario&, int frame) { seen[frame] = queued(SpriteCategory::layer1); };
    watch(s);
    s.run(4);
    ASSERT_FALSE(body.empty());
    const int first = body.begin()->first;
    const std::uint32_t p = body.at(first);
    EXPECT_EQ(p & 0xFFFF, 0x1C00u);
    EXPECT_GE(static_cast<std::int16_t>(p >> 16), 0x3000);
    EXPECT_LT(static_cast<std::int16_t>(p >> 16), 0x3400);
    EXPECT_GT(body.at(first + 1) >> 16, p >> 16) << "rising";
    EXPECT_EQ(seen[first], std::vector<Drawn>{drawn_at(p - 0x1DFF1A00u, 0x1E80, 0x1AD0, 19)});
}

struct BeamCase {
    std::uint16_t loop, side;
};

// A wave beam's spread, from the gunship's body: side 0 from base 37 in groups 3 apart, side 1
// from 27 (24 in the first loop of the Ivory Crown edition) 3 apart the other way; in the second
// loop a first group of speeds 4, 0 one step before the base, and each shot of a group bent one
// step further (-1 a shot for side 0, +1 for side 1). Group n's speeds from the top down to its
// last in fours; every shot type 11, 64-step, from the 0x432 muzzle of its group's direction.
// On its firing frame the beam shows its first burst image 0x1F07 at (-0x200, -0x200) from its
// place with the short coordinate moved +0x280 (side 0) or -0x80 (side 1), and its first wave
// image 0x1F10 at (-0xA00, -0xC80) with the short moved +0x280 or -0x280; its place is the body
// plus (-0xE00, +0x780) (side 0) or minus (0xE00, 0x780) (side 1); palette 20, or 0x54 for side 1.
TEST_F(Stage5MidbossShots, WaveBeamSpreadAndImages) {
    const BeamCase cases[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const int tops[11] = {8, 12, 16, 20, 20, 20, 20, 20, 20, 20, 20};
    const int lasts[11] = {0, 0, 0, 0, 0, 0, 4, 8, 12, 16, 20};
    for (const BeamCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " side " << c.side);
        shots.clear();
        body.clear();
        EnemyScenario s;
        s.loop(c.loop);
        gunship(s);
        std::map<int, std::vector<Drawn>> layer5;
        on_pass = [&](EnemyScenario&, int frame) { layer5[frame] = queued(SpriteCategory::layer5); };
        watch(s);
        s.run(1);
        arcade_word_write(s.entity(4), S5MB4_ATTACK_TYPE, 0xFFFF);  // the gunship's own fans stopped
        s.request(STAGE5_MIDBOSS4_BEAM_KIND, -1);
        arcade_long_write(reg_a0, S5BEAM_PARENT, pc_arcade_address_encode(s.entity(0)));
        arcade_word_write(reg_a0, S5BEAM_SIDE, c.side);
        s.run(30);
        const auto fire = frames_with(11);
        ASSERT_EQ(fire.size(), 1u);
        const std::uint32_t p = body.at(fire[0]);

        const int g = c.side == 0 ? 3 : -3;
        const int b = c.side == 0 ? 37 : (c.loop == 0 && ivory_crown_active() ? 24 : 27);
        const int bend = c.loop == 0 ? 0 : (c.side == 0 ? -1 : 1);
        std::vector<test_support::ShotRow> expected;
        const auto group = [&](int d, int top, int last) {
            const std::uint32_t from = test_support::offset_from(p, test_support::ring_entry64(6, d));
            for (int k = 0, speed = top; speed >= last; ++k, speed -= 4)
                expected.push_back({fire[0], 11, ((d + k * bend) & 63) * 4, speed, from});
        };
        if (c.loop != 0) group(b - g, 4, 0);
        for (int n = 0; n < 11; ++n) group(b + n * g, tops[n], lasts[n]);
        ASSERT_EQ(expected.size(), c.loop == 0 ? 45u : 47u);
        std::vector<test_support::ShotRow> fired;
        for (const auto& x : of_type(fire[0], 11))
            fired.push_back(test_support::shot_row_of(x, 0, g_bullet_speed_bonus + g_hyper_bullet_speed));
        {
            SCOPED_TRACE("the wave beam's spread");
            EXPECT_TRUE(test_support::same_shots(fired, expected, test_support::InFrame::any_order));
        }

        const auto place_at = [&](int frame) {
            const std::uint32_t q = body.at(frame);
            return c.side == 0 ? q + 0xF2000780u : q - 0x0E000780u;
        };
        const std::uint32_t place = place_at(fire[0]);
        const std::uint16_t palette = c.side == 0 ? 20 : 0x54;
        const std::vector<Drawn> images{
            // The short half moved alone, then the image's pair as one long (and the other way round).
            drawn_at(halves(place, 0, c.side == 0 ? 0x280 : -0x80) + 0xFE00FE00u, 0x1F07, 0x210, palette),
            drawn_at(halves(place + 0xF600F380u, 0, c.side == 0 ? 0x280 : -0x280), 0x1F10, 0x860, palette),
        };
        EXPECT_EQ(layer5[fire[0]], images);
        // The charge before it: image k + 1 of 0x1EEF.. on the beam's k-th frame, at its place
        // minus (0x1FF, 0x400), size 0x220.
        const int first = fire[0] - 23;
        EXPECT_EQ(layer5[first],
                  std::vector<Drawn>{drawn_at(place_at(first) - 0x01FF0400u, 0x1EF0, 0x220, palette)});
        EXPECT_EQ(layer5[fire[0] - 1],
                  std::vector<Drawn>{drawn_at(place_at(fire[0] - 1) - 0x01FF0400u, 0x1F06, 0x220, palette)});
    }
}

// ---- Mid-boss 5 (kind 76) and its swarm ----

void carrier(EnemyScenario& s) {
    s.record();
    s.request(STAGE5_MIDBOSS5_KIND, -1);
}
int first_requests(const std::vector<test_support::ScenarioRequest>& requests, std::uint8_t kind) {
    for (const auto& r : requests)
        if (r.kind == kind) return r.frame;
    return 0;
}
std::uint32_t request_at(const test_support::ScenarioRequest& r) {
    return static_cast<std::uint32_t>(r.state[0]) << 16 | r.state[1];
}

// While it rises (layer 1, nothing opened or kicked): the large launchers 0x1E93 size 0xA10 at the
// body minus (0x157F, 0x600) and minus (0x157E, -0x200); the small launchers 0x1E94 size 0x608 at
// the body minus (0x3C0, 0x1380) and minus (0x3BF, -0x1380), each then minus (0x5FF, 0x100); the
// body 0x1E92 size 0xA38 at minus (0x12FF, 0x700), 0x1E91 size 0xE88 at minus (0x17F, 0x1100),
// 0x1E90 size 0xED0 at minus (0xDFF, 0x1A00); all palette 18.
TEST_F(Stage5MidbossShots, Midboss5PartsAreDrawnAtTheirOffsets) {
    EnemyScenario s;
    carrier(s);
    const std::vector<Drawn> seen = drawn_in(s, SpriteCategory::layer1, 3);
    const std::uint32_t p = body.at(3);
    const std::vector<Drawn> expected{
        drawn_at(p - 0x157F0600u, 0x1E93, 0xA10, 18),
        drawn_at(p - 0x157EFE00u, 0x1E93, 0xA10, 18),
        drawn_at(p - 0x03C01380u - 0x05FF0100u, 0x1E94, 0x608, 18),
        drawn_at(p - 0x03BFEC80u - 0x05FF0100u, 0x1E94, 0x608, 18),
        drawn_at(p - 0x12FF0700u, 0x1E92, 0xA38, 18),
        drawn_at(p - 0x017F1100u, 0x1E91, 0xE88, 18),
        drawn_at(p - 0x0DFF1A00u, 0x1E90, 0xED0, 18),
    };
    EXPECT_EQ(seen, expected);
}

// Cruising: the small missiles leave from the body minus (0x3C0, 0x1380) with side offset -0x600
// and from the body minus (0x3BF, -0x1380), which is (-0x3C0, +0x1380), with +0x600; the large
// missile from (-0xB80, -0x400) or, with the borrow, (-0xB80, +0x400). The ring: 37 shots at the
// 64-step directions 46 to 63 and 0 to 18, speed word 1 (4 faster in the second loop), type 7,
// each from the 0x2CC muzzle of its direction.
TEST_F(Stage5MidbossShots, Midboss5LaunchersAndRingLeaveFromTheirPlaces) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        shots.clear();
        body.clear();
        EnemyScenario s;
        s.loop(loop);
        carrier(s);
        watch(s);
        // Player 1 level with the carrier, so the ring fires.
        s.add_probe([](EnemyScenario& sc, int) {
            if (sc.entity(0) != nullptr) {
                g_player1[0] = PLAYER_IN_PLAY;
                g_player1[1] = static_cast<std::uint16_t>(sc.entity(0)->y);
                g_player1[2] = 0x1C00;
            }
        });
        s.run(260);
        int small = 0, large = 0;
        for (const auto& r : s.requests) {
            if (body.count(r.frame) == 0) continue;
            const std::uint32_t p = body.at(r.frame);
            if (r.kind == STAGE5_SMALL_MISSILE_KIND) {
                const bool left = r.state[2] == 0xFA00;
                EXPECT_TRUE(left || r.state[2] == 0x0600);
                EXPECT_EQ(request_at(r), left ? p - 0x03C01380u : p - 0x03BFEC80u) << r.frame;
                ++small;
            } else if (r.kind == STAGE5_LARGE_MISSILE_KIND) {
                EXPECT_TRUE(request_at(r) == p - 0x0B800400u || request_at(r) == p - 0x0B7FFC00u)
                    << std::hex << request_at(r) << " " << p;
                ++large;
            }
        }
        EXPECT_GE(small, 4);
        EXPECT_GE(large, 2);
        const auto ring = frames_with(7);
        ASSERT_FALSE(ring.empty());
        const auto bullets = of_type(ring[0], 7);
        ASSERT_EQ(bullets.size(), 37u);
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            const int d = (46 + static_cast<int>(i)) & 63;
            EXPECT_EQ(bullets[i].direction, 4 * d) << i;
            EXPECT_EQ(bullets[i].speed, fired_speed(loop == 0 ? 1 : 5, 7));
            EXPECT_EQ(bullets[i].origin, test_support::offset_from(body.at(ring[0]), test_support::ring_entry64(4, d))) << i;
        }
    }
}

// A small missile flies 40 frames at 64-step direction 32 (toward smaller long coordinates), then
// requests its two blasts: one where it is, one 0xA00 further along and its side offset across,
// added to its position as one 32-bit sum: a carry out of the short half puts the second blast
// 0xA01 along. Each row: the side offset, the missile's short coordinate, and the second blast's
// long step and short coordinate.
TEST_F(Stage5MidbossShots, SmallMissileBurstsWhereItIsAndAcross) {
    struct Case {
        std::int16_t side;
        std::uint16_t across, along_step, second_across;
    };
    const Case cases[] = {
        {-0x600, 0x1C00, 0xA01, 0x1600},  // 0x1C00 + 0xFA00 = 0x11600: the carry reaches the long half
        {0x600, 0x1C00, 0xA00, 0x2200},   // 0x1C00 + 0x0600 = 0x2200
        {0x600, 0xFD00, 0xA01, 0x0300},   // 0xFD00 + 0x0600 = 0x10300: carry
        {-0x600, 0x0400, 0xA00, 0xFE00},  // 0x0400 + 0xFA00 = 0xFE00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        SCOPED_TRACE(c.across);
        EnemyScenario s;
        g_enemy_signal_4 = 1;
        s.record();
        s.request(STAGE5_SMALL_MISSILE_KIND, -1);
        arcade_word_write(reg_a0, S5MB5_REQUEST_LONG, 0x5000);
        arcade_word_write(reg_a0, S5MB5_REQUEST_SHORT, c.across);
        arcade_word_write(reg_a0, S5MB5_REQUEST_WORD, static_cast<std::uint16_t>(c.side));
        watch(s);
        s.run(45);
        ASSERT_NE(s.removal_frame(), 0);
        std::vector<test_support::ScenarioRequest> blasts;
        for (const auto& r : s.requests)
            if (r.kind == STAGE5_SMALL_BLAST_KIND) blasts.push_back(r);
        ASSERT_EQ(blasts.size(), 2u);
        EXPECT_EQ(blasts[0].frame, s.removal_frame());
        // Its last two places before the burst frame, one step apart: the burst frame moves it
        // once more, then the first blast starts where it is.
        const int last = s.removal_frame() - 1;
        ASSERT_TRUE(body.count(last) != 0 && body.count(last - 1) != 0);
        const auto step = static_cast<std::int16_t>((body.at(last) >> 16) - (body.at(last - 1) >> 16));
        EXPECT_LT(step, 0) << "toward smaller long coordinates";
        EXPECT_EQ(body.at(last) & 0xFFFF, c.across) << "straight along the long axis";
        EXPECT_EQ(blasts[0].state[0], static_cast<std::uint16_t>((body.at(last) >> 16) + step));
        EXPECT_EQ(static_cast<std::uint16_t>(blasts[1].state[0] - blasts[0].state[0]), c.along_step);
        EXPECT_EQ(blasts[1].state[1], c.second_across);
        EXPECT_EQ(blasts[0].state[1], c.across);
    }
}

// The first drone swarm: the carrier parks, opens its hull, and on every second frame launches a
// pair from its two bays: the first at the body plus (0xC7F, -0xA00), the second plus (0xC80,
// 0xA00), both plus the launch offset of the pair count AND 7 (16, 15, 14: (0x340, 0x1E0),
// (0x460, -0x2A0), (0x400, -0x180)), each pair as one 32-bit addition; the first bay's directions
// 0, 4, 8, the second's 0, 60, 56.
TEST_F(Stage5MidbossShots, Midboss5DronePairsLeaveTheHullBaysFanningOut) {
    EnemyScenario s;
    carrier(s);
    s.player1(0x0800, 0x1C00);
    watch(s);
    s.run(900);
    std::vector<test_support::ScenarioRequest> drones;
    for (const auto& r : s.requests)
        if (r.kind == STAGE5_DRONE_KIND) drones.push_back(r);
    ASSERT_GE(drones.size(), 6u);
    const std::uint32_t entries[3] = {0x034001E0u, 0x0460FD60u, 0x0400FE80u};
    const std::uint8_t first[3] = {0, 4, 8}, second[3] = {0, 60, 56};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& a = drones[2 * k];
        const auto& b = drones[2 * k + 1];
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.frame - drones[0].frame, 2 * static_cast<int>(k)) << "a pair every second frame";
        const std::uint32_t p = body.at(a.frame);
        EXPECT_EQ(request_at(a), p + 0x0C7FF600u + entries[k]) << k;
        EXPECT_EQ(request_at(b), p + 0x0C800A00u + entries[k]) << k;
        EXPECT_EQ(a.state[2] & 0xFF, first[k]) << k;
        EXPECT_EQ(b.state[2] & 0xFF, second[k]) << k;
    }
}

// A drone launched upward from (0x5000, 0x1C00) with player 1 below at (0x1000, 0x1C00) turns
// toward the player and fires each pair one step either side of its heading (d + 1, then d - 1),
// speed word 8 (4 faster in the second loop), type 7, both from where it is; its heading points
// at the player within a step; each pair knocks it back, away from the player (larger long).
TEST_F(Stage5MidbossShots, DronePairsStraddleItsAimAndKnockItBack) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        shots.clear();
        body.clear();
        EnemyScenario s;
        s.loop(loop);
        g_enemy_signal_3 = 1;
        s.record();
        s.player1(0x1000, 0x1C00);
        s.request(STAGE5_DRONE_KIND, -1);
        arcade_word_write(reg_a0, S5MB5_REQUEST_LONG, 0x5000);
        arcade_word_write(reg_a0, S5MB5_REQUEST_SHORT, 0x1C00);
        arcade_word_write(reg_a0, S5MB5_REQUEST_WORD, 0);
        std::map<int, std::uint32_t> before;
        s.add_pass_probe([&](EnemyScenario& sc, int frame) {
            if (sc.entity(0) != nullptr) before[frame + 1] = pair_of(sc.entity(0));
        });
        watch(s);
        s.run(150);
        const auto frames = frames_with(7);
        ASSERT_GE(frames.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            const auto pair = of_type(frames[i], 7);
            ASSERT_EQ(pair.size(), 2u);
            EXPECT_EQ((pair[0].direction - pair[1].direction) & 0xFF, 8) << "d + 1, then d - 1";
            const int heading = ((pair[0].direction / 4 - 1) & 63);
            EXPECT_NEAR(heading, rule_aim256(pair[0].origin, 0x1000, 0x1C00) / 4.0, 1.0) << "aimed at the player";
            for (const auto& b : pair) EXPECT_EQ(b.speed, fired_speed(loop == 0 ? 8 : 12, 7));
            EXPECT_EQ(pair[0].origin, pair[1].origin);
            EXPECT_NEAR(static_cast<std::int16_t>(pair[0].origin >> 16), static_cast<std::int16_t>(before.at(frames[i]) >> 16),
                        0x100)
                << "from where it is";
            EXPECT_GT(static_cast<std::int16_t>(body.at(frames[i]) >> 16), static_cast<std::int16_t>(pair[0].origin >> 16))
                << "knocked back away from the player";
        }
    }
}

// A spin drone's shots: speed word -4 (4 faster in the second loop), type 7, from where it is.
TEST_F(Stage5MidbossShots, SpinDroneShotsLeaveFromItself) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        shots.clear();
        body.clear();
        EnemyScenario s;
        s.loop(loop);
        g_enemy_signal_3 = 1;
        s.record();
        s.request(STAGE5_SPIN_DRONE_KIND, -1);
        arcade_word_write(reg_a0, S5MB5_REQUEST_LONG, 0x3000);
        arcade_word_write(reg_a0, S5MB5_REQUEST_SHORT, 0x1C00);
        arcade_word_write(reg_a0, S5MB5_REQUEST_WORD, 0);
        watch(s);
        s.run(60);
        const auto frames = frames_with(7);
        ASSERT_GE(frames.size(), 3u);
        for (const int f : frames)
            for (const auto& b : of_type(f, 7)) {
                EXPECT_EQ(b.speed, fired_speed(loop == 0 ? -4 : 0, 7));
                EXPECT_EQ(b.origin, body.at(f));
            }
    }
}

// ---- Where the mid-bosses go ----

// The gunship's leave (scroll line 224): sideways at speed 12, direction 0x40 (toward larger short
// coordinates) when it is right of the middle (short above 0x1C00), 0xC0 otherwise. Killed, it
// drifts at direction 0x80 (toward smaller long coordinates), speed 4.
TEST_F(Stage5MidbossShots, Midboss4LeavesSidewaysAndSinksWhenDying) {
    struct Case {
        std::uint16_t x;
        bool kill;
        std::uint8_t direction, speed;
        int dy_sign, dx_sign;
    };
    const Case cases[] = {
        {0x2400, false, 0x40, 12, 0, 1},
        {0x1400, false, 0xC0, 12, 0, -1},
        {0x1C00, true, 0x80, 4, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x << " kill " << c.kill);
        EnemyScenario s;
        s.player1(0x1000, 0x1C00).record();
        s.request(STAGE5_MIDBOSS4_KIND, -1);
        arcade_word_write(reg_a0, 22, 0x5000);
        arcade_word_write(reg_a0, 24, c.x);
        s.run(2);
        if (c.kill) {
            for (int f = 3; f <= 6; ++f) s.damage(f, 0, 0x7FFF);
        } else {
            g_scroll_line = STAGE5_MIDBOSS4_LEAVE_LINE;
        }
        s.run(6);
        g_scroll_line = 0;
        const EnemyEntity before = *s.entity(0);
        s.run(1);
        const EnemyEntity& after = *s.entity(0);
        EXPECT_EQ(after.motion[0], c.direction);
        EXPECT_EQ(after.motion[1], c.speed);
        const auto sign = [](int v) { return (v > 0) - (v < 0); };
        EXPECT_EQ(sign(after.y - before.y), c.dy_sign);
        EXPECT_EQ(sign(after.x - before.x), c.dx_sign);
    }
}

// The carrier parks after each swarm: after the drones at (0x5C00, 0x1C00) for its timer of 240
// frames, after the spin drones for 64, at speed 0, then cruises again. (Whether the frame it
// stops on counts is left open here: one frame either way.)
TEST_F(Stage5MidbossShots, Midboss5ParksAfterEachSwarm) {
    EnemyScenario s;
    carrier(s);
    s.player1(0x0800, 0x1C00);
    std::map<std::uint16_t, int> parked;  // move type -> frames parked
    std::map<std::uint16_t, std::uint32_t> where_parked;
    s.add_probe([&](EnemyScenario& sc, int) {
        if (sc.entity(0) == nullptr) return;
        const std::uint16_t type = arcade_word_read(sc.entity(1), S5MB5_MOVE_TYPE);
        if ((type == S5MB5_AFTER_DRONES || type == S5MB5_AFTER_SPIN_DRONES) &&
            arcade_word_read(sc.entity(1), S5MB5_MOVE_STATE) == 2) {
            ++parked[type];
            where_parked[type] = pair_of(sc.entity(0));
            EXPECT_EQ(sc.entity(0)->motion[1], 0) << "parked at speed 0";
        }
    });
    watch(s);
    s.run(1900);
    EXPECT_NEAR(parked[S5MB5_AFTER_DRONES], 240, 1);
    EXPECT_NEAR(parked[S5MB5_AFTER_SPIN_DRONES], 64, 1);
    ASSERT_NE(where_parked.count(S5MB5_AFTER_DRONES), 0u);
    const std::uint32_t p = where_parked[S5MB5_AFTER_DRONES];
    EXPECT_NEAR(static_cast<std::int16_t>(p >> 16), 0x5C00, 0x40);
    EXPECT_NEAR(static_cast<std::int16_t>(p & 0xFFFF), 0x1C00, 0x40);
}

}  // namespace stage5_midboss_shots_test_cases
