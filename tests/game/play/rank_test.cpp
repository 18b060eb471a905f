// The rank and the difficulty: the base rank by difficulty and stage, its growth with play time,
// the hyper and second-loop rules, the simulation's start rule, the fifteen fractions, the
// difficulty's speed bonus, the quick state's base-rank link, and the game task driving the rank
// frame by frame.
#include "game/play/rank.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/register_image.hpp"

namespace rank_test_cases {

constexpr std::uint32_t kFrames256 = 256;

std::uint16_t* const fractions[] = {
    &g_rank_1_16,  &g_rank_2_16,  &g_rank_3_16,  &g_rank_4_16,  &g_rank_5_16,
    &g_rank_6_16,  &g_rank_7_16,  &g_rank_8_16,  &g_rank_9_16,  &g_rank_10_16,
    &g_rank_11_16, &g_rank_12_16, &g_rank_13_16, &g_rank_14_16, &g_rank_15_16,
};

std::array<std::uint16_t, 15> fraction_values() {
    std::array<std::uint16_t, 15> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = *fractions[i];
    return values;
}

void clear_inputs() {
    g_setting_difficulty = 1;
    g_attract_demo = 0;
    g_stage = 0;
    g_loop = 0;
    g_play_time = 0;
    g_p1_hyper_active = g_p2_hyper_active = 0;
    g_p1_hyper_total = g_p2_hyper_total = 0;
    g_simulation_active = 0;
    replay_header_clear();
    g_start_rule_rank = 2;
    g_stage_base_ranks = nullptr;
    g_bullet_speed_bonus = 0;
    rank_clear();
}

class Rank : public testing::Test {
protected:
    void SetUp() override { clear_inputs(); }
    void TearDown() override { clear_inputs(); }
};

// One frame's inputs and the rank they give.
struct RankCase {
    const char* name;
    std::uint8_t difficulty;
    std::uint16_t stage;
    std::uint16_t loop;
    std::uint32_t play_time;
    std::uint16_t p1_active, p2_active, p1_total, p2_total;
    std::uint8_t simulation;
    std::uint16_t rank_set;  // the header's RANK rule
    std::uint8_t start_rule_rank;
    std::uint16_t rank;
};

const RankCase rank_cases[] = {
    {"normal, stage 0, start", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 52},
    {"normal, 255 frames", 1, 0, 0, 255, 0, 0, 0, 0, 0, 0, 2, 52},
    {"normal, 256 frames", 1, 0, 0, 256, 0, 0, 0, 0, 0, 0, 2, 53},
    {"normal, long play stops at 240", 1, 0, 0, 256 * 1000, 0, 0, 0, 0, 0, 0, 2, 240},
    {"normal, stage 1", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 68},
    {"normal, stage 4", 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 2, 100},
    {"easy, stage 2", 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 24},
    {"hard, stage 3", 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2, 216},
    {"hard, stage 4, capped", 2, 4, 0, 256 * 10, 0, 0, 0, 0, 0, 0, 2, 240},
    {"very hard without hyper: 255 capped to 240", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 240},
    {"very hard with a hyper", 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 255},
    {"easy, hyper with the higher total 3", 0, 0, 0, 256 * 5, 1, 0, 3, 1, 0, 0, 2, 16 + 5 + 48},
    {"the greater total counts, whichever side runs", 0, 0, 0, 0, 1, 0, 1, 3, 0, 0, 2, 16 + 48},
    {"player 2's hyper alone", 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 2, 16 + 32},
    {"a total without a running hyper adds nothing", 0, 0, 0, 0, 0, 0, 5, 5, 0, 0, 2, 16},
    {"in a hyper the cap is 255", 1, 0, 0, 256 * 200, 1, 0, 0, 0, 0, 0, 2, 252},
    {"hyper beyond 255", 2, 4, 0, 0, 1, 0, 2, 0, 0, 0, 2, 255},
    {"second loop", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 248},
    {"second loop, any stage and difficulty", 3, 4, 1, 256 * 50, 0, 0, 0, 0, 0, 0, 2, 248},
    {"second loop in a hyper", 0, 2, 1, 0, 0, 1, 0, 0, 0, 0, 2, 255},
    {"simulation without the RANK rule", 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 200, 52},
    {"simulation without the RANK rule, second loop", 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 200, 248},
    {"RANK rule outside a simulation", 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 200, 52},
    {"simulation start rank", 1, 3, 0, 256 * 2, 0, 0, 0, 0, 1, 1, 4, 6},
    {"simulation start rank is capped at 240", 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 250, 240},
    {"simulation start rank in a hyper", 1, 0, 0, 0, 1, 0, 2, 0, 1, 1, 200, 232},
    {"simulation start rank, hyper beyond 255", 1, 0, 0, 0, 1, 0, 5, 0, 1, 1, 200, 255},
    {"simulation start rank ignores the second loop", 1, 0, 1, 0, 0, 0, 0, 0, 1, 1, 30, 30},
    {"simulation start rank in a hyper, second loop", 1, 0, 1, 0, 0, 1, 0, 1, 1, 1, 30, 46},
    // The stage comes with replay headers and quick states: past the last it reads the last.
    {"stage 7 reads stage 4", 1, 7, 0, 0, 0, 0, 0, 0, 0, 0, 2, 100},
    {"stage 0xFFFF reads stage 4", 0, 0xFFFF, 0, 0, 0, 0, 0, 0, 0, 0, 2, 32},
    // 52 + 0xFFFF wraps to 51 in 16 bits.
    {"the sum is 16-bit", 1, 0, 0, 0xFFFFu * 256, 0, 0, 0, 0, 0, 0, 2, 51},
};

TEST_F(Rank, FollowsDifficultyStagePlayTimeHyperLoopAndStartRule) {
    for (const RankCase& c : rank_cases) {
        SCOPED_TRACE(c.name);
        clear_inputs();
        g_setting_difficulty = c.difficulty;
        difficulty_apply();
        g_stage = c.stage;
        g_loop = c.loop;
        g_play_time = c.play_time;
        g_p1_hyper_active = c.p1_active;
        g_p2_hyper_active = c.p2_active;
        g_p1_hyper_total = c.p1_total;
        g_p2_hyper_total = c.p2_total;
        g_simulation_active = c.simulation;
        g_replay_header[REPLAY_HEADER_SIM_RANK_SET / 2] = c.rank_set;
        g_start_rule_rank = c.start_rule_rank;
        rank_update();
        EXPECT_EQ(g_rank, c.rank);
    }
}

// The fractions are sums of shifted terms, not rank x k / 16: they round differently.
struct FractionCase {
    const char* name;
    std::uint8_t start_rule_rank;  // the rank, given through a simulation's start rule
    std::uint16_t hyper;           // a running hyper lets the rank reach 255
    std::array<std::uint16_t, 15> fractions;
};
const FractionCase fraction_cases[] = {
    {"rank 0", 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"rank 4", 4, 0, {0, 1, 1, 1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3}},
    {"rank 52", 52, 0, {3, 7, 10, 13, 16, 19, 22, 26, 29, 33, 36, 39, 42, 45, 48}},
    {"rank 240", 240, 0, {15, 30, 45, 60, 75, 90, 105, 120, 135, 150, 165, 180, 195, 210, 225}},
    {"rank 255", 255, 1, {15, 32, 47, 63, 78, 94, 109, 127, 142, 159, 174, 190, 205, 221, 236}},
};

TEST_F(Rank, FractionsAreSumsOfShiftedTerms) {
    for (const FractionCase& c : fraction_cases) {
        SCOPED_TRACE(c.name);
        clear_inputs();
        // Stale low bytes with every bit set: none of them may stay behind.
        for (std::uint16_t* fraction : fractions) *fraction = 0x00FF;
        g_simulation_active = 1;
        g_replay_header[REPLAY_HEADER_SIM_RANK_SET / 2] = 1;
        g_start_rule_rank = c.start_rule_rank;
        g_p1_hyper_active = c.hyper;
        rank_update();
        EXPECT_EQ(g_rank, c.start_rule_rank);
        EXPECT_EQ(fraction_values(), c.fractions);
    }
}

TEST_F(Rank, FractionsWriteOnlyTheirLowByteAndClearZeroesThem) {
    for (std::uint16_t* fraction : fractions) *fraction = 0x12EE;
    g_rank = 0x3456;
    difficulty_apply();
    rank_update();
    EXPECT_EQ(g_rank, 52) << "the rank is written whole";
    EXPECT_EQ(g_rank_1_16, 0x1203);
    EXPECT_EQ(g_rank_15_16, 0x1230);

    rank_clear();
    EXPECT_EQ(g_rank, 0);
    for (std::uint16_t value : fraction_values()) EXPECT_EQ(value, 0);
}

TEST_F(Rank, UsesOnlyItsScratchRegisters) {
    difficulty_apply();
    g_p1_hyper_active = 1;
    using namespace test_support;
    const std::vector<std::string> rank_scratch{"reg_d0", "reg_d1", "reg_d2", "reg_d3",
                                                "reg_d6", "reg_d7", "reg_a0"};
    const std::vector<std::string> difficulty_scratch{"reg_d0", "reg_a0"};
    const auto changed_outside = [](void (*routine)(), const std::vector<std::string>& scratch) {
        fill_register_sentinels();
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        routine();
        std::vector<std::string> outside;
        for (const std::string& name : changed_cells(before, test_support::RegisterImage::capture())) {
            if (std::find(scratch.begin(), scratch.end(), name) == scratch.end()) outside.push_back(name);
        }
        return outside;
    };
    EXPECT_EQ(changed_outside(rank_update, rank_scratch), std::vector<std::string>{});
    EXPECT_EQ(changed_outside(difficulty_apply, difficulty_scratch), std::vector<std::string>{});
}

struct DifficultyCase {
    std::uint8_t setting;
    std::uint16_t attract_demo;
    std::int16_t bonus;
    const StageBaseRanks* row;
};

TEST_F(Rank, DifficultyGivesSpeedBonusAndBaseRanks) {
    // A setting past very hard comes only from a card or replay header: it reads very hard.
    std::vector<DifficultyCase> cases{
        {0, 0, -1, &g_stage_base_ranks_easy},     {1, 0, 0, &g_stage_base_ranks_normal},
        {2, 0, 1, &g_stage_base_ranks_hard},      {3, 0, 2, &g_stage_base_ranks_very_hard},
        {4, 0, 2, &g_stage_base_ranks_very_hard}, {255, 0, 2, &g_stage_base_ranks_very_hard},
    };
    if constexpr (edition::ember) {
        // The second edition's attract demo plays at normal difficulty whatever the setting.
        cases.push_back({3, 1, 0, &g_stage_base_ranks_normal});
        cases.push_back({0, 1, 0, &g_stage_base_ranks_normal});
        cases.push_back({255, 1, 0, &g_stage_base_ranks_normal});
    } else {
        cases.push_back({3, 1, 2, &g_stage_base_ranks_very_hard});
        cases.push_back({0, 1, -1, &g_stage_base_ranks_easy});
    }
    for (const DifficultyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << int{c.setting} << ", attract demo " << c.attract_demo);
        g_bullet_speed_bonus = 99;
        g_stage_base_ranks = nullptr;
        g_setting_difficulty = c.setting;
        g_attract_demo = c.attract_demo;
        difficulty_apply();
        EXPECT_EQ(g_bullet_speed_bonus, c.bonus);
        EXPECT_EQ(g_stage_base_ranks, c.row);
    }
    EXPECT_EQ(g_stage_base_ranks_easy, (StageBaseRanks{16, 16, 24, 32, 32}));
    EXPECT_EQ(g_stage_base_ranks_normal, (StageBaseRanks{52, 68, 84, 100, 100}));
    EXPECT_EQ(g_stage_base_ranks_hard, (StageBaseRanks{144, 168, 192, 216, 240}));
    EXPECT_EQ(g_stage_base_ranks_very_hard, (StageBaseRanks{255, 255, 255, 255, 255}));
}

// The quick state keeps the base-rank row as a link; only none or one of the four rows is taken
// back, since the rank reads five bytes through it.
TEST_F(Rank, QuickStateKeepsTheBaseRankRow) {
    pc_arcade_address_init();
    std::vector<std::uint8_t> block(SNAPSHOT_PLAYER_BYTES);
    const std::array<std::uint8_t, TASK_STATE_BYTES> no_tasks{};
    const auto link_in_block = [&] {
        std::uint32_t link = 0;
        for (int i = 3; i >= 0; --i) link = link << 8 | block[SNAPSHOT_BASE_RANKS_LINK + i];
        return link;
    };

    for (const StageBaseRanks* row : g_stage_base_ranks_by_difficulty) {
        g_stage_base_ranks = row;
        pc_player_state_capture(block.data());
        EXPECT_NE(link_in_block(), 0u);
        g_stage_base_ranks = nullptr;
        ASSERT_TRUE(pc_player_state_check(block.data(), no_tasks, false));
        pc_player_state_apply(block.data());
        EXPECT_EQ(g_stage_base_ranks, row);
    }

    g_stage_base_ranks = nullptr;
    pc_player_state_capture(block.data());
    EXPECT_EQ(link_in_block(), 0u);
    g_stage_base_ranks = &g_stage_base_ranks_hard;
    ASSERT_TRUE(pc_player_state_check(block.data(), no_tasks, false));
    pc_player_state_apply(block.data());
    EXPECT_EQ(g_stage_base_ranks, nullptr);
    g_play_time = 3 * kFrames256;
    rank_update();
    EXPECT_EQ(g_rank, 3) << "with no row yet the base rank is 0";

    const std::uint8_t* normal = g_stage_base_ranks_normal.data();
    const std::uint32_t bad_links[] = {
        pc_arcade_address_encode(normal + 1),        // inside a row
        pc_arcade_address_encode(&g_rank),           // another global
        pc_arcade_address_encode(&g_stage_base_ranks_by_difficulty),
        pc_arcade_image_size + 1,                    // outside the module
    };
    for (const std::uint32_t link : bad_links) {
        SCOPED_TRACE(testing::Message() << std::hex << link);
        for (int i = 0; i < 4; ++i)
            block[SNAPSHOT_BASE_RANKS_LINK + i] = static_cast<std::uint8_t>(link >> (8 * i));
        EXPECT_FALSE(pc_player_state_check(block.data(), no_tasks, false));
    }
}

// The game task, run by the scheduler, recomputes the rank every frame of play: not while it
// waits for the ship choice, and also while enemies are stopped (when play time stands still).
class GameTaskRank : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        clear_inputs();
        task_reset_all();
        // Only the game task runs its own routine: the rank is its doing alone.
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) {
            if (type != 10 && task_type_has_routine(type)) task_routine_override(type, [] {});
        }
    }
    void TearDown() override {
        for (std::uint16_t type = 0; type < TASK_TYPE_COUNT; ++type) {
            if (task_type_has_routine(type)) task_routine_override(type, nullptr);
        }
        task_reset_all();
        game_state_clear();
        clear_inputs();
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) task_run_all();
    }
    static void start_game(std::uint16_t stage) {
        reg_set_w(reg_d0, 10);
        task_start();
        arcade_word_write(reg_a0, 4, stage);
    }
    // Player 1 plays ship 0 with style 0; player 2 does not; no ships are started.
    static void choose_ships() {
        reg_d0 = 0;
        reg_d1 = 0;
        reg_d2 = 255;
        reg_d3 = 0;
        reg_d4 = 0;
        ship_select_apply();
    }
};

TEST_F(GameTaskRank, TheGameTaskDrivesTheRankEachFrameOfPlay) {
    g_setting_difficulty = 2;
    start_game(1);
    frames(300);
    EXPECT_EQ(g_game_flow_paused, 1);
    EXPECT_EQ(g_rank, 0) << "no rank while the ship choice is awaited";
    EXPECT_EQ(g_play_time, 0u);

    choose_ships();
    frames(1);
    EXPECT_EQ(g_play_time, 1u);
    EXPECT_EQ(g_rank, 168) << "hard, stage 1";
    EXPECT_EQ(g_bullet_speed_bonus, 1);
    frames(254);
    EXPECT_EQ(g_rank, 168);
    frames(1);
    EXPECT_EQ(g_play_time, kFrames256);
    EXPECT_EQ(g_rank, 169);
    EXPECT_EQ(g_rank_8_16, 84);

    // Enemies stopped: play time stands still, but a hyper still moves the rank at once.
    g_enemies_stopped = 1;
    g_p1_hyper_active = 1;
    g_p1_hyper_total = 2;
    frames(300);
    EXPECT_EQ(g_play_time, kFrames256);
    EXPECT_EQ(g_rank, 169 + 32);
    g_p1_hyper_active = 0;
    frames(1);
    EXPECT_EQ(g_rank, 169);

    // A difficulty chosen meanwhile takes effect only at the next restart of play.
    g_enemies_stopped = 0;
    g_setting_difficulty = 0;
    frames(1);
    EXPECT_EQ(g_rank, 169);
    reg_set_w(reg_d7, 0);
    reg_set_w(reg_d6, 0);
    game_restart();
    frames(1);
    EXPECT_EQ(g_rank, 16 + 1) << "easy, stage 1";
    EXPECT_EQ(g_bullet_speed_bonus, -1);
}

}  // namespace rank_test_cases
