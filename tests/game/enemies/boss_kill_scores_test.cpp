// The kill scores of the mid-bosses and the bosses, one row a kind or a part that pays: the
// mid-bosses killed on the kill bench as play kills them, the stage bosses fought on the boss
// bench until their defeat by damage, with the clear bonus it sets and the score its kill pays.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/play/items.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/bosses/final_boss_local.hpp"
#include "tests/game/bosses/final_boss_fixture.hpp"
#include "tests/game/enemies/kill_bench.hpp"
#include "tests/game/play/scoring_fixture.hpp"

namespace boss_kill_scores_test_cases {

using kill_bench::kills_of;
using kill_bench::Paid;
using kill_bench::Row;
using test_support::EnemyScenario;

// ---- Where each mid-boss is put ----
// The stage-1 mid-boss at (0x4000, 0x1C00) from line 200, the line stepping on every 8 frames.
void stage1_midboss(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 200).player1(0x1000, 0x1C00);
    s.add_probe([](EnemyScenario&, int frame) { g_scroll_line = static_cast<std::uint16_t>(200 + frame / 8); });
}
// The stage-2 mid-boss holding still at (0x4000, 0x1C00), armed by its path after 30 frames.
void stage2_midboss(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 30, 0x88, 0x01, 0x40, 0x00}), 0, 4, 100)
        .player1(0x1000, 0x1800);
}
// The stage-3 mid-boss at (0x4000, 0x1C00) from line 200.
void stage3_midboss(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 200).player1(0x1000, 0x1800);
}
// The stage-5 mid-boss 3 at (0x4000, 0x1C00) from line 352.
void stage5_midboss3(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 352).player1(0x1000, 0x1800);
}
// The stage-5 mid-boss 5 as its request starts it, rising into the field.
void stage5_midboss5(EnemyScenario& s, std::uint8_t kind) {
    s.player1(0x1000, 0x1800);
    s.request(kind, -1);
}

// Each frame's bullets and sprites dropped (the mid-bosses fire more than the pool holds), the
// signal words, the line and the fades as a mid-boss fight leaves them put back.
void midboss_tidy() {
    bullets_clear();
    sprite_lists_reset();
    g_enemy_signal_0 = g_enemy_signal_1 = g_enemy_signal_2 = g_enemy_signal_3 = 0;
    g_enemy_signal_4 = g_enemy_signal_5 = g_enemy_signal_e = 0;
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
    g_scroll_line = 0;
    fades_reset();
    slowdown_init();
}

// clang-format off
const std::vector<Row>& midboss_rows() {
    static const std::vector<Row> table = {
        // An arm shot off once the fortress attacks (line 216, frame 129); the fortress itself.
        {"13 stage1_midboss, an arm", 13, stage1_midboss, {{1, 2000, 129}}, {{1, 0x26}}},
        {"13 stage1_midboss", 13, stage1_midboss, {{0, 14000, 129}}, {{1, 0x353}}},
        {"140 stage2_midboss", 140, stage2_midboss, {{0, 0x7FFF, 31}, {1, 0x7FFF, 31}}, {{1, 0x457}}},
        // Either side unit shot down; the body.
        {"18 stage3_midboss, side unit 1", 18, stage3_midboss, {{1, 0x7FFF}}, {{1, 0x173}}},
        {"18 stage3_midboss, side unit 2", 18, stage3_midboss, {{2, 0x7FFF}}, {{1, 0x173}}},
        {"18 stage3_midboss", 18, stage3_midboss, {{0, 0x7FFF}}, {{1, 0x712}}},
        {"71 stage5_midboss3", 71, stage5_midboss3, {{0, 0x7FFF}}, {{1, 0x1000}}, {{1, 0x600}}},
        {"76 stage5_midboss5", 76, stage5_midboss5, {{0, 0x7FFF}}, {{1, 0x1000}}, {{1, 0x700}}},
    };
    return table;
}
// clang-format on

TEST(BossKillScores, EveryMidBossPaysItsKillScores) {
    for (const Row& row : midboss_rows()) {
        SCOPED_TRACE(row.name);
        ivory_crown_set(false);
        midboss_tidy();
        EXPECT_EQ(kills_of(row), row.paid);
        midboss_tidy();
    }
}

// The same kills by player 2's shots: player 2 is paid, player 1 nothing.
TEST(BossKillScores, EveryMidBossPaysPlayer2ForItsKills) {
    for (const Row& row : midboss_rows()) {
        SCOPED_TRACE(row.name);
        ivory_crown_set(false);
        midboss_tidy();
        EXPECT_EQ(kills_of(row, 1), row.paid);
        midboss_tidy();
    }
}

#if !EMBER_EDITION
// Every mid-boss in the Ivory Crown edition: its own scores where they differ, the same elsewhere.
TEST(BossKillScores, TheIvoryCrownEditionsMidBossesPayTheirOwnScores) {
    for (const Row& row : midboss_rows()) {
        SCOPED_TRACE(row.name);
        ivory_crown_set(true);
        midboss_tidy();
        Row ivory = row;
        if (!row.ivory.empty()) ivory.paid = row.ivory;
        EXPECT_EQ(kills_of(ivory), ivory.paid);
        midboss_tidy();
    }
    ivory_crown_set(false);
}
#endif

// ---- The stage bosses ----
// A boss placed as the stage places it, player 1 kept in play below it, the whole objects task
// stepped. Every frame from the end of its entrance (g_boss_present byte 1 = 0x17) the part is
// hit, the boss's hit points first set to 100 when the body is the target, until the kill: the
// clear bonus (g_boss_score) it sets and what its score add paid (a boss on stage makes every kill
// a plain add: the chain's first score).
struct BossRow {
    const char* name;
    std::uint8_t kind, spawn_flags;
    std::size_t entity;  // the part hit
    bool body;           // the boss's hit points set to 100 (the body's kill), else the part's own
    std::uint32_t bonus;
    std::uint32_t paid;
    int wait = 0;  // frames of the fight before the hits begin
};

struct BossKill {
    std::uint32_t bonus, paid;
    bool operator==(const BossKill&) const = default;
};
void PrintTo(const BossKill& k, std::ostream* os) {
    *os << std::hex << "{bonus 0x" << k.bonus << ", paid 0x" << k.paid << "}" << std::dec;
}

// `side` 1: the hits are player 2's, and what player 2 was paid is read (player 1 must get nothing).
BossKill boss_kill(const BossRow& row, int side = 0) {
    std::uint32_t& paid = side == 0 ? g_p1_chain_first_score : g_p2_chain_first_score;
    std::uint32_t& other = side == 0 ? g_p2_chain_first_score : g_p1_chain_first_score;
    kill_bench::bench_clean();
    task_reset_all();
    fades_reset();
    slowdown_init();
    g_boss_present = 0;
    g_boss_score = 0;
    g_boss_hyper_wait = 0;
    g_player_shots_disabled = 0;
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = 0;
    items_clear();
    scores_reset();
    BossKill kill{0, 0};
    {
        EnemyScenario s;
        s.objects().player1(0x1000, 0x1C00).record();
        s.add_pass_probe([](EnemyScenario&, int) { g_player1[0] = PLAYER_IN_PLAY; });
        s.place(row.kind, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), row.spawn_flags);
        while (boss_present_b1() != 0x17 && s.frame() < 1000) s.run(1);
        EXPECT_EQ(boss_present_b1(), 0x17) << "the fight";
        s.run(row.wait);
        for (int f = 0; f < 2000; ++f) {
            chain_states_clear();
            if (row.body && f == 0) arcade_long_write(s.slot()->state, 0, 100u);
            EnemyEntity* e = s.entity(row.entity);
            if (e != nullptr && (e->flags & 0x2000) != 0 && e->hp >= 0) {
                e->hp = static_cast<std::int16_t>(e->hp - (row.body ? 200 : 0x7FFF));
                e->flags = static_cast<std::uint16_t>(e->flags | (side == 0 ? 0x1000 : 0x0800));
            }
            s.run(1);
            EXPECT_EQ(other, 0u) << "the side that did not hit";
            if (paid != 0 || g_boss_score != 0 || (boss_present_b1() & 0xC0) == 0xC0) {
                kill = {g_boss_score, paid};
                break;
            }
        }
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
    }
    boss_slots_init();
    g_boss_present = 0;
    g_boss_score = 0;
    g_enemies_stopped = 0;
    midboss_tidy();
    return kill;
}

// Stage 1: either side shot off pays 0x1000; the body's defeat sets the bonus 0x30000. Stage 2:
// the defeat 0x40000, through the radome once its shield is down (64 frames into the fight; its
// four parts take no hits: they are only blown off, without score, when the second phase
// starts). Stage 3: the defeat 0x50000. Stage 4: the kill pays 0x60000 and sets the same bonus.
TEST(BossKillScores, EveryStageBossPaysItsKillScoresAndBonus) {
    const BossRow rows[] = {
        {"14 stage1_boss, right side", 14, 0x80, 1, false, 0, 0x1000},
        {"14 stage1_boss, left side", 14, 0x80, 3, false, 0, 0x1000},
        {"14 stage1_boss", 14, 0x80, 0, true, 0x30000, 0},
        {"48 stage2_boss", 48, 0, 8, true, 0x40000, 0, 70},
        {"160 stage3_boss", 160, 0, 6, true, 0x50000, 0},
        {"64 stage4_boss", 64, 0, 1, true, 0x60000, 0x60000},
    };
    // The same in the Ivory Crown edition, which has no boss scores of its own.
    for (const bool ivory : {false, true}) {
        if (ivory && edition::ember) continue;
        SCOPED_TRACE(ivory ? "Ivory Crown edition" : "normal edition");
        ivory_crown_set(ivory);
        for (const BossRow& row : rows) {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(boss_kill(row), (BossKill{row.bonus, row.paid}));
        }
    }
    ivory_crown_set(false);
    // The parts that pay, shot down by player 2.
    for (const BossRow& row : rows) {
        if (row.paid == 0) continue;
        SCOPED_TRACE(testing::Message() << row.name << ", by player 2");
        EXPECT_EQ(boss_kill(row, 1), (BossKill{row.bonus, row.paid}));
    }
}

// The final boss, fought on its bench: in the first loop's single-form fight form 1's defeat
// sets the bonus 0x70000; with all forms to come (the second loop) form 1 pays 0x70000 and form
// 2 pays 0x80000 through the score add, and form 3's defeat sets the bonus 0x100000.
TEST(BossKillScores, TheFinalBossPaysEachFormsKillScoreAndBonus) {
    using Bench = final_boss_test::FinalBossBench;
    // Runs until `done` holds, at most `limit` frames.
    const auto until = [](Bench& b, auto done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) b.s.run(1);
        return done();
    };
    // The form beaten through entity `entity` in the next frame: its bonus and what it paid.
    const auto beat = [](Bench& b, std::size_t entity) {
        chain_states_clear();
        b.set_hp(10);
        b.s.damage(b.s.frame() + 1, entity, 100);
        b.s.run(1);
        return BossKill{g_boss_score, g_p1_chain_first_score};
    };
    const auto form = [](Bench& b) { return arcade_byte_read(b.s.entity(stage5_boss::CONTROL), 15); };
    kill_bench::bench_clean();
    {
        SCOPED_TRACE("176 stage5_boss, the single form");
        Bench b(0, 0, false, false);
        ASSERT_TRUE(until(b, [] { return Bench::mode_running(6); }, 800));
        EXPECT_EQ(beat(b, stage5_boss::WEAK_POINT), (BossKill{0x70000, 0}));
    }
    {
        Bench b(1, 0, false, false);
        ASSERT_TRUE(until(b, [] { return Bench::mode_running(6); }, 800));
        {
            SCOPED_TRACE("176 stage5_boss, form 1 with all forms to come");
            EXPECT_EQ(beat(b, stage5_boss::BODY), (BossKill{0, 0x70000}));
        }
        ASSERT_TRUE(until(b, [&] { return form(b) == 1; }, 400));
        ASSERT_TRUE(until(b, [] { return Bench::mode_running(10); }, 400));
        {
            SCOPED_TRACE("176 stage5_boss, form 2");
            EXPECT_EQ(beat(b, stage5_boss::FORM2_A), (BossKill{0, 0x80000}));
        }
        ASSERT_TRUE(until(b, [&] { return form(b) == 2; }, 400));
        ASSERT_TRUE(until(b, [] { return Bench::mode_running(edition::ember ? 21 : 15); }, 400));
        {
            SCOPED_TRACE("176 stage5_boss, form 3");
            EXPECT_EQ(beat(b, stage5_boss::CORE), (BossKill{0x100000, 0}));
        }
    }
    midboss_tidy();
}

// A pod of the stage-3 mid-boss (kind 19) shot down while the mid-boss is there: the normal
// edition pays no kill for it; the Ivory Crown edition passes a kill of value 0 to the score add,
// which runs the chain step (the combo timer starts) and pays nothing.
TEST(BossKillScores, AStage3MidBossPodShotDownPaysNoValue) {
    for (const bool ivory : {false, true}) {
        if (ivory && edition::ember) continue;
        SCOPED_TRACE(ivory ? "Ivory Crown edition" : "normal edition");
        ivory_crown_set(ivory);
        midboss_tidy();
        kill_bench::bench_clean();
        {
            EnemyScenario s;
            s.player1(0x1000, 0x1800);
            g_enemy_signal_4 = 1;  // the mid-boss is there
            g_enemy_signal_e = 1;
            s.request(19, -1);
            arcade_word_write(reg_a0, 22, 0x4000);
            arcade_word_write(reg_a0, 24, 0x1C00);
            arcade_word_write(reg_a0, 26, arcade_byte_pair(128, 0));
            s.run(1);
            ASSERT_NE(s.entity(0), nullptr);
            chain_states_clear();
            g_p1_score_pending = 0;
            s.damage(2, 0, 0x7FFF).run(1);
            EXPECT_EQ(s.removal_frame(), 2) << "shot down";
            EXPECT_EQ(g_p1_combo_timer != 0, ivory) << "a kill through the score add";
            EXPECT_EQ(g_p1_chain_first_score, 0u);
            EXPECT_EQ(g_p1_score_pending, 1u) << "the hit's point alone";
        }
        midboss_tidy();
    }
    ivory_crown_set(false);
}

}  // namespace boss_kill_scores_test_cases
