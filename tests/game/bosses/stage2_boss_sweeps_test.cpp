// The stage-2 boss's shoulder-turret sweeps a, c and d on the bench, by loop: how the turrets are
// brought to their targets, when the sweep ticks and its volleys come, and where each tick's
// shots leave, where they head and how fast.
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bullets.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/video/fade.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"

namespace stage2_boss_sweeps_cases {

using test_support::EnemyScenario;
using test_support::constant;
using test_support::ShotRow;

constexpr std::size_t SHOULDER_A = 4, SHOULDER_B = 5, FLAGS = 10;
constexpr std::uint16_t SHOT = 7, VOLLEY = 11;
constexpr std::int16_t PLAYER_Y = 0x2000, PLAYER_X = 0x1C00;

// The shoulder turrets' muzzles, by (odd direction + 1) / 2.
constexpr std::int16_t MUZZLES[32][2] = {
    {2048, 0},      {2048, 256},    {2112, 576},    {1984, 768},    {1856, 1088},  {1664, 1280},  {1344, 1408},
    {1024, 1472},   {512, 1408},    {256, 1408},    {-256, 1344},   {-448, 1280},  {-704, 1088},  {-960, 832},
    {-1024, 512},   {-1152, 256},   {-1152, 0},     {-1152, -320},  {-1088, -640}, {-832, -832},  {-704, -1088},
    {-448, -1280},  {-192, -1408},  {192, -1472},   {576, -1472},   {960, -1472},  {1280, -1408}, {1728, -1344},
    {1984, -1152},  {2240, -960},   {2432, -704},   {2112, -256}};

// A shot as a row: its frame counted from the attack's start (1: the frame its start half ran),
// and its origin less the turret's position, half by half.

bool back64(int d) { return (d & 63) >= 16 && (d & 63) <= 48; }
bool back256(int d) { return (d & 255) >= 64 && (d & 255) <= 192; }

// What a turret standing at odd direction `t` fires on a tick of sweep `attack` (6 a, 8 c, 9 d) in
// frame `frame`.
std::vector<ShotRow> shots_of(std::uint8_t attack, bool second_loop, int t, int frame) {
    const int d = (t + 1) & 0x3E;
    const std::int16_t* m = MUZZLES[((t + 1) / 2) % 32];
    const std::uint32_t muzzle = constant(m[0], m[1]);
    // The 2CC ring offset of d: the unit vector times 4, added to the muzzle as one 32-bit sum.
    const std::uint32_t start = muzzle + test_support::rule_ring(d, 4);
    std::vector<ShotRow> v;
    const auto add = [&](int dir256, int speed, std::uint32_t from) { v.push_back({frame, SHOT, dir256 & 255, speed, from}); };
    if (attack == 6) {
        const int first[3][2] = {{-2, 4}, {0, 5}, {2, 6}};
        const int second[5][2] = {{-3, 4}, {0, 5}, {3, 6}, {6, 7}, {9, 8}};
        const auto fan = [&](const auto& list) {
            for (const auto& [turn, speed] : list) {
                const int dir = (d + turn) & 63;
                add(dir * 4, back64(dir) ? speed - 8 : speed, muzzle);
            }
        };
        second_loop ? fan(second) : fan(first);
    } else if (attack == 8) {
        const int D = d * 4;
        for (const int turn : {-2, 0, 2}) add(D + turn, back256(D + turn) ? -1 : 7, start);
        if (second_loop)
            for (const int turn : {3, -3}) add(D + turn, back256(D + turn) ? -3 : 5, start);
    } else {
        const auto group = [&](int dir, int backs, int fronts) {
            dir &= 63;
            if (back64(dir)) {
                for (int i = 0; i < backs; ++i) add(dir * 4, 2 * i, start);
            } else {
                for (int i = 0; i < fronts; ++i) add(dir * 4, 23 + 2 * i, start);
            }
        };
        group(d, 4, 2);
        if (second_loop) group(d + 4, 2, 1);
    }
    return v;
}

struct Turret {
    std::uint8_t direction;
    std::int16_t y, x;
};
struct Frame {
    Turret turret[2];
    int step;
    bool running;
};

struct SweepCase {
    std::uint8_t attack;
    std::uint16_t loop;
    int first_tick;    // the sweep's first countdown
    int volley_first;  // -1: no volley
    int volley_reload;
    int volley_speed;
};
constexpr SweepCase CASES[] = {
    {6, 0, 16, -1, 0, 0}, {6, 1, 16, -1, 0, 0}, {8, 0, 16, 32, 16, 6},
    {8, 1, 16, 32, 16, 6}, {9, 0, 68, 24, 2, 7}, {9, 1, 68, 24, 2, 7},
};

std::uint8_t aim(const Turret& t) {
    return static_cast<std::uint8_t>(
        test_support::rule_aim64(test_support::pair_of(static_cast<std::int16_t>(t.y), static_cast<std::int16_t>(t.x)),
                                 static_cast<std::uint16_t>(PLAYER_Y), static_cast<std::uint16_t>(PLAYER_X)));
}

// Each sweep turns its turrets to their targets (sweep a both to one even direction 32 + 2r,
// turret b taking turret a's value each frame; sweep c each at the player; sweep d each away from
// the player, aim + 32), then waits its first countdown (16; sweep d 68) and ticks every frame:
// each turret one step its own way, a turret landing on an odd direction firing the sweep's shot
// from its muzzle. The duration of 40 counts the ticks, the last one ends the attack. Sweeps c and
// d add volleys (type 11 from each turret away from where it points) after 32 then every 17
// frames (c: speed 6, three in the second loop) or after 24 then every 3 (d: speed 7, one).
TEST(Stage2BossSweeps, TurnTickAndFireFromTheShoulderTurretsByLoop) {
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
    for (const SweepCase& c : CASES) {
        SCOPED_TRACE(testing::Message() << "attack " << int(c.attack) << " loop " << c.loop);
        fades_reset();
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        EnemyScenario s;
        s.objects().player1(PLAYER_Y, PLAYER_X).loop(c.loop).record();
        s.place(STAGE2_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
        while (boss_present_b1() != 0x17 && s.frame() < 1000) s.run(1);
        ASSERT_EQ(boss_present_b1(), 0x17);
        while (arcade_word_read(s.entity(FLAGS), 8) != 0 && s.frame() < 2000) s.run(1);  // the shield
        boss_phase_stop_all();
        boss_attack_stop_all();
        BossSlot* slot = nullptr;
        const int start = s.frame();
        std::vector<Frame> frames;  // from the frame after the start on
        s.add_probe([&](EnemyScenario& sc, int) {
            Frame f{};
            for (int i = 0; i < 2; ++i) {
                const EnemyEntity* e = sc.entity(i == 0 ? SHOULDER_A : SHOULDER_B);
                f.turret[i] = {static_cast<std::uint8_t>(e->motion[0] & 63), e->y, e->x};
            }
            f.step = reinterpret_cast<const std::int16_t*>(slot->data)[1];
            f.running = false;
            for (const std::uint16_t w : sc.boss_frames.back().attacks) f.running |= w != 0 && (w & 0xFF) == c.attack;
            frames.push_back(f);
        });
        test_support::AttackPlan plan;
        plan.attack = c.attack;
        plan.frames = 300;
        plan.first = 1;
        plan.then = [&slot](BossSlot* started) {
            slot = started;
            reinterpret_cast<std::int16_t*>(slot->data)[0] = 40;
        };
        const test_support::AttackRun run = test_support::run_attack_on(s, plan);
        ASSERT_FALSE(frames.back().running);
        const auto at = [&](int frame) -> const Frame& { return frames.at(static_cast<std::size_t>(frame - start - 1)); };

        // The turn to the targets.
        int firing = 0;
        for (int f = start + 1; firing == 0; ++f) {
            SCOPED_TRACE(f);
            const Frame& v = at(f);
            if (c.attack == 6) {
                EXPECT_EQ(v.turret[1].direction, v.turret[0].direction) << "turret b takes turret a's value";
            }
            if (v.step == 1) firing = f;
            ASSERT_LT(f, start + 60);
        }
        const Frame& ready = at(firing);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            if (c.attack == 6) {
                EXPECT_EQ(ready.turret[i].direction & 1, 0) << "32 + 2r";
                EXPECT_NE(ready.turret[i].direction, 32) << "r is drawn again while 0";
            } else if (c.attack == 8) {
                EXPECT_EQ(ready.turret[i].direction, aim(ready.turret[i]));
            } else {
                EXPECT_EQ(ready.turret[i].direction, (aim(ready.turret[i]) + 32) & 63);
            }
        }

        // The ticks.
        const int first_tick = firing + c.first_tick + 1;
        for (int f = firing + 1; f < first_tick; ++f) {
            for (int i = 0; i < 2; ++i) EXPECT_EQ(at(f).turret[i].direction, ready.turret[i].direction) << f;
        }
        const int last_tick = first_tick + 39;
        EXPECT_EQ(static_cast<int>(frames.size()) + start, last_tick) << "the fortieth tick ends the attack";
        std::vector<ShotRow> expected_shots, fired_shots, expected_volleys, fired_volleys;
        std::vector<int> volley_frames, expected_volley_frames;
        for (int f = first_tick; f <= last_tick && f <= start + static_cast<int>(frames.size()); ++f) {
            const Frame& was = at(f - 1);
            const Frame& v = at(f);
            for (int i = 0; i < 2; ++i) {
                const int turn = ((v.turret[i].direction - was.turret[i].direction + 32) & 63) - 32;
                EXPECT_EQ(std::abs(turn), 1) << f;
                if (v.turret[i].direction & 1) {
                    for (const ShotRow& b : shots_of(c.attack, c.loop != 0, v.turret[i].direction, f - start))
                        expected_shots.push_back(b);
                }
            }
        }
        for (int f = firing + 1; f <= last_tick && c.volley_first >= 0; ++f) {
            const int n = f - (firing + c.volley_first + 1);
            if (n < 0 || n % (c.volley_reload + 1) != 0) continue;
            expected_volley_frames.push_back(f);
            const Frame& v = at(f);
            for (int i = 0; i < 2; ++i) {
                const int d = (v.turret[i].direction + 32) & 63;
                std::vector<int> dirs{d};
                if (c.loop != 0 && c.attack == 8) dirs = {d, (d - 1) & 63, (d + 1) & 63};
                for (const int dir : dirs)
                    expected_volleys.push_back({f - start, VOLLEY, dir * 4, c.volley_speed, 0});
            }
        }
        for (const ShotRow& x : run.shots) {
            const int frame = start + x.frame;
            ASSERT_GT(frame, start);
            const Frame& v = at(frame);
            // The turret it left: the nearer of the two.
            const auto near = [&](int i) {
                return std::abs(static_cast<std::int16_t>(x.origin >> 16) - v.turret[i].y) +
                       std::abs(static_cast<std::int16_t>(x.origin) - v.turret[i].x);
            };
            const Turret& t = v.turret[near(0) <= near(1) ? 0 : 1];
            const std::uint32_t from = constant(static_cast<std::int16_t>((x.origin >> 16) - static_cast<std::uint16_t>(t.y)),
                                                static_cast<std::int16_t>((x.origin & 0xFFFF) - static_cast<std::uint16_t>(t.x)));
            const ShotRow b{x.frame, x.type, x.direction, x.speed, from};
            if (x.type == VOLLEY) {
                fired_volleys.push_back({b.frame, b.type, b.direction, b.speed, 0});
                EXPECT_EQ(from, 0u) << "a volley leaves from the turret itself";
                if (volley_frames.empty() || volley_frames.back() != frame) volley_frames.push_back(frame);
            } else {
                fired_shots.push_back(b);
                EXPECT_GE(frame, first_tick);
            }
        }
        test_support::expect_shots(fired_shots, expected_shots);
        test_support::expect_shots(fired_volleys, expected_volleys);
        EXPECT_EQ(volley_frames, expected_volley_frames);
        EXPECT_GT(expected_shots.size(), 30u);
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
    }
}

}  // namespace stage2_boss_sweeps_cases
