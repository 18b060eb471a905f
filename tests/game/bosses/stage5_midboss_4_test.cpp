// The fourth stage-5 mid-boss on the kind bench: the arrival that starts it, the fan timings of
// the first and later fans, the beams every 41 frames, the leave on scroll line 224 only, the
// largest-part damage and the per-hit score without a kill score, and the wave beam's charge,
// spread, recoil, box and end with its mid-boss.
#include "game/bosses/stage5_midboss_4.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_bench.hpp"

namespace stage5_midboss_4_test_cases {

using test_support::EnemyScenario;
using test_support::ScenarioPosition;

class Stage5Midboss4 : public testing::Test {
protected:
    void SetUp() override {
        test_support::midboss_bench_start_no_chains();
    }
    void TearDown() override {
        g_enemy_signal_1 = 0;
        g_bullet_limit_raised_1 = 0;
        g_no_enemy_bullets = 0;
        g_scroll_line = 0;
    }
    // The gunship requested at (0x5000, 0x1C00), player 1 at (0x1000, 0x1C00); the bullets of each
    // frame by type, emptied every frame.
    void gunship(EnemyScenario& s) {
        s.player1(0x1000, 0x1C00).record();
        s.request(STAGE5_MIDBOSS4_KIND, -1);
        arcade_word_write(reg_a0, 22, 0x5000);
        arcade_word_write(reg_a0, 24, 0x1C00);
        watch(s);
    }
    void watch(EnemyScenario& s) {
        s.add_pass_probe([this](EnemyScenario& sc, int frame) {
            for (const auto& b : sc.bullets)
                if (b.frame == frame) ++fired_[frame][b.type];
            bullets_clear();
            sprite_lists_reset();
        });
    }
    std::map<int, std::map<std::uint16_t, int>> fired_;
};

std::vector<int> gaps(const std::vector<int>& frames) {
    std::vector<int> out;
    for (std::size_t i = 1; i < frames.size(); ++i) out.push_back(frames[i] - frames[i - 1]);
    return out;
}

// The arrival slows from 36 and, in its entrance images, requests the gunship at its own position
// once, then leaves; the gunship raises its signal.
// The arrival loads sprite palettes 18, 19 and 20 and no other sprite palette.
TEST_F(Stage5Midboss4, TheArrivalLoadsSpritePalettes18To20Only) {
    using namespace boss_palette_checks;
    EnemyScenario s;
    s.place(67, s.path({0x30, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 158).player1(0x1000, 0x1C00).record();
    fill_sprite_bank();
    s.run(1);
    for (const std::size_t n : {18, 19, 20}) EXPECT_FALSE(untouched(g_palette_bank_b, n));
    expect_others_untouched(g_palette_bank_b, {18, 19, 20});
}

TEST_F(Stage5Midboss4, ArrivalStartsTheGunship) {
    EnemyScenario s;
    s.place(67, s.path({0x30, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 158).player1(0x1000, 0x1C00).record();
    s.run(140);
    int requested = 0, at = 0;
    for (const auto& r : s.requests)
        if (r.kind == STAGE5_MIDBOSS4_KIND) {
            ++requested;
            at = r.frame;
            const ScenarioPosition& p = s.positions()[static_cast<std::size_t>(r.frame - 1)];
            EXPECT_EQ(r.state[0], static_cast<std::uint16_t>(p.y));
            EXPECT_EQ(r.state[1], static_cast<std::uint16_t>(p.x));
            EXPECT_GT(p.y, 0x3000) << "it came down the field";
        }
    EXPECT_EQ(requested, 1);
    EXPECT_NE(s.removal_frame(), 0);
    EXPECT_EQ(s.removal_frame(), at + 3) << "the next entrance image";
    EXPECT_EQ(g_enemy_signal_1, 1);
}

// The first fan: 23-shot volleys every 37 frames and 5-shot aimed volleys every 33, for 256 frames;
// later fans: every 19 frames for 320. The beams in between, every 41 frames.
TEST_F(Stage5Midboss4, FanTimingsAndBeams) {
    EnemyScenario s;
    gunship(s);
    s.run(4000);
    std::vector<int> fan, aimed, beams;
    for (const auto& f : fired_) {
        if (f.second.count(11) != 0 && f.second.at(11) == 23) fan.push_back(f.first);
        if (f.second.count(4) != 0) {
            EXPECT_EQ(f.second.at(4), 5);
            aimed.push_back(f.first);
        }
    }
    for (const auto& r : s.requests)
        if (r.kind == STAGE5_MIDBOSS4_BEAM_KIND) beams.push_back(r.frame);
    ASSERT_GE(fan.size(), 20u);
    ASSERT_GE(beams.size(), 3u);
    const auto fan_gaps = gaps(fan);
    // The first fan: from its second frame, a volley of each kind every 37 and 33 frames.
    EXPECT_EQ(fan.front(), aimed.front());
    std::size_t i = 0;
    for (; i < fan_gaps.size() && fan[i + 1] <= fan.front() + 255; ++i) EXPECT_EQ(fan_gaps[i], 37) << i;
    EXPECT_EQ(i, 255u / 37);
    // The next fan comes after the beams; its volleys every 19 frames.
    std::size_t later = i + 1;
    ASSERT_LT(later, fan.size());
    EXPECT_GT(fan[later], beams.front());
    int run = 0;
    for (std::size_t k = later; k + 1 < fan.size() && fan_gaps[k] == 19; ++k) ++run;
    EXPECT_EQ(run, 319 / 19) << "a 320-frame fan";
    const auto beam_gaps = gaps(beams);
    EXPECT_EQ(beam_gaps.front(), 41);
    EXPECT_EQ(gaps(aimed).front(), 33);
}

// The leave starts on line 224 only; hits then flash and score but take no hit points; it goes
// sideways and is removed past the edge, clearing its signal.
TEST_F(Stage5Midboss4, LeavesOnLine224Only) {
    for (const std::uint16_t line : {223, 224, 225}) {
        SCOPED_TRACE(line);
        EnemyScenario s;
        gunship(s);
        s.run(3);
        g_scroll_line = line;
        s.damage(10, 0, 1000);
        s.run(8);
        const bool leaving = arcade_byte_read(s.slot(), S5MB4_LEAVING) != 0;
        EXPECT_EQ(leaving, line == STAGE5_MIDBOSS4_LEAVE_LINE);
        EXPECT_EQ(static_cast<std::int32_t>(arcade_long_read(s.slot(), S5MB4_HIT_POINTS)),
                  STAGE5_MIDBOSS4_HIT_POINTS - (leaving ? 0 : 1000));
        EXPECT_FALSE(s.scores.empty());
        if (!leaving) continue;
        g_scroll_line = 300;
        s.run(400);
        EXPECT_NE(s.removal_frame(), 0);
        EXPECT_EQ(g_enemy_signal_1, 0);
    }
}

// Hits on several parts in one frame count the largest; the kill gives no kill score, only the
// per-hit one; dying, it cancels bullets, explodes and goes.
TEST_F(Stage5Midboss4, LargestPartDamageAndNoKillScore) {
    EnemyScenario s;
    gunship(s);
    // The hull and both cannons draw with palette 18 (the low byte of their word 14); the hit frame
    // flashes all three to 31 (18 XOR 0x0D).
    std::map<int, std::vector<int>> palettes;
    s.add_probe([&](EnemyScenario& sc, int frame) {
        if (sc.slot() == nullptr || frame > 6) return;
        for (std::size_t i = 0; i < 3; ++i) palettes[frame].push_back(sc.entity(i)->colour & 0xFF);
    });
    s.damage(5, 0, 100).damage(5, 1, 3000).damage(5, 2, 2000);
    s.run(6);
    EXPECT_EQ(palettes[4], (std::vector<int>{18, 18, 18}));
    EXPECT_EQ(palettes[5], (std::vector<int>{31, 31, 31}));
    EXPECT_EQ(palettes[6], (std::vector<int>{18, 18, 18}));
    EXPECT_EQ(static_cast<std::int32_t>(arcade_long_read(s.slot(), S5MB4_HIT_POINTS)), STAGE5_MIDBOSS4_HIT_POINTS - 3000);
    for (int f = 10; f < 13; ++f) s.damage(f, 0, 0x7FFF);
    s.run(300);
    std::set<std::uint32_t> values;
    for (const auto& sc : s.scores) values.insert(sc.value);
    EXPECT_EQ(values.size(), 1u) << "each hit frame scores the same, the kill frame too";
    EXPECT_NE(s.removal_frame(), 0);
    EXPECT_EQ(g_enemy_signal_1, 0);
    EXPECT_GE(s.explosions.size(), 12u + 6u);
}

// A beam: charge 24 frames harmless, then 45 bullets (47 in the second loop) from the body in one
// frame, the box meeting the players, the cannon kicked back; gone 38 frames later, or on the
// update after its mid-boss is gone.
TEST_F(Stage5Midboss4, WaveBeam) {
    for (const int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        fired_.clear();
        EnemyScenario s;
        s.loop(static_cast<std::uint16_t>(loop));
        s.player1(0x1000, 0x1C00).record();
        s.request(STAGE5_MIDBOSS4_KIND, -1);
        arcade_word_write(reg_a0, 22, 0x5000);
        arcade_word_write(reg_a0, 24, 0x1C00);
        watch(s);
        s.run(1);
        // The gunship's own fans stopped; a side-1 beam from it.
        arcade_word_write(s.entity(4), S5MB4_ATTACK_TYPE, 0xFFFF);
        EnemyEntity* const body = s.entity(0);
        s.request(STAGE5_MIDBOSS4_BEAM_KIND, -1);
        arcade_long_write(reg_a0, S5BEAM_PARENT, pc_arcade_address_encode(body));
        arcade_word_write(reg_a0, S5BEAM_SIDE, 1);
        std::map<int, std::uint16_t> flag;
        std::map<int, std::int16_t> recoil;
        int beam_slot = -1;
        s.add_probe([&](EnemyScenario& sc, int frame) {
            for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
                if (g_enemy_slots[i].in_use != 0 && static_cast<int>(i) != sc.slot_index()) beam_slot = static_cast<int>(i);
            if (beam_slot >= 0 && g_enemy_slots[beam_slot].in_use != 0) flag[frame] = EnemyScenario::slot_entity(beam_slot)->flags;
            recoil[frame] = sc.entity(1)->sprite_dy;
        });
        s.run(70);
        ASSERT_GE(beam_slot, 0);
        int fire_frame = 0;
        for (const auto& f : fired_)
            if (f.second.count(11) != 0 && f.second.at(11) >= 45) {
                EXPECT_EQ(f.second.at(11), loop == 0 ? 45 : 47);
                fire_frame = f.first;
            }
        ASSERT_NE(fire_frame, 0);
        const int first = flag.begin()->first;
        EXPECT_EQ(fire_frame - first + 1, 24) << "fires on its 24th frame";
        EXPECT_EQ(flag[fire_frame - 1], 0x8000);
        EXPECT_EQ(flag[fire_frame], 0x8001);
        EXPECT_GT(recoil[fire_frame], 0);
        EXPECT_EQ(flag.rbegin()->first, fire_frame + 37) << "the wave's 38 frames";
    }
}

TEST_F(Stage5Midboss4, BeamEndsWithItsMidbossAndInTheNoBulletGame) {
    for (const bool no_bullets : {false, true}) {
        SCOPED_TRACE(no_bullets);
        EnemyScenario s;
        gunship(s);
        s.run(1);
        s.request(STAGE5_MIDBOSS4_BEAM_KIND, -1);
        arcade_long_write(reg_a0, S5BEAM_PARENT, pc_arcade_address_encode(s.entity(0)));
        arcade_word_write(reg_a0, S5BEAM_SIDE, 0);
        s.run(2);
        int live = 0;
        for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) live += g_enemy_slots[i].in_use != 0 ? 1 : 0;
        ASSERT_EQ(live, 2);
        if (no_bullets)
            g_no_enemy_bullets = 1;
        else
            g_enemy_signal_1 = 0;
        s.run(1);
        live = 0;
        for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i) live += g_enemy_slots[i].in_use != 0 ? 1 : 0;
        EXPECT_EQ(live, 1);
        g_no_enemy_bullets = 0;
    }
}

}  // namespace stage5_midboss_4_test_cases
