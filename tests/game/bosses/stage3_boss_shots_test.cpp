// What the player sees of the stage-3 boss's first-phase guns: where the six-gun's volleys and
// main gun b's streams leave, their directions, speeds and types, worked out from the six-gun's
// muzzle table, its spread and rotation, and main gun b's muzzle and speed steps.
#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "tests/game/bosses/stage3_boss_bench.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage3_boss_shots_test_cases {

using test_support::EnemyScenario;
using test_support::ScenarioBullet;
using test_support::Stage3Bench;
using test_support::fired_speed;
using test_support::halves;
using test_support::pair_of;

// The first phase's first cycle: each frame's bullets and the body's place, and which of the
// six-gun (fire 5) and main gun b (fire 6) ran.
struct FirstCycle {
    std::map<int, std::vector<ScenarioBullet>> shots;
    std::map<int, std::uint32_t> body;
    std::map<int, bool> six_gun, main_gun_b;
    std::map<int, int> bonus;  // the global speed bonuses of the frame
};

const FirstCycle& first_cycle() {
    static const FirstCycle recorded = [] {
        FirstCycle r;
        Stage3Bench b;
        b.s.add_pass_probe([&r](EnemyScenario& sc, int frame) {
            for (const auto& x : sc.bullets)
                if (x.frame == frame) r.shots[frame].push_back(x);
            bullets_clear();
            if (sc.entity(0) != nullptr)
                r.body[frame] = pair_of(sc.entity(0));
            r.bonus[frame] = g_bullet_speed_bonus + g_hyper_bullet_speed;
            r.six_gun[frame] = Stage3Bench::attack_running(5);
            r.main_gun_b[frame] = Stage3Bench::attack_running(6);
        });
        b.s.run(2500);
        return r;
    }();
    return recorded;
}

// The six-gun's volleys: from the body, the six muzzles in order (-1216, -2176), (-2752, -2496),
// (-3840, -1600), (-1216, 2176), (-2752, 2496), (-3840, 1600) fire A at d + 19, B at d, A at
// d - 19, A at d - 19 + 128, B at d + 128, A at d + 19 + 128; A is speed word 12 type 4, B speed
// word 12 type 3; the burst direction d lies from 128 to 255 (or is 0) and turns 7 a volley.
TEST(Stage3BossShots, TheSixGunFiresFromItsSixMuzzlesAroundTheBurstDirection) {
    const FirstCycle& r = first_cycle();
    std::vector<int> volleys;
    for (const auto& [frame, list] : r.shots)
        if (r.six_gun.at(frame) && list.size() == 6) volleys.push_back(frame);
    ASSERT_GE(volleys.size(), 10u);
    const int muzzles[6][2] = {{-1216, -2176}, {-2752, -2496}, {-3840, -1600},
                               {-1216, 2176},  {-2752, 2496},  {-3840, 1600}};
    const int turns[6] = {19, 0, -19, -19 + 128, 128, 19 + 128};
    const std::uint16_t types[6] = {4, 3, 4, 4, 3, 4};
    int d_before = -1;
    for (std::size_t v = 0; v < 10; ++v) {
        const auto& volley = r.shots.at(volleys[v]);
        const std::uint32_t p = r.body.at(volleys[v]);
        const int d = volley[1].direction;
        if (v == 0) {
            EXPECT_TRUE(d >= 128 || d == 0) << d;
        } else {
            EXPECT_EQ((d - d_before) & 0xFF, 7) << v;
        }
        d_before = d;
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(volley[i].direction, (d + turns[i]) & 0xFF) << v << " " << i;
            EXPECT_EQ(volley[i].type, types[i]) << v << " " << i;
            EXPECT_EQ(volley[i].speed, fired_speed(12, types[i], r.bonus.at(volleys[v]))) << v << " " << i;
            EXPECT_EQ(volley[i].origin, halves(p, muzzles[i][0], muzzles[i][1])) << v << " " << i;
        }
    }
}

// Main gun b: each shot from 0x1E00 below the body, aimed from there at the player, type 11; the
// first stream's shots start at speed word -3 and each is 2 faster than the one before.
TEST(Stage3BossShots, MainGunBStreamsLeaveBelowTheBodyAimedAndQuickening) {
    const FirstCycle& r = first_cycle();
    std::vector<ScenarioBullet> stream;
    std::vector<std::uint32_t> from;
    std::vector<int> bonus;
    for (const auto& [frame, list] : r.shots) {
        if (!r.main_gun_b.at(frame)) continue;
        for (const auto& b : list)
            if (b.type == 11) {
                stream.push_back(b);
                from.push_back(r.body.at(frame));
                bonus.push_back(r.bonus.at(frame));
            }
    }
    ASSERT_GE(stream.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t muzzle = halves(from[i], -0x1E00, 0);
        EXPECT_EQ(stream[i].origin, muzzle) << i;
        EXPECT_EQ(stream[i].direction, test_support::rule_aim256(muzzle, 0x1000, 0x1C00)) << i;
        EXPECT_EQ(stream[i].speed, fired_speed(-3 + 2 * static_cast<int>(i), 11, bonus[i])) << i;
    }
}

// Main gun b written out: the boss held still (no mode, no movement) and player 1 put straight
// below the muzzle, on the body's short half, so every shot heads straight down (128). The first
// stream: four shots 5 frames apart (the interval reload 4), from the body less 0x1E00 along
// (half by half), type 11 at the speed words -3, -1, 1 and 3 (2 faster each), the first once the
// first delay of 48 has run out (frame 48, the frame after the start 0); the second stream of 9
// from -3 again, its first 24 + 1 frames after the first stream's last (the pause run out).
TEST(Stage3BossShots, MainGunBHeldStillFiresItsStreamsStraightDownAtThePlayerBelow) {
    Stage3Bench b;
    b.to_fight_held();
    const std::uint32_t body = pair_of(b.s.entity(0));
    b.s.player1(0x1000, static_cast<std::uint16_t>(body));
    test_support::ShotRecorder shots(b.s);
    shots.start_at(b.s.frame() + 1);
    reg_d0 = 6;
    boss_attack_start();
    b.s.run(150);
    const std::uint32_t muzzle = halves(body, -0x1E00, 0);
    ASSERT_FALSE(shots.rows().empty());
    const int first = 48;
    std::vector<test_support::ShotRow> expected;
    for (int k = 0; k < 4; ++k) expected.push_back({first + 5 * k, 11, 128, -3 + 2 * k, muzzle});
    const int second = first + 15 + 24 + 1;  // 88
    for (int k = 0; k < 9 && second + 5 * k < 150; ++k) expected.push_back({second + 5 * k, 11, 128, -3 + 2 * k, muzzle});
    test_support::expect_shots(shots.rows(0, 149), expected);
    EXPECT_EQ(pair_of(b.s.entity(0)), body) << "the body held still";
}

}  // namespace stage3_boss_shots_test_cases
