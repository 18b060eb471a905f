// Score cells, pending scores and extends: the extend schedules of every setting in both editions,
// the lives cap, the high digit and its saturation, the digit cells with their blanks and flags,
// the flush into the text layer, the lives marks and the reset.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/simulation.hpp"
#include "game/play/player_support.hpp"
#include "game/play/slowdown.hpp"
#include "tests/game/play/scoring_fixture.hpp"

namespace score_cells_test_cases {

// The tile number sits in the high word of the cell's value, which is why the text layer checks
// compare with the tile shifted left by 16.
std::uint16_t tile(const ScoreCell& cell) { return cell.value.hi; }

// Replaces the pending score instead of adding to it. The apply step handles both sides, so points
// pending for player 2 are applied in the same call.
void apply_p1(std::uint32_t pending) {
    g_p1_score_pending = pending;
    score_pending_apply();
}

// An entry with value 0 blanks its cell and the others draw something; cleared picks which kind is
// counted. The count stops at the end marker, since what lies behind it is not part of the list.
std::size_t deferred_count(bool cleared) {
    std::size_t n = 0;
    for (const auto& e : g_deferred_text.entries) {
        if (e.cell == DEFERRED_TEXT_END) break;
        if ((e.value == 0) == cleared) ++n;
    }
    return n;
}

// Walks the score up in small BCD steps and notes the scores at which a life was given.
std::vector<std::uint32_t> extend_scores_reached(std::uint32_t step, std::uint32_t until) {
    std::vector<std::uint32_t> given;
    // Valid BCD values compare in the same order as the numbers they hold, so a plain < works. The
    // step must not be 0 and player 1 must be in play, or the score never moves and the loop does
    // not end.
    while (g_p1_score < until) {
        const std::int16_t lives = g_p1_lives;
        apply_p1(step);
        // The score is noted after the whole step, so it equals the threshold only when the
        // threshold is a multiple of the step.
        if (g_p1_lives != lives) given.push_back(g_p1_score);
    }
    return given;
}

TEST_F(ScoringTest, ExtendsOfEverySettingInBothEditions) {
    struct Case {
        bool ivory_crown;
        std::uint8_t setting;
        std::vector<std::uint32_t> extends;
    };
    std::vector<Case> cases = {
        {false, 0, {0x01000000, 0x03000000}},
        {false, 1, {0x05000000, 0x10000000}},
        {false, 2, {0x00500000, 0x02000000}},  // a BCD sum, not 0x01A00000
        {false, 3, {}},
    };
#if !EMBER_EDITION
    cases.push_back({true, 0, {0x02000000, 0x05000000}});
    cases.push_back({true, 1, {0x06000000, 0x12000000}});
    cases.push_back({true, 2, {0x00700000, 0x01800000}});
    cases.push_back({true, 3, {}});
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ivory crown " << c.ivory_crown << " setting " << int{c.setting});
        SetUp();
        ivory_crown_set(c.ivory_crown);
        g_setting_extend = c.setting;
        p1_extend_score_set();
        // The setting is kept multiplied by four: setting 2 reads back as 8.
        EXPECT_EQ(g_p1_extend_setting, 4 * c.setting);
        EXPECT_EQ(g_p1_extend_score, c.extends.empty() ? EXTEND_NONE : c.extends[0]);
        // 200 BCD steps lead from 0 to 0x20000000. The listed thresholds are multiples of the step
        // and the highest, 0x12000000, lies below the end, so a match means the life comes on
        // reaching the threshold and not one step later.
        EXPECT_EQ(extend_scores_reached(0x00100000, 0x20000000), c.extends);
        EXPECT_EQ(g_p1_extend_score, EXTEND_NONE);
        EXPECT_EQ(g_p1_lives, 2 + static_cast<int>(c.extends.size()));
    }
}

TEST_F(ScoringTest, ASimulationRunTakesItsExtendSettingFromTheReplayHeader) {
    g_simulation_active = 1;
    // The header is indexed by 16-bit words, so the byte offset 0x28 is halved. The machine's own
    // setting is 0, whose first extend is 0x01000000, so getting 0x00500000 proves that the
    // header's 2 was used.
    g_replay_header[0x28 / 2] = 2;
    g_setting_extend = 0;
    p2_extend_score_set();
    EXPECT_EQ(g_p2_extend_score, 0x00500000u);
    EXPECT_EQ(g_p2_extend_setting, 8);
}

TEST_F(ScoringTest, NoExtendsInAStartRoundOrAnEndlessSimulation) {
    p1_extend_score_set();
    // The three applies share one score. It reaches the threshold in the first and the extend
    // stays waiting while it is barred, so a single further point pays the life once the header
    // word is 3 instead of 20.
    g_setting_start_round = 1;
    apply_p1(0x01000000);
    EXPECT_EQ(g_p1_lives, 2);
    g_setting_start_round = 0;
    g_simulation_active = 1;
    g_replay_header[0x26 / 2] = 20;
    apply_p1(0x1);
    EXPECT_EQ(g_p1_lives, 2);
    g_replay_header[0x26 / 2] = 3;
    apply_p1(0x1);
    EXPECT_EQ(g_p1_lives, 3);
}

TEST_F(ScoringTest, TwentyLivesKeepTheExtendUntilTheyFall) {
    p1_extend_score_set();
    // At the cap the threshold is not used up: the score reaches 0x01000000 and the extend stays
    // where it was. With 19 lives the next point pays the life, and only then does the threshold
    // move on.
    g_p1_lives = 20;
    apply_p1(0x01000000);
    EXPECT_EQ(g_p1_lives, 20);
    EXPECT_EQ(g_p1_extend_score, 0x01000000u);
    g_p1_lives = 19;
    apply_p1(0x1);
    EXPECT_EQ(g_p1_lives, 20);
    EXPECT_EQ(g_p1_extend_score, 0x03000000u);
}

TEST_F(ScoringTest, ACarryRaisesTheHighDigitAndShowsEveryDigit) {
    // 99999990 + 20 is 1 00000010, and the carry goes into the separate high digit. With that
    // digit no longer 0, the zeros behind it in cells 1 to 6 are drawn instead of blanked.
    g_p1_score = 0x99999990;
    apply_p1(0x20);
    EXPECT_EQ(g_p1_score, 0x10u);
    EXPECT_EQ(g_p1_score_billions, 1);
    EXPECT_EQ(tile(g_p1_score_cells[0]), SCORE_DIGIT_TILE + 1);
    for (std::size_t k = 1; k < 7; ++k) EXPECT_EQ(tile(g_p1_score_cells[k]), SCORE_DIGIT_TILE) << k;
    EXPECT_EQ(tile(g_p1_score_cells[7]), SCORE_DIGIT_TILE + 1);
    EXPECT_EQ(tile(g_p1_score_cells[8]), SCORE_DIGIT_TILE);
    EXPECT_EQ(g_high_score, 0x10u);
    EXPECT_EQ(g_high_score_billions, 1);
}

TEST_F(ScoringTest, TheScoreSaturatesAtNineAndEightNines) {
    // With the high digit at 9 a carry has nowhere to go, so both parts stay at their top values
    // instead of wrapping to 0.
    g_p1_score = 0x99999999;
    g_p1_score_billions = 9;
    p1_extend_score_set();
    apply_p1(0x1);
    EXPECT_EQ(g_p1_score, 0x99999999u);
    EXPECT_EQ(g_p1_score_billions, 9);
    EXPECT_EQ(g_p1_lives, 2) << "no extend check after a carry";
}

TEST_F(ScoringTest, LeadingZerosAreBlankAndDigitsShow) {
    // The nine cells hold the high digit and then the eight digits, 0 00012340, so cells 0 to 3
    // are blank and cells 4 to 8 show 1 2 3 4 0. The last zero is drawn because it follows a digit
    // that is not 0.
    apply_p1(0x00012340);
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(arcade_long_get(g_p1_score_cells[k].value), 0u) << k;
        EXPECT_EQ(g_p1_score_cells[k].changed, 0) << "blank stays unflagged";
    }
    const std::uint16_t digits[] = {1, 2, 3, 4, 0};
    for (std::size_t k = 4; k < 9; ++k) {
        EXPECT_EQ(tile(g_p1_score_cells[k]), SCORE_DIGIT_TILE + digits[k - 4]) << k;
        EXPECT_EQ(g_p1_score_cells[k].changed, 1) << k;
    }
    // The flags are cleared by hand, as a flush does after writing, so the next apply shows which
    // cells it touches by itself.
    for (auto& cell : g_p1_score_cells) cell.changed = 0;
    apply_p1(0x00000001);  // 0x12341: only the last digit changes
    for (std::size_t k = 4; k < 8; ++k) EXPECT_EQ(g_p1_score_cells[k].changed, 0) << k;
    EXPECT_EQ(g_p1_score_cells[8].changed, 1);
    EXPECT_EQ(tile(g_p1_score_cells[8]), SCORE_DIGIT_TILE + 1);
}

TEST_F(ScoringTest, PendingOfASideOutOfPlayIsLost) {
    // Lives of -1 put the side out of play. Its pending points are zeroed without reaching the
    // score or the high score, so they cannot turn up later.
    g_p1_lives = -1;
    apply_p1(0x500);
    EXPECT_EQ(g_p1_score, 0u);
    EXPECT_EQ(g_p1_score_pending, 0u);
    EXPECT_EQ(g_high_score, 0u);
}

TEST_F(ScoringTest, TheHighScoreFollowsTheBestSide) {
    g_p2_score_digits = 3;
    g_p2_score_pending = 0x700;
    g_p1_score_pending = 0x500;
    // One apply covers both sides. Player 2's 700 beats player 1's 500, and the winner's continue
    // digit 3 is copied along with the score.
    score_pending_apply();
    EXPECT_EQ(g_high_score, 0x700u);
    EXPECT_EQ(g_high_score_digits, 3);
    // The high digit outranks the rest: player 1 reaches 500 + 99999 = 100499, more than 700 in
    // the lower digits, but its high digit 0 is below the 1 set here.
    g_high_score_billions = 1;
    apply_p1(0x99999);
    EXPECT_EQ(g_high_score, 0x700u);
}

TEST_F(ScoringTest, TheFlushWritesFlaggedCellsIntoTheTextLayer) {
    apply_p1(0x5);
    g_extra_score_cells[1].changed = 1;
    // This address lies outside the text layer, so the flush has to send the value to the discard
    // cell instead of writing past the array.
    g_p2_score_cells[0].address = arcade_long_make(TEXT_LAYER_ADDRESS_BASE + 0x2000);
    g_p2_score_cells[0].value = arcade_long_make(0x12345678);
    g_p2_score_cells[0].changed = 1;
    // The cells of a side are 0x100 bytes apart, so the units digit in cell 8 lies 0x800 behind
    // the first. Dividing by 4 turns the byte offset into an index of longs.
    const std::size_t last = (SCORE_CELLS_P1_ADDRESS + 0x800 - TEXT_LAYER_ADDRESS_BASE) / 4;
    g_text_layer[last] = 0xDEAD;
    g_score_task_active = 0;
    score_cells_flush();
    EXPECT_EQ(g_text_layer[last], 0xDEADu) << "nothing while the score task does not run";
    g_score_task_active = 1;
    // The idle flush above left the flags set, so the cells are still due now. Writing a cell
    // clears its flag.
    score_cells_flush();
    EXPECT_EQ(g_text_layer[last], static_cast<std::uint32_t>(SCORE_DIGIT_TILE + 5) << 16);
    EXPECT_EQ(g_p1_score_cells[8].changed, 0);
    EXPECT_EQ(g_text_layer[(SCORE_CONTINUE_P2_ADDRESS - TEXT_LAYER_ADDRESS_BASE) / 4],
              static_cast<std::uint32_t>(SCORE_DIGIT_TILE) << 16);
    EXPECT_EQ(g_score_cell_discard, 0x12345678u) << "an address past the layer";
    g_score_task_active = 0;
}

TEST_F(ScoringTest, TheFrameFlushWritesTheScoreCellsAfterTheDeferredTexts) {
    apply_p1(0x7);
    const std::size_t cell = (SCORE_CELLS_P1_ADDRESS + 0x800 - TEXT_LAYER_ADDRESS_BASE) / 4;
    // The put routine takes the position as two byte offsets, d0 within a row of 64 cells and d1
    // for the row of 256 bytes. Cell 130 gives 8 and 512, together 520 = 130 x 4.
    reg_d0 = static_cast<std::uint32_t>(cell % 64 * 4);
    reg_d1 = static_cast<std::uint32_t>(cell / 64 * 256);
    reg_d2 = reg_d3 = 0;
    reg_d4 = 0x11110000;
    deferred_text_put();
    g_score_task_active = 1;
    // Both the deferred text and the score digit aim at the same cell, so the digit found there
    // afterwards shows which is written last. The opposite order would leave 0x11110000.
    slowdown_update();
    g_score_task_active = 0;
    EXPECT_EQ(g_text_layer[cell], static_cast<std::uint32_t>(SCORE_DIGIT_TILE + 7) << 16);
}

TEST_F(ScoringTest, ContinueDigitGrowsToNine) {
    // Twelve calls are three more than the digit can take, which checks that it stops at 9.
    for (int i = 0; i < 12; ++i) p1_score_digits_grow();
    EXPECT_EQ(g_p1_score_digits, 9);
    EXPECT_EQ(tile(g_extra_score_cells[0]), SCORE_DIGIT_TILE + 9);
    EXPECT_EQ(g_extra_score_cells[0].changed, 1);
    g_p1_score = 0x1234;
    // The short reset zeroes the score but keeps the continue digit. The full reset below also
    // returns the digit and its cell to 0.
    p1_score_cells_reset_short();
    EXPECT_EQ(g_p1_score, 0u);
    EXPECT_EQ(g_p1_score_digits, 9);
    p1_score_cells_reset();
    EXPECT_EQ(g_p1_score_digits, 0);
    EXPECT_EQ(tile(g_extra_score_cells[0]), SCORE_DIGIT_TILE);
    // Player 2's digit is its own continue cell, the second.
    g_extra_score_cells[1].changed = 0;
    p2_score_digits_grow();
    EXPECT_EQ(g_p2_score_digits, 1);
    EXPECT_EQ(tile(g_extra_score_cells[1]), SCORE_DIGIT_TILE + 1);
    EXPECT_EQ(g_extra_score_cells[1].changed, 1);
    EXPECT_EQ(tile(g_extra_score_cells[0]), SCORE_DIGIT_TILE);
}

// Each side's nine digits land in its own cells of the text layer (player 1's from 0x2B4E28,
// player 2's from 0x2B5F28, 0x100 apart), the high digit in the first, after the banks are built
// at the game task's start and after the side's own rebuild at its first start.
TEST_F(ScoringTest, EachSidesDigitsGoIntoItsOwnCells) {
    // 0x2B4D50 is the start of the layer, so player 1's first digit is cell (0x2B4E28 - 0x2B4D50)
    // / 4 = 54 and player 2's is cell 1142. Each 0x100 moves on by 64 cells.
    const std::uint32_t first_cell[2] = {0x2B4E28, 0x2B5F28};
    for (const bool rebuilt : {false, true}) {
        for (int side = 0; side < 2; ++side) {
            SCOPED_TRACE(testing::Message() << "side " << side << " rebuilt " << rebuilt);
            SetUp();
            // Both banks are filled with 0xDEAD before the flush, so a cell that was left alone
            // can be told from one that was blanked or drawn.
            for (int bank = 0; bank < 2; ++bank)
                for (std::uint32_t k = 0; k < 9; ++k) g_text_layer[(first_cell[bank] + 0x100 * k - 0x2B4D50) / 4] = 0xDEAD;
            if (rebuilt) (side == 0 ? p1_score_cells_reset : p2_score_cells_reset)();
            (side == 0 ? g_p1_score : g_p2_score) = 0x99999999;
            (side == 0 ? g_p1_score_pending : g_p2_score_pending) = 0x12;
            // 99999999 + 12 carries into the high digit, so all nine cells of the side have a
            // digit to show and none is blank.
            score_pending_apply();
            g_score_task_active = 1;
            score_cells_flush();
            g_score_task_active = 0;
            // 1 00000011
            const std::uint32_t digits[9] = {1, 0, 0, 0, 0, 0, 0, 1, 1};
            for (std::uint32_t k = 0; k < 9; ++k) {
                EXPECT_EQ(g_text_layer[(first_cell[side] + 0x100 * k - 0x2B4D50) / 4],
                          static_cast<std::uint32_t>(SCORE_DIGIT_TILE + digits[k]) << 16)
                    << "cell " << k;
                EXPECT_EQ(g_text_layer[(first_cell[1 - side] + 0x100 * k - 0x2B4D50) / 4], 0xDEADu) << "cell " << k;
            }
        }
    }
}

TEST_F(ScoringTest, LivesMarks) {
    struct Case {
        std::int16_t lives;
        std::size_t marks;
    };
    // Six places are written whatever the lives, with two entries each: 2 lives give 4 drawn and 8
    // blanked, and 7 lives are cut to six marks. The blanking is what removes marks of lives since
    // lost.
    constexpr Case cases[] = {{7, 6}, {2, 2}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lives);
        SetUp();
        g_p2_lives = c.lives;
        g_p2_ship_type = 2;
        // d5 gets a known value because the routine must hand it back unchanged.
        reg_d5 = 0x5555;
        hud_p2_lives_put();
        EXPECT_EQ(deferred_count(false), 2 * c.marks);
        EXPECT_EQ(deferred_count(true), 2 * (6 - c.marks));
        EXPECT_EQ(reg_d5, 0x5555u);
        // With no lives the first entry is a blanking one of value 0, so there is no mark to
        // compare.
        if (c.marks != 0) {
            EXPECT_EQ(g_deferred_text.entries[0].value, 0x062D0014u);
        }
    }
}

#if EMBER_EDITION
TEST_F(ScoringTest, ASecondRoundSimulationStartRestoresTheScoresOfThePlayersInPlay) {
    g_p1_score = 0x777;
    g_p2_score = 0x888;
    g_p1_score_pending = 0x500;
    g_replay_start_p1_score = 0x00123450;
    g_replay_start_p1_score_billions = 1;
    g_replay_start_p2_score = 0x999;
    arcade_word_write(g_player2, 0, 0);  // only player 1 in play
    g_extra_score_cells[0].value = arcade_long_make(static_cast<std::uint32_t>(SCORE_DIGIT_TILE + 4) << 16);
    // The flag has to be set before the apply, which then takes the stored start scores in place
    // of the pending 500. Player 2 is not in play and keeps 888, although 999 is stored for it.
    ember_D_00290DBC = 1;
    score_pending_apply();
    ember_D_00290DBC = 0;
    EXPECT_EQ(g_p1_score, 0x00123450u);
    EXPECT_EQ(g_p1_score_billions, 1);
    EXPECT_EQ(g_p1_score_pending, 0u) << "the pending score is dropped";
    EXPECT_EQ(tile(g_extra_score_cells[0]), SCORE_DIGIT_TILE);
    EXPECT_EQ(g_p2_score, 0x888u);
    EXPECT_EQ(tile(g_p1_score_cells[0]), SCORE_DIGIT_TILE + 1) << "every cell rewritten";
    EXPECT_EQ(g_high_score, 0x00123450u);
}
#endif

TEST_F(ScoringTest, SideCaptionsAndTheBossLayout) {
    // row and column are byte offsets that add up to the first cell: 212 + 0x1A00 is 6868, and a
    // quarter of that is cell 1717. put and cleared count list entries.
    struct Case {
        const char* name;
        Routine routine;
        std::uint16_t boss_present;
        std::uint8_t bar_flags;
        std::size_t put, cleared;
        std::uint16_t row, column;  // of the first cell written
    };
    // With the boss present and the bar flags at 0, the shifted clear and the lives write nothing,
    // while the plain caption clear still blanks its 64 cells.
    const Case cases[] = {
        {"caption put", hud_p2_caption_put, 0, 0, 16, 0, 212, 0x1A00},
        {"caption refresh", hud_p1_caption_refresh, 0, 0, 16, 0, 212, 0},
        {"caption refresh, boss layout", hud_p1_caption_refresh, 0x0001, 0x10, 0, 0, 0, 0},
        {"caption clear", hud_p1_caption_clear, 0x0001, 0, 0, 64, 212, 0},
        {"shifted clear", hud_p2_caption_clear_shifted, 0, 0, 0, 64, 212, 0x1400},
        {"shifted clear, bar in place", hud_p2_caption_clear_shifted, 0x0001, 0x10, 0, 36, 204, 0x1600},
        {"shifted clear, bar moving", hud_p2_caption_clear_shifted, 0x0001, 0, 0, 0, 0, 0},
        {"lives, bar moving", hud_p1_lives_put, 0x0001, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_boss_present = c.boss_present;
        g_boss_bar_flags = c.bar_flags;
        c.routine();
        EXPECT_EQ(deferred_count(false), c.put);
        EXPECT_EQ(deferred_count(true), c.cleared);
        // Rows that write nothing have no first entry, so there is no address to decode.
        if (c.put + c.cleared != 0) {
            const auto* first = static_cast<const TileCell*>(pc_arcade_address_decode(g_deferred_text.entries[0].cell));
            EXPECT_EQ(static_cast<std::size_t>(first - g_text_layer), (c.row + c.column) / 4u);
        }
        if (c.put != 0) {
            // The first caption tile differs by side, and the routine's address tells which side
            // the row tests.
            const std::uint32_t caption = c.routine == hud_p2_caption_put ? 0x03EE000Au : 0x0404000Au;
            EXPECT_EQ(g_deferred_text.entries[0].value, caption);
        }
    }
    g_boss_bar_flags = 0;
}

TEST_F(ScoringTest, ResetZeroesTheStateAndSetsTheHyperCaption) {
    // The cells get values other than 0 first, so that the zeros below prove the reset reached
    // them. Each trail is checked at one entry, 5 and 31.
    g_p1_score = 0x100;
    g_p2_hyper_gauge = 99;
    g_boss_hits = 5;
    g_p1_max_hits = 3;
    g_p1_position_trail[5] = 0x4000;
    g_p2_position_trail[31] = 0x1000;
    g_maximum_text_anim_sprite = 0xE70;
    g_hyper_text_anim_sprite = 0xD31;
    scores_reset();
    EXPECT_EQ(g_p1_position_trail[5], 0);
    EXPECT_EQ(g_p2_position_trail[31], 0);
    EXPECT_EQ(g_maximum_text_anim_sprite, 0u);
    EXPECT_EQ(g_hyper_text_anim_sprite, 0u);
    EXPECT_EQ(g_p1_score, 0u);
    EXPECT_EQ(g_p2_hyper_gauge, 0);
    EXPECT_EQ(g_boss_hits, 0);
    EXPECT_EQ(g_p1_max_hits, 0);
    // The cell addresses are zeroed along with the values, so the banks have to be built again
    // before digits can reach their places.
    EXPECT_EQ(arcade_long_get(g_p1_score_cells[3].address), 0u);
    // The hyper caption is an exception to the zeroing: its frame and delay get start values of
    // their own.
    EXPECT_EQ(g_hyper_text_anim_frame, 56);
    EXPECT_EQ(g_hyper_text_anim_delay, 0x0001) << "reload 1 in the low byte, countdown 0 in the high byte";
}

}  // namespace score_cells_test_cases
