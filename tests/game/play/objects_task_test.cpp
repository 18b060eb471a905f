/*
 * Checks the order of work the objects task does in a frame and which collision pass it picks. The
 * fixture replaces the task's steps and its collision call with recorders that append names to one
 * shared list, g_calls, so a whole frame can be compared as a list of strings. The real step table
 * is checked separately, by function address, against the same expected_steps that names the
 * recorders. The choice of pass is tested by calling its function directly with the game globals
 * set by hand, without running a task.
 */
#include "game/play/objects_task.hpp"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/frontend/ivory_crown_front.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/items.hpp"
#include "game/play/maximum.hpp"
#include "game/play/options.hpp"
#include "game/play/pickups.hpp"
#include "game/play/player_draw.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/player_support.hpp"
#include "game/play/players.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/task.hpp"
#include "platform/host/arcade_address.hpp"

namespace objects_task_test_cases {

constexpr std::uint16_t TASK_OBJECTS = 5;

// The frame's steps in their binding order, by name.
const std::pair<Routine, const char*> expected_steps[] = {
    {wrecks_update, "wrecks_update"},
    {enemies_frame, "enemies_frame"},
    {enemy_anims_update, "enemy_anims_update"},
    {pickups_update, "pickups_update"},
    {explosions_update, "explosions_update"},
    {debris_update, "debris_update"},
    {bombs_update, "bombs_update"},
    {player_shots_update, "player_shots_update"},
    {p1_options_update, "p1_options_update"},
    {player_lasers_update, "player_lasers_update"},
    {laser_impacts_update, "laser_impacts_update"},
    {sparks_update, "sparks_update"},
    {hyper_stock_draw, "hyper_stock_draw"},
    {p1_draw_while_entering, "p1_draw_while_entering"},
    {p2_draw_while_entering, "p2_draw_while_entering"},
    {p1_draw, "p1_draw"},
    {p2_draw, "p2_draw"},
    {items_update, "items_update"},
    {hyper_bullet_speed_update, "hyper_bullet_speed_update"},
    {bullets_update, "bullets_update"},
    {bullets_hold_timer_tick, "bullets_hold_timer_tick"},
    {maximum_marks_draw, "maximum_marks_draw"},
    {hyper_ready_marks_draw, "hyper_ready_marks_draw"},
};
// Both the recorders and the table test index expected_steps up to this count, so a difference in
// length must stop the build rather than read past the end.
static_assert(std::size(expected_steps) == OBJECTS_FRAME_STEP_COUNT);

std::vector<std::string> g_calls;

// A Routine takes no argument, so the step's index has to be part of the function itself:
// recorded_step<3> appends "pickups_update".
template <std::size_t I>
void recorded_step() {
    g_calls.emplace_back(expected_steps[I].second);
}

template <std::size_t... I>
constexpr std::array<Routine, sizeof...(I)> recorders(std::index_sequence<I...>) {
    return {recorded_step<I>...};
}
// Has static storage, so the pointer handed to the override in SetUp stays valid for the whole
// run.
constexpr auto recorded_steps = recorders(std::make_index_sequence<OBJECTS_FRAME_STEP_COUNT>());

const char* pass_name(CollisionPass pass) {
    switch (pass) {
        case CollisionPass::none: return "none";
        case CollisionPass::p1_full: return "p1 full";
        case CollisionPass::p2_full: return "p2 full";
        case CollisionPass::p1_bullets: return "p1 bullets";
        case CollisionPass::p2_bullets: return "p2 bullets";
    }
    return "?";
}

// Writes to the same list as the steps, so a pass that ran before the last step would show up as a
// wrong order.
void record_collisions(CollisionPass pass) { g_calls.emplace_back(std::string("collisions ") + pass_name(pass)); }

struct ObjectsTaskTest : testing::Test {
    void SetUp() override {
        pc_arcade_address_init();  // the first call's enemy reset packs the stage's spawn-list links
        g_calls.clear();
        task_reset_all();
        objects_task_override(recorded_steps.data(), record_collisions);
        // 0 means both sides play. The pass is then a full one on every frame whatever the player
        // flags hold, so the frame tests need not set those.
        g_two_player_game = 0;
        g_loop = 0;
        frame_counters_reset();
    }
    // The override outlives the fixture object, so it is withdrawn here to keep the recorders out
    // of later tests.
    void TearDown() override { objects_task_override(nullptr, nullptr); }
    // The counters advance before the tasks run, so the g_frame_mod2 a test reads afterwards
    // belongs to the frame just run.
    static void frame() {
        frame_counters_advance();
        task_run_all();
    }
};

TEST(ObjectsFrameSteps, TheTableHoldsTheStepsInTheirOrder) {
    for (std::size_t i = 0; i < OBJECTS_FRAME_STEP_COUNT; ++i)
        EXPECT_EQ(objects_frame_steps[i], expected_steps[i].first) << "step " << i << ": " << expected_steps[i].second;
}

TEST_F(ObjectsTaskTest, TheFirstFrameUpdatesNothingAndLaterFramesRunEveryStepThenOneCollisionPass) {
    // task_start has no parameters; the task number goes in through register d0, which must be set
    // first.
    reg_set_w(reg_d0, TASK_OBJECTS);
    task_start();
    frame();
    EXPECT_TRUE(g_calls.empty()) << "the first call only empties the pools";
    frame();
    std::vector<std::string> expected;
    for (const auto& step : expected_steps) expected.emplace_back(step.second);
    // Read after the frame, so the test does not depend on the parity the counters start with.
    expected.emplace_back(g_frame_mod2 == 0 ? "collisions p1 full" : "collisions p2 full");
    EXPECT_EQ(g_calls, expected);
    g_calls.clear();
    frame();
    expected.back() = g_frame_mod2 == 0 ? "collisions p1 full" : "collisions p2 full";
    EXPECT_EQ(g_calls, expected);
}

TEST_F(ObjectsTaskTest, TheFirstCallEmptiesTheEnemyAnimations) {
    auto* anims = reinterpret_cast<std::uint8_t*>(&g_enemy_anims);
    anims[0] = 0x55;
    // Marking the first and last bytes shows that the clear covers both ends of the block.
    anims[ENEMY_ANIMS_BYTES - 1] = 0x55;
    reg_set_w(reg_d0, TASK_OBJECTS);
    task_start();
    frame();
    EXPECT_EQ(anims[0], 0);
    EXPECT_EQ(anims[ENEMY_ANIMS_BYTES - 1], 0);
}

struct PassCase {
    const char* name;
    std::uint16_t one_side;  // g_two_player_game
    // A lone side is chosen by a nonzero word, player 1 first: 0x0001 against 0x8000 still gives
    // player 1, and two zero words give no pass.
    std::uint16_t p1_flags, p2_flags;
    std::uint16_t loop;
    bool ivory_crown;
    std::uint16_t single_loop;
    // Signed because the sign matters: in the single-loop rows 1 removes the extra bullets pass,
    // while -1 keeps it.
    std::int16_t true_last_boss;
    // Player 1's full pass falls on even frames and player 2's on odd ones. A lone player's other
    // frame has a bullets pass or none.
    CollisionPass even, odd;
};

TEST(ObjectsCollisionPass, TheSideAndKindOfPassFollowTheTable) {
    using P = CollisionPass;
    // For a lone player the normal game adds the bullets pass in loop 1 and not in loop 0; the
    // two-loop Ivory Crown rows are the reverse.
    const PassCase cases[] = {
        {"both sides", 0, 0x8000, 0x8000, 0, false, 0, 0, P::p1_full, P::p2_full},
        {"no side", 0, 0, 0, 1, false, 0, 0, P::p1_full, P::p2_full},
        {"player 1 alone, first loop", 1, 0x8000, 0, 0, false, 0, 0, P::p1_full, P::none},
        {"player 1 alone, second loop", 1, 0x8000, 0, 1, false, 0, 0, P::p1_full, P::p1_bullets},
        {"player 2 alone, first loop", 1, 0, 0x8000, 0, false, 0, 0, P::none, P::p2_full},
        {"player 2 alone, second loop", 1, 0, 0x8000, 1, false, 0, 0, P::p2_bullets, P::p2_full},
        {"a leaving side: player 1 is tested", 1, 0x0001, 0x8000, 0, false, 0, 0, P::p1_full, P::none},
        {"one side, both flag words 0", 1, 0, 0, 1, false, 0, 0, P::none, P::none},
#if !EMBER_EDITION
        {"Ivory Crown, first loop", 1, 0x8000, 0, 0, true, 0, 0, P::p1_full, P::p1_bullets},
        {"Ivory Crown, two-loop game, second loop", 1, 0x8000, 0, 1, true, 0, 0, P::p1_full, P::none},
        {"Ivory Crown, single loop", 1, 0, 0x8000, 1, true, 1, 0, P::p2_bullets, P::p2_full},
        {"Ivory Crown, single loop, true last boss", 1, 0x8000, 0, 1, true, 1, 1, P::p1_full, P::none},
        {"Ivory Crown, single loop, form 3", 1, 0x8000, 0, 1, true, 1, -1, P::p1_full, P::p1_bullets},
#endif
    };
    for (const PassCase& c : cases) {
        // Each row sets every input again, so none carries over from the row before.
        g_two_player_game = c.one_side;
        g_player1[0] = c.p1_flags;
        g_player2[0] = c.p2_flags;
        g_loop = c.loop;
        g_true_last_boss = c.true_last_boss;
#if !EMBER_EDITION
        g_ivory_crown_active = c.ivory_crown ? 1 : 0;
        g_ivory_crown_single_loop = c.single_loop;
#endif
        g_frame_mod2 = 0;
        // Compared as names so that a failure prints readable text; the std::string makes it a
        // comparison of contents, not of pointers.
        EXPECT_EQ(pass_name(objects_collision_pass()), std::string(pass_name(c.even))) << c.name << ", even frame";
        g_frame_mod2 = 1;
        EXPECT_EQ(pass_name(objects_collision_pass()), std::string(pass_name(c.odd))) << c.name << ", odd frame";
    }
    // This test has no fixture to tidy up after it, so the globals are put back to 0 here.
    g_two_player_game = 0;
    g_player1[0] = g_player2[0] = 0;
    g_loop = 0;
    g_true_last_boss = 0;
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
    g_ivory_crown_single_loop = 0;
#endif
}

}  // namespace objects_task_test_cases
