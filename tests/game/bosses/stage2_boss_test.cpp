// The stage-2 boss (kind 48) run by the enemy engine in the scenario bench: its entrance, the
// first phase's attack plan, the damage intake and the phase changes it drives, the defeat and
// the final explosion, the attacks' bullets and its small kinds.
#include "game/bosses/stage2_boss.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace {

using test_support::EnemyScenario;
using test_support::ScenarioBossFrame;

constexpr std::size_t TORSO = 0, LOWER = 1, RADOME = 8, FLAGS = 10;
constexpr int ENTRANCE_WAIT = 448;

struct Bench {
    EnemyScenario s;
    explicit Bench(std::uint16_t loop = 0) {
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        s.objects().player1(0x2000, 0x1C00).loop(loop).record();
        s.place(STAGE2_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    }
    ~Bench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
    }
    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    void hp_set(std::int32_t v) { arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(v)); }
    std::uint16_t flag(std::size_t offset) { return arcade_word_read(s.entity(FLAGS), offset); }
    std::uint8_t flag_byte(std::size_t offset) { return arcade_byte_read(s.entity(FLAGS), offset); }
    bool shielded() { return flag(8) != 0; }
    const ScenarioBossFrame& at(int f) { return s.boss_frames.at(static_cast<std::size_t>(f - 1)); }
    // Runs until the entrance is over; returns its last frame.
    int to_fight() {
        while (boss_present_b1() != 0x17 && s.frame() < 1000) s.run(1);
        EXPECT_EQ(boss_present_b1(), 0x17);
        return s.frame();
    }
    static bool phase_runs(const ScenarioBossFrame& f, std::uint8_t mode) {
        return std::any_of(f.phases.begin(), f.phases.end(),
                           [mode](std::uint16_t w) { return w != 0 && static_cast<std::uint8_t>(w) == mode; });
    }
    // The attack slots' routines started in the last frame (a slot word that changed to a busy one).
    std::vector<std::pair<std::uint8_t, const BossSlot*>> started() {
        std::vector<std::pair<std::uint8_t, const BossSlot*>> out;
        const auto n = s.boss_frames.size();
        for (std::size_t i = 0; i < BOSS_ATTACK_SLOTS; ++i) {
            const std::uint16_t now = s.boss_frames[n - 1].attacks[i];
            const std::uint16_t before = n >= 2 ? s.boss_frames[n - 2].attacks[i] : 0;
            if (now != 0 && (before == 0 || static_cast<std::uint8_t>(before) != static_cast<std::uint8_t>(now)))
                out.push_back({static_cast<std::uint8_t>(now), &D_002960B0[i]});
        }
        return out;
    }
    // Fight on, shield down, mode 3 stopped: the attacks of a test run alone.
    void isolate() {
        to_fight();
        while (shielded()) s.run(1);
        boss_phase_stop_all();
        boss_attack_stop_all();
    }
    BossSlot* start_attack(std::uint8_t index) {
        reg_d0 = index;
        boss_attack_start();
        return reinterpret_cast<BossSlot*>(reg_a0);
    }
    static bool attack_runs(const ScenarioBossFrame& f, std::uint8_t attack) {
        return std::any_of(f.attacks.begin(), f.attacks.end(),
                           [attack](std::uint16_t w) { return w != 0 && static_cast<std::uint8_t>(w) == attack; });
    }
};

TEST(Stage2Boss, TheEntranceRidesTheScrollThenComesInAndDropsTheShield) {
    Bench b;
    std::vector<std::int16_t> ys;
    b.s.add_probe([&](EnemyScenario& s, int) { ys.push_back(s.entity(TORSO)->y); });
    const int fight = b.to_fight();
    ASSERT_GT(ys.size(), static_cast<std::size_t>(ENTRANCE_WAIT + 2));
    int still = 0;
    while (still + 1 < static_cast<int>(ys.size()) && ys[static_cast<std::size_t>(still + 1)] == ys[0]) ++still;
    EXPECT_EQ(still + 1, ENTRANCE_WAIT + 1) << "the start frame and 448 frames riding a still scroll";
    EXPECT_EQ(b.s.entity(RADOME)->flags & 0xA000, 0xA000) << "the radome takes hits from the fight's start";
    EXPECT_TRUE(b.shielded());
    int dropped = fight;
    while (b.shielded() && dropped < fight + 200) {
        b.s.run(1);
        ++dropped;
    }
    EXPECT_EQ(dropped - fight, 65) << "mode 3 starts a frame after the entrance's end and counts 64 frames";
    EXPECT_TRUE(Bench::attack_runs(b.at(b.s.frame()), 6)) << "the first sweep";
}

// Mode 3 after the first sweep: three random sweeps, never the same twice running, then four
// missiles with countdowns 64, 56, 48 and 40 between knee-gun bursts of 2 to 5 volleys.
TEST(Stage2Boss, TheFirstPhaseAlternatesSweepsWithMissilesAndKneeGuns) {
    Bench b;
    b.to_fight();
    std::vector<int> plan;  // attack indexes in start order
    std::vector<int> missile_countdowns, knee_volleys;
    b.s.add_probe([&](EnemyScenario&, int) {
        for (const auto& [attack, slot] : b.started()) {
            plan.push_back(attack);
            if (attack == 11) missile_countdowns.push_back(slot->data[1]);
            if (attack == 10) knee_volleys.push_back(*reinterpret_cast<const std::int16_t*>(slot->data));
        }
    });
    b.s.run(4000);
    ASSERT_GE(plan.size(), 20u);
    EXPECT_EQ(plan[0], 6) << "sweep a opens the phase";
    std::vector<int> sweeps_between;  // sweeps counted between missile groups
    int last_sweep = 6, run_length = 0, groups = 0;
    for (std::size_t i = 1; i < plan.size(); ++i) {
        const int a = plan[i];
        if (a >= 6 && a <= 9) {
            EXPECT_NE(a, last_sweep) << "at start " << i;
            last_sweep = a;
            ++run_length;
        } else if (a == 11 && run_length > 0) {
            EXPECT_EQ(run_length, 3) << "three sweeps before each missile group";
            run_length = 0;
            ++groups;
        }
    }
    EXPECT_GE(groups, 2);
    ASSERT_GE(missile_countdowns.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(missile_countdowns[i], 64 - 8 * static_cast<int>(i % 4));
    ASSERT_FALSE(knee_volleys.empty());
    for (const int v : knee_volleys) {
        EXPECT_GE(v, 2);
        EXPECT_LE(v, 5);
    }
    EXPECT_GT(std::count_if(knee_volleys.begin(), knee_volleys.end(), [&](int v) { return v != knee_volleys[0]; }), 0);
}

// The intake: the largest loss of a frame, not the sum; the side guns' start value on the first
// unshielded radome hit; the shield; the simulation game's gains and their cap.
TEST(Stage2Boss, BodyDamageIsTheLargestLossOfTheFrame) {
    Bench b;
    b.to_fight();
    const std::int32_t start = b.hp();
    b.s.damage(b.s.frame() + 1, RADOME, 100);
    b.s.run(1);
    EXPECT_EQ(b.hp(), start) << "shielded";
    EXPECT_EQ(b.s.entity(RADOME)->hp, 0x7FFF);
    EXPECT_EQ(b.s.entity(6)->hp, 0x7FFF) << "a shielded hit resets the side guns too";
    while (b.shielded()) b.s.run(1);

    Bench c;
    c.to_fight();
    while (c.shielded()) c.s.run(1);
    const std::int32_t before = c.hp();
    c.s.damage(c.s.frame() + 1, RADOME, 100);
    c.s.run(1);
    EXPECT_EQ(before - c.hp(), 0x7FFF - 0x5000) << "the side guns' untouched accumulators count";
    const std::int32_t then = c.hp();
    c.s.damage(c.s.frame() + 1, RADOME, 100).damage(c.s.frame() + 1, 6, 300);
    c.s.run(1);
    EXPECT_EQ(then - c.hp(), 300) << "100 and 300 in one frame cost 300";
    EXPECT_EQ(arcade_word_read(c.s.entity(FLAGS), 10), 0x10) << "the last hit bits";
}

TEST(Stage2Boss, ASimulationGameHealsUpToTheStartingHitPoints) {
    Bench b;
    b.s.game_mode(2);
    b.to_fight();
    while (b.shielded()) b.s.run(1);
    b.hp_set(STAGE2_BOSS_HP - 1000);
    b.s.damage(b.s.frame() + 1, RADOME, -600);
    b.s.run(1);
    EXPECT_EQ(b.hp(), STAGE2_BOSS_HP - 1000 + 600 - 0) << "a raised accumulator gains";
    b.s.damage(b.s.frame() + 1, RADOME, -900);
    b.s.run(1);
    EXPECT_EQ(b.hp(), STAGE2_BOSS_HP) << "never above the start";
}

// Below 61376 the second phase starts in that frame: the four parts blown off and hidden, the
// bullets cancelled, mode 1 for 16 frames and then mode 4. A frame that also reaches 30464
// starts the rage at once.
TEST(Stage2Boss, TheSecondPhaseAndTheRageStartInTheFrameThatCrossesThem) {
    for (const bool to_rage : {false, true}) {
        SCOPED_TRACE(to_rage);
        Bench b;
        b.to_fight();
        while (b.shielded()) b.s.run(1);
        b.s.damage(b.s.frame() + 1, RADOME, 100);  // the side guns' start value goes first
        b.s.run(1);
        b.hp_set(to_rage ? 30464 + 200 : STAGE2_BOSS_SECOND_PHASE_HP + 50);
        b.s.damage(b.s.frame() + 1, RADOME, 300);
        g_bullet_cancel = 0;
        bool cancelled = false;
        b.s.add_pass_probe([&](EnemyScenario&, int) { cancelled = cancelled || g_bullet_cancel != 0; });
        b.s.run(1);
        const int f = b.s.frame();
        EXPECT_EQ(b.flag_byte(13), 1) << "second phase";
        EXPECT_TRUE(cancelled);
        for (std::size_t part = 2; part <= 5; ++part) {
            EXPECT_EQ(b.s.entity(part)->flags, 0x8000);
            EXPECT_EQ(arcade_byte_read(b.s.entity(part), 31), 1);
            EXPECT_EQ(D_00295EA0[part + 4].flags & BOSS_PART_SHOWN, 0) << "drawn part " << part + 4;
        }
        if (to_rage) {
            EXPECT_TRUE(Bench::phase_runs(b.at(f), 8));
            EXPECT_FALSE(Bench::phase_runs(b.at(f), 1));
            EXPECT_EQ(b.flag_byte(12), 1);
            EXPECT_EQ(b.s.entity(RADOME)->flags, 0xA000) << "mode 1 never ran: the radome still takes the hits";
            continue;
        }
        EXPECT_EQ(b.s.entity(RADOME)->flags, 0x8000) << "mode 1 took the radome's hits away";
        EXPECT_EQ(b.s.entity(TORSO)->flags, 0xA000);
        EXPECT_EQ(b.s.entity(LOWER)->flags, 0xA000);
        EXPECT_TRUE(Bench::phase_runs(b.at(f), 1));
        b.s.run(16);
        EXPECT_TRUE(Bench::phase_runs(b.at(f + 15), 1));
        EXPECT_TRUE(Bench::phase_runs(b.at(f + 16), 4)) << "16 frames of mode 1";
        EXPECT_EQ(D_00295EA0[2].flags & BOSS_PART_SHOWN, 0) << "the shoulder turret mount is hidden";
    }
}

// A kill sets the clear bonus a frame after the killing hit (the first phase tests the hit
// points before the radome's damage); a time-out sets nothing. The final explosion's table
// blasts speed up from every 17 frames to every 3 before the flash and the big blast.
TEST(Stage2Boss, DefeatsAndTheFinalExplosion) {
    {
        Bench b;
        b.to_fight();
        arcade_word_write(b.s.slot()->state, 4, 3);
        b.s.run(3);
        EXPECT_EQ(b.s.boss_frames.back().present >> 8, 0xD7);
        EXPECT_EQ(g_boss_score, 0u);
        EXPECT_EQ(arcade_word_read(b.s.entity(FLAGS), 10), 0);
    }
    Bench b;
    b.to_fight();
    while (b.shielded()) b.s.run(1);
    b.hp_set(100);
    b.s.damage(b.s.frame() + 1, RADOME, 200);
    b.s.run(1);
    EXPECT_EQ(boss_present_b1(), 0x17) << "the hit points are tested before the radome's damage";
    EXPECT_LT(b.hp(), 0);
    b.s.run(1);
    const int defeat = b.s.frame();
    EXPECT_EQ(boss_present_b1(), 0xD7);
    EXPECT_EQ(g_boss_score, STAGE2_BOSS_CLEAR_BONUS);
    EXPECT_TRUE(Bench::phase_runs(b.at(defeat), 2));
    const std::size_t first = b.s.explosions.size();
    while (b.s.removal_frame() == 0 && b.s.frame() < defeat + 2000) b.s.run(1);
    ASSERT_NE(b.s.removal_frame(), 0);
    std::vector<int> frames;
    int big = 0;
    for (std::size_t i = first; i < b.s.explosions.size(); ++i) {
        const auto& e = b.s.explosions[i];
        if (e.kind == 30) big = e.frame;
        if (e.kind == 9 || e.kind == 12 || e.kind == 133 || e.kind == 140) frames.push_back(e.frame);
    }
    ASSERT_NE(big, 0);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), big), 16) << "the big blast's sixteen at once";
    frames.erase(std::remove(frames.begin(), frames.end(), big), frames.end());
    ASSERT_GT(frames.size(), 32u);
    for (std::size_t i = 1; i < 16; ++i) EXPECT_EQ(frames[i] - frames[i - 1], 2);
    EXPECT_EQ(frames[16] - frames[15], 33) << "the drifting blasts start after a countdown of 32";
    std::vector<int> gaps;
    for (std::size_t i = 17; i < frames.size(); ++i) gaps.push_back(frames[i] - frames[i - 1]);
    EXPECT_LE(gaps.front(), 17);
    EXPECT_GE(gaps.front(), 16) << "the interval has shrunk once by the first drifting blast";
    EXPECT_EQ(gaps.back(), 3);
    EXPECT_TRUE(std::is_sorted(gaps.rbegin(), gaps.rend())) << "the interval only shrinks";
    EXPECT_EQ(b.s.removal_frame() - big, 129) << "128 frames after the big blast, the slots end; the main sees it next";
}

}  // namespace
