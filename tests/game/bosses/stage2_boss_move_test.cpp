// The stage-2 boss's movements and animations that no mode of the fight starts (the rise, the
// rise sway, the sideways dash; the shoulder turrets' aims, the torso close and the recoil), each
// started alone on a boss held in its fight, against rows worked out by hand: the torso's direction
// and speed frame by frame, the waypoints it turns to and when it moves on, the frames and offsets
// of the parts an animation steps.
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/play/random.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/stage2_boss_bench.hpp"

namespace stage2_boss_move_test_cases {

using test_support::EnemyScenario;
using test_support::Stage2BossBench;

constexpr std::size_t TORSO = 0, SHOULDER_A = 4, SHOULDER_B = 5, OFFSETS = 11;
constexpr std::uint16_t PLAYER_Y = Stage2BossBench::PLAYER_Y, PLAYER_X = Stage2BossBench::PLAYER_X;

struct Motion {
    std::uint32_t at;
    int direction, speed, movement;
};

int aim64(std::uint32_t from, int y, int x) {
    return test_support::rule_aim64(from, static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(x));
}
int distance(std::uint32_t from, int y, int x) { return test_support::distance_to(from, y, x); }
int turned(int from, int to) { return test_support::rule_turned64(from, to); }
int step_to(int speed, int target) { return speed < target ? speed + 1 : speed > target ? speed - 1 : speed; }

// An isolated boss (the fight on, its modes, attacks and movement stopped) whose torso is put at
// `at` with speed `speed`; movement `index` is queued with the parameter words `params`, the draws
// of frame F starting from `cursor` + F. Returns the torso's motion after each frame and sets `start`
// to the frame whose step ran the movement's start half.
std::map<int, Motion> run_movement(std::uint8_t index, std::uint32_t at, int speed, std::vector<std::int16_t> params,
                                   std::uint16_t cursor, int frames, int& start) {
    std::map<int, Motion> out;
    Stage2BossBench b;
    b.isolate();
    b.s.run(2);
    EnemyEntity* torso = b.s.entity(TORSO);
    torso->y = static_cast<std::int16_t>(at >> 16);
    torso->x = static_cast<std::int16_t>(at & 0xFFFF);
    arcade_byte_write(torso, 27, static_cast<std::uint8_t>(speed));
    b.hold_draws_stepping(cursor);
    b.s.add_probe([&out](EnemyScenario& s, int frame) {
        const EnemyEntity* t = s.entity(TORSO);
        out[frame] = {test_support::pair_of(t), arcade_byte_read(t, 26), arcade_byte_read(t, 27),
                      s.boss_frames.empty() ? -1 : s.boss_frames.back().movement};
    });
    reg_d0 = index;
    boss_movement_start();
    auto* words = reinterpret_cast<std::int16_t*>(reg_a0);
    for (std::size_t i = 0; i < params.size(); ++i) words[i] = params[i];
    start = b.s.frame() + 1;
    b.s.run(frames);
    return out;
}

// Movement 7, the sideways dash: speed 8, turning one step a frame toward the dash waypoint of
// its index (0 at the start): (0x5C00, 0x2200), (0x6000, 0x1C00), (0x5E00, 0x1000), (0x5800,
// 0x2200), (0x5A00, 0x1600), (0x6000, 0x2800), (0x5E00, 0x1600), (0x5800, 0x2800); once the moved
// torso lies within 512 of it the index becomes the frame's masked draw AND 7.
TEST(Stage2BossMove, TheSidewaysDashTurnsThroughItsWaypoints) {
    const int waypoints[8][2] = {{0x5C00, 0x2200}, {0x6000, 0x1C00}, {0x5E00, 0x1000}, {0x5800, 0x2200},
                                 {0x5A00, 0x1600}, {0x6000, 0x2800}, {0x5E00, 0x1600}, {0x5800, 0x2800}};
    const std::uint16_t cursor = 0x20;
    int start = 0;
    const std::map<int, Motion> m = run_movement(7, 0x50001C00, 4, {}, cursor, 700, start);
    ASSERT_EQ(m.at(start).movement, 7);
    EXPECT_EQ(m.at(start).speed, 8);
    int index = 0, arrivals = 0;
    std::vector<int> visited;
    for (int f = start + 1; f <= start + 690; ++f) {
        SCOPED_TRACE(f - start);
        const Motion& was = m.at(f - 1);
        const Motion& now = m.at(f);
        const int* wp = waypoints[index];
        ASSERT_EQ(now.direction, turned(was.direction, aim64(was.at, wp[0], wp[1])));
        ASSERT_EQ(now.speed, 8);
        if (distance(now.at, wp[0], wp[1]) <= 512) {
            index = test_support::written::Draws(static_cast<std::uint16_t>((cursor + f) & 0xFF)).masked() & 7;
            visited.push_back(index);
            ++arrivals;
        }
    }
    EXPECT_GE(arrivals, 3);
}

// Movement 4, the rise: toward (0x5C00, 0x1C00), the direction set straight at it each frame, the
// target speed the distance >> 7, a speed step every second frame; within 256 it queues the
// wander (movement 5), which runs from the next frame.
TEST(Stage2BossMove, TheRiseHeadsStraightForItsPointThenWanders) {
    int start = 0;
    const std::map<int, Motion> m = run_movement(4, 0x40001000, 0, {}, 0x30, 500, start);
    ASSERT_EQ(m.at(start).movement, 4);
    int arrived = 0;
    for (int f = start + 1; f <= start + 500 && arrived == 0; ++f) {
        SCOPED_TRACE(f - start);
        const Motion& was = m.at(f - 1);
        const Motion& now = m.at(f);
        ASSERT_EQ(now.movement, 4);
        EXPECT_EQ(now.direction, aim64(was.at, 0x5C00, 0x1C00));
        const int d = distance(was.at, 0x5C00, 0x1C00);
        EXPECT_EQ(now.speed, (f - start) % 2 == 0 ? step_to(was.speed, d >> 7) : was.speed);
        if (d <= 256) arrived = f;
        if (HasFailure()) return;
    }
    ASSERT_NE(arrived, 0);
    EXPECT_EQ(m.at(arrived + 1).movement, 5);
}

// Movement 6, the rise sway, toward the two words queued with it (0x5000, 0x2C00 here): the
// direction straight at the target each frame; the target speed the distance >> 7 but at least 2,
// stepped every fifth frame; within 512 it has arrived: target speed 2 and a step every second
// frame; arrived at speed 2 or less it holds speed 2 and queues the wander.
TEST(Stage2BossMove, TheRiseSwaySlowsIntoItsTargetThenWanders) {
    int start = 0;
    const std::map<int, Motion> m = run_movement(6, 0x40001000, 0, {0x5000, 0x2C00}, 0x40, 700, start);
    ASSERT_EQ(m.at(start).movement, 6);
    int count = 4, reload = 4, target = 0, queued = 0;
    bool arrived = false;
    for (int f = start + 1; f <= start + 700 && queued == 0; ++f) {
        SCOPED_TRACE(f - start);
        const Motion& was = m.at(f - 1);
        const Motion& now = m.at(f);
        ASSERT_EQ(now.movement, 6);
        EXPECT_EQ(now.direction, aim64(was.at, 0x5000, 0x2C00));
        const int d = distance(was.at, 0x5000, 0x2C00);
        if (!arrived) {
            target = std::max(d >> 7, 2);
            if (d <= 512) {
                arrived = true;
                target = 2;
                reload = 1;
            }
        }
        int speed = was.speed;
        if (arrived && speed <= 2) {
            speed = 2;
            queued = f;
        }
        if (count == 0) {
            count = reload;
            speed = step_to(speed, target);
        } else {
            --count;
        }
        EXPECT_EQ(now.speed, speed);
        if (HasFailure()) return;
    }
    ASSERT_NE(queued, 0);
    EXPECT_EQ(m.at(queued + 1).movement, 5);
    EXPECT_GT(m.at(queued).speed, 0);
}

// ---- Animations ----

struct AnimRun {
    std::map<int, std::array<int, 6>> at;  // per frame: shoulder a and b directions, torso frame, cannon, recoil, mount
    int start = 0;
    std::vector<int> ended;  // frames after which the animation no longer ran
};

AnimRun run_animation(std::uint8_t index, int frames, bool torso_open = false) {
    AnimRun r;
    Stage2BossBench b;
    b.isolate();
    b.s.run(2);
    if (torso_open) {
        reg_d0 = 2;  // the torso idle would keep stepping the torso's frame
        boss_animation_stop();
        arcade_word_write(b.s.entity(TORSO), 10, 28);
    }
    b.s.add_probe([&r, index](EnemyScenario& s, int frame) {
        r.at[frame] = {arcade_byte_read(s.entity(SHOULDER_A), 26),
                       arcade_byte_read(s.entity(SHOULDER_B), 26),
                       static_cast<std::int16_t>(arcade_word_read(s.entity(TORSO), 10)),
                       static_cast<std::int16_t>(arcade_word_read(s.entity(OFFSETS), 6)),
                       static_cast<std::int16_t>(arcade_word_read(s.entity(OFFSETS), 8)),
                       static_cast<std::int16_t>(arcade_word_read(s.entity(OFFSETS), 10))};
        reg_d0 = index;
        boss_animation_running();
        if (cond_flag == 0) r.ended.push_back(frame);
    });
    reg_d0 = index;
    boss_animation_start();
    r.start = b.s.frame() + 1;
    b.s.run(frames);
    return r;
}

// Animations 4 and 5: each frame each shoulder turret turns one step toward the 64-step aim from
// its own place at player 1 (at (0x2000, 0x1C00)); the wide aim turns turret a toward that aim + 20
// and turret b toward it + 44.
TEST(Stage2BossMove, TheShoulderTurretAimsTurnOneStepAFrame) {
    for (const auto& [index, add_a, add_b] : {std::tuple{4, 0, 0}, {5, 20, 44}}) {
        SCOPED_TRACE(index);
        std::uint32_t turret_a = 0, turret_b = 0;
        AnimRun r;
        {
            Stage2BossBench b;
            b.isolate();
            b.s.run(2);
            turret_a = test_support::pair_of(b.s.entity(SHOULDER_A));
            turret_b = test_support::pair_of(b.s.entity(SHOULDER_B));
        }
        r = run_animation(static_cast<std::uint8_t>(index), 40);
        for (int f = r.start + 1; f < r.start + 40; ++f) {
            SCOPED_TRACE(f - r.start);
            const auto& was = r.at.at(f - 1);
            const auto& now = r.at.at(f);
            EXPECT_EQ(now[0], turned(was[0], (aim64(turret_a, PLAYER_Y, PLAYER_X) + add_a) & 63));
            EXPECT_EQ(now[1], turned(was[1], (aim64(turret_b, PLAYER_Y, PLAYER_X) + add_b) & 63));
        }
        EXPECT_TRUE(r.ended.empty()) << "it never ends by itself";
    }
}

// Animation 7, the torso close, from a torso opened to 28: 32 frames of waiting (the start's call
// the first), then its countdown of 2 runs out on the third call after (frame 34): the torso's
// frame 24, then one step of 4 every 3 frames: 20, 16, 12, 8, 4 and 0 on frame 52, where it ends
// and the torso idle starts again.
TEST(Stage2BossMove, TheTorsoCloseWaitsThenClosesEveryThirdFrame) {
    const AnimRun r = run_animation(7, 70, true);
    std::vector<std::pair<int, int>> steps;  // (frame from the start, torso frame) on every change
    int frame = 28;
    for (int f = r.start; f < r.start + 53; ++f) {
        if (r.at.at(f)[2] != frame) {
            frame = r.at.at(f)[2];
            steps.push_back({f - r.start, frame});
        }
    }
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{34, 24}, {37, 20}, {40, 16}, {43, 12}, {46, 8}, {49, 4}, {52, 0}}));
    ASSERT_FALSE(r.ended.empty());
    EXPECT_EQ(r.ended.front() - r.start, 52);
}

// Animation 8, the recoil, from a closed cannon: the start's call is its first phase-1 frame,
// recoil offset + 256 and cannon frame + 16 a frame; at cannon frame 32 phase 2: recoil - 32 and
// cannon frame + 4 a frame; at 64 both go to 0 and it ends (frame 9).
TEST(Stage2BossMove, TheRecoilKicksBackThenSettles) {
    const AnimRun r = run_animation(8, 14);
    std::vector<std::pair<int, int>> seen;  // (cannon frame, recoil)
    for (int f = r.start; f < r.start + 11; ++f) seen.push_back({r.at.at(f)[3], r.at.at(f)[4]});
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{16, 256}, {32, 512}, {36, 480}, {40, 448}, {44, 416}, {48, 384},
                                                       {52, 352}, {56, 320}, {60, 288}, {0, 0}, {0, 0}}));
    ASSERT_FALSE(r.ended.empty());
    EXPECT_EQ(r.ended.front() - r.start, 9);
}

// Animation 1, the radome idle, with the spin stopped and every frame's draws from cursor 1: its
// pick waits the masked draw 53 (entry 2), takes a random reload and the masked target 2 (entry
// 4); the radome holds its frame through the 53 frames of waiting (the start's call the first)
// and then turns one step toward 2 within the next two frames.
TEST(Stage2BossMove, TheRadomeIdleWaitsItsDrawBeforeTurning) {
    Stage2BossBench b;
    b.isolate();
    reg_d0 = 3;
    boss_animation_stop();
    b.s.run(2);
    const int before = arcade_byte_read(b.s.entity(8), 26);
    ASSERT_NE(before, 2);
    std::vector<int> frames;
    b.s.add_probe([&frames](EnemyScenario& s, int) { frames.push_back(arcade_byte_read(s.entity(8), 26)); });
    b.hold_draws(1);
    reg_d0 = 1;
    boss_animation_start();
    b.s.run(55);
    ASSERT_EQ(frames.size(), 55u);
    for (std::size_t i = 0; i < 53; ++i) EXPECT_EQ(frames[i], before) << i;
    EXPECT_EQ(frames[54], turned(before, 2));
}

}  // namespace stage2_boss_move_test_cases
