#include "platform/frame/vblank.hpp"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>


namespace {

constexpr std::uint64_t t0 = 1'000'000'000;
constexpr std::uint64_t ms = 1'000'000;

class FieldPacingTest : public testing::Test {
protected:
    ManualClock clock;

    void SetUp() override {
        pc_field_pacing_reset();
        pc_field_clock_install(&clock);
    }
    void TearDown() override {
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
    }

    struct Pass {
        std::uint64_t poll_time;  // when input was read
        bool presented;
        int parity;
        std::uint64_t field_time;  // clock after sceGsSyncV
        std::uint64_t sync_sleeps;  // sleeps inside sceGsSyncV
    };

    // One frame-loop pass whose game step and drawing take draw_ns.
    Pass run_pass(std::uint64_t draw_ns, bool fast = false) {
        Pass p{};
        p.poll_time = pc_wait_to_poll_input(nullptr);
        p.presented = pc_frame_should_present(fast);
        clock.t += draw_ns;
        const std::uint64_t before = clock.sleep_count;
        p.parity = sceGsSyncV(0);
        p.sync_sleeps = clock.sleep_count - before;
        p.field_time = clock.t;
        return p;
    }
};

TEST_F(FieldPacingTest, FieldsFollowTheNtscRateWithAlternatingParity) {
    // 50,050,000 ns per three fields, each due time rounded up.
    constexpr std::uint64_t field_times[] = {
        t0 + 16'683'334, t0 + 33'366'667, t0 + 50'050'000,
        t0 + 66'733'334, t0 + 83'416'667, t0 + 100'100'000,
    };
    int parity = 1;
    for (std::uint64_t expected : field_times) {
        SCOPED_TRACE(expected - t0);
        const Pass p = run_pass(2 * ms);
        EXPECT_EQ(p.field_time, expected);
        EXPECT_EQ(p.parity, parity);
        EXPECT_EQ(p.sync_sleeps, 1u);
        parity ^= 1;
    }
}

TEST_F(FieldPacingTest, InputIsReadAsLateAsTheBudgetAllows) {
    // First pass: the initial 4 ms budget plus the 1 ms margin before field 1.
    Pass p = run_pass(2 * ms);
    EXPECT_EQ(p.poll_time, t0 + 16'683'334 - 4 * ms - 1 * ms);
    // The budget has decayed to 3,875,000 ns (the 2 ms drawing was faster).
    ASSERT_EQ(g_field_pacing.render_budget, 3'875'000u);
    p = run_pass(2 * ms);
    EXPECT_EQ(p.poll_time, t0 + 33'366'667 - 3'875'000 - 1 * ms);
}

TEST_F(FieldPacingTest, SlowStepDropsMissedFieldsWithoutSleeping) {
    const Pass first = run_pass(2 * ms);
    ASSERT_EQ(first.parity, 1);
    // Input is read at field 2's due time less 3,875,000 and 1,000,000 ns; 40 ms later field 4
    // (due at +50,050,000) has passed and field 5 has not.
    const Pass slow = run_pass(40 * ms);
    EXPECT_EQ(slow.sync_sleeps, 0u);
    EXPECT_EQ(slow.field_time, t0 + 28'491'667 + 40 * ms);
    EXPECT_EQ(slow.parity, 0);  // field 4
    EXPECT_EQ(g_field_pacing.next_field, 5u);
    // The clock keeps its grid: the next pass reads input at once (the budget is now a whole
    // field) and waits for field 5 at its original due time.
    const Pass next = run_pass(2 * ms);
    EXPECT_EQ(next.poll_time, slow.field_time);
    EXPECT_EQ(next.field_time, t0 + 83'416'667);
    EXPECT_EQ(next.parity, 1);
}

TEST_F(FieldPacingTest, FastForwardPresentsOneFrameInFour) {
    struct Step {
        bool fast;
        bool presented;
    };
    constexpr Step steps[] = {
        {false, true},                                                  // normal speed
        {true, true},  {true, false}, {true, false}, {true, false},     // switch, then 1 in 4
        {true, true},  {true, false}, {true, false}, {true, false},
        {true, true},  {true, false},
        {false, true}, {false, true}, {false, true},                    // release: every frame
        {true, true},  {true, false},                                   // and again
    };
    int index = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(index++);
        EXPECT_EQ(run_pass(1 * ms, s.fast).presented, s.presented);
    }
}

// A presented frame that costs 12 ms (nearly three fast fields of 4,170,833.3 ns) and skipped
// ones that cost 1 ms: the fields the presented frame overran are made up by the skipped ones,
// so every normal field (16,683,333.3 ns) still steps four fields and presents one frame.
TEST_F(FieldPacingTest, FastForwardHoldsFourFieldsPerNormalFieldWhenThePresentedFrameIsSlow) {
    run_pass(2 * ms);
    pc_wait_to_poll_input(nullptr);
    const std::uint64_t start = clock.t;
    const std::uint64_t first_field = g_field_pacing.next_field;
    int presented = 0;
    for (int normal_field = 1; normal_field <= 30; ++normal_field) {
        SCOPED_TRACE(normal_field);
        for (int step = 0; step < 4; ++step) {
            pc_wait_to_poll_input(nullptr);
            const bool present = pc_frame_should_present(true);
            EXPECT_EQ(present, step == 0);
            presented += present ? 1 : 0;
            clock.t += present ? 12 * ms : 1 * ms;
            sceGsSyncV(0);
        }
        // 4 x normal_field fast fields after the switch: epoch + ceil(n x 50,050,000 / 12).
        const std::uint64_t fields = 4 * static_cast<std::uint64_t>(normal_field);
        EXPECT_EQ(g_field_pacing.next_field, first_field + fields);
        EXPECT_EQ(clock.t, start + (fields * field_period_ns + 11) / 12);
        EXPECT_EQ(presented, normal_field);
    }
}

// A fast-forward that falls behind by more than a period (here a 60 ms frame) drops the fields
// it cannot make up, as normal speed does, instead of racing to catch up.
TEST_F(FieldPacingTest, FastForwardDropsALagLongerThanAPeriod) {
    run_pass(2 * ms);
    run_pass(1 * ms, true);
    const std::uint64_t epoch = g_field_pacing.epoch;
    const std::uint64_t epoch_field = g_field_pacing.epoch_field;
    pc_wait_to_poll_input(nullptr);
    pc_frame_should_present(true);
    clock.t += 60 * ms;
    sceGsSyncV(0);
    // The field running now: epoch_field + floor((now - epoch) x 12 / 50,050,000).
    EXPECT_EQ(g_field_pacing.next_field, epoch_field + (clock.t - epoch) * 12 / field_period_ns + 1);
}

TEST_F(FieldPacingTest, SpeedChangesRebaseTheClock) {
    run_pass(2 * ms);
    run_pass(2 * ms);
    ASSERT_EQ(clock.t, t0 + 33'366'667);
    ASSERT_EQ(g_field_pacing.next_field, 3u);

    // Going fast: the next field is due one fast field (4,170,833.3 ns, rounded up) after the
    // switch, and fast fields follow at that rate; field numbers run on.
    pc_wait_to_poll_input(nullptr);  // sleeps: fast fields are not yet known here
    const std::uint64_t switch_time = clock.t;
    ASSERT_TRUE(pc_frame_should_present(true));
    EXPECT_EQ(sceGsSyncV(0), 1);  // field 3
    EXPECT_EQ(clock.t, switch_time + 4'170'834);
    run_pass(1 * ms, true);
    EXPECT_EQ(clock.t, switch_time + 8'341'667);
    EXPECT_EQ(g_field_pacing.next_field, 5u);

    // Releasing: the frame is presented and the next field is a whole normal field away.
    pc_wait_to_poll_input(nullptr);
    const std::uint64_t release_time = clock.t;
    ASSERT_TRUE(pc_frame_should_present(false));
    EXPECT_EQ(sceGsSyncV(0), 1);  // field 5
    EXPECT_EQ(clock.t, release_time + 16'683'334);
    run_pass(1 * ms);
    EXPECT_EQ(clock.t, release_time + 33'366'667);
}

TEST_F(FieldPacingTest, SpeedChangePassIsNotMeasured) {
    run_pass(2 * ms);
    const std::uint64_t budget = g_field_pacing.render_budget;
    run_pass(30 * ms, true);  // the switch closes the measurement
    EXPECT_EQ(g_field_pacing.render_budget, budget);
    run_pass(30 * ms, true);  // measured again
    EXPECT_EQ(g_field_pacing.render_budget, render_budget_cap_ns);
}

TEST_F(FieldPacingTest, SlowFrameRaisesTheBudgetToOneFieldThenItDecays) {
    run_pass(30 * ms);
    EXPECT_EQ(g_field_pacing.render_budget, 16'683'333u);
    // Fast frames afterwards: a thirty-second less each frame, integer division.
    constexpr std::uint64_t decayed[] = {16'161'979, 15'656'918, 15'167'640, 14'693'652};
    for (std::uint64_t expected : decayed) {
        run_pass(1 * ms);
        EXPECT_EQ(g_field_pacing.render_budget, expected);
    }
}

TEST_F(FieldPacingTest, SecondSyncInOnePassWaitsAnotherFieldWithoutMeasuring) {
    pc_wait_to_poll_input(nullptr);
    pc_frame_should_present(false);
    clock.t += 2 * ms;
    EXPECT_EQ(sceGsSyncV(0), 1);
    EXPECT_EQ(clock.t, t0 + 16'683'334);
    EXPECT_EQ(g_field_pacing.render_budget, 3'875'000u);
    EXPECT_EQ(sceGsSyncV(0), 0);
    EXPECT_EQ(clock.t, t0 + 33'366'667);
    EXPECT_EQ(g_field_pacing.render_budget, 3'875'000u);  // not decayed a second time
}

TEST_F(FieldPacingTest, WhicheverCallComesFirstStartsTheClock) {
    EXPECT_EQ(sceGsSyncV(0), 1);
    EXPECT_EQ(clock.t, t0 + 16'683'334);
    EXPECT_EQ(g_field_pacing.epoch, t0);

    pc_field_pacing_reset();
    clock.t = t0;
    ASSERT_TRUE(pc_frame_should_present(true));
    EXPECT_EQ(g_field_pacing.next_field, 1u);
    EXPECT_EQ(sceGsSyncV(0), 1);
    EXPECT_EQ(clock.t, t0 + 4'170'834);
}

}  // namespace
