/*
 * Runs the frame counters, the two players' credit counts, the coin meters and the display control
 * word against the globals and emulated registers they work on. Most tests set the globals, fill
 * the registers with sentinels, take a snapshot, run one routine and compare both the result and
 * the list of registers that changed. Results and leftovers in registers count as part of a
 * routine's behaviour, so a register changed by accident fails as well. The globals are not
 * restored afterwards, so a test first sets the state it relies on.
 */
#include "game/runtime/frame_services.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/menus/test_mode.hpp"
#include "game/play/random.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/display_control.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/support/register_image.hpp"

namespace frame_services_test_cases {

using test_support::changed_cells;
using test_support::fill_register_sentinels;
using test_support::RegisterImage;
using Names = std::vector<std::string>;

// 65536 advances take the 16-bit game frame once round to 0. 65536 mod 3 is 1, so a counter
// derived from the wrapped frame would show 0 here; the cycle of three has to be counted
// separately.
TEST(FrameCounters, TheGameFrameWrapsWhileModThreeKeepsItsOwnCycle) {
    frame_counters_reset();
    for (std::uint32_t n = 1; n <= 65536; ++n) {
        frame_counters_advance();
        if (n <= 3) {
            EXPECT_EQ(g_frame_mod3, n % 3) << n;
            EXPECT_EQ(g_frame_mod2, n % 2) << n;
        }
        // A plain condition with FAIL stops at the first mismatch, where expectations in a loop of
        // 65536 rounds could flood the log. The masked counters can follow the game frame across
        // the wrap because 4, 8 and 16 divide 65536.
        if (g_frame_mod4 != (g_game_frame & 3) || g_frame_mod8 != (g_game_frame & 7) ||
            g_frame_mod16 != (g_game_frame & 15)) {
            FAIL() << "masked counters out of step at advance " << n;
        }
    }
    EXPECT_EQ(g_game_frame, 0);
    EXPECT_EQ(g_frame_mod3, 65536 % 3) << "not g_game_frame mod 3";
    EXPECT_EQ(g_frame_mod2, 0);
}

// The start values are chosen to expose a missing reset: from 1234 the next frame would be 1235,
// and from 2 the cycle of three would go to 0, whereas after a reset both give 1.
TEST(FrameCounters, ModFourIsOneAfterTheFirstAdvanceFromAReset) {
    g_game_frame = 1234;
    g_frame_mod3 = 2;
    rng_cursor = 0x0305;
    frame_counters_reset();
    EXPECT_EQ(rng_cursor, 0) << "replays and demos start from the same draws";
    frame_counters_advance();
    EXPECT_EQ(g_game_frame, 1);
    EXPECT_EQ(g_frame_mod4, 1);
    EXPECT_EQ(g_frame_mod3, 1);
}

TEST(FrameCounters, AdvanceAndResetKeepEveryRegister) {
    // The three routines take no arguments and return nothing in registers, so callers may keep
    // values there across a call. The sentinels make a register used as scratch show up in the
    // list of changes.
    for (auto* routine : {frame_counters_advance, frame_counters_reset, coin_counters_pulse}) {
        fill_register_sentinels();
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        routine();
        EXPECT_TRUE(changed_cells(before, test_support::RegisterImage::capture()).empty());
    }
}

// The fields start at nonzero values, so a clear that is left out leaves a visible remainder. The
// slowdown frames and the replay mode are included, though they belong to other modules.
TEST(FrameCounters, InitClearsTheCountersAndTheRunState) {
    g_game_frame = 9;
    g_frame_mod2 = 1;
    rng_cursor = 7;
    g_select_screen_active = 1;
    g_slowdown_forced_frames = 20;
    g_simulation_active = 1;
    g_replay_mode = 2;
    g_attract_demo = 1;
    g_attract_demo_stage = 2;
    g_test_mode_entered = 1;
    frame_counters_init();
    EXPECT_EQ(g_game_frame, 0);
    EXPECT_EQ(g_frame_mod2, 0);
    EXPECT_EQ(rng_cursor, 0);
    EXPECT_EQ(g_select_screen_active, 0);
    EXPECT_EQ(g_slowdown_forced_frames, 0);
    EXPECT_EQ(g_simulation_active, 0);
    EXPECT_EQ(g_replay_mode, 0);
    EXPECT_EQ(g_attract_demo, 0);
    EXPECT_EQ(g_attract_demo_stage, 0);
    EXPECT_EQ(g_test_mode_entered, 0);
}

// ---- Coins and credits ----

struct SubtractCase {
    // The subtraction works on 8 bits and its result also lands in reg_d1. 5 - 2 stores 3 and
    // replaces only the low byte, giving 0xA1B2C303. 1 - 2 gives 0xFF, which reads as negative, so
    // 0 is stored and the whole register is cleared. 200 - 10 gives 190 and is treated the same
    // way, although nothing was overdrawn.
    std::uint8_t count, amount;
    std::uint8_t count_after;
    std::uint32_t d1_after;  // reg_d1 starts as 0xA1B2C3D4
};
// A result of 128 or more reads as negative and stores 0.
constexpr SubtractCase subtract_cases[] = {
    {1, 2, 0, 0x00000000},     {5, 2, 3, 0xA1B2C303},    {2, 2, 0, 0xA1B2C300},
    {127, 0, 127, 0xA1B2C37F}, {200, 10, 0, 0x00000000}, {0, 0, 0, 0xA1B2C300},
};

TEST(Credits, SubtractOnEightBitsAndStopAtZero) {
    // The cell names do not match their roles here: player 1's subtraction works on
    // g_credit_display_last and player 2's on g_coin_counts. The other cell holds 99 to show that
    // the players stay apart.
    struct Side {
        const char* name;
        void (*routine)();
        std::uint8_t* coins;
        std::uint8_t* other;
    };
    for (const Side& side :
         {Side{"p1", p1_credits_subtract, &g_credit_display_last, &g_coin_counts},
          Side{"p2", p2_credits_subtract, &g_coin_counts, &g_credit_display_last}}) {
        for (const auto& c : subtract_cases) {
            SCOPED_TRACE(testing::Message()
                         << side.name << " " << int(c.count) << " - " << int(c.amount));
            *side.coins = c.count;
            *side.other = 99;
            fill_register_sentinels();
            // The amount is the low byte of reg_d0. The ones above it would spoil the result if
            // the routine used more of the register.
            reg_d0 = 0xFFFFFF00u | c.amount;
            reg_d1 = 0xA1B2C3D4;
            const test_support::RegisterImage before = test_support::RegisterImage::capture();
            side.routine();
            EXPECT_EQ(*side.coins, c.count_after);
            EXPECT_EQ(*side.other, 99);
            EXPECT_EQ(reg_d1, c.d1_after);
            const Names changed = changed_cells(before, test_support::RegisterImage::capture());
            EXPECT_EQ(changed, c.d1_after == 0xA1B2C3D4 ? Names{} : Names{"reg_d1"});
        }
    }
}

// The old count is returned in the low byte of reg_d0 and the upper three bytes are kept: a count
// of 3 gives 0x12345603 and leaves 2 in the cell. Unlike the subtraction, 255 counts as unsigned
// and goes down to 254.
TEST(Credits, DecrementReturnsTheCountAsFoundAndStaysAtZero) {
    struct Case {
        std::uint8_t count, count_after;
    };
    struct Side {
        const char* name;
        void (*routine)();
        std::uint8_t* credits;
        std::uint8_t* other;
    };
    for (const Side& side :
         {Side{"p1", p1_coins_decrement, &g_credit_display_last_coins, &g_p2_credits},
          Side{"p2", p2_coins_decrement, &g_p2_credits, &g_credit_display_last_coins}}) {
        for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{3, 2}, Case{255, 254}}) {
            SCOPED_TRACE(testing::Message() << side.name << " count " << int(c.count));
            *side.credits = c.count;
            *side.other = 42;
            fill_register_sentinels();
            // The low byte 0x7F equals none of the counts used, so reg_d0 changes in every case
            // and the list of changes below can be the same for all of them.
            reg_d0 = 0x1234567F;
            const test_support::RegisterImage before = test_support::RegisterImage::capture();
            side.routine();
            EXPECT_EQ(*side.credits, c.count_after);
            EXPECT_EQ(*side.other, 42);
            EXPECT_EQ(reg_d0, 0x12345600u | c.count);
            const Names changed = changed_cells(before, test_support::RegisterImage::capture());
            EXPECT_EQ(changed, Names{"reg_d0"});
        }
    }
}

TEST(Credits, TheOutputTestPulsesAllFourCoinMeters) {
    g_coin_meter_1_pending = g_coin_meter_2_pending = g_coin_meter_3_pending = g_coin_meter_4_pending = 0;
    coin_counters_pulse();
    EXPECT_EQ(g_coin_meter_1_pending, 1);
    EXPECT_EQ(g_coin_meter_2_pending, 1);
    EXPECT_EQ(g_coin_meter_3_pending, 1);
    EXPECT_EQ(g_coin_meter_4_pending, 1);
}

// ---- Display control ----

TEST(DisplayControl, BitsAndTheMaskLeftInDZero) {
    struct Case {
        const char* name;
        void (*routine)();
        // The bit routines load their mask into the low half of reg_d0 and keep the upper half.
        // Switching bit 0 on ORs in 0x0001; switching it off ANDs with 0xFFFE, so 0x0009 becomes
        // 0x0008 and 0xFFFE stays in the register. Init differs: it clears all of reg_d0 and
        // leaves 13 in reg_d1.
        std::uint16_t before, after;
        std::uint32_t d0, d1;  // reg_d0 and reg_d1 start as 0xAAAA5555, 0x11112222
        Names changed;
    };
    const Case cases[] = {
        {"init", display_control_init, 0xFFFF, 0x0000, 0, 13, {"reg_d0", "reg_d1"}},
        {"bit 0 on", display_control_bit_0_on, 0x0008, 0x0009, 0xAAAA0001, 0x11112222, {"reg_d0"}},
        {"bit 0 off",
         display_control_bit_0_off,
         0x0009,
         0x0008,
         0xAAAAFFFE,
         0x11112222,
         {"reg_d0"}},
        {"bit 0 off when clear",
         display_control_bit_0_off,
         0x8000,
         0x8000,
         0xAAAAFFFE,
         0x11112222,
         {"reg_d0"}},
        {"bit 3", display_control_pulse_bit_3, 0x0001, 0x0009, 0xAAAA0008, 0x11112222, {"reg_d0"}},
        {"unused", display_control_unused, 0x1234, 0x1234, 0xAAAA5555, 0x11112222, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_display_control = c.before;
        // The order matters: the sentinels overwrite the registers, so the two start values follow
        // them, and the snapshot comes last so that these values do not count as changes.
        fill_register_sentinels();
        reg_d0 = 0xAAAA5555;
        reg_d1 = 0x11112222;
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        c.routine();
        EXPECT_EQ(g_display_control, c.after);
        EXPECT_EQ(reg_d0, c.d0);
        EXPECT_EQ(reg_d1, c.d1);
        EXPECT_EQ(changed_cells(before, test_support::RegisterImage::capture()), c.changed);
    }
}

}  // namespace frame_services_test_cases
