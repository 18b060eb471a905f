// The stage-4 boss's fire routines, each started alone on the shared attack runner on a boss in
// its fight whose modes, attacks and movement are stopped and whose parts are held at fixed
// places, player 1 at (0x1000, 0x1C00): every bullet (frame from the start, type, direction,
// speed word, origin) and every launch request, against rows worked out from the boss's own
// values, in both loops and in the Ivory Crown edition where they differ. Random draws come from
// a set cursor and the written-out tables.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage4_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage4_boss_attack_rows_cases {

using test_support::EnemyScenario;
using test_support::ShotRow;
using test_support::written::Draws;

constexpr std::uint16_t PLAYER_Y = 0x1000, PLAYER_X = 0x1C00;
// Where the parts are held: the core off the player's line so that its aims are not straight.
constexpr std::uint32_t CORE = 0x60001700, CROSSBAR = 0x48001700, GUN = 0x39401700;
constexpr std::uint32_t RIGHT_POD = 0x52000C00, LEFT_POD = 0x52002200;

// The 500-unit muzzle offsets (long, short), one per 8 steps of a 256-step direction.
constexpr int OFFSETS_500[32][2] = {
    {1280, 0},     {1216, 192},   {1152, 384},   {1088, 512},   {960, 640},    {768, 768},    {512, 832},
    {320, 896},    {64, 960},     {-192, 896},   {-384, 832},   {-640, 768},   {-832, 640},   {-960, 512},
    {-1024, 384},  {-1088, 192},  {-1152, 0},    {-1088, -192}, {-1024, -384}, {-960, -512},  {-832, -640},
    {-640, -768},  {-384, -832},  {-192, -896},  {64, -960},    {320, -896},   {512, -832},   {768, -768},
    {960, -640},   {1088, -512},  {1152, -384},  {1216, -192}};

// A launch request as the table compares it: the frame, the kind and the state words 22 to 32.
struct Launch {
    int frame;
    std::uint8_t kind;
    std::uint16_t y, x, w26, w32;
    auto operator<=>(const Launch&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Launch& l) {
    return os << "{frame " << l.frame << " kind " << int(l.kind) << std::hex << " at 0x" << l.y << ",0x" << l.x
              << " w26 0x" << l.w26 << " w32 0x" << l.w32 << std::dec << "}";
}

struct AttackSetup {
    std::uint8_t routine;
    std::vector<std::pair<std::size_t, std::uint16_t>> words;  // (byte offset in the slot, value)
    std::uint16_t loop = 0;
    bool ivory = false;
    std::uint16_t cursor = 0x40;
    int frames = 60;
    std::uint32_t gun = GUN;
    std::uint16_t bay_counter = 0;
    int aim = 0, muzzle = 0;  // the aimed gun's aim and muzzle entry, worked out by hand
    bool blocked = false;     // g_bullets_blocked set
};

struct Seen {
    std::vector<ShotRow> shots;
    std::vector<Launch> launches;
    int end = -1;  // the frame whose step freed the slot
};

bool runs_in(bool ivory) { return !ivory || !edition::ember; }

void ivory_set(bool on) {
#if !EMBER_EDITION
    g_ivory_crown_active = on ? 1 : 0;
#else
    (void)on;
#endif
}

void put(EnemyEntity* e, std::uint32_t at) {
    e->y = static_cast<std::int16_t>(at >> 16);
    e->x = static_cast<std::int16_t>(at & 0xFFFF);
}

// Runs fire routine `c.routine` from its start on the shared attack runner (frame 0 the one whose
// step ran the start): the boss brought into its fight, its modes, attacks and movement stopped,
// its parts held at their places.
Seen run(const AttackSetup& c) {
    Seen seen;
    ivory_set(c.ivory);
    {
        EnemyScenario s;
        g_boss_present = 0;
        g_player_shots_disabled = 0;
        s.objects().loop(c.loop).player1(PLAYER_Y, PLAYER_X).record();
        s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
        s.place(STAGE4_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
        while (boss_present_b1() != 0x17 && s.frame() < 400) s.run(1);
        EXPECT_EQ(boss_present_b1(), 0x17) << "the fight is on";
        boss_phase_stop_all();
        boss_attack_stop_all();
        s.run(2);
        boss_movement_stop();
        EXPECT_EQ(D_00295E50.current, -1);
        g_bullets_blocked = c.blocked ? 1 : 0;
        put(s.entity(S4_CORE), CORE);
        put(s.entity(S4_CROSSBAR), CROSSBAR);
        put(s.entity(S4_GUN), c.gun);
        put(s.entity(S4_RIGHT_POD), RIGHT_POD);
        put(s.entity(S4_LEFT_POD), LEFT_POD);
        arcade_word_write(reinterpret_cast<std::uint8_t*>(s.entity(S4_OFFSETS)), S4_BAY_COUNTER, c.bay_counter);
        // The word 32 of each request the enemy passes leave queued (the runner keeps 22 to 28).
        std::vector<std::uint16_t> words_32;
        bool on = false;
        s.add_pass_probe([&](EnemyScenario&, int) {
            if (!on) return;
            for (std::size_t i = 0; i < g_spawn_request_end / sizeof(SpawnRequest); ++i)
                words_32.push_back(arcade_word_read(&g_spawn_requests[i], 32));
        });
        test_support::AttackPlan plan;
        plan.attack = c.routine;
        plan.then = [&c](BossSlot* slot) {
            for (const auto& [at, value] : c.words) arcade_word_write(slot, at, value);
        };
        plan.cursor = c.cursor;
        plan.frames = c.frames;
        on = true;
        const test_support::AttackRun r = test_support::run_attack_on(s, plan);
        on = false;
        EXPECT_EQ(test_support::pair_of(s.entity(S4_CORE)), CORE) << "the parts held";
        seen.shots = r.shots;
        seen.end = r.end;
        EXPECT_EQ(words_32.size(), r.requests.size());
        for (std::size_t i = 0; i < r.requests.size() && i < words_32.size(); ++i) {
            const test_support::ScenarioRequest& q = r.requests[i];
            seen.launches.push_back({q.frame, q.kind, q.state[0], q.state[1], q.state[2], words_32[i]});
        }
        g_bullets_blocked = 0;
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
        g_enemy_signal_e = g_enemy_signal_c = 0;
    }
    ivory_set(false);
    return seen;
}

std::uint8_t dir(int d) { return static_cast<std::uint8_t>(d); }
// The 256-step aim from `from` at player 1, by the aiming rule.
int aim_from(std::uint32_t from) { return test_support::rule_aim256(from, PLAYER_Y, PLAYER_X); }

// One shot through the plain entry: in the second loop a second bullet at speed + 6.
void plain(std::vector<ShotRow>& out, const AttackSetup& c, int frame, std::uint16_t type, int d, int speed,
           std::uint32_t from) {
    out.push_back({frame, type, dir(d), speed, from});
    if (c.loop != 0) out.push_back({frame, type, dir(d), speed + 6, from});
}
// One shot of the boss's fixed fans: the same in both loops in the normal edition, faster by 4 in
// the second loop of the Ivory Crown edition.
void fixed(std::vector<ShotRow>& out, const AttackSetup& c, int frame, std::uint16_t type, int d, int speed,
           std::uint32_t from) {
    out.push_back({frame, type, dir(d), speed + (c.ivory && c.loop != 0 ? 4 : 0), from});
}
// One shot through the fast entry: faster by 4 in the second loop.
void fast(std::vector<ShotRow>& out, const AttackSetup& c, int frame, std::uint16_t type, int d, int speed,
          std::uint32_t from) {
    out.push_back({frame, type, dir(d), speed + (c.loop != 0 ? 4 : 0), from});
}

struct Expected {
    std::vector<ShotRow> shots;
    std::vector<Launch> launches;
    int end;
};

void check(const char* name, const AttackSetup& c, Expected (*table)(const AttackSetup&)) {
    if (!runs_in(c.ivory)) return;
    SCOPED_TRACE(name);
    const Seen seen = run(c);
    const Expected e = table(c);
    test_support::expect_shots(seen.shots, e.shots);
    EXPECT_EQ(seen.launches, e.launches);
    EXPECT_EQ(seen.end, e.end) << "the frame the routine ends";
}

// ---- 3: the aimed gun, 19 bullets of type 11 every 33 frames from the first at 13, from the gun
// plus the 500-unit muzzle of entry ((D >> 2) + 1) >> 1, D the aim from the gun ----

struct GunCase {
    std::uint32_t gun;
    int d;       // the aim from the gun at player 1, worked out by hand
    int muzzle;  // the muzzle entry of that aim
};

Expected aimed_gun(const AttackSetup& c) {
    Expected e{{}, {}, -1};
    const int d = c.aim, m = c.muzzle;
    const std::uint32_t from = test_support::halves(c.gun, OFFSETS_500[m][0], OFFSETS_500[m][1]);
    for (int tick = 13; tick < c.frames; tick += 33) {
        for (const int k : {0, 3, 6, 9}) plain(e.shots, c, tick, 11, d + k, -4, from);
        for (int k = 26; k <= 66; k += 8) plain(e.shots, c, tick, 11, d + k, -8, from);
        for (const int k : {3, 6, 9}) plain(e.shots, c, tick, 11, d - k, -4, from);
        for (int k = 26; k <= 66; k += 8) plain(e.shots, c, tick, 11, d - k, -8, from);
    }
    return e;
}

TEST(Stage4BossAttackRows, AimedGun) {
    // The gun above player 1 at (0x1000, 0x1C00): straight down 128, entry (32 + 1) >> 1 = 16;
    // the gun 0x300 less across 125, entry (31 + 1) >> 1 = 16 (128 >> 3 would be 15);
    // further out 117 (entry (29 + 1) >> 1 = 15), 101 (entry (25 + 1) >> 1 = 13), and to the
    // other side 139 (entry (34 + 1) >> 1 = 17), 159 (entry (39 + 1) >> 1 = 20) and 175 (entry
    // (43 + 1) >> 1 = 22).
    const GunCase guns[] = {
        {0x50001C00, 128, 16}, {0x50001900, 125, 16}, {0x50001000, 117, 15}, {0x30000C00, 101, 13},
        {0x50002800, 139, 17}, {0x30003000, 159, 20}, {0x20003400, 175, 22},
    };
    for (const GunCase& g : guns) {
        ASSERT_EQ(aim_from(g.gun), g.d) << std::hex << g.gun;
        for (const std::uint16_t loop : {0, 1}) {
            AttackSetup c{3, {}, loop};
            c.gun = g.gun;
            c.aim = g.d;
            c.muzzle = g.muzzle;
            c.frames = loop == 0 ? 115 : 14;
            SCOPED_TRACE(testing::Message() << "aim " << g.d << " loop " << loop);
            check("aimed gun", c, aimed_gun);
        }
    }
    AttackSetup blocked{3, {}};
    blocked.frames = 50;
    blocked.blocked = true;
    const Seen seen = run(blocked);
    EXPECT_TRUE(seen.shots.empty()) << "no shots while bullets are blocked";
}

// ---- 5: the centre hatch, missiles (kind 65) from the crossbar plus its launch points, speed
// byte a draw + 32, heading byte a draw + 48 (side 1) or + 16 (side 2) ----

Expected center_hatch(const AttackSetup& c) {
    const int points[4] = {1920, 896, -64, -1088};
    std::uint16_t sides = 0, count = 0, timing = 0;
    for (const auto& [at, value] : c.words) {
        if (at == 2) sides = value >> 8;
        if (at == 8) count = value;
        if (at == 4) timing = value;
    }
    Expected e{{}, {}, -1};
    Draws draws(c.cursor);
    int frame = timing >> 8;
    for (int i = 0; i < count; ++i, frame += (timing & 0xFF) + 1) {
        const int p = points[i % 4];
        for (const int side : {1, 2}) {
            if ((sides & side) == 0) continue;
            const int speed = draws.next() + 32, heading = draws.next() + (side == 1 ? 48 : 16);
            const std::uint32_t at = test_support::plus(CROSSBAR, p, side == 1 ? -448 : 448);
            e.launches.push_back({frame, 65, static_cast<std::uint16_t>(at >> 16), static_cast<std::uint16_t>(at),
                                  static_cast<std::uint16_t>(dir(speed) << 8 | dir(heading)), 0});
        }
        e.end = frame;
    }
    return e;
}

TEST(Stage4BossAttackRows, CenterHatch) {
    // Side 1, four launches, the first after 16 frames and then every 3 (the mode's first entry).
    check("side 1", AttackSetup{5, {{2, 0x0100}, {8, 4}, {4, 0x1002}}, 0, false, 0x40, 40}, center_hatch);
    // Side 2, six launches (the points wrap after four), first at once, then every 2 frames.
    check("side 2", AttackSetup{5, {{2, 0x0200}, {8, 6}, {4, 0x0001}}, 0, false, 0x9A, 40}, center_hatch);
    // Both sides, side 1 first, each with its own two draws.
    check("both sides", AttackSetup{5, {{2, 0x0300}, {8, 5}, {4, 0x0402}}, 0, false, 0x1C, 40}, center_hatch);
    check("both sides, the cursor wrapping its low byte", AttackSetup{5, {{2, 0x0300}, {8, 3}, {4, 0x0402}}, 0, false, 0x03FC, 40},
          center_hatch);
}

// ---- 6: the pods, type 22 at -4 every 4 frames from frame 3, the right pod from its place plus
// (-0x6C0, +0x1C0) at r, the left from its place plus (-0x6C0, -0x1C0) (0xF93FFE40) at l ----

Expected pods(const AttackSetup& c) {
    Expected e{{}, {}, -1};
    int r = 0, l = 0;
    const std::uint32_t right = test_support::offset_from(RIGHT_POD, 0xF94001C0),
                        left = test_support::offset_from(LEFT_POD, 0xF93FFE40);
    for (int tick = 1, frame = 3; frame < c.frames; ++tick, frame += 4) {
        for (const auto& [from, d] : {std::pair{right, r}, {left, l}}) {
            if (c.loop == 0) {
                for (const int k : {0, 0x55, 0xAA}) plain(e.shots, c, frame, 22, d + k, -4, from);
            } else {
                for (const int k : {0, 64, 128, 192}) fixed(e.shots, c, frame, 22, d + k, -4, from);
            }
        }
        const int turn = tick % 7 == 0 ? 8 : 4;  // every seventh tick once more
        l += turn;
        r -= turn;
    }
    return e;
}

TEST(Stage4BossAttackRows, Pods) {
    check("first loop: 3-ways", AttackSetup{6, {}, 0, false, 0x40, 64}, pods);
    check("second loop: 4-ways, fixed speed", AttackSetup{6, {}, 1, false, 0x40, 64}, pods);
    check("Ivory Crown, first loop", AttackSetup{6, {}, 0, true, 0x40, 40}, pods);
    check("Ivory Crown, second loop: 4-ways, faster", AttackSetup{6, {}, 1, true, 0x40, 40}, pods);
}

// ---- 8: the cutter bay, type 5 at speed word 0: the right pod plus (-0x6C0, +0x200) at 68, 76,
// 60, 52 on frame 4 and every 78 frames; the left pod plus (-0x6C0, -0x200) at 196, 204, 188,
// 180 on frame 4 and every 33 ----

Expected cutter_bay(const AttackSetup& c) {
    Expected e{{}, {}, -1};
    const std::uint32_t right = test_support::offset_from(RIGHT_POD, 0xF9400200),
                        left = test_support::offset_from(LEFT_POD, 0xF93FFE00);
    for (int f = 0; f < c.frames; ++f) {
        if (f >= 4 && (f - 4) % 78 == 0)
            for (const int d : {68, 76, 60, 52}) plain(e.shots, c, f, 5, d, 0, right);
        if (f >= 4 && (f - 4) % 33 == 0)
            for (const int d : {196, 204, 188, 180}) plain(e.shots, c, f, 5, d, 0, left);
    }
    return e;
}

TEST(Stage4BossAttackRows, CutterBay) {
    check("first loop", AttackSetup{8, {}, 0, false, 0x40, 170}, cutter_bay);
    check("second loop", AttackSetup{8, {}, 1, false, 0x40, 90}, cutter_bay);
}

// ---- 10: cutter bay b, type 19 from the core: four bursts of ten shots 5 frames apart, one per
// muzzle (-2496, -1664), (-2496, 1664), (-512, -1664), (-512, 1664), each aimed from the core plus
// its muzzle with a draw added, through the fan of entry muzzle + counter / 4 at speed word 0; then
// ten volleys 3 frames apart at speed word 8 aimed from the core, from the last two muzzles with
// the fans of entries counter / 4 + 2 and + 3 ----

// A fixed fan by its entry: 0 and 1 single, 2 and 3 2-ways, 4 and 5 3-ways, 6 and 7 4-ways.
void fan_of(std::vector<ShotRow>& out, const AttackSetup& c, int entry, int frame, int d, int speed, std::uint32_t from) {
    static const std::vector<int> fans[4] = {{0}, {-10, 10}, {0, 14, -14}, {-9, -27, 9, 27}};
    for (const int k : fans[(entry & 7) / 2]) fixed(out, c, frame, 19, d + k, speed, from);
}

Expected cutter_bay_b(const AttackSetup& c) {
    const int muzzles[4][2] = {{-2496, -1664}, {-2496, 1664}, {-512, -1664}, {-512, 1664}};
    Expected e{{}, {}, -1};
    Draws draws(c.cursor);
    int frame = 64;
    for (int m = 0; m < 4; ++m) {
        const int d = aim_from(test_support::plus(CORE, muzzles[m][0], muzzles[m][1])) + draws.next();
        const std::uint32_t from = test_support::halves(CORE, muzzles[m][0], muzzles[m][1]);
        for (int shot = 0; shot < 10; ++shot, frame += 5) fan_of(e.shots, c, m + c.bay_counter / 4, frame, d, 0, from);
        frame += 9 - 5;  // the next burst 9 frames after the last shot
    }
    draws.next();  // the draw of the step's own aim, which its first volley replaces
    const int d = aim_from(CORE);
    frame = frame - 9 + 49;  // the first volley 49 frames after the last burst shot
    for (int v = 0; v < 10; ++v, frame += 3) {
        for (int k = 0; k < 2; ++k)
            fan_of(e.shots, c, c.bay_counter / 4 + 2 + k, frame, d, 8,
                   test_support::halves(CORE, muzzles[2 + k][0], muzzles[2 + k][1]));
        e.end = frame;
    }
    return e;
}

TEST(Stage4BossAttackRows, CutterBayB) {
    for (const std::uint16_t counter : {0, 8, 16}) {
        SCOPED_TRACE(counter);
        AttackSetup c{10, {}, 0, false, 0x52, 400};
        c.bay_counter = counter;
        check("first loop", c, cutter_bay_b);
        c.loop = 1;
        c.cursor = 0xE7;
        check("second loop: the same speeds", c, cutter_bay_b);
        c.ivory = true;
        check("Ivory Crown, second loop: faster", c, cutter_bay_b);
    }
}

// ---- 13: both sides, volleys of type 11 at speed word 8 from the core plus (0x800, 0) on frame 8
// and every 9 frames, fan a and fan b in turn about 128 ----

Expected both_sides(const AttackSetup& c) {
    Expected e{{}, {}, -1};
    const std::uint32_t from = test_support::halves(CORE, 0x800, 0);
    const int volleys = c.words.front().second;
    for (int v = 0; v < volleys; ++v) {
        const int frame = 8 + 9 * v;
        if (v % 2 == 0) {
            for (const int k : {0, 6, 12, 18, 24, 30}) fixed(e.shots, c, frame, 11, 128 + k, 8, from);
            for (const int k : {6, 12, 18, 24, 30}) fixed(e.shots, c, frame, 11, 128 - k, 8, from);
        } else {
            for (const int k : {3, 9, 15, 21, 27}) fixed(e.shots, c, frame, 11, 128 + k, 8, from);
            for (const int k : {3, 9, 15, 21, 27}) fixed(e.shots, c, frame, 11, 128 - k, 8, from);
        }
        e.end = frame;
    }
    return e;
}

TEST(Stage4BossAttackRows, BothSides) {
    check("one volley", AttackSetup{13, {{16, 1}}}, both_sides);
    check("three volleys", AttackSetup{13, {{16, 3}}}, both_sides);
    check("five volleys, second loop", AttackSetup{13, {{16, 5}}, 1, false, 0x40, 60}, both_sides);
    check("Ivory Crown, second loop: faster", AttackSetup{13, {{16, 3}}, 1, true}, both_sides);
}

// ---- 14: the rage wings, bursts of 5, 6, ... shots of type 19 through the fast entry from the
// core plus the wing muzzle of a draw (unsigned AND 3), each burst aimed from the core plus that
// muzzle, the speed word 0, 2, 4, ...; the first burst 4 frames after the start, its first shot 3
// later, then every 4 frames; the next burst 5 frames after a burst's last shot ----

Expected rage_wings(const AttackSetup& c) {
    const int wings[4] = {3584, 5120, -3584, -5120};
    Expected e{{}, {}, -1};
    Draws draws(c.cursor);
    const int bursts = c.words.front().second;
    int start = 4;
    for (int b = 0; b < bursts; ++b) {
        const int across = wings[draws.unsigned_byte() & 3];
        const int d = aim_from(test_support::plus(CORE, 2048, across));
        const std::uint32_t from = test_support::halves(CORE, 2048, across);
        int frame = start + 3;
        for (int i = 0; i < 5 + b; ++i, frame += 4) fast(e.shots, c, frame, 19, d, 2 * i, from);
        e.end = frame - 4;
        start = e.end + 5;
    }
    return e;
}

TEST(Stage4BossAttackRows, RageWings) {
    check("eight bursts", AttackSetup{14, {{16, 8}}, 0, false, 0x40, 600}, rage_wings);
    check("eight bursts, other muzzles", AttackSetup{14, {{16, 8}}, 0, false, 0xB3, 600}, rage_wings);
    check("two bursts, second loop: faster by 4", AttackSetup{14, {{16, 2}}, 1, false, 0x61, 100}, rage_wings);
    check("Ivory Crown", AttackSetup{14, {{16, 3}}, 0, true, 0x07, 200}, rage_wings);
}

// ---- 9 and 11: the cutter rings, kind 66 at the core's place with the rotation byte and the
// direction of each blade (word 26) and the launch byte 72 with the order byte (word 32), all on
// frame 7 ----

Expected ring(int frame, int rotation, const std::vector<int>& directions, const std::vector<int>& orders, int end) {
    Expected e{{}, {}, end};
    for (std::size_t i = 0; i < directions.size(); ++i)
        e.launches.push_back({frame, 66, static_cast<std::uint16_t>(CORE >> 16), static_cast<std::uint16_t>(CORE),
                              static_cast<std::uint16_t>(dir(rotation) << 8 | directions[i]),
                              static_cast<std::uint16_t>(72 << 8 | orders[i])});
    return e;
}

// The record a cursor picks: the next unsigned draw AND 7, the four records twice over.
Expected cutters(const AttackSetup& c) {
    Draws draws(c.cursor);
    const std::vector<int> any(9, 255);
    switch ((draws.unsigned_byte() & 7) % 4) {
        case 0: return ring(7, 14, {0, 240, 224, 85, 69, 53, 171, 155, 139}, any, -1);
        case 1: return ring(7, -14, {0, 16, 32, 85, 101, 117, 171, 187, 203}, any, -1);
        case 2: return ring(7, 14, {0, 32, 64, 96, 128, 160, 192, 224}, any, -1);
        default: return ring(7, -14, {0, 32, 64, 96, 128, 160, 192, 224}, any, -1);
    }
}

TEST(Stage4BossAttackRows, CutterRings) {
    // Cursors whose next unsigned draw picks each record: 195 & 7 = 3, 16 & 7 = 0, 118 & 7 = 6,
    // 37 & 7 = 5, 192 & 7 = 0, 135 & 7 = 7, 225 & 7 = 1, 92 & 7 = 4, 109 & 7 = 5, 66 & 7 = 2.
    for (const std::uint16_t cursor : {0xFF, 0x00, 0x01, 0x03, 0x04, 0x05, 0x09, 0x0A, 0x0B, 0x0C}) {
        SCOPED_TRACE(cursor);
        check("cutters", AttackSetup{9, {}, 0, false, cursor, 8}, cutters);
    }
    check("the rage ring", AttackSetup{11, {}, 0, false, 0x40, 20}, [](const AttackSetup&) {
        return ring(7, 14, {0, 240, 224, 208, 128, 112, 96, 80, 232, 104}, {0, 1, 2, 3, 4, 5, 6, 7, 112, 113}, 7);
    });
}

}  // namespace stage4_boss_attack_rows_cases
