// The rankings: the defaults of each edition and game mode, and the insert of a finished game
// with its place, the shifted columns and text rows, the side's marker and the refusals.
#include "game/play/rankings.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"

namespace rankings_test_cases {

// Passing the length explicitly keeps zero bytes in the string, so a comparison covers the whole
// row with its padding instead of stopping at the first zero.
std::string text_of(const std::uint8_t* row) { return std::string(reinterpret_cast<const char*>(row), RANKING_TEXT_BYTES); }

// The count constructor is needed because a literal would end at its first zero. 20 dashes and 10
// zeros make 30 characters, so equality with text_of also requires a 30-byte row.
const std::string twenty_dashes = std::string(20, '-') + std::string(10, '\0');
// A freshly inserted entry gets 23 dashes where a default row has 20, which lets the tests tell
// the two apart.
const std::string twenty_three_dashes = std::string(23, '-') + std::string(7, '\0');

class Rankings : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        saved_game_mode_ = g_game_mode;
        // The mode has to be settled before rankings_set_defaults, which picks the source of the
        // live set from it: the first set here, the second set in mode 2.
        g_game_mode = 0;
        g_replay_mode = 0;
        g_game_completed = 0;
        g_loop = 0;
        g_stage = 0;
        rankings_set_defaults();
        // With the index starting at the no-entry value, a placed game must change it and a
        // refused one must leave it alone.
        g_ranking_entry_index = RANKING_NO_ENTRY;
    }
    // The mode and the edition flag are put back before the defaults are rebuilt, because the
    // rebuild depends on both. In the other order the tables would still reflect the finished
    // test.
    void TearDown() override {
        g_game_mode = saved_game_mode_;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        rankings_set_defaults();
    }
    // Player 1 finishes with this score.
    static void p1_finishes(std::uint16_t top, std::uint32_t score) {
        // The score is split: top is compared first and score holds the eight low digits, one per
        // hex digit. Loop and stage are not set here, so a test sets those globals before calling.
        g_p1_score_billions = top;
        g_p1_score = score;
        g_p1_ship_type = 2;
        g_p1_power_style = 4;
        g_p1_max_hits = 0x123;
        // This value ends up in the continues column: the placed entry is expected to show 3
        // there. The outcome of the insert comes back in cond_flag, 0 for placed and 1 for
        // refused.
        g_p1_score_digits = 3;
        p1_rank_entry_insert();
    }
    std::uint8_t saved_game_mode_ = 0;
};

TEST_F(Rankings, DefaultsFillAllThreeSets) {
    EXPECT_EQ(g_ranking_scores[0], 0x00729671u);
    EXPECT_EQ(g_ranking_scores[4], 0x00694352u);
    EXPECT_EQ(g_high_score, 0x00729671u);
    EXPECT_EQ(g_ranking_hits[2], 0x24);
    EXPECT_EQ(g_ranking_ship_types[2], 4);
    EXPECT_EQ(g_ranking_continues[2], 7);
    EXPECT_EQ(g_ranking_stages[0], 3);
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g_ranking_loops[r], 0);
        EXPECT_EQ(g_ranking_score_tops[r], 0);
        EXPECT_EQ(g_stored_ranking_scores[r], g_ranking_scores[r]);
        EXPECT_EQ(0, std::memcmp(g_stored_ranking_names[r], g_ranking_names[r], sizeof g_ranking_names[r]));
        // Letter codes go in steps of four, so 0, 4 and 8 pass. Player 2's marker 254 would fail,
        // since 254 % 4 is 2.
        for (std::uint32_t code : g_ranking_names[r]) {
            EXPECT_TRUE(code <= NAME_CODE_LAST_LETTER && code % 4 == 0) << "a letter of the board";
        }
        EXPECT_EQ(g_ember_crown_ranking_hits[r], 0x99);
        EXPECT_EQ(g_ember_crown_ranking_loops[r], 0);
        EXPECT_EQ(g_ember_crown_ranking_continues[r], 0);
        EXPECT_EQ(g_ember_crown_ranking_stages[r], g_ranking_stages[r]) << "the second set keeps the first's stages";
        EXPECT_EQ(text_of(g_stored_ranking_texts[r]), twenty_dashes);
        EXPECT_EQ(text_of(g_ember_crown_ranking_texts[r]), twenty_dashes);
    }
    const std::array<std::uint32_t, 5> second_scores{0x00770000, 0x00760000, 0x00750000, 0x00740000, 0x00730000};
    const std::array<std::uint16_t, 5> second_ships{0, 2, 0, 0, 2}, second_styles{6, 4, 6, 6, 2};
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        EXPECT_EQ(g_ember_crown_ranking_scores[r], second_scores[r]);
        EXPECT_EQ(g_ember_crown_ranking_ship_types[r], second_ships[r]);
        EXPECT_EQ(g_ember_crown_ranking_power_styles[r], second_styles[r]);
    }
}

// Every column the ranking screen shows of each default row, the normal edition's and the Ivory
// Crown edition's; the stored copy holds the same.
TEST_F(Rankings, TheDefaultRowsOfEachEdition) {
    // The braces below fill these fields by position, with power_style ahead of ship_type.
    // Swapping two of the 16-bit fields still compiles and only shows up as failed comparisons.
    struct Row {
        std::uint32_t score;
        std::uint16_t stage, continues, power_style, ship_type, hits;
    };
    struct Edition {
        const char* name;
        bool ivory_crown;
        Row rows[RANKING_ROWS];
    };
    const Edition editions[] = {
        {"normal", false,
         {{0x00729671, 3, 4, 4, 0, 0x57},
          {0x00728094, 3, 5, 4, 0, 0x53},
          {0x00719354, 2, 7, 2, 4, 0x24},
          {0x00704468, 2, 3, 4, 2, 0x44},
          {0x00694352, 1, 2, 2, 2, 0x38}}},
#if !EMBER_EDITION
        {"Ivory Crown", true,
         {{0x01182223, 3, 4, 6, 0, 0x719},
          {0x00846001, 2, 4, 4, 6, 0x719},
          {0x00816579, 2, 2, 6, 2, 0x719},
          {0x00775305, 1, 0, 4, 2, 0x719},
          {0x00699653, 1, 6, 4, 2, 0x720}}},
#endif
    };
    for (const Edition& e : editions) {
#if !EMBER_EDITION
        // The flag is read when the defaults are built, so it is set before the call in each
        // round. An EMBER_EDITION build has only the normal entry and no flag to set.
        g_ivory_crown_active = e.ivory_crown ? 1 : 0;
#endif
        rankings_set_defaults();
        EXPECT_EQ(g_high_score, e.rows[0].score) << e.name;
        for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
            SCOPED_TRACE(std::string(e.name) + " row " + std::to_string(r));
            const Row& row = e.rows[r];
            // Live and stored agree column by column only because SetUp chose game mode 0. In mode
            // 2 the live set would come from the second set.
            for (const RankingColumns* set : {&ranking_live, &ranking_stored}) {
                EXPECT_EQ(set->scores[r], row.score);
                EXPECT_EQ(set->stages[r], row.stage);
                EXPECT_EQ(set->continues[r], row.continues);
                EXPECT_EQ(set->power_styles[r], row.power_style);
                EXPECT_EQ(set->ship_types[r], row.ship_type);
                EXPECT_EQ(set->hits[r], row.hits);
            }
        }
    }
}

// In game mode 2 the live set starts from the second set's defaults (stages stay the first's).
TEST_F(Rankings, GameModeTwoShowsTheSecondSet) {
    // SetUp has already loaded the mode 0 defaults, so the new mode shows only after the defaults
    // are built again.
    g_game_mode = 2;
    rankings_set_defaults();
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(g_ranking_scores[r], g_ember_crown_ranking_scores[r]);
        EXPECT_EQ(g_ranking_hits[r], 0x99);
        EXPECT_EQ(g_ranking_ship_types[r], g_ember_crown_ranking_ship_types[r]);
        EXPECT_EQ(g_ranking_power_styles[r], g_ember_crown_ranking_power_styles[r]);
        EXPECT_EQ(0, std::memcmp(g_ranking_names[r], g_ember_crown_ranking_names[r], sizeof g_ranking_names[r]));
        EXPECT_EQ(g_ranking_continues[r], 0);
        EXPECT_EQ(g_ranking_stages[r], g_stored_ranking_stages[r]);
        EXPECT_NE(g_stored_ranking_scores[r], g_ranking_scores[r]) << "the stored copy keeps the first set";
    }
}

#if !EMBER_EDITION
TEST_F(Rankings, TheIvoryCrownEditionHasItsOwnFirstSet) {
    g_ivory_crown_active = 1;
    rankings_set_defaults();
    EXPECT_EQ(g_ranking_scores[0], 0x01182223u);
    EXPECT_EQ(g_high_score, 0x01182223u);
    EXPECT_EQ(g_ranking_hits[4], 0x720);
    EXPECT_EQ(g_ranking_ship_types[1], 6);
    EXPECT_EQ(g_ranking_stages[3], 1);
    EXPECT_EQ(g_ember_crown_ranking_scores[0], 0x00770000u) << "the second set is the same";
    // Row 3's stage is 2 in the normal set and 1 in this one, so the second set's stages follow
    // whichever first set is in force.
    EXPECT_EQ(g_ember_crown_ranking_stages[3], 1);
}
#endif

// The place of a score: strictly better than a row moves it down; an equal score goes below; the
// high digit counts before the eight low digits.
TEST_F(Rankings, AScoreTakesThePlaceOfEveryRowItBeatsStrictly) {
    struct Case {
        const char* name;
        std::uint16_t top;
        std::uint32_t score;
        std::uint32_t place;  // 5: none
    };
    const Case cases[] = {
        {"equal to row 2", 0, 0x00719354, 3},
        {"one above row 2", 0, 0x00719355, 2},
        {"high digit 1, low digits 0", 1, 0x00000000, 0},
        {"equal to row 4", 0, 0x00694352, 5},
        {"zero", 0, 0, 5},
        {"above row 0", 0, 0x00729672, 0},
    };
    // The defaults are not reloaded between cases, so each call works on the tables as the earlier
    // calls left them. Keep this in mind when adding or reordering cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The routine takes the high digit in reg_d5 and the low digits in reg_d7, and returns the
        // place in reg_d2.
        reg_d5 = c.top;
        reg_d7 = c.score;
        rank_tables_shift();
        EXPECT_EQ(reg_d2, c.place);
        // This is the number of rows that move down: place 2 gives 2, for rows 2 and 3. With no
        // place, 4 - 5 wraps in unsigned arithmetic, so the register must hold 0xFFFFFFFF.
        EXPECT_EQ(reg_d1, 4 - c.place);
        EXPECT_EQ(reg_d0, c.place * 8);
    }
}

TEST_F(Rankings, APlacedEntryShiftsTheRowsAndWaitsForItsName) {
    // These scores are saved first because the insert overwrites the rows they come from.
    const std::uint32_t old_row_2_score = g_ranking_scores[2];
    const std::uint32_t old_row_3_score = g_ranking_scores[3];
    // The 20 letters tag this text row so that its move to row 3 can be seen. Together with the
    // terminator they take 21 bytes of the row.
    std::strcpy(reinterpret_cast<char*>(g_ember_crown_ranking_texts[2]), "ABCDEFGHIJKLMNOPQRST");
    g_loop = 1;
#if EMBER_EDITION
    ember_D_00290DC0 = 1;  // the edition round is this edition's loop
#endif
    g_stage = 3;
    reg_d0 = 0x11110000, reg_d4 = 0x44, reg_d7 = 0x77;
    std::uint8_t sentinel[1];
    // Only the pointer value matters: the address of a local is easy to recognise when the
    // register is compared after the insert.
    reg_a4 = sentinel;
    testing::internal::CaptureStdout();
    p1_finishes(0, 0x00719355);
#if EMBER_EDITION
    // The round is cleared before the first ASSERT, which leaves the test on failure. TearDown
    // does not reset it, so a later test would otherwise inherit 1.
    ember_D_00290DC0 = 0;
#endif
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-----rank[2]\n");
    ASSERT_EQ(cond_flag, 0);
    EXPECT_EQ(g_ranking_entry_index, 2);
    // 0x00719355 beats old row 2 by one and stays below row 1's 0x00728094, hence place 2.
    EXPECT_EQ(g_ranking_scores[2], 0x00719355u);
    EXPECT_EQ(g_ranking_scores[3], old_row_2_score);
    EXPECT_EQ(g_ranking_names[2][0], NAME_MARKER_P1);
    // Live and stored names started out equal, so the untouched stored row 2 serves as the picture
    // from before the shift. Element 1 is compared because element 0 is where a new entry carries
    // its marker.
    EXPECT_EQ(g_ranking_names[3][1], g_stored_ranking_names[2][1]) << "row 2 moved to row 3";
    EXPECT_EQ(g_ranking_scores[4], old_row_3_score) << "row 4 dropped";
    EXPECT_EQ(g_ranking_loops[2], 1);
    EXPECT_EQ(g_ranking_stages[2], 3);
    EXPECT_EQ(g_ranking_ship_types[2], 2);
    EXPECT_EQ(g_ranking_power_styles[2], 4);
    EXPECT_EQ(g_ranking_hits[2], 0x123);
    EXPECT_EQ(g_ranking_continues[2], 3);
    // In game mode 0 the text rows that move are the g_ember_crown ones, while in mode 2 they are
    // the g_stored ones.
    EXPECT_EQ(text_of(g_ember_crown_ranking_texts[2]), twenty_three_dashes);
    EXPECT_EQ(text_of(g_ember_crown_ranking_texts[3]).substr(0, 20), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(text_of(g_stored_ranking_texts[2]), twenty_dashes) << "the other set's rows stay";
    EXPECT_EQ(g_stored_ranking_scores[2], old_row_2_score) << "the stored copy stays";
    EXPECT_EQ(reg_d0, 0x11110000u);
    EXPECT_EQ(reg_d4, 0x44u);
    EXPECT_EQ(reg_d7, 0x77u);
    EXPECT_EQ(reg_a4, sentinel) << "every register kept";
}

// Player 2 is stored with ship type + 4 and marker 254; a completed game as loop 1, stage 5; in
// game mode 2 the text rows of the second set move.
TEST_F(Rankings, PlayerTwoCompletedInGameModeTwo) {
    // The defaults are not rebuilt after this change, so the live rows still hold the first set.
    // The score 0x09999999 beats its top row, 0x00729671, and takes place 0.
    g_game_mode = 2;
    g_game_completed = 1;
    g_loop = 0;
    g_stage = 2;
    g_p2_score = 0x09999999;
    g_p2_score_billions = 0;
    g_p2_ship_type = 2;
    g_p2_power_style = 6;
    testing::internal::CaptureStdout();
    p2_rank_entry_insert();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "---ember--rank[0]\n");
    ASSERT_EQ(cond_flag, 0);
    EXPECT_EQ(g_ranking_ship_types[0], 6);
    EXPECT_EQ(g_ranking_names[0][0], NAME_MARKER_P2);
    EXPECT_EQ(g_ranking_loops[0], 1);
    EXPECT_EQ(g_ranking_stages[0], 5);
    EXPECT_EQ(text_of(g_stored_ranking_texts[0]), twenty_three_dashes);
    EXPECT_EQ(text_of(g_ember_crown_ranking_texts[0]), twenty_dashes);
    // The buffer keeps the name's position as an arcade address. Decoded, it must point at the
    // live row itself and not at a copy.
    EXPECT_EQ(pc_arcade_address_decode(arcade_long_get(p2_rank_entry_insert_buffer.name)), g_ranking_names[0]);
}

#if EMBER_EDITION
// The second edition's entry records the edition round as its loop.
TEST_F(Rankings, TheSecondRoundRecordsLoopOne) {
    ember_D_00290DC0 = 1;
    // With g_loop at 0, the recorded loop of 1 can only come from the edition round.
    g_loop = 0;
    g_stage = 3;
    testing::internal::CaptureStdout();
    // A high digit of 1 outranks every default row, whose high digit is 0, so low digits of zero
    // still take place 0.
    p1_finishes(1, 0);
    testing::internal::GetCapturedStdout();
    ember_D_00290DC0 = 0;
    ASSERT_EQ(cond_flag, 0);
    EXPECT_EQ(g_ranking_loops[0], 1);
    EXPECT_EQ(g_ranking_stages[0], 3);
}
#endif

TEST_F(Rankings, NoPlaceAndReplayPlaybackLeaveEverySetUntouched) {
    struct Case {
        const char* name;
        std::uint8_t replay_mode;
        std::uint32_t score;
        const char* output;
    };
    // The first score lies below row 4's 0x00694352 and is refused without output. The second
    // would beat row 0, so only replay mode 2 can be what refuses it.
    for (const Case& c : {Case{"no place", 0, 0x00100000, ""},
                          Case{"replay playback", 2, 0x09000000, "replay nameentry skip"}}) {
        SCOPED_TRACE(c.name);
        g_replay_mode = c.replay_mode;
        const std::vector<std::uint32_t> scores(std::begin(g_ranking_scores), std::end(g_ranking_scores));
        testing::internal::CaptureStdout();
        p1_finishes(0, c.score);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(cond_flag, 1);
        EXPECT_EQ(g_ranking_entry_index, RANKING_NO_ENTRY);
        EXPECT_EQ(std::vector<std::uint32_t>(std::begin(g_ranking_scores), std::end(g_ranking_scores)), scores);
        EXPECT_EQ(text_of(g_ember_crown_ranking_texts[0]), twenty_dashes);
    }
    // TearDown leaves the replay mode alone, so it is cleared here for tests outside this fixture.
    g_replay_mode = 0;
}

}  // namespace rankings_test_cases
