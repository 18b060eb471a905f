// The stage doors (their waits, the hold while no game frame has run or a playback start is
// pending, the arrival, the release of owed hyper items, the close request that moves nothing)
// and the clear pictures (the shuffle of the final pictures, the cycle of five pictures and the
// hold, the zoomed and the plain drawing).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/game_flow.hpp"
#include "game/play/hyper.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/register_image.hpp"

namespace stage_doors_test_cases {

const std::uint8_t* first_half() { return reinterpret_cast<const std::uint8_t*>(D_002BB470); }
const std::uint8_t* second_half() { return first_half() + DOOR_HALF_BYTES; }

class StageDoors : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        sprite_lists_reset();
        stage_doors_clear();
        g_game_frame_ran = 1;
        g_replay_mode = 0;
        g_simulation_active = 0;
        g_replay_start_pending = 0;
        g_stage = 1;
    }
    void TearDown() override {
        stage_doors_clear();
        g_replay_start_pending = 0;
        g_replay_mode = 0;
        g_stage = 0;
        players_clear();
    }
    static std::uint16_t bullets_used() { return sprite_queue_used(SpriteCategory::bullets); }
};

TEST_F(StageDoors, TheHalvesWaitSixteenAndEightFramesThenSlideToTheirTargets) {
    stage_doors_open_request();
    std::vector<std::uint16_t> first_long, second_short;
    int frames = 0;
    do {
        stage_doors_update();
        first_long.push_back(arcade_word_read(first_half(), 2));
        second_short.push_back(arcade_word_read(second_half(), 4));
        ++frames;
        stage_doors_open_requested_check();
    } while (cond_flag != 0 && frames < 500);
    ASSERT_LT(frames, 500);
    // The first call sets the halves up and starts the waits.
    const auto first_move = std::find_if(first_long.begin(), first_long.end(), [](std::uint16_t y) { return y != 0x3800; });
    const auto second_move =
        std::find_if(second_short.begin(), second_short.end(), [](std::uint16_t x) { return x != 0x1C40; });
    EXPECT_EQ(first_move - first_long.begin(), 16);
    EXPECT_EQ(second_move - second_short.begin(), 8);
    EXPECT_EQ(arcade_word_read(second_half(), 2), 0x3800) << "the second half keeps its long axis";
    EXPECT_LE(std::abs(static_cast<std::int16_t>(0xB000 - first_long.back())), 0x3FF);
    EXPECT_GT(std::abs(static_cast<std::int16_t>(0xB000 - first_long[first_long.size() - 2])), 0x3FF)
        << "it stops on the first step at or below 0x3FF from the target";
    EXPECT_LE(std::abs(static_cast<std::int16_t>(0x5C00 - second_short.back())), 0x3FF);
    EXPECT_EQ(D_002BB458[0], 0);
    EXPECT_EQ(D_002BB458[1], 1);
    EXPECT_EQ(arcade_word_read(first_half(), 0), 0);
    EXPECT_EQ(arcade_byte_read(first_half(), 28), 23) << "palette byte";
    EXPECT_EQ(g_palette_bank_b[23 * PALETTE_COLORS], 0x7FFF) << "palette 23 is white";
}

TEST_F(StageDoors, EveryStagesDoorsUseSpritePalette23) {
    for (std::uint16_t stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        stage_doors_clear();
        g_stage = stage;
        stage_doors_open_request();
        stage_doors_update();
        EXPECT_EQ(arcade_byte_read(first_half(), 28), 23);
        EXPECT_EQ(arcade_byte_read(second_half(), 28), 23);
    }
}

TEST_F(StageDoors, TheyHoldButAreDrawnWhileNoFrameHasRunOrAPlaybackStartIsPending) {
    struct Case {
        const char* name;
        std::uint8_t frame_ran, replay_mode, simulation, start_pending;
        bool moves;
    };
    const Case cases[] = {
        {"no game frame yet", 0, 0, 0, 0, false},
        {"playback start pending", 1, 2, 0, 1, false},
        {"simulation start pending", 1, 0, 1, 1, false},
        {"pending outside playback and simulation counts for nothing", 1, 0, 0, 1, true},
        {"running", 1, 2, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage_doors_clear();
        g_game_frame_ran = c.frame_ran;
        g_replay_mode = c.replay_mode;
        g_simulation_active = c.simulation;
        g_replay_start_pending = c.start_pending;
        stage_doors_open_request();
        sprite_lists_reset();
        stage_doors_update();
        EXPECT_EQ(arcade_word_read(first_half(), 18), c.moves ? 15 : 16);
        EXPECT_EQ(arcade_word_read(second_half(), 18), c.moves ? 7 : 8);
        EXPECT_EQ(bullets_used(), 4 * SPRITE_ENTRY_BYTES) << "each half and its mirrored partner";
    }
    g_simulation_active = 0;
}

// Pixel words of a sprite entry from a 1/64-pixel coordinate: the long axis 11 bits signed, the
// short axis 10 bits, both with the natural-size zoom index.
std::uint16_t long_pixels(std::uint16_t coordinate) {
    return static_cast<std::uint16_t>(0x8000 | ((static_cast<std::int16_t>(coordinate) >> 6) & 0x7FF));
}
std::uint16_t short_pixels(std::uint16_t coordinate) { return static_cast<std::uint16_t>(0x8000 | ((coordinate >> 6) & 0x3FF)); }

// Each moving half is drawn at its position less (0x3800, 0x1C00), with a mirrored partner: the
// first half's partner (0x11C6) reflected across the long-axis centre, the second half's (0x11C4)
// through the field's centre. On frame 20 the first half has made 4 steps, the second 12.
TEST_F(StageDoors, EachHalfIsDrawnWithItsMirroredPartner) {
    stage_doors_open_request();
    for (int frame = 0; frame < 20; ++frame) {
        sprite_lists_reset();
        stage_doors_update();
    }
    const std::uint16_t y = arcade_word_read(first_half(), 2), x = arcade_word_read(second_half(), 4);
    ASSERT_GT(static_cast<std::uint16_t>(y - 0x3800), 0u) << "the first half has moved up";
    ASSERT_GT(static_cast<std::uint16_t>(x - 0x1C40), 0u) << "the second half has moved across";
    ASSERT_EQ(bullets_used(), 4 * SPRITE_ENTRY_BYTES);
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::bullets);
    struct Expected {
        const char* name;
        std::uint16_t position_long, position_short, code;
    };
    const Expected expected[] = {
        {"first half", long_pixels(static_cast<std::uint16_t>(y - 0x3800)), short_pixels(0), 0x11C5},
        {"its partner", long_pixels(static_cast<std::uint16_t>(0x7000 - y - 0x3800)), short_pixels(0), 0x11C6},
        {"second half", long_pixels(0), short_pixels(static_cast<std::uint16_t>(x - 0x1C00)), 0x11C3},
        {"its partner", long_pixels(0), short_pixels(static_cast<std::uint16_t>(0x3800 - x - 0x1C00)), 0x11C4},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(e[i].position_long, expected[i].position_long);
        EXPECT_EQ(e[i].position_short, expected[i].position_short);
        EXPECT_EQ(e[i].code_high, 0);
        EXPECT_EQ(e[i].code_low, expected[i].code);
        EXPECT_EQ(e[i].size, 0x38E0) << "448 by 224 pixels";
        EXPECT_EQ((e[i].attribute & 0xFF) | (e[i].attribute >> 8), 23) << "sprite palette 23";
    }
}

TEST_F(StageDoors, TheCloseRequestMovesAndDrawsNothing) {
    stage_doors_close_request();
    EXPECT_EQ(D_0028E798, 1);
    stage_doors_update();
    EXPECT_EQ(bullets_used(), 0);
    EXPECT_EQ(arcade_word_read(first_half(), 0), 0);
    stage_doors_open_requested_check();
    EXPECT_EQ(cond_flag, 0);
    stage_doors_clear();
    EXPECT_EQ(D_0028E798, 0);
}

// Once open, the doors release the owed hyper items of each side in play whose hyper is not
// running, unless a replay playback is at stage index 0.
TEST_F(StageDoors, OpenDoorsReleaseTheOwedHyperItemsOfASideInPlayWithoutHyper) {
    struct Case {
        const char* name;
        int side;
        bool in_play;
        std::uint16_t hyper_active;
        std::uint8_t replay_mode;
        std::uint16_t stage;
        bool released;
    };
    const Case cases[] = {
        {"player 1 in play", 0, true, 0, 0, 1, true},
        {"player 2 in play", 1, true, 0, 0, 1, true},
        {"player 1 in hyper", 0, true, 1, 0, 1, false},
        {"player 2 in hyper", 1, true, 1, 0, 1, false},
        {"player 1 not in play", 0, false, 0, 0, 1, false},
        {"a playback at stage index 0", 0, true, 0, 2, 0, false},
        {"a playback at stage index 1", 0, true, 0, 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage_doors_clear();
        players_clear();
        g_boss_hyper_wait = 5;
        g_replay_mode = c.replay_mode;
        g_stage = c.stage;
        arcade_word_write(player_record(c.side), pr::flags, c.in_play ? PLAYER_IN_PLAY : 0);
        std::uint16_t& active = c.side == 0 ? g_p1_hyper_active : g_p2_hyper_active;
        std::uint16_t& pending = c.side == 0 ? g_p1_hyper_items_pending : g_p2_hyper_items_pending;
        active = c.hyper_active;
        pending = 2;
        stage_doors_open_request();
        for (int i = 0; i < 200 && D_0028E7A0 != 0; ++i) stage_doors_update();
        EXPECT_EQ(D_0028E7A0, 0);
        EXPECT_EQ(g_boss_hyper_wait, 0);
        EXPECT_EQ(pending, c.released ? 0 : 2);
        active = 0;
        pending = 0;
    }
}

class ClearPictures : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        sprite_lists_reset();
    }
    void TearDown() override { g_stage_x4 = 0; }
    static std::vector<int> finals() {
        std::vector<int> out;
        for (std::size_t r = 0; r < CLEAR_PICTURES; ++r) out.push_back(D_002BB430[r * 8 + 7]);
        return out;
    }
};

TEST_F(ClearPictures, TheShuffleGivesEachStageItsOwnFinalPictureAndRepeatsFromTheSameState) {
    std::set<std::vector<int>> orders;
    for (std::uint16_t start_frame : {0, 1, 2, 3, 7, 20, 100}) {
        frame_counters_reset();
        g_game_frame = start_frame;
        stage_clear_color_orders_shuffle();
        const std::vector<int> got = finals();
        EXPECT_EQ(std::set<int>(got.begin(), got.end()).size(), CLEAR_PICTURES) << "five different pictures";
        for (std::size_t r = 0; r < CLEAR_PICTURES; ++r) {
            const std::uint8_t* rec = D_002BB430 + r * 8;
            for (int back = 1; back <= 5; ++back) EXPECT_EQ(rec[7 - back], (rec[7] + 10 - back) % 5);
        }
        orders.insert(got);
        frame_counters_reset();
        g_game_frame = start_frame;
        stage_clear_color_orders_shuffle();
        EXPECT_EQ(finals(), got) << "a replay restores the cursor and the frame: the same order";
    }
    EXPECT_GT(orders.size(), 1u) << "games started on different frames get different orders";
    frame_counters_reset();
}

// From the random cursor 0 the draws are rng_unsigned_values[1] on: 16, 118, 233, 37, 192, 135,
// 124, 49, 167, 225, 92, 109, 66, 137, 47. A draw gives the picture table[(frame + draw) & 31],
// the table 0, 1, 2, 3, 4 repeated (entries 30 and 31: 0, 1); a picture already given is drawn
// again. Frame 0: entries 16, 22, 9, 5, (0, 7 taken), 28.
TEST_F(ClearPictures, TheShuffleGivesEachStageThePictureItsDrawsPick) {
    struct Case {
        std::uint16_t frame;
        std::vector<int> finals;
    };
    const Case cases[] = {
        {0, {1, 2, 4, 0, 3}},
        {2, {3, 4, 1, 2, 0}},   // entries 18, 24, 11, 7, (2, 9 taken), 30
        {3, {4, 0, 2, 3, 1}},   // entries 19, 25, 12, 8, (3, 10 taken), 31
        {22, {1, 2, 4, 3, 0}},  // entries 6, 12, (31, 27, 22 taken), 29, 18, (seven taken), 5
        {25, {4, 0, 2, 1, 3}},  // entries 9, 15, 2, (30, 25, 0 taken), 21, (seven taken), 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        frame_counters_reset();
        rng_cursor = 0;
        g_game_frame = c.frame;
        stage_clear_color_orders_shuffle();
        EXPECT_EQ(finals(), c.finals);
    }
    frame_counters_reset();
}

TEST_F(ClearPictures, FivePicturesOfEightFramesThenAHoldEndingOnTheStagesPicture) {
    const std::uint8_t order[] = {3, 4, 0, 1, 2, 3};
    std::memcpy(D_002BB430 + 2 * 8 + 2, order, sizeof order);
    g_stage_x4 = 8;  // stage index 2
    stage_clear_colors_reset();
    std::vector<int> shown;
    int calls = 0;
    do {
        stage_clear_color_table_get();
        shown.push_back(static_cast<int>(reg_d0));
        stage_clear_colors_update();
        ++calls;
    } while (cond_flag != 0 && calls < 200);
    EXPECT_EQ(calls, 65) << "the first frame, four pictures of 8 frames, the last held 32";
    std::vector<int> runs;
    std::vector<int> lengths;
    for (int p : shown) {
        if (runs.empty() || runs.back() != p) {
            runs.push_back(p);
            lengths.push_back(0);
        }
        ++lengths.back();
    }
    EXPECT_EQ(runs, (std::vector<int>{4, 0, 1, 2, 3}));
    // The first picture shows on the palette-load frame too; the last one's frames are the hold.
    EXPECT_EQ(lengths, (std::vector<int>{9, 8, 8, 8, 32}));
    EXPECT_EQ(D_0028E784, 1);

    // Drawn zoomed on the bullets queue while cycling, plain on layer 1 once finished, not after
    // the stop. Each frame draws before its step: the zoom step runs 7, 7 (the palette-load
    // frame), then 6 down to 0 and 7 again with the next picture. Zoom word 0x8000 + 0x1000 x step
    // on both axes: the zoom index in bits 11-15 of both position words is 16 + 2 x step.
    stage_clear_colors_reset();
    const int zoom_steps[] = {7, 7, 6, 5, 4, 3, 2, 1, 0, 7};
    for (int frame = 0; frame < static_cast<int>(std::size(zoom_steps)); ++frame) {
        SCOPED_TRACE(frame);
        sprite_lists_reset();
        stage_clear_colors_apply();
        ASSERT_EQ(sprite_queue_used(SpriteCategory::bullets), SPRITE_ENTRY_BYTES);
        const SpriteEntry& e = *sprite_queue_entries(SpriteCategory::bullets);
        EXPECT_EQ(e.position_long >> 11, 16 + 2 * zoom_steps[frame]);
        EXPECT_EQ(e.position_short >> 11, 16 + 2 * zoom_steps[frame]);
        EXPECT_EQ(e.code_low, frame < 9 ? 0x14B5 + 4 : 0x14B5 + 0);
        stage_clear_colors_update();
    }
    D_0028E784 = 0;
    sprite_lists_reset();
    stage_clear_colors_apply();
    EXPECT_EQ(sprite_queue_used(SpriteCategory::bullets), SPRITE_ENTRY_BYTES);
    D_0028E784 = 1;
    sprite_lists_reset();
    stage_clear_colors_apply();
    EXPECT_EQ(sprite_queue_used(SpriteCategory::bullets), 0);
    EXPECT_EQ(sprite_queue_used(SpriteCategory::layer1), SPRITE_ENTRY_BYTES);
    stage_clear_colors_stop();
    sprite_lists_reset();
    stage_clear_colors_apply();
    EXPECT_EQ(sprite_queue_used(SpriteCategory::layer1), 0);
}

// The routines the stage flows call between their own steps keep the registers, the save banks
// and the address scratch cell, but for their results.
TEST_F(StageDoors, RegisterContracts) {
    struct Row {
        const char* name;
        void (*routine)();
        void (*prepare)();
        std::vector<std::string> changed;
    };
    const Row rows[] = {
        {"stage_doors_update, opening", stage_doors_update, [] { stage_doors_open_request(); }, {}},
        {"stage_doors_update, idle", stage_doors_update, [] {}, {}},
        {"stage_doors_open_requested_check", stage_doors_open_requested_check, [] {}, {"cond_flag"}},
        {"stage_clear_colors_apply, cycling", stage_clear_colors_apply, [] { D_0028E784 = 0; }, {}},
        {"stage_clear_colors_apply, finished", stage_clear_colors_apply, [] { D_0028E784 = 1; }, {}},
        {"stage_clear_colors_update", stage_clear_colors_update, [] { stage_clear_colors_reset(); }, {}},
        {"stage_clear_color_table_get", stage_clear_color_table_get, [] {}, {"reg_d0", "reg_a0", "cond_flag"}},
        {"stage_clear_running_check", stage_clear_running_check, [] {}, {"cond_flag"}},
        {"stage_clear_color_orders_shuffle", stage_clear_color_orders_shuffle, [] {}, {}},
        {"stage_clear_begin", stage_clear_begin, [] {}, {}},
        {"boss_defeat_begin", boss_defeat_begin, [] {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        stage_doors_clear();
        sprite_lists_reset();
        row.prepare();
        test_support::fill_register_sentinels();
        // cond_flag's sentinel is 1: a routine that reports 0 shows as a change.
        cond_flag = 1;
        const auto before = test_support::RegisterImage::capture();
        row.routine();
        const auto after = test_support::RegisterImage::capture();
        std::vector<std::string> changed = test_support::changed_cells(before, after);
        // The scratch cells are the callees' (the motion and zoom routines use them).
        std::erase_if(changed, [](const std::string& name) { return name.starts_with("reg_tmp"); });
        // A check that reports 1 leaves the sentinel as it was.
        std::vector<std::string> expected = row.changed;
        if (cond_flag == 1) std::erase(expected, std::string("cond_flag"));
        EXPECT_EQ(changed, expected);
    }
    stage_clear_state_clear();
}

}  // namespace stage_doors_test_cases
