// The third stage-5 mid-boss on the kind bench: the quiet entry, the delay, the spiral and sweep
// cycle in both loops, the hit points and the kill in any phase with its score, explosions,
// 96 cancel frames and removal, the stopped enemies, and the leave past the field's edge.
#include "game/bosses/stage5_midboss_3.hpp"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/bosses/boss_palette_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_bench.hpp"

namespace stage5_midboss_3_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t KIND = 71;

class Stage5Midboss3 : public testing::Test {
protected:
    void SetUp() override {
        test_support::midboss_bench_start();
    }
    void TearDown() override {
        g_enemy_signal_2 = 0;
        g_bullet_limit_raised_1 = 0;
        g_enemies_stopped = 0;
        g_scroll_line = 0;
    }
    // The mid-boss at (0x4000, 0x1C00); the bullets of each frame by type, emptied every frame.
    std::map<int, std::map<std::uint16_t, int>>& place(EnemyScenario& s) {
        s.place(KIND, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 352).player1(0x1000, 0x1800).record();
        fired_.clear();
        s.add_pass_probe([this](EnemyScenario& sc, int frame) {
            for (const auto& b : sc.bullets)
                if (b.frame == frame) ++fired_[frame][b.type];
            cancels_ += g_bullet_cancel != 0 ? 1 : 0;
            drawn_ += g_sprite_layer1_used != 0 ? 1 : 0;
            bullets_clear();
            sprite_lists_reset();
            if (first_main_ == 0 && sc.slot() != nullptr && sc.slot()->in_use != 0) {
                const std::uint16_t timer = arcade_word_read(sc.slot(), 28);
                if (timer != 0 && timer < STAGE5_MIDBOSS3_QUIET_FRAMES) first_main_ = frame - (383 - timer);
            }
        });
        return fired_;
    }
    std::map<int, std::map<std::uint16_t, int>> fired_;
    int first_main_ = 0;  // the frame of the kind's first per-frame step
    int cancels_ = 0, drawn_ = 0;  // frames with a cancel request, with a layer-1 sprite
};

// Frames that fired bullets of `type` within [from, to).
std::vector<int> firing_frames(const std::map<int, std::map<std::uint16_t, int>>& fired, std::uint16_t type, int from,
                               int to) {
    std::vector<int> out;
    for (const auto& f : fired)
        if (f.first >= from && f.first < to && f.second.count(type) != 0) out.push_back(f.first);
    return out;
}

// 384 + 28 quiet frames and the 192-frame delay, then spiral (a volley every fifth frame) and
// sweep (pairs on five frames, then a pause of 2 or 3), 600 frames each, and the spiral again.
// Its start loads its palette into sprite palette 16 and no other sprite palette.
TEST_F(Stage5Midboss3, ItsStartLoadsSpritePalette16Only) {
    using namespace boss_palette_checks;
    EnemyScenario s;
    place(s);
    fill_sprite_bank();
    s.run(1);
    EXPECT_FALSE(untouched(g_palette_bank_b, 16));
    expect_others_untouched(g_palette_bank_b, {16});
}

TEST_F(Stage5Midboss3, QuietEntryThenSpiralAndSweepAlternate) {
    EnemyScenario s;
    auto& fired = place(s);
    s.run(2000);
    ASSERT_FALSE(fired.empty());
    const int first = fired.begin()->first;
    const int spiral_from = first - 1;  // the spiral's first frame only counts down
    // The timer's 384th frame is the pause's first, the pause's 28th the delay's first.
    ASSERT_NE(first_main_, 0);
    EXPECT_EQ(spiral_from, first_main_ + 384 + 28 + 192 - 3);
    const auto spiral = firing_frames(fired, 3, spiral_from, spiral_from + 600);
    ASSERT_EQ(spiral.size(), 120u);
    for (std::size_t i = 0; i < spiral.size(); ++i) {
        EXPECT_EQ(spiral[i], first + 5 * static_cast<int>(i));
        EXPECT_EQ(fired.at(spiral[i]).at(3), 8) << "four opposite pairs";
    }
    // The spiral's 600th frame is the sweep's first.
    EXPECT_TRUE(firing_frames(fired, 4, 0, spiral_from + 599).empty());
    const auto sweep = firing_frames(fired, 4, spiral_from + 599, spiral_from + 1199);
    EXPECT_TRUE(firing_frames(fired, 3, spiral_from + 600, spiral_from + 1200).empty());
    // Runs of five firing frames, separated by pauses of two or three frames.
    ASSERT_GT(sweep.size(), 300u);
    std::vector<int> runs{1};
    std::set<int> gaps;
    for (std::size_t i = 1; i < sweep.size(); ++i) {
        if (sweep[i] == sweep[i - 1] + 1) {
            ++runs.back();
        } else {
            gaps.insert(sweep[i] - sweep[i - 1] - 1);
            runs.push_back(1);
        }
    }
    for (std::size_t i = 1; i + 1 < runs.size(); ++i) EXPECT_EQ(runs[i], 5) << i;
    EXPECT_EQ(gaps, (std::set<int>{2, 3}));
    EXPECT_TRUE(firing_frames(fired, 4, spiral_from + 1199, spiral_from + 1800).empty());
    EXPECT_EQ(firing_frames(fired, 3, spiral_from + 1199, spiral_from + 1300).front(), spiral_from + 1200)
        << "the spiral again from the frame after the sweep's last";
    EXPECT_EQ(g_slowdown_boss_allowed, 0);
}

// The second loop: runs of four, and the pairs alternate between the doubled and the single
// entry volley by volley.
TEST_F(Stage5Midboss3, SecondLoopSweepRunsOfFourAlternating) {
    EnemyScenario s;
    s.loop(1);
    auto& fired = place(s);
    s.run(1850);
    ASSERT_FALSE(fired.empty());
    const int spiral_from = fired.begin()->first - 1;
    EXPECT_EQ(fired.begin()->second.at(3), 16) << "each spiral shot a pair";
    const auto sweep = firing_frames(fired, 4, spiral_from + 599, spiral_from + 1199);
    ASSERT_GT(sweep.size(), 200u);
    std::vector<int> counts;
    int run = 1, longest = 1;
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        counts.push_back(fired.at(sweep[i]).at(4));
        if (i > 0) run = sweep[i] == sweep[i - 1] + 1 ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    EXPECT_EQ(longest, 4);
    EXPECT_EQ(std::max(counts[0], counts[1]), 2 * std::min(counts[0], counts[1])) << "doubled, then single";
    ASSERT_NE(counts[0], counts[1]);
    for (std::size_t i = 2; i < counts.size(); ++i) EXPECT_EQ(counts[i], counts[i % 2]) << i;
}

using test_support::bcd_add;

// Four full hits kill it in any phase: the kill score on the killing frame, 14 explosions, the
// scroll released, 96 frames of cancels with the body gone, then the removal.
TEST_F(Stage5Midboss3, KillInAnyPhase) {
    for (const int kill : {20, 400, 700, 1300}) {
        SCOPED_TRACE(kill);
        p1_chain_state_clear();
        p2_chain_state_clear();
        cancels_ = 0;
        EnemyScenario s;
        place(s);
        for (int f = kill - 3; f <= kill; ++f) s.damage(f, 0, 0x7FFF, 1);
        std::map<int, std::uint32_t> pending;
        s.add_probe([&](EnemyScenario&, int frame) { pending[frame] = g_p2_score_pending; });
        s.run(kill + 120);
        const std::uint32_t kill_score = ivory_crown_active() ? 0x600 : 0x1000;
        std::uint32_t sum = 0;
        for (const auto& sc : s.scores) {
            EXPECT_EQ(sc.credit, 0x08);
            if (sc.frame == kill) sum = sc.value;
        }
        std::uint32_t hit_only = 0;
        for (const auto& sc : s.scores)
            if (sc.frame == kill - 1) hit_only = sc.value;
        EXPECT_EQ(sum, bcd_add(hit_only, kill_score));
        int blasts = 0;
        for (const auto& e : s.explosions) blasts += e.frame == kill ? 1 : 0;
        EXPECT_EQ(blasts, 14);
        EXPECT_EQ(cancels_, 96);
        EXPECT_EQ(s.removal_frame(), kill + 96);
        bool cleared = false;
        for (const auto& sig : s.signals())
            if (std::string(sig.name) == "g_enemy_signal_2" && sig.value == 0) cleared = sig.frame == kill;
        EXPECT_TRUE(cleared);
    }
}

// Three full hits leave it alive with its hit points down by three times 0x7FFF.
TEST_F(Stage5Midboss3, HitsLowerTheHitPointsAndFlash) {
    EnemyScenario s;
    place(s);
    s.damage(10, 0, 0x7FFF).damage(11, 0, 0x7FFF).damage(12, 0, 0x7FFF);
    std::map<int, int> palette;
    s.add_probe([&](EnemyScenario& sc, int frame) { palette[frame] = sc.entity(0)->colour & 0xFF; });
    s.run(14);
    EXPECT_EQ(static_cast<std::int32_t>(arcade_long_read(s.slot(), S5MB3_HIT_POINTS)),
              STAGE5_MIDBOSS3_HIT_POINTS - 3 * 0x7FFF);
    EXPECT_EQ(palette[9], 16);
    EXPECT_EQ(palette[10], 31);
    EXPECT_EQ(palette[11], 16);
    EXPECT_EQ(palette[12], 31);
    EXPECT_EQ(palette[13], 16);
    EXPECT_EQ(s.removal_frame(), 0);
}

// Stopped enemies: no hits taken and no attack steps, but the body is still drawn.
TEST_F(Stage5Midboss3, StoppedEnemiesHoldEverything) {
    EnemyScenario s;
    place(s);
    s.run(5);
    g_enemies_stopped = 1;
    s.damage(6, 0, 0x7FFF);
    drawn_ = 0;
    s.run(800);
    EXPECT_EQ(static_cast<std::int32_t>(arcade_long_read(s.slot(), S5MB3_HIT_POINTS)), STAGE5_MIDBOSS3_HIT_POINTS);
    EXPECT_TRUE(fired_.empty());
    EXPECT_EQ(arcade_word_read(s.slot(), 28), STAGE5_MIDBOSS3_QUIET_FRAMES - 5);
    EXPECT_EQ(drawn_, 800);
}

// Once above the edge (long axis -0x3800), reaching it removes the mid-boss without a score.
TEST_F(Stage5Midboss3, LeavesAtTheFieldEdge) {
    for (const std::int16_t y : {-0x3800, -0x37FF}) {
        SCOPED_TRACE(y);
        EnemyScenario s;
        place(s);
        s.run(3);
        s.entity(0)->y = y;
        s.run(2);
        EXPECT_EQ(s.removal_frame() != 0, y == -0x3800);
        EXPECT_TRUE(s.scores.empty());
        if (y == -0x3800) {
            EXPECT_EQ(s.removal_frame(), 4);
            EXPECT_EQ(g_enemy_signal_2, 0);
        }
    }
}

}  // namespace stage5_midboss_3_test_cases
