// Score adding and the chain: the BCD adder with its carries and out-of-range nibbles, the kill
// step and its chain, the combo ceilings and gauge feeds, the hyper repetitions, bombs and bosses
// in the way, and the laser-contact cadence.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/play/scoring_fixture.hpp"

namespace score_add_test_cases {

// p and q are the packed BCD operands, sum is the 32-bit result left in the second operand, and
// carry is the value the adder returns.
struct BcdCase {
    std::uint32_t p, q, sum;
    int carry;
};
// The first row by columns: 5 + 9 is 14, digit 4 and carry 1; 9 + 1 + 1 is 11, digit 1 and carry
// 1; 9 + 0 + 1 is 10, digit 0 and carry 1; the last carry becomes the leading 1 of 0x1014.
constexpr BcdCase bcd_cases[] = {
    {0x995, 0x19, 0x1014, 0},
    {0x12345678, 0x87654321, 0x99999999, 0},
    {0x99999999, 0x1, 0x0, 1},             // the carry out of the top digit is not kept
    {0x50000000, 0x50000001, 0x00000001, 1},
    {0x0, 0x0, 0x0, 0},
    // Nibbles above 9 count with their face value: a bee value doubled in binary (0x55 + 0x55 =
    // 0xAA) adds as 110; a column of 15 + 15 keeps 20 - 10 - 16 = 4 and carries one.
    {0xAA, 0x0, 0x110, 0},
    {0xF, 0xF, 0x14, 0},
    {0xFFFFFFFF, 0xFFFFFFFF, 0x55555554, 1},
    {0x0A00, 0x0990, 0x1990, 0},
};

TEST(BcdAdd, AddsColumnByColumnWithTheCarryOfTheOneBelow) {
    for (const auto& c : bcd_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.p << " + " << c.q);
        // The adder reads through its first pointer and overwrites what the second points to, so q
        // is copied out of the constant table and then holds the sum.
        std::uint32_t q = c.q;
        EXPECT_EQ(bcd_add_registers(&c.p, &q), c.carry);
        EXPECT_EQ(q, c.sum);
    }
}

// The increment updates a 16-bit cell through a0 and also leaves the sum in d2. They differ at the
// top: 9999 + 1 wraps the cell to 0x0000 while d2 keeps 0x10000, so the fifth digit survives in
// the register alone.
TEST(BcdAdd, WordIncrementKeepsTheWholeSumInD2) {
    struct Case {
        std::uint16_t cell, after;
        std::uint32_t d2;
    };
    constexpr Case cases[] = {{0x0009, 0x0010, 0x10}, {0x0099, 0x0100, 0x100}, {0x9999, 0x0000, 0x10000}};
    for (const auto& c : cases) {
        std::uint16_t cell = c.cell;
        // a0 is the routine's input pointer and has to be set on each pass, because cell is a new
        // local each time.
        reg_a0 = reinterpret_cast<std::uint8_t*>(&cell);
        bcd_word_increment();
        EXPECT_EQ(cell, c.after);
        EXPECT_EQ(reg_d2, c.d2);
        EXPECT_EQ(reg_d0, 1u);
    }
}

// 99999999 + 2 is 1 00000001, and the pending score has room for eight digits, so the leading 1 is
// gone. The registers left behind are checked as well, since they are part of the routine's result
// here.
TEST_F(ScoringTest, APendingAddLosesTheCarryOutOfTheEighthDigit) {
    g_p1_score_pending = 0x99999999;
    reg_d0 = 0x2;
    score_add_p1();
    EXPECT_EQ(g_p1_score_pending, 0x1u);
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&g_p1_score_pending));
    EXPECT_EQ(reg_a1, reinterpret_cast<std::uint8_t*>(&g_score_scratch));
    EXPECT_EQ(reg_w(reg_d2), 0);
}

// The value goes in d0 and the sides in d1. Hits and combo timer staying at 0 show that this entry
// adds points without opening or extending a chain.
TEST_F(ScoringTest, MaskedAddsCreditEachSideWithoutChain) {
    reg_d0 = 0x500;
    reg_d1 = CREDIT_P1 | CREDIT_P2;
    score_add_masked();
    EXPECT_EQ(g_p1_score_pending, 0x500u);
    EXPECT_EQ(g_p2_score_pending, 0x500u);
    EXPECT_EQ(g_p1_hits, 0);
    EXPECT_EQ(g_p1_combo_timer, 0);
}

// A first kill is paid once and remembered in the first-score cell, with hits and chain points
// still 0. The next kill inside the combo time needs that cell to count both kills.
TEST_F(ScoringTest, ALoneKillScoresOnceAndBecomesTheFirstScore) {
    kill(0x19);
    EXPECT_EQ(g_p1_score_pending, 0x19u);
    EXPECT_EQ(g_p1_chain_first_score, 0x19u);
    EXPECT_EQ(g_p1_chain_points, 0u);
    EXPECT_EQ(g_p1_hits, 0);
    EXPECT_EQ(g_p1_combo_timer, 20) << "ship type 0 adds 20 frames";
    EXPECT_EQ(g_max_combo_time, 56);
    EXPECT_EQ(reg_d0, 0x19u);
    EXPECT_EQ(g_p1_laser_hit_timer, 30) << "laser contact counts its next hit 31 calls later";
}

// The opening kill pays 100 and the second pays the whole chain, 100 + 250 = 350, so 450 is
// pending. Hits jump from 0 to 2 because the opening kill is counted only now, and the emptied
// first-score cell leaves nothing to fold in again.
TEST_F(ScoringTest, TwoKillsInsideTheComboTimeMakeAChain) {
    kill(0x100);
    kill(0x250);
    EXPECT_EQ(g_p1_hits, 2);
    EXPECT_EQ(g_p1_max_hits, 2);
    EXPECT_EQ(g_p1_chain_points, 0x350u);
    EXPECT_EQ(g_p1_chain_first_score, 0u);
    EXPECT_EQ(g_p1_score_pending, 0x100u + 0x350u);
    // The binary subtraction gives valid BCD because no digit borrows: 0x995 - 0x350 is 0x645. The
    // kill after it makes the chain carry through three columns.
    kill(0x995 - 0x350);  // chain points 0x995
    kill(0x19);
    EXPECT_EQ(g_p1_chain_points, 0x1014u);
    EXPECT_EQ(g_p1_hits, 4);
}

// One call serves both sides, each with its own chain: 10 for the opening kill, then the chain of
// 10 + 20 = 30, so 40 is pending on each side.
TEST_F(ScoringTest, BothCreditBitsAdvanceBothChains) {
    kill(0x10, CREDIT_P1 | CREDIT_P2);
    kill(0x20, CREDIT_P1 | CREDIT_P2);
    for (auto* pending : {&g_p1_score_pending, &g_p2_score_pending}) EXPECT_EQ(*pending, 0x40u);
    EXPECT_EQ(g_p1_hits, 2);
    EXPECT_EQ(g_p2_hits, 2);
}

TEST_F(ScoringTest, TheBigCounterComesUpAtTenHits) {
    g_p1_combo_timer = 40;
    // Hits are BCD, so one more than 0x09 is 0x10. The animation count starts at 7 so that the 0
    // afterwards shows a restart.
    g_p1_hits = 0x09;
    g_p1_hit10_anim_count = 7;
    kill(0x1);
    EXPECT_EQ(g_p1_hits, 0x10);
    EXPECT_EQ(g_p1_hits_shown, 0x10);
    EXPECT_EQ(g_p1_hit10_display_timer, 240);
    EXPECT_EQ(g_p1_hit10_color_timer, g_p1_combo_timer);
    EXPECT_EQ(g_p1_hit10_anim_count, 0);
}

// The combo timer step of a kill: the ceiling by loop, the step by ship type, and when it feeds.
TEST_F(ScoringTest, ComboCeilingsAndWhenAKillFeedsTheGauge) {
    // The loop counts from 0, so 1 is the second loop. In the first loop 30 + 20 stays at 50 and
    // feeds nothing, while 40 + 20 is cut to 56 and feeds 2, doubled to 4 for a shot.
    struct Case {
        const char* name;
        std::uint16_t loop, ship_type, timer;
        std::uint32_t bits;
        std::uint16_t timer_after, gauge_after;
    };
    // Stage 1, no stocks: the feed is 2, doubled for shot kills.
    constexpr Case cases[] = {
        {"first loop, below the ceiling: no feed", 0, 0, 30, CREDIT_P1, 50, 0},
        {"first loop, clamped at 56: feed", 0, 0, 40, CREDIT_P1, 56, 4},
        {"first loop, ship type 2 adds 18", 0, 2, 30, CREDIT_P1, 48, 0},
        {"first loop laser kill: the feed once", 0, 0, 40, CREDIT_P1 | CREDIT_LASER, 56, 2},
        {"second loop shot kill: straight to 90", 1, 0, 5, CREDIT_P1, 90, 4},
        {"second loop laser kill adds the step", 1, 0, 30, CREDIT_P1 | CREDIT_LASER, 50, 0},
        {"bit 15: no feed", 0, 0, 40, CREDIT_P1 | CREDIT_NO_GAUGE, 56, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, so each row calls it again by hand. The gauge is
        // compared as an absolute value and would otherwise include what the row before fed.
        SetUp();
        g_loop = c.loop;
        ship_set(g_player1, c.ship_type);
        g_p1_combo_timer = c.timer;
        kill(0x1, c.bits);
        EXPECT_EQ(g_p1_combo_timer, c.timer_after);
        EXPECT_EQ(g_p1_hyper_gauge, c.gauge_after);
    }
}

TEST_F(ScoringTest, GaugeFeedByStageStocksHyperAndEdition) {
    struct Case {
        const char* name;
        std::uint16_t stage, stocks, hyper;
        std::uint32_t bits;
        bool ivory_crown;
        std::uint16_t feed;
    };
    // The stage counts from 0. Stage 1 with one stock gives 2 - 1 = 1, doubled to 2 for a shot.
    // Ivory Crown on stage 3 with three stocks gives 4 + 2 = 6, doubled to 12.
    const std::vector<Case> cases = {
        {"stage 3, 3 stocks", 2, 3, 0, CREDIT_P1, false, 8},
        {"stage 1, 1 stock: the stock table's -1", 0, 1, 0, CREDIT_P1, false, 2},
        {"stage 2, 5 stocks: not doubled", 1, 5, 0, CREDIT_P1, false, 5},
        {"laser kill, stage 3, 3 stocks: not doubled", 2, 3, 0, CREDIT_P1 | CREDIT_LASER, false, 4},
        {"in hyper, stage 3", 2, 0, 1, CREDIT_P1, false, 2},
        {"in hyper, stage 2", 1, 0, 1, CREDIT_P1, false, 2},
        {"in hyper, stage 4", 3, 0, 1, CREDIT_P1, false, 2},
        {"stage 4, no stock", 3, 0, 0, CREDIT_P1, false, 4},
        {"stage 5, 4 stocks", 4, 4, 0, CREDIT_P1, false, 8},
#if !EMBER_EDITION
        {"Ivory Crown, stage 3, 3 stocks", 2, 3, 0, CREDIT_P1, true, 12},
        {"Ivory Crown in hyper: no +2", 2, 0, 1, CREDIT_P1, true, 2},
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ivory_crown_set(c.ivory_crown);
        g_stage = c.stage;
        g_p1_hyper_items = c.stocks;
        g_p1_hyper_active = c.hyper;
        // The timer routine is called directly, without the kill step in front of it, so the
        // ceiling, the step and the credit bits are set by hand. 50 + 20 passes 56, which is what
        // makes each row feed.
        g_max_combo_time = 56;
        g_p1_combo_timer = 50;
        g_p1_laser_hit_step = 20;
        reg_d1 = c.bits;
        p1_combo_timer_add();
        EXPECT_EQ(g_p1_hyper_gauge, c.feed);
    }
}

TEST_F(ScoringTest, PlayerTwosComboStepReadsPlayerOnesStepCell) {
    ship_set(g_player1, 0);
    // The ship types differ so that the source of the step shows: 30 + 18 = 48 comes from player
    // 2's ship, where player 1's would give 50. The 18 still lands in player 1's step cell, which
    // both sides share here.
    ship_set(g_player2, 2);
    g_p2_combo_timer = 30;
    kill(0x1, CREDIT_P2);
    EXPECT_EQ(g_p1_laser_hit_step, 18);
    EXPECT_EQ(g_p2_laser_hit_step, 0);
    EXPECT_EQ(g_p2_combo_timer, 48);
}

// A tenth of the chain is the chain moved down one BCD digit, 1234 to 123, with the last digit
// dropped. The repetitions raise the hits, 5 + 1 + 3 = 9, but do not grow the chain points, and d0
// comes back as the kill's own value.
TEST_F(ScoringTest, HyperLevelThreeRepeatsTheKillWithATenthOfTheChain) {
    g_p1_hyper_active = 1;
    g_p1_hyper_level = 3;
    g_p1_combo_timer = 40;
    g_p1_chain_points = 0x1000;
    g_p1_hits = 0x05;
    kill(0x234);
    // The kill: chain 0x1234 added once; each repetition adds 0x123 and one hit.
    EXPECT_EQ(g_p1_score_pending, 0x1603u);  // 1234 + 3 x 123
    EXPECT_EQ(g_p1_hits, 0x09);
    EXPECT_EQ(g_p1_chain_points, 0x1234u);
    EXPECT_EQ(reg_d0, 0x234u);
}

// With no combo running the kill pays 50 as a first score, and the two repetitions together add it
// just once more. 50 + 50 is 0x100 in BCD, not 0xA0.
TEST_F(ScoringTest, AKillOpeningAChainInHyperFoldsTheFirstScoreIn) {
    g_p1_hyper_active = 1;
    g_p1_hyper_level = 2;
    kill(0x50);
    EXPECT_EQ(g_p1_score_pending, 0x100u) << "the first score once more";
    EXPECT_EQ(g_p1_hits, 3);
    EXPECT_EQ(g_p1_chain_points, 0u);
    EXPECT_EQ(g_p1_chain_first_score, 0u);
    EXPECT_EQ(g_p1_laser_hit_timer, 1) << "in hyper 2 calls later";
}

// Level 0 still gives one repetition: the chain becomes 90 + 10 = 100 and is paid whole, then a
// tenth of it, 10, is added.
TEST_F(ScoringTest, HyperLevelZeroRepeatsOnce) {
    g_p1_hyper_active = 1;
    g_p1_combo_timer = 40;
    g_p1_chain_points = 0x90;
    kill(0x10);
    EXPECT_EQ(g_p1_score_pending, 0x100u + 0x10u);
}

#if !EMBER_EDITION
TEST_F(ScoringTest, IvoryCrownHyperAddsFiveTenthsInTheFirstLoopAndTheWholeInTheSecond) {
    for (std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        SetUp();
        ivory_crown_set(true);
        g_loop = loop;
        g_p1_hyper_active = 1;
        g_p1_hyper_level = 2;
        g_p1_combo_timer = 40;
        g_p1_chain_points = 0x1000;
        kill(0x230);
        // The chain is 1000 + 230 = 1230. Two repetitions give 1230 + 2 x 615 = 2460 in the first
        // loop and 1230 + 2 x 1230 = 3690 in the second.
        const std::uint32_t per = loop == 0 ? 0x615 : 0x1230;  // five times 0x123, or the whole chain
        std::uint32_t expected = 0x1230;
        // The expected score is summed with the BCD adder because a binary sum would leave digits
        // above 9: 0x615 + 0x615 is 0xC2A.
        for (int i = 0; i < 2; ++i) bcd_add_registers(&per, &expected);
        EXPECT_EQ(g_p1_score_pending, expected);
        EXPECT_EQ(g_p1_chain_points, 0x1230u);
    }
}
#endif

// Bit 0x80 of the header tells whose bomb it is: clear for player 1, set for player 2. When the
// chain breaks, the five hits are lost and the kill starts over as a lone one, paying its own 10
// and becoming the first score.
TEST_F(ScoringTest, TheSidesOwnBombBreaksItsChainAndTheOthersDoesNot) {
    g_p1_combo_timer = 40;
    g_p1_hits = 5;
    g_bomb_entities[0] = 0x8000;  // player 1's bomb
    kill(0x10);
    EXPECT_EQ(g_p1_hits, 0);
    EXPECT_EQ(g_p1_score_pending, 0x10u);
    EXPECT_EQ(g_p1_chain_first_score, 0x10u);

    SetUp();
    g_p1_combo_timer = 40;
    g_p1_hits = 5;
    g_p1_combo_at_bomb = 1;
    g_bomb_entities[0] = 0x8000;
    kill(0x10);
    EXPECT_EQ(g_p1_hits, 6) << "the bomb fell while the combo ran: the chain goes on";

    SetUp();
    g_p1_combo_timer = 40;
    g_p1_hits = 5;
    g_bomb_entities[0] = 0x8080;  // player 2's bomb
    kill(0x10);
    EXPECT_EQ(g_p1_hits, 6);

    // Player 2's kills: its own bomb breaks its chain, player 1's does not.
    for (const std::uint16_t header : {0x8080, 0x8000}) {
        SCOPED_TRACE(header);
        SetUp();
        g_p2_combo_timer = 40;
        g_p2_hits = 5;
        g_bomb_entities[0] = header;
        kill(0x10, CREDIT_P2);
        EXPECT_EQ(g_p2_hits, header == 0x8080 ? 0 : 6);
    }
}

TEST_F(ScoringTest, ABossOnStageTakesThePlainAdd) {
    g_boss_present = 0x0001;
    g_p1_combo_timer = 40;
    g_p1_hits = 5;
    g_p1_hyper_active = 1;
    g_p1_hyper_level = 3;
    // With these points kept, each repetition would add a tenth, 0x50. They are planted so that a
    // pending score of just 0x10 proves the drop.
    g_p1_chain_points = 0x500;
    kill(0x10);
    EXPECT_EQ(g_p1_hits, 5);
    EXPECT_EQ(g_p1_combo_timer, 40);
    EXPECT_EQ(g_p1_score_pending, 0x10u) << "the repetitions add value 0";
    EXPECT_EQ(g_p1_chain_points, 0u) << "the plain add drops the chain points";
}

TEST_F(ScoringTest, PerHitStepScoresEachSideAndSkipsMarkedEntities) {
    std::uint16_t entity[16] = {};
    reg_a6 = reinterpret_cast<std::uint8_t*>(entity);
    reg_d1 = CREDIT_P1 | CREDIT_P2;
    // Player 2 alone is in hyper, so one call shows both rates: 1 point outside hyper and 2 in it.
    g_p2_hyper_active = 1;
    score_add_no_chain();
    EXPECT_EQ(g_p1_score_pending, 1u);
    EXPECT_EQ(g_p2_score_pending, 2u);
    // The mark is bit 0x02 of the flag byte, the high byte (+1) of the flag word; the low byte's
    // bit 0x02 belongs to the kind.
    arcade_byte_write(entity, 0, 0x02);
    score_add_no_chain();
    EXPECT_EQ(g_p1_score_pending, 2u);
    arcade_byte_write(entity, 1, 0x02);
    score_add_no_chain();
    EXPECT_EQ(g_p1_score_pending, 2u);
}

// One frame of laser contact on one enemy: the HUD lets the combo timer fall, then the per-hit
// step runs with the laser bit.
struct ContactRun {
    std::vector<int> hit_frames, feed_frames;
    // The start value is the highest 16-bit number, so the first reading replaces it. A run of one
    // frame takes no reading and leaves it at 0xFFFF.
    std::uint16_t lowest_combo = 0xFFFF;
};
// Works on the global player state without resetting it, so the caller prepares that state first.
// The frame numbers returned count from 0.
ContactRun laser_contact(int frames, std::uint32_t bits = CREDIT_P1 | CREDIT_LASER) {
    ContactRun run;
    std::uint16_t entity[16] = {};
    for (int f = 0; f < frames; ++f) {
        // The fall comes before the hit step, so the step sees the timer already lowered by one.
        // The test for zero keeps the unsigned timer from wrapping to 0xFFFF.
        if (g_p1_combo_timer != 0) --g_p1_combo_timer;
        const std::uint16_t hits = g_p1_hits, gauge = g_p1_hyper_gauge;
        reg_a6 = reinterpret_cast<std::uint8_t*>(entity);
        reg_d1 = bits;
        score_add_no_chain();
        if (g_p1_hits != hits) run.hit_frames.push_back(f);
        if (g_p1_hyper_gauge != gauge) run.feed_frames.push_back(f);
        if (f > 0) run.lowest_combo = std::min(run.lowest_combo, g_p1_combo_timer);
    }
    return run;
}

// A list of n frames gives n - 1 gaps, and a list of none or one gives an empty result: 19, 35, 51
// becomes 16, 16.
std::vector<int> gaps(const std::vector<int>& frames) {
    std::vector<int> out;
    for (std::size_t i = 1; i < frames.size(); ++i) out.push_back(frames[i] - frames[i - 1]);
    return out;
}

TEST_F(ScoringTest, LaserContactCountsOnItsTimers) {
    struct Case {
        const char* name;
        std::uint16_t power_style, hyper, level;
        int hit_gap;
        std::uint16_t combo_floor;
    };
    constexpr Case cases[] = {
        {"power 8, style 4", 4, 0, 0, 16, 10},
        {"power 8, style 2", 2, 0, 0, 19, 10},
        {"hyper level 3", 4, 1, 3, 4, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ship_set(g_player1, 0, c.power_style);
        g_p1_hyper_active = c.hyper;
        g_p1_hyper_level = c.level;
        const ContactRun run = laser_contact(120);
        // ASSERT stops the test before hit_frames[0] could be read from an empty list. Three
        // frames also mean that the gap loop checks at least two gaps instead of passing on
        // nothing.
        ASSERT_GE(run.hit_frames.size(), 3u);
        EXPECT_EQ(run.hit_frames[0], c.hyper ? 7 : 19) << "the chain opens with t + 18 (t + 6 in hyper)";
        for (int gap : gaps(run.hit_frames)) EXPECT_EQ(gap, c.hit_gap);
        ASSERT_GE(run.feed_frames.size(), 3u);
        for (int gap : gaps(run.feed_frames)) EXPECT_EQ(gap, 9);
        EXPECT_EQ(g_p1_hyper_gauge, 16 * run.feed_frames.size());
        EXPECT_GE(run.lowest_combo, c.combo_floor);
    }
}

TEST_F(ScoringTest, LaserContactHitsAddTheChainToThePending) {
    // Twenty frames run from 0 to 19, so the last one is the frame that counts. A run of 19 would
    // end with no hit.
    laser_contact(20);  // opens at frame 0, counts its first hit at frame 19
    EXPECT_EQ(g_p1_hits, 1);
    EXPECT_EQ(g_p1_chain_points, 1u);
    EXPECT_EQ(g_p1_score_pending, 1u);
}

// Laser contact with 10 hits or more sets the big counter on every call; its growth restarts
// (animation count 0) only when the counter's colour timer has run out.
TEST_F(ScoringTest, LaserContactRestartsTheBigCountersGrowthOnceItsColourTimerRanOut) {
    struct Case {
        std::uint16_t colour_timer, anim_after;
    };
    constexpr Case cases[] = {{0, 0}, {1, 7}, {6, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour_timer);
        SetUp();
        // laser_contact lowers the timer once before the step, so 41 gives the 40 expected below.
        g_p1_combo_timer = 41;
        g_p1_hits = 0x12;
        // Both laser timers are still running, so the single call does not reach the next counted
        // hit and the hits stay at 0x12.
        g_p1_laser_hit_timer = 5;
        g_p1_laser_hyper_timer = 5;
        g_p1_hit10_color_timer = c.colour_timer;
        g_p1_hit10_anim_count = 7;
        laser_contact(1);
        EXPECT_EQ(g_p1_hits, 0x12) << "no hit counted";
        EXPECT_EQ(g_p1_hit10_anim_count, c.anim_after);
        EXPECT_EQ(g_p1_hits_shown, 0x12);
        EXPECT_EQ(g_p1_hit10_display_timer, 240);
        EXPECT_EQ(g_p1_hit10_color_timer, 40) << "the combo timer";
    }
}

#if !EMBER_EDITION
TEST_F(ScoringTest, IvoryCrownLaserContactFeeds24AndCountsDoubleHits) {
    ivory_crown_set(true);
    const ContactRun run = laser_contact(40, CREDIT_P1 | CREDIT_LASER | CREDIT_DOUBLE);
    EXPECT_EQ(g_p1_hyper_gauge, 24 * run.feed_frames.size());
    // g_p1_hits is BCD and this product is binary. They agree while the total stays below 10, so a
    // longer run would need a conversion.
    EXPECT_EQ(g_p1_hits, 2 * run.hit_frames.size());
}
#endif

TEST_F(ScoringTest, ChainClearsKeepOrDropTheMaximumHits) {
    g_p1_hits = g_p2_hits = 7;
    g_p1_max_hits = g_p2_max_hits = 9;
    g_p1_combo_timer = g_p2_combo_timer = 5;
    g_p1_laser_hit_step = 20;
    // The common clear ends the running chains and keeps the record of maximum hits. Player 1's
    // own clear below drops the record too, on its side alone.
    chain_states_clear();
    EXPECT_EQ(g_p1_hits, 0);
    EXPECT_EQ(g_p2_combo_timer, 0);
    EXPECT_EQ(g_p1_laser_hit_step, 0);
    EXPECT_EQ(g_p1_max_hits, 9);
    p1_chain_state_clear();
    EXPECT_EQ(g_p1_max_hits, 0);
    EXPECT_EQ(g_p2_max_hits, 9);
    g_p2_chain_points = 0x55;
    g_p2_max_hits = 9;
    // d0 starts at 3 so that the 0 afterwards shows the reset itself cleared it.
    reg_d0 = 3;
    p2_chain_reset();
    EXPECT_EQ(g_p2_chain_points, 0u);
    EXPECT_EQ(g_p2_max_hits, 9);
    EXPECT_EQ(reg_d0, 0u);
}

}  // namespace score_add_test_cases
