// The stage-1 boss's attacks, each through one whole cycle on the bench (started alone on a boss
// whose fight is on, player 1 fixed at (0x1000, 0x1C00)): every bullet it fires (frame from the
// attack's start, type, direction, speed word, origin) and the frame it ends, against a table of
// the boss's own values; random draws come from a set cursor.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/bullets.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/runtime/registers.hpp"
#include "tests/game/bosses/stage1_boss_bench.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage1_boss_tables_cases {

using test_support::EnemyScenario;
using test_support::halves;
using test_support::ScenarioRequest;
using test_support::ShotRow;

constexpr std::uint8_t BOSS_KIND = 14;
constexpr std::size_t BODY = 0, RIGHT = 1, LEFT = 3, GATLING = 5, TURRETS = 6;
constexpr std::uint16_t PLAYER_Y = 0x1000, PLAYER_X = 0x1C00;
// The side muzzles, subtracted from the side's pair as one 32-bit value.
constexpr std::uint32_t RIGHT_MUZZLE = 0x093FFEC0, LEFT_MUZZLE = 0x09400140;

// How one attack is run: its number and parameter words, the loop and edition, the body's hit
// points (-1: as the fight left them), the random cursor set just before the attack's start
// frame, and how many frames are watched.
struct AttackSetup {
    std::uint8_t attack;
    std::vector<std::uint16_t> params;
    std::uint16_t loop = 0;
    bool ivory = false;
    std::int32_t body_hp = -1;
    std::uint16_t cursor = 0x40;
    int frames = 120;
    std::int16_t gun = 0;  // the gatling's gun direction (-7 to 7, 0 straight)
    int beside = -1;       // an attack started on the same frame in the slot after (-1: none)
    // Held still: the movement stopped and the body and sides put at HELD_BODY, HELD_RIGHT and
    // HELD_LEFT, player 1 at (player_y, PLAYER_X).
    bool held = false;
    std::uint16_t player_y = PLAYER_Y;
};

// The held boss: the body at (0x5000, 0x1C00); the right side at (0x5800, 0x1AC0) and the left at
// (0x5800, 0x1D40), so both muzzles stand at (0x5800 - 0x0940, 0x1C00) = 0x4EC01C00, straight
// above player 1 at (0x1000, 0x1C00).
constexpr std::uint32_t HELD_BODY = 0x50001C00, HELD_RIGHT = 0x58001AC0, HELD_LEFT = 0x58001D40;

// What the run saw, frames counted from the one whose step ran the attack's start (0): the
// bullets, the spawn requests, the frame the attack ended in and the entities' pairs after each
// frame's enemy pass.
using test_support::AttackRun;
constexpr std::size_t FOLLOWED = 9;  // the body, the sides and their rotors, the gatling, the turrets

AttackRun run_attack(const AttackSetup& c) {
    EnemyScenario s;
    test_support::stage1_boss_bench_start(s, c.ivory);
    s.loop(c.loop);
    s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
    s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
    while (boss_present_b1() != 0x17 && s.frame() < 400) s.run(1);
    EXPECT_EQ(boss_present_b1(), 0x17) << "the fight is on";
    if (c.body_hp >= 0) arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(c.body_hp));
    boss_phase_stop_all();
    boss_attack_stop_all();
    s.run(2);
    if (c.held) {
        boss_movement_stop();
        for (const auto& [e, at] : {std::pair{BODY, HELD_BODY}, {RIGHT, HELD_RIGHT}, {LEFT, HELD_LEFT}}) {
            s.entity(e)->y = static_cast<std::int16_t>(at >> 16);
            s.entity(e)->x = static_cast<std::int16_t>(at & 0xFFFF);
        }
        s.player1(c.player_y, PLAYER_X);
    }
    reinterpret_cast<std::uint16_t*>(s.entity(GATLING))[6] = static_cast<std::uint16_t>(c.gun);
    test_support::AttackPlan plan;
    plan.attack = c.attack;
    plan.params = c.params;
    plan.cursor = c.cursor;
    plan.frames = c.frames;
    plan.run_on = true;  // every watched frame, an attack started beside it included
    plan.entities = FOLLOWED;
    if (c.beside >= 0) plan.then = [&c](BossSlot*) { test_support::boss_attack_started(static_cast<std::uint8_t>(c.beside)); };
    AttackRun r = test_support::run_attack_on(s, plan);
    test_support::stage1_boss_bench_end();
    return r;
}

// A draw of rng_next at the cursor set, `n` draws on (1 the first), as a byte.
std::uint8_t draw(const AttackSetup& c, int n) { return static_cast<std::uint8_t>(rng_values[(c.cursor + n) & 0xFF]); }
std::uint8_t dir(int d) { return static_cast<std::uint8_t>(d); }
// The 256-step aim from `from` at player 1, by the aiming rule (no call into the game).
int aim_from(std::uint32_t from) { return test_support::rule_aim256(from, PLAYER_Y, PLAYER_X); }

struct Expected {
    std::vector<ShotRow> shots;
    int end;
};

// The cases of an attack: the setup and the table worked out for it from the run's own part
// positions (where a part stood when it fired) and the set draws.
struct Case {
    const char* name;
    AttackSetup setup;
    Expected (*table)(const AttackSetup&, const AttackRun&);
};

bool runs_in(bool ivory) {
#if EMBER_EDITION
    return !ivory;
#else
    (void)ivory;
    return true;
#endif
}

// A case of an edition this program does not build is left out.
void check(const Case& c) {
    if (!runs_in(c.setup.ivory)) return;
    SCOPED_TRACE(c.name);
    const AttackRun r = run_attack(c.setup);
    const Expected e = c.table(c.setup, r);
    test_support::expect_shots(r.shots, e.shots);
    EXPECT_EQ(r.end, e.end) << "the frame the attack ends";
}


// ---- 11: front guns rage, four volleys 9 frames apart from the start, guns 1, 3, 0, 2 ----

Expected front_guns(const AttackSetup& c, const AttackRun& r) {
    if (c.ivory && c.body_hp > 18635) return {{}, -1};  // held while the body is strong
    const int guns[4][2] = {{-5312, 1024}, {-5952, 1024}, {-5312, -1024}, {-5952, -1024}};
    Expected e{{}, 27};
    for (int v = 0; v < 4; ++v)
        for (const auto& g : guns) e.shots.push_back({9 * v, 19, 128, 8, halves(r.part(9 * v, BODY), g[0], g[1])});
    return e;
}

TEST(Stage1BossTables, FrontGunsRage) {
    const Case cases[] = {
        {"first loop", {11, {}}, front_guns},
        {"second loop: fixed fire, one bullet a gun", {11, {}, 1}, front_guns},
        {"Ivory Crown, body at 18635", {11, {}, 0, true, 18635}, front_guns},
        {"Ivory Crown, body at 18636: held", {11, {}, 0, true, 18636}, front_guns},
    };
    for (const Case& c : cases) check(c);
}

// ---- 12: front guns spread, two volleys 17 frames apart: five from gun 0, five from gun 1 ----

// A 256-step two-way call: one bullet, or in the second loop two at -8 and +8.
void two_way(std::vector<ShotRow>& out, const AttackSetup& c, int frame, std::uint16_t type, int d, int speed,
             std::uint32_t from) {
    if (c.loop == 0) {
        out.push_back({frame, type, dir(d), speed, from});
        return;
    }
    out.push_back({frame, type, dir(d - 8), speed, from});
    out.push_back({frame, type, dir(d + 8), speed, from});
}

Expected front_spread(const AttackSetup& c, const AttackRun& r) {
    if (c.ivory && c.body_hp > 18635) return {{}, -1};
    const int d = c.ivory ? 132 : 128, e = c.ivory ? 124 : 128, s = c.ivory ? 18 : 12;
    Expected x{{}, 17};
    for (const int f : {0, 17}) {
        for (const int k : {0, 1, 2, -1, -2}) two_way(x.shots, c, f, 19, d + k * s, 0, halves(r.part(f, BODY), -5312, -1024));
        for (const int k : {0, 1, 2, -1, -2}) two_way(x.shots, c, f, 19, e + k * s, 0, halves(r.part(f, BODY), -5312, 1024));
    }
    return x;
}

TEST(Stage1BossTables, FrontGunsSpread) {
    const Case cases[] = {
        {"first loop", {12, {}}, front_spread},
        {"second loop", {12, {}, 1}, front_spread},
        {"Ivory Crown", {12, {}, 0, true, 18635}, front_spread},
        {"Ivory Crown, held", {12, {}, 0, true, 20000}, front_spread},
    };
    for (const Case& c : cases) check(c);
}

// ---- 0: body ports rage: seven volleys every other frame from frame 17, aimed from the body
// plus the first draw, widening by 7 from 8 and 4 faster each (Ivory Crown: ports 0 and 1 only,
// 2 faster each) ----

Expected ports_rage(const AttackSetup& c, const AttackRun& r) {
    if (c.ivory && c.body_hp > 18635) return {{}, -1};
    const int d = aim_from(r.part(0, BODY)) + draw(c, 1);
    Expected e{{}, 29};
    for (int v = 0; v < 7; ++v) {
        const int f = 17 + 2 * v, speed = (c.ivory ? 2 : 4) * v, spread = 8 + 7 * v;
        const std::uint32_t body = r.part(f, BODY);
        if (!c.ivory) {
            two_way(e.shots, c, f, 3, d + 2, speed, halves(body, -2688, -576));
            two_way(e.shots, c, f, 3, d - 2, speed, halves(body, -2688, 576));
        }
        two_way(e.shots, c, f, 3, d + spread, speed, halves(body, -1152, -896));
        two_way(e.shots, c, f, 3, d - spread, speed, halves(body, -1152, 896));
    }
    return e;
}

TEST(Stage1BossTables, BodyPortsRage) {
    const Case cases[] = {
        {"first loop", {0, {}}, ports_rage},
        {"another draw", {0, {}, 0, false, -1, 0x9C}, ports_rage},
        {"second loop", {0, {}, 1}, ports_rage},
        {"Ivory Crown", {0, {}, 0, true, 18635}, ports_rage},
        {"Ivory Crown, held", {0, {}, 0, true, 18636}, ports_rage},
    };
    for (const Case& c : cases) check(c);
}


// ---- 1: turrets scatter (shot reload, volleys, speed base): each turret turns a step a frame
// from 32 toward 32 plus its draw; the frame after all four are on target the sweep starts (up
// to past 47, down to 16) and a three-way volley from each turret goes at once and then every
// reload + 1 frames, at the base less 4 (Ivory Crown 5) ----

// One step of a 64-step direction toward a target.
int turned(int d, int target) { return test_support::rule_turned64(d, target); }

Expected turrets(const AttackSetup& c, const AttackRun& r) {
    const int reload = c.params[0], speed = static_cast<std::int16_t>(c.params[2]) + (c.ivory ? -5 : -4);
    const std::uint32_t offsets[4] = {test_support::constant(0x09C0, 0x0400), test_support::constant(0x09C0, -0x03C0),
                                      test_support::constant(0x0F40, 0x0600), test_support::constant(0x0F40, -0x0640)};
    std::array<int, 4> d{32, 32, 32, 32}, target{};
    for (int i = 0; i < 4; ++i) target[i] = dir(32 + draw(c, i + 1));
    int f = 0;
    for (bool all = false; !all;) {
        ++f;
        all = true;
        for (int i = 0; i < 4; ++i) {
            d[i] = turned(d[i], target[i]);
            all = all && d[i] == (target[i] & 63);
        }
    }
    Expected e{{}, -1};
    int sweep = 0, count = 0;
    for (int volleys = c.params[1]; volleys > 0;) {
        ++f;
        for (int i = 0; i < 4; ++i) {
            if ((sweep & 1 << i) == 0) {
                if (++d[i] > 47) sweep |= 1 << i;
            } else if (--d[i] <= 16) {
                sweep &= ~(1 << i);
            }
        }
        if (count != 0) {
            --count;
            continue;
        }
        count = reload;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t from = test_support::offset_from(r.part(f, BODY), offsets[i]);
            const int d256 = 4 * (d[i] & 63);
            if (c.loop == 0) {
                e.shots.push_back({f, 12, d256, speed, from});
            } else {
                e.shots.push_back({f, 12, dir(d256), speed + 2, from});
                e.shots.push_back({f, 12, dir(d256 - 8), speed, from});
                e.shots.push_back({f, 12, dir(d256 + 8), speed, from});
            }
        }
        if (--volleys == 0) e.end = f;
    }
    return e;
}

TEST(Stage1BossTables, TurretsScatter) {
    const Case cases[] = {
        {"first loop, the first normal mode's 48 volleys", {1, {4, 48, 8}, 0, false, -1, 0x40, 320}, turrets},
        {"other draws, 12 volleys every 4th frame", {1, {3, 12, 12}, 0, false, -1, 0xB3, 200}, turrets},
        {"second loop", {1, {4, 20, 8}, 1, false, -1, 0x40, 200}, turrets},
        {"Ivory Crown", {1, {5, 20, 8}, 0, true, -1, 0x40, 200}, turrets},
    };
    for (const Case& c : cases) check(c);
}

// ---- 3, 4: beams (shots, variant, speed): aimed from the side's muzzle as it stood at the start;
// a fan every 5 frames (variant 1 from the start frame, variant 2 from the next, variant 0 none),
// 4 faster each ----

Expected beam(const AttackSetup& c, const AttackRun& r) {
    const bool left = c.attack == 4;
    const int shots = c.params[0], variant = c.params[1], speed = static_cast<std::int16_t>(c.params[2]);
    const std::uint32_t muzzle = r.part(0, left ? LEFT : RIGHT) - (left ? LEFT_MUZZLE : RIGHT_MUZZLE);
    const int d = aim_from(muzzle), first = variant == 2 ? 1 : 0;
    Expected e{{}, first + 5 * (shots - 1)};
    for (int k = 0; k < shots && variant != 0; ++k) {
        const int f = first + 5 * k, s = speed + 4 * k;
        if (c.loop == 0) {
            for (const int t : {-20, 0, 20}) e.shots.push_back({f, 7, dir(d + t), s, muzzle});
        } else {
            for (int t = -30; t <= 30; t += 10) e.shots.push_back({f, 7, dir(d + t), s + 4, muzzle});
        }
    }
    return e;
}

TEST(Stage1BossTables, TheBeamsFireAFanEveryFiveFramesFromTheSidesMuzzle) {
    const auto minus2 = static_cast<std::uint16_t>(-2);
    const Case cases[] = {
        {"right, variant 1", {3, {8, 1, minus2}}, beam},
        {"left, variant 2", {4, {8, 2, 6}}, beam},
        {"right, variant 0: four silent steps", {3, {4, 0, 0}}, beam},
        {"left, second loop", {4, {8, 1, minus2}, 1}, beam},
        {"right, variant 2, second loop", {3, {8, 2, 10}, 1}, beam},
    };
    for (const Case& c : cases) check(c);
}

// ---- 5, 6: main guns, running until stopped: the first pair 56 (left 32) frames on, at 64
// (left 192) plus four draws, turning 11 a volley (Ivory Crown 15), every 7 frames with the
// reload one shorter after every fifth volley, down to 3 ----

Expected main_gun(const AttackSetup& c, const AttackRun& r) {
    const bool left = c.attack == 6;
    int count = left ? 32 : 56, d = (left ? 192 : 64) + 4 * draw(c, 1);
    int reload = c.loop != 0 ? (c.ivory ? 5 : 3) : (c.ivory ? 8 : 6);
    const int speed = c.loop != 0 ? (c.ivory ? -7 : -5) : -6, turn = (c.ivory ? 15 : 11) * (left ? -1 : 1);
    Expected e{{}, -1};
    for (int f = 0, volleys = 0; f < c.frames; ++f) {
        if (count != 0) {
            --count;
            continue;
        }
        count = reload;
        if (++volleys % 5 == 0) reload = std::max(reload - 1, 3);
        const std::uint32_t muzzle = r.part(f, left ? LEFT : RIGHT) - (left ? LEFT_MUZZLE : RIGHT_MUZZLE);
        two_way(e.shots, c, f, 19, d, speed, muzzle);
        two_way(e.shots, c, f, 19, d + 128, speed, muzzle);
        if (c.loop != 0) {
            e.shots.push_back({f, 19, dir(d + 192), speed, muzzle});
            e.shots.push_back({f, 19, dir(d + 64), speed, muzzle});
        }
        d = dir(d + turn);
    }
    return e;
}

TEST(Stage1BossTables, TheMainGunsTurnTheirPairsAndQuickenEveryFifthVolley) {
    const Case cases[] = {
        {"right", {5, {}, 0, false, -1, 0x40, 260}, main_gun},
        {"left, another draw", {6, {}, 0, false, -1, 0x77, 260}, main_gun},
        {"right, second loop", {5, {}, 1, false, -1, 0x40, 200}, main_gun},
        {"left, Ivory Crown", {6, {}, 0, true, -1, 0x40, 260}, main_gun},
        {"right, Ivory Crown second loop", {5, {}, 1, true, -1, 0x40, 200}, main_gun},
    };
    for (const Case& c : cases) check(c);
}

// ---- 14: side spread, running until stopped: a shot at once, then bursts of one shot, the
// first 145 frames on, each burst count 4 shorter (from 80, not below 16) and its shot 12 frames
// after it; each shot aims from each side's pair less 2368 along and 320 out (one 32-bit sum: the
// side's muzzle) and fans from its muzzle ----

Expected side_spread(const AttackSetup& c, const AttackRun& r) {
    int burst_reload = 80, burst = 144, shots = 1, count = 0;
    Expected e{{}, -1};
    for (int f = 0; f < c.frames; ++f) {
        if (shots == 0) {
            if (burst != 0) {
                --burst;
                continue;
            }
            if (burst_reload > 16) burst_reload -= 4;
            burst = burst_reload;
            shots = 1;
        }
        if (count != 0) {
            --count;
            continue;
        }
        count = 12;
        for (const std::size_t side : {RIGHT, LEFT}) {
            const std::uint32_t at = r.part(f, side), muzzle = at - (side == LEFT ? LEFT_MUZZLE : RIGHT_MUZZLE);
            const int aim = aim_from(muzzle);
            if (c.loop == 0) {
                for (const int k : {-2, 0, 2}) e.shots.push_back({f, 4, dir(aim + k), -2, muzzle});
            } else {
                for (int k = 0; k < 7; ++k)
                    e.shots.push_back({f, static_cast<std::uint16_t>(c.ivory ? 4 : 3),
                                       dir(aim + (c.ivory ? -9 + 3 * k : -12 + 4 * k)), 0, muzzle});
            }
        }
        --shots;
    }
    return e;
}

TEST(Stage1BossTables, TheSideSpreadAimsFromEachSideAndShortensItsBursts) {
    const Case cases[] = {
        {"first loop", {14, {}, 0, false, -1, 0x40, 420}, side_spread},
        {"second loop", {14, {}, 1, false, -1, 0x40, 420}, side_spread},
        {"Ivory Crown", {14, {}, 0, true, -1, 0x40, 420}, side_spread},
        {"Ivory Crown second loop", {14, {}, 1, true, -1, 0x40, 420}, side_spread},
    };
    for (const Case& c : cases) check(c);
}

// The side spread's aim point is the side's pair plus (-2368, +320) (the right side) or less
// (2368, 320) (the left side), each as one 32-bit sum: a carry or borrow out of the short half
// moves the long half, and the point is the side's muzzle. The boss held still (no movement, so
// the sides stay where they are put), one side put by the field's edge and player 1 where a sum
// half by half would aim from: straight below the point taken as one long (128), or on it (0).
TEST(Stage1BossPairSums, TheSideSpreadAimsFromEachSidesMuzzlePoint) {
    const struct {
        const char* name;
        std::size_t side;
        std::uint32_t at, player, muzzle;
        int aim;
    } rows[] = {
        // 0x6000FF00 + 0xF6C00140 = 0x56C10040: the short half carries; the player a unit below.
        {"right", RIGHT, 0x6000FF00, 0x56C00040, 0x56C10040, 128},
        // 0x60000080 - 0x09400140 = 0x56BFFF40: the short half borrows; the player on the point.
        {"left", LEFT, 0x60000080, 0x56BFFF40, 0x56BFFF40, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EnemyScenario s;
        test_support::stage1_boss_bench_start(s, false);
        s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
        s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
        test_support::ShotRecorder shots(s);
        while (boss_present_b1() != 0x17 && s.frame() < 400) s.run(1);
        ASSERT_EQ(boss_present_b1(), 0x17) << "the fight is on";
        boss_phase_stop_all();
        boss_attack_stop_all();
        s.run(2);  // the movement the entrance queued has begun
        boss_movement_stop();
        s.entity(r.side)->y = static_cast<std::int16_t>(r.at >> 16);
        s.entity(r.side)->x = static_cast<std::int16_t>(r.at);
        s.player1(static_cast<std::uint16_t>(r.player >> 16), static_cast<std::uint16_t>(r.player));
        reg_set_w(reg_d0, 14);
        boss_attack_start();
        shots.start_at(s.frame() + 1);
        s.run(1);
        std::vector<ShotRow> fired;
        for (const ShotRow& x : shots.rows())
            if (x.origin == r.muzzle) fired.push_back(x);
        const std::vector<ShotRow> expected{{0, 4, (r.aim - 2) & 0xFF, -2, r.muzzle},
                                            {0, 4, r.aim, -2, r.muzzle},
                                            {0, 4, (r.aim + 2) & 0xFF, -2, r.muzzle}};
        test_support::expect_shots(fired, expected);
        EXPECT_EQ(test_support::pair_of(s.entity(r.side)), r.at) << "the side stood still";
        test_support::stage1_boss_bench_end();
    }
}

// ---- The volleys written out: the boss held still (see HELD_BODY), every aim along an axis ----

// The rows of the frames listed, from the run, for a table that writes out only those frames.
std::vector<ShotRow> frames_of(const std::vector<ShotRow>& rows, std::initializer_list<int> frames) {
    std::vector<ShotRow> out;
    for (const ShotRow& r : rows)
        if (std::find(frames.begin(), frames.end(), r.frame) != frames.end()) out.push_back(r);
    return out;
}

TEST(Stage1BossTables, HeldStillTheVolleysLeaveTheirGunsAtTheAxisAims) {
    struct Written {
        const char* name;
        AttackSetup setup;
        std::initializer_list<int> frames;  // the frames written out
        std::vector<ShotRow> rows;
        int end;  // the frame the attack ends (-1: runs on)
        std::size_t count;  // all bullets of the run
    };
    const auto minus2 = static_cast<std::uint16_t>(-2);
    const Written cases[] = {
        // Four volleys 9 frames apart, type 19 at 8 straight down (128) from the body plus
        // (-5312, +-1024), (-5952, +-1024) half by half: 0x5000 - 0x14C0 = 0x3B40, 0x5000 - 0x1740 =
        // 0x38C0; 0x1C00 + 0x400 = 0x2000, 0x1C00 - 0x400 = 0x1800.
        {"11 front guns rage", {11, {}, 0, false, -1, 0x40, 120, 0, -1, true}, {0, 27},
         {{0, 19, 128, 8, 0x3B402000}, {0, 19, 128, 8, 0x38C02000}, {0, 19, 128, 8, 0x3B401800}, {0, 19, 128, 8, 0x38C01800},
          {27, 19, 128, 8, 0x3B402000}, {27, 19, 128, 8, 0x38C02000}, {27, 19, 128, 8, 0x3B401800}, {27, 19, 128, 8, 0x38C01800}},
         27, 16},
        // d = the aim from the body (128, the player below) + the first draw at cursor 0x40
        // (entry 0x41: -3) = 125. Volley v at frame 17 + 2v, speed 4v, ports 2 and 3 at d + 2, d - 2
        // from the body plus (-2688, -+576): 0x5000 - 0xA80 = 0x4580, 0x1C00 -+ 0x240 = 0x19C0,
        // 0x1E40; ports 0 and 1 at d +- (8 + 7v) from the body plus (-1152, -+896): 0x4B80,
        // 0x1880 and 0x1F80. The last (v 6, frame 29): speed 24, spread 50.
        {"0 body ports rage", {0, {}, 0, false, -1, 0x40, 120, 0, -1, true}, {17, 29},
         {{17, 3, 127, 0, 0x458019C0}, {17, 3, 123, 0, 0x45801E40}, {17, 3, 133, 0, 0x4B801880}, {17, 3, 117, 0, 0x4B801F80},
          {29, 3, 127, 24, 0x458019C0}, {29, 3, 123, 24, 0x45801E40}, {29, 3, 175, 24, 0x4B801880}, {29, 3, 75, 24, 0x4B801F80}},
         29, 28},
        // Player 1 above the right muzzle (0x4EC01C00): the aim is 0 (straight up the long axis),
        // so the fan's -20 wraps to 236. Frames 0, 5, ... 35, speed -2 + 4k (the last 26).
        {"3 right beam, the player above", {3, {8, 1, minus2}, 0, false, -1, 0x40, 120, 0, -1, true, 0x6000}, {0, 35},
         {{0, 7, 236, -2, 0x4EC01C00}, {0, 7, 0, -2, 0x4EC01C00}, {0, 7, 20, -2, 0x4EC01C00},
          {35, 7, 236, 26, 0x4EC01C00}, {35, 7, 0, 26, 0x4EC01C00}, {35, 7, 20, 26, 0x4EC01C00}},
         35, 24},
        // The second loop's fan of seven, 10 apart from -30 (226) to +30, 4 faster: frame 0 at 2.
        {"4 left beam, second loop, the player above", {4, {8, 1, minus2}, 1, false, -1, 0x40, 120, 0, -1, true, 0x6000}, {0},
         {{0, 7, 226, 2, 0x4EC01C00}, {0, 7, 236, 2, 0x4EC01C00}, {0, 7, 246, 2, 0x4EC01C00}, {0, 7, 0, 2, 0x4EC01C00},
          {0, 7, 10, 2, 0x4EC01C00}, {0, 7, 20, 2, 0x4EC01C00}, {0, 7, 30, 2, 0x4EC01C00}},
         35, 56},
        // Both muzzles above the player (128): 126, 128, 130 at -2, type 4, right then left; the
        // second shot 12 frames after the first burst's wait (144 frames, then 76): frame 157.
        {"14 side spread", {14, {}, 0, false, -1, 0x40, 160, 0, -1, true}, {0, 157},
         {{0, 4, 126, -2, 0x4EC01C00}, {0, 4, 128, -2, 0x4EC01C00}, {0, 4, 130, -2, 0x4EC01C00},
          {0, 4, 126, -2, 0x4EC01C00}, {0, 4, 128, -2, 0x4EC01C00}, {0, 4, 130, -2, 0x4EC01C00},
          {157, 4, 126, -2, 0x4EC01C00}, {157, 4, 128, -2, 0x4EC01C00}, {157, 4, 130, -2, 0x4EC01C00},
          {157, 4, 126, -2, 0x4EC01C00}, {157, 4, 128, -2, 0x4EC01C00}, {157, 4, 130, -2, 0x4EC01C00}},
         -1, 12},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.name);
        const AttackRun r = run_attack(c.setup);
        test_support::expect_shots(frames_of(r.shots, c.frames), c.rows);
        EXPECT_EQ(r.shots.size(), c.count) << "all the bullets of the run";
        EXPECT_EQ(r.end, c.end) << "the frame the attack ends";
        EXPECT_EQ(r.part(0, BODY), HELD_BODY) << "the body held still";
        EXPECT_EQ(r.part(c.setup.frames - 1, RIGHT), HELD_RIGHT) << "the right side held still";
        EXPECT_EQ(r.part(c.setup.frames - 1, LEFT), HELD_LEFT) << "the left side held still";
    }
}

// ---- 13: gatling burst (base speed, rows), all on the frame after its start, from the gatling's
// muzzle for its gun direction (straight: 1408 along): a ring of 16 pairs from the draw r, each bullet off
// the muzzle by its direction's ring offset; then the rows of three, aimed from the gatling, each
// bullet with its own draw shifted across ----

Expected gatling(const AttackSetup& c, const AttackRun& r) {
    const int d = aim_from(r.part(0, GATLING));
    // The muzzles by gun direction -7 to 7.
    constexpr int muzzles[15][2] = {{-960, 1344},   {-1024, 1152}, {-1152, 1024}, {-1280, 768},  {-1344, 640},
                                    {-1344, 384},   {-1408, 192},  {-1408, 0},    {-1408, -192}, {-1344, -384},
                                    {-1344, -640},  {-1280, -768}, {-1152, -1024}, {-1024, -1152}, {-960, -1344}};
    const auto& o = muzzles[c.gun + 7];
    const std::uint32_t muzzle = r.part(1, GATLING) + test_support::constant(o[0], o[1]);
    Expected e{{}, 1};
    int ring = rng_unsigned_values[(c.cursor + 1) & 0xFF];
    for (int step = 0; step < 16; ++step, ring += 16) {
        for (const int k : {0, 4}) {
            const std::uint8_t rd = dir(ring + k);
            e.shots.push_back({1, 11, rd, -7, test_support::offset_from(muzzle, test_support::rule_ring(rd / 4, 6))});
        }
    }
    int base = static_cast<std::int16_t>(c.params[0]), n = 2;
    const auto jittered = [&] {
        const int jitter = rng_word_values[(c.cursor + n++) & 0x7F] >> 3;
        return test_support::pair_of(static_cast<std::int16_t>(muzzle >> 16), static_cast<std::int16_t>((muzzle & 0xFFFF) + jitter));
    };
    for (int row = 0; row < c.params[1]; ++row) {
        e.shots.push_back({1, 7, dir(d), base - 20, jittered()});
        base += c.ivory ? 1 : 2;
        e.shots.push_back({1, 7, dir(d + 3), base - 21, jittered()});
        e.shots.push_back({1, 7, dir(d - 3), base - 22, jittered()});
    }
    return e;
}

// A cursor whose first unsigned draw is a multiple of 4 (the ring's directions then lie on the
// 64 steps of its offset table), from `from` on.
std::uint16_t ring_cursor(std::uint16_t from) {
    std::uint16_t c = from;
    while (rng_unsigned_values[(c + 1) & 0xFF] % 4 != 0) ++c;
    return c;
}

TEST(Stage1BossTables, TheGatlingBurstFiresARingAndAimedRowsFromItsMuzzle) {
    const Case cases[] = {
        {"the first burst", {13, {13, 6}, 0, false, -1, ring_cursor(0x40), 8}, gatling},
        {"the third burst", {13, {21, 10}, 0, false, -1, ring_cursor(0xA0), 8}, gatling},
        {"Ivory Crown", {13, {13, 6}, 0, true, -1, ring_cursor(0x40), 8}, gatling},
        {"Ivory Crown, the second burst", {13, {17, 8}, 0, true, -1, ring_cursor(0x10), 8}, gatling},
    };
    for (const Case& c : cases) check(c);
    // Every gun direction's muzzle.
    for (std::int16_t gun = -7; gun <= 7; ++gun) {
        SCOPED_TRACE(gun);
        check({"by gun direction", {13, {13, 2}, 0, false, -1, ring_cursor(0x40), 8, gun}, gatling});
    }
}

// The gatling's ring written out, cursor 0x4B: the first unsigned draw (entry 0x4C) is 156, so
// the pairs run 156 and 160, 172 and 176, ... and the seventh, 252 and 256, wraps to 0. Each
// bullet (type 11 at -7) leaves the straight gun's muzzle, the gatling plus (-1408, 0) as one long,
// moved by its direction's 432 ring offset (the unit vector times 6) half by half:
//   156: fold 28 (137, 75), third quarter: (-822, -450)
//   160: fold 32 (125, 84), third quarter: (-750, -504)
//   252: fold 4 (177, 11), fourth quarter: (1062, -66)
//     0: fold 0 (179, 0): (1074, 0)
TEST(Stage1BossTables, TheGatlingRingsFirstPairAndItsWrapPastAFullTurn) {
    const AttackSetup setup{13, {13, 2}, 0, false, -1, 0x4B, 8};
    const AttackRun r = run_attack(setup);
    const std::uint32_t muzzle = r.part(1, GATLING) + test_support::constant(-1408, 0);
    const auto at = [&](int along, int across) { return test_support::halves(muzzle, along, across); };
    const std::vector<ShotRow> expected{{1, 11, 156, -7, at(-822, -450)},
                                        {1, 11, 160, -7, at(-750, -504)},
                                        {1, 11, 252, -7, at(1062, -66)},
                                        {1, 11, 0, -7, at(1074, 0)}};
    std::vector<ShotRow> seen;
    for (const ShotRow& x : r.shots)
        if (x.type == 11 && (x.direction == 156 || x.direction == 160 || x.direction == 252 || x.direction == 0))
            seen.push_back(x);
    test_support::expect_shots(seen, expected);
}

// ---- 8: main guns burst: two shells 25 frames apart, the first from the side the draw picks,
// then the other; each a request of kind 30 at that side's muzzle with its motion word and the
// speed adjustment (-1, Ivory Crown -3, one more for the second shot); the second loop adds a
// second shell of its own motion ----

// A cursor whose first unsigned draw has its low bit `bit` (the side the burst starts from).
std::uint16_t side_cursor(int bit) {
    std::uint16_t c = 0x40;
    while ((rng_unsigned_values[(c + 1) & 0xFF] & 1) != bit) ++c;
    return c;
}

TEST(Stage1BossTables, MainGunsBurst) {
    struct ShellCase {
        const char* name;
        AttackSetup setup;
    };
    const ShellCase cases[] = {
        {"first loop", {8, {}, 0, false, -1, side_cursor(0), 26}},
        {"first loop, the other side first", {8, {}, 0, false, -1, side_cursor(1), 26}},
        {"second loop", {8, {}, 1, false, -1, 0x40, 26}},
        {"Ivory Crown", {8, {}, 0, true, -1, 0x40, 26}},
        {"Ivory Crown second loop", {8, {}, 1, true, -1, side_cursor(1), 26}},
    };
    for (const ShellCase& c : cases) {
        if (!runs_in(c.setup.ivory)) continue;
        SCOPED_TRACE(c.name);
        const AttackRun r = run_attack(c.setup);
        bool left = (rng_unsigned_values[(c.setup.cursor + 1) & 0xFF] & 1) != 0;
        std::vector<std::array<int, 6>> expected, seen;  // frame, kind, long, short, motion, adjustment
        for (const int f : {0, 25}) {
            const std::uint32_t m = r.part(f, left ? LEFT : RIGHT) - (left ? LEFT_MUZZLE : RIGHT_MUZZLE);
            const int adjustment = (c.setup.ivory ? -3 : -1) + f / 25;
            expected.push_back({f, 30, static_cast<int>(m >> 16), static_cast<int>(m & 0xFFFF), c.setup.ivory ? 0x1C20 : 0x2020,
                                adjustment});
            if (c.setup.loop != 0)
                expected.push_back({f, 30, static_cast<int>(m >> 16), static_cast<int>(m & 0xFFFF), left ? 0x1A18 : 0x1A28,
                                    adjustment});
            left = !left;
        }
        for (const ScenarioRequest& q : r.requests)
            seen.push_back({q.frame, q.kind, q.state[0], q.state[1], q.state[2], static_cast<std::int16_t>(q.state[3])});
        EXPECT_EQ(seen, expected);
        EXPECT_TRUE(r.shots.empty());
        EXPECT_EQ(r.end, 25);
    }
}

// ---- The shell (kind 30) the burst requests: it bursts in its 32nd frame (Ivory Crown motion
// 0x1C20: 28th; the second loop's 0x1A28: 26th) into three rings of 16 from its place, each
// bullet off it by its ring's offset for its direction: d, d + 4, ... (type 3, the adjustment),
// d + 2, d + 6, ... (type 4, 5 slower; Ivory Crown 4), d + 4, ... (type 5, 5 slower again;
// Ivory Crown 3), with d the unsigned draw's low six bits ----

TEST(Stage1BossTables, TheShellBurstsIntoThreeRingsOfSixteen) {
    struct ShellCase {
        const char* name;
        bool ivory;
        std::uint16_t motion;
        std::int16_t adjustment;
        int burst;  // the frame of its burst, its first frame 1
    };
    const ShellCase cases[] = {
        {"first shot", false, 0x2020, -1, 32},
        {"second shot", false, 0x2020, 0, 32},
        {"second loop's right shell", false, 0x1A28, -1, 26},
        {"Ivory Crown", true, 0x1C20, -3, 28},
    };
    for (const ShellCase& c : cases) {
        if (!runs_in(c.ivory)) continue;
        SCOPED_TRACE(c.name);
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory ? 1 : 0;
#endif
        g_boss_present = 0;
        EnemyScenario s;
        s.objects().player1(PLAYER_Y, PLAYER_X).record();
        test_support::ShotRecorder shots(s);
        s.request(30, -1);
        const std::uint16_t words[4] = {0x5000, 0x1C00, c.motion, static_cast<std::uint16_t>(c.adjustment)};
        for (std::size_t i = 0; i < 4; ++i) arcade_word_write(reg_a0, 22 + 2 * i, words[i]);
        shots.start_at(0);
        s.run(c.burst - 1);
        const std::uint16_t cursor = 0x35;
        s.rng(cursor);
        s.run(4);
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        ASSERT_EQ(s.explosions.size(), 1u);
        const std::uint32_t at = s.explosions[0].position;
        EXPECT_EQ(s.explosions[0].frame, c.burst);
        // The burst's explosion: kind 1, draw code 16, the speed byte (0 by now), direction x 4.
        int seen_explosions = 0;
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            const Explosion& e = g_explosions[i];
            if ((e.kind & 0xFF) != 1) continue;
            ++seen_explosions;
            EXPECT_EQ(e.draw_code, 16);
            EXPECT_EQ(arcade_byte_read(&e, 27), 0);
            EXPECT_EQ(arcade_byte_read(&e, 26), 4 * (c.motion & 0xFF));
        }
        EXPECT_EQ(seen_explosions, 1);
        const int d = rng_unsigned_values[(cursor + 1) & 0xFF] & 0x3F;
        const int times[3] = {6, 4, 2};  // the rings' offsets: the unit vector times 6, 4 and 2
        const int speeds[3] = {c.adjustment, c.adjustment - (c.ivory ? 4 : 5), c.adjustment - (c.ivory ? 7 : 10)};
        std::vector<ShotRow> expected;
        for (int ring = 0; ring < 3; ++ring) {
            for (int k = 0; k < 16; ++k) {
                const int d64 = (d + 2 * ring + 4 * k) & 63;
                expected.push_back({c.burst, static_cast<std::uint16_t>(3 + ring), 4 * d64, speeds[ring],
                                    test_support::offset_from(at, test_support::rule_ring(d64, times[ring]))});
            }
        }
        test_support::expect_shots(shots.rows(), expected);
    }
}

// ---- The modes, on one recorded fight each: every attack, movement and mode start and every
// animation a mode starts, by frame, against the modes' own counts; where a mode waits on
// something of another table (a movement arriving, a turret attack or an animation ending), the
// table counts from the frame the run shows it ----

// A start seen after a frame: a mode ('m'), an attack ('a'), the current movement ('v') or an
// animation ('n').
struct Event {
    int frame;
    char what;
    int number;
    bool operator==(const Event&) const = default;
};
void PrintTo(const Event& e, std::ostream* os) { *os << "{" << e.frame << " " << e.what << e.number << "}"; }

struct FightRun {
    std::vector<Event> events;
    std::map<int, std::array<std::uint16_t, 3>> params;  // an attack's first three words after its start frame, by frame
    std::map<int, std::uint16_t> cursor;                 // the random cursor after each frame
    std::map<int, std::pair<std::int16_t, std::uint32_t>> gun;  // the gatling's gun direction and pair after each frame
    // After each frame: the rotors' orbit words (radius high, direction low) and lifts, right then
    // left, and entity 8's spin word.
    std::map<int, std::array<std::uint16_t, 5>> rotors;
    // After each frame: the body's pair, speed byte, the current movement and the entrance
    // picture index (entity 8's word 13).
    struct BodyFrame {
        std::uint32_t at;
        int speed, movement, index;
    };
    std::map<int, BodyFrame> body;
    // After each frame: each side's pair and bobbing pair (words 3 and 4), right then left.
    std::map<int, std::array<std::uint32_t, 4>> sides;
    std::map<std::pair<char, int>, std::vector<int>> ends;  // the frames after which an attack or animation was gone
    // The first event (what, number) at or after `from`, -1 if none.
    int first(char what, int number, int from = 0) const {
        for (const Event& e : events)
            if (e.what == what && e.number == number && e.frame >= from) return e.frame;
        return -1;
    }
    int end_after(char what, int number, int from) const {
        for (const int f : ends.at({what, number}))
            if (f >= from) return f;
        return -1;
    }
    // The events from `from` to `to`, of the kinds a mode starts.
    // The events from `from` to `to`, in order of frame, kind and number.
    std::vector<Event> between(int from, int to) const {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.frame >= from && e.frame <= to) out.push_back(e);
        return sorted(out);
    }
    static std::vector<Event> sorted(std::vector<Event> v) {
        std::sort(v.begin(), v.end(), [](const Event& a, const Event& b) {
            return a.frame != b.frame ? a.frame < b.frame : a.what != b.what ? a.what < b.what : a.number < b.number;
        });
        return v;
    }
};

// The animations a mode starts (the hovers, rotors and wrecks are the animations' own).
bool mode_animation(int n) { return n == 7 || (n >= 8 && n <= 9) || (n >= 12 && n <= 20); }

// The undamaged fight for `frames` frames; `kill` > 0: the right side killed that many frames
// after the fight is on; the loop, the edition, and player 1's place.
FightRun record_fight(int frames, int kill, std::uint16_t loop = 0, bool ivory = false, std::uint16_t player_x = PLAYER_X,
                      std::uint16_t player_y = PLAYER_Y) {
    FightRun r;
    EnemyScenario s;
    test_support::stage1_boss_bench_start(s, ivory);
    s.loop(loop).player1(player_y, player_x);
    s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
    s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
    bool fight = false;
    s.add_probe([&](EnemyScenario& sc, int frame) {
        if (fight || boss_present_b1() != 0x17) return;
        fight = true;
        if (kill > 0) sc.damage(frame + kill, RIGHT, 30000).damage(frame + kill, RIGHT, 6865);
    });
    std::array<std::uint16_t, BOSS_PHASE_SLOTS> modes{};
    std::array<std::uint16_t, BOSS_ATTACK_SLOTS> attacks{};
    std::array<std::uint16_t, BOSS_ANIMATION_SLOTS> anims{};
    int movement = -1;
    s.add_probe([&](EnemyScenario& sc, int frame) {
        sc.bullets_empty();
        r.cursor[frame] = rng_cursor;
        if (sc.entity(GATLING) == nullptr) return;
        r.gun[frame] = {static_cast<std::int16_t>(reinterpret_cast<const std::uint16_t*>(sc.entity(GATLING))[6]),
                        test_support::pair_of(sc.entity(GATLING))};
        const auto* right = reinterpret_cast<const std::uint16_t*>(sc.entity(2));
        const auto* left = reinterpret_cast<const std::uint16_t*>(sc.entity(4));
        r.rotors[frame] = {right[5], right[6], left[5], left[6], reinterpret_cast<const std::uint16_t*>(sc.entity(8))[10]};
        r.body[frame] = {test_support::pair_of(sc.entity(BODY)), sc.entity(BODY)->motion[1], D_00295E50.current,
                         reinterpret_cast<const std::uint16_t*>(sc.entity(8))[13]};
        const auto bob = [&](std::size_t e) {
            const auto* w = reinterpret_cast<const std::uint16_t*>(sc.entity(e));
            return static_cast<std::uint32_t>(w[3]) << 16 | w[4];
        };
        r.sides[frame] = {test_support::pair_of(sc.entity(RIGHT)), bob(RIGHT), test_support::pair_of(sc.entity(LEFT)), bob(LEFT)};
        const auto seen = [&](auto& before, const auto& slots, char what, auto&& on_start) {
            for (std::size_t i = 0; i < before.size(); ++i) {
                const std::uint16_t w = slots[i].word, was = before[i];
                // A start counts from the frame its start half ran (the slot's started bit).
                const bool other = (w & 0xFF) != (was & 0xFF);
                if (was != 0 && (w == 0 || other) && (was & BOSS_SLOT_STARTED) != 0) r.ends[{what, was & 0xFF}].push_back(frame);
                if ((w & BOSS_SLOT_STARTED) != 0 && ((was & BOSS_SLOT_STARTED) == 0 || other)) on_start(w & 0xFF, slots[i]);
                before[i] = w;
            }
        };
        seen(modes, boss_phase_storage.slots, 'm', [&](int n, const BossSlot&) { r.events.push_back({frame, 'm', n}); });
        if (D_00295E50.current != movement) {
            movement = D_00295E50.current;
            r.events.push_back({frame, 'v', movement});
        }
        seen(attacks, D_002960B0, 'a', [&](int n, const BossSlot& slot) {
            r.events.push_back({frame, 'a', n});
            const auto* w = reinterpret_cast<const std::uint16_t*>(&slot);
            r.params[frame] = {w[1], w[2], w[3]};
        });
        seen(anims, boss_animation_storage.slots, 'n', [&](int n, const BossSlot&) {
            if (mode_animation(n)) r.events.push_back({frame, 'n', n});
        });
    });
    s.run(frames);
    test_support::stage1_boss_bench_end();
    return r;
}

const FightRun& undamaged_fight() {
    static const FightRun run = record_fight(2600, 0);
    return run;
}

// Mode 1 (from M, the frame its start ran): movement 5 at once; the turrets 17 frames on with
// their shot reload (4 less the reduction, not below 3; Ivory Crown 5 less it, and 1 more in the
// second loop), their volleys (48, 2 more each mode) and their speed base (8, 2 more each mode);
// while they run a beam of variant 0 (4 shots) every 60 frames from M + 114, right, left, ...;
// when the turrets and beams are done (X), a wait of 32 plus the draw, then both beams with 8
// shots, variant 1 + the next bit and the beam speed (-2, 2 more each mode); when they are done,
// mode 3.
const FightRun& fight(std::uint16_t loop, bool ivory) {
    static std::map<std::pair<std::uint16_t, bool>, FightRun> runs;
    auto it = runs.find({loop, ivory});
    if (it == runs.end()) it = runs.emplace(std::make_pair(loop, ivory), record_fight(2300, 0, loop, ivory)).first;
    return it->second;
}

TEST(Stage1BossModeTables, TheNormalModes) {
    struct NormalCase {
        const char* name;
        std::uint16_t loop;
        bool ivory;
        int nth;
        std::array<std::uint16_t, 3> turrets;  // shot reload, volleys, speed base
        int beam_speed;
    };
    const NormalCase cases[] = {
        {"the first", 0, false, 1, {4, 48, 8}, -2},
        {"the second", 0, false, 2, {3, 50, 10}, 0},
        {"the first, second loop", 1, false, 1, {4, 48, 8}, -2},
        {"the first, Ivory Crown", 0, true, 1, {5, 48, 8}, -2},
        {"the first, Ivory Crown second loop", 1, true, 1, {6, 48, 8}, -2},
        {"the second, Ivory Crown second loop", 1, true, 2, {4, 50, 10}, 0},
    };
    for (const NormalCase& c : cases) {
        if (!runs_in(c.ivory)) continue;
        SCOPED_TRACE(c.name);
        const FightRun& r = c.loop == 0 && !c.ivory ? undamaged_fight() : fight(c.loop, c.ivory);
        int m = 0;
        for (int k = 0; k < c.nth; ++k) m = r.first('m', 1, m + 1);
        ASSERT_GT(m, 0);
        const int turrets_end = r.end_after('a', 1, m);
        ASSERT_GT(turrets_end, m);
        std::vector<Event> expected{{m, 'm', 1}, {m + 17, 'a', 1}};
        int beam_end = 0;
        for (int b = m + 114, side = 3; b <= turrets_end; b += 60, side ^= 7) {
            expected.push_back({b, 'a', side});
            beam_end = b + 15;
        }
        const int x = std::max(turrets_end, beam_end) + 1;
        const int wait = static_cast<std::uint8_t>(32 + rng_values[(r.cursor.at(x - 1) + 1) & 0xFF]);
        const int pair = x + wait;
        const int variant = 1 + rng_values_0_1[(r.cursor.at(pair - 1) + 1) & 0xFF];
        expected.push_back({pair, 'a', 3});
        expected.push_back({pair, 'a', 4});
        const int next = pair + (variant == 1 ? 35 : 36) + 1;
        expected.push_back({next, 'm', 3});
        // The movements are the movement tables' (5 on the way down, 2 once arrived, 3 with mode 3).
        std::vector<Event> seen;
        for (const Event& e : r.between(m, next))
            if (e.what != 'v') seen.push_back(e);
        EXPECT_EQ(seen, FightRun::sorted(expected));
        if (c.nth == 1) {
            EXPECT_EQ(r.first('v', 5, m), m) << "movement 5 with the mode's start";
        }
        EXPECT_EQ(r.params.at(m + 17), c.turrets);
        // The pair's words after their start frame: variant 1 has fired its first fan (7 shots
        // left, speed 4 more), variant 2 not yet.
        const auto speed = static_cast<std::uint16_t>(c.beam_speed + (variant == 1 ? 4 : 0));
        EXPECT_EQ(r.params.at(pair), (std::array<std::uint16_t, 3>{static_cast<std::uint16_t>(variant == 1 ? 7 : 8),
                                                                   static_cast<std::uint16_t>(variant), speed}));
    }
}

// Mode 3 (from its start N): movement 3; when the sway (4) is current (W), the wide openings 16
// and 17; 64 frames after the next (W + 65) the main guns burst and the wide closings 18 and 19;
// 64 more (W + 129) movement 5; on the next frame mode 6, whose start runs a frame later (the
// slot it takes lies before this mode's).
TEST(Stage1BossModeTables, TheSideAttackMode) {
    const FightRun& r = undamaged_fight();
    const int n = r.first('m', 3);
    ASSERT_GT(n, 0);
    const int w = r.first('v', 4, n) + 1;  // the mode sees the sway on the frame after it came
    ASSERT_GT(w, n);
    const std::vector<Event> expected{{n, 'm', 3},      {n, 'v', 3},      {w - 1, 'v', 4},   {w, 'n', 16},
                                      {w, 'n', 17},     {w + 65, 'a', 8}, {w + 65, 'n', 18}, {w + 65, 'n', 19},
                                      {w + 129, 'v', 5}, {w + 131, 'm', 6}, {w + 131, 'v', 6}};
    EXPECT_EQ(r.between(n, w + 131), FightRun::sorted(expected));
}

// Mode 6 (from its start G): movement 6; when the high sway (7) is current (V), the fast spin
// (20) in place of the spin; bursts of the gatling from V + 113, the count reloaded 8 shorter
// each time (80: 72, 64, ...) and counted again once the burst is done (2 frames), with speed
// 13, 17, 21 and rows 6, 8, 10 (three bursts in the first gatling mode); 81 frames after the
// last burst is done the recentring (15), the spin (7) and mode 2.
TEST(Stage1BossModeTables, TheFirstGatlingMode) {
    const FightRun& r = undamaged_fight();
    const int g = r.first('m', 6);
    ASSERT_GT(g, 0);
    // Its start ran on the frame after mode 3's end (it took the slot before).
    const int v = r.first('v', 7, g) + 1;
    ASSERT_GT(v, g);
    std::vector<Event> expected{{g, 'm', 6}, {g, 'v', 6}, {v - 1, 'v', 7}, {v, 'n', 20}};
    int burst = v + 113, reload = 72;
    std::vector<std::array<std::uint16_t, 3>> words, seen_words;
    for (int k = 0; k < 3; ++k) {
        expected.push_back({burst, 'a', 13});
        words.push_back({static_cast<std::uint16_t>(13 + 4 * k), static_cast<std::uint16_t>(6 + 2 * k), 0});
        seen_words.push_back(r.params.count(burst) != 0 ? r.params.at(burst) : std::array<std::uint16_t, 3>{});
        seen_words.back()[2] = 0;
        if (k < 2) burst += 2 + reload;
        reload -= 8;
    }
    const int next = burst + 1 + 81;
    expected.push_back({next, 'm', 2});
    expected.push_back({next, 'v', 8});
    expected.push_back({next, 'n', 15});
    expected.push_back({next, 'n', 7});
    EXPECT_EQ(r.between(g, next), FightRun::sorted(expected));
    EXPECT_EQ(seen_words, words);
}

// Mode 2 (from its start K): movement 8; when the sway (4) is current, the openings 8 and 9; when
// they are done, 17 frames on the body spin (14), which starts the main guns (5, 6) and the side
// spread (14) (their starts run a frame later: the attacks are stepped before the animations);
// when the spin is done, the closings 12 and 13 and movement 5; when they are done,
// the recentring (15) and mode 1.
TEST(Stage1BossModeTables, TheVulcanMode) {
    const FightRun& r = undamaged_fight();
    const int k = r.first('m', 2);
    ASSERT_GT(k, 0);
    const int w = r.first('v', 4, k) + 1;
    const int opened = std::max(r.end_after('n', 8, w), r.end_after('n', 9, w)) + 1;
    const int spin = opened + 17;
    const int spun = r.end_after('n', 14, spin) + 1;
    const int closed = std::max(r.end_after('n', 12, spun), r.end_after('n', 13, spun)) + 1;
    ASSERT_GT(closed, k);
    const std::vector<Event> expected{{k, 'm', 2},       {k, 'v', 8},       {w - 1, 'v', 4},  {w, 'n', 8},
                                      {w, 'n', 9},       {spin, 'n', 14},   {spin + 1, 'a', 5}, {spin + 1, 'a', 6},
                                      {spin + 1, 'a', 14},   {spun, 'n', 12},   {spun, 'n', 13},  {spun, 'v', 5},
                                      {closed, 'n', 15}, {closed + 1, 'm', 1}};
    // What the gatling mode did as it handed over on frame K is its own; mode 1 takes the slot
    // before this mode's, so its start runs a frame later.
    std::vector<Event> seen;
    for (const Event& e : r.between(k, closed + 1))
        if (e.frame != k || e.what != 'n') seen.push_back(e);
    EXPECT_EQ(seen, FightRun::sorted(expected));
}

// Modes 4 and 5 after the right side's kill (both start on the frame after the left side's fall,
// S): mode 5 starts the body ports rage at S + 1 and again 95 frames after each is done (the
// rage runs 30 frames); mode 4 waits 128, then four front-gun volleys 92 frames apart from
// S + 129 (each runs 28 frames, then 64 counted), then four spreads, the first 96 + 1 frames after
// the fourth volley is done and then every 96 + 18; then the volleys again.
TEST(Stage1BossModeTables, TheSideLostModes) {
    static const FightRun r = record_fight(1500, 20);
    const int s = r.first('m', 4);
    ASSERT_GT(s, 0);
    EXPECT_EQ(r.first('m', 5), s);
    std::vector<Event> expected{{s, 'm', 4}, {s, 'm', 5}};
    for (int f = s + 1; f < s + 1000; f += 30 + 64) expected.push_back({f, 'a', 0});
    int f = s + 129;
    for (int v = 0; v < 4; ++v, f += 28 + 64) expected.push_back({f, 'a', 11});
    f = f - 64 + 1 + 96;
    for (int v = 0; v < 4; ++v, f += 18 + 96) expected.push_back({f, 'a', 12});
    expected.push_back({f - 96 + 1 + 64, 'a', 11});  // and the volleys again, on the count left at 64
    std::sort(expected.begin(), expected.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.number < b.number;
    });
    std::vector<Event> seen;
    for (const Event& e : r.between(s, s + 999))
        if ((e.what == 'm' && (e.number == 4 || e.number == 5)) ||
            (e.what == 'a' && (e.number == 0 || e.number == 11 || e.number == 12)))
            seen.push_back(e);
    std::sort(seen.begin(), seen.end(), [](const Event& a, const Event& b) {
        return a.frame != b.frame ? a.frame < b.frame : a.number < b.number;
    });
    EXPECT_EQ(seen, expected);
}

// The gatling mode's gun (player 1 off to the side, so the aim is clamped): from the frame after
// the mode sees the high sway, every third frame the gun turns one step toward the 64-step aim
// from the gatling at the player, held within 25 to 39; it stands from the last burst on.
TEST(Stage1BossModeTables, TheGatlingModeTurnsTheGun) {
    // Below the gun on either side (held at 25 and 39), and nearly straight below.
    const std::array<std::uint16_t, 2> places[] = {{0x4000, 0x0400}, {0x4000, 0x3400}, {0x1000, 0x1E00}};
    for (const auto& [player_y, player_x] : places) {
        SCOPED_TRACE(testing::Message() << player_y << ", " << player_x);
        const FightRun r = record_fight(1200, 0, 0, false, player_x, player_y);
        const int g = r.first('m', 6);
        ASSERT_GT(g, 0);
        const int v = r.first('v', 7, g) + 1;
        int last_burst = 0;
        for (const Event& e : r.events)
            if (e.what == 'a' && e.number == 13 && e.frame >= v) last_burst = e.frame;
        const int end = r.first('m', 2, v);
        ASSERT_GT(last_burst, v);
        ASSERT_GT(end, last_burst);
        int gun = r.gun.at(v).first, turned_frames = 0, held = 0;
        for (int f = v + 1; f < end; ++f) {
            if ((f - v) % 3 == 0 && f <= last_burst) {
                const int toward = test_support::rule_aim64(r.gun.at(f - 1).second, player_y, player_x);
                const int aim = std::clamp(toward, 25, 39);
                held += aim != toward ? 1 : 0;
                const int before = gun;
                gun = turned(gun + 32, aim) - 32;
                turned_frames += gun != before ? 1 : 0;
            }
            ASSERT_EQ(r.gun.at(f).first, gun) << "frame " << f - v << " after the sway";
        }
        EXPECT_GT(turned_frames, 0);
        if (player_y == 0x4000) {
            EXPECT_GT(held, 0) << "the aim held at its bound";
            EXPECT_EQ(std::abs(gun), 7);
        }
    }
}

// ---- The waypoint movements, each started alone with a set cursor: from the start (the wander
// first sets direction 32 and speed 0) the body turns one step a frame toward the waypoint the
// draw picks from its table, moves its speed one toward the drawn target (2 to 5), moves, and
// picks again once within 256; the draws are the movement's own (nothing else draws here) ----

struct Body {
    std::uint32_t at;
    int direction, speed;
    bool operator==(const Body&) const = default;
};
void PrintTo(const Body& b, std::ostream* os) { *os << std::hex << b.at << std::dec << " dir " << b.direction << " speed " << b.speed; }

using test_support::distance_to;

TEST(Stage1BossMoveTables, TheWaypointMovements) {
    struct MoveCase {
        const char* name;
        std::uint8_t movement;
        std::array<std::array<int, 2>, 8> points;
        std::uint16_t cursor;
    };
    const MoveCase cases[] = {
        {"2, low", 2,
         {{{0x5C00, 0x2200}, {0x6000, 0x2400}, {0x5E00, 0x1800}, {0x5800, 0x2200}, {0x5A00, 0x1400}, {0x6000, 0x2000},
           {0x5E00, 0x1400}, {0x5800, 0x2000}}},
         0x10},
        {"4, middle", 4,
         {{{0x6A00, 0x2200}, {0x6800, 0x2400}, {0x6C00, 0x1800}, {0x6800, 0x2200}, {0x6A00, 0x1400}, {0x6C00, 0x2000},
           {0x6C00, 0x1400}, {0x6800, 0x2000}}},
         0x20},
        {"7, high", 7,
         {{{0x7400, 0x2200}, {0x7200, 0x2400}, {0x7600, 0x1800}, {0x7200, 0x2200}, {0x7400, 0x1400}, {0x7600, 0x2000},
           {0x7600, 0x1400}, {0x7200, 0x2000}}},
         0x30},
        {"2, low, other draws", 2,
         {{{0x5C00, 0x2200}, {0x6000, 0x2400}, {0x5E00, 0x1800}, {0x5800, 0x2200}, {0x5A00, 0x1400}, {0x6000, 0x2000},
           {0x5E00, 0x1400}, {0x5800, 0x2000}}},
         0x55},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyScenario s;
        test_support::stage1_boss_bench_start(s, false);
        s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
        s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
        std::vector<Body> seen;
        s.add_pass_probe([&](EnemyScenario& sc, int) {
            const EnemyEntity* e = sc.entity(BODY);
            if (e != nullptr) seen.push_back({test_support::pair_of(e), e->motion[0], e->motion[1]});
        });
        while (boss_present_b1() != 0x17 && s.frame() < 400) s.run(1);
        ASSERT_EQ(boss_present_b1(), 0x17);
        boss_phase_stop_all();
        boss_attack_stop_all();
        s.run(2);
        const Body before = seen.back();
        seen.clear();
        s.rng(c.cursor);
        reg_d0 = c.movement;
        boss_movement_start();
        s.run(600);
        int draws = 0;
        const auto pick = [&](std::array<int, 2>& point, int& target) {
            point = c.points[rng_masked_values[(c.cursor + ++draws) & 0x7F] & 7];
            target = (rng_masked_values[(c.cursor + ++draws) & 0x7F] & 3) + 2;
        };
        std::array<int, 2> point{};
        int target = 0;
        Body b = before;
        if (c.movement == 2) b = {b.at, 32, 0};
        pick(point, target);
        std::vector<Body> expected{b};
        int picks = 1;
        for (std::size_t f = 1; f < seen.size(); ++f) {
            b.direction = turned(b.direction, test_support::rule_aim64(b.at, static_cast<std::uint16_t>(point[0]),
                                                                       static_cast<std::uint16_t>(point[1])));
            b.speed += (b.speed < target) - (b.speed > target);
            const auto [vy, vx] = test_support::rule_velocity64(b.direction, b.speed);
            b.at = halves(b.at, vy, vx);
            expected.push_back(b);
            if (distance_to(b.at, point[0], point[1]) < 257) {
                pick(point, target);
                ++picks;
            }
        }
        for (std::size_t f = 0; f < seen.size(); ++f) ASSERT_EQ(seen[f], expected.at(f)) << "frame " << f;
        EXPECT_GE(picks, 3) << "several waypoints reached";
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
    }
}

// The sides opening and closing (from the undamaged fight): once an opening finds its side's
// picture at frame 0 it lifts the side 192 and widens its orbit by 2 (the wide opening: narrows)
// for 22 frames; the closings take them back the same way. Both sides alike.
TEST(Stage1BossModeTables, TheSidesOpenAndClose) {
    const FightRun& r = undamaged_fight();
    struct Swing {
        int animation;  // the right side's; the left's is the next
        int lift, radius;
    };
    for (const Swing& c : {Swing{8, 192, 2}, Swing{16, 192, -2}, Swing{12, -192, -2}, Swing{18, -192, 2}}) {
        for (const int side : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "animation " << c.animation + side);
            const int start = r.first('n', c.animation + side);
            ASSERT_GT(start, 0);
            const int end = r.end_after('n', c.animation + side, start);
            std::vector<std::pair<int, int>> steps;  // (lift, radius) changes, frame by frame
            int first = 0, last = 0;
            for (int f = start; f <= end; ++f) {
                const auto& was = r.rotors.at(f - 1);
                const auto& now = r.rotors.at(f);
                const int lift = static_cast<std::int16_t>(now[2 * side + 1] - was[2 * side + 1]);
                const int radius = (now[2 * side] >> 8) - (was[2 * side] >> 8);
                if (lift == 0 && radius == 0) continue;
                steps.push_back({lift, radius});
                if (first == 0) first = f;
                last = f;
            }
            const std::vector<std::pair<int, int>> expected(22, std::pair<int, int>{c.lift, c.radius});
            EXPECT_EQ(steps, expected);
            EXPECT_EQ(last - first, 21) << "on consecutive frames";
        }
    }
}

// The body spin (S, the frame it starts): the sense the next bit draws (0: backwards); the orbits
// stand for 96 frames, then both turn by the sense each frame for 65 frames and by twice it from
// then on; 256 frames after that, as soon as the right orbit is at 64 (its low bit aside), right
// 64 and left 192 and the spin stops; the spin word is 1 from its 96th frame to its end.
TEST(Stage1BossModeTables, TheBodySpin) {
    const FightRun& r = undamaged_fight();
    const int s = r.first('n', 14);
    ASSERT_GT(s, 0);
    const int sense = rng_values_0_1[(r.cursor.at(s - 1) + 1) & 0xFF] == 0 ? -1 : 1;
    std::array<int, 2> orbit{r.rotors.at(s)[0] & 0xFF, r.rotors.at(s)[2] & 0xFF};
    int f = s + 1, end = 0;
    for (; end == 0 && f < s + 1000; ++f) {
        const int k = f - s;
        const int rate = k <= 96 ? 0 : k <= 161 ? sense : 2 * sense;
        for (int& o : orbit) o = (o + rate) & 0xFF;
        if (k >= 417 && (orbit[0] & 0xFE) == 64) {
            orbit = {64, 192};
            end = f;
        }
        SCOPED_TRACE(k);
        ASSERT_EQ(r.rotors.at(f)[0] & 0xFF, orbit[0]);
        ASSERT_EQ(r.rotors.at(f)[2] & 0xFF, orbit[1]);
        ASSERT_EQ(r.rotors.at(f)[4], k >= 96 ? 1 : 0) << "the spin word";
    }
    ASSERT_GT(end, 0);
    EXPECT_EQ(r.end_after('n', 14, s), end + 1);
    EXPECT_EQ(r.rotors.at(end + 1)[4], 0);
}

// Movement 5 goes down at speed 4 with a side standing and at 8 once both are gone (the right
// side killed early in the fight, the left falling with it).
TEST(Stage1BossMoveTables, TheWayDownBySides) {
    static const FightRun lost = record_fight(1500, 20);
    for (const bool sides_lost : {false, true}) {
        SCOPED_TRACE(sides_lost);
        const FightRun& r = sides_lost ? lost : undamaged_fight();
        // The runs of movement 5 started once both sides are gone (or any, with both standing).
        const int from = sides_lost ? r.first('m', 5) : 0;
        int frames = 0, run_start = 0;
        for (const auto& [f, b] : r.body) {
            if (b.movement != 5) continue;
            if (r.body.count(f - 1) == 0 || r.body.at(f - 1).movement != 5) {
                run_start = f;
                continue;
            }
            if (run_start <= from) continue;
            ++frames;
            ASSERT_EQ(b.speed, sides_lost ? 8 : 4) << "frame " << f;
        }
        EXPECT_GT(frames, 20);
    }
}

// The entrance (movement 0) and its picture index: while the body is farther than 0x1800 from
// (0x5400, 0x1C00) the index runs 0, 16, 32, 48 round a frame at a time; from the first frame
// within it, it grows by 16 on every second frame, and the entrance ends on the frame it reaches
// 384 (the fight is on from then).
TEST(Stage1BossMoveTables, TheEntrancePicture) {
    const FightRun& r = undamaged_fight();
    int start = 0;
    for (const auto& [f, b] : r.body)
        if (start == 0 && b.movement == 0) start = f;
    ASSERT_GT(start, 0);
    int index = r.body.at(start).index, count = 1, end = 0;
    bool near = false;
    for (int f = start + 1; end == 0 && f < start + 400; ++f) {
        const auto& b = r.body.at(f);
        near = near || distance_to(b.at, 0x5400, 0x1C00) <= 0x1800;
        if (!near) {
            index = (index + 16) & 0x3F;
        } else if (count != 0) {
            --count;
        } else {
            count = 1;
            index += 16;
            if (index == 384) end = f;
        }
        ASSERT_EQ(b.index, index) << "frame " << f - start;
    }
    ASSERT_GT(end, 0);
    EXPECT_EQ(r.first('m', 1), end + 1) << "the first mode's start runs on the next frame";
    // The end starts movement 2, but the first mode's start, stepped ahead of the movement on the
    // next frame, puts movement 5 in its place.
    EXPECT_EQ(r.body.at(end).movement, 0);
    EXPECT_EQ(r.body.at(end + 1).movement, 5);
}

// Where the sides stand while the body spin turns them (from the undamaged fight): the body's
// pair four frames back plus the side's bobbing pair (one 32-bit sum), 0x80 out to the right or
// in from the left, then its rotor's orbit (the radius as speed, 256 steps): 4 x the short
// component across, 2 x the long component less 640 less the lift along. The orbit, lift and
// bobbing pair are those the frame found (the animations move them after the sides follow).
TEST(Stage1BossMoveTables, TheSidesFollowOnTheirOrbits) {
    const FightRun& r = undamaged_fight();
    const int s = r.first('n', 14);
    ASSERT_GT(s, 0);
    const int end = r.end_after('n', 14, s);
    int turned = 0;
    for (int f = s + 1; f < end; ++f) {
        if (r.body.at(f).movement == 1) break;
        for (const int side : {0, 1}) {
            const auto& rotor = r.rotors.at(f - 1);
            const std::uint16_t orbit = rotor[2 * side], lift = rotor[2 * side + 1];
            std::uint32_t p = r.body.at(f - 4).at + r.sides.at(f - 1)[2 * side + 1];
            p += side == 0 ? 0x80u : static_cast<std::uint32_t>(-0x80);
            const auto [vy, vx] = test_support::rule_velocity256(orbit & 0xFF, orbit >> 8);
            const auto along = static_cast<std::int16_t>(vy), across = static_cast<std::int16_t>(vx);
            const std::uint32_t expected = halves(p, 2 * along - 640 - static_cast<std::int16_t>(lift), 4 * across);
            ASSERT_EQ(r.sides.at(f)[2 * side], expected) << "frame " << f - s << " side " << side;
            turned += along != 0 ? 1 : 0;
        }
    }
    EXPECT_GT(turned, 100) << "off their resting orbits";
}

// ---- Two attacks side by side: the body ports rage started in the slot after the turrets' (as
// mode 5 does while mode 1's turrets run) keeps its own aim, and the turrets their turning; each
// bullet as its own table says (the turrets draw first, the rage's aim takes the fifth draw) ----

TEST(Stage1BossTables, TheTurretsAndThePortsRageSideBySide) {
    AttackSetup both{1, {4, 12, 8}, 0, false, -1, 0x40, 120};
    both.beside = 0;
    const AttackRun r = run_attack(both);
    std::vector<ShotRow> turret_rows, port_rows;
    for (const ShotRow& row : r.shots) (row.type == 12 ? turret_rows : port_rows).push_back(row);
    AttackSetup rage{0, {}, 0, false, -1, static_cast<std::uint16_t>(both.cursor + 4)};
    {
        SCOPED_TRACE("the turrets");
        test_support::expect_shots(turret_rows, turrets(both, r).shots);
    }
    {
        SCOPED_TRACE("the ports rage");
        test_support::expect_shots(port_rows, ports_rage(rage, r).shots);
    }
}

// ---- The front guns' bullets in flight (type 19, fired with no parent): each stands at its gun
// for its first frame, then goes straight along the long axis by the same step every frame ----

TEST(Stage1BossTables, TheFrontGunBulletsFlyStraightFromTheirGuns) {
    EnemyScenario s;
    test_support::stage1_boss_bench_start(s, false);
    s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
    s.place(BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
    while (boss_present_b1() != 0x17 && s.frame() < 400) s.run(1);
    ASSERT_EQ(boss_present_b1(), 0x17);
    boss_phase_stop_all();
    boss_attack_stop_all();
    s.run(2);
    s.bullets_empty();
    reg_set_w(reg_d0, 11);
    boss_attack_start();
    s.run(1);
    // The first volley: four bullets of type 19, each at its gun (the body less 5312 or 5952
    // along, 1024 either way across).
    std::vector<std::size_t> slots;
    std::vector<std::array<std::int16_t, 2>> at;
    for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
        const EnemyBullet& b = g_bullets.bullets[i];
        if ((b.flags & BULLET_LIVE) == 0) continue;
        slots.push_back(i);
        at.push_back({static_cast<std::int16_t>(b.y), static_cast<std::int16_t>(b.x)});
    }
    ASSERT_EQ(slots.size(), 4u);
    std::vector<int> steps;
    for (int f = 1; f <= 8; ++f) {
        s.run(1);
        for (std::size_t k = 0; k < slots.size(); ++k) {
            SCOPED_TRACE(testing::Message() << "frame " << f << " bullet " << k);
            const EnemyBullet& b = g_bullets.bullets[slots[k]];
            ASSERT_NE(b.flags & BULLET_LIVE, 0) << "still flying";
            EXPECT_EQ(static_cast<std::int16_t>(b.x), at[k][1]) << "straight along";
            steps.push_back(static_cast<std::int16_t>(b.y) - at[k][0]);
            at[k][0] = static_cast<std::int16_t>(b.y);
        }
    }
    const int step = steps.back();
    EXPECT_LT(step, 0) << "down the long axis";
    for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], i < 4 ? 0 : step) << "move " << i / 4 + 1;
    reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
    boss_slots_init();
    g_boss_present = 0;
}

}  // namespace stage1_boss_tables_cases
