// The stage-1 boss's body movements and the parts that follow it, frame by frame on the bench:
// the entrance approach (sides without lag), the wander among its low waypoints (sides four
// frames behind, on their orbits), and the dying drift with the gatling set lower.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/items.hpp"
#include "game/play/hyper.hpp"
#include "game/play/player_support.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "tests/game/bosses/stage1_boss_bench.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace stage1_boss_movement_cases {

using test_support::EnemyScenario;
using test_support::pair_of;

constexpr std::uint8_t BOSS_KIND = 14;
constexpr std::size_t BODY = 0, RIGHT = 1, RIGHT_ROTOR = 2, LEFT = 3, LEFT_ROTOR = 4, GATLING = 5;

// What one frame leaves: the body, its direction and speed, the gatling, the two sides with their
// bobbing pairs, and the rotors' orbit words and lifts.
struct Seen {
    int frame = 0;
    int movement = 0;
    std::int16_t body_y = 0, body_x = 0;
    std::uint8_t direction = 0, speed = 0;
    std::int16_t gatling_y = 0, gatling_x = 0;
    std::int16_t side_y[2]{}, side_x[2]{};
    std::uint16_t bob_long[2]{}, bob_short[2]{};
    std::uint16_t orbit[2]{}, lift[2]{};
};

struct Bench {
    EnemyScenario s;
    std::vector<Seen> seen;
    Bench() {
        test_support::stage1_boss_bench_start(s, false);
        s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
        s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
        s.add_probe([this](EnemyScenario& sc, int frame) {
            Seen v;
            v.frame = frame;
            v.movement = sc.boss_frames.empty() ? -1 : sc.boss_frames.back().movement;
            const EnemyEntity* body = sc.entity(BODY);
            v.body_y = body->y;
            v.body_x = body->x;
            v.direction = body->motion[0];
            v.speed = body->motion[1];
            v.gatling_y = sc.entity(GATLING)->y;
            v.gatling_x = sc.entity(GATLING)->x;
            const std::size_t sides[2] = {RIGHT, LEFT}, rotors[2] = {RIGHT_ROTOR, LEFT_ROTOR};
            for (int i = 0; i < 2; ++i) {
                const EnemyEntity* side = sc.entity(sides[i]);
                v.side_y[i] = side->y;
                v.side_x[i] = side->x;
                v.bob_long[i] = static_cast<std::uint16_t>(side->sprite_dy);   // word 3
                v.bob_short[i] = static_cast<std::uint16_t>(side->sprite_dx);  // word 4
                const EnemyEntity* rotor = sc.entity(rotors[i]);
                v.orbit[i] = rotor->sprite[0];  // word 5: radius high, direction low
                v.lift[i] = rotor->sprite[1];   // word 6
            }
            seen.push_back(v);
        });
    }
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
    }
    const Seen& at(int frame) const { return seen.at(static_cast<std::size_t>(frame - 1)); }
};

// The 64-step velocity of (direction, speed) as (long, short), by the velocity rule (the unit
// vector times the speed, shifted down by 4, signed by the quarter).
std::pair<std::int16_t, std::int16_t> velocity64(std::uint8_t direction, std::uint8_t speed) {
    const auto [y, x] = test_support::rule_velocity64(direction, speed);
    return {static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)};
}
// The 256-step velocity of (direction, speed) as (long, short).
std::pair<std::int16_t, std::int16_t> velocity256(std::uint8_t direction, std::uint8_t speed) {
    const auto [y, x] = test_support::rule_velocity256(direction, speed);
    return {static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)};
}

// Where a side stands: the body position `from` plus its bobbing pair (one 32-bit sum, carries
// included), 0x80 to the right side's or from the left side's short axis, then its rotor's orbit
// (radius as speed): four times the short component across, twice the long component less 640
// and less the lift along.
std::uint32_t side_at(std::uint32_t from, const Seen& v, int i, const Seen* bob = nullptr) {
    if (bob == nullptr) bob = &v;
    std::uint32_t p = from + (static_cast<std::uint32_t>(bob->bob_long[i]) << 16 | bob->bob_short[i]);
    p += i == 0 ? 0x80u : static_cast<std::uint32_t>(-0x80);
    const auto [along, across] = velocity256(static_cast<std::uint8_t>(v.orbit[i]), static_cast<std::uint8_t>(v.orbit[i] >> 8));
    return test_support::halves(p, 2 * along - 640 - static_cast<std::int16_t>(v.lift[i]), 4 * across);
}

std::uint32_t body_pair(const Seen& v) { return pair_of(v.body_y, v.body_x); }
std::uint32_t side_pair(const Seen& v, int i) { return pair_of(v.side_y[i], v.side_x[i]); }

// The distance the movements measure and the 64-step direction, from (from_y, from_x).
int distance(int from_y, int from_x, int to_y, int to_x) {
    return test_support::distance_to(pair_of(static_cast<std::int16_t>(from_y), static_cast<std::int16_t>(from_x)), to_y, to_x);
}
std::uint8_t direction_to(std::int16_t from_y, std::int16_t from_x, std::uint16_t to_y, std::uint16_t to_x) {
    return static_cast<std::uint8_t>(test_support::rule_aim64(pair_of(from_y, from_x), to_y, to_x));
}
// The first frame of the run that shows movement `m` after frame `after`.
int first_with(const Bench& b, int m, int after) {
    for (const Seen& v : b.seen)
        if (v.frame > after && v.movement == m) return v.frame;
    return 0;
}

// The entrance (movement 0): its first frame sets direction 32 and speed 30 and moves nothing;
// then the body turns one step a frame toward (0x5400, 0x1C00) and moves at the speed it had;
// within 0x1800 of that point the speed drops by 1 every other frame. The sides stand on the
// body's own position of the frame (no lag), the gatling 0x2000 further along.
TEST(Stage1BossMovement, TheEntranceApproachesWithTheSidesOnTheBody) {
    Bench b;
    b.s.run(400);
    const int first = first_with(b, 0, 0);
    ASSERT_NE(first, 0);
    int end = first;
    while (b.at(end + 1).movement == 0) ++end;
    ASSERT_GT(end - first, 40);
    const Seen& start = b.at(first);
    EXPECT_EQ(start.speed, 30);
    EXPECT_EQ(start.direction, 32);
    EXPECT_EQ(start.body_y, b.at(first - 1).body_y);
    int drops = 0, last_drop = 0, first_near = 0, first_drop = 0;
    for (int f = first + 1; f <= end; ++f) {
        SCOPED_TRACE(f);
        const Seen& was = b.at(f - 1);
        const Seen& v = b.at(f);
        // One step toward the aim from where the frame found it (the field stands: no side scroll).
        EXPECT_EQ(v.direction, test_support::rule_turned64(was.direction, direction_to(was.body_y, was.body_x, 0x5400, 0x1C00)));
        const auto [along, across] = velocity64(v.direction, was.speed);
        EXPECT_EQ(v.body_y, static_cast<std::int16_t>(was.body_y + along));
        EXPECT_EQ(v.body_x, static_cast<std::int16_t>(was.body_x + across));
        const bool near = distance(v.body_y, v.body_x, 0x5400, 0x1C00) <= 0x1800;
        if (near && first_near == 0) first_near = f;
        if (v.speed != was.speed) {
            EXPECT_EQ(v.speed, was.speed - 1) << "only down, by one";
            EXPECT_TRUE(near);
            if (last_drop != 0) {
                EXPECT_EQ(f - last_drop, 2) << "every other frame";
            }
            last_drop = f;
            if (drops++ == 0) first_drop = f;
        } else if (near && v.speed > 0 && last_drop != 0) {
            EXPECT_EQ(f - last_drop, 1) << "a frame without a drop between two drops";
        }
        for (int i = 0; i < 2; ++i) EXPECT_EQ(side_pair(v, i), side_at(body_pair(v), v, i)) << "side " << i;
        EXPECT_EQ(v.gatling_y, static_cast<std::int16_t>(v.body_y - 0x2000));
        EXPECT_EQ(v.gatling_x, v.body_x);
    }
    EXPECT_GT(drops, 10);
    EXPECT_GE(first_drop, first_near) << "not before it is within 0x1800";
    EXPECT_LE(first_drop, first_near + 1) << "on the first or second frame within 0x1800";
}

// The first mode takes the body down (movement 5): at the fixed speed 4, aimed straight at
// (0x5C00, 0x1C00) each frame, until a frame starts within 256 of it; the wander (movement 2)
// then starts at direction 32 and speed 0 without a move, turns at most one step a frame, moves
// its speed one a frame toward a target of 2 to 5, moves by the frame's direction and speed, and
// stays among the low waypoints (long 0x5800 to 0x6000, short 0x1400 to 0x2400). The sides stand
// on the body of four frames before, each on its rotor's orbit (right 64, left 192, radius 0x82)
// and its bobbing pair as the frame found it (the hover moves it after the body moved).
TEST(Stage1BossMovement, TheBodyGoesDownThenWandersWithTheSidesFourFramesBehind) {
    Bench b;
    b.s.run(400);
    const int down = first_with(b, 5, 0);
    ASSERT_NE(down, 0);
    int f = down;
    for (; b.at(f).movement == 5; ++f) {
        SCOPED_TRACE(f);
        const Seen& was = b.at(f - 1);
        const Seen& v = b.at(f);
        EXPECT_EQ(v.speed, 4);
        EXPECT_EQ(v.direction, direction_to(was.body_y, was.body_x, 0x5C00, 0x1C00));
        const auto [along, across] = velocity64(v.direction, 4);
        EXPECT_EQ(v.body_y, static_cast<std::int16_t>(was.body_y + along));
        EXPECT_EQ(v.body_x, static_cast<std::int16_t>(was.body_x + across));
        if (f > down && b.at(f + 1).movement == 5) {
            EXPECT_GT(distance(was.body_y, was.body_x, 0x5C00, 0x1C00), 256) << "still on its way";
        }
    }
    const int wander = f;
    ASSERT_GT(wander - down, 10);
    EXPECT_LE(distance(b.at(wander - 2).body_y, b.at(wander - 2).body_x, 0x5C00, 0x1C00), 256)
        << "the last frame down started within 256";
    EXPECT_EQ(b.at(wander).movement, 2);
    EXPECT_EQ(b.at(wander).direction, 32);
    EXPECT_EQ(b.at(wander).speed, 0);
    EXPECT_EQ(b.at(wander).body_y, b.at(wander - 1).body_y);
    EXPECT_EQ(b.at(wander).body_x, b.at(wander - 1).body_x);
    int fast = 0, turned = 0, frames = 0;
    for (f = wander + 1; f <= b.s.frame() && b.at(f).movement == 2; ++f) {
        SCOPED_TRACE(f);
        const Seen& was = b.at(f - 1);
        const Seen& v = b.at(f);
        ++frames;
        const int turn = ((v.direction - was.direction + 32) & 63) - 32;
        EXPECT_LE(std::abs(turn), 1);
        turned += turn != 0 ? 1 : 0;
        EXPECT_LE(std::abs(v.speed - was.speed), 1);
        EXPECT_LE(v.speed, 5);
        if (f == wander + 1) {
            EXPECT_EQ(v.speed, 1);
        }
        fast += v.speed >= 2 ? 1 : 0;
        const auto [along, across] = velocity64(v.direction, v.speed);
        EXPECT_EQ(v.body_y, static_cast<std::int16_t>(was.body_y + along));
        EXPECT_EQ(v.body_x, static_cast<std::int16_t>(was.body_x + across));
        EXPECT_GE(v.body_y, 0x5800 - 0x400);
        EXPECT_LE(v.body_y, 0x6000 + 0x400);
        EXPECT_GE(v.body_x, 0x1400 - 0x400);
        EXPECT_LE(v.body_x, 0x2400 + 0x400);
        EXPECT_EQ(v.gatling_y, static_cast<std::int16_t>(v.body_y - 0x2000));
        EXPECT_EQ(v.gatling_x, v.body_x);
        if (f >= wander + 5) {
            EXPECT_EQ(v.orbit[0], 0x8240);
            EXPECT_EQ(v.orbit[1], 0x82C0);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(side_pair(v, i), side_at(body_pair(b.at(f - 4)), v, i, &was)) << "side " << i;
        }
    }
    EXPECT_GT(frames, 30);
    EXPECT_GT(fast, frames / 2) << "at the target speeds of 2 to 5 most of the time";
    EXPECT_GT(turned, 5);
}

// Through the undamaged fight's modes, every frame of a running movement: the waypoint
// movements (2 low, 4 middle, 7 high) turn one step at most, move their speed one toward 2 to 5
// and stay among their waypoints; the straight ones (3 and 8 to (0x6A00 / 0x7400, 0x1C00), 6 to
// (0x7400, 0x1C00)) aim straight at their point and move their speed one toward the distance
// >> 7. Each moves by the frame's direction and speed.
struct MoveCase {
    int movement;
    bool straight;
    std::int16_t target_y, target_x;  // straight: the point; waypoints: the box's low corner
    std::int16_t high_y, high_x;      // waypoints: the box's high corner
};
constexpr MoveCase MOVE_CASES[] = {
    {2, false, 0x5800, 0x1400, 0x6000, 0x2400}, {4, false, 0x6800, 0x1400, 0x6C00, 0x2400},
    {7, false, 0x7200, 0x1400, 0x7600, 0x2400}, {3, true, 0x6A00, 0x1C00, 0, 0},
    {6, true, 0x7400, 0x1C00, 0, 0},            {8, true, 0x7400, 0x1C00, 0, 0},
};
TEST(Stage1BossMovement, EachMovementOfTheModesAimsTurnsAndSpeedsByItsRule) {
    Bench b;
    b.s.run(3000);
    std::map<int, int> frames;
    int arrived = 0;  // the last frame a waypoint movement was seen among its waypoints
    for (int f = 3; f <= b.s.frame(); ++f) {
        const Seen& was = b.at(f - 1);
        const Seen& v = b.at(f);
        if (v.movement != was.movement || b.at(f - 2).movement != v.movement) continue;  // a start frame
        for (const MoveCase& c : MOVE_CASES) {
            if (c.movement != v.movement) continue;
            SCOPED_TRACE(testing::Message() << "movement " << c.movement << " frame " << f);
            ++frames[c.movement];
            if (c.straight) {
                EXPECT_EQ(v.direction, direction_to(was.body_y, was.body_x, static_cast<std::uint16_t>(c.target_y),
                                                    static_cast<std::uint16_t>(c.target_x)));
                const auto target = static_cast<std::int8_t>(distance(was.body_y, was.body_x, c.target_y, c.target_x) >> 7);
                const auto speed = static_cast<std::int8_t>(was.speed);
                EXPECT_EQ(static_cast<std::int8_t>(v.speed), speed + (speed < target) - (speed > target));
            } else {
                const int turn = ((v.direction - was.direction + 32) & 63) - 32;
                EXPECT_LE(std::abs(turn), 1);
                EXPECT_LE(std::abs(v.speed - was.speed), 1);
                EXPECT_LE(v.speed, 5);
                // Once among its waypoints (it may come from higher up) it stays there.
                const bool inside = v.body_y >= c.target_y - 0x400 && v.body_y <= c.high_y + 0x400 &&
                                    v.body_x >= c.target_x - 0x400 && v.body_x <= c.high_x + 0x400;
                if (arrived == f - 1) {
                    EXPECT_TRUE(inside) << v.body_y << " " << v.body_x;
                }
                if (inside || arrived == f - 1) arrived = f;
            }
            const auto [along, across] = velocity64(v.direction, v.speed);
            EXPECT_EQ(v.body_y, static_cast<std::int16_t>(was.body_y + along));
            EXPECT_EQ(v.body_x, static_cast<std::int16_t>(was.body_x + across));
        }
    }
    for (const MoveCase& c : MOVE_CASES) EXPECT_GT(frames[c.movement], 10) << "movement " << c.movement;
}

// The dying drift (movement 1): the body moves 16 back along the long axis a frame, not across,
// and the gatling stands 0x2200 along from it.
TEST(Stage1BossMovement, TheDyingDriftMovesTheBodyBackSixteenAFrame) {
    Bench b;
    while ((b.seen.empty() || b.seen.back().movement != 2) && b.s.frame() < 500) b.s.run(1);
    b.s.run(30);
    arcade_long_write(b.s.slot()->state, 0, 0);
    b.s.damage(b.s.frame() + 1, BODY, 1);
    b.s.run(1);
    ASSERT_EQ(b.seen.back().movement, 1);
    const int dying = b.s.frame();
    b.s.run(40);
    for (int f = dying + 1; f <= dying + 40; ++f) {
        SCOPED_TRACE(f);
        const Seen& was = b.at(f - 1);
        const Seen& v = b.at(f);
        EXPECT_EQ(v.movement, 1);
        EXPECT_EQ(v.body_y, static_cast<std::int16_t>(was.body_y - 16));
        EXPECT_EQ(v.body_x, was.body_x);
        EXPECT_EQ(v.gatling_y, static_cast<std::int16_t>(v.body_y - 0x2200));
        EXPECT_EQ(v.gatling_x, v.body_x);
    }
}

// The way down arrives on the frame that starts within 256 of (0x5C00, 0x1C00): started 256 across
// from it, the first step is also the last and the wander (direction 32, speed 0, no move) follows
// on the next frame; started 257 across, a second step at the fixed speed 4 comes first.
TEST(Stage1BossMovement, TheWayDownArrivesWithinTwoHundredFiftySix) {
    struct ArrivalCase {
        std::int16_t start_x;
        int steps;  // frames of movement 5 before the wander
    };
    for (const ArrivalCase& c : {ArrivalCase{0x1B00, 1}, ArrivalCase{0x1AFF, 2}}) {
        SCOPED_TRACE(c.start_x);
        Bench b;
        while ((b.seen.empty() || b.seen.back().movement != 2) && b.s.frame() < 500) b.s.run(1);
        boss_phase_stop_all();
        boss_attack_stop_all();
        b.s.run(2);
        b.s.entity(BODY)->y = 0x5C00;
        b.s.entity(BODY)->x = c.start_x;
        const int from = b.s.frame();
        reg_d0 = 5;
        boss_movement_start();
        b.s.run(c.steps + 2);
        std::int16_t y = 0x5C00, x = c.start_x;
        for (int k = 1; k <= c.steps; ++k) {
            SCOPED_TRACE(k);
            const Seen& v = b.at(from + k);
            EXPECT_EQ(v.movement, 5);
            EXPECT_EQ(v.speed, 4);
            EXPECT_EQ(v.direction, direction_to(y, x, 0x5C00, 0x1C00));
            const auto [along, across] = velocity64(v.direction, 4);
            y = static_cast<std::int16_t>(y + along);
            x = static_cast<std::int16_t>(x + across);
            EXPECT_EQ(v.body_y, y);
            EXPECT_EQ(v.body_x, x);
        }
        const Seen& w = b.at(from + c.steps + 1);
        EXPECT_EQ(w.movement, 2);
        EXPECT_EQ(w.direction, 32);
        EXPECT_EQ(w.speed, 0);
        EXPECT_EQ(w.body_y, y);
        EXPECT_EQ(w.body_x, x);
    }
}

}  // namespace stage1_boss_movement_cases
