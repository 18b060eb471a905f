// The processing slowdown: the decision on the load against each stage's threshold, the budget
// that lingers after the load drops, forced decisions, the boss allowance and the off flag, the
// second loop's rules, the pause, the resets; in the Ivory Crown edition its decision frame, the
// burst, the boss allowance as frame state, its threshold rules and the shake.
#include "game/play/slowdown.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/menus/pause.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/frame_services.hpp"
#include "platform/host/arcade_address.hpp"
#if !EMBER_EDITION
#include "game/frontend/ivory_crown_front.hpp"
#endif

namespace slowdown_test_cases {

// One decision's inputs; every field left out is the quiet value.
struct Inputs {
    // The table rows name these fields with designated initializers, which must follow the
    // declaration order, so moving a field here means reordering the rows that use it. The stage
    // counts from 0 and may run past the last table row: stage 9 is expected to read the same row
    // as stage 4, where a load of 90 is slow.
    std::uint16_t stage = 0, loop = 0;
    // Together these make the load: bullets and shots count once, laser parts twice. 50 bullets,
    // 40 shots and 10 laser parts give 50 + 40 + 20 = 110, just enough to slow stage 0, while 100
    // bullets and 4 parts give only 108.
    std::uint16_t bullets = 0, shots = 0, lasers = 0;
    // Each flag lifts the threshold on its own and the two add up: on stage 0 the 110 becomes 130
    // when raised, 140 in hyper and 160 with both.
    bool raised = false, hyper = false;
    // The boss allowance is a number and not a plain flag: with a second-pool enemy present, the
    // Ivory Crown rules use a value above 4 directly as the frame state.
    std::uint16_t second_pool = 0, boss_allowed = 0, off = 0, loop2_allowed = 0;
    // Both are carried from one decision to the next. Forced decisions are used up first, and
    // while they last neither the load nor the budget is touched.
    std::uint16_t budget = 0, forced = 0;
    // The position in the cycle of three frames. The normal rules decide on 0, the Ivory Crown
    // rules on 1, so a row for the latter has to set it.
    std::uint16_t frame_mod3 = 0;
    // At 255 no stage runs. The decision still updates the budget, from 0 to 2 under a load of
    // 110, but the frame state ends at 0.
    std::uint8_t stage_jump = 0;
    std::uint8_t paused = 0;
    // Signed because form 3 is stored as -1. The rule compares it unsigned, so -1 lands above 2
    // and passes the same test as form 2.
    std::int16_t true_last_boss = 0;
};

// The expected rows and the return of decide() fill this by position, so the order state, budget,
// forced must stay as it is.
struct Outcome {
    // 0 means no state was set, 1 normal speed, 2 slow and 3 the heavy part of the burst. A boss
    // allowance such as 6 can also appear here unchanged.
    std::uint8_t state;
    std::uint16_t budget, forced;
};

// The slowdown works on globals shared by the whole test program, so the fixture puts them at
// quiet values on both sides of each test.
class Slowdown : public testing::Test {
protected:
    void SetUp() override {
        // The frame flush ahead of the decision packs the layer scroll cells' addresses.
        pc_arcade_address_init();
        quiet();
    }
    void TearDown() override { quiet(); }

    // Sets a state in which a decision comes out as 1: no load, no budget, nothing forced and no
    // boss, on the frame where the normal rules decide.
    static void quiet() {
        slowdown_init();
        // Set by hand because this countdown is not part of the slowdown's own state:
        // slowdown_reset() is expected to leave it alone.
        g_slowdown_timer = 0;
        g_paused = 0;
        g_stage = g_loop = 0;
        g_frame_mod3 = 0;
        g_stage_jump_state = 0;
        g_bullets_alive = g_player_shot_count = g_player_laser_count = 0;
        g_bullet_limit_raised_2 = 0;
        g_p1_hyper_active = g_p2_hyper_active = 0;
        g_enemy_count_second = 0;
        g_true_last_boss = 0;
#if !EMBER_EDITION
        // With this at 0 the shared rows run under the normal rules even in a build that contains
        // the Ivory Crown code. Tests of that edition switch it on themselves.
        g_ivory_crown_active = 0;
        g_ivory_crown_single_loop = 0;
        shake_frame = 0;
        g_boss_shake_x = g_boss_shake_y = 0;
#endif
    }

    // Runs one decision from a full set of inputs. Each field of Inputs is written to its global,
    // so a row does not depend on the one before it. The burst count, player 1's hyper flag and
    // the Ivory Crown flags are not written here and keep what the caller or quiet() left in them.
    static Outcome decide(const Inputs& in) {
        g_stage = in.stage;
        g_loop = in.loop;
        g_bullets_alive = in.bullets;
        g_player_shot_count = in.shots;
        g_player_laser_count = in.lasers;
        g_bullet_limit_raised_2 = in.raised ? 1 : 0;
        // Only player 2's flag is driven while player 1's stays 0, so the hyper rows also show
        // that one player in hyper is enough.
        g_p2_hyper_active = in.hyper ? 1 : 0;
        g_enemy_count_second = in.second_pool;
        g_slowdown_boss_allowed = in.boss_allowed;
        g_slowdown_off = in.off;
        g_slowdown_loop2_allowed = in.loop2_allowed;
        // This replaces the budget left by the previous call. A test that follows the budget over
        // several decisions has to pass the current value back in.
        g_slowdown_budget = in.budget;
        g_slowdown_forced_frames = in.forced;
        g_frame_mod3 = in.frame_mod3;
        g_stage_jump_state = in.stage_jump;
        g_paused = in.paused;
        g_true_last_boss = in.true_last_boss;
        // The paused row relies on this: its expected state 0 is this value left untouched, and an
        // old 2 would otherwise show through.
        g_slowdown_frame_state = 0;  // as the frame end leaves it
        slowdown_update();
        return {g_slowdown_frame_state, g_slowdown_budget, g_slowdown_forced_frames};
    }
};

struct DecisionCase {
    const char* name;
    Inputs in;
    // Read {2, 5, 0} as slow, budget 5, nothing forced. The limit is tested before the 2 is added,
    // so with stage 0's limit of 4 a budget of 3 grows to 5, while a budget of 4 stays.
    Outcome out;
};

// The rules of the normal edition, which the second edition shares.
const DecisionCase normal_cases[] = {
    {"stage 0, load 109: under the threshold", {.bullets = 109}, {1, 0, 0}},
    {"stage 0, load 110: slow, budget 2", {.bullets = 110}, {2, 2, 0}},
    {"shots count once, laser parts twice", {.bullets = 50, .shots = 40, .lasers = 10}, {2, 2, 0}},
    {"laser parts count twice: one short", {.bullets = 100, .lasers = 4}, {1, 0, 0}},
    {"raised limit: 129 under", {.bullets = 129, .raised = true}, {1, 0, 0}},
    {"raised limit: 130 slow", {.bullets = 130, .raised = true}, {2, 2, 0}},
    {"hyper: 139 under", {.bullets = 139, .hyper = true}, {1, 0, 0}},
    {"hyper: 140 slow", {.bullets = 140, .hyper = true}, {2, 2, 0}},
    {"hyper and raised limit: 159 under", {.bullets = 159, .raised = true, .hyper = true}, {1, 0, 0}},
    {"hyper and raised limit: 160 slow", {.bullets = 160, .raised = true, .hyper = true}, {2, 2, 0}},
    {"stage 2, raised limit: 119 under", {.stage = 2, .bullets = 119, .raised = true}, {1, 0, 0}},
    {"stage 2, raised limit: 120 slow", {.stage = 2, .bullets = 120, .raised = true}, {2, 2, 0}},
    {"stage 3: 95 slow", {.stage = 3, .bullets = 95}, {2, 2, 0}},
    {"stage 4: 89 under", {.stage = 4, .bullets = 89}, {1, 0, 0}},
    {"a stage past the last reads the last row", {.stage = 9, .bullets = 90}, {2, 2, 0}},
    {"under the threshold with budget: the budget pays", {.bullets = 10, .budget = 2}, {2, 1, 0}},
    {"budget below the limit grows by 2 past it", {.bullets = 110, .budget = 3}, {2, 5, 0}},
    {"budget at the stage 0 limit stays", {.bullets = 200, .budget = 4}, {2, 4, 0}},
    {"stage 4 limit is 20", {.stage = 4, .bullets = 200, .budget = 18}, {2, 20, 0}},
    {"second-pool enemy without allowance: nothing",
     {.bullets = 300, .second_pool = 1, .budget = 2},
     {1, 2, 0}},
    {"second-pool enemy with allowance: the load rules", {.bullets = 110, .second_pool = 3, .boss_allowed = 1}, {2, 2, 0}},
    {"allowance without a second-pool enemy changes nothing", {.bullets = 109, .boss_allowed = 1}, {1, 0, 0}},
    {"off: nothing, budget kept", {.bullets = 300, .off = 1, .budget = 3}, {1, 3, 0}},
    {"second loop without allowance: nothing", {.loop = 1, .bullets = 500, .budget = 2}, {1, 2, 0}},
    {"second loop with allowance: 129 under", {.loop = 1, .bullets = 129, .loop2_allowed = 1}, {1, 0, 0}},
    {"second loop with allowance: 130 slow", {.loop = 1, .bullets = 130, .loop2_allowed = 1}, {2, 2, 0}},
    {"second loop, stage 3, raised limit: 149 under",
     {.stage = 3, .loop = 1, .bullets = 149, .raised = true, .loop2_allowed = 1},
     {1, 0, 0}},
    {"second loop, stage 3, raised limit: 150 slow",
     {.stage = 3, .loop = 1, .bullets = 150, .raised = true, .loop2_allowed = 1},
     {2, 2, 0}},
    {"second loop limit is 20 on stage 0",
     {.loop = 1, .bullets = 300, .loop2_allowed = 1, .budget = 19},
     {2, 21, 0}},
    {"forced decisions count down and slow", {.forced = 3}, {2, 0, 2}},
    {"forced decisions beat the off flag and a boss", {.second_pool = 1, .off = 1, .forced = 1}, {2, 0, 0}},
    {"forced decisions also in the second loop without allowance", {.loop = 1, .forced = 20}, {2, 0, 19}},
    {"no decision on frame 1 of 3", {.bullets = 300, .budget = 2, .forced = 5, .frame_mod3 = 1}, {1, 2, 5}},
    {"no decision on frame 2 of 3", {.bullets = 300, .frame_mod3 = 2}, {1, 0, 0}},
    {"no stage runs: a slow decision adds no field", {.bullets = 110, .stage_jump = 255}, {0, 2, 0}},
    {"paused: no decision, state left at 0", {.bullets = 300, .budget = 2, .forced = 5, .paused = 1}, {0, 2, 5}},
    {"after the true last boss the first loop keeps its tables",
     {.bullets = 110, .budget = 4, .true_last_boss = 2},
     {2, 4, 0}},
};

TEST_F(Slowdown, DecisionsOfTheLoadRules) {
    for (const DecisionCase& c : normal_cases) {
        // Puts the row's name into a failure message. The checks below do not stop the loop, so
        // one run reports all the failing rows.
        SCOPED_TRACE(c.name);
        const Outcome got = decide(c.in);
        EXPECT_EQ(got.state, c.out.state);
        EXPECT_EQ(got.budget, c.out.budget);
        EXPECT_EQ(got.forced, c.out.forced);
    }
}

// Overload once on stage 0, then drop the load: two more slow decisions, then none.
TEST_F(Slowdown, TheBudgetLingersAfterTheLoadDrops) {
    std::vector<std::uint8_t> states;
    for (std::uint16_t load : {110, 0, 0, 0}) {
        Inputs in;
        in.bullets = load;
        // Carries the budget over, since decide() would otherwise set it to 0. It goes 0 to 2
        // under the load, then 1, then 0, and the fourth decision finds nothing left to pay with.
        in.budget = g_slowdown_budget;
        states.push_back(decide(in).state);
    }
    EXPECT_EQ(states, (std::vector<std::uint8_t>{2, 2, 2, 1}));
}

TEST_F(Slowdown, ResetsAndBossSwitches) {
    // Fills the state with nonzero values, so that a cleared field can be told from one that was
    // left alone.
    auto set_all = [] {
        g_slowdown_frame_state = 2;
        g_slowdown_timer = 7;
        g_slowdown_forced_frames = g_slowdown_budget = g_slowdown_boss_allowed = 5;
        g_slowdown_off = g_slowdown_loop2_allowed = 1;
        slowdown_init_state = 1;
#if !EMBER_EDITION
        burst_wait = 9;
        shake_frame = 4;
#endif
    };
    set_all();
    slowdown_reset();
    EXPECT_EQ(g_slowdown_forced_frames, 0);
    EXPECT_EQ(g_slowdown_budget, 0);
    EXPECT_EQ(g_slowdown_boss_allowed, 0);
    EXPECT_EQ(g_slowdown_off, 0);
    EXPECT_EQ(g_slowdown_loop2_allowed, 0);
    EXPECT_EQ(g_slowdown_frame_state, 2) << "the frame end's decision survives a reset";
    EXPECT_EQ(g_slowdown_timer, 7) << "the frame end's own countdown is not the slowdown state's";
#if !EMBER_EDITION
    EXPECT_EQ(burst_wait, 0);
    EXPECT_EQ(shake_frame, 4);
#endif
    // Filled again because the reset has just cleared most of it, and the checks on
    // slowdown_init() would otherwise prove nothing. Unlike the reset, it also clears the frame
    // state.
    set_all();
    slowdown_init();
    EXPECT_EQ(g_slowdown_frame_state, 0);
    EXPECT_EQ(slowdown_init_state, 0);
    EXPECT_EQ(g_slowdown_budget, 0);

    // The two switches set the same pair of fields to opposite values, so neither leaves the
    // allowance and the off flag both set.
    slowdown_turn_off();
    EXPECT_EQ(g_slowdown_boss_allowed, 0);
    EXPECT_EQ(g_slowdown_off, 1);
    slowdown_allow_with_boss();
    EXPECT_EQ(g_slowdown_boss_allowed, 1);
    EXPECT_EQ(g_slowdown_off, 0);
}

#if !EMBER_EDITION

struct IvoryCase {
    const char* name;
    Inputs in;
    // The burst count before the decision. It is lowered first and compared with 15 afterwards: 20
    // becomes 19 and gives state 3, while 16 becomes 15 and gives state 2.
    std::uint16_t burst_before;
    // With a single loop, true last boss forms 2 and 3 use the second loop's thresholds and its
    // budget limit of 20. On stage 0 a load of 130 then takes a budget of 4 to 6, where the first
    // loop's limit would hold it at 4.
    bool single_loop;
    Outcome out;
    // Drops by one only when the burst itself makes the decision. A forced decision comes first
    // and leaves a count of 5 at 5.
    std::uint16_t burst_after;
};

const IvoryCase ivory_cases[] = {
    {"decides on frame 1 of 3", {.bullets = 110, .frame_mod3 = 1}, 0, false, {2, 2, 0}, 0},
    {"not on frame 0", {.bullets = 300, .forced = 3, .frame_mod3 = 0}, 0, false, {1, 0, 3}, 0},
    {"burst: heavy while above 15 after the count", {.frame_mod3 = 1}, 20, false, {3, 0, 0}, 19},
    {"burst: state 2 from 15 down", {.frame_mod3 = 1}, 16, false, {2, 0, 0}, 15},
    {"burst: last decision", {.frame_mod3 = 1}, 1, false, {2, 0, 0}, 0},
    {"burst beats the off flag", {.off = 1, .frame_mod3 = 1}, 5, false, {2, 0, 0}, 4},
    {"forced decisions come before the burst", {.forced = 2, .frame_mod3 = 1}, 5, false, {2, 0, 1}, 5},
    {"boss allowance above 4 is the frame state", {.second_pool = 2, .boss_allowed = 6, .frame_mod3 = 1}, 0, false, {6, 0, 0}, 0},
    {"boss allowance 4 runs the load rules", {.bullets = 110, .second_pool = 2, .boss_allowed = 4, .frame_mod3 = 1}, 0, false, {2, 2, 0}, 0},
    {"boss allowance 6 without a second-pool enemy runs the load rules", {.bullets = 109, .boss_allowed = 6, .frame_mod3 = 1}, 0, false, {1, 0, 0}, 0},
    {"stage 1 base -5: 100 slow", {.stage = 1, .bullets = 100, .frame_mod3 = 1}, 0, false, {2, 2, 0}, 0},
    {"stage 2 base -5: 94 under", {.stage = 2, .bullets = 94, .frame_mod3 = 1}, 0, false, {1, 0, 0}, 0},
    {"stage 3 base 0: 94 under", {.stage = 3, .bullets = 94, .frame_mod3 = 1}, 0, false, {1, 0, 0}, 0},
    {"second loop needs no allowance: 130 slow", {.loop = 1, .bullets = 130, .frame_mod3 = 1}, 0, false, {2, 2, 0}, 0},
    {"second loop: 129 under", {.loop = 1, .bullets = 129, .frame_mod3 = 1}, 0, false, {1, 0, 0}, 0},
    {"single loop, true last boss form 2: threshold 130",
     {.bullets = 129, .frame_mod3 = 1, .true_last_boss = 2}, 0, true, {1, 0, 0}, 0},
    {"single loop, true last boss form 2: 130 slow, limit 20",
     {.bullets = 130, .budget = 4, .frame_mod3 = 1, .true_last_boss = 2}, 0, true, {2, 6, 0}, 0},
    {"single loop, form 3 (-1 is above 2 unsigned)",
     {.bullets = 130, .frame_mod3 = 1, .true_last_boss = -1}, 0, true, {2, 2, 0}, 0},
    {"single loop, form 3 on stage 1: base 35",
     {.stage = 1, .bullets = 125, .frame_mod3 = 1, .true_last_boss = -1}, 0, true, {2, 2, 0}, 0},
    {"single loop, form 1: first-loop tables",
     {.bullets = 110, .budget = 4, .frame_mod3 = 1, .true_last_boss = 1}, 0, true, {2, 4, 0}, 0},
    {"two loops, form 2: first-loop tables",
     {.bullets = 110, .budget = 4, .frame_mod3 = 1, .true_last_boss = 2}, 0, false, {2, 4, 0}, 0},
};

TEST_F(Slowdown, IvoryCrownDecisions) {
    for (const IvoryCase& c : ivory_cases) {
        SCOPED_TRACE(c.name);
        g_ivory_crown_active = 1;
        g_ivory_crown_single_loop = c.single_loop ? 1 : 0;
        // Set for each row because decide() does not write it, and the count left by one row would
        // turn the next into a burst decision.
        burst_wait = c.burst_before;
        const Outcome got = decide(c.in);
        EXPECT_EQ(got.state, c.out.state);
        EXPECT_EQ(got.budget, c.out.budget);
        EXPECT_EQ(got.forced, c.out.forced);
        EXPECT_EQ(burst_wait, c.burst_after);
    }
}

// The boss burst with the boss still present: 20 decisions (4 heavy, 16 slow), then the boss
// allowance as the frame state, one decision in three frames.
TEST_F(Slowdown, IvoryCrownBurstRun) {
    g_ivory_crown_active = 1;
    // The boss stays present so that, once the burst is over, its allowance of 6 becomes the frame
    // state and the load rules are not reached.
    g_enemy_count_second = 1;
    // Far above the threshold, so the budget would grow if a decision fell through to the load
    // rules. The last check expects it still at 0.
    g_bullets_alive = 300;
    ivory_crown_shake_start();
    EXPECT_EQ(g_slowdown_off, 0);
    std::vector<std::uint8_t> decisions;
    // 66 frames hold 22 decisions: the 20 of the burst and two more to see what follows it.
    for (int frame = 0; frame < 3 * 22; ++frame) {
        g_frame_mod3 = static_cast<std::uint16_t>(frame % 3);
        g_slowdown_frame_state = 0;
        slowdown_update();
        if (g_frame_mod3 == 1) {
            decisions.push_back(g_slowdown_frame_state);
        } else {
            EXPECT_EQ(g_slowdown_frame_state, 1);
        }
    }
    // Lowered before each test, the count reads 19 to 16 for four heavy decisions and 15 to 0 for
    // sixteen slow ones.
    std::vector<std::uint8_t> expected(4, 3);
    expected.insert(expected.end(), 16, 2);
    expected.insert(expected.end(), 2, 6);
    EXPECT_EQ(decisions, expected);
    EXPECT_EQ(g_slowdown_budget, 0) << "the burst takes no budget";
}

TEST_F(Slowdown, IvoryCrownShakeWalksTheTableAndSwitchesSlowdownOff) {
    g_ivory_crown_active = 1;
    // The offsets and the off flag start nonzero to show that starting a shake clears them.
    g_boss_shake_x = 5;
    g_boss_shake_y = 5;
    g_slowdown_off = 1;
    ivory_crown_shake_start();
    EXPECT_EQ(shake_frame, 1);
    EXPECT_EQ(g_boss_shake_x, 0);
    EXPECT_EQ(g_boss_shake_y, 0);
    EXPECT_EQ(g_slowdown_boss_allowed, 6);
    EXPECT_EQ(burst_wait, 20);

    std::vector<std::pair<int, int>> offsets;
    for (int step = 0; step < 42; ++step) {
        ivory_crown_shake_step();
        // Stored as y first, then x, to match the pairs of the expected table.
        offsets.emplace_back(g_boss_shake_y, g_boss_shake_x);
        EXPECT_EQ(g_slowdown_off, 0);
    }
    // Every (y, x) pair of the shake, in the order the screen moves.
    const std::vector<std::pair<int, int>> table = {
        {-24, 0}, {-24, 0}, {-24, 0}, {-8, 16}, {-8, 12}, {-8, 8},  {16, 8},  {16, 8},  {12, 8},
        {6, 4},   {6, 4},   {6, 4},   {6, -8},  {6, -8},  {6, -8},  {6, -4},  {6, -4},  {6, -4},
        {-9, 0},  {-9, 0},  {-3, 12}, {-3, 12}, {6, 6},   {6, 6},   {3, 3},   {3, 3},   {3, -6},
        {3, -6},  {3, -3},  {3, -3},  {-6, 0},  {-2, 8},  {4, 4},   {2, 2},   {2, -4},  {2, -2},
        {-3, 0},  {-1, 4},  {2, 2},   {1, 1},   {1, -2},  {1, -1},
    };
    EXPECT_EQ(offsets, table);
    EXPECT_EQ(offsets.front(), (std::pair<int, int>{-24, 0}));
    EXPECT_EQ(offsets[3], (std::pair<int, int>{-8, 16}));
    EXPECT_EQ(offsets[20], (std::pair<int, int>{-3, 12}));
    EXPECT_EQ(offsets.back(), (std::pair<int, int>{1, -1}));
    // The position starts at 1 and moves on once a step, so 42 steps leave it at 43, on the pair
    // that ends the shake.
    EXPECT_EQ(shake_frame, 43);

    ivory_crown_shake_step();  // the ending pair
    EXPECT_EQ(shake_frame, 0);
    EXPECT_EQ(g_boss_shake_y, 0);
    EXPECT_EQ(g_boss_shake_x, 0);
    EXPECT_EQ(g_slowdown_boss_allowed, 0);
    EXPECT_EQ(g_slowdown_off, 1);

    // At position 0 a step must return before it writes an offset. A nonzero value is planted here
    // because a stray write of 0 would otherwise go unnoticed.
    g_boss_shake_y = 3;
    ivory_crown_shake_step();  // no shake: nothing moves
    EXPECT_EQ(g_boss_shake_y, 3);
    EXPECT_EQ(shake_frame, 0);

    // Stopping is tried in the middle of a shake, after one step, when the position is nonzero and
    // the ending pair has not been reached.
    ivory_crown_shake_start();
    ivory_crown_shake_step();
    ivory_crown_shake_stop();
    EXPECT_EQ(shake_frame, 0);
}

#endif

}  // namespace slowdown_test_cases
