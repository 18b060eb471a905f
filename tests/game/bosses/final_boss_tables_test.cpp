// The final boss's attacks as whole tables: each attack started alone on a fresh boss (its modes
// and the arm-gun tracking stopped, the guns turned to set directions, the random cursor set),
// run to its end (the rages, which never end, through a whole series), and every bullet it fired
// compared with the table its rules give: frame, type, direction, speed and origin. One recorded
// run per attack, edition and loop serves its table and its end frame.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/bullets.hpp"
#include "game/play/players.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/final_boss_fixture.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/direction_rules.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace final_boss_tables_test_cases {

using test_support::written::Draws;
using test_support::EnemyScenario;
using test_support::ShotRow;
using test_support::halves;

constexpr std::uint16_t CURSOR = 0x0040;  // the random cursor the attack starts from
// The arm guns' aim directions (64 steps), guns 1 to 6, while the tracking is stopped.
constexpr std::uint8_t GUN_DIRECTIONS[6] = {40, 36, 46, 24, 20, 30};
constexpr std::uint16_t PLAYER_LONG = 0x1000, PLAYER_SHORT = 0x1C00;
// The body's long place during an attack: in the upper half of the field, where the fight is.
constexpr std::int16_t BODY_LONG = 0x6000;

struct Setting {
    std::uint16_t loop = 1;
    bool ivory = false;
    std::int32_t hp = 0;             // 0: the boss's own hit points
    std::uint16_t player_long = PLAYER_LONG;
    std::uint16_t cursor = CURSOR;
    std::uint16_t rank_1_16 = 0;  // the rank's sixteenth the Ivory Crown first-loop mouth reads
    bool escalated = false;       // the escalation fields as earlier attacks leave them (RAISED)
    auto key() const { return std::tuple(loop, ivory, hp, player_long, cursor, rank_1_16, escalated); }
};

// The escalation fields of a boss whose attacks have run before, each attack's own: entity, word,
// byte ('h' high, 'l' low, 'w' the whole word) and value.
struct EscalationField {
    int entity, word;
    char part;
    int value;
};
constexpr EscalationField RAISED[] = {
    // aimed arm guns: extra cycles, pause cut, volley cut, gun speed, big-fan speed
    {14, 3, 'h', 4}, {14, 4, 'l', 16}, {14, 4, 'h', 1}, {14, 5, 'w', 3}, {14, 12, 'w', 4},
    // mouth: extra steps, aimed speed, sweep speeds
    {14, 6, 'h', 40}, {14, 7, 'w', 2}, {14, 8, 'w', 5},
    // fixed arm guns: cycles (the high byte), aimed speed, the rotation turned round
    {14, 9, 'w', 0x0100}, {14, 10, 'w', 2}, {9, 14, 'h', 0xFF},
    // horns: pause cut, extra volley, horn speed
    {14, 11, 'l', 6}, {14, 11, 'h', 1}, {9, 15, 'w', 2},
    // form-2 mouth: extra steps, aimed speed, sweep speed
    {14, 13, 'h', 20}, {14, 14, 'w', 2}, {14, 15, 'w', 3},
    // jet, form-2 horns (pause cut, speed), stinger: extra steps
    {15, 3, 'h', 10}, {15, 5, 'h', 8}, {15, 6, 'w', 4}, {15, 7, 'h', 20},
    // rings: extra steps, the turn the other way, ring speed; fans: extra steps, speed
    {15, 8, 'l', 30}, {15, 8, 'h', 0xFF}, {15, 9, 'w', 1}, {15, 11, 'h', 20}, {15, 12, 'w', 1},
};
void write_field(EnemyEntity* e, const EscalationField& f) {
    if (f.part == 'w') {
        arcade_word_write(e, 2 * static_cast<std::size_t>(f.word), static_cast<std::uint16_t>(f.value));
    } else {
        arcade_byte_write(e, 2 * static_cast<std::size_t>(f.word) + (f.part == 'h' ? 1 : 0),
                          static_cast<std::uint8_t>(f.value));
    }
}

// ---- The attack runner: one attack started alone on a fresh boss, and its table ----

// How one attack is run: its index, the bench's setting and at most how many frames it runs (a
// rage, which never ends, is run that long and its table covers the same frames).
struct AttackSetup {
    std::uint8_t attack;
    Setting set;
    int limit = 4000;
};

// One attack's recorded run: the bullets as rows counted from the start frame, the body's place
// after each frame's enemy pass (the pass that fires), and the frame the attack ended in (0: it
// ran on).
struct AttackRun {
    std::vector<ShotRow> shots;
    std::map<int, std::uint32_t> body;
    int ended = 0;
    std::uint16_t cursor = CURSOR;
    bool escalated = false;
    EnemyEntity escalation[3];  // entities 9, 14 and 15 as the run left them
    // The body's place in `frame`; 0 past the run (a table that outlasts the attack then shows
    // its extra rows).
    std::uint32_t at(int frame) const {
        const auto found = body.find(frame);
        return found == body.end() ? 0 : found->second;
    }
    // An escalation field as the attack found it at its start.
    int esc(int entity, int word, char part) const {
        if (escalated)
            for (const EscalationField& f : RAISED)
                if (f.entity == entity && f.word == word && f.part == part) return f.value;
        return 0;
    }
};

// The setting with the escalation fields raised.
Setting raised(Setting set) {
    set.escalated = true;
    return set;
}

// Every bullet type's record adds 20 to the speed word (the Ivory Crown types 36 to 38 are fired
// with the record of type 27).
constexpr int SPEED_ADD = 20;

// The attack started alone on a fresh boss in the fight's first attack mode, run frame by frame
// until it ends or `limit` frames have passed. One run per attack and setting serves every test.
const AttackRun& run_attack(const AttackSetup& c) {
    static std::map<std::tuple<int, std::uint16_t, bool, std::int32_t, std::uint16_t, std::uint16_t, std::uint16_t, bool>, AttackRun>
        runs;
    const Setting& set = c.set;
    const auto key = std::tuple_cat(std::tuple(int{c.attack}), set.key());
    if (const auto found = runs.find(key); found != runs.end()) return found->second;
    AttackRun& run = runs[key];
    final_boss_test::FinalBossBench b(set.loop, 0, set.ivory, false);
    EnemyScenario& s = b.s;
    s.add_pass_probe([](EnemyScenario&, int) { bullets_clear(); });
    for (int i = 0; i < 800 && !b.mode_running(6); ++i) s.run(1);
    if (!b.mode_running(6)) return run;
    boss_phase_stop_all();
    boss_attack_stop_all();
    reg_set_w(reg_d0, 2);
    boss_animation_stop();
    for (std::size_t gun = 1; gun <= 6; ++gun)
        arcade_byte_write(s.entity(gun), ENTITY_DIRECTION, GUN_DIRECTIONS[gun - 1]);
    // The form-1 rage counted as started, so that hit points below its threshold start nothing.
    arcade_byte_write(s.entity(8), 13, 1);
    if (set.hp != 0) b.set_hp(set.hp);
    s.entity(0)->y = BODY_LONG;
    g_player1[1] = set.player_long;
    g_rank_1_16 = set.rank_1_16;
    run.escalated = set.escalated;
    if (set.escalated)
        for (const EscalationField& f : RAISED) write_field(s.entity(static_cast<std::size_t>(f.entity)), f);
    test_support::AttackPlan plan;
    plan.attack = c.attack;
    plan.cursor = run.cursor = set.cursor;
    plan.frames = c.limit;
    plan.entities = 1;  // the body
    plan.speed_add = [](std::uint16_t) { return SPEED_ADD; };
    const test_support::AttackRun r = test_support::run_attack_on(s, plan);
    run.shots = r.shots;
    for (const auto& [frame, pairs] : r.at) run.body[frame] = pairs[0];
    run.ended = r.end < 0 ? 0 : r.end;
    run.escalation[0] = *s.entity(9);
    run.escalation[1] = *s.entity(14);
    run.escalation[2] = *s.entity(15);
    return run;
}

std::uint32_t pair(int along, int across) { return test_support::constant(along, across); }
// The place `along`, `across` from `p` plus the step of the 256-step direction `d` in a 64-step
// offset table of `units` unit vectors (2: the 0x166 ring, 4: 0x2CC, 6: 0x432): the offset and
// the step one long, which the fire entry adds to `p` each half by itself.
std::uint32_t step_in(int units, std::uint32_t p, int along, int across, int d) {
    const auto [y, x] = test_support::rules::step(units, d);
    return test_support::offset_from(p, pair(along, across) + pair(y, x));
}
std::uint32_t step_166(std::uint32_t p, int along, int across, int d) { return step_in(2, p, along, across, d); }
// The aim from `from` at the player, worked out from the aiming rule.
std::uint8_t aim_from(std::uint32_t from, std::uint16_t player_long = PLAYER_LONG) {
    return test_support::rules::aim(from, player_long, PLAYER_SHORT);
}

// The rows an attack's rules give, each with its speed word, and the frame the attack ends in.
struct Expected {
    std::vector<ShotRow> rows;
    int end = 0;  // the frame of the last shot, the attack's end (0: it runs on)
    void shot(int frame, int speed_word, std::uint16_t type, int direction, std::uint32_t from) {
        rows.push_back({frame, type, direction & 0xFF, static_cast<std::int8_t>(speed_word), from});
    }
};

// A case: a name that says the attack, loop and edition, how it is run and the table its rules
// give for the run (the body's places and the escalation fields it started with).
// A row worked out by hand: the frame, type, direction and speed word, and the offset (one long)
// that the fire entry adds to the body's place in that frame each half by itself.
struct Written {
    int frame;
    std::uint16_t type;
    int direction, speed;
    std::uint32_t offset;
};

struct Case {
    std::string name;
    AttackSetup setup;
    std::function<Expected(const AttackRun&)> table;
    std::vector<Written> written = {};  // rows that show the rule: the first, a carry or a wrap, the last
};

// Every bullet of the run against the table, in any order within a frame (the pool decides),
// each differing field named with its frame; and the frame the attack ended in.
void check(const Case& c) {
    SCOPED_TRACE(c.name);
    const AttackRun& run = run_attack(c.setup);
    ASSERT_FALSE(run.body.empty()) << "the boss reached its fight";
    const Expected t = c.table(run);
    EXPECT_EQ(run.ended, t.end) << "the attack ends with its last shot";
    test_support::expect_shots(run.shots, t.rows, test_support::InFrame::any_order);
    for (const Written& w : c.written) {
        const ShotRow row{w.frame, w.type, w.direction & 0xFF, w.speed, test_support::offset_from(run.at(w.frame), w.offset)};
        EXPECT_TRUE(std::find(t.rows.begin(), t.rows.end(), row) != t.rows.end()) << "the table lacks the hand-worked row " << row;
        EXPECT_TRUE(std::find(run.shots.begin(), run.shots.end(), row) != run.shots.end()) << "the attack did not fire the hand-worked row " << row;
    }
}

// ---- Form 1 ----

// Gun `g` (0 to 5) at 64-step direction `d`: its muzzle from the body `p`, the gun's place and
// the muzzle one long, which the fire entry adds to `p` each half by itself.
std::uint32_t gun_muzzle(std::uint32_t p, int g, int d) {
    const auto& place = final_boss_test::ARM_GUN_PLACE[g];
    const auto& muzzle = final_boss_test::ARM_GUN_MUZZLE[d];
    return test_support::offset_from(p, pair(place[0], place[1]) + pair(muzzle[0], muzzle[1]));
}

// Aimed arm guns: volleys of each gun's own direction plus its scatter byte, then the big fan of
// six rows; the cycle's volleys 5 (second loop 6) frames apart, the cycles 65 apart.
Expected arm_guns_aimed_table(const AttackRun& run, bool second) {
    struct Row {
        int speed, type, direction, along, across;
    };
    const Row first_rows[6] = {{-9, 5, 0x5C, 0x0DC0, -0x12C0}, {-10, 4, 0x6E, 0x0940, -0x0D00},
                               {-11, 5, 0x80, 0x06C0, -0x06C0}, {-9, 5, 0xA4, 0x0DC0, 0x12C0},
                               {-10, 4, 0x92, 0x0940, 0x0D00},  {-11, 5, 0x80, 0x06C0, 0x06C0}};
    const Row second_rows[6] = {{2, 4, 0x78, 0x0DC0, -0x12C0}, {-5, 4, 0x7C, 0x0940, -0x0D00},
                                {-12, 4, 0x80, 0x06C0, -0x06C0}, {2, 4, 0x88, 0x0DC0, 0x12C0},
                                {-5, 4, 0x84, 0x0940, 0x0D00},   {-12, 4, 0x80, 0x06C0, 0x06C0}};
    Expected t;
    Draws rng(run.cursor);
    int scatter[6];
    for (int& s : scatter) s = rng.next();
    const int volleys = second ? 4 : 3, cycles = (second ? 5 : 7) + run.esc(14, 3, 'h'),
              apart = (second ? 6 : 5) - run.esc(14, 4, 'h'), pause = 65 - run.esc(14, 4, 'l'),
              fan_speed = run.esc(14, 12, 'w');
    int speed = (second ? -7 : -5) + run.esc(14, 5, 'w');
    int frame = 33;
    for (int c = 0; c < cycles; ++c) {
        for (int v = 0; v < volleys; ++v, frame += apart) {
            const std::uint32_t p = run.at(frame);
            for (int g = 0; g < 6; ++g) {
                const int d = GUN_DIRECTIONS[g] * 4 + scatter[g];
                const std::uint32_t from = gun_muzzle(p, g, GUN_DIRECTIONS[g]);
                std::vector<int> turns{0};
                if (g == 0 || g == 3) turns = {0, 24, -24};
                if ((g == 1 || g == 4) && second) turns = {12, -12};
                for (const int turn : turns) t.shot(frame, speed, 7, d + turn, from);
            }
        }
        frame -= apart;  // the fan comes with the cycle's last volley
        const std::uint32_t p = run.at(frame);
        for (const Row& row : second ? second_rows : first_rows)
            for (int k = second ? -4 : -3; k <= (second ? 4 : 3); ++k) {
                const int d = row.direction + 8 * k;
                t.shot(frame, row.speed + fan_speed, static_cast<std::uint16_t>(row.type), d,
                       step_166(p, row.along, row.across, d));
            }
        t.end = frame;
        for (int& s : scatter) s = rng.next();
        if (speed <= 15) ++speed;
        frame += pause;
    }
    return t;
}

// Mouth: from the step counter 139 down to 0, a step every 4 frames after the delay; the aimed
// cluster (first loop, counters that are multiples of 16) or shot (second loop, odd counters),
// and the two sweeps.
Expected mouth_table(const AttackRun& run, bool second, int first_frame, int apart) {
    Expected t;
    Draws rng(run.cursor);
    int step1 = second ? 5 : 6, step2 = -step1;
    if ((rng.unsigned_byte() & 0x80) != 0) {
        step1 = -step1 + rng.zero_to_3();
        step2 = -step2 + rng.zero_to_3();
    }
    const int aimed_speed = (second ? -7 : -6) + run.esc(14, 7, 'w'), sweep_speed = run.esc(14, 8, 'w');
    int sweep1 = 0, sweep2 = 0;
    for (int n = 139 + run.esc(14, 6, 'h'), frame = first_frame; n >= 0; --n, frame += apart) {
        const std::uint32_t p = run.at(frame);
        const std::uint32_t mouth = halves(p, -0x0F40, 0);
        int d = -1;
        if (second ? (n & 1) != 0 : n % 16 == 0) {
            d = static_cast<std::uint8_t>(aim_from(mouth) + (rng.next() >> 1));
            if (second) {
                t.shot(frame, aimed_speed, 19, d, mouth);
            } else {
                for (const auto& [turn, faster] : {std::pair{-3, 0}, {3, 0}, {0, 2}, {-6, 2}, {6, 2}, {-3, 4}, {3, 4}})
                    t.shot(frame, aimed_speed + faster, 11, d + turn, mouth);
            }
        }
        if (n == 139 + run.esc(14, 6, 'h')) {
            // The first loop's first step does not aim: the low byte of the body's short
            // coordinate + 0x1040.
            if (d < 0) d = static_cast<std::uint8_t>((p & 0xFFFF) + 0x1040);
            sweep1 = d + 64;
            sweep2 = 64 - d;
        }
        const bool odd = (n & 1) != 0;
        for (const auto& [s, across] : {std::pair{sweep1, -0x0400}, {sweep2, 0x0400}}) {
            const std::uint32_t from = halves(p, -0x0D40, across);
            const auto pair_of = [&](int speed, std::uint16_t type, int direction) {
                if (second) {
                    t.shot(frame, speed, type, direction - 8, from);
                    t.shot(frame, speed, type, direction + 8, from);
                } else {
                    t.shot(frame, speed, type, direction, from);
                }
            };
            pair_of((second ? 2 : -1) + sweep_speed, 4, s);
            pair_of((second ? -3 : -2) + sweep_speed, 5, s + 32);
            t.shot(frame, (second ? -11 : -7) + sweep_speed, 6, s + 128, from);
            if (odd) t.shot(frame, second ? 1 : 9, 3, s + 160, from);
        }
        sweep1 += step1;
        sweep2 += step2;
        t.end = frame;
    }
    return t;
}

// Fixed arm guns: each step every gun's two shots at its fixed directions plus its scatter byte,
// the aimed part on the steps the counter's bit picks, then the guns turn; cycles of 10 steps
// (12 in the second loop) and then 9 + the drawn jitter, 9 frames apart.
Expected arm_guns_fixed_table(const AttackRun& run, bool second, std::uint16_t player_long) {
    const int fixed[6][2] = {{0x70, 0xC0}, {0x7C, 0xB8}, {0x98, 0xB0}, {0x90, 0x40}, {0x84, 0x48}, {0x68, 0x50}};
    Expected t;
    Draws rng(run.cursor);
    int scatter[6];
    for (int& s : scatter) s = rng.next();
    int gun[6];
    for (int g = 0; g < 6; ++g) gun[g] = GUN_DIRECTIONS[g];
    const int cycles = (second ? 18 : 16) + (run.esc(14, 9, 'w') >> 8), base = second ? 11 : 9, apart = second ? 3 : 5;
    const std::uint16_t aimed_type = second ? 22 : 5;
    const int aimed_speed = (second ? -8 : -9) + run.esc(14, 10, 'w');
    const int turn = run.esc(9, 14, 'h') != 0 ? -1 : 1;
    int frame = 33, n = base;
    for (int c = 0; c < cycles; ++c) {
        for (; n >= 0; --n, frame += apart) {
            const std::uint32_t p = run.at(frame);
            const std::uint32_t mouth = halves(p, -0x0F40, 0);
            if ((n & (second ? 1 : 2)) != 0) {
                const int d = aim_from(mouth, player_long);
                if (player_long < static_cast<std::uint16_t>((p >> 16) - 0x0A00)) {
                    t.shot(frame, aimed_speed, aimed_type, d, mouth);
                } else {
                    const int turned = d + (rng.next() >> 1);
                    for (const int faster : {16, 20, 24}) t.shot(frame, aimed_speed + faster, aimed_type, turned, mouth);
                }
            }
            for (int g = 0; g < 6; ++g) {
                const std::uint32_t from = gun_muzzle(p, g, gun[g]);
                t.shot(frame, 3, 19, fixed[g][0] + scatter[g], from);
                t.shot(frame, 3 + (second ? 12 : 13), 19, fixed[g][1] + scatter[g], from);
            }
            for (int g = 0; g < 6; ++g) gun[g] = (gun[g] + (g % 2 == 0 ? turn : -turn)) & 63;
            t.end = frame;
        }
        frame += 9 - apart;
        n = base + (rng.next() >> 1);
        if (!second)
            for (int& s : scatter) s = rng.next();
    }
    return t;
}

// Horns: four volleys of 30, 45, 60 and 60 shot frames, one a frame, the horn speed one up each
// frame and each volley starting one above the last; the table index runs 48, 36, ... across
// the volleys, the bend's shift drawn at each volley's first shot.
Expected horn_table(const AttackRun& run, bool second, int first_frame, int pause) {
    struct Row {
        int along, across, bend;
    };
    const Row rows[5] = {{0x0DC0, -0x12C0, 16}, {0x0B40, -0x1000, 8}, {0x0940, -0x0D00, 0},
                         {0x0800, -0x09C0, -8}, {0x06C0, -0x06C0, -16}};
    Expected t;
    Draws rng(run.cursor);
    int frame = first_frame, index = 48, start_speed = (second ? -2 : -1) + run.esc(9, 15, 'w');
    const int volleys = 4 + run.esc(14, 11, 'h');
    pause -= run.esc(14, 11, 'l');
    for (int v = 0; v < volleys; ++v) {
        const int shots = v < 2 ? 30 + 15 * v : 60;
        const int k = rng.zero_to_3();
        for (int i = 0; i < shots; ++i, ++frame) {
            const std::uint32_t p = run.at(frame);
            const Row& r = rows[index / 12];
            const int speed = start_speed + i;
            const std::uint8_t d1 = aim_from(p + pair(0x0940, 0x0D00));
            const std::uint8_t d2 = aim_from(p + pair(0x0940, -0x0D00));
            for (const auto& [from, d] : {std::pair{halves(p, r.along, r.across), d1 + (r.bend >> k)},
                                          {halves(p, r.along, -r.across), d2 + (-r.bend >> k)}}) {
                t.shot(frame, speed, 11, d, from);
                if (second) t.shot(frame, speed + 6, 11, d, from);
            }
            index = index == 0 ? 48 : index - 12;
            t.end = frame;
        }
        frame += pause;
        ++start_speed;
    }
    return t;
}

// Rage: steps of fans from the mouth's 0x166 ring, 12 frames apart (less 2, second loop 4, below
// the warning), the sweep turning by 1 (2, 4 below the warning) a step; after a volley the pause
// of 64, the step negated and the speed 2 up; after a series the step reload 2 down and the
// volley 20 steps longer. Up to the third series' first step.
Expected rage_table(const AttackRun& run, bool second, bool low, int frames) {
    Expected t;
    int reload = 11, count = second ? 99 : 69, speed = second ? -8 : -6, sweep = 0x40, step = 1;
    const int volleys = second ? 2 : 1, faster = low ? (second ? 4 : 2) : 1, cut = low ? (second ? 4 : 2) : 0;
    int frame = 33;
    while (frame < frames) {
        for (int v = 0; v < volleys && frame < frames; ++v) {
            for (int n = count; n >= 0 && frame < frames; --n) {
                const std::uint32_t p = run.at(frame);
                const int fan_starts[4] = {sweep, sweep + 64, sweep - 128, sweep - 64};
                for (int f = 0; f < (second ? 2 : 4); ++f)
                    for (int k = 0; k < (second ? 4 : 2); ++k) {
                        const int d = (second ? fan_starts[2 * f] : fan_starts[f]) + 16 * k;
                        t.shot(frame, speed, 25, d, step_166(p, -0x0F40, 0, d));
                    }
                sweep = static_cast<std::uint8_t>(sweep + step * faster);
                frame += n == 0 ? 65 : reload - cut + 1;
            }
            step = -step;
            if (speed <= (second ? 7 : 5)) speed += 2;
        }
        if (reload > (second ? 5 : 7)) reload -= 2;
        if (count <= 198) count += 20;
    }
    return t;
}

TEST(FinalBossTables, EveryBulletOfEachFormOneAttackInItsCycle) {
    constexpr std::uint16_t NEAR = BODY_LONG - 0x0400;  // no lower than 0x0A00 below the body
    constexpr std::uint16_t HORN_CURSOR = 0x0005;        // the horns' shifts 0, 2, 3 and 0
    const bool ember = edition::ember;
    std::vector<Case> cases = {
        // Gun 1 in direction 40 at the scatter -3 (the draw at cursor 0x41): 160 - 3 = 157, and
        // 157 + 24, 157 - 24, from its place (0x14C0, -0x0E80) plus the muzzle (-0x0900,
        // -0x0640) as one long: 0x14C0F180 + 0xF700F9C0 = 0x0BC1EB40 (the short halves carry
        // one into the long). The big fan with the third volley, frame 33 + 2 x 5: row 1's first
        // shot 0x5C - 24 = 0x44 from (0x0DC0, -0x12C0) plus the 0x166 step of direction 68
        // (fold 60: (16, 118), the long half negated, x 2) as one long: 0x0DC0ED40 + 0xFFE000EC
        // = 0x0DA0EE2C; row 4's first 0xA4 - 24 = 0x8C (fold 12: (170, 34), both negated, x 2)
        // from (0x0DC0, 0x12C0): 0x0DC012C0 + 0xFEACFFBC = 0x0C6D127C, the carry again. The
        // seventh cycle's fan, 6 x 75 frames on, ends with row 6's last shot 0x80 + 24 = 0x98
        // (fold 24: (148, 66), both negated, x 2) from (0x06C0, 0x06C0): 0x06C006C0 + 0xFED8FF7C
        // = 0x0599063C.
        {"aimed arm guns, first loop", {0, {0}}, [](const AttackRun& r) { return arm_guns_aimed_table(r, false); },
         {{33, 7, 157, -5, 0x0BC1EB40}, {33, 7, 181, -5, 0x0BC1EB40}, {33, 7, 133, -5, 0x0BC1EB40},
          {43, 5, 0x44, -9, 0x0DA0EE2C}, {43, 5, 0x8C, -9, 0x0C6D127C}, {493, 5, 0x98, -11, 0x0599063C}}},
        {"aimed arm guns, second loop", {0, {1}},
         [](const AttackRun& r) { return arm_guns_aimed_table(r, true); }},
        {"mouth, first loop", {1, {0}}, [](const AttackRun& r) { return mouth_table(r, false, 113, 4); }},
        {"mouth, second loop", {1, {1}}, [](const AttackRun& r) { return mouth_table(r, true, 33, 4); }},
        // Gun 1 in direction 40 with the scatter -3: 0x70 - 3 at speed 3 and 0xC0 - 3 at 3 + 13,
        // from its place plus the muzzle of 40 as one long, 0x0BC1EB40 (the carry into the long
        // half); a step later (frame 33 + 5) it has turned to 41, whose muzzle (-0x0840, -0x06C0)
        // gives 0x14C0F180 + 0xF7C0F940 = 0x0C81EAC0.
        {"fixed arm guns, first loop", {2, {0}},
         [](const AttackRun& r) { return arm_guns_fixed_table(r, false, PLAYER_LONG); },
         {{33, 19, 0x6D, 3, 0x0BC1EB40}, {33, 19, 0xBD, 16, 0x0BC1EB40}, {38, 19, 0x6D, 3, 0x0C81EAC0}}},
        {"fixed arm guns, second loop", {2, {1}},
         [](const AttackRun& r) { return arm_guns_fixed_table(r, true, PLAYER_LONG); }},
        {"fixed arm guns, player near, first loop", {2, {0, false, 0, NEAR}},
         [](const AttackRun& r) { return arm_guns_fixed_table(r, false, NEAR); }},
        {"fixed arm guns, player near, second loop", {2, {1, false, 0, NEAR}},
         [](const AttackRun& r) { return arm_guns_fixed_table(r, true, NEAR); }},
        {"horns, second loop", {3, {1, false, 0, PLAYER_LONG, HORN_CURSOR}},
         [](const AttackRun& r) { return horn_table(r, true, 35, 30); }},
        // The first step: fans of two from the sweep 0x40, 0x40 + 64, 0x40 - 128 and 0x40 - 64
        // (wrapped to 192 and 0), 16 apart, each from (-0x0F40, 0) plus the 0x166 step of its
        // direction as one long: 64 (fold 64: (0, 119) x 2): 0xF0C00000 + 0x000000EE; 0 ((179, 0)
        // x 2): + 0x01660000; 192 (the short half negated): + 0x0000FF12; 208 (fold 48: (67, 110),
        // the short half negated, x 2): + 0x0086FF24.
        {"rage, first loop", {4, {0}, 1900}, [](const AttackRun& r) { return rage_table(r, false, false, 1900); },
         {{33, 25, 64, -6, 0xF0C000EE}, {33, 25, 0, -6, 0xF2260000}, {33, 25, 192, -6, 0xF0C0FF12},
          {33, 25, 208, -6, 0xF146FF24}}},
        {"rage, second loop", {4, {1}, 2700}, [](const AttackRun& r) { return rage_table(r, true, false, 2700); }},
        {"rage below the warning, first loop", {4, {0, false, 0x14000}, 1500},
         [](const AttackRun& r) { return rage_table(r, false, true, 1500); }},
        {"rage below the warning, second loop", {4, {1, false, 0x14000}, 1500},
         [](const AttackRun& r) { return rage_table(r, true, true, 1500); }},
    };
    // The same attacks on a boss whose attacks have run before: their escalation fields raised.
    for (const std::uint16_t loop : {0, 1}) {
        const bool second = loop != 0;
        cases.push_back({second ? "aimed arm guns raised, second loop" : "aimed arm guns raised, first loop", {0, raised({loop})}, [second](const AttackRun& r) { return arm_guns_aimed_table(r, second); }});
        cases.push_back({second ? "mouth raised, second loop" : "mouth raised, first loop", {1, raised({loop})},
                         [second](const AttackRun& r) { return mouth_table(r, second, second ? 33 : 113, 4); }});
        cases.push_back({second ? "fixed arm guns raised, second loop" : "fixed arm guns raised, first loop", {2, raised({loop})},
                         [second](const AttackRun& r) { return arm_guns_fixed_table(r, second, PLAYER_LONG); }});
    }
    cases.push_back({"horns raised, second loop", {3, raised({1, false, 0, PLAYER_LONG, HORN_CURSOR})},
                     [](const AttackRun& r) { return horn_table(r, true, 35, 30); }});
    if (!ember) {
        // The Ivory Crown first-loop mouth steps every 8 - rank / 4 frames (rank sixteenths 0 and
        // 9: every 8 and 6); its rage's warning is 0xEB33, so 0xF000 still fires at full interval.
        cases.push_back({"mouth, first loop, Ivory Crown, rank 0", {1, {0, true}},
                         [](const AttackRun& r) { return mouth_table(r, false, 113, 8); }});
        cases.push_back({"mouth, first loop, Ivory Crown, rank 9", {1, {0, true, 0, PLAYER_LONG, CURSOR, 9}},
                         [](const AttackRun& r) { return mouth_table(r, false, 113, 6); }});
        cases.push_back({"rage at 0xF000, first loop, Ivory Crown", {4, {0, true, 0xF000}, 1500},
                         [](const AttackRun& r) { return rage_table(r, false, false, 1500); }});
        cases.push_back({"rage below the warning, first loop, Ivory Crown", {4, {0, true, 0xE000}, 1500},
                         [](const AttackRun& r) { return rage_table(r, false, true, 1500); }});
    }
    // The first loop's horn keeps the timing of this edition's horn (ember-mode's differs).
    if (!ember)
        cases.push_back({"horns, first loop", {3, {0, false, 0, PLAYER_LONG, HORN_CURSOR}},
                         [](const AttackRun& r) { return horn_table(r, false, 35, 36); }});
    for (const Case& c : cases) check(c);
}


// ---- Forms 2 and 3 ----

// Form-2 mouth: 40 steps 7 frames apart after the delay of 32; on odd counters seven aimed shots
// 18 apart, every step the 13-shot sweep 10 apart, both from the mouth's 0x166 ring; the sweep
// turns by 6 and bounces off 176 and 79.
Expected form2_mouth_table(const AttackRun& run, bool ivory) {
    Expected t;
    Draws rng(run.cursor);
    int s = static_cast<std::uint8_t>(rng.masked() + 96);
    int step = (rng.unsigned_byte() & 0x80) != 0 ? -6 : 6;
    for (int n = 39 + run.esc(14, 13, 'h'), frame = 33; n >= 0; --n, frame += 7) {
        const std::uint32_t p = run.at(frame);
        if ((n & 1) != 0) {
            const int d = aim_from(halves(p, -0x0F40, 0));
            for (int k = 0; k < 7; ++k) t.shot(frame, run.esc(14, 14, 'w'), 11, d - 54 + 18 * k, step_166(p, -0x0F40, 0, d - 54 + 18 * k));
        }
        for (int k = 0; k < 13; ++k) t.shot(frame, (ivory ? 4 : 6) + run.esc(14, 15, 'w'), 4, s - 60 + 10 * k, step_166(p, -0x0F40, 0, s - 60 + 10 * k));
        s = static_cast<std::uint8_t>(s + step);
        if ((step > 0 && s > 176) || (step < 0 && s <= 79)) step = -step;
        t.end = frame;
    }
    return t;
}

// Jet: 60 steps 4 frames apart (Ivory Crown 3); ten shots in four layers from the nozzles in the
// order 20, 16, ..., 0, at the aim from the body turned by a masked draw - 32.
Expected jet_table(const AttackRun& run, bool ivory) {
    const int nozzles[6][2] = {{0x0080, -0x09C0}, {-0x04C0, -0x09C0}, {-0x09C0, -0x09C0},
                               {-0x0100, 0x0940}, {-0x0580, 0x0940}, {-0x0A40, 0x0940}};
    const int layer[4] = {0, ivory ? 5 : 4, ivory ? 10 : 8, ivory ? 14 : 12};
    Expected t;
    Draws rng(run.cursor);
    int index = 20;
    for (int n = 59 + run.esc(15, 3, 'h'), frame = 33; n >= 0; --n, frame += ivory ? 3 : 4) {
        const std::uint32_t p = run.at(frame);
        const int d = aim_from(p) + rng.masked() - 32;
        const std::uint32_t from = halves(p, nozzles[index / 4][0], nozzles[index / 4][1]);
        for (const int turn : {-1, 1}) t.shot(frame, layer[0], 19, d + turn, from);
        for (const int turn : {0, -2, 2}) t.shot(frame, layer[1], 19, d + turn, from);
        for (const int turn : {-1, 1}) t.shot(frame, layer[2], 19, d + turn, from);
        for (const int turn : {0, -2, 2}) t.shot(frame, layer[3], 19, d + turn, from);
        index = index == 0 ? 20 : index - 4;
        t.end = frame;
    }
    return t;
}

// Form-2 horns: volleys of 30, 45 and 60 steps 2 frames apart with lists 2, 1 and 0, 49 frames
// between volleys; each step both horns' two shots, the position 64, 48, ... running on.
Expected form2_horn_table(const AttackRun& run) {
    const int along[5] = {0x0DC0, 0x0B40, 0x0940, 0x0800, 0x06C0};
    const int across[5] = {0x12C0, 0x1000, 0x0D00, 0x09C0, 0x06C0};
    const int bends[3][2] = {{16, 8}, {14, 7}, {12, 6}};  // (outer, inner) of lists 0 to 2
    Expected t;
    int frame = 97, position = 64, speed = 5 + run.esc(15, 6, 'w'), extra = 2;
    for (int list = 2; list >= 0; --list) {
        const int o = bends[list][0], i = bends[list][1];
        const int bend_a[5] = {o, i, 0, -i, -o};
        for (int step = 0; step < 30 + 15 * (2 - list); ++step, frame += 2) {
            const std::uint32_t p = run.at(frame);
            const int d = aim_from(p);
            const int at = position / 16;
            for (const int sign : {1, -1}) {  // horn A, then horn B
                const int b = sign * bend_a[at];
                const std::uint32_t from = halves(p, along[at], -sign * across[at]);
                t.shot(frame, speed, 3, d + b, from);
                t.shot(frame, speed + extra, 4, d - (b >> 1) - (b >> 3), from);
            }
            position = position == 0 ? 64 : position - 16;
            t.end = frame;
        }
        frame += 49 - run.esc(15, 5, 'h') - 2;
        speed += 2;
        ++extra;
    }
    return t;
}

// Stinger: 80 steps 6 frames apart after the delay of 96; the aimed triplet while the player is
// no lower than 0x2800 below the body, and the double sweep of seven pairs turning by 3 and
// bouncing beyond 48.
Expected stinger_table(const AttackRun& run, std::uint16_t player_long) {
    Expected t;
    Draws rng(run.cursor);
    int s = static_cast<std::int8_t>(rng.masked() - 32);
    int step = (rng.unsigned_byte() & 0x80) != 0 ? -3 : 3;
    for (int n = 79 + run.esc(15, 7, 'h'), frame = 97; n >= 0; --n, frame += 6) {
        const std::uint32_t p = run.at(frame);
        const std::uint32_t tip = halves(p, -0x2800, 0);
        if (player_long >= static_cast<std::uint16_t>((p >> 16) - 0x2800)) {
            const int d = aim_from(tip, player_long) + (rng.next() >> 1);
            t.shot(frame, 8, 19, d, tip);
            t.shot(frame, 12, 19, d - 2, tip);
            t.shot(frame, 16, 19, d + 2, tip);
        }
        for (int k = 0; k < 7; ++k) {
            const int e = s - 45 + 15 * k;
            t.shot(frame, 10 - 2 * k, 23, e, step_166(p, -0x2800, 0, e));
            t.shot(frame, 8 - 2 * k, 24, e + 128, step_166(p, -0x2800, 0, e));
        }
        s = static_cast<std::int8_t>(s + step);
        if ((step > 0 && s > 48) || (step < 0 && s < -48)) step = -step;
        t.end = frame;
    }
    return t;
}

// Form-3 fans: 70 steps 4 frames apart after the delay of 16; 16 shots 5 apart about the aim
// swung by s (added on odd counters, taken off on even ones), s bouncing beyond 16 (Ivory Crown
// 32).
Expected fans_table(const AttackRun& run, bool ivory) {
    Expected t;
    Draws rng(run.cursor);
    int s = 32;
    int step = (rng.unsigned_byte() & 0x80) != 0 ? -1 : 1;
    const int limit = ivory ? 32 : 16;
    for (int n = 69 + run.esc(15, 11, 'h'), frame = 17; n >= 0; --n, frame += 4) {
        const std::uint32_t p = run.at(frame);
        const int d = aim_from(p);
        const int base = (n & 1) != 0 ? d + s : d - s;
        for (int k = 0; k < 16; ++k) t.shot(frame, 9 + run.esc(15, 12, 'w'), 7, base - 35 + 5 * k, halves(p, -0x0600, 0));
        s = static_cast<std::int8_t>(s + step);
        if ((step > 0 && s > limit) || (step < 0 && s < -limit)) step = -step;
        t.end = frame;
    }
    return t;
}

// Rings: 120 steps 6 frames apart (Ivory Crown 7) after the delay of 16; 12 shots 21 apart from
// the core's 0x166 ring, the ring turning by -2 (a fresh boss's first ring attack).
Expected rings_table(const AttackRun& run, bool ivory) {
    Expected t;
    Draws rng(run.cursor);
    int r = rng.unsigned_byte();
    for (int n = 119 + run.esc(15, 8, 'l'), frame = 17; n >= 0; --n, frame += ivory ? 7 : 6) {
        const std::uint32_t p = run.at(frame);
        for (int k = 0; k < 12; ++k) t.shot(frame, (ivory ? 5 : 6) + run.esc(15, 9, 'w'), 28, r + 21 * k, step_166(p, -0x0600, 0, r + 21 * k));
        r = static_cast<std::uint8_t>(r + (run.esc(15, 8, 'h') != 0 ? 2 : -2));
        t.end = frame;
    }
    return t;
}

// Waves: 180 steps after the delay of 16, 2 frames apart and 5 after every fourth; two waves of
// nine from the core turning -22 and +22 from 128 -+ (c + 73), speeds 19 + 3k.
Expected waves_table(const AttackRun& run) {
    const int type_step[9] = {0, 1, 2, 3, 2, 1, 0, 1, 2};
    Expected t;
    int frame = 17;
    for (int c = 179, step = 1; c >= 0; --c, ++step) {
        const std::uint32_t from = halves(run.at(frame), -0x0600, 0);
        for (int k = 0; k < 9; ++k) {
            const auto type = static_cast<std::uint16_t>(3 + type_step[k]);
            t.shot(frame, 19 + 3 * k, type, 128 - c - 73 - 22 * k, from);
            t.shot(frame, 19 + 3 * k, type, 128 + c + 73 + 22 * k, from);
        }
        t.end = frame;
        frame += step % 4 == 0 ? 5 : 2;
    }
    return t;
}

// Form-3 rage, frame by frame from its start: the first volley every 5 frames from frame 2; the
// holds of 256 frames while the hit points stand above 0x1F7FF and 0x1BFFF; the third volley
// every 5 frames from its 65th counted frame, the second every 4 from its 33rd, turned by t;
// the swing every 9th counted frame: a pause of 49 ticks, then t up to +6, then the parameter
// down to -5, then the pause again.
Expected form3_rage_table(const AttackRun& run, std::int32_t hp, int frames, bool ivory = false) {
    // The second volley's types in turn: 27 alone, or the Ivory Crown's 27, 37, 27, 36.
    const std::uint16_t types[4] = {27, static_cast<std::uint16_t>(ivory ? 37 : 27), 27,
                                    static_cast<std::uint16_t>(ivory ? 36 : 27)};
    int volley = 0;
    Expected t;
    Draws rng(run.cursor);
    int a = rng.unsigned_byte(), c = rng.unsigned_byte(), b = rng.unsigned_byte();
    int first = 1, third = 64, second = 32, hold1 = 256, hold2 = 256;
    int ticks = 8, way = -1, turn = -6, parameter = 5, pause = 48;
    for (int frame = 1; frame < frames; ++frame) {
        const std::uint32_t p = run.at(frame);
        const auto due = [](int& timer, int reload) {
            if (timer != 0) return --timer, false;
            timer = reload;
            return true;
        };
        if (due(first, 4)) {
            for (int k = 0; k < 4; ++k) t.shot(frame, 10, 11, a + 64 * k, step_166(p, -0x0200, 0, a + 64 * k));
            a = static_cast<std::uint8_t>(a - 2);
        }
        bool swing = true;
        if (hold1 != 0 && (--hold1, hp > 0x1F7FF)) {
        } else {
            if (due(third, 4)) {
                for (int k = 0; k < 4; ++k)
                    t.shot(frame, 5, 11, b + 64 * k, step_in(6, p, -0x0200, 0, b + 64 * k));
                b = static_cast<std::uint8_t>(b + 3);
            }
            if (hold2 != 0 && (--hold2, hp > 0x1BFFF)) {
                swing = false;
            } else if (due(second, 3)) {
                const std::uint16_t type = types[volley++ % 4];
                for (int k = 0; k < 10; ++k)
                    t.shot(frame, -6, type, c + 25 * k, step_in(4, p, -0x0200, 0, c + 25 * k));
                c = static_cast<std::uint8_t>(c + turn);
            }
        }
        if (swing && due(ticks, 8)) {
            if (turn != 6 * way) {
                turn += way;
            } else if (parameter != -5 * way) {
                parameter -= way;
            } else if (!due(pause, 48)) {
            } else {
                way = -way;
            }
        }
    }
    return t;
}

TEST(FinalBossTables, EveryBulletOfEachFormTwoAndThreeAttackInItsCycle) {
    constexpr std::uint16_t NEAR = BODY_LONG - 0x1000;  // no lower than 0x2800 below the body
    std::vector<Case> cases = {
        // The sweep starts at the masked draw at cursor 0x41 (5) + 96 = 101 and turns by +6 (the
        // draw at 0x42, 13, has its top bit clear): its first shot 101 - 60 = 41 from (-0x0F40, 0)
        // plus the 0x166 step (fold 40: (99, 98) x 2): 0xF0C00000 + 0x00C600C4. It passes 176 on
        // the 14th step (frame 33 + 13 x 7: 179, its last shot 239, fold 16: (165, 44), the
        // short half negated, x 2: + 0x014AFFA8) before it turns, passes 79 at 77 and turns
        // again; the 40th step (frame 306) sweeps from 131: 71 (fold 56: (33, 116), the long half
        // negated, x 2): + 0xFFBE00E8 = 0xF07E00E8.
        {"form-2 mouth", {5, {1}}, [](const AttackRun& r) { return form2_mouth_table(r, false); },
         {{33, 4, 41, 6, 0xF18600C4}, {124, 4, 239, 6, 0xF20AFFA8}, {306, 4, 71, 6, 0xF07E00E8}}},
        {"jet", {6, {1}}, [](const AttackRun& r) { return jet_table(r, false); }},
        {"form-2 horns", {7, {1}}, [](const AttackRun& r) { return form2_horn_table(r); }},
        // The sweep starts at the masked draw 5 - 32 = -27 and turns by +3; its seven pairs from
        // (-0x2800, 0) plus the 0x166 step of the first shot: the first -27 - 45 = -72, wrapped
        // to 184 (fold 56: (33, 116), both negated, x 2): 0xD8000000 + 0xFFBEFF18 = 0xD7BEFF18,
        // type 23 at 10 and type 24 at 184 + 128 = 56 at 8; the seventh -72 + 90 = 18 (fold 20:
        // (156, 56) x 2): + 0x01380070, at 10 - 12 and 8 - 12.
        {"stinger, player far below", {8, {1}}, [](const AttackRun& r) { return stinger_table(r, PLAYER_LONG); },
         {{97, 23, 184, 10, 0xD7BEFF18}, {97, 24, 56, 8, 0xD7BEFF18}, {97, 23, 18, -2, 0xD9380070},
          {97, 24, 146, -4, 0xD9380070}}},
        {"stinger, player near", {8, {1, false, 0, NEAR}}, [](const AttackRun& r) { return stinger_table(r, NEAR); }},
        {"fans", {9, {1}}, [](const AttackRun& r) { return fans_table(r, false); }},
        // The ring starts at the draw at cursor 0x41 (65); 12 shots 21 apart from (-0x0600, 0)
        // plus the 0x166 step: 65 (fold 64: (0, 119) x 2): 0xFA000000 + 0x000000EE; the twelfth
        // 65 + 231 = 296, wrapped to 40 ((99, 98) x 2): + 0x00C600C4. The 120th step, 119 x 6
        // frames on, turned 119 x -2 to 83 (fold 44: (83, 104), the long half negated, x 2):
        // 0xFA000000 + 0xFF5A00D0 = 0xF95A00D0.
        {"rings", {10, {1}}, [](const AttackRun& r) { return rings_table(r, false); },
         {{17, 28, 65, 6, 0xFA0000EE}, {17, 28, 40, 6, 0xFAC600C4}, {731, 28, 83, 6, 0xF95A00D0}}},
        // From the core (-0x0600, 0): the first step (c = 179) 128 - 252 = -124, wrapped to 132,
        // and 128 + 252 = 380, wrapped to 124, type 3 at 19; the last (c = 0, frame 17 + 135 x 2
        // + 44 x 5 = 507) the ninth pair 128 -+ (73 + 176): 135 and 121, type 5 at 19 + 24.
        {"waves", {11, {1}}, [](const AttackRun& r) { return waves_table(r); },
         {{17, 3, 132, 19, 0xFA000000}, {17, 3, 124, 19, 0xFA000000}, {507, 5, 135, 43, 0xFA000000},
          {507, 5, 121, 43, 0xFA000000}}},
        {"form-3 rage below its holds", {13, {1, false, 0x10000}, 720},
         [](const AttackRun& r) { return form3_rage_table(r, 0x10000, 720); }},
        {"form-2 mouth raised", {5, raised({1})}, [](const AttackRun& r) { return form2_mouth_table(r, false); }},
        {"jet raised", {6, raised({1})}, [](const AttackRun& r) { return jet_table(r, false); }},
        {"form-2 horns raised", {7, raised({1})}, [](const AttackRun& r) { return form2_horn_table(r); }},
        {"stinger raised", {8, raised({1, false, 0, NEAR})}, [](const AttackRun& r) { return stinger_table(r, NEAR); }},
        {"fans raised", {9, raised({1})}, [](const AttackRun& r) { return fans_table(r, false); }},
        {"rings raised", {10, raised({1})}, [](const AttackRun& r) { return rings_table(r, false); }},
        {"form-3 rage above its holds", {13, {1, false, 0x20000}, 720},
         [](const AttackRun& r) { return form3_rage_table(r, 0x20000, 720); }},
    };
    if (!edition::ember) {
        cases.push_back({"form-2 mouth, Ivory Crown", {5, {1, true}}, [](const AttackRun& r) { return form2_mouth_table(r, true); }});
        cases.push_back({"jet, Ivory Crown", {6, {1, true}}, [](const AttackRun& r) { return jet_table(r, true); }});
        cases.push_back({"fans, Ivory Crown", {9, {1, true}}, [](const AttackRun& r) { return fans_table(r, true); }});
        cases.push_back({"rings, Ivory Crown", {10, {1, true}}, [](const AttackRun& r) { return rings_table(r, true); }});
        cases.push_back({"form-3 rage, Ivory Crown", {13, {1, true, 0x10000}, 720},
                         [](const AttackRun& r) { return form3_rage_table(r, 0x10000, 720, true); }});
        // After other attacks have raised their fields (the horn speed beside the type index
        // among them), the types still turn from 27.
        cases.push_back({"form-3 rage, Ivory Crown, raised", {13, raised({1, true, 0x10000}), 720},
                         [](const AttackRun& r) { return form3_rage_table(r, 0x10000, 720, true); }});
    }
    for (const Case& c : cases) check(c);
}


// ---- What each attack raises at its end ----

// A fresh boss's attack, run once, leaves each of its escalation fields raised by its step: the
// fields (entity, word, byte: 'h' high, 'l' low, 'w' the word) and the values they then hold.
TEST(FinalBossTables, EachAttackRaisesItsEscalationFieldsAtItsEnd) {
    struct Field {
        int entity, word;
        char part;
        int value;
    };
    struct Ending {
        const char* name;
        std::uint8_t attack;
        Setting set;
        std::vector<Field> fields;
    };
    std::vector<Ending> cases = {
        {"aimed arm guns, first loop", 0, {0}, {{14, 3, 'h', 2}, {14, 4, 'l', 8}, {14, 4, 'h', 1}, {14, 5, 'w', 1}, {14, 12, 'w', 2}}},
        {"aimed arm guns, second loop", 0, {1}, {{14, 3, 'h', 2}, {14, 4, 'l', 8}, {14, 4, 'h', 1}, {14, 5, 'w', 1}, {14, 12, 'w', 1}}},
        {"mouth, first loop", 1, {0}, {{14, 6, 'h', 20}, {14, 7, 'w', 1}, {14, 8, 'w', 1}}},
        {"mouth, second loop", 1, {1}, {{14, 6, 'h', 20}, {14, 7, 'w', 1}, {14, 8, 'w', 1}}},
        {"fixed arm guns", 2, {1}, {{14, 9, 'w', 1}, {14, 10, 'w', 1}, {9, 14, 'h', 0xFF}}},
        {"horns", 3, {1, false, 0, PLAYER_LONG, 0x0005}, {{14, 11, 'l', 2}, {14, 11, 'h', 1}, {9, 15, 'w', 1}}},
        {"form-2 mouth", 5, {1}, {{14, 13, 'h', 10}, {14, 14, 'w', 1}, {14, 15, 'w', 1}}},
        {"jet", 6, {1}, {{15, 3, 'h', 10}}},
        {"form-2 horns", 7, {1}, {{15, 5, 'h', 8}, {15, 6, 'w', 2}}},
        {"stinger", 8, {1}, {{15, 7, 'h', 20}}},
        {"fans", 9, {1}, {{15, 11, 'h', 20}, {15, 12, 'w', 1}}},
        {"rings", 10, {1}, {{15, 8, 'l', 10}, {15, 8, 'h', 0xFF}, {15, 9, 'w', 1}, {15, 10, 'w', 1}}},
    };
    // The Ivory Crown horns keep their pause cut in entity 15 word 3's low byte.
    if (!edition::ember) cases.push_back({"form-2 horns, Ivory Crown", 7, {1, true}, {{15, 3, 'l', 8}, {15, 5, 'h', 0}, {15, 6, 'w', 2}}});
    for (const Ending& c : cases) {
        SCOPED_TRACE(c.name);
        const AttackRun& run = run_attack({c.attack, c.set});
        ASSERT_NE(run.ended, 0) << "the attack ended";
        for (const Field& f : c.fields) {
            const EnemyEntity& e = run.escalation[f.entity == 9 ? 0 : f.entity - 13];
            const int v = f.part == 'w'   ? arcade_word_read(&e, 2 * f.word)
                          : f.part == 'h' ? arcade_byte_read(&e, 2 * f.word + 1)
                                          : arcade_byte_read(&e, 2 * f.word);
            EXPECT_EQ(v, f.value) << "entity " << f.entity << " word " << f.word << " " << f.part;
        }
    }
}

// Form 2's ascent, frame by frame from the change to form 2: the body waits 64 frames at speed 0,
// then rises one speed step each time its interval runs out (8 frames, 7, ... one fewer each
// time) up to 8, then slows one step every 4 frames to 4, when the wander takes over.
TEST(FinalBossTables, FormTwoRisesAndSlowsByItsIntervals) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's form change is its own";
    std::vector<int> expected;  // the body's speed after each frame from the ascent's start
    int wait = 64, reload = 8, count = 8, speed = 0;
    bool slowing = false, done = false;
    while (!done) {
        if (wait != 0 && --wait != 0) {
            expected.push_back(speed);
            continue;
        }
        if (count != 0) {
            --count;
        } else if (!slowing) {
            count = reload--;
            if (speed++ == 7) {
                reload = count = 3;
                slowing = true;
            }
        } else {
            count = reload;
            done = speed-- == 5;
        }
        expected.push_back(speed);
    }
    final_boss_test::FinalBossBench b(1, 0, false, false);
    EnemyScenario& s = b.s;
    for (int i = 0; i < 800 && !b.mode_running(6); ++i) s.run(1);
    ASSERT_TRUE(b.mode_running(6));
    b.set_hp(10);
    s.damage(s.frame() + 1, 0, 100);
    // The frame whose movement step started the ascent is the table's first.
    for (int i = 0; i < 400 && D_00295E50.current != 1; ++i) s.run(1);
    ASSERT_EQ(D_00295E50.current, 1) << "the ascent";
    std::vector<int> speeds;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        speeds.push_back(arcade_byte_read(s.entity(0), ENTITY_SPEED));
        s.run(1);
    }
    // Compared as (frame, speed) at each change.
    const auto changes = [](const std::vector<int>& v) {
        std::vector<std::pair<int, int>> out;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (i == 0 || v[i] != v[i - 1]) out.emplace_back(static_cast<int>(i), v[i]);
        return out;
    };
    EXPECT_EQ(changes(speeds), changes(expected));
    EXPECT_EQ(D_00295E50.current, 2) << "the wander follows";
}

// The single-form fight's form-1 explosion ends in wrecks of code 12 (the pool keeps as many of
// its 21 as it has room for).
TEST(FinalBossTables, TheSingleFormExplosionLeavesWrecksOfCode12) {
    final_boss_test::FinalBossBench b(0, 0, false, false);
    EnemyScenario& s = b.s;
    for (int i = 0; i < 800 && !b.mode_running(6); ++i) s.run(1);
    ASSERT_TRUE(b.mode_running(6));
    wrecks_clear();
    b.set_hp(10);
    s.damage(s.frame() + 1, 0, 100);
    for (int i = 0; i < 300 && !b.mode_running(20); ++i) s.run(1);
    ASSERT_TRUE(b.mode_running(20));
    std::vector<std::uint16_t> codes;
    for (const Wreck& w : g_wrecks)
        if (w.flags != 0) codes.push_back(w.flags);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes, std::vector<std::uint16_t>(codes.size(), 0x8000 | 12));
}

// ---- Where each part is drawn, and the hit-point bar ----

using test_support::Drawn;
using test_support::drawn_at;

// The long component of a sway of `amplitude` at the 256-step `phase` (its velocity).
std::int16_t sway(int amplitude, int phase) { return test_support::rules::velocity(amplitude, phase & 0xFF).first; }
// The body's place with a long sway added and the anchor taken off the pair as a whole.
std::uint32_t anchored(std::uint32_t body, int offset, std::uint32_t anchor) {
    return body + (static_cast<std::uint32_t>(static_cast<std::uint16_t>(offset)) << 16) - anchor;
}

// What a frame of the fight drew: the sprites of layer 2 and of the last-boss queue, the body's
// place and the animation record's words, as they stand after the frame.
struct DrawnFrame {
    std::vector<Drawn> layer2, last_boss;
    std::uint32_t body;
    std::uint8_t head_phase, belly_phase, chest_phase, body_speed;
    std::uint16_t head, belly, exhaust, wings, body3, barrier, mod2, mod3;
    std::uint8_t gun_direction[6];
};
DrawnFrame drawn_frame(EnemyScenario& s) {
    const auto* e9 = reinterpret_cast<const std::uint8_t*>(s.entity(9));
    DrawnFrame f{test_support::queued(SpriteCategory::layer2), test_support::queued(SpriteCategory::last_boss),
                 test_support::pair_of(s.entity(0)),
                 arcade_byte_read(e9, 16), arcade_byte_read(e9, 28),
                 arcade_byte_read(s.entity(0), ENTITY_DIRECTION), arcade_byte_read(s.entity(0), ENTITY_SPEED),
                 arcade_word_read(e9, 6), arcade_word_read(e9, 8), arcade_word_read(e9, 10), arcade_word_read(e9, 12),
                 arcade_word_read(e9, 18), arcade_word_read(e9, 24), g_frame_mod2, g_frame_mod3, {}};
    for (std::size_t g = 0; g < 6; ++g) f.gun_direction[g] = arcade_byte_read(s.entity(g + 1), ENTITY_DIRECTION);
    return f;
}

// The palette bytes the damage intake leaves: normal, hit flash (every byte 31) or warning (25).
struct Palettes {
    std::uint16_t p17, p16, p18, p23;
};
constexpr Palettes NORMAL{17, 16, 18, 23}, FLASH{31, 31, 31, 31}, WARNING{25, 25, 25, 25};

// Form 1: belly, chest, stinger, the guns low-left to high-right, head; the phases read are those
// before this frame's steps (belly, chest and head each +2; the stinger reads the belly's after).
// The guns keep their own palette 22 whatever the others show.
std::vector<Drawn> form1_parts(const DrawnFrame& f, const Palettes& pal = NORMAL) {
    const int belly = f.belly_phase - 2, chest = f.chest_phase - 2, head = f.head_phase - 2;
    const int c = sway(f.body_speed, chest);
    std::vector<Drawn> out{
        drawn_at(anchored(f.body, sway(26, belly), 0x2FFF0E00), 0x1DEE + f.belly / 4, 0x1670, pal.p18),
        drawn_at(anchored(f.body, c, 0x23FF2400), 0x1E50, 0x2120, pal.p17),
        drawn_at(anchored(f.body, sway(26, f.belly_phase), 0x3BFF0700), 0x1DF4, 0x0C38, pal.p18),
    };
    for (const int g : {2, 1, 0, 5, 4, 3}) {
        const auto& place = final_boss_test::ARM_GUN_PLACE[g];
        // The gun's place: the body plus its offset as one long, then the sway on the long half.
        const std::uint32_t gun = f.body + pair(place[0], place[1]) + pair(c, 0);
        out.push_back(drawn_at(gun + 0xF200F600u, 0x1E10 + f.gun_direction[g], 0x0E50, 22));
    }
    out.push_back(drawn_at(anchored(f.body, sway(16, head), 0x11FF1400), 0x1DE8 + f.head / 4, 0x12A0, pal.p16));
    return out;
}
// Form 2: wings, belly (+3 a frame), stinger, chest, exhaust, head; the wings and the exhaust
// keep their own palettes.
std::vector<Drawn> form2_parts(const DrawnFrame& f, const Palettes& pal = NORMAL) {
    const int belly = f.belly_phase - 3, head = f.head_phase - 2;
    return {
        drawn_at(anchored(f.body, 0, 0x01FF2000), 0x1DF8 + f.wings / 6, 0x0F00, f.wings / 6 < 16 ? 20 : 21),
        drawn_at(anchored(f.body, sway(28, belly), 0x27FF0E00), 0x1DEE + f.belly / 4, 0x1670, pal.p18),
        drawn_at(anchored(f.body, sway(26, f.belly_phase), 0x33FF0700), 0x1DF4, 0x0C38, pal.p18),
        drawn_at(anchored(f.body, 0, 0x0BFE0C40), 0x1E51, 0x0E60, pal.p17),
        drawn_at(anchored(f.body, 0, 0x1BFF2200), 0x1DF5 + f.exhaust / 4, 0x1110, 19),
        drawn_at(anchored(f.body, sway(16, head), 0x11FF1400), 0x1DE8 + f.head / 4, 0x12A0, pal.p16),
    };
}
// Form 3: the body (into the last-boss queue on frames whose third is non-zero), and the bomb
// barrier, while it is up, on every second frame.
void form3_parts(const DrawnFrame& f, std::vector<Drawn>& layer2, std::vector<Drawn>& last_boss, bool barrier,
                 const Palettes& pal = NORMAL) {
    const Drawn body = drawn_at(anchored(f.body, 0, 0x0BFF0700), 0x1E52 + f.body3 / 4, 0x0C38, pal.p23);
    (f.mod3 != 0 ? last_boss : layer2).push_back(body);
    if (barrier && f.mod2 != 0) layer2.push_back(drawn_at(anchored(f.body, 0, 0x107F0800), 0x1E6C + f.barrier / 4, 0x1040, 15));
}

// A frame word sampled after each frame against its animation's rule: a step of `step` every
// `period` frames, from `last` back to `wrap_to`. The phase is the animation's own (its first
// step in the samples fixes it); every sample must then follow.
testing::AssertionResult animates(const std::vector<std::uint16_t>& v, int period, int step, int last, int wrap_to) {
    std::size_t first = 1;
    while (first < v.size() && v[first] == v[first - 1]) ++first;
    if (first >= v.size() || first > static_cast<std::size_t>(period))
        return testing::AssertionFailure() << "no step within the first " << period << " frames";
    int value = v[first];
    for (std::size_t i = first; i < v.size(); ++i) {
        if (i > first && (i - first) % static_cast<std::size_t>(period) == 0) value = value >= last ? wrap_to : value + step;
        if (v[i] != value) return testing::AssertionFailure() << "frame " << i << ": " << v[i] << ", not " << value;
    }
    return testing::AssertionSuccess();
}

// The all-forms fight through its three forms, with frames of each drawn: form 1's fight, form
// 2's (its mouth attack running, every part shown) and form 3's, each normal, in the frame of a
// hit (the flash) and below its warning; then six of form 3 with the bomb barrier raised. Form 1
// ends by damage with its score of 0x70000.
TEST(FinalBossTables, EachFormDrawsEveryPartAtItsPlaceCodeAndPalette) {
    final_boss_test::FinalBossBench b(1, 0, false, false);
    EnemyScenario& s = b.s;
    ASSERT_TRUE(b.run_until([&] { return b.mode_running(6); }));
    EXPECT_EQ(b.hp(), 0x3F000) << "form 1's hit points with all forms to come";
    for (int i = 0; i < 3; ++i) {
        s.run(1);
        const DrawnFrame f = drawn_frame(s);
        ASSERT_EQ(f.layer2.size(), 10u) << "form 1 draws ten parts";
        EXPECT_EQ(f.layer2, form1_parts(f)) << "form 1, frame " << i;
        // The hit boxes sway with the belly (body and weak point) and the chest (the guns).
        const int belly = sway(26, f.belly_phase - 2), chest = sway(f.body_speed, f.chest_phase - 2);
        const auto extents = [&](std::size_t e) { return std::pair{int{s.entity(e)->hit_up}, int{s.entity(e)->hit_down}}; };
        EXPECT_EQ(extents(0), std::pair(belly + 0x1400, 0x2200 - belly)) << "body, frame " << i;
        EXPECT_EQ(extents(13), std::pair(belly - 0x2200, 0x2600 - belly)) << "weak point, frame " << i;
        for (std::size_t gun = 1; gun <= 6; ++gun)
            EXPECT_EQ(extents(gun), std::pair(chest + 0x0A00, 0x0600 - chest)) << "gun " << gun << ", frame " << i;
    }
    // The frame words over 60 frames: head every 2 frames, belly every 3 (form 2: exhaust every
    // frame, wings every 2 from 138 back to 90; form 3: body every 2 and barrier every 2).
    struct Word {
        std::size_t offset;
        int period, step, last, wrap_to;
    };
    const auto animation_words = [&](std::initializer_list<Word> words, const char* form) {
        std::vector<std::vector<std::uint16_t>> seen(words.size());
        for (int i = 0; i < 60; ++i) {
            s.run(1);
            std::size_t k = 0;
            for (const Word& w : words) seen[k++].push_back(arcade_word_read(s.entity(9), w.offset));
        }
        std::size_t k = 0;
        for (const Word& w : words)
            EXPECT_TRUE(animates(seen[k++], w.period, w.step, w.last, w.wrap_to)) << form << ", word at " << w.offset;
    };
    constexpr Word HEAD{6, 2, 4, 20, 0}, BELLY{8, 3, 4, 20, 0};
    animation_words({HEAD, BELLY}, "form 1");
    // A frame with a hit, and one below the warning once the damage blink is over.
    const auto hit_frame = [&](std::size_t entity) {
        s.damage(s.frame() + 1, entity, 1);
        s.run(1);
        return drawn_frame(s);
    };
    const auto warning_frame = [&](std::int32_t hp) {
        b.set_hp(hp);
        do {
            s.run(1);
        } while (g_damage_blink_counter != 0);
        return drawn_frame(s);
    };
    // The score paid in a frame (the pending score after it).
    const auto score_of = [&](int frame) {
        std::uint32_t paid = 0;
        for (const auto& sc : s.scores)
            if (sc.frame == frame) paid += sc.value;
        return paid;
    };
    DrawnFrame f = hit_frame(0);
    EXPECT_EQ(f.layer2, form1_parts(f, FLASH)) << "form 1, hit";
    const std::uint32_t hit_score = score_of(s.frame());
    EXPECT_LT(hit_score, 0x10u) << "a hit pays a little";
    f = warning_frame(0x15000);
    EXPECT_EQ(f.layer2, form1_parts(f)) << "form 1 at 0x15000";
    f = warning_frame(0x14FFF);
    EXPECT_EQ(f.layer2, form1_parts(f, WARNING)) << "form 1 below 0x15000";
    if (edition::ember) return;  // ember-mode's later forms are its own
    b.set_hp(10);
    s.damage(s.frame() + 1, 0, 100);
    s.run(1);
    EXPECT_EQ(score_of(s.frame()), 0x70000u + hit_score) << "form 1's score with all forms to come, and the hit's";
    ASSERT_TRUE(b.run_until([&] { return b.mode_running(10); }));
    for (int i = 0; i < 3; ++i) {
        s.run(1);
        const DrawnFrame drawn = drawn_frame(s);
        ASSERT_EQ(drawn.layer2.size(), 6u) << "form 2 draws six parts";
        EXPECT_EQ(drawn.layer2, form2_parts(drawn)) << "form 2, frame " << i;
    }
    animation_words({HEAD, BELLY, {10, 1, 4, 8, 0}, {12, 2, 6, 138, 90}}, "form 2");
    f = hit_frame(10);
    EXPECT_EQ(f.layer2, form2_parts(f, FLASH)) << "form 2, hit";
    f = warning_frame(0xE000);
    EXPECT_EQ(f.layer2, form2_parts(f)) << "form 2 at 0xE000";
    f = warning_frame(0xDFFF);
    EXPECT_EQ(f.layer2, form2_parts(f, WARNING)) << "form 2 below 0xE000";
    b.set_hp(10);
    s.damage(s.frame() + 1, 10, 100);
    ASSERT_TRUE(b.run_until([&] { return b.mode_running(15); }));
    animation_words({{18, 2, 4, 28, 0}, {24, 2, 4, 60, 0}}, "form 3");
    for (const auto& [hp, pal, what] : {std::tuple{0, FLASH, "form 3, hit"}, {0x1ECCC, NORMAL, "form 3 at 0x1ECCC"},
                                        {0x1ECCB, WARNING, "form 3 below 0x1ECCC"}}) {
        f = hp == 0 ? hit_frame(12) : warning_frame(hp);
        std::vector<Drawn> layer2, last_boss;
        form3_parts(f, layer2, last_boss, false, pal);
        EXPECT_EQ(f.layer2, layer2) << what;
        EXPECT_EQ(f.last_boss, last_boss) << what;
    }
    arcade_word_write(s.entity(9), 26, 40);  // the barrier timer, as a bomb hit leaves it
    for (int i = 0; i < 6; ++i) {
        s.run(1);
        f = drawn_frame(s);
        std::vector<Drawn> layer2, last_boss;
        form3_parts(f, layer2, last_boss, true);
        ASSERT_EQ(f.layer2.size() + f.last_boss.size(), 1u + f.mod2) << "the body, and the barrier every second frame";
        EXPECT_EQ(f.layer2, layer2) << "form 3, frame " << i;
        EXPECT_EQ(f.last_boss, last_boss) << "form 3, frame " << i;
    }
}

// The bar: its units are the hit points over the unit, 224 when it is set up, and a hit of
// three units and a bit takes four off (whole units only).
TEST(FinalBossTables, TheHitPointBarStartsAt224UnitsAndFallsByWholeUnits) {
    struct Bar {
        const char* name;
        std::uint16_t loop;
        bool ivory, single_loop;
        std::int32_t hp;
        std::uint32_t unit;
        std::size_t hit_entity;
    };
    std::vector<Bar> cases{{"single form", 0, false, false, 0x69000, 1920, 0}};
    if (!edition::ember) {
        cases.push_back({"single form, Ivory Crown", 0, true, false, 0x62000, 1792, 0});
        cases.push_back({"form 3", 1, false, false, 0x4D000, 1408, 12});
        cases.push_back({"form 3, Ivory Crown", 1, true, false, 0x46000, 1280, 12});
    }
    // Each case in its own call, so that a failed assertion ends that case alone.
    const auto check = [](const Bar& c) {
        SCOPED_TRACE(c.name);
        final_boss_test::FinalBossBench b(c.loop, 0, c.ivory, c.single_loop);
        EnemyScenario& s = b.s;
        ASSERT_TRUE(b.run_until([&] { return b.mode_running(6); }));
        if (c.hit_entity == 12) {
            b.set_hp(10);
            s.damage(s.frame() + 1, 0, 100);
            ASSERT_TRUE(b.run_until([&] { return b.mode_running(10); }));
            b.set_hp(10);
            s.damage(s.frame() + 1, 10, 100);
            ASSERT_TRUE(b.run_until([&] { return b.mode_running(15); }));
        }
        ASSERT_EQ(g_boss_hp, s.slot()->state);
        ASSERT_EQ(g_boss_hp_unit, c.unit);
        const auto units = [] { return static_cast<std::uint32_t>(arcade_long_read(g_boss_hp, 0)) / g_boss_hp_unit; };
        EXPECT_EQ(b.hp(), c.hp);
        EXPECT_EQ(units(), 224u);
        s.damage(s.frame() + 1, c.hit_entity, static_cast<std::int16_t>(3 * c.unit + 5));
        s.run(1);
        EXPECT_EQ(b.hp(), c.hp - static_cast<std::int32_t>(3 * c.unit + 5));
        EXPECT_EQ(units(), 220u);
        // A hit that leaves exactly 0 hit points: the form lives on at 0.
        b.set_hp(100);
        s.damage(s.frame() + 1, c.hit_entity, 100);
        s.run(2);
        EXPECT_EQ(b.hp(), 0) << "alive at 0";
    };
    for (const Bar& c : cases) check(c);
}


// The Ivory Crown edition warns at its own thresholds: form 1 below 0xEB33, form 2 below 0x11800
// and form 3 below 0x15000, each form in its normal palettes at the threshold itself.
TEST(FinalBossTables, TheIvoryCrownFormsWarnBelowTheirOwnThresholds) {
    if (edition::ember) GTEST_SKIP() << "no Ivory Crown edition here";
    final_boss_test::FinalBossBench b(1, 0, true, false);
    EnemyScenario& s = b.s;
    const auto warning_frame = [&](std::int32_t hp) {
        b.set_hp(hp);
        do {
            s.run(1);
        } while (g_damage_blink_counter != 0);
        return drawn_frame(s);
    };
    const auto beat = [&](std::size_t entity) {
        b.set_hp(10);
        s.damage(s.frame() + 1, entity, 100);
    };
    ASSERT_TRUE(b.run_until([&] { return b.mode_running(6); }));
    DrawnFrame f = warning_frame(0xEB33);
    EXPECT_EQ(f.layer2, form1_parts(f)) << "form 1 at 0xEB33";
    f = warning_frame(0xEB32);
    EXPECT_EQ(f.layer2, form1_parts(f, WARNING)) << "form 1 below 0xEB33";
    beat(0);
    ASSERT_TRUE(b.run_until([&] { return b.mode_running(10); }));
    f = warning_frame(0x11800);
    EXPECT_EQ(f.layer2, form2_parts(f)) << "form 2 at 0x11800";
    f = warning_frame(0x117FF);
    EXPECT_EQ(f.layer2, form2_parts(f, WARNING)) << "form 2 below 0x11800";
    beat(10);
    ASSERT_TRUE(b.run_until([&] { return b.mode_running(15); }));
    for (const auto& [hp, pal, what] : {std::tuple{0x15000, NORMAL, "form 3 at 0x15000"},
                                        std::tuple{0x14FFF, WARNING, "form 3 below 0x15000"}}) {
        f = warning_frame(hp);
        std::vector<Drawn> layer2, last_boss;
        form3_parts(f, layer2, last_boss, false, pal);
        EXPECT_EQ(f.layer2, layer2) << what;
        EXPECT_EQ(f.last_boss, last_boss) << what;
    }
}

}  // namespace final_boss_tables_test_cases
