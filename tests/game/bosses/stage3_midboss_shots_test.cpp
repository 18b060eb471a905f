// What the player sees of the third stage's mid-boss's attacks: where the side units' fans and
// aimed shots and the body's fans leave, their directions, speeds and types. Expected values come
// from the attacks' rules: the units' aims, their draw offsets and the muzzle tables.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/stage3_midboss.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/attack_runner.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/midboss_bench.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace stage3_midboss_shots_test_cases {

using test_support::EnemyScenario;
using test_support::ShotRow;
using test_support::offset_from;
using test_support::pair_of;
using test_support::rule_aim256;
using test_support::same_shots;

constexpr std::uint8_t MIDBOSS = 18;

class Stage3MidbossShots : public testing::Test {
protected:
    void SetUp() override { test_support::midboss_bench_start_fresh_rank(); }
    void TearDown() override {
        g_enemy_signal_4 = g_enemy_signal_e = 0;
        g_scroll_line = 0;
    }
    // The mid-boss started at scroll line 200; after every enemy pass its mode, its body and
    // units, and that frame's bullets.
    void place(EnemyScenario& s) {
        s.place(MIDBOSS, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 200).objects().record();
        s.add_pass_probe([this](EnemyScenario& sc, int frame) {
            if (sc.removal_frame() != 0 || sc.slot() == nullptr || sc.slot()->in_use == 0) return;
            mode[frame] = arcade_word_read(sc.slot(), S3MB_MODE);
            for (std::size_t e = 0; e < 3; ++e) parts[frame][e] = *sc.entity(e);
        });
        test_support::AttackPlan plan = test_support::watch_plan(s);
        plan.keep_bullets = true;  // the bullets fly on as in play
        rec.emplace(s, plan);
    }
    // The bullets fired so far as rows, by frame (the bench's).
    std::map<int, std::vector<ShotRow>> shots() const { return test_support::rows_by_frame(rec->run().shots); }
    // The frames in mode `m` (or its repeat, m + 2, for the attacks) that fired bullets of `type`.
    std::vector<int> firing(std::uint16_t m, std::uint16_t type) const {
        std::vector<int> out;
        for (const auto& [frame, list] : shots()) {
            const auto at = mode.find(frame);
            if (at == mode.end() || (at->second != m && !(m < 3 && at->second == m + 2))) continue;
            for (const auto& b : list)
                if (b.type == type) {
                    out.push_back(frame);
                    break;
                }
        }
        return out;
    }
    // The rows of the bullets of `type` fired on `frame`, their speed words under that frame's
    // speed bonuses.
    std::vector<ShotRow> rows_of(int frame, std::uint16_t type) const {
        std::vector<ShotRow> out;
        for (const ShotRow& r : rec->run().shots)
            if (r.frame == frame && r.type == type) out.push_back(r);
        return out;
    }
    std::optional<test_support::AttackRecording> rec;
    std::map<int, std::uint16_t> mode;
    std::map<int, std::array<EnemyEntity, 3>> parts;
};

// Nobody in play, so both units aim at 64-step 32. Attack a: from each unit seven bullets at 20,
// 24, ..., 44, speed word -4, type 4, each from the unit's position plus its draw offset plus the
// 0x2CC offset of its direction. Attack b: from each unit two bullets at 4 x 32 - 2 and + 2 in 256
// steps, speed word 8, type 3, from the unit's position plus its draw offset. (The units take
// their new places after the attack step: a frame's shots leave where they stood the frame before.)
TEST_F(Stage3MidbossShots, TheUnitsFansAndShotsLeaveTheirGuns) {
    EnemyScenario s;
    place(s);
    s.player1_out().player2_out();
    s.run(900);
    const auto fans = firing(1, 4);
    ASSERT_FALSE(fans.empty());
    for (const int f : {fans.front(), fans.back()}) {
        std::vector<ShotRow> expected;
        for (std::size_t u = 0; u < 2; ++u) {
            const EnemyEntity& unit = parts.at(f - 1)[1 + u];  // the units move after the attack step
            const std::uint32_t p = pair_of(unit.y, unit.x);
            for (int d = 20; d <= 44; d += 4) {
                const std::uint32_t offset = test_support::ring_entry64(4, d) + pair_of(unit.sprite_dy, unit.sprite_dx);
                expected.push_back({f, 4, 4 * d, -4, offset_from(p, offset)});
            }
        }
        EXPECT_TRUE(same_shots(rows_of(f, 4), expected)) << "attack a's fans, frame " << f;
    }
    const auto aimed = firing(2, 3);
    ASSERT_FALSE(aimed.empty());
    for (const int f : {aimed.front(), aimed.back()}) {
        std::vector<ShotRow> expected;
        for (std::size_t u = 0; u < 2; ++u) {
            const EnemyEntity& unit = parts.at(f - 1)[1 + u];
            const std::uint32_t from = offset_from(pair_of(unit.y, unit.x), pair_of(unit.sprite_dy, unit.sprite_dx));
            expected.push_back({f, 3, 126, 8, from});
            expected.push_back({f, 3, 130, 8, from});
        }
        EXPECT_TRUE(same_shots(rows_of(f, 3), expected)) << "attack b's shots, frame " << f;
    }
}

// Once the timer has blown both units off, the body's fans: 9 bullets at the aim d from the body
// minus 32, in steps of 8, speed word 7, type 4, each from the body plus the 0x432 offset of its
// direction plus 0xA00 toward smaller long coordinates.
TEST_F(Stage3MidbossShots, TheBodysFansLeaveBelowIt) {
    EnemyScenario s;
    place(s);
    s.player1(0x1000, 0x1C00).player2_out();
    s.run(1400);
    const auto fans = firing(STAGE3_MIDBOSS_BODY_FANS, 4);
    ASSERT_GE(fans.size(), 2u);
    for (const int f : {fans[0], fans[1]}) {
        const EnemyEntity& body = parts.at(f)[0];
        const std::uint32_t p = pair_of(body.y, body.x);
        const int d = rule_aim256(p, 0x1000, 0x1C00);
        std::vector<ShotRow> expected;
        for (int k = 0; k < 9; ++k) {
            const int direction = (d - 32 + 8 * k) & 0xFF;
            expected.push_back({f, 4, direction, 7, offset_from(p, test_support::ring_entry(6, direction) + 0xF6000000u)});
        }
        EXPECT_TRUE(same_shots(rows_of(f, 4), expected)) << "the body's fans, frame " << f;
    }
}

}  // namespace stage3_midboss_shots_test_cases
