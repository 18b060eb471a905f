// The stage-2 boss's attacks, each run alone through one whole cycle with the boss held still
// and the random draws held, every bullet compared with the table its rules give: the frame, the
// type, the direction, the speed word and where it leaves, by loop and edition.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/frame_services.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/sprite_capture.hpp"
#include "tests/game/support/stage2_boss_bench.hpp"

namespace stage2_boss_tables_cases {

using test_support::constant;
using test_support::Fire;
using test_support::fire_shots;
using test_support::halves;
using test_support::offset_from;
using test_support::ShotRow;
using test_support::Stage2BossBench;
using test_support::turned;

constexpr std::size_t TORSO = 0, TURRET_2 = 2, TURRET_3 = 3, SHOULDER_A = 4, SHOULDER_B = 5;
constexpr std::uint16_t CURSOR = 0x0B;  // the held draws start here: words, signed values, bits and picks that differ

struct Row {
    std::uint16_t loop;
    bool ivory;
};
// The loops of both editions, and the Ivory Crown edition's where the first edition has it.
std::vector<Row> rows(bool ivory_second_loop_only = false) {
    std::vector<Row> out{{0, false}, {1, false}};
#if !EMBER_EDITION
    if (!ivory_second_loop_only) out.push_back({0, true});
    out.push_back({1, true});
#else
    (void)ivory_second_loop_only;
#endif
    return out;
}

std::uint32_t offset_of(const CoordOffset& o) { return constant(o.y, o.x); }

// The 64-step and 256-step aims from `from` at the bench's player, by the aiming rule (no call
// into the game).
int aim64(std::uint32_t from) {
    return test_support::rule_aim64(from, Stage2BossBench::PLAYER_Y, Stage2BossBench::PLAYER_X);
}
int aim256(std::uint32_t from) {
    return test_support::rule_aim256(from, Stage2BossBench::PLAYER_Y, Stage2BossBench::PLAYER_X);
}
// The ring offsets of a 64-step direction: the unit vector times 2 (the 166 ring) and 4 (2CC).
std::uint32_t ring166(int d64) { return test_support::rule_ring(d64, 2); }
std::uint32_t ring2cc(int d64) { return test_support::rule_ring(d64, 4); }
// The 500 muzzles, one (long, short) pair for each of the 32 sprite directions.
constexpr std::int16_t MUZZLES_500[32][2] = {
    {1280, 0},     {1216, 192},   {1152, 384},   {1088, 512},   {960, 640},    {768, 768},    {512, 832},
    {320, 896},    {64, 960},     {-192, 896},   {-384, 832},   {-640, 768},   {-832, 640},   {-960, 512},
    {-1024, 384},  {-1088, 192},  {-1152, 0},    {-1088, -192}, {-1024, -384}, {-960, -512},  {-832, -640},
    {-640, -768},  {-384, -832},  {-192, -896},  {64, -960},    {320, -896},   {512, -832},   {768, -768},
    {960, -640},   {1088, -512},  {1152, -384},  {1216, -192}};
std::uint32_t muzzle500(int index) { return constant(MUZZLES_500[index][0], MUZZLES_500[index][1]); }

// ---- The attack runner: one attack started alone on the bench, and its table ----

// How one attack is run: its index, the bench's loop and edition, the body's hit points (-1: as
// the fight left them), whether every frame's draws are held at CURSOR, the slot's parameters,
// and at most how many frames it runs.
struct AttackSetup {
    std::uint8_t attack;
    Row row;
    std::function<void(BossSlot*)> params = [](BossSlot*) {};
    bool held_draws = true;
    std::int32_t hp = -1;
    int limit = 100;
    int below = -1;  // player 1 put at the short half of this part (PLAYER_Y, straight below it); -1: left
};

constexpr std::size_t ATTACK_PARTS = 8;  // the torso, lower part, knee turrets, shoulder turrets, side guns

// What the run saw, steps counted from the frame before the attack's start (1: the frame its
// start half ran): the bullets, the step that ended it (0: still running), each part's place and
// direction once the attack has started, and g_frame_mod2 at each step's enemy pass.
struct AttackRun {
    std::vector<ShotRow> shots;
    int ended = 0;
    std::array<std::uint32_t, ATTACK_PARTS> at{};
    std::array<int, ATTACK_PARTS> direction{};
    std::vector<int> mod2;
};

AttackRun run_attack(const AttackSetup& c) {
    AttackRun r;
    Stage2BossBench b(c.row.loop, c.row.ivory);
    b.isolate();
    if (c.hp >= 0) b.hp_set(c.hp);
    if (c.held_draws) b.hold_draws(CURSOR);
    b.s.add_pass_probe([&r](test_support::EnemyScenario&, int) { r.mod2.push_back(g_frame_mod2); });
    test_support::AttackPlan plan;
    plan.attack = c.attack;
    plan.frames = c.limit;
    plan.first = 1;
    plan.entities = ATTACK_PARTS;
    plan.then = [&](BossSlot* slot) {
        if (c.params) c.params(slot);
        for (std::size_t e = 0; e < ATTACK_PARTS; ++e) r.direction[e] = b.direction(e);
        if (c.below >= 0) b.s.player1(Stage2BossBench::PLAYER_Y, static_cast<std::uint16_t>(b.at(static_cast<std::size_t>(c.below))));
    };
    const test_support::AttackRun run = test_support::run_attack_on(b.s, plan);
    r.shots = run.shots;
    r.ended = run.end < 0 ? 0 : run.end;
    std::copy(run.started_at.begin(), run.started_at.end(), r.at.begin());
    return r;
}

struct Expected {
    std::vector<ShotRow> shots;
    int end;  // the step whose frame ends the attack (0: it runs on)
};

// A case: a name that says the attack, loop and edition, the setup and the table worked out for
// it from the parts' places at the start and the held draws.
struct Case {
    std::string name;
    AttackSetup setup;
    Expected (*table)(const AttackSetup&, const AttackRun&);
};

// The bullets in any order within a step (the pool decides), each field named on a failure.
void check(const Case& c) {
    SCOPED_TRACE(c.name);
    const AttackRun r = run_attack(c.setup);
    const Expected e = c.table(c.setup, r);
    test_support::expect_shots(r.shots, e.shots, test_support::InFrame::any_order);
    EXPECT_EQ(r.ended, e.end) << "the step the attack ends";
}

// The cases of an attack in each loop and edition of rows(), named "<what>, loop L[, Ivory Crown]".
std::vector<Case> each_row(const char* what, AttackSetup setup, Expected (*table)(const AttackSetup&, const AttackRun&),
                           bool ivory_second_loop_only = false) {
    std::vector<Case> out;
    for (const Row& r : rows(ivory_second_loop_only)) {
        setup.row = r;
        out.push_back({std::string(what) + ", loop " + std::to_string(r.loop) + (r.ivory ? ", Ivory Crown" : ""), setup,
                       table});
    }
    return out;
}
void check_all(const std::vector<Case>& cases) {
    for (const Case& c : cases) check(c);
}

// The torso rapid fire with 4 shots: a volley on the seventh step and every sixth after (reload
// 5). The wobble offset starts 0 and moves by a step of +1 (-1 when the start's bit is 0) that
// turns back at 0, so it runs 1, 0, 1, 0 (or -1, 0, -1, 0). D = ((aim from the torso + 0x800 on
// the long axis) + wobble) x 4 + a signed draw; type 19 at speed 8 (Ivory Crown 5): D, D + 12,
// D - 12, in the second loop also D - 20 and D - 4 (fast in the Ivory Crown edition) and, but in
// that edition, D + 4 and D + 20. Each from the torso plus (0x0800, 0x0100) or, for a negative
// sign, 0x07FFFF00, plus the 166 ring offset of that bullet's D & 63, one 32-bit sum.
template <std::int16_t Sign>
Expected torso_rapid_fire(const AttackSetup& c, const AttackRun& run) {
    const Row& r = c.row;
    const std::uint32_t torso = run.at[TORSO];
    Expected e{{}, 7 + 6 * 3};  // the fourth volley ends it
    int step = test_support::draw_bit(CURSOR, 1) == 0 ? -1 : 1, offset = 0;
    const int aimed = aim64(torso + constant(0x800, 0));
    const std::uint32_t base = Sign < 0 ? 0x07FFFF00u : constant(0x0800, 0x0100);
    const int speed = r.ivory ? 5 : 8;
    for (int k = 0; k < 4; ++k) {
        const int at = 7 + 6 * k;
        offset += step;
        if ((step >= 0 && offset >= 0) || (step < 0 && offset <= 0)) step = -step;
        const int D = ((aimed + offset) * 4 + test_support::draw_signed(CURSOR, 1)) & 255;
        const auto shot = [&](int turn, Fire entry) {
            const int dir = (D + turn) & 255;
            const std::uint32_t from = offset_from(torso, base + ring166(dir & 63));
            fire_shots(e.shots, entry, true, r.loop != 0, at, 19, dir, speed, from);
        };
        for (const int turn : {0, 12, -12}) shot(turn, Fire::fixed);
        if (r.loop != 0) {
            shot(-20, r.ivory ? Fire::fast : Fire::fixed);
            shot(-4, r.ivory ? Fire::fast : Fire::fixed);
            if (!r.ivory) {
                shot(4, Fire::fixed);
                shot(20, Fire::fixed);
            }
        }
    }
    return e;
}

TEST(Stage2BossTables, TheTorsoRapidFireWobblesItsFourVolleys) {
    const auto params = [](std::int16_t sign) {
        return [sign](BossSlot* slot) {
            reinterpret_cast<std::int16_t*>(slot->data)[0] = sign;
            reinterpret_cast<std::int16_t*>(slot->data)[1] = 4;
        };
    };
    check_all(each_row("rapid fire, sign +1", {1, {}, params(1)}, torso_rapid_fire<1>));
    check_all(each_row("rapid fire, sign -1", {1, {}, params(-1)}, torso_rapid_fire<-1>));

    // The torso rapid fire written out, player 1 straight below the torso: the aim from the torso +
    // 0x800 along is 32. The held draws at CURSOR: the bit (entry 0x0C: 109 & 1 = 1) starts the wobble
    // step at +1, the signed draw (entry 0x0C) is 3; so the wobble runs 1, 0, 1, 0 and D = (33 x 4 + 3)
    // = 135, then 131, 135, 131, at steps 7, 13, 19, 25. Type 19 at 8: D, D + 12, D - 12, each from
    // the torso plus (0x0800, 0x0100) (sign +1) or 0x07FFFF00 (sign -1) and the 166 ring offset of
    // that bullet's D & 63 as one long, then half by half on the torso:
    //   135 & 63 = 7:  fold 28 (137, 75) x 2 = (274, 150) = 0x01120096
    //   147 & 63 = 19: fold 52 (51, 113) x 2, long negated = (-102, 226) = 0xFF9A00E2
    //   123 & 63 = 59: fold 20 (156, 56) x 2, short negated = (312, -112) = 0x0138FF90
    //   131 & 63 = 3:  fold 12 (170, 34) x 2 = (340, 68) = 0x01540044
    //   143 & 63 = 15: fold 60 (16, 118) x 2 = (32, 236) = 0x002000EC
    //   119 & 63 = 55: fold 36 (113, 91) x 2, short negated = (226, -182) = 0x00E2FF4A
    // A negative short half carries into the long: 0x08000100 + 0x0138FF90 = 0x09390090; with sign
    // -1 a positive one borrows: 0x07FFFF00 + 0x01120096 = 0x0911FF96.
    const struct {
        std::int16_t sign;
        Expected (*table)(const AttackSetup&, const AttackRun&);
        std::uint32_t offsets[2][3];  // D = 135 and D = 131: at D, D + 12, D - 12
    } written[] = {
        {1, torso_rapid_fire<1>, {{0x09120196, 0x079A01E2, 0x09390090}, {0x09540144, 0x082001EC, 0x08E3004A}}},
        {-1, torso_rapid_fire<-1>, {{0x0911FF96, 0x0799FFE2, 0x0938FE90}, {0x0953FF44, 0x081FFFEC, 0x08E2FE4A}}},
    };
    for (const auto& c : written) {
        SCOPED_TRACE(testing::Message() << "written out, player below, sign " << c.sign);
        const AttackSetup setup{1, {0, false}, params(c.sign), true, -1, 100, TORSO};
        const AttackRun r = run_attack(setup);
        std::vector<ShotRow> expected;
        for (int k = 0; k < 4; ++k) {
            const int D = k % 2 == 0 ? 135 : 131;
            const int turns[3] = {0, 12, -12};
            for (int i = 0; i < 3; ++i)
                expected.push_back({7 + 6 * k, 19, D + turns[i], 8, offset_from(r.at[TORSO], c.offsets[k % 2][i])});
        }
        test_support::expect_shots(r.shots, expected, test_support::InFrame::any_order);
        EXPECT_EQ(r.ended, 25) << "the step the attack ends";
        // The table's row for the same run agrees with the rows written out.
        test_support::expect_shots(c.table(setup, r).shots, expected, test_support::InFrame::any_order);
    }
}

// The knee gun with 2 volleys: turret 2 (the first volley), then turret 3, each turning one step
// a frame toward the player while its side is on. A shot on the eighteenth step (first countdown
// 16) and every fifth after: D = its direction x 4 from the turret plus the 500 muzzle of
// ((direction + 1) / 2) & 31 and the 166 ring offset of ((D + 2) & 0xFC) / 4 (one 32-bit sum);
// type 7 at speed -1 (Ivory Crown -2): D, D + spread, D - spread, the spread 12 and 10 wider each
// shot; in the second loop also D - 2, D + 2 and, 4 slower, D + spread - 4 and D - spread + 4.
// Six shots a volley.
Expected knee_gun(const AttackSetup& c, const AttackRun& run) {
    const Row& r = c.row;
    EXPECT_EQ(run.direction[TURRET_2], 32);
    EXPECT_EQ(run.direction[TURRET_3], 32);
    const std::uint32_t turret[2] = {run.at[TURRET_2], run.at[TURRET_3]};
    Expected e{{}, 0};
    const int speed = r.ivory ? -2 : -1;
    int dir[2] = {32, 32}, side = 0, spread = 12, shots = 6, volleys = 2, count = 16;
    for (int step = 2; volleys > 0; ++step) {
        dir[side] = turned(dir[side], aim64(turret[side]));
        if (count != 0) {
            --count;
            continue;
        }
        count = 4;
        const int D = dir[side] * 4;
        const std::uint32_t start_offset = muzzle500(((dir[side] + 1) / 2) % 32) + ring166(((D + 2) & 0xFC) / 4);
        const std::uint32_t from = offset_from(turret[side], start_offset);
        const auto at = [&](int turn, int s) { fire_shots(e.shots, Fire::fixed, true, false, step, 7, D + turn, s, from); };
        at(0, speed);
        if (r.loop != 0) {
            at(-2, speed);
            at(2, speed);
        }
        at(spread, speed);
        at(-spread, speed);
        if (r.loop != 0) {
            at(spread - 4, speed - 4);
            at(-spread + 4, speed - 4);
        }
        spread += 10;
        e.end = step;
        if (--shots > 0) continue;
        side ^= 1;
        spread = 12;
        shots = 6;
        --volleys;
    }
    EXPECT_EQ(e.end, 18 + 5 * 11);
    return e;
}

TEST(Stage2BossTables, TheKneeGunsFireTwoWideningVolleysInTurn) {
    check_all(each_row("knee gun", {10, {}, [](BossSlot* slot) { reinterpret_cast<std::int16_t*>(slot->data)[0] = 2; },
                                    true, -1, 200},
                       knee_gun));
}

// The shoulder missile with countdown 16: each step both shoulder turrets turn one step toward
// the player; on the eighteenth (the countdown run out) each fires type 11 at speed 6 (Ivory
// Crown 3) away from where it points, (direction + 32) & 63, from itself, and the attack ends;
// in the second loop three a turret: also 1 either side (3 in the Ivory Crown edition).
Expected shoulder_missiles(const AttackSetup& c, const AttackRun& run) {
    const Row& r = c.row;
    const std::uint32_t turret[2] = {run.at[SHOULDER_A], run.at[SHOULDER_B]};
    int dir[2] = {run.direction[SHOULDER_A], run.direction[SHOULDER_B]};
    Expected e{{}, 18};
    for (int step = 2; step <= 18; ++step)
        for (int i = 0; i < 2; ++i) dir[i] = turned(dir[i], aim64(turret[i]));
    const int side = r.ivory ? 3 : 1;
    for (int i = 0; i < 2; ++i) {
        const int d = (dir[i] + 32) & 63;
        for (const int turn : {0, -side, side}) {
            if (turn != 0 && r.loop == 0) continue;
            fire_shots(e.shots, Fire::fixed, false, false, 18, 11, d + turn, r.ivory ? 3 : 6, turret[i]);
        }
    }
    return e;
}

TEST(Stage2BossTables, TheShoulderMissilesLeaveAwayFromWhereTheTurretsPoint) {
    check_all(each_row("shoulder missile", {11, {}, [](BossSlot* slot) {
                                                slot->data[0] = 64;
                                                slot->data[1] = 16;
                                            }},
                       shoulder_missiles));
}

// The shoulder cannon with 4 shots: the first at once (the step after the start), then one every
// fifth step (every third in the second loop of both editions but the Ivory Crown's); each four
// type-7 bullets straight down (32) from the torso's muzzles (-1600, -3968), (-1600, -3072),
// (-640, -1792), (-640, 256), speed -2, 18 in the second loop (Ivory Crown 10), through
// bullet_fire (Ivory Crown: the fixed entry).
Expected shoulder_cannon(const AttackSetup& c, const AttackRun& run) {
    const Row& r = c.row;
    const int every = r.loop != 0 && !r.ivory ? 3 : 5;
    const int speed = r.loop == 0 ? -2 : r.ivory ? 10 : 18;
    const int muzzles[4][2] = {{-1600, -3968}, {-1600, -3072}, {-640, -1792}, {-640, 256}};
    Expected e{{}, 2 + every * 3};
    for (int k = 0; k < 4; ++k)
        for (const auto& m : muzzles)
            fire_shots(e.shots, r.ivory ? Fire::fixed : Fire::fire, false, r.loop != 0, 2 + every * k, 7, 32, speed,
                       halves(run.at[TORSO], m[0], m[1]));
    return e;
}

TEST(Stage2BossTables, TheShoulderCannonFiresStraightDownFromFourMuzzles) {
    check_all(each_row("shoulder cannon",
                       {13, {}, [](BossSlot* slot) { reinterpret_cast<std::int16_t*>(slot->data)[1] = 4; }, false},
                       shoulder_cannon));
}

// The body spread: the direction at the player taken at the start serves both fans, the first
// the step after the start, the second nine later. A fan: the centre, then n each side k steps
// out (n = 3 for type 4, else 10), in the second loop each side bullet with a companion 2 nearer
// the centre and 4 slower (Ivory Crown 3), all fast; then speed + 10, step + 2, the second type.
// All from the torso plus (0x0800, 0) and the 2CC ring offset of ((D + 2) & 0xFC) / 4. The mode's
// usual spread (step 2, speed -5, Ivory Crown -7, types 4 and 5) and its wide fourth (step 4,
// speed -6, types 11 and 12).
struct SpreadParams {
    std::uint8_t step;
    std::int16_t speed, ivory_speed, type_1, type_2;
};
constexpr SpreadParams USUAL_SPREAD{2, -5, -7, 4, 5}, WIDE_SPREAD{4, -6, -6, 11, 12};

template <const SpreadParams& P>
void spread_params(BossSlot* slot, bool ivory) {
    slot->data[1] = P.step;
    reinterpret_cast<std::int16_t*>(slot->data)[1] = ivory ? P.ivory_speed : P.speed;
    reinterpret_cast<std::int16_t*>(slot->data)[2] = P.type_1;
    reinterpret_cast<std::int16_t*>(slot->data)[3] = P.type_2;
}

template <const SpreadParams& P>
Expected body_spread(const AttackSetup& c, const AttackRun& run) {
    const Row& r = c.row;
    const std::uint32_t torso = run.at[TORSO];
    Expected e{{}, 11};
    const int D = aim256(torso);
    const std::uint32_t from =
        offset_from(torso, constant(0x0800, 0) + ring2cc(((D + 2) & 0xFC) / 4));
    int step = P.step, speed = r.ivory ? P.ivory_speed : P.speed;
    std::uint16_t type = static_cast<std::uint16_t>(P.type_1);
    for (const int at : {2, 11}) {
        const bool loop2 = r.loop != 0;
        fire_shots(e.shots, Fire::fast, true, loop2, at, type, D, speed, from);
        for (int k = 1; k <= (type == 4 ? 3 : 10); ++k) {
            for (const int side : {1, -1}) {
                fire_shots(e.shots, Fire::fast, true, loop2, at, type, D + side * k * step, speed, from);
                if (loop2)
                    fire_shots(e.shots, Fire::fast, true, loop2, at, type, D + side * (k * step - 2),
                               speed - (r.ivory ? 3 : 4), from);
            }
        }
        speed += 10;
        step += 2;
        type = static_cast<std::uint16_t>(P.type_2);
    }
    return e;
}

TEST(Stage2BossTables, TheBodySpreadFiresTwoFansAtTheAimTakenAtItsStart) {
    std::vector<Case> cases;
    for (Case& c : each_row("usual spread", {14, {}, {}, false}, body_spread<USUAL_SPREAD>)) {
        const bool ivory = c.setup.row.ivory;
        c.setup.params = [ivory](BossSlot* slot) { spread_params<USUAL_SPREAD>(slot, ivory); };
        cases.push_back(c);
    }
    for (Case& c : each_row("wide spread", {14, {}, {}, false}, body_spread<WIDE_SPREAD>)) {
        const bool ivory = c.setup.row.ivory;
        c.setup.params = [ivory](BossSlot* slot) { spread_params<WIDE_SPREAD>(slot, ivory); };
        cases.push_back(c);
    }
    check_all(cases);
}

// ---- Written out: player 1 put straight below the part that aims (on its short half, at
// PLAYER_Y), so the aim is straight down: 32 in 64 steps, 128 in 256 ----

TEST(Stage2BossTables, WrittenOutWithThePlayerStraightBelowTheAimingPart) {
    struct Written {
        const char* name;
        AttackSetup setup;
        std::size_t part;                    // the part that aims; the origins are its pair plus `offset`
        std::uint32_t offset;                // added half by half
        std::vector<std::vector<int>> fans;  // each: step, type, speed, then the directions
        std::initializer_list<int> steps;    // the steps written out
        int end;
    };
    const Row first{0, false};
    const Written cases[] = {
        // The body spread: D = 128 from the torso; the origin the torso plus (0x0800, 0) and the
        // 2CC ring offset of ((128 + 2) & 0xFC) / 4 = 32, (-179 x 4, 0) = (-716, 0): 0x0800 - 0x2CC =
        // 0x0534 along. The first fan (step 2): type 4 at -5, 3 each side 2 apart; the second
        // (step 11): type 5 at -5 + 10 = 5, 10 each side 4 apart, out to 128 +- 40.
        {"body spread",
         {14, first, [](BossSlot* slot) { spread_params<USUAL_SPREAD>(slot, false); }, false, -1, 100, TORSO},
         TORSO, constant(0x0534, 0),
         {{2, 4, -5, 128, 130, 126, 132, 124, 134, 122},
          {11, 5, 5, 128, 132, 124, 136, 120, 140, 116, 144, 112, 148, 108, 152, 104, 156, 100, 160, 96, 164, 92, 168, 88}},
         {2, 11}, 11},
        // The knee gun: turret 2 holds 32 (D = 128); the origin the turret plus the 500 muzzle of
        // (32 + 1) / 2 = 16, (-1152, 0), and the 166 ring of 32, (-179 x 2, 0) = (-358, 0): -1510
        // (-0x05E6) along. Type 7 at -1: the first shot (step 18) at D and D +- 12, the next (step
        // 23) at D and D +- 22.
        {"knee gun, turret 2's first two shots",
         {10, first, [](BossSlot* slot) { reinterpret_cast<std::int16_t*>(slot->data)[0] = 2; }, true, -1, 200, TURRET_2},
         TURRET_2, constant(-0x05E6, 0),
         {{18, 7, -1, 128, 140, 116}, {23, 7, -1, 128, 150, 106}},
         {18, 23}, 18 + 5 * 11},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.name);
        const AttackRun r = run_attack(c.setup);
        std::vector<ShotRow> expected, seen;
        const std::uint32_t from = offset_from(r.at[c.part], c.offset);
        for (const auto& fan : c.fans)
            for (std::size_t i = 3; i < fan.size(); ++i)
                expected.push_back({fan[0], static_cast<std::uint16_t>(fan[1]), fan[i], fan[2], from});
        for (const ShotRow& x : r.shots)
            if (std::find(c.steps.begin(), c.steps.end(), x.frame) != c.steps.end()) seen.push_back(x);
        test_support::expect_shots(seen, expected, test_support::InFrame::any_order);
        EXPECT_EQ(r.ended, c.end) << "the step the attack ends";
    }
}

// The body rage, six steps: a shot every step and, at 12184 hit points or fewer, 3 faster and a
// second on the frames whose g_frame_mod2 is 0. A shot draws two words w1, w2 and two signed
// values r1, r2: direction = the 256-step aim from the torso + 5 x r1; speed word = (r2 >> 1) +
// (|r1| when at least 2) - 6; type 22, from the torso + 0x0600 on the long axis moved by (w1 >> 3,
// w2 >> 3); the double and the 2-way in turn (the 2-way 6 faster in the Ivory Crown's second
// loop).
Expected body_rage(const AttackSetup& c, const AttackRun& run) {
    const Row& r = c.row;
    const std::uint32_t torso = run.at[TORSO];
    Expected e{{}, 0};  // it runs on
    const bool low = c.hp <= 12184;
    bool two_way = false;
    const auto shot = [&](int step, int first_draw) {
        using test_support::draw_signed;
        using test_support::draw_word;
        const int w1 = draw_word(CURSOR, first_draw), w2 = draw_word(CURSOR, first_draw + 1);
        const int r1 = draw_signed(CURSOR, first_draw + 2), r2 = draw_signed(CURSOR, first_draw + 3);
        const int dir = aim256(torso) + 5 * r1;
        int speed = (r2 >> 1) + (std::abs(r1) >= 2 ? std::abs(r1) : 0) - 6 + (low ? 3 : 0);
        const std::uint32_t from = halves(torso + constant(0x0600, 0), w1 >> 3, w2 >> 3);
        if (two_way && r.loop != 0 && r.ivory) speed += 6;
        fire_shots(e.shots, two_way ? Fire::two_way : Fire::twice, true, r.loop != 0, step, 22, dir, speed, from);
        two_way = !two_way;
    };
    for (int step = 2; step <= 7; ++step) {
        shot(step, 1);
        if (low && run.mod2.at(static_cast<std::size_t>(step - 1)) == 0) shot(step, 5);
    }
    return e;
}

TEST(Stage2BossTables, TheBodyRageFiresAtRandomAroundItsAimAndDoublesWhenLow) {
    for (const std::int32_t hp : {12185, 12184})
        check_all(each_row(hp == 12185 ? "body rage at 12185" : "body rage at 12184", {15, {}, {}, true, hp, 7}, body_rage));
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

using test_support::Drawn;
using test_support::drawn_at;

// The eleven parts in the part list's order: sprite size word, the pair taken off its position,
// its palette and its offset from the torso (a packed pair added as one 32-bit sum).
struct PartDraw {
    const char* name;
    std::uint16_t size;
    std::uint32_t taken_off;
    std::uint16_t palette;
    int along, across;
};
constexpr PartDraw PARTS[11] = {
    {"lower part", 0x1480, 0x13FF1000, 18, -6144, 768},
    {"shoulder cannon", 0x1298, 0x0DFF1300, 23, 0, 0},
    {"shoulder turret mount", 0x0C98, 0x15FF1300, 19, 0, 0},
    {"torso", 0x1230, 0x11FF0600, 16, 0, 0},
    {"side gun a", 0x0A20, 0x09FF0400, 19, 1344, 5248},
    {"side gun b", 0x0A20, 0x09FF0400, 13, 1344, -5248},
    {"turret 2", 0x0620, 0x05FF0400, 17, -4544, 1728},
    {"turret 3", 0x0620, 0x05FF0400, 17, -4544, -1728},
    {"shoulder turret a", 0x0A30, 0x09FF0600, 18, -64, 3264},
    {"shoulder turret b", 0x0A30, 0x09FF0600, 18, -64, -3264},
    {"radome", 0x0418, 0x03FF0300, 17, -768, 0},
};
constexpr std::uint16_t MOUNT_CODES[14] = {0x1B4E, 0x1B4F, 0x1B50, 0x1B51, 0x1B52, 0x1B53, 0x1B54,
                                           0x1B55, 0x1B54, 0x1B53, 0x1B52, 0x1B51, 0x1B50, 0x1B4F};
constexpr int TORSO_IDLE[6] = {0, 4, 8, 12, 8, 4};

// The sprite part `p` draws with code `code`, the torso at `torso` (the lower part's short axis
// lowered by 0x300 first, the cannon and side guns moved by the recoil offset on the long axis).
Drawn part_sprite(std::size_t p, std::uint32_t torso, std::uint16_t code, int recoil = 0) {
    const PartDraw& d = PARTS[p];
    std::uint32_t at = torso + constant(d.along, d.across);
    if (p == 0) at = halves(at, 0, -0x300);
    if (p == 1 || p == 4 || p == 5) at = halves(at, recoil, 0);
    return drawn_at(at - d.taken_off, code, d.size, d.palette);
}

// What a mode started in a frame: an attack (with the parameters it wrote into the attack's slot)
// or an animation.
struct Start {
    int at;  // frames from the reference frame
    char what;  // 'a' attack, 'n' animation
    int index;
    std::vector<int> params;
    auto operator<=>(const Start&) const = default;
};
void PrintTo(const Start& s, std::ostream* os) {
    *os << "{" << s.at << " " << s.what << int(s.index);
    for (const int p : s.params) *os << " " << p;
    *os << "}";
}

// The starts of every frame from now on, with the attack parameters as the slot holds them at
// the end of the start's frame (the torso rapid's sign and count, the body spread's fan count,
// step, speed and types, the shoulder cannon's shot count).
void record_starts(Stage2BossBench& b, std::vector<Start>& out) {
    b.s.add_probe([&out](test_support::EnemyScenario& s, int frame) {
        const auto n = s.boss_frames.size();
        if (n < 2) return;
        const auto& now = s.boss_frames[n - 1];
        const auto& was = s.boss_frames[n - 2];
        const auto fresh = [](std::uint16_t now_word, std::uint16_t was_word) {
            return now_word != 0 &&
                   (was_word == 0 || static_cast<std::uint8_t>(now_word) != static_cast<std::uint8_t>(was_word));
        };
        for (std::size_t i = 0; i < BOSS_ATTACK_SLOTS; ++i) {
            if (!fresh(now.attacks[i], was.attacks[i])) continue;
            const int index = static_cast<std::uint8_t>(now.attacks[i]);
            const BossSlot& slot = D_002960B0[i];
            const auto word = [&](std::size_t k) { return int(reinterpret_cast<const std::int16_t*>(slot.data)[k]); };
            std::vector<int> p;
            if (index == 1) p = {word(0), word(1)};
            if (index == 14) p = {slot.data[0], slot.data[1], word(1), word(2), word(3)};
            if (index == 13) p = {word(1)};
            if (index >= 6 && index <= 10) p = {word(0)};
            if (index == 11) p = {slot.data[0], slot.data[1]};
            out.push_back({frame, 'a', index, p});
        }
        for (std::size_t i = 0; i < BOSS_ANIMATION_SLOTS; ++i)
            if (fresh(now.animations[i], was.animations[i]))
                out.push_back({frame, 'n', static_cast<std::uint8_t>(now.animations[i]), {}});
    });
}

// Brings the boss to its second phase: the shield down, a first radome hit (which takes the side
// guns' start value), then the hit that takes the hit points below 61376. Returns that frame.
int to_second_phase(Stage2BossBench& b) {
    b.to_fight();
    while (b.shielded() && b.s.frame() < 2000) b.s.run(1);
    b.s.damage(b.s.frame() + 1, 8, 100);
    b.s.run(1);
    b.hp_set(STAGE2_BOSS_SECOND_PHASE_HP + 50);
    b.s.damage(b.s.frame() + 1, 8, 100);
    b.s.run(1);
    return b.s.frame();
}

// An explosion as the boss leaves it: the frame, kind, position and start offset, draw layer,
// start delay, drift (256-step direction, speed), debris request (-1 none) and attribute byte.
struct Blast {
    int at;
    int kind;
    std::uint32_t position, offset;
    int layer, delay, direction, speed, debris, variant;
    int attribute = 0;  // the caller's attribute byte
    auto operator<=>(const Blast&) const = default;
};
void PrintTo(const Blast& x, std::ostream* os) {
    *os << std::hex << "{" << std::dec << x.at << " kind " << x.kind << std::hex << " at " << x.position << " + "
        << x.offset << std::dec << " layer " << x.layer << " delay " << x.delay << " drift " << x.direction << "/"
        << x.speed << " debris " << x.debris << "/" << x.variant << " attribute " << x.attribute << "}";
}

// The explosions started in each enemy pass from now on, and the torso's place after each frame.
void record_blasts(Stage2BossBench& b, std::vector<Blast>& out, std::map<int, std::uint32_t>& torso) {
    auto seen = std::make_shared<std::array<Explosion, EXPLOSION_COUNT>>();
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) (*seen)[i] = g_explosions[i];
    b.s.add_pass_probe([seen, &out](test_support::EnemyScenario&, int frame) {
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            const Explosion& e = g_explosions[i];
            Explosion& was = (*seen)[i];
            const bool fresh = e.kind != 0 && (e.kind & 0x4000) == 0 &&
                               std::memcmp(&e, &was, sizeof e) != 0 && (was.kind == 0 || (was.kind & 0x4000) != 0 ||
                                                                        was.y != e.y || was.x != e.x);
            was = e;
            if (!fresh) continue;
            out.push_back({frame, e.kind & 0xFF, test_support::pair_of(e.y, e.x), arcade_long_get(e.start_offset),
                           e.draw_code, e.delay, arcade_byte_read(&e, 26), arcade_byte_read(&e, 27), e.debris,
                           e.debris_variant, arcade_byte_read(&e, 29)});
        }
    });
    if (b.s.entity(TORSO) != nullptr) torso[b.s.frame()] = test_support::pair_of(b.s.entity(TORSO));
    b.s.add_probe([&torso](test_support::EnemyScenario& s, int frame) {
        if (s.entity(TORSO) != nullptr) torso[frame] = test_support::pair_of(s.entity(TORSO));
    });
}

// The torso after each frame: position, direction, speed, the current movement, the shield.
struct Motion {
    std::uint32_t at;
    int direction, speed, movement;
    bool shielded;
};
void record_motion(Stage2BossBench& b, std::map<int, Motion>& out) {
    const auto keep = [&b, &out](int frame) {
        const EnemyEntity* e = b.s.entity(TORSO);
        if (e == nullptr) return;
        out[frame] = {test_support::pair_of(e), b.direction(TORSO), arcade_byte_read(e, 27),
                      b.s.boss_frames.empty() ? -1 : b.s.boss_frames.back().movement, b.shielded()};
    };
    keep(b.s.frame());
    b.s.add_probe([keep](test_support::EnemyScenario&, int frame) { keep(frame); });
}

// The 64-step direction and the distance from `from` to the pair (y, x).
int direction_to(std::uint32_t from, int y, int x) {
    return test_support::rule_aim64(from, static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(x));
}
int distance(std::uint32_t from, int y, int x) { return test_support::distance_to(from, y, x); }

// One run of the second phase per edition, recorded once: from the frame that crosses 61376 (P),
// the hit points then put at 30465, just above the rage, to 830 frames past mode 4's first call
// (M = P + 17), then the rage (R) and 199 frames of it, the draws held from P on: what the modes
// started, the explosions, the torso's motion, the frames that drew the shoulder turret mount, and
// from M + 90 to M + 330 the layer-2 sprites and the parts' state at each enemy pass.
struct PartState {
    std::uint32_t torso;
    int lower, body, gun_a, gun_b, radome;
    int mount = 0, turrets[4] = {};
};
// The parts' state at an enemy pass.
PartState part_state(test_support::EnemyScenario& s) {
    const auto frame_word = [&](std::size_t e) { return int(static_cast<std::int16_t>(arcade_word_read(s.entity(e), 10))); };
    PartState p{test_support::pair_of(s.entity(TORSO)), frame_word(1), frame_word(TORSO), frame_word(6), frame_word(7),
                arcade_byte_read(s.entity(8), 26)};
    p.mount = static_cast<std::int16_t>(arcade_word_read(s.entity(11), 10));
    for (int i = 0; i < 4; ++i) p.turrets[i] = arcade_byte_read(s.entity(2 + static_cast<std::size_t>(i)), 26);
    return p;
}
struct SecondPhaseRun {
    int P = 0, M = 0, R = 0;  // R: the frame the rage starts
    std::vector<Start> starts;
    std::vector<Blast> blasts;
    std::map<int, std::uint32_t> torso;
    std::map<int, Motion> motion;
    std::vector<int> mount_drawn;
    std::map<int, std::vector<Drawn>> drawn;
    std::map<int, PartState> state;
};
const SecondPhaseRun& second_phase_run(bool ivory) {
    static std::map<bool, SecondPhaseRun> runs;
    if (const auto it = runs.find(ivory); it != runs.end()) return it->second;
    SecondPhaseRun& out = runs[ivory];
    Stage2BossBench b(0, ivory);
    record_blasts(b, out.blasts, out.torso);
    out.P = to_second_phase(b);
    out.M = out.P + 17;
    EXPECT_EQ(b.s.boss_frames.back().phases[0] & 0xFF, 1);
    record_motion(b, out.motion);
    b.hold_draws(CURSOR);
    b.hp_set(STAGE2_BOSS_RAGE_HP + 1);  // just above the rage: mode 4's spreads keep their pace
    record_starts(b, out.starts);
    b.s.add_pass_probe([&out](test_support::EnemyScenario& s, int frame) {
        const std::vector<Drawn> list = test_support::queued(SpriteCategory::layer2);
        for (const auto& d : list)
            if (d.size == 0x0C98) out.mount_drawn.push_back(frame);
        if (frame < out.M + 90 || frame > out.M + 330) return;
        out.drawn[frame] = list;
        out.state[frame] = part_state(s);
    });
    b.s.run(out.M + 830 - out.P);
    // The rage: not at 30465 hit points, at 30464.
    b.hp_set(STAGE2_BOSS_RAGE_HP + 1);
    b.s.run(1);
    b.hp_set(STAGE2_BOSS_RAGE_HP);
    b.s.run(200);
    out.R = b.s.frame() - 199;
    return out;
}

std::vector<Row> first_loop_editions() {
    std::vector<Row> out{{0, false}};
#if !EMBER_EDITION
    out.push_back({0, true});
#endif
    return out;
}

// Mode 1 holds 16 frames, hides the shoulder turret mount on the last, and mode 4 starts (its
// first call the frame after, M). Mode 4 waits 96 frames, then opens the torso. Its guns: a body
// spread after a countdown of 32 and then 36 frames after each spread ends (each spread lasts 11
// frames), every fourth the wide one (step 4, speed -6, types 11 and 12; the others step 2, speed
// -5, Ivory Crown -7, types 4 and 5), which hands over to the torso rapid fire after 96 more
// frames (sign +1 then -1, 30 then 31 shots, a volley every 6 frames); the spreads come back 36
// frames after its end. Its shoulder cannon: a wait of 48, 32 frames more, the cannon opened (a
// step every 2 frames to 32), then three cannon attacks of 4 shots (16 frames each), the first at
// once and the others 32 frames apart (28 in the next round, 24 after), then the cannon closed,
// 64 frames, and again.
TEST(Stage2BossTables, SecondPhaseModesPlan) {
    for (const Row& r : first_loop_editions()) {
        SCOPED_TRACE(testing::Message() << "ivory " << r.ivory);
        const SecondPhaseRun& run = second_phase_run(r.ivory);
        const int P = run.P, M = run.M;
        ASSERT_FALSE(run.mount_drawn.empty());
        EXPECT_EQ(run.mount_drawn.back(), P + 15) << "the mount is hidden on mode 1's sixteenth frame";

        const int normal = r.ivory ? -7 : -5;
        const std::vector<int> spread{2, 2, normal, 4, 5}, wide{2, 4, -6, 11, 12};
        std::vector<Start> want{
            {M + 96, 'n', 6, {}},
            {M + 129, 'a', 14, spread}, {M + 176, 'a', 14, spread}, {M + 223, 'a', 14, spread}, {M + 270, 'a', 14, wide},
            {M + 367, 'a', 1, {1, 30}},
            {M + 584, 'a', 14, spread}, {M + 631, 'a', 14, spread}, {M + 678, 'a', 14, spread}, {M + 725, 'a', 14, wide},
            {M + 822, 'a', 1, {-1, 31}},
            {M + 177, 'n', 9, {}}, {M + 193, 'a', 13, {4}}, {M + 242, 'a', 13, {4}}, {M + 291, 'a', 13, {4}},
            {M + 308, 'n', 10, {}},
            {M + 420, 'n', 9, {}}, {M + 464, 'a', 13, {4}}, {M + 509, 'a', 13, {4}}, {M + 554, 'a', 13, {4}},
            {M + 571, 'n', 10, {}},
            {M + 683, 'n', 9, {}}, {M + 723, 'a', 13, {4}}, {M + 764, 'a', 13, {4}}, {M + 805, 'a', 13, {4}},
            {M + 822, 'n', 10, {}},
        };
        std::vector<Start> seen;
        for (const Start& s : run.starts)
            if (s.at >= M && s.at < run.R) seen.push_back(s);
        std::sort(seen.begin(), seen.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(seen, want);
    }
}

// The frame that crosses 61376 (P) blows the four turrets off and starts mode 1, all from where
// the parts stood as the frame began: turret 2 a kind-135 blast and turret 3 a kind-132 one at
// themselves (debris 0, parameter 0x0800); shoulder turret a (-64, 3264 from the torso) its table
// (delay 0, kind 132, offset (-1536, -512), drift 0xA0 at 4), (2, 135, (-2048, 1024), 0x50 at 4),
// (4, 13, (-512, 0), 0 at 2), shoulder turret b the same mirrored; mode 1 the second-phase blasts
// at the torso: (0, 9, (-2048, 3264)), (2, 5, (-3072, 1536)), (4, 5, (-2560, -1664)), (0, 9,
// (-2048, -3264)). All on layer 8 with a debris request 0 (parameter 0 but for the turrets).
TEST(Stage2BossTables, SecondPhaseBlowsThePartsOff) {
    const SecondPhaseRun& run = second_phase_run(false);
    const int P = run.P;
    const std::uint32_t torso = run.torso.at(P - 1);
    const auto part = [&](int along, int across) { return torso + constant(along, across); };
    const auto blast = [&](int delay, int kind, std::uint32_t at, int along, int across, int dir, int speed, int variant) {
        return Blast{P, kind, at, constant(along, across), 8, delay, dir, speed, 0, variant};
    };
    std::vector<Blast> want{
        blast(0, 135, part(-4544, 1728), 0, 0, 0, 0, 0x0800),
        blast(0, 132, part(-4544, -1728), 0, 0, 0, 0, 0x0800),
        blast(0, 132, part(-64, 3264), -1536, -512, 0xA0, 4, 0),
        blast(2, 135, part(-64, 3264), -2048, 1024, 0x50, 4, 0),
        blast(4, 13, part(-64, 3264), -512, 0, 0, 2, 0),
        blast(0, 132, part(-64, -3264), -1536, 512, 0x50, 4, 0),
        blast(2, 135, part(-64, -3264), -2048, -1024, 0xA0, 4, 0),
        blast(4, 13, part(-64, -3264), -512, 0, 0, 2, 0),
        blast(0, 9, torso, -2048, 3264, 0, 0, 0),
        blast(2, 5, torso, -3072, 1536, 0, 0, 0),
        blast(4, 5, torso, -2560, -1664, 0, 0, 0),
        blast(0, 9, torso, -2048, -3264, 0, 0, 0),
    };
    std::vector<Blast> fired;
    for (const Blast& x : run.blasts)
        if (x.at == P && (x.offset != 0 || x.kind == 132 || x.kind == 135)) fired.push_back(x);
    std::sort(fired.begin(), fired.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(fired, want);
    for (const Blast& x : run.blasts) EXPECT_FALSE(x.at > P && x.at < P + 17 && x.layer == 8 && x.offset != 0) << x.at;
    // Each shoulder turret also bursts small (size 0: the pieces at their full speeds 5, 7, 10,
    // 14, 18) at itself on layer 8.
    std::vector<std::pair<std::uint32_t, int>> pieces, want_pieces;
    for (const Blast& x : run.blasts)
        if (x.at == P && x.offset == 0 && (x.kind == 4 || x.kind == 5 || x.kind == 7) && x.layer == 8)
            pieces.push_back({x.position, x.speed});
    for (const int across : {3264, -3264})
        for (const int speed : {5, 7, 10, 14, 18}) want_pieces.push_back({part(-64, across), speed});
    std::sort(pieces.begin(), pieces.end());
    std::sort(want_pieces.begin(), want_pieces.end());
    EXPECT_EQ(pieces, want_pieces);
}

// At 30464 hit points (not 30465) the rage replaces mode 4: the cannon closes (animation 10)
// and the body rage starts, and nothing else starts after.
TEST(Stage2BossTables, TheRageStartsTheBodyRage) {
    const SecondPhaseRun& run = second_phase_run(false);
    std::vector<Start> seen;
    for (const Start& s : run.starts)
        if (s.at >= run.R - 1) seen.push_back(s);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<Start>{{run.R, 'a', 15, {}}, {run.R, 'n', 10, {}}}));
}

// The dive from P: each frame the direction set straight at (0x5C00, 0x1C00) and, every fifth
// frame, the speed a step toward (distance >> 8), all from where the torso stood; on the frame
// it finds itself within 256 the shield drops and the wander follows. The wander takes the torso's
// place as home and a target moved from it by (word >> 2) on each axis (two held draws), then
// turns one step a frame toward it with the speed stepping toward 2 every frame, and draws a new
// one (the same, the draws held) whenever within 256.
TEST(Stage2BossTables, TheSecondPhaseDivesThenWanders) {
    const SecondPhaseRun& run = second_phase_run(false);
    const int P = run.P;
    const auto step_to = [](int speed, int target) { return speed < target ? speed + 1 : speed > target ? speed - 1 : speed; };
    int A = 0;
    for (int f = P + 1; f < P + 400 && A == 0; ++f) {
        SCOPED_TRACE(f - P);
        const Motion& was = run.motion.at(f - 1);
        const Motion& now = run.motion.at(f);
        ASSERT_EQ(now.movement, 3);
        EXPECT_TRUE(was.shielded);
        EXPECT_EQ(now.direction, direction_to(was.at, 0x5C00, 0x1C00));
        const int d = distance(was.at, 0x5C00, 0x1C00);
        EXPECT_EQ(now.speed, (f - P) % 5 == 0 ? step_to(was.speed, d >> 8) : was.speed);
        if (d <= 256) A = f;
        if (HasFailure()) return;
    }
    ASSERT_NE(A, 0);
    EXPECT_FALSE(run.motion.at(A).shielded);
    const int W = A + 1;
    EXPECT_EQ(run.motion.at(W).movement, 5);
    EXPECT_EQ(run.motion.at(W).at, run.motion.at(A).at) << "the wander's start does not move";
    const std::uint32_t home = run.motion.at(A).at;
    const int ty = static_cast<std::int16_t>((home >> 16) + (test_support::draw_word(CURSOR, 1) >> 2));
    const int tx = static_cast<std::int16_t>((home & 0xFFFF) + (test_support::draw_word(CURSOR, 2) >> 2));
    int arrivals = 0;
    for (int f = W + 1; f < run.R; ++f) {
        SCOPED_TRACE(f - W);
        const Motion& was = run.motion.at(f - 1);
        const Motion& now = run.motion.at(f);
        EXPECT_EQ(now.movement, 5);
        EXPECT_EQ(now.direction, turned(was.direction, direction_to(was.at, ty, tx)));
        EXPECT_EQ(now.speed, step_to(was.speed, 2));
        arrivals += distance(now.at, ty, tx) <= 256 ? 1 : 0;
        if (HasFailure()) return;
    }
    EXPECT_GT(arrivals, 0);
}

// The second phase's parts from M + 95 to M + 330: the mount and the four turrets gone, the rest
// in list order (lower part, cannon, torso, side guns, radome) at their offsets and palettes. The
// torso opens from M + 96: a step of 4 every 3 frames from where the idle left it, up to 28. The
// cannon opens from M + 177, a step every 2 frames to 32, and closes from M + 308 the same way.
TEST(Stage2BossTables, SecondPhaseDrawsItsParts) {
    const SecondPhaseRun& run = second_phase_run(false);
    const int M = run.M;
    const int v0 = run.state.at(M + 95).body;
    for (int f = M + 95; f <= M + 330; ++f) {
        SCOPED_TRACE(f - M);
        const PartState& st = run.state.at(f);
        const int cannon = f <= M + 176 ? 0
                           : f <= M + 192 ? 4 * ((f - M - 176) / 2)
                           : f <= M + 308 ? 32
                                          : std::max(32 - 4 * ((f - M - 307) / 2), 0);
        const int body = f < M + 98 ? v0 : std::min(v0 + 4 * ((f - M - 95) / 3), 28);
        const std::vector<Drawn> want{
            part_sprite(0, st.torso, static_cast<std::uint16_t>(0x1AF6 + st.lower / 4)),
            part_sprite(1, st.torso, static_cast<std::uint16_t>(0x1B1E + cannon / 4)),
            part_sprite(3, st.torso, static_cast<std::uint16_t>(0x1ACD + body / 4)),
            part_sprite(4, st.torso, static_cast<std::uint16_t>(0x1B3E + st.gun_a / 4)),
            part_sprite(5, st.torso, static_cast<std::uint16_t>(0x1B2E + st.gun_b / 4)),
            part_sprite(10, st.torso, static_cast<std::uint16_t>(0x1AD6 + (((st.radome + 1) >> 1) & 31))),
        };
        EXPECT_EQ(run.drawn.at(f), want);
    }
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// The final blasts' table: (kind, long offset, short offset).
constexpr int FINAL_BLASTS[16][3] = {{9, 0, 0},         {133, -6144, 2560}, {12, -4096, -1536}, {133, -9216, -512},
                                     {9, -1024, 2048},  {140, 2048, -2560}, {9, -2048, -3072},  {133, -7168, 3072},
                                     {9, 0, 0},         {133, -6144, -2560}, {12, -4096, 1536}, {133, -9216, 512},
                                     {9, -1024, -2048}, {140, 2048, 2560},  {9, -2048, 3072},   {133, -7168, -3072}};

bool final_kind(int kind) { return kind == 9 || kind == 12 || kind == 133 || kind == 140 || kind == 30; }

// The final explosion from the defeat's frame X: the torso backs off 16 a frame from X on. The
// sixteen table blasts one every two frames from X + 2 (layer 8, a debris request 0/0, at the
// torso as the frame found it); then, from X + 33, a medium burst every 33 frames (its pieces
// draw before the frame's blast), the interval shrinking from 16 by one every 18 frames (from X +
// 50) down to 2 and the speed bonus growing with it, each table blast drifting in a drawn
// direction at (drawn signed value >> 2) + bonus / 2 + 2, no debris; after the pass that ends at
// interval 2, the flash; then the big blast (the first edition's sixteen, delays 0 to 15, speed
// drawn + bonus + 4, debris 0/0) and kind 30 at the torso - 3072 on layer 4; 128 frames later
// the boss is gone.
TEST(Stage2BossTables, TheFinalExplosionQuickensItsTableBlastsThenEndsInTheBigBlast) {
    Stage2BossBench b;
    b.to_fight();
    std::vector<Blast> blasts;
    std::map<int, std::uint32_t> torso;
    record_blasts(b, blasts, torso);
    b.hold_draws(CURSOR);
    b.hp_set(-1);
    const int X = b.s.frame() + 1;
    while (b.s.removal_frame() == 0 && b.s.frame() < X + 1000) b.s.run(1);
    ASSERT_EQ(b.s.boss_frames.at(static_cast<std::size_t>(X - 1)).phases[0] & 0xFF, 2) << "the defeat's frame";
    for (int f = X; f < X + 40; ++f)
        EXPECT_EQ(static_cast<std::int16_t>((torso.at(f) >> 16) - (torso.at(f - 1) >> 16)), -16) << f;

    std::vector<Blast> fired;
    std::map<int, int> pieces;  // burst pieces (kinds 4, 5, 7) by frame
    for (const Blast& x : blasts) {
        if (x.at < X) continue;
        if (final_kind(x.kind)) fired.push_back(x);
        if (x.kind == 4 || x.kind == 5 || x.kind == 7) ++pieces[x.at];
    }
    std::vector<Blast> want;
    const auto table = [&](int f, int e) {
        return Blast{f, FINAL_BLASTS[e][0], torso.at(f - 1), constant(FINAL_BLASTS[e][1], FINAL_BLASTS[e][2]), 8, 0, 0,
                     0, 0, 0};
    };
    for (int e = 0; e < 16; ++e) want.push_back(table(X + 2 + 2 * e, e));
    int burst = 32, shrink = 17, interval = 16, count = 32, bonus = 0, entry = 0, f = X + 33;
    std::vector<int> bursts;
    for (;; ++f) {
        int n = 1;
        if (burst == 0) {
            burst = 32;
            bursts.push_back(f);
            n += 3 + pieces[f];
        } else {
            --burst;
        }
        if (shrink == 0) {
            shrink = 17;
            if (interval != 2) {
                --interval;
                ++bonus;
            }
        } else {
            --shrink;
        }
        if (count != 0) {
            --count;
            continue;
        }
        count = interval;
        Blast x = table(f, entry);
        x.direction = test_support::draw_unsigned(CURSOR, n);
        x.speed = static_cast<std::uint8_t>((test_support::draw_signed(CURSOR, n + 1) >> 2) + (bonus >> 1) + 2);
        x.debris = -1;
        want.push_back(x);
        if (++entry < 16) continue;
        entry = 0;
        if (interval == 2) break;
    }
    EXPECT_EQ(bonus, 14);
    // The big blast: the frame kind 30 shows.
    int Y = 0;
    for (const Blast& x : fired)
        if (x.kind == 30) Y = x.at;
    ASSERT_GT(Y, f);
    for (int e = 0; e < 16; ++e) {
        Blast x = table(Y, e);
        x.delay = e;
        x.direction = test_support::draw_unsigned(CURSOR, 1 + 2 * e);
        x.speed = static_cast<std::uint8_t>(test_support::draw_signed(CURSOR, 2 + 2 * e) + bonus + 4);
        want.push_back(x);
    }
    want.push_back({Y, 30, torso.at(Y - 1) + constant(-3072, 0), 0, 4, 0, 0, 0, -1, 0});
    std::sort(want.begin(), want.end());
    std::sort(fired.begin(), fired.end());
    EXPECT_EQ(fired, want);
    EXPECT_EQ(bursts.size(), static_cast<std::size_t>((f - (X + 65)) / 33 + 1));
    // Each medium burst: its eight pieces at full speed (size 0) on layer 8, at the torso moved by
    // (word / 2 - 4096, word / 4), the short axis's word drawn first (after the burst's byte).
    for (const int at : bursts) {
        SCOPED_TRACE(at - X);
        const int along = test_support::draw_word(CURSOR, 3) / 2 - 4096, across = test_support::draw_word(CURSOR, 2) / 4;
        std::vector<std::pair<std::uint32_t, int>> seen, expected;
        for (const Blast& x : blasts)
            if (x.at == at && (x.kind == 4 || x.kind == 5 || x.kind == 7)) seen.push_back({x.position, x.speed});
        for (const int speed : {5, 7, 10, 14, 18, 22, 28, 34})
            expected.push_back({torso.at(at - 1) + constant(along, across), speed});
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, expected);
    }
    EXPECT_EQ(b.s.removal_frame(), Y + 129) << "128 frames of the big blast, then the stage clear's frame";
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// The entrance, frame by frame from the first drawn one (t = 1), with the draws held: all eleven
// parts on layer 2 in list order at their offsets and palettes. The lower part's splash starts at
// 4 and steps every 3 frames through 28 and back to 0; the torso idles from t = 4 through 0, 4,
// 8, 12, 8, 4, a step every 4 frames; the mount steps every 3 frames from t = 3 up to 52 and
// back to 0; each side gun starts at (drawn byte & 15) x 4 and steps every 2 frames, modulo 64;
// cannon 0, the turrets at 32 (frame 16), the radome at 0.
TEST(Stage2BossTables, EntranceDrawsEveryPart) {
    Stage2BossBench b;
    b.hold_draws(CURSOR);
    std::map<int, std::vector<Drawn>> drawn;
    b.s.add_pass_probe([&](test_support::EnemyScenario&, int frame) {
        drawn[frame] = test_support::queued(SpriteCategory::layer2);
    });
    b.s.run(50);
    int first = 0;
    for (const auto& [frame, list] : drawn)
        if (first == 0 && !list.empty()) first = frame;
    ASSERT_NE(first, 0);
    const std::uint32_t torso = b.at(TORSO);
    EXPECT_EQ(torso >> 16, 0x9C00u);
    EXPECT_EQ(torso & 0xFFFF, static_cast<std::uint16_t>(0x1C00 - g_side_scroll_x));
    const int gun_a = (test_support::draw_unsigned(CURSOR, 1) & 15) * 4;
    const int gun_b = (test_support::draw_unsigned(CURSOR, 2) & 15) * 4;
    for (int t = 1; t <= 45; ++t) {
        SCOPED_TRACE(t);
        const int lower = (4 + 4 * ((t - 1) / 3)) % 32;
        const int body = t < 4 ? 0 : TORSO_IDLE[((t - 4) / 4) % 6];
        const int mount = 4 * ((t / 3) % 14);
        const std::uint16_t codes[11] = {
            static_cast<std::uint16_t>(0x1AF6 + lower / 4),
            0x1B1E,
            MOUNT_CODES[mount / 4],
            static_cast<std::uint16_t>(0x1ACD + body / 4),
            static_cast<std::uint16_t>(0x1B3E + ((gun_a + 4 * (t / 2)) % 64) / 4),
            static_cast<std::uint16_t>(0x1B2E + ((gun_b + 4 * (t / 2)) % 64) / 4),
            0x1B0E, 0x1B0E, 0x1B66, 0x1B66,
            0x1AD6,
        };
        std::vector<Drawn> want;
        for (std::size_t p = 0; p < 11; ++p) want.push_back(part_sprite(p, torso, codes[p]));
        EXPECT_EQ(drawn.at(first + t - 1), want);
    }
}

// The start loads sprite palettes 16, 17, 18, 19, 22 and 23 and no other, and (first edition)
// sets the hyper wait. The hit-point bar reads the boss's hit points in units of 802: 224 at the
// start; the first unshielded radome hit (1000) takes the side guns' start value with it, 0x7FFF
// - 0x5000 = 12287, leaving 167361, 208 units; a second hit of 1000 leaves 166361, 207. At 0 the
// fight goes on, below 0 it ends.
TEST(Stage2BossTables, TheHitPointBarCountsUnitsOf802AndTheFightEndsBelowZero) {
    Stage2BossBench b;
    using boss_palette_checks::sprite_palette;
    std::fill(sprite_palette(0), sprite_palette(0) + BANK_COLORS, ArcadeColor{0x1234});
    b.s.run(1);
    std::vector<int> loaded;
    for (std::size_t n = 0; n < BANK_COLORS / PALETTE_COLORS; ++n)
        if (std::any_of(sprite_palette(n), sprite_palette(n) + PALETTE_COLORS, [](ArcadeColor c) { return c != ArcadeColor{0x1234}; }))
            loaded.push_back(static_cast<int>(n));
    EXPECT_EQ(loaded, (std::vector<int>{16, 17, 18, 19, 22, 23})) << "the start loads these sprite palettes and no other";
#if !EMBER_EDITION
    EXPECT_EQ(g_boss_hyper_wait, 1) << "the hyper wait is on from the start";
#endif
    const auto units = [] { return static_cast<std::int32_t>(arcade_long_read(g_boss_hp, 0)) / static_cast<std::int32_t>(g_boss_hp_unit); };
    ASSERT_NE(g_boss_hp, nullptr);
    EXPECT_EQ(g_boss_hp_unit, 802u);
    EXPECT_EQ(units(), 224);
    b.to_fight();
    while (b.shielded()) b.s.run(1);
    b.s.damage(b.s.frame() + 1, 8, 1000);
    b.s.run(1);
    EXPECT_EQ(arcade_long_read(g_boss_hp, 0), 167361u);
    EXPECT_EQ(units(), 208);
    b.s.damage(b.s.frame() + 1, 8, 1000);
    b.s.run(1);
    EXPECT_EQ(units(), 207);
    // At 0 hit points the bar is empty and the fight goes on (in the rage); below 0 the defeat
    // comes.
    b.hp_set(0);
    b.s.run(2);
    EXPECT_EQ(units(), 0);
    EXPECT_EQ(b.s.boss_frames.back().phases[0] & 0xFF, 8) << "the rage, not the defeat";
    b.hp_set(-1);
    b.s.run(1);
    EXPECT_EQ(b.s.boss_frames.back().phases[0] & 0xFF, 2) << "the final explosion";
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// One run of the first phase with the draws held, stepping with the frame (frame f's draws start
// from CURSOR + f), recorded once: the frame the entrance ends (E), then 4400 frames: what the modes started, the frames each attack ended, the torso's motion.
struct FirstPhaseRun {
    int E = 0;
    std::vector<Start> starts;
    std::map<int, std::vector<int>> ends;  // attack -> the frames it ended
    std::map<int, Motion> motion;
    std::map<int, std::vector<Drawn>> drawn;  // E + 1 to E + 300
    std::map<int, PartState> state;
};
const FirstPhaseRun& first_phase_run() {
    static FirstPhaseRun out;
    if (out.E != 0) return out;
    Stage2BossBench b;
    out.E = b.to_fight();
    record_starts(b, out.starts);
    record_motion(b, out.motion);
    b.hold_draws_stepping(CURSOR);
    b.s.add_pass_probe([](test_support::EnemyScenario& s, int frame) {
        if (frame > out.E + 300) return;
        out.drawn[frame] = test_support::queued(SpriteCategory::layer2);
        out.state[frame] = part_state(s);
    });
    b.s.add_probe([](test_support::EnemyScenario& s, int frame) {
        const auto n = s.boss_frames.size();
        for (std::size_t i = 0; i < BOSS_ATTACK_SLOTS; ++i) {
            const std::uint16_t was = s.boss_frames[n - 2].attacks[i], now = s.boss_frames[n - 1].attacks[i];
            if (was != 0 && (now == 0 || static_cast<std::uint8_t>(now) != static_cast<std::uint8_t>(was)))
                out.ends[static_cast<std::uint8_t>(was)].push_back(frame);
        }
    });
    b.s.run(4400);
    return out;
}

// Where frame f's draws start in the first phase's run.
std::uint16_t first_phase_cursor(int f) { return static_cast<std::uint8_t>(CURSOR + f); }
// The mode's pick in frame f: the first (masked draw & 3) that is not the last pick, and the
// number of draws it took.
std::pair<int, int> pick_after(int last, int f) {
    const std::uint16_t cursor = first_phase_cursor(f);
    for (int n = 1;; ++n)
        if ((test_support::draw_masked(cursor, n) & 3) != last) return {test_support::draw_masked(cursor, n) & 3, n};
}

// The first phase's plan with the draws held, from the frame the entrance ends (E): mode 3's
// first call the frame after, 64 frames, then the shield drops and sweep a starts for 160; the
// frame after it ends the plan moves on, and the next frame, and each frame after a sweep ends,
// a sweep is drawn from the table (6, 64), (7, 160), (8, 64), (9, 48) by (masked draw & 3), drawn
// again while it is the last one picked. After three, once the third has ended, 64 frames; then
// the missiles (reload 64, countdowns 64, 56, 48, 40, each the frame after the last one ended)
// and, from that same frame, knee-gun bursts of 2 + (masked draw & 3) volleys, each 33 frames
// after the last ended. The frame after the fourth missile starts, the next sweep. Three rounds.
TEST(Stage2BossTables, FirstPhasePlan) {
    const FirstPhaseRun& run = first_phase_run();
    const int E = run.E;
    const auto end_after = [&](int attack, int from) {
        for (const int f : run.ends.at(attack))
            if (f >= from) return f;
        return 1 << 20;
    };
    std::vector<Start> want;
    const int durations[4][2] = {{6, 64}, {7, 160}, {8, 64}, {9, 48}};
    const auto knee = [](int f) { return 2 + (test_support::draw_masked(first_phase_cursor(f), 1) & 3); };
    int f = E + 65, last = 0;
    want.push_back({f, 'a', 6, {160}});
    f = end_after(6, f) + 2;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 3; ++k) {
            last = pick_after(last, f).first;
            want.push_back({f, 'a', durations[last][0], {durations[last][1]}});
            f = end_after(durations[last][0], f) + 1;
        }
        f += 63;
        std::vector<int> missiles;
        for (const int countdown : {64, 56, 48, 40}) {
            want.push_back({f, 'a', 11, {64, countdown}});
            missiles.push_back(f);
            f += countdown + 2;
        }
        for (int k = missiles[0]; k < missiles[3] && k < E + 4400; k = end_after(10, k) + 33)
            want.push_back({k, 'a', 10, {knee(k)}});
        f = missiles[3] + 1;
    }
    ASSERT_LT(f, E + 4400);
    std::set<int> picked;
    for (std::size_t i = 1; i < want.size(); ++i)
        if (want[i].index >= 6 && want[i].index <= 9) picked.insert(want[i].index);
    EXPECT_EQ(picked.size(), 4u) << "the draws pick every entry of the table";
    std::vector<Start> seen;
    for (const Start& s : run.starts)
        if (s.what == 'a' && s.at < f) seen.push_back(s);
    std::sort(seen.begin(), seen.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(seen, want);
}

// The first phase's parts from E + 1 to E + 300, the turrets turning in sweep a: all eleven in
// list order at their offsets and palettes, each frame from its state (the turrets and the radome
// by ((direction + 1) >> 1) & 31 of their 32 frames); the radome spins from E + 1 one step a
// frame, up for a drawn 1 and down for a 0.
TEST(Stage2BossTables, FirstPhaseDrawsItsParts) {
    const FirstPhaseRun& run = first_phase_run();
    const int E = run.E;
    const int spin = test_support::draw_bit(first_phase_cursor(E + 1), 1) == 0 ? -1 : 1;
    int radome = run.state.count(E) != 0 ? run.state.at(E).radome : 0;
    EXPECT_EQ(radome, 0) << "the radome stands at 0 through the entrance";
    int turned_any = 0;
    for (int f = E + 1; f <= E + 300; ++f) {
        SCOPED_TRACE(f - E);
        const PartState& st = run.state.at(f);
        radome = (radome + spin) & 63;
        EXPECT_EQ(st.radome, radome);
        const auto by_direction = [](int base, int d) { return static_cast<std::uint16_t>(base + (((d + 1) >> 1) & 31)); };
        const std::uint16_t codes[11] = {
            static_cast<std::uint16_t>(0x1AF6 + st.lower / 4),  0x1B1E, MOUNT_CODES[st.mount / 4],
            static_cast<std::uint16_t>(0x1ACD + st.body / 4),   static_cast<std::uint16_t>(0x1B3E + st.gun_a / 4),
            static_cast<std::uint16_t>(0x1B2E + st.gun_b / 4),  by_direction(0x1AFE, st.turrets[0]),
            by_direction(0x1AFE, st.turrets[1]),                by_direction(0x1B56, st.turrets[2]),
            by_direction(0x1B56, st.turrets[3]),                by_direction(0x1AD6, radome),
        };
        turned_any += st.turrets[2] != 32 ? 1 : 0;
        std::vector<Drawn> want;
        for (std::size_t p = 0; p < 11; ++p) want.push_back(part_sprite(p, st.torso, codes[p]));
        EXPECT_EQ(run.drawn.at(f), want);
        if (HasFailure()) return;
    }
    EXPECT_GT(turned_any, 0) << "the shoulder turrets turned";
}

constexpr int HOVER[16][2] = {{0x5C00, 0x1C00}, {0x5A00, 0x1E00}, {0x5800, 0x2200}, {0x5600, 0x2800},
                              {0x5400, 0x2C00}, {0x5200, 0x2800}, {0x5000, 0x2200}, {0x4E00, 0x1E00},
                              {0x4C00, 0x1C00}, {0x4E00, 0x1A00}, {0x5000, 0x1600}, {0x5200, 0x1000},
                              {0x5400, 0x0C00}, {0x5600, 0x1000}, {0x5800, 0x1600}, {0x5A00, 0x1A00}};

// The hover through the first phase, frame by frame from mode 3's first call (E + 1): speed 4
// and the direction set straight at the first waypoint; then each frame a turn of one step toward
// the current waypoint; once the torso is within 256 of it, the next (of sixteen, in a loop) and
// speed 4 - (a drawn bit), the draw the first after the mode's own (a pick's draws, a knee gun's
// count).
TEST(Stage2BossTables, TheFirstPhaseHoversThroughItsWaypoints) {
    const FirstPhaseRun& run = first_phase_run();
    const int E = run.E;
    std::map<int, int> mode_draws;
    int last = 0;
    bool first_sweep = true;
    for (const Start& s : run.starts) {
        if (s.what != 'a') continue;
        if (s.index == 10) mode_draws[s.at] = 1;
        if (s.index >= 6 && s.index <= 9) {
            if (first_sweep) {
                first_sweep = false;
                continue;
            }
            mode_draws[s.at] = pick_after(last, s.at).second;
            last = pick_after(last, s.at).first;
        }
    }
    const Motion& begin = run.motion.at(E + 1);
    EXPECT_EQ(begin.speed, 4);
    EXPECT_EQ(begin.direction, direction_to(run.motion.at(E).at, HOVER[0][0], HOVER[0][1]));
    int index = 0, laps = 0;
    for (int f = E + 2; f < E + 2900; ++f) {
        SCOPED_TRACE(f - E);
        const Motion& was = run.motion.at(f - 1);
        const Motion& now = run.motion.at(f);
        EXPECT_EQ(now.direction, turned(was.direction, direction_to(was.at, HOVER[index][0], HOVER[index][1])));
        int speed = was.speed;
        if (distance(now.at, HOVER[index][0], HOVER[index][1]) <= 256) {
            index = (index + 1) % 16;
            laps += index == 0 ? 1 : 0;
            speed = 4 - test_support::draw_bit(first_phase_cursor(f), mode_draws[f] + 1);
        }
        EXPECT_EQ(now.speed, speed);
        if (HasFailure()) break;
    }
    EXPECT_GE(laps, 1) << "a whole loop of the waypoints";
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// The shoulder turrets' muzzles, by (odd direction + 1) / 2.
constexpr int SHOULDER_MUZZLES[32][2] = {
    {2048, 0},     {2048, 256},   {2112, 576},   {1984, 768},   {1856, 1088},  {1664, 1280},  {1344, 1408},
    {1024, 1472},  {512, 1408},   {256, 1408},   {-256, 1344},  {-448, 1280},  {-704, 1088},  {-960, 832},
    {-1024, 512},  {-1152, 256},  {-1152, 0},    {-1152, -320}, {-1088, -640}, {-832, -832},  {-704, -1088},
    {-448, -1280}, {-192, -1408}, {192, -1472},  {576, -1472},  {960, -1472},  {1280, -1408}, {1728, -1344},
    {1984, -1152}, {2240, -960},  {2432, -704},  {2112, -256}};

bool back64(int d) { return (d & 63) >= 16 && (d & 63) <= 48; }
bool back256(int d) { return (d & 255) >= 64 && (d & 255) <= 192; }

// What a shoulder turret at `position` that ticked onto the odd direction `t` fires in sweep
// `attack` (6 to 9), by loop and edition.
void sweep_shot(std::vector<ShotRow>& out, int attack, const Row& r, int step, std::uint32_t position, int t) {
    const int d = (t + 1) & 0x3E;
    const int* m = SHOULDER_MUZZLES[((t + 1) / 2) % 32];
    const std::uint32_t muzzle = constant(m[0], m[1]);
    const bool loop2 = r.loop != 0;
    const auto ring = [](int index) { return ring2cc(index & 63); };
    if (attack == 6) {
        struct Turn {
            int turn, speed;
        };
        std::vector<Turn> shots;
        if (!loop2) shots = r.ivory ? std::vector<Turn>{{-2, 2}, {0, 3}, {2, 4}} : std::vector<Turn>{{-2, 4}, {0, 5}, {2, 6}};
        if (loop2)
            shots = r.ivory ? std::vector<Turn>{{-1, 2}, {0, 3}, {1, 4}, {2, 5}}
                            : std::vector<Turn>{{-3, 4}, {0, 5}, {3, 6}, {6, 7}, {9, 8}};
        for (const Turn& s : shots) {
            const int dir = (d + s.turn) & 63;
            fire_shots(out, r.ivory ? Fire::fast : Fire::fixed, false, loop2, step, 7, dir, back64(dir) ? s.speed - 8 : s.speed,
                       offset_from(position, muzzle));
        }
    } else if (attack == 7) {
        const std::uint32_t from = offset_from(position, muzzle + ring(d));
        for (const int turn : {0, 6, 12, -6, -12}) {
            const int dir = (d + turn) & 63;
            int speed = r.ivory ? 1 : 2;
            if (back64(dir)) speed -= 8;
            if (r.ivory && loop2) speed += 4;
            fire_shots(out, Fire::two_way, false, loop2, step, 7, dir, speed, from);
        }
    } else if (attack == 8) {
        const int D = d * 4;
        const std::uint32_t from = offset_from(position, muzzle + ring(((D + 2) & 0xFC) / 4));
        for (const int turn : {-2, 0, 2})
            fire_shots(out, r.ivory ? Fire::fast : Fire::fixed, true, loop2, step, 7, D + turn,
                       back256(D + turn) ? (r.ivory ? -2 : -1) : (r.ivory ? 6 : 7), from);
        if (loop2)
            for (const int turn : {3, -3})
                fire_shots(out, Fire::fixed, true, loop2, step, 7, D + turn,
                           back256(D + turn) ? (r.ivory ? -2 : -3) : (r.ivory ? 6 : 5), from);
    } else {
        const std::uint32_t from = offset_from(position, muzzle + ring(d));
        const int s = r.ivory ? -4 : 0;
        const auto group = [&](int dir, int backs, int fronts) {
            dir &= 63;
            for (int i = 0; i < (back64(dir) ? backs : fronts); ++i)
                fire_shots(out, r.ivory ? Fire::fast : Fire::fixed, false, loop2, step, 7, dir,
                           back64(dir) ? s + 2 * i : 23 + 2 * i, from);
        };
        group(d, 4, 2);
        if (loop2) group(d + (r.ivory ? 12 : 4), 2, 1);
    }
}

// Each sweep with a duration of 60 and the draws held, its turrets' steps drawn first (a bit
// each, 0 for -1). The turn: sweep a both turrets to 32 + 2r (r a signed draw, again while 0),
// turret b taking turret a's value each frame; sweep b each to a masked draw; sweep c each at the
// player; sweep d each away from it; one step a frame, the firing step from the frame after both
// are there. Then the tick on its countdown (16, sweep d 68, Ivory Crown 100; reload 0, sweep b
// 2): each turret one step its own way, firing its shot when the new direction is odd, the
// sixtieth tick ending it; and the volleys on theirs (sweep b 32 then every 25, sweep c 32 then
// every 17, sweep d 24, Ivory Crown 56, then every 3): type 11 from each turret away from where it
// points, speed 6 (Ivory Crown 4), three in the second loop (1 either side, Ivory Crown 3), sweep
// d one at 7.
template <int Attack>
Expected shoulder_sweep(const AttackSetup& c, const AttackRun& run) {
    constexpr int attack = Attack;
    const Row& r = c.row;
    const std::uint32_t turret[2] = {run.at[SHOULDER_A], run.at[SHOULDER_B]};
    int dir[2] = {run.direction[SHOULDER_A], run.direction[SHOULDER_B]};
    using test_support::draw_bit;
    const int steps[2] = {draw_bit(CURSOR, 1) == 0 ? -1 : 1, draw_bit(CURSOR, 2) == 0 ? -1 : 1};
    int target[2] = {0, 0};
    if (attack == 6) {
        int n = 3;
        while (test_support::draw_signed(CURSOR, n) == 0) ++n;
        target[0] = target[1] = (32 + 2 * test_support::draw_signed(CURSOR, n)) & 63;
    } else if (attack == 7) {
        target[0] = test_support::draw_masked(CURSOR, 3);
        target[1] = test_support::draw_masked(CURSOR, 4);
    } else {
        for (int i = 0; i < 2; ++i) target[i] = (aim64(turret[i]) + (attack == 9 ? 32 : 0)) & 63;
    }
    const int reload = attack == 7 ? 2 : 0;
    int count = attack == 9 ? (r.ivory ? 100 : 68) : 16;
    const int volley_reload = attack == 7 ? 24 : attack == 8 ? 16 : 2;
    int volley = attack == 7 || attack == 8 ? 32 : (r.ivory ? 56 : 24);
    Expected e{{}, 0};
    bool firing = false;
    int duration = 60;
    for (int step = 2; step < 400 && e.end == 0; ++step) {
        if (!firing) {
            dir[0] = turned(dir[0], target[0]);
            dir[1] = attack == 6 ? dir[0] : turned(dir[1], target[1]);
            firing = dir[0] == target[0] && dir[1] == target[1];
            continue;
        }
        if (count == 0) {
            count = reload;
            for (int i = 0; i < 2; ++i) {
                dir[i] = (dir[i] + steps[i]) & 63;
                if (dir[i] & 1) sweep_shot(e.shots, attack, r, step, turret[i], dir[i]);
            }
            if (--duration == 0) {
                e.end = step;
                break;
            }
        } else {
            --count;
        }
        if (attack == 6) continue;
        if (volley != 0) {
            --volley;
            continue;
        }
        volley = volley_reload;
        for (int i = 0; i < 2; ++i) {
            const int d = (dir[i] + 32) & 63;
            const int side = r.ivory ? 3 : 1;
            for (const int turn : {0, -side, side}) {
                if (turn != 0 && (attack == 9 || r.loop == 0)) continue;
                fire_shots(e.shots, Fire::fixed, false, false, step, 11, d + turn, attack == 9 ? 7 : r.ivory ? 4 : 6,
                           turret[i]);
            }
        }
    }
    EXPECT_GT(e.shots.size(), 10u);
    return e;
}

TEST(Stage2BossTables, TheShoulderSweepsTurnTheirTurretsAndFireOnEachOddDirection) {
    const AttackSetup sweep{0, {}, [](BossSlot* slot) { reinterpret_cast<std::int16_t*>(slot->data)[0] = 60; }, true, -1,
                            300};
    AttackSetup a = sweep, b = sweep, c = sweep, d = sweep;
    a.attack = 6;
    b.attack = 7;
    c.attack = 8;
    d.attack = 9;
    check_all(each_row("sweep a (6)", a, shoulder_sweep<6>));
    check_all(each_row("sweep b (7)", b, shoulder_sweep<7>));
    check_all(each_row("sweep c (8)", c, shoulder_sweep<8>));
    check_all(each_row("sweep d (9)", d, shoulder_sweep<9>));
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// The ripples under the lower part through the entrance: a request every frame from the first
// drawn one, at the lower part plus the next of (-4096, -2816), (-4096, 1280), (-2944, -3840),
// (-2944, 2304) (one 32-bit sum); each ripple runs from the frame after its request, drawn on
// layer 1 at its place less (0x05FF, 0x0400) (one 32-bit subtraction), size 0x0620, palette 23,
// its frame (0x1B76 on) stepping every 3 runs, gone on its twenty-fourth run.
TEST(Stage2BossTables, RipplesUnderTheLowerPart) {
    Stage2BossBench b;
    std::map<int, std::vector<Drawn>> drawn;
    int first = 0;
    b.s.add_pass_probe([&](test_support::EnemyScenario&, int frame) {
        drawn[frame] = test_support::queued(SpriteCategory::layer1);
        if (first == 0 && !test_support::queued(SpriteCategory::layer2).empty()) first = frame;
    });
    b.s.run(60);
    ASSERT_NE(first, 0);
    const std::uint32_t lower = b.at(TORSO) + constant(-6144, 768);
    constexpr int OFFSETS[4][2] = {{-4096, -2816}, {-4096, 1280}, {-2944, -3840}, {-2944, 2304}};
    for (int f = first; f <= 60; ++f) {
        SCOPED_TRACE(f - first);
        std::vector<Drawn> want;
        for (int r = first; r < f; ++r) {
            const int run = f - r;
            if (run >= 24) continue;
            const int i = (r - first) % 4;
            const std::uint32_t at = lower + constant(OFFSETS[i][0], OFFSETS[i][1]);
            want.push_back(drawn_at(at - 0x05FF0400u, static_cast<std::uint16_t>(0x1B76 + run / 3), 0x0620, 23));
        }
        std::vector<Drawn> seen = drawn.at(f);
        const auto order = [](const Drawn& x, const Drawn& y) {
            return std::tie(x.at_long, x.at_short, x.code) < std::tie(y.at_long, y.at_short, y.code);
        };
        std::sort(seen.begin(), seen.end(), order);
        std::sort(want.begin(), want.end(), order);
        EXPECT_EQ(seen, want);
        if (HasFailure()) return;
    }
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// The attacks no mode starts, each through its whole run.
// Side gun: a shot the step after the start and every fifth after, four: type 7 straight down at
// speed 0 (bullet_fire) from side gun b at (-0x900, 0x80) and from side gun a at (-0x900, -0x80).
Expected side_guns(const AttackSetup& c, const AttackRun& run) {
    const std::uint32_t gun_a = run.at[6], gun_b = run.at[7];
    Expected e{{}, 17};
    for (int k = 0; k < 4; ++k) {
        fire_shots(e.shots, Fire::fire, false, c.row.loop != 0, 2 + 5 * k, 7, 32, 0, halves(gun_b, -0x900, 0x80));
        fire_shots(e.shots, Fire::fire, false, c.row.loop != 0, 2 + 5 * k, 7, 32, 0, halves(gun_a, -0x900, -0x80));
    }
    return e;
}

TEST(Stage2BossTables, TheSideGunsFireFourShotsStraightDown) {
    check_all(each_row("side guns", {3, {}, [](BossSlot*) {}, false}, side_guns));
}

// Rotating spread with a pass count of 1: streams a = (signed draw) + 16 and b = (signed draw) +
// 48; a shot the step after the start and every third after, type 7 at speed 18 (bullet_fire;
// Ivory Crown the fixed entry): b from the torso + (1024, -256), a from + (1024, 256), and while
// the pass count holds, b - 4 and a + 4 as well. After a delay of 64 steps a turns up and b down
// one step a step; when the turn counter comes back to 0 (64 steps) the pass ends, and the attack.
Expected rotating_spread(const AttackSetup& c, const AttackRun& run) {
    const Row& r = c.row;
    const std::uint32_t torso = run.at[TORSO];
    Expected e{{}, 66 + 63};
    const int a0 = test_support::draw_signed(CURSOR, 1) + 16, b0 = test_support::draw_signed(CURSOR, 2) + 48;
    const Fire entry = r.ivory ? Fire::fixed : Fire::fire;
    for (int step = 2; step <= 66 + 63; step += 3) {
        const int turn = std::max(0, step - 66);
        const int a = (a0 + turn) & 63, bb = (b0 - turn) & 63;
        for (const int d : {bb, (bb - 4) & 63})
            fire_shots(e.shots, entry, false, r.loop != 0, step, 7, d, 18, halves(torso, 1024, -256));
        for (const int d : {a, (a + 4) & 63})
            fire_shots(e.shots, entry, false, r.loop != 0, step, 7, d, 18, halves(torso, 1024, 256));
    }
    return e;
}

TEST(Stage2BossTables, TheRotatingSpreadTurnsItsTwoStreamsApart) {
    check_all(each_row("rotating spread", {12, {}, [](BossSlot* slot) { slot->data[0] = 1; }, true, -1, 300},
                       rotating_spread));
}

// Shoulder spread: two volleys, the first on the tenth step (first countdown 8) and the second
// nine later, from shoulder turret b (its muzzle from the spread table) and then a (the shoulder
// muzzles), D = ((direction + 1) & 0x3E) x 4; pattern 0 seven type-1 bullets at speed -2, D, D +-
// 16, +- 32, +- 48; pattern 1 five at speed 4, D, D +- 2, +- 4 (bullet_fire256).
constexpr int SPREAD_TABLE[32][2] = {
    {1536, 0},     {1536, 256},   {1536, 576},   {1472, 832},   {1344, 1088},  {1024, 1280},  {768, 1344},
    {384, 1472},   {-128, 1408},  {-448, 1408},  {-704, 1344},  {-1280, 960},  {-1344, 1088}, {-1408, 832},
    {-1536, 512},  {-1664, 256},  {-1600, 0},    {-1536, -256}, {-1536, -576}, {-1408, -832}, {-1152, -1024},
    {-896, -1280}, {-768, -1344}, {-384, -1472}, {-128, -1472}, {384, -1472},  {768, -1472},  {1152, -1344},
    {1472, -1152}, {1664, -960},  {1792, -768},  {1408, -256}};

template <int Pattern>
Expected shoulder_spread(const AttackSetup& c, const AttackRun& run) {
    const std::uint32_t turret[2] = {run.at[SHOULDER_B], run.at[SHOULDER_A]};
    const int dir[2] = {run.direction[SHOULDER_B], run.direction[SHOULDER_A]};
    Expected e{{}, 19};
    for (int v = 0; v < 2; ++v) {
        const int index = ((dir[v] + 1) / 2) % 32;
        const int* m = v == 0 ? SPREAD_TABLE[index] : SHOULDER_MUZZLES[index];
        const int D = ((dir[v] + 1) & 0x3E) * 4;
        const std::vector<int> turns =
            Pattern == 0 ? std::vector<int>{0, 16, -16, 32, -32, 48, -48} : std::vector<int>{0, 2, -2, 4, -4};
        for (const int t : turns)
            fire_shots(e.shots, Fire::fire, true, c.row.loop != 0, 10 + 9 * v, 1, D + t, Pattern == 0 ? -2 : 4,
                       halves(turret[v], m[0], m[1]));
    }
    return e;
}

TEST(Stage2BossTables, TheShoulderSpreadFiresAVolleyFromEachTurretByItsSpreadTable) {
    for (const std::uint16_t loop : {0, 1}) {
        const Row row{loop, false};
        const std::string in_loop = ", loop " + std::to_string(loop);
        check({"shoulder spread, pattern 0" + in_loop,
               {0, row, [](BossSlot* slot) { reinterpret_cast<std::int16_t*>(slot->data)[0] = 0; }, false},
               shoulder_spread<0>});
        check({"shoulder spread, pattern 1" + in_loop,
               {0, row, [](BossSlot* slot) { reinterpret_cast<std::int16_t*>(slot->data)[0] = 1; }, false},
               shoulder_spread<1>});
    }
    // Every entry of the spread table: shoulder turret b turned to each odd direction 2i - 1 in
    // turn, so that its volley (pattern 1, the first loop) takes entry i and leaves at D = 8i.
    Stage2BossBench b;
    b.isolate();
    std::vector<ShotRow> fired, want;
    for (int i = 0; i < 32; ++i) {
        arcade_byte_write(b.s.entity(SHOULDER_B), 26, static_cast<std::uint8_t>((2 * i - 1) & 63));
        test_support::AttackPlan plan;
        plan.attack = 0;
        plan.frames = 100;
        plan.first = 1;
        plan.then = [](BossSlot* slot) { reinterpret_cast<std::int16_t*>(slot->data)[0] = 1; };
        const std::uint32_t turret = b.at(SHOULDER_B);
        for (const ShotRow& s : test_support::run_attack_on(b.s, plan).shots)
            if (s.frame == 10) fired.push_back({i, s.type, s.direction, s.speed, s.origin});
        for (const int t : {0, 2, -2, 4, -4})
            want.push_back({i, 1, (8 * i + t) & 255, 4, halves(turret, SPREAD_TABLE[i][0], SPREAD_TABLE[i][1])});
    }
    // Each row's frame is the entry i of the table.
    test_support::expect_shots(fired, want, test_support::InFrame::any_order);
}

// Quad gun with the sign +1 and the draws held: 16 + 2 x (signed draw) volleys then one more, a
// volley the step after the start and every second after: four type-18 bullets from the lower
// part with the next offset of (-640, -1792), (-640, 256), (-1280, -1792), (-1280, 256), speeds
// -20, -18, -16, -14, each at 16 plus its own signed draw (bullet_fire).
Expected quad_gun(const AttackSetup& c, const AttackRun& run) {
    const std::uint32_t lower = run.at[1];
    const int volleys = static_cast<std::uint8_t>(16 + 2 * test_support::draw_signed(CURSOR, 1)) + 1;
    Expected e{{}, 2 + 2 * (volleys - 1)};
    constexpr int OFFSETS[4][2] = {{-640, -1792}, {-640, 256}, {-1280, -1792}, {-1280, 256}};
    for (int v = 0; v < volleys; ++v) {
        const int* o = OFFSETS[v % 4];
        for (int k = 0; k < 4; ++k)
            fire_shots(e.shots, Fire::fire, false, c.row.loop != 0, 2 + 2 * v, 18,
                       16 + test_support::draw_signed(CURSOR, 1 + k), -20 + 2 * k, halves(lower, o[0], o[1]));
    }
    return e;
}

TEST(Stage2BossTables, TheQuadGunFiresItsDrawnNumberOfVolleys) {
    for (const std::uint16_t loop : {0, 1})
        check({"quad gun, loop " + std::to_string(loop),
               {2, {loop, false}, [](BossSlot* slot) { reinterpret_cast<std::int16_t*>(slot->data)[0] = 1; }, true, -1, 200},
               quad_gun});
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// Where the boss takes hits: each entity's box extents (the four words the collision reads, in
// 1/64 pixel) and its flag word through the fight: at the start only the lower part and the torso
// are present and nothing is hittable; the entrance's end makes the radome hittable; the second
// phase the torso and the lower part, the radome no longer. The turrets and side guns never are.
TEST(Stage2BossTables, HitBoxesAndWhenTheyTakeHits) {
    Stage2BossBench b;
    b.s.run(1);
    constexpr std::uint16_t BOXES[9][4] = {
        {0x1100, 0x0C00, 0x1180, 0x1180}, {0x0C40, 0x0400, 0x0900, 0x0F00}, {0x0300, 0x0300, 0x0280, 0x0280},
        {0x0300, 0x0300, 0x0280, 0x0280}, {0x0600, 0x0600, 0x0500, 0x0500}, {0x0600, 0x0600, 0x0500, 0x0500},
        {0x0800, 0x0500, 0x0500, 0x0500}, {0x0800, 0x0500, 0x0500, 0x0500}, {0x1400, 0x17C0, 0x1180, 0x1180}};
    const auto flags = [&](std::uint16_t hittable_mask) {
        std::vector<std::uint16_t> want, seen;
        for (std::size_t e = 0; e < 9; ++e) {
            want.push_back((hittable_mask >> e) & 1 ? 0xA000 : 0x8000);
            seen.push_back(b.s.entity(e)->flags & 0xE000);
        }
        EXPECT_EQ(seen, want);
    };
    for (std::size_t e = 0; e < 9; ++e) {
        SCOPED_TRACE(e);
        const EnemyEntity& x = *b.s.entity(e);
        EXPECT_EQ((std::vector<std::uint16_t>{static_cast<std::uint16_t>(x.hit_up), static_cast<std::uint16_t>(x.hit_down),
                                              static_cast<std::uint16_t>(x.hit_right), static_cast<std::uint16_t>(x.hit_left)}),
                  (std::vector<std::uint16_t>(BOXES[e], BOXES[e] + 4)));
    }
    flags(0);
    b.to_fight();
    flags(1 << 8);
    to_second_phase(b);
    flags(1 << 0 | 1 << 1);
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// The entrance movement from the first frame the boss runs (F0): the torso rides the still scroll
// 448 frames; on the 433rd, with 16 left, sprite palette 13 is loaded; on the 448th g_boss_present byte 0 takes
// bit 0; from then the speed grows by 3 a frame up to 256 and the torso moves by it along the
// long axis each frame, until the frame its long axis passes 0x61FF, which ends the entrance:
// byte 1 takes 0x12 (0x17 with the start's 5).
TEST(Stage2BossTables, TheEntranceComesIn) {
    Stage2BossBench b;
    using boss_palette_checks::sprite_palette;
    std::vector<int> palette13;
    std::map<int, std::int16_t> y;
    std::map<int, std::uint16_t> present;
    int first = 0;
    std::fill(sprite_palette(13), sprite_palette(13) + PALETTE_COLORS, ArcadeColor{0x1234});
    b.s.add_pass_probe([&](test_support::EnemyScenario& s, int frame) {
        if (first == 0 && !test_support::queued(SpriteCategory::layer2).empty()) first = frame;
        if (sprite_palette(13)[1] != ArcadeColor{0x1234} && boss_present_b1() != 0x17) palette13.push_back(frame);
        std::fill(sprite_palette(13), sprite_palette(13) + PALETTE_COLORS, ArcadeColor{0x1234});
        if (s.entity(TORSO) != nullptr) y[frame] = s.entity(TORSO)->y;
        present[frame] = g_boss_present;
    });
    const int E = b.to_fight();
    ASSERT_NE(first, 0);
    EXPECT_EQ(palette13, (std::vector<int>{first + 433}));
    EXPECT_EQ(present.at(first + 447) & 0x01, 0);
    EXPECT_EQ(present.at(first + 448) & 0x01, 1);
    int at = 0x9C00 - 0x10000, speed = 0, f = first + 1;  // (the first pass comes before the bench follows it)
    for (; f <= first + 448; ++f) EXPECT_EQ(y.at(f), at) << f - first;
    for (; at <= 0x61FF; ++f) {
        speed = std::min(speed + 3, 256);
        at += speed;
        EXPECT_EQ(y.at(f), static_cast<std::int16_t>(at)) << f - first;
        EXPECT_EQ(present.at(f) >> 8, at > 0x61FF ? 0x17 : 0x05) << f - first;
    }
    EXPECT_EQ(E, f - 1);
}

}  // namespace stage2_boss_tables_cases

namespace stage2_boss_tables_cases {

// The boss's palette scripts, range by range (area, palette, speed): the entrance flash from
// white into sprite palettes 16, 17, 18, 23, 13 and 19 at speed 3; the final fade of the same six
// at speed 20; the final flash from white into sprite palette 30 and background palette 16 at
// speed 4.
TEST(Stage2BossTables, ThePaletteScriptsFlashAndFadeTheirPalettesAtTheirSpeeds) {
    struct Range {
        int area, palette, speed;
        auto operator<=>(const Range&) const = default;
    };
    const auto ranges = [](const std::uint16_t* script, std::size_t words) {
        std::vector<Range> out;
        for (std::size_t i = 0; i < script[0]; ++i) {
            const std::uint16_t* r = script + 1 + words * i + (words - 6);
            out.push_back({r[0], r[1] / 64, r[5]});
        }
        return out;
    };
    const std::vector<Range> six_in{{0, 16, 3}, {0, 17, 3}, {0, 18, 3}, {0, 23, 3}, {0, 13, 3}, {0, 19, 3}};
    const std::vector<Range> six_out{{0, 16, 20}, {0, 17, 20}, {0, 18, 20}, {0, 23, 20}, {0, 13, 20}, {0, 19, 20}};
    EXPECT_EQ(ranges(stage2_boss_enter_flash.data(), 7), six_in);
    EXPECT_EQ(ranges(stage2_boss_fade_palettes.data(), 6), six_out);
    EXPECT_EQ(ranges(stage2_boss_flash_palettes.data(), 7), (std::vector<Range>{{0, 30, 4}, {8, 16, 4}}));
}

// A fused bullet's blast (kind 53): one explosion of kind 3 where the bullet was, on layer 16, with
// no debris and no offset.
TEST(Stage2BossTables, FusedBulletBlasts) {
    Stage2BossBench b;
    b.isolate();
    std::vector<Blast> blasts;
    std::map<int, std::uint32_t> torso;
    record_blasts(b, blasts, torso);
    reinterpret_cast<std::int16_t*>(b.start_attack(2)->data)[0] = 1;
    b.s.run(60);
    int n = 0;
    for (const Blast& x : blasts) {
        if (x.kind != 3) continue;
        ++n;
        EXPECT_EQ((std::vector<int>{x.layer, x.debris, static_cast<int>(x.offset), x.delay, x.attribute}),
                  (std::vector<int>{16, -1, 0, 0, 0}));
    }
    EXPECT_GT(n, 0);
}

}  // namespace stage2_boss_tables_cases
