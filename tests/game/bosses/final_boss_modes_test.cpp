// How long each mode of the final boss holds before its attack starts, how long it waits after
// an attack, what it changes on the way (the exhaust part and its box, the body's speed), and where
// the single-form fight leaves its wrecks. Every value comes from the modes' own waits and tables.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/play/random.hpp"
#include "tests/game/bosses/final_boss_fixture.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"

namespace final_boss_modes_test_cases {

using final_boss_test::FinalBossBench;
using test_support::EnemyScenario;

// The bench with, after every frame, the modes and attacks that have taken their first step, and
// the body's speed byte and the exhaust's state.
struct Timeline : FinalBossBench {
    std::map<int, std::set<int>> modes, attacks;
    std::map<int, std::set<int>> queued;  // modes started, whether or not they have taken a step
    std::map<int, int> speed;
    std::map<int, bool> exhaust_shown;
    std::map<int, std::int16_t> exhaust_back;
    explicit Timeline(std::uint16_t loop) : FinalBossBench(loop, 0, false, false) {
        s.add_probe([this](EnemyScenario& sc, int frame) {
            modes[frame];
            attacks[frame];
            queued[frame];
            for (const BossSlot& slot : boss_phase_storage.slots)
                if (slot.word != 0) queued[frame].insert(slot.word & 0xFF);
            for (const BossSlot& slot : boss_phase_storage.slots)
                if (slot.word != 0 && (slot.word & BOSS_SLOT_STARTED) != 0) modes[frame].insert(slot.word & 0xFF);
            for (const BossSlot& slot : D_002960B0)
                if (slot.word != 0 && (slot.word & BOSS_SLOT_STARTED) != 0) attacks[frame].insert(slot.word & 0xFF);
            if (sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            speed[frame] = arcade_byte_read(sc.entity(0), ENTITY_SPEED);
            exhaust_shown[frame] = (D_00295EA0[14].flags & BOSS_PART_SHOWN) != 0;
            exhaust_back[frame] = sc.entity(11)->hit_down;
        });
    }
    // The frames on which `index` took its first step (it was not running the frame before).
    static std::vector<int> starts(const std::map<int, std::set<int>>& runs, int index) {
        std::vector<int> out;
        bool before = false;
        for (const auto& [frame, set] : runs) {
            const bool now = set.count(index) != 0;
            if (now && !before) out.push_back(frame);
            before = now;
        }
        return out;
    }
    // The frames after the last step of a run of `index`.
    static std::vector<int> ends(const std::map<int, std::set<int>>& runs, int index) {
        std::vector<int> out;
        bool before = false;
        for (const auto& [frame, set] : runs) {
            const bool now = set.count(index) != 0;
            if (!now && before) out.push_back(frame);
            before = now;
        }
        return out;
    }
    static int first_at_or_after(const std::vector<int>& frames, int from) {
        for (const int f : frames)
            if (f >= from) return f;
        return 0;
    }
    // Frames from the first step of mode `m` to the first step of attack `a` after it.
    int wait(int m, int a) const {
        const auto m_starts = starts(modes, m);
        if (m_starts.empty()) return -1;
        const int attack = first_at_or_after(starts(attacks, a), m_starts[0]);
        return attack == 0 ? -1 : attack - m_starts[0];
    }
    // Frames from the first frame after attack `a` to the start of mode `m` (the frame a mode
    // starts its successor, which takes its first step then or, in an earlier slot, one frame on).
    int after(int a, int m) const {
        const auto a_ends = ends(attacks, a);
        if (a_ends.empty()) return -1;
        const int next = first_at_or_after(starts(queued, m), a_ends[0]);
        return next == 0 ? -1 : next - a_ends[0];
    }
    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    void set_hp(std::int32_t v) { arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(v)); }
    void beat(std::size_t entity) {
        set_hp(10);
        s.damage(s.frame() + 1, entity, 100);
        s.run(1);
    }
    template <class F>
    bool until(F done, int limit) {
        for (int i = 0; i < limit; ++i) {
            s.run(1);
            if (done()) return true;
        }
        return false;
    }
    static bool mode_on(int m) { return mode_running(static_cast<std::uint8_t>(m)); }
    // The fight run until form 1's first attack mode (6) runs.
    bool to_form_one() {
        return until([] { return mode_on(6); }, 800);
    }
    // The fight run until form 1's first attack mode runs or, for form 2, form 1 beaten (the
    // body) and the fight run until form 2's first (10).
    bool to_form(int form) {
        if (!to_form_one()) return false;
        if (form == 1) return true;
        beat(0);
        return until([] { return mode_on(10); }, 400);
    }
    // Forms 1 and 2 beaten (the body, then entity 11), and the fight run until form 3's mode `m`
    // runs.
    bool to_form_three(int m) {
        if (!to_form(2)) return false;
        beat(11);
        return until([m] { return mode_on(m); }, 400);
    }
};

struct WaitCase {
    int mode, attack, wait;
};

// The attack modes' waits, counted from the mode's first step, which counts: an attack with a wait
// of 96 takes its first step on the mode's 96th frame, 95 frames after the mode's first.
// Form 1 (single-form fight, first loop): 7, 8 and 9 wait 96 for attacks 1, 2 and 3; 9 then waits
// 64 after its attack before 6 comes again.
TEST(FinalBossModes, FormOneAttackModesHoldTheirWaits) {
    Timeline t(0);
    ASSERT_TRUE(t.to_form_one());
    t.s.run(3200);
    const WaitCase cases[] = {{7, 1, 96}, {8, 2, 96}, {9, 3, 96}};
    for (const WaitCase& c : cases) EXPECT_EQ(t.wait(c.mode, c.attack), c.wait - 1) << "mode " << c.mode;
    EXPECT_EQ(t.wait(6, 0), 0) << "mode 6 starts its attack at once";
    EXPECT_EQ(t.after(3, 6), 64) << "mode 9's after-wait";
}

// The form-1 rage holds 64 frames before its attack and switches the shield off with it.
TEST(FinalBossModes, FormOneRageHolds64Frames) {
    Timeline t(0);
    ASSERT_TRUE(t.to_form_one());
    t.set_hp(0x2A000);
    t.s.damage(t.s.frame() + 1, 0, 1);
    t.s.run(120);
    ASSERT_FALSE(Timeline::starts(t.modes, 14).empty());
    EXPECT_EQ(t.wait(14, 4), 64 - 1);
}

// The all-forms fight. Mode 2 (the change to form 2) changes the form on its first step and starts
// mode 10 128 frames later; mode 10 waits 1 (its attack starts on its first frame), 11 waits 64,
// 12 waits 80, 13 waits 96 and 64 after its attack. Mode 11 hides the exhaust (part 14) and takes
// its entity's backward box extent to 0 as its attack starts, and shows it with 0x1000 again when
// it ends; mode 13 sets the body's speed to 12 at its start and 4 as its attack starts.
TEST(FinalBossModes, FormTwoAttackModesHoldTheirWaitsAndChangeTheExhaustAndSpeed) {
    Timeline t(1);
    ASSERT_TRUE(t.to_form_one());
    t.beat(0);
    ASSERT_TRUE(t.until([] { return Timeline::mode_on(2); }, 400));
    t.s.run(2600);
    const auto change = Timeline::starts(t.modes, 2);
    const auto form2 = Timeline::starts(t.queued, 10);
    ASSERT_FALSE(change.empty());
    ASSERT_GE(form2.size(), 2u);
    EXPECT_EQ(form2[0] - change[0], 128);
    const WaitCase cases[] = {{10, 5, 1}, {11, 6, 64}, {12, 7, 80}, {13, 8, 96}};
    for (const WaitCase& c : cases) EXPECT_EQ(t.wait(c.mode, c.attack), c.wait - 1) << "mode " << c.mode;
    EXPECT_EQ(t.after(8, 10), 64) << "mode 13's after-wait";
    // The order of the cycle.
    std::vector<std::pair<int, int>> order;
    for (const int m : {10, 11, 12, 13})
        for (const int f : Timeline::starts(t.modes, m)) order.push_back({f, m});
    std::sort(order.begin(), order.end());
    ASSERT_GE(order.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(order[i].second, 10 + static_cast<int>(i % 4)) << i;

    const int jet = Timeline::first_at_or_after(Timeline::starts(t.attacks, 6), form2[0]);
    ASSERT_NE(jet, 0);
    EXPECT_TRUE(t.exhaust_shown.at(jet - 1));
    EXPECT_EQ(t.exhaust_back.at(jet - 1), 0x1000);
    EXPECT_FALSE(t.exhaust_shown.at(jet));
    EXPECT_EQ(t.exhaust_back.at(jet), 0);
    const int m12 = Timeline::starts(t.queued, 12)[0];
    EXPECT_FALSE(t.exhaust_shown.at(m12 - 1));
    EXPECT_TRUE(t.exhaust_shown.at(m12));
    EXPECT_EQ(t.exhaust_back.at(m12), 0x1000);

    const int m13 = Timeline::starts(t.modes, 13)[0];
    const int stinger = Timeline::first_at_or_after(Timeline::starts(t.attacks, 8), m13);
    EXPECT_EQ(t.speed.at(m13), 12);
    EXPECT_EQ(t.speed.at(stinger - 1), 12);
    EXPECT_EQ(t.speed.at(stinger), 4);
}

// Form 3 (play-mode's own; ember-mode's twins have their own modes): mode 4 changes the form on its
// first step and starts mode 15 128 frames later; 15, 17 and 16 wait 96 each for attacks 9, 11 and
// 10, in that order; mode 15 leaves the body at speed 12 as it ends, and mode 17 sets 4 as its
// attack starts.
TEST(FinalBossModes, FormThreeAttackModesHoldTheirWaitsInTheirOrder) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's form 3 is the twins";
    Timeline t(1);
    ASSERT_TRUE(t.to_form_three(4));
    t.s.run(2400);
    const auto change = Timeline::starts(t.modes, 4);
    const auto first = Timeline::starts(t.queued, 15);
    ASSERT_FALSE(change.empty());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first[0] - change[0], 128);
    const WaitCase cases[] = {{15, 9, 96}, {17, 11, 96}, {16, 10, 96}};
    for (const WaitCase& c : cases) EXPECT_EQ(t.wait(c.mode, c.attack), c.wait - 1) << "mode " << c.mode;
    std::vector<std::pair<int, int>> order;
    for (const int m : {15, 16, 17})
        for (const int f : Timeline::starts(t.modes, m)) order.push_back({f, m});
    std::sort(order.begin(), order.end());
    ASSERT_GE(order.size(), 4u);
    const int cycle[] = {15, 17, 16, 15};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(order[i].second, cycle[i]) << i;
    const int m17 = Timeline::starts(t.modes, 17)[0];
    EXPECT_EQ(t.speed.at(m17), 12) << "set as mode 15 ended";
    const int c_attack = Timeline::first_at_or_after(Timeline::starts(t.attacks, 11), m17);
    ASSERT_NE(c_attack, 0);
    EXPECT_EQ(t.speed.at(c_attack - 1), 12);
    EXPECT_EQ(t.speed.at(c_attack), 4);
}

// The single-form fight's form-1 explosion: a blast every fourth frame while its 192-frame duration
// runs (47: the 192nd frame closes it), then its 21 wrecks at the body plus their offsets.
TEST(FinalBossModes, TheSingleFormExplosionLeavesItsWrecksAtTheirOffsets) {
    Timeline t(0);
    ASSERT_TRUE(t.to_form_one());
    std::map<int, std::uint32_t> body;
    t.s.add_pass_probe([&](EnemyScenario& sc, int frame) {
        if (sc.entity(0) != nullptr)
            body[frame] = static_cast<std::uint32_t>(static_cast<std::uint16_t>(sc.entity(0)->y)) << 16 |
                          static_cast<std::uint16_t>(sc.entity(0)->x);
    });
    wrecks_clear();
    t.beat(13);
    const int defeat = t.s.frame();
    ASSERT_TRUE(t.until([] { return Timeline::mode_on(20); }, 300));
    const int end = t.s.frame();
    int blasts = 0;
    for (const auto& e : t.s.explosions) blasts += e.frame >= defeat && e.frame < defeat + 191 ? 1 : 0;
    EXPECT_EQ(blasts, 47) << "one every fourth frame while the duration is above 0";
    const std::int16_t offsets[21][2] = {
        {0x0E00, 0x0800},   {0x0E00, -0x0A00},  {0x0C00, 0x1400},  {0x0C00, -0x1400},  {0x0400, 0x1C00},
        {0x0400, -0x1C00},  {-0x0400, 0x1200},  {-0x0400, -0x1200}, {0x0200, 0x0A00},  {-0x0200, -0x0800},
        {-0x1000, 0x0C00},  {-0x1000, -0x0A00}, {-0x2000, 0x0800},  {-0x2000, -0x0600}, {-0x3000, 0x0E00},
        {-0x3000, -0x0800}, {0x0C00, -0x0100},  {-0x0200, 0},       {-0x1200, 0x0200},  {-0x2400, 0x0200},
        {-0x3400, 0},
    };
    const std::uint32_t p = body.at(end);
    std::multiset<std::uint32_t> expected, made;
    // Each offset as one 32-bit addition: a negative short half carries into the long half.
    for (const auto& o : offsets)
        expected.insert(p + ((static_cast<std::uint32_t>(static_cast<std::uint16_t>(o[0])) << 16) |
                             static_cast<std::uint16_t>(o[1])));
    for (const Wreck& w : g_wrecks)
        if (w.flags != 0)
            made.insert(static_cast<std::uint32_t>(static_cast<std::uint16_t>(w.y)) << 16 | static_cast<std::uint16_t>(w.x));
    EXPECT_FALSE(made.empty());
    for (const std::uint32_t m : made) EXPECT_EQ(expected.count(m), 1u) << std::hex << m;
}

// The form explosions' closing blasts (form 1 after clearing the pool, form 2 in the normal edition
// as well), spawned in the explosion's last frame: kinds 13 and 133 in turn, at the body with their
// first-frame offsets, delays, drifts and debris parameters from its table (the first keeps the
// spawn's own offset short, delay and drift). Form 1 then throws two wave-cannon clusters of eleven
// from the body moved to (-0x0C00, -0x0F00) and then (-0x0C00, +0x0F00). The pool is emptied after
// every frame, so the last frame's records are its own.
TEST(FinalBossModes, TheFormExplosionsCloseWithTheirNineBlasts) {
    for (const int form : {1, 2}) {
        SCOPED_TRACE(form);
        Timeline t(form == 1 ? 0 : 1);
        ASSERT_TRUE(t.to_form(form));
        std::map<int, std::vector<Explosion>> pools;
        std::map<int, std::pair<std::int16_t, std::int16_t>> body;  // before each frame's movement
        t.s.add_probe([&](EnemyScenario& sc, int frame) {
            explosions_clear();
            body[frame + 1] = {sc.entity(0)->y, sc.entity(0)->x};
        });
        t.s.add_pass_probe([&](EnemyScenario&, int frame) {
            pools[frame].assign(g_explosion_pool.records, g_explosion_pool.records + 31);
        });
        t.beat(form == 1 ? 13 : 11);
        const int next = form == 1 ? 20 : 4;
        ASSERT_TRUE(t.until([next] { return Timeline::mode_on(next); }, 300));
        const auto closing = Timeline::starts(t.queued, next);
        ASSERT_FALSE(closing.empty());
        const auto& pool = pools.at(closing[0]);
        struct Row {
            int kind, along, across, delay, direction, speed, debris;
        };
        const Row rows[9] = {
            {13, 0x1400, 0, -1, -1, -1, 0x400},        {133, 0x1400, 0x0600, 2, 0x58, 6, 0},
            {13, 0x0C00, -0x0200, 2, 0xA8, 6, 0},      {133, 0x0400, -0x0400, 6, 0x88, 10, 0x400},
            {13, 0x0600, 0x0400, 4, 0x78, 10, 0x400},  {133, -0x0A00, 0x0A00, 10, 0x70, 10, 0x400},
            {13, -0x1000, -0x0200, 8, 0x88, 5, 0x400}, {133, -0x2000, -0x0400, 8, 0xA0, 4, 0x400},
            {13, -0x2800, 0x0400, 8, 0x60, 4, 0x400},
        };
        const auto [y, x] = body.at(closing[0]);
        for (std::size_t i = 0; i < 9; ++i) {
            SCOPED_TRACE(i);
            const Explosion& e = pool[i];
            const Row& r = rows[i];
            EXPECT_EQ(e.kind & 0xFF, r.kind);
            EXPECT_EQ(e.y, y);
            EXPECT_EQ(e.x, x);
            const std::uint32_t offset = arcade_long_get(e.start_offset);
            EXPECT_EQ(static_cast<std::int16_t>(offset >> 16), r.along);
            if (i > 0) {
                EXPECT_EQ(static_cast<std::int16_t>(offset & 0xFFFF), r.across);
                EXPECT_EQ(e.delay, r.delay);
                EXPECT_EQ(arcade_byte_read(&e, 26), r.direction);
                EXPECT_EQ(arcade_byte_read(&e, 27), r.speed);
            }
            EXPECT_EQ(e.debris_variant, r.debris);
        }
        for (std::size_t i = 9; i < 31; ++i) {
            SCOPED_TRACE(i);
            const Explosion& e = pool[i];
            if (form == 2) {
                EXPECT_EQ(e.kind, 0) << "no clusters";
                continue;
            }
            EXPECT_EQ(e.kind & 0xFF, (i - 9) % 11 % 2 == 0 ? 13 : 0x85) << "each cluster from 13";
            EXPECT_EQ(e.y, static_cast<std::int16_t>(y - 0x0C00));
            EXPECT_EQ(e.x, static_cast<std::int16_t>(x + (i < 20 ? -0x0F00 : 0x0F00)));
        }
    }
}

// The random blasts of the form-1 explosion (mode 1) and the form-2 explosion (mode 3), with their
// draws set. Each blast draws its sound, its kind (AND 7 into 13, 133, 9, 5, 132, 12, 10, 4), its
// speed (0 to 3, plus 3), its direction and two words w and w2; it stands at the body with draw
// priority 16 and debris parameter 0x800 and first moves by (w + w / 2 - 0x800, w2 / 2) in form 1
// and by (w - 0x800, w2 / 2) in form 2. From cursor 2: 233, 37 (kind 12), 2 (speed 5), 135, -3072
// and 6144: form 1 (-0x1A00, 0x0C00), form 2 (-0x1400, 0x0C00). From cursor 7: 49, 167 (kind 4),
// 1 (speed 4), 92, 3072 and -6144: form 1 (0x0A00, -0x0C00), form 2 (0x0400, -0x0C00). Each
// throws one debris piece (debris word 0).
TEST(FinalBossModes, TheFormExplosionsRandomBlastsStandWhereTheirDrawsPutThem) {
    struct Draws {
        std::uint16_t cursor;
        int kind, speed, direction;
        std::int16_t along[2], across;  // along: form 1, form 2
    };
    const Draws draws[2] = {{2, 12, 5, 135, {-0x1A00, -0x1400}, 0x0C00}, {7, 4, 4, 92, {0x0A00, 0x0400}, -0x0C00}};
    for (const int form : {1, 2}) {
        SCOPED_TRACE(form);
        Timeline t(form == 1 ? 0 : 1);
        ASSERT_TRUE(t.to_form(form));
        struct Seen {
            Explosion x;
            std::uint32_t body;
            std::uint16_t cursor;
        };
        std::vector<Seen> seen;
        // Every frame starts from the cursor of the next blast's case, with an empty pool, so each
        // record found after the enemy pass was made in it; the blast takes the body's place before
        // the frame's movement (form 2 sinks as it explodes).
        std::uint32_t body = 0;
        t.s.add_probe([&](EnemyScenario& sc, int) {
            rng_cursor = draws[seen.size() % 2].cursor;
            explosions_clear();
            body = static_cast<std::uint32_t>(static_cast<std::uint16_t>(sc.entity(0)->y)) << 16 |
                   static_cast<std::uint16_t>(sc.entity(0)->x);
        });
        t.s.add_pass_probe([&](EnemyScenario&, int) {
            for (const Explosion& x : g_explosion_pool.records)
                if (x.kind != 0 && x.draw_code == 16 && x.debris_variant == 0x800) seen.push_back({x, body, rng_cursor});
        });
        t.beat(form == 1 ? 13 : 11);
        t.s.run(16);
        ASSERT_GE(seen.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const Draws& d = draws[i % 2];
            const Explosion& x = seen[i].x;
            EXPECT_EQ(seen[i].cursor, d.cursor + 6) << "six draws";
            EXPECT_EQ(x.kind & 0xFF, d.kind);
            EXPECT_EQ(x.debris, 0) << "one debris piece";
            EXPECT_EQ(arcade_byte_read(&x, 27), d.speed);
            EXPECT_EQ(arcade_byte_read(&x, 26), d.direction);
            EXPECT_EQ(static_cast<std::uint32_t>(static_cast<std::uint16_t>(x.y)) << 16 | static_cast<std::uint16_t>(x.x),
                      seen[i].body);
            const std::uint32_t offset = arcade_long_get(x.start_offset);
            EXPECT_EQ(static_cast<std::int16_t>(offset >> 16), d.along[form - 1]);
            EXPECT_EQ(static_cast<std::int16_t>(offset & 0xFFFF), d.across);
        }
    }
}

// Before every frame of the final explosion: the body held at (0x5000, 0x2000), the random
// cursor set to `cursor` and the explosions of the frame before cleared.
void hold_for_final_explosion(Timeline& t, std::uint16_t cursor) {
    t.s.add_probe([cursor](EnemyScenario& sc, int) {
        rng_cursor = cursor;
        explosions_clear();
        sc.entity(0)->y = 0x5000;
        sc.entity(0)->x = 0x2000;
    });
}

// The final explosion (play-mode's form 3 beaten), every blast it makes in one run, with the body
// held at (0x5000, 0x2000) and the random cursor at 6 before every frame. Counted from the frame
// of the defeat:
// - the first pass: the sixteen entries of its table in order, one every second frame from
//   frame 1 (1, 3, ... 31), each at the body with its entry's kind and first-frame offset, no
//   drift;
// - the quickening run: from frame 32 the interval counter 32, the step counter 17 and the burst
//   counter 32 count down each frame; each time the interval passes 0 the next entry, reloaded
//   with the interval reload 16 that falls by one each 18th frame down to 2 (the speed bonus
//   rising with it, 0 to 14), until the table wraps at the shortest interval. Each draws its speed
//   byte r (rng_next) and its direction (rng_next_unsigned), after a burst's eleven draws when one
//   comes in the same frame (its direction and place, then one for each of its eight
//   explosions): entries 7 (-7) and 8 (49), or after a burst entries 18 (-4) and 19 (162). Its
//   speed is (r >> 2) + (bonus >> 1) + 2 (arithmetic shifts): bonus / 2 without a burst, bonus / 2
//   + 1 with one;
// - after the boss flash, the sixteen entries in one frame with delays 0 to 15, each with r +
//   bonus 14 + 4 as a byte: r from entries 7, 9, ... 37 (-7, -1, 1, -6, -2, 2, 4, 4, 0, -7, -5, 3,
//   6, -1, 5, -6), speeds 11, 17, 19, 12, 16, 20, 22, 22, 18, 11, 13, 21, 24, 17, 23, 12, and
//   directions from entries 8, 10, ... 38.
// Every blast: draw priority 8, one debris piece (debris word 0) with parameter 0, the caller's
// attribute byte 0 from its entry (so it draws with the explosions' sprite palette 30 the spawn
// gives it), not on the ground. A burst's records stand away from the body and are left out here.
// The boss goes 128 frames after the delayed blasts, the main seeing the end in the next frame.
TEST(FinalBossModes, TheFinalExplosionOpensWithItsTableThenQuickensAndClosesWithSixteenDelayedBlasts) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's form 3 is the twins";
    using test_support::BlastRow;
    const auto& table = final_boss_test::FINAL_BLASTS;
    constexpr std::uint32_t BODY = 0x50002000;
    const auto blast = [&](int frame, int entry, int delay, int speed, int direction) {
        const auto& e = table[entry];
        return BlastRow{frame,
                        static_cast<std::uint16_t>(e.kind),
                        BODY,
                        static_cast<std::uint16_t>(delay),
                        test_support::pair_of(static_cast<std::int16_t>(e.along), static_cast<std::int16_t>(e.across)),
                        static_cast<std::uint8_t>(direction),
                        static_cast<std::uint8_t>(speed),
                        0,
                        8,
                        0,
                        0,
                        0};
    };
    // The rows written out: the first pass's first and last, the quickening run's first (with the
    // first burst), its second and its last (the wrap at interval 2, bonus 14).
    const BlastRow written[] = {
        {1, 9, BODY, 0, 0x00000000, 0, 0, 0, 8, 0, 0, 0},
        {31, 133, BODY, 0, 0xE400F400, 0, 0, 0, 8, 0, 0, 0},      // (-0x1C00, -0x0C00)
        {64, 9, BODY, 0, 0x00000000, 162, 1, 0, 8, 0, 0, 0},      // bonus 1: 0 + 1 for the burst
        {80, 133, BODY, 0, 0xE8000A00, 49, 1, 0, 8, 0, 0, 0},     // (-0x1800, +0x0A00), bonus 2
        {297, 133, BODY, 0, 0xE400F400, 49, 7, 0, 8, 0, 0, 0},    // the sixteenth entry, bonus 14
    };
    // The rows the counters give.
    std::vector<BlastRow> expected;
    for (int i = 0; i < 16; ++i) expected.push_back(blast(1 + 2 * i, i, 0, 0, 0));
    int burst = 32, count = 17, interval = 32, reload = 16, bonus = 0, entry = 0;
    for (int frame = 32;; ++frame) {
        bool burst_now = false;
        if (burst == 0) {
            burst = 32;
            burst_now = true;
        } else {
            --burst;
        }
        if (count == 0) {
            count = 17;
            if (reload != 2) {
                --reload;
                ++bonus;
            }
        } else {
            --count;
        }
        if (interval != 0) {
            --interval;
            continue;
        }
        interval = reload;
        expected.push_back(blast(frame, entry, 0, bonus / 2 + (burst_now ? 1 : 0), burst_now ? 162 : 49));
        entry = (entry + 1) % 16;
        if (entry == 0 && reload == 2) break;
    }
    ASSERT_EQ(bonus, 14);
    for (const BlastRow& w : written)
        EXPECT_TRUE(std::find(expected.begin(), expected.end(), w) != expected.end()) << "the counters give " << w;
    const int last_speeds[16] = {11, 17, 19, 12, 16, 20, 22, 22, 18, 11, 13, 21, 24, 17, 23, 12};
    const int last_directions[16] = {49, 225, 109, 137, 0, 96, 102, 149, 230, 138, 94, 12, 242, 52, 3, 55};

    Timeline t(1);
    ASSERT_TRUE(t.to_form_three(15));
    hold_for_final_explosion(t, 6);
    std::map<int, std::vector<BlastRow>> made;  // each frame's new records at draw priority 8
    int bursts = 0;
    std::vector<int> palettes;  // any sprite palette but 30 a record draws with
    t.s.add_pass_probe([&](EnemyScenario&, int frame) {
        for (const Explosion& x : g_explosion_pool.records) {
            if (x.kind == 0 || x.draw_code != 8) continue;
            const int palette = (x.attribute | x.attribute >> 8) & 0x1F;
            if (palette != 30) palettes.push_back(palette);
            const BlastRow r = test_support::blast_row_of(x, frame);
            if (r.at == BODY) made[frame].push_back(r);
            else ++bursts;
        }
    });
    t.beat(12);
    ASSERT_TRUE(Timeline::mode_on(5)) << "the final explosion";
    const int defeat = t.s.frame();
    // Up to the frame of the sixteen delayed blasts.
    int closing = 0;
    for (int i = 0; i < expected.back().frame + 300 && closing == 0; ++i) {
        t.s.run(1);
        const auto found = made.find(t.s.frame());
        if (found != made.end() && found->second.size() == 16) closing = found->first;
    }
    ASSERT_NE(closing, 0) << "the sixteen delayed blasts";
    EXPECT_GT(closing - defeat, expected.back().frame) << "the delayed blasts come after the quickening run";
    EXPECT_GT(bursts, 0) << "the bursts came, away from the body";
    std::vector<BlastRow> seen, last;
    for (auto& [frame, rows] : made)
        for (BlastRow r : rows) {
            r.frame = frame - defeat;
            (frame == closing ? last : seen).push_back(r);
        }
    EXPECT_TRUE(test_support::same_blasts(seen, expected)) << "the first pass and the quickening run";
    for (const BlastRow& w : written)
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), w) != seen.end()) << "seen: " << w;
    std::vector<BlastRow> closing_rows;
    for (int n = 0; n < 16; ++n) closing_rows.push_back(blast(closing - defeat, n, n, last_speeds[n], last_directions[n]));
    EXPECT_TRUE(test_support::same_blasts(last, closing_rows)) << "the sixteen delayed blasts";
    EXPECT_EQ(palettes, std::vector<int>{}) << "every record draws with palette 30";
    ASSERT_TRUE(t.until([&] { return t.s.removal_frame() != 0; }, 200)) << "the boss removed";
    EXPECT_EQ(t.s.removal_frame() - closing, 128 + 1) << "the wait of 128 after the delayed blasts";
}

}  // namespace final_boss_modes_test_cases

namespace final_boss_modes_test_cases {

// ---- Places worked out from the body as one long ----

// The position pair of an explosion record.
std::uint32_t pair_of(const Explosion& x) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(x.y)) << 16 | static_cast<std::uint16_t>(x.x);
}

// The form-1 explosion's last frame throws its two wave-cannon clusters from the body moved to
// (long - 0x0C00, short - 0x0F00) and (long - 0x0C00, short + 0x0F00), each move one long: the
// body is set at (0x5000, x) in the frame before, and the clusters' eleven records each (after
// the nine closing blasts) stand where the body was moved to.
TEST(FinalBossPairSums, TheWaveCannonClustersStandWhereTheBodyMovesAsOneLong) {
    struct Row {
        std::uint16_t x;
        std::uint32_t first, second;
    };
    const Row rows[] = {
        // 0x50000800 - 0x0C000F00 = 0x43FFF900 (a borrow); 0x50000800 + 0xF4000F00 = 0x44001700
        {0x0800, 0x43FFF900, 0x44001700},
        // 0x5000F800 - 0x0C000F00 = 0x4400E900; 0x5000F800 + 0xF4000F00 = 0x44010700 (a carry)
        {0xF800, 0x4400E900, 0x44010700},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.x);
        Timeline t(0);
        ASSERT_TRUE(t.to_form(1));
        // Before the explosion's last frame (its duration word at 1): the body to (0x5000, x).
        t.s.add_probe([&](EnemyScenario& sc, int) {
            explosions_clear();
            for (const BossSlot& slot : boss_phase_storage.slots)
                if (slot.word != 0 && (slot.word & 0xFF) == 1 && arcade_word_read(slot.data, 0) == 1) {
                    sc.entity(0)->y = 0x5000;
                    sc.entity(0)->x = static_cast<std::int16_t>(r.x);
                }
        });
        std::vector<Explosion> closing;
        t.s.add_pass_probe([&](EnemyScenario&, int) {
            if (g_explosion_pool.records[30].kind != 0) closing.assign(g_explosion_pool.records, g_explosion_pool.records + 31);
        });
        t.beat(13);
        ASSERT_TRUE(t.until([] { return Timeline::mode_on(20); }, 300));
        ASSERT_EQ(closing.size(), 31u) << "nine blasts and two clusters of eleven in one frame";
        for (std::size_t i = 9; i < 31; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(pair_of(closing[i]), i < 20 ? r.first : r.second) << std::hex << pair_of(closing[i]);
        }
    }
}

// The final explosion's bursts (play-mode's form 3 beaten), with the body held at (0x5000,
// 0x2000) and the random cursor at 3 before every frame: a burst draws its direction (entry 4)
// and the words w1 (entry 5, -3 x 1024) and w2 (entry 6, 0), and stands at the body + ((w2 >> 1)
// - 0x1000, w1 >> 2) as one long: 0x50002000 + 0xF000FD00 = 0x40011D00.
TEST(FinalBossPairSums, TheFinalExplosionsBurstsStandAtTheBodyPlusTheirOffsetAsOneLong) {
    if (edition::ember) GTEST_SKIP() << "ember-mode's form 3 is the twins";
    Timeline t(1);
    ASSERT_TRUE(t.to_form_three(15));
    hold_for_final_explosion(t, 3);
    std::vector<std::uint32_t> bursts;
    t.s.add_pass_probe([&](EnemyScenario&, int) {
        for (const Explosion& x : g_explosion_pool.records)
            if (x.kind != 0 && x.draw_code == 8 && pair_of(x) != 0x50002000) bursts.push_back(pair_of(x));
    });
    t.beat(12);
    t.s.run(200);
    ASSERT_GE(bursts.size(), 16u) << "two bursts or more";
    for (const std::uint32_t at : bursts) EXPECT_EQ(at, 0x40011D00u) << std::hex << at;
}

}  // namespace final_boss_modes_test_cases
