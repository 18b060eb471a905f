// Register contracts of the scoring routines that keep registers for their callers: every cell
// filled with a sentinel, the routine run, and the changed cells compared with its results.
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/play/side_panel.hpp"
#include "tests/game/play/scoring_fixture.hpp"
#include "tests/game/support/register_image.hpp"

namespace scoring_contracts_test_cases {

using namespace test_support;

// One row of the table: a routine, the globals to set before it runs, and the registers it may
// leave changed.
struct Contract {
    const char* name;
    Routine routine;
    // Sets globals only, because the sentinel fill that follows would overwrite any register set
    // here.
    std::function<void()> state;  // scoring state that makes the routine do its work
    // Upper bound, not an exact list: a register named here may stay unchanged, but a changed one
    // that is missing fails the row. An empty set means every captured cell must come back as it
    // was.
    std::set<std::string> results;
};

TEST_F(ScoringTest, RoutinesKeepTheRegistersTheirCallersRelyOn) {
    const Contract contracts[] = {
        {"hud_p1_lives_put", hud_p1_lives_put, [] { g_p1_lives = 3; }, {}},
        {"hud_p2_lives_put", hud_p2_lives_put, [] { g_p2_lives = 7; }, {}},
        {"hud_p1_hyper_count_put", hud_p1_hyper_count_put, [] { g_p1_hyper_items = 2; }, {}},
        {"hud_p2_caption_refresh", hud_p2_caption_refresh, [] {}, {}},
        {"hud_p1_caption_clear_shifted", hud_p1_caption_clear_shifted, [] {}, {}},
        {"p2_score_cells_mark", p2_score_cells_mark, [] {}, {}},
        {"p1_hyper_gauge_check_full (an item)", p1_hyper_gauge_check_full, [] { g_p1_hyper_gauge = 2400; },
         {"reg_d0"}},
        {"p2_hyper_gauge_check_full (a cancel)", p2_hyper_gauge_check_full,
         [] {
             g_p2_hyper_gauge = 2400;
             // Selects the cancel case at the same gauge value of 2400, and this row allows reg_d1
             // to change as well as reg_d0.
             g_p2_hyper_active = 1;
         },
         {"reg_d0", "reg_d1"}},
        {"p1_hyper_items_update", p1_hyper_items_update, [] { g_p1_hyper_items_pending = 2; }, {"reg_d6"}},
        {"p2_hyper_items_pending_take", p2_hyper_items_pending_take, [] { g_p2_hyper_gauge = 2399; },
         {"reg_d6"}},
        {"score_add_p2", score_add_p2, [] {}, {"reg_a0", "reg_a1", "reg_d2"}},
        {"hud_hits_draw", hud_hits_draw, [] {}, {}},
        {"hud_combo_gauge_draw", hud_combo_gauge_draw, [] {}, {}},
        {"hud_max_hits_text_put", hud_max_hits_text_put, [] {}, {}},
        {"hud_multiplier_text_put", hud_multiplier_text_put, [] {}, {}},
        {"hud_p1_multiplier_frame_restore", hud_p1_multiplier_frame_restore, [] {}, {}},
        {"hud_p2_item_count_frame_restore", hud_p2_item_count_frame_restore, [] {}, {}},
        {"ship_palettes_load", ship_palettes_load, [] {}, {}},
        {"join_select_choices_init", join_select_choices_init, [] {}, {}},
        {"player_panel_text_clear", player_panel_text_clear, [] {}, {}},
    };
    for (const auto& c : contracts) {
        SCOPED_TRACE(c.name);
        // Stops one row's state leaking into the next. It must come before c.state(), since it
        // puts g_p1_lives back to 2 and would undo the first row's 3.
        SetUp();
        c.state();
        // Comes after SetUp(), which zeroes reg_d0 to reg_d3, and before the capture, so that the
        // fill itself is not counted as a change.
        fill_register_sentinels();
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        c.routine();
        // Compares end states only, so a register that the routine uses and then restores passes.
        for (const std::string& name : changed_cells(before, test_support::RegisterImage::capture()))
            EXPECT_TRUE(c.results.contains(name)) << name;
    }
}

}  // namespace scoring_contracts_test_cases
