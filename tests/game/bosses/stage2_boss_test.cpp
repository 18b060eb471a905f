// The stage-2 boss (kind 48) run by the enemy engine in the scenario bench: its entrance, the
// first phase's attack plan, the damage intake and the phase changes it drives, the defeat and
// the final explosion, the attacks' bullets and its small kinds.
#include "game/bosses/stage2_boss.hpp"

#include <algorithm>
#include <cstdlib>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/player_support.hpp"
#include "game/play/rank.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/ivory_burst_watch.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage2_boss_test_cases {

using test_support::EnemyScenario;
using test_support::ScenarioBossFrame;
using test_support::ShotRow;

constexpr std::size_t TORSO = 0, LOWER = 1, RADOME = 8, FLAGS = 10;
constexpr int ENTRANCE_WAIT = 448;

struct Bench {
    EnemyScenario s;
    explicit Bench(std::uint16_t loop = 0) {
        // The bench steps no fades: the boss's release fades of an earlier bench would hold the
        // slots that this one's take.
        fades_reset();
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

// Its start loads sprite palettes 16, 17, 18, 23 and 19 from the entrance flash's source tables
// (this program keeps the six, in the flash's range order 16, 17, 18, 23, 13, 19, as
// `stage2_boss_palettes`; 13's follows later) and 22 from the white palette, and no other sprite
// palette.
TEST(Stage2Boss, ItsStartLoadsItsTablesIntoItsPalettes) {
    using namespace boss_palette_checks;
    const std::pair<std::size_t, const std::array<ArcadeColor, 32>*> loads[] = {
        {16, &stage2_boss_palettes[0]}, {17, &stage2_boss_palettes[1]}, {18, &stage2_boss_palettes[2]},
        {23, &stage2_boss_palettes[3]}, {19, &stage2_boss_palettes[5]}};
    for (const auto& [n, table] : loads) ASSERT_TRUE(differs_from_fill(*table)) << n;
    Bench b;
    fill_sprite_bank();
    b.s.run(1);
    for (const auto& [n, table] : loads) EXPECT_TRUE(holds(sprite_palette(n), *table)) << "palette " << n;
    expect_filled(sprite_palette(22), WHITE);
    expect_others_untouched(g_palette_bank_b, {16, 17, 18, 23, 19, 22});
}

// Keeps the layer-2 sprites the bench's third frame drew into `out`; every pass starts on empty
// sprite lists.
void keep_frame3_layer2(Bench& b, std::vector<test_support::Drawn>& out) {
    b.s.add_pass_probe([&out](EnemyScenario&, int frame) {
        if (frame == 3) out = test_support::queued(SpriteCategory::layer2);
        sprite_lists_reset();
    });
}

// Through the entrance every part draws in its normal palette: lower part 18, shoulder cannon
// 23, shoulder turret mount 19, torso 16, side guns 19 and 13, turrets 2 and 3 17, shoulder
// turrets 18, radome 17 (the part list's order).
TEST(Stage2Boss, TheEntranceDrawsEachPartInItsNormalPalette) {
    Bench b;
    std::vector<test_support::Drawn> frame3;
    keep_frame3_layer2(b, frame3);
    b.s.run(3);
    std::vector<std::uint16_t> drawn;
    for (const auto& d : frame3) drawn.push_back(d.palette);
    EXPECT_EQ(drawn, (std::vector<std::uint16_t>{18, 23, 19, 16, 19, 13, 17, 17, 18, 18, 17}));
}

// The four turrets start at direction 32, standing still: from the entrance on the part list
// draws turret frame ((32 + 1) >> 1) & 31 = 16 of both frame tables, 0x1AFE + 16 = 0x1B0E for
// turrets 2 and 3 and 0x1B56 + 16 = 0x1B66 for the shoulder turrets.
TEST(Stage2Boss, TheTurretsStartAtDirection32) {
    Bench b;
    std::vector<test_support::Drawn> frame3;
    keep_frame3_layer2(b, frame3);
    b.s.run(1);
    for (const std::size_t turret : {2, 3, 4, 5}) {
        SCOPED_TRACE(turret);
        EXPECT_EQ(arcade_byte_read(b.s.entity(turret), 26), 32) << "direction";
        EXPECT_EQ(arcade_byte_read(b.s.entity(turret), 27), 0) << "speed";
    }
    b.s.run(2);
    std::vector<std::uint16_t> codes;
    for (const auto& d : frame3) codes.push_back(d.code);
    ASSERT_EQ(codes.size(), 11u);
    EXPECT_EQ(codes[6], 0x1B0E) << "turret 2";
    EXPECT_EQ(codes[7], 0x1B0E) << "turret 3";
    EXPECT_EQ(codes[8], 0x1B66) << "shoulder turret a";
    EXPECT_EQ(codes[9], 0x1B66) << "shoulder turret b";
}

// The knee gun's first volley comes from turret 2, which turns one step a frame toward the
// player from its start direction 32. With the player straight down the field from it (the aim
// is 32) it never turns, and its first shot leaves at 32 x 4 = 128 with the spread of 12 either
// side: 128, 140, 116.
TEST(Stage2Boss, TheFirstKneeGunShotLeavesAlongTheTurretsStartDirection) {
    Bench b;
    b.isolate();
    EXPECT_EQ(arcade_byte_read(b.s.entity(2), 26), 32) << "nothing has turned turret 2 yet";
    boss_movement_stop();
    const EnemyEntity& knee = *b.s.entity(2);
    b.s.player1(static_cast<std::uint16_t>(knee.y - 0x3000), static_cast<std::uint16_t>(knee.x));
    BossSlot* slot = b.start_attack(10);
    reinterpret_cast<std::int16_t*>(slot->data)[0] = 1;
    const std::size_t before = b.s.bullets.size();
    std::vector<std::uint16_t> first;
    for (int i = 0; i < 40 && first.empty(); ++i) {
        b.s.run(1);
        for (std::size_t k = before; k < b.s.bullets.size(); ++k) first.push_back(b.s.bullets[k].direction);
    }
    EXPECT_EQ(first, (std::vector<std::uint16_t>{128, 140, 116}));
}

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
    EXPECT_EQ(b.hp(), 179648) << "never above the start";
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
// points before the radome's damage); a time-out (first edition) sets nothing. The final explosion's table
// blasts speed up from every 17 frames to every 3 before the flash and the big blast.
TEST(Stage2Boss, DefeatsAndTheFinalExplosion) {
#if !EMBER_EDITION
    {
        Bench b;
        b.to_fight();
        arcade_word_write(b.s.slot()->state, 4, 3);
        b.s.run(3);
        EXPECT_EQ(b.s.boss_frames.back().present >> 8, 0xD7);
        EXPECT_EQ(g_boss_score, 0u);
        EXPECT_EQ(arcade_word_read(b.s.entity(FLAGS), 10), 0);
    }
#endif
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
    EXPECT_EQ(g_boss_score, 0x40000u);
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

// The drifting blasts fly slowly: speed byte = (a random -7..7 shifted right by 2, sign kept)
// + (speed bonus / 2) + 2, so 0 to 3 at first and 7 to 10 once the interval is down to 2 (a
// blast every three frames) and the bonus at 14. An unsigned halving would send the negative
// draws off at 62 and more.
#if EMBER_EDITION
// No time limit runs in this edition: past 10800 frames the fight goes on, with a player in play
// or without, and the time-limit word keeps its start value (nothing re-arms it).
TEST(Stage2Boss, TheFightHasNoTimeLimit) {
    for (const bool nobody : {false, true}) {
        SCOPED_TRACE(nobody);
        Bench b;
        b.to_fight();
        if (nobody) b.s.player1_out();
        b.s.run(11000 - b.s.frame());
        EXPECT_EQ(boss_present_b1(), 0x17);
        EXPECT_EQ(b.s.slot()->state[2], 10800);
        EXPECT_EQ(b.s.removal_frame(), 0);
        EXPECT_EQ(g_boss_score, 0u);
    }
}
#endif

TEST(Stage2Boss, TheDriftingFinalBlastsFlyAtTheirBonusSpeed) {
    Bench b;
    b.to_fight();
    while (b.shielded()) b.s.run(1);
    b.hp_set(1);
    b.s.damage(b.s.frame() + 1, RADOME, 200);
    // A record is new when it has not started yet and was free or started at the last look
    // (the update after each pass starts an undelayed one, or frees it).
    std::array<std::uint16_t, EXPLOSION_COUNT> before{};
    std::vector<std::pair<int, std::uint8_t>> drifting;  // (frame, speed byte)
    b.s.add_pass_probe([&](EnemyScenario&, int frame) {
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
            const Explosion& e = g_explosions[i];
            const std::uint16_t kind = e.kind & 0xFF;
            const bool table = kind == 9 || kind == 12 || kind == 133 || kind == 140;
            const bool fresh = e.kind != 0 && (e.kind & EXPLOSION_STARTED) == 0 &&
                               (before[i] == 0 || (before[i] & EXPLOSION_STARTED) != 0);
            if (fresh && table && e.debris == -1) drifting.push_back({frame, arcade_byte_read(&e, 27)});
        }
    });
    b.s.add_probe([&](EnemyScenario&, int) {
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) before[i] = g_explosions[i].kind;
    });
    while (b.s.removal_frame() == 0 && b.s.frame() < 3000) b.s.run(1);
    ASSERT_NE(b.s.removal_frame(), 0);
    ASSERT_GE(drifting.size(), 32u) << "two passes of the table";
    EXPECT_LE(drifting.front().second, 3) << "the first: bonus 1 after one shrink";
    // A gap of g frames before a blast: its countdown was reloaded with g - 1, when the bonus was
    // 16 - (g - 1); one more shrink may have come since.
    int slowed = 0;
    for (std::size_t i = 1; i < drifting.size(); ++i) {
        const int gap = drifting[i].first - drifting[i - 1].first;
        const int low = (17 - gap) / 2 + 2 - 2, high = (18 - gap) / 2 + 2 + 1;
        EXPECT_GE(drifting[i].second, low) << i << ", gap " << gap;
        EXPECT_LE(drifting[i].second, high) << i << ", gap " << gap;
        if (gap == 3) {
            EXPECT_GE(drifting[i].second, 7) << i << ": bonus 14 halved, at least -2 + 7 + 2";
            if (drifting[i].second < 9) ++slowed;
        }
    }
    EXPECT_EQ(drifting.back().first - drifting[drifting.size() - 2].first, 3);
    EXPECT_GT(slowed, 0) << "a negative draw slows a blast below bonus / 2 + 2";
}

// At 30464 hit points or fewer the boss warns: sprites in palette 25 on the frames whose blink
// counter is 0; at 30465 none.
TEST(Stage2Boss, TheWarningPaletteShowsAt30464HitPointsOrFewer) {
    Bench b;
    b.to_fight();
    for (const std::int32_t hp : {30465, 30464}) {
        SCOPED_TRACE(hp);
        b.hp_set(hp);
        do {
            b.s.run(1);
        } while (g_damage_blink_counter != 0);
        int warning = 0;
        for (std::size_t c = 0; c < SPRITE_CATEGORY_COUNT; ++c) {
            const auto category = static_cast<SpriteCategory>(c);
            const SpriteEntry* e = sprite_queue_entries(category);
            for (std::size_t i = 0; i < sprite_queue_used(category) / SPRITE_ENTRY_BYTES; ++i) {
                const std::uint16_t attribute = arcade_word_read(&e[i], 10);
                warning += ((attribute | attribute >> 8) & 0x1F) == 25 ? 1 : 0;
            }
        }
        EXPECT_EQ(warning > 0, hp <= 30464) << warning;
    }
}

// Bullets of one action of each attack, by loop and edition: the count of the first frame that
// fires, the bullet type and, where given, the speed (the caller's part: less the type's 20 and the
// frame's bonuses).
constexpr int NO_SPEED = -1000;
// The bullets of the first frame in which attack `attack` fires (its slot's data words 0 and 1
// set at its start), as rows: frames counted from the start (1: the frame its start half ran);
// with `part`, each origin less that part's place after the frame's enemy pass, half by half.
std::vector<ShotRow> first_fired(Bench& b, std::uint8_t attack, std::int16_t word0, std::int16_t word1,
                                 std::size_t part = SIZE_MAX) {
    test_support::AttackPlan plan;
    plan.attack = attack;
    plan.frames = 40;
    plan.first = 1;
    plan.entities = part == SIZE_MAX ? 0 : part + 1;
    plan.then = [word0, word1](BossSlot* slot) {
        reinterpret_cast<std::int16_t*>(slot->data)[0] = word0;
        reinterpret_cast<std::int16_t*>(slot->data)[1] = word1;
    };
    const std::size_t before = b.s.bullets.size();
    plan.running = [&b, before] { return b.s.bullets.size() == before; };  // the run stops at the first volley
    test_support::AttackRun run = test_support::run_attack_on(b.s, plan);
    if (part != SIZE_MAX)
        for (ShotRow& x : run.shots) {
            const std::uint32_t at = run.part(x.frame, part);
            x.origin = test_support::pair_of(static_cast<std::int16_t>((x.origin >> 16) - (at >> 16)),
                                             static_cast<std::int16_t>((x.origin & 0xFFFF) - (at & 0xFFFF)));
        }
    return run.shots;
}

struct AttackCase {
    const char* name;
    std::uint8_t attack;
    std::int16_t word0, word1;
    std::uint16_t loop;
    bool ivory_crown;
    std::size_t bullets;
    std::uint16_t type;
    int speed = NO_SPEED;
};
constexpr AttackCase attack_cases[] = {
    {"shoulder cannon", 13, 0, 1, 0, false, 4, 7},
    {"shoulder cannon, second loop (bullet_fire pairs each shot there)", 13, 0, 1, 1, false, 8, 7},
    {"knee gun", 10, 1, 0, 0, false, 3, 7},
    {"knee gun, second loop", 10, 1, 0, 1, false, 7, 7},
    {"side gun", 3, 0, 0, 0, false, 2, 7},
#if !EMBER_EDITION
    {"knee gun, Ivory Crown", 10, 1, 0, 0, true, 3, 7},
#endif
};

TEST(Stage2Boss, EachAttacksBulletsByLoopAndEdition) {
    for (const AttackCase& c : attack_cases) {
        SCOPED_TRACE(c.name);
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory_crown ? 1 : 0;
#endif
        {
            Bench b(c.loop);
            b.isolate();
            const std::vector<ShotRow> v = first_fired(b, c.attack, c.word0, c.word1);
            ASSERT_FALSE(v.empty());
            for (const ShotRow& x : v) {
                EXPECT_EQ(x.type, c.type);
                if (c.speed != NO_SPEED) {
                    EXPECT_EQ(x.speed, c.speed);
                }
            }
            EXPECT_EQ(v.size(), c.bullets);
        }
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
}

// The body spread's two fans: 7 then 21 bullets (13 and 41 in the second loop); mode 4 makes
// every fourth spread the wide one, which hands over to the torso rapid fire.
TEST(Stage2Boss, BodySpreadsAndTheirWideFourth) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        Bench b(loop);
        b.isolate();
        BossSlot* slot = b.start_attack(14);
        slot->data[1] = 2;
        reinterpret_cast<std::int16_t*>(slot->data)[1] = -5;
        reinterpret_cast<std::int16_t*>(slot->data)[2] = 4;
        reinterpret_cast<std::int16_t*>(slot->data)[3] = 5;
        const std::size_t before = b.s.bullets.size();
        b.s.run(12);
        std::vector<std::size_t> per_frame;
        std::vector<int> frames;
        for (std::size_t i = before; i < b.s.bullets.size(); ++i) {
            if (frames.empty() || frames.back() != b.s.bullets[i].frame) {
                frames.push_back(b.s.bullets[i].frame);
                per_frame.push_back(0);
            }
            ++per_frame.back();
        }
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[1] - frames[0], 9);
        EXPECT_EQ(per_frame[0], loop == 0 ? 7u : 13u);
        EXPECT_EQ(per_frame[1], loop == 0 ? 21u : 41u);
    }
    Bench b;
    b.to_fight();
    while (b.shielded()) b.s.run(1);
    b.s.damage(b.s.frame() + 1, RADOME, 100);
    b.s.run(1);
    b.hp_set(STAGE2_BOSS_SECOND_PHASE_HP - 1000);
    b.s.damage(b.s.frame() + 1, RADOME, 10);
    std::vector<int> steps;      // step byte of each body spread
    std::vector<int> after;      // what started next: 14 or 1
    b.s.add_probe([&](EnemyScenario&, int) {
        for (const auto& [attack, slot] : b.started()) {
            if (attack == 14) steps.push_back(slot->data[1]);
            if (attack == 14 || attack == 1) after.push_back(attack);
        }
    });
    b.s.run(1500);
    ASSERT_GE(steps.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(steps[i], i % 4 == 3 ? 4 : 2) << i;
    for (std::size_t i = 0, spreads = 0; i < after.size(); ++i) {
        if (after[i] == 14) {
            ++spreads;
            continue;
        }
        EXPECT_EQ(spreads % 4, 0u) << "the rapid fire follows each fourth spread";
    }
}

// The body rage: one shot a step (the double and the pair in turn); at 12184 hit points or less
// the frames with g_frame_mod2 at 0 make both.
TEST(Stage2Boss, TheBodyRageDoublesItsShotsAtLowHitPoints) {
    const auto run = [](std::int32_t hp) {
        Bench b;
        b.isolate();
        b.hp_set(hp);
        b.start_attack(15);
        std::vector<std::pair<std::uint16_t, std::size_t>> per_frame;  // g_frame_mod2, bullets
        std::size_t seen = b.s.bullets.size();
        b.s.add_pass_probe([&](EnemyScenario& s, int) {
            per_frame.push_back({g_frame_mod2, s.bullets.size() - seen});
            seen = s.bullets.size();
        });
        b.s.run(9);
        per_frame.erase(per_frame.begin());  // the start half's frame
        return per_frame;
    };
    const auto high = run(12185);
    const std::size_t single = high[0].second, pair = high[1].second;
    ASSERT_GT(single, 0u);
    ASSERT_GT(pair, 0u);
    for (std::size_t i = 0; i < high.size(); ++i) EXPECT_EQ(high[i].second, i % 2 == 0 ? single : pair) << i;
    const auto low = run(12184);
    int doubled = 0;
    for (const auto& [mod2, n] : low) {
        if (mod2 == 0) {
            EXPECT_EQ(n, single + pair);
            ++doubled;
        } else {
            EXPECT_TRUE(n == single || n == pair) << n;
        }
    }
    EXPECT_EQ(doubled, 4);
}

// Sweep b ticks every third frame; no sweep turns or counts down while the bullets are blocked.
TEST(Stage2Boss, SweepsTickOnTheirReloadAndOutlastABlock) {
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked);
        Bench b;
        b.isolate();
        BossSlot* slot = b.start_attack(7);
        reinterpret_cast<std::int16_t*>(slot->data)[0] = 12;
        std::vector<int> turns;
        std::uint8_t last = arcade_byte_read(b.s.entity(4), 26);
        bool firing = false;
        int fired_at = 0, ended = 0;
        b.s.add_probe([&](EnemyScenario& s, int frame) {
            const std::uint8_t d = arcade_byte_read(s.entity(4), 26);
            if (fired_at != 0 && d != last) turns.push_back(frame);
            last = d;
            if (!firing && reinterpret_cast<const std::int16_t*>(slot->data)[1] == 1) {
                firing = true;
                fired_at = frame;
            }
            if (ended == 0 && !Bench::attack_runs(b.s.boss_frames.back(), 7)) ended = frame;
        });
        int guard = 0;
        while (!firing && ++guard < 200) b.s.run(1);
        ASSERT_TRUE(firing);
        if (blocked) {
            g_bullets_blocked = 1;
            b.s.run(50);
            g_bullets_blocked = 0;
        }
        b.s.run(200);
        ASSERT_EQ(turns.size(), 12u);
        for (std::size_t i = 1; i < turns.size(); ++i) EXPECT_EQ(turns[i] - turns[i - 1], 3) << i;
        EXPECT_EQ(turns.front() - fired_at, (blocked ? 50 : 0) + 17) << "a first countdown of 16";
        EXPECT_EQ(ended, turns.back());
    }
}

// A ripple request every frame from the start, each ripple living 24 frames; in the second loop
// they stop when the first sweep starts.
TEST(Stage2Boss, RipplesEveryFrameUntilTheFirstSweepOfTheSecondLoop) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        Bench b(loop);
        std::vector<int> live;
        b.s.add_probe([&](EnemyScenario&, int) {
            int n = 0;
            for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
                if (g_enemy_slots[i].in_use != 0 && arcade_byte_read(&g_enemy_slots[i], SLOT_KIND) == 77) ++n;
            live.push_back(n);
        });
        b.s.run(100);
        const auto requests_in = [&](int from, int to) {
            return std::count_if(b.s.requests.begin(), b.s.requests.end(),
                                 [&](const auto& r) { return r.kind == 77 && r.frame >= from && r.frame <= to; });
        };
        EXPECT_EQ(requests_in(1, 100), 100);
        // Started and first run in one pass, removed by its 24th run: 23 frame ends see it.
        EXPECT_EQ(live.back(), 23);
        b.to_fight();
        while (b.shielded()) b.s.run(1);
        const int sweep = b.s.frame();
        b.s.run(40);
        EXPECT_EQ(requests_in(sweep + 1, sweep + 40), loop == 0 ? 40 : 0);
        if (loop != 0) {
            EXPECT_EQ(live.back(), 0);
        }
    }
}

// A fused bullet of the quad gun leaves the kind-53 blast (an explosion of kind 3) where it was,
// one frame after its fuse ran out; the quad gun's shortest fuse is 32 frames.
TEST(Stage2Boss, AFusedBulletLeavesItsBlastAFrameLater) {
    Bench b;
    b.isolate();
    BossSlot* slot = b.start_attack(2);
    reinterpret_cast<std::int16_t*>(slot->data)[0] = 1;
    // Each fused bullet's place and fuse after a frame; one whose fuse stood at 0 is gone by its
    // fuse in the next frame (others leave the field).
    std::array<std::uint32_t, BULLET_POOL_SIZE> where{};
    std::array<std::int16_t, BULLET_POOL_SIZE> fuse{};
    std::vector<std::pair<int, std::uint32_t>> gone;
    b.s.add_probe([&](EnemyScenario&, int frame) {
        for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
            const EnemyBullet& bullet = g_bullets.bullets[i];
            const bool fused = bullet.flags != 0 && (bullet.flags & BULLET_TYPE_MASK) == 18;
            if (!fused && where[i] != 0 && fuse[i] == 0) gone.push_back({frame, where[i]});
            where[i] = fused ? static_cast<std::uint32_t>(bullet.y << 16 | bullet.x) : 0;
            fuse[i] = fused ? static_cast<std::int16_t>(arcade_word_read(&bullet, 52)) : -1;
        }
    });
    b.s.run(60);
    const int last = b.s.frame();
    b.s.run(1);
    ASSERT_FALSE(gone.empty());
    for (const auto& [frame, at] : gone) {
        if (frame > last) continue;
        // Where the bullet made its last move before the fuse ran out.
        const auto near = [](std::uint16_t p, std::uint16_t q) { return std::abs(static_cast<std::int16_t>(p - q)) < 0x80; };
        const auto blast = std::find_if(b.s.explosions.begin(), b.s.explosions.end(), [&](const auto& e) {
            return e.kind == 3 && e.frame == frame + 1 && near(e.position >> 16, at >> 16) &&
                   near(e.position & 0xFFFF, at & 0xFFFF);
        });
        EXPECT_NE(blast, b.s.explosions.end()) << "bullet gone at frame " << frame << " at " << std::hex << at;
    }
}

// The shoulder shot and triple send shoulder bullets (kind 50) from a shoulder turret: one at
// the turret's direction + 32 with speed 48, five fanned by 2 with speed 24. A shoulder bullet
// draws nothing (its frame table is empty), cannot be destroyed and leaves once it has been seen
// on the field.
TEST(Stage2Boss, ShoulderBulletsFlyUnseenAndLeave) {
    Bench b;
    b.isolate();
    reinterpret_cast<std::int16_t*>(b.start_attack(4)->data)[0] = 1;
    b.start_attack(5);
    const std::size_t before = b.s.requests.size();
    b.s.run(1);
    std::vector<std::pair<int, int>> motions;
    for (std::size_t i = before; i < b.s.requests.size(); ++i) {
        const auto& r = b.s.requests[i];
        if (r.kind != 50) continue;
        motions.push_back({arcade_byte_read(&r.state[2], 0), arcade_byte_read(&r.state[2], 1)});
        EXPECT_EQ(r.state[0], static_cast<std::uint16_t>(b.s.entity(4)->y));
        EXPECT_EQ(r.state[1], static_cast<std::uint16_t>(b.s.entity(4)->x));
    }
    const int d = arcade_byte_read(b.s.entity(4), 26);
    ASSERT_EQ(motions.size(), 6u);
    EXPECT_EQ(motions[0], std::make_pair((d + 32) & 63, 48));
    for (int k = 0; k < 5; ++k) EXPECT_EQ(motions[1 + k], std::make_pair((d + 32 + 2 * k) & 63, 24));
    std::vector<int> live;
    b.s.add_probe([&](EnemyScenario&, int) {
        int n = 0;
        for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) {
            if (g_enemy_slots[i].in_use == 0 || arcade_byte_read(&g_enemy_slots[i], SLOT_KIND) != 50) continue;
            ++n;
            EnemyEntity* e = EnemyScenario::slot_entity(i);
            e->hp = 10;  // hits never destroy it
            entity_flag_byte_set(e, static_cast<std::uint8_t>(entity_flag_byte(e) | 0x10));
        }
        live.push_back(n);
    });
    b.s.run(300);
    EXPECT_EQ(*std::max_element(live.begin(), live.end()), 6);
    EXPECT_EQ(live.back(), 0) << "all have left the field";
}

// The whole fight in the bench, the same run twice, and a run saved in the first phase, taken
// elsewhere and brought back, end in the same gameplay snapshot.
std::uint64_t fight_run(int save_at) {
    Bench b(1);
    b.s.rng(0x0040).rank(120).player2(0x2400, 0x1000);
    for (int f = 600; f < 1300; f += 5) b.s.damage(f, f < 800 ? RADOME : TORSO, 1500, f % 2);
    const auto run_to = [&](int frame) {
        while (b.s.frame() < frame) {
            b.s.run(1);
            if (b.s.frame() == 780 && b.hp() > STAGE2_BOSS_SECOND_PHASE_HP) b.hp_set(STAGE2_BOSS_SECOND_PHASE_HP + 100);
        }
    };
    if (save_at > 0) {
        run_to(save_at);
        const EnemyScenario::Mark mark = b.s.mark();
        EXPECT_FALSE(mark.snapshot.empty());
        b.s.rng(0x1234);
        b.s.entity(TORSO)->y += 0x100;
        b.s.run(40);
        EXPECT_TRUE(b.s.back_to(mark));
        EXPECT_EQ(EnemyScenario::save(), mark.snapshot);
    }
    run_to(1300);
    EXPECT_EQ(b.flag_byte(13), 1) << "the second phase came";
    EXPECT_EQ(b.flag_byte(12), 1) << "and the rage";
    return EnemyScenario::digest();
}

TEST(Stage2Boss, FightsRepeatAndRestoreToTheSameDigest) {
    const std::uint64_t first = fight_run(0);
    EXPECT_EQ(fight_run(0), first);
    EXPECT_EQ(fight_run(700), first);
    EXPECT_EQ(fight_run(300), first) << "saved during the entrance";
}

#if !EMBER_EDITION
// In the Ivory Crown edition the final flash fades faster (its first range's speed becomes 3)
// and the big blast is the edition's burst, at the torso.
TEST(Stage2Boss, TheIvoryCrownFlashIsFaster) {
    const std::uint16_t kept = stage2_boss_flash_palettes[STAGE2_BOSS_FLASH_FIRST_SPEED];
    EXPECT_EQ(kept, 4);
    g_ivory_crown_active = 1;
    {
        Bench b;
        b.to_fight();
        arcade_word_write(b.s.slot()->state, 4, 1);
        const auto burst = test_support::ivory_burst_watch(b.s, TORSO);
        while (b.s.removal_frame() == 0 && b.s.frame() < 3000) b.s.run(1);
        EXPECT_NE(b.s.removal_frame(), 0);
        EXPECT_EQ(stage2_boss_flash_palettes[STAGE2_BOSS_FLASH_FIRST_SPEED], 3);
        EXPECT_EQ(std::count_if(b.s.explosions.begin(), b.s.explosions.end(), [](const auto& e) { return e.kind == 30; }), 1);
        // The burst's 39 land at the torso: its long axis in the high half, its short axis low.
        EXPECT_EQ(burst->count, 39);
        EXPECT_EQ(burst->at, burst->entity_at) << std::hex << burst->at << " " << burst->entity_at;
        EXPECT_NE(burst->entity_at >> 16, burst->entity_at & 0xFFFF) << "the axes differ, so a swap would show";
    }
    g_ivory_crown_active = 0;
    stage2_boss_flash_palettes[STAGE2_BOSS_FLASH_FIRST_SPEED] = kept;
}
#endif

}  // namespace stage2_boss_test_cases

namespace stage2_boss_test_cases {

// Sweep b's shot: five bullets of type 7 at d, d + 6, d + 12, d - 6, d - 12 with speed word 2,
// or 8 lower (-6) in a back direction (16 to 48). Shoulder turret a ticks onto 31 (its shot d =
// 32: all five backwards), turret b onto 63 (d = 0: all five forwards).
TEST(Stage2Boss, SweepBShotsGoSlowerBackwards) {
    Bench b;
    b.isolate();
    BossSlot* slot = b.start_attack(7);
    auto* words = reinterpret_cast<std::int16_t*>(slot->data);
    words[0] = 5;
    b.s.run(1);
    // The turrets stand at their targets, one step short of 31 and 63 by their own steps.
    const std::int8_t step_a = static_cast<std::int8_t>(slot->data[12]), step_b = static_cast<std::int8_t>(slot->data[13]);
    ASSERT_TRUE(std::abs(step_a) == 1 && std::abs(step_b) == 1);
    const std::uint8_t dir_a = static_cast<std::uint8_t>((31 - step_a) & 63), dir_b = static_cast<std::uint8_t>((63 - step_b) & 63);
    words[7] = dir_a;
    words[8] = dir_b;
    arcade_byte_write(b.s.entity(4), 26, dir_a);
    arcade_byte_write(b.s.entity(5), 26, dir_b);
    const std::size_t before = b.s.bullets.size();
    std::vector<test_support::ScenarioBullet> shots;
    for (int i = 0; i < 40 && shots.empty(); ++i) {
        b.s.run(1);
        for (std::size_t k = before; k < b.s.bullets.size(); ++k)
            if (b.s.bullets[k].type == 7) shots.push_back(b.s.bullets[k]);
    }
    ASSERT_EQ(shots.size(), 10u);
    const auto speed_add = test_support::type_speed_add(7);
    const int turns[5] = {0, 6, 12, -6, -12};
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const bool from_a = i < 5;
        const int d = (from_a ? 32 : 0) + turns[i % 5];
        EXPECT_EQ(shots[i].direction, (d & 63) * 4);
        EXPECT_EQ(static_cast<std::int8_t>(shots[i].speed - speed_add - g_bullet_speed_bonus - g_hyper_bullet_speed),
                  from_a ? -6 : 2);
    }
}

}  // namespace stage2_boss_test_cases

namespace stage2_boss_test_cases {

// Where each attack's bullets leave, where they head and how fast, in the first frame that fires.
// Offsets are added to a part's position half by half; an offset built of two pairs first is one
// 32-bit sum (a negative short half borrows from the long one, as the arcade adds them).
std::uint32_t packed(int along, int across) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(along)) << 16 | static_cast<std::uint16_t>(across);
}
std::uint32_t halves_add(std::uint32_t at, std::uint32_t offset) {
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>((at >> 16) + (offset >> 16))) << 16 |
           static_cast<std::uint16_t>((at & 0xFFFF) + (offset & 0xFFFF));
}

// The first volley of `attack` on an isolated bench of `loop`, each origin less `part`'s place.
std::vector<ShotRow> first_fired(std::uint8_t attack, std::int16_t word0, std::int16_t word1, std::uint16_t loop,
                                 std::size_t part) {
    Bench b(loop);
    b.isolate();
    return first_fired(b, attack, word0, word1, part);
}

TEST(Stage2Boss, EachAttackFiresFromItsMuzzlesAtItsDirectionsAndSpeeds) {
    constexpr std::size_t SIDE_GUN_A = 6, SIDE_GUN_B = 7;
    {
        SCOPED_TRACE("shoulder cannon: the four muzzles off the torso, straight down (32 x 4), speed -2");
        const std::vector<ShotRow> v = first_fired(13, 0, 1, 0, TORSO);
        const std::uint32_t muzzles[4] = {packed(-1600, -3968), packed(-1600, -3072), packed(-640, -1792),
                                          packed(-640, 256)};
        ASSERT_EQ(v.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(v[i].origin, muzzles[i]) << i;
            EXPECT_EQ(v[i].direction, 128) << i;
            EXPECT_EQ(v[i].speed, -2) << i;
            EXPECT_EQ(v[i].type, 7) << i;
        }
    }
    {
        SCOPED_TRACE("shoulder cannon, second loop: speed 18, each doubled by the fire at 18 + 6");
        const std::vector<ShotRow> v = first_fired(13, 0, 1, 1, TORSO);
        ASSERT_EQ(v.size(), 8u);
        EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const ShotRow& f) { return f.speed == 18; }), 4);
        EXPECT_EQ(std::count_if(v.begin(), v.end(), [](const ShotRow& f) { return f.speed == 24; }), 4);
    }
    {
        SCOPED_TRACE("side gun: gun b at (-0x900, 0x80), then gun a at (-0x900, -0x80), straight down, speed 0");
        const std::vector<ShotRow> b_side = first_fired(3, 0, 0, 0, SIDE_GUN_B);
        const std::vector<ShotRow> a_side = first_fired(3, 0, 0, 0, SIDE_GUN_A);
        ASSERT_EQ(b_side.size(), 2u);
        ASSERT_EQ(a_side.size(), 2u);
        EXPECT_EQ(b_side[0].origin, packed(-0x900, 0x80));
        EXPECT_EQ(a_side[1].origin, packed(-0x900, -0x80));
        for (const ShotRow& f : b_side) {
            EXPECT_EQ(f.direction, 128);
            EXPECT_EQ(f.speed, 0);
            EXPECT_EQ(f.type, 7);
        }
    }
    {
        SCOPED_TRACE("knee gun: turret 2's D, D + 12, D - 12 at speed -1");
        const std::vector<ShotRow> v = first_fired(10, 1, 0, 0, 2);
        ASSERT_EQ(v.size(), 3u);
        const int turns[3] = {0, 12, -12};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<std::int8_t>(v[i].direction - v[0].direction), turns[i]) << i;
            EXPECT_EQ(v[i].speed, -1) << i;
            EXPECT_EQ(v[i].type, 7) << i;
        }
    }
}

}  // namespace stage2_boss_test_cases

namespace stage2_boss_test_cases {

// The parts stand at their fixed offsets from the torso (to the 1/64 pixel a packed add may carry),
// and each is drawn on layer 2 at its position less its own pair (one 32-bit subtraction), found
// by its size word.
TEST(Stage2Boss, ThePartsFollowTheTorsoAndAreDrawnAtTheirOffsets) {
    Bench b;
    b.isolate();
    b.s.run(5);
    const auto at = [&](std::size_t e) { return packed(b.s.entity(e)->y, b.s.entity(e)->x); };
    const std::uint32_t torso = at(TORSO);
    const struct {
        std::size_t entity;
        int along, across;
    } follows[] = {{1, -6144, 768}, {2, -4544, 1728}, {3, -4544, -1728}, {4, -64, 3264},
                   {5, -64, -3264}, {6, 1344, 5248}, {7, 1344, -5248}, {8, -768, 0}};
    for (const auto& f : follows) {
        SCOPED_TRACE(f.entity);
        // The pair is added as one packed long: a negative short half may carry a 1/64 pixel.
        EXPECT_NEAR(static_cast<std::int16_t>((at(f.entity) >> 16) - (torso >> 16)), f.along, 1);
        EXPECT_EQ(static_cast<std::int16_t>(at(f.entity) - torso), f.across);
    }

    std::multimap<std::uint16_t, std::uint32_t> drawn;  // size word -> sprite position words
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer2);
    for (std::size_t i = 0; i < sprite_queue_used(SpriteCategory::layer2) / SPRITE_ENTRY_BYTES; ++i)
        drawn.insert({e[i].size, static_cast<std::uint32_t>(e[i].position_long) << 16 | e[i].position_short});
    const auto words = [](std::uint32_t pair, std::uint32_t less) { return test_support::sprite_words_at(pair - less); };
    const auto lower = at(1) - 0x300;  // the lower part's short axis lowered first (0x1C00-ish: no borrow)
    const struct {
        const char* name;
        std::uint16_t size;
        std::vector<std::uint32_t> positions;
    } parts[] = {
        {"lower", 0x1480, {words(lower, 0x13FF1000)}},
        {"shoulder cannon", 0x1298, {words(torso, 0x0DFF1300)}},
        {"shoulder turret mount", 0x0C98, {words(torso, 0x15FF1300)}},
        {"torso", 0x1230, {words(torso, 0x11FF0600)}},
        {"side guns", 0x0A20, {words(at(6), 0x09FF0400), words(at(7), 0x09FF0400)}},
        {"turrets", 0x0620, {words(at(2), 0x05FF0400), words(at(3), 0x05FF0400)}},
        {"shoulder turrets", 0x0A30, {words(at(4), 0x09FF0600), words(at(5), 0x09FF0600)}},
        {"radome", 0x0418, {words(at(8), 0x03FF0300)}},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.name);
        std::multiset<std::uint32_t> seen, want(p.positions.begin(), p.positions.end());
        const auto [from, to] = drawn.equal_range(p.size);
        for (auto it = from; it != to; ++it) seen.insert(it->second);
        EXPECT_EQ(seen, want);
    }
}

}  // namespace stage2_boss_test_cases

namespace stage2_boss_test_cases {

// The body spread with the mode's usual parameters (step 2, speed -5, types 4 then 5): the first
// fan of type 4 at -5, its centre and three each side 2 apart; nine frames later the second of
// type 5 at -5 + 10, ten each side 4 apart, around the same direction. Both leave the torso at
// (0x0800, 0) plus the 2CC ring offset of the fan's direction, as one 32-bit sum.
TEST(Stage2Boss, TheBodySpreadsFansLeaveTheTorsoWithTheirTypesSpeedsAndSteps) {
    std::map<int, std::uint32_t> torso_at;  // before the bench, which may run its probes to its end
    Bench b;
    b.isolate();
    b.s.add_pass_probe([&](EnemyScenario& s, int frame) {
        if (const EnemyEntity* e = s.entity(TORSO)) torso_at[frame] = packed(e->y, e->x);
    });
    BossSlot* slot = b.start_attack(14);
    slot->data[1] = 2;
    reinterpret_cast<std::int16_t*>(slot->data)[1] = -5;
    reinterpret_cast<std::int16_t*>(slot->data)[2] = 4;
    reinterpret_cast<std::int16_t*>(slot->data)[3] = 5;
    const std::size_t before = b.s.bullets.size();
    b.s.run(12);
    std::map<int, std::vector<test_support::ScenarioBullet>> fans;
    for (std::size_t i = before; i < b.s.bullets.size(); ++i) fans[b.s.bullets[i].frame].push_back(b.s.bullets[i]);
    ASSERT_EQ(fans.size(), 2u);
    const struct {
        std::uint16_t type;
        int speed, step, each_side;
    } want[2] = {{4, -5, 2, 3}, {5, 5, 4, 10}};
    int centre = -1;
    std::size_t n = 0;
    for (const auto& [frame, fan] : fans) {
        SCOPED_TRACE(n);
        const auto& w = want[n++];
        ASSERT_EQ(fan.size(), static_cast<std::size_t>(1 + 2 * w.each_side));
        const int d = fan[0].direction;  // the centre goes first
        if (centre < 0) centre = d;
        EXPECT_EQ(d, centre) << "both fans around the direction taken at the start";
        std::multiset<int> turns, expected{0};
        for (int k = 1; k <= w.each_side; ++k) expected.insert({k * w.step, -k * w.step});
        // The 2CC ring offset: the unit vector of ((d + 2) & 0xFC) / 4 times 4.
        const std::uint32_t origin = halves_add(torso_at.at(frame), 0x08000000u + test_support::rule_ring(((d + 2) & 0xFC) / 4, 4));
        for (const auto& x : fan) {
            turns.insert(static_cast<std::int8_t>(x.direction - d));
            EXPECT_EQ(x.type, w.type);
            const int add = test_support::type_speed_add(x.type);
            EXPECT_EQ(static_cast<std::int8_t>(x.speed - add - g_bullet_speed_bonus - g_hyper_bullet_speed), w.speed);
            EXPECT_EQ(x.origin, origin) << std::hex << x.origin;
        }
        EXPECT_EQ(turns, expected);
    }
}

}  // namespace stage2_boss_test_cases
