// The continue countdown of a side out of ships, its two panels, GAME OVER and the replay-save
// test: a game started as the front end starts one, a side's ships taken, frames run.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/frontend/continue_sides.hpp"
#include "tests/game/support/game_start.hpp"
#include "tests/game/support/palette_banks.hpp"

namespace continue_test_cases {

using continue_sides::take_ships;
using test_support::GameStart;
using test_support::palette_near;
using test_support::sprite_bank_palette;
using test_support::text_bank_palette;

constexpr std::uint16_t TASK_CONTINUE = 13, TASK_GAME_OVER = 14;
constexpr std::uint16_t SHOT_A = 0x10;

std::uint8_t* task_of_type(std::uint16_t type, int side = -1) {
    for (TaskSlot& slot : active_tasks) {
        auto* record = reinterpret_cast<std::uint8_t*>(&slot);
        if (slot.type != (TASK_TYPE_BUSY | type)) continue;
        if (side < 0 || arcade_byte_read(record, 6) == side) return record;
    }
    return nullptr;
}

std::uint16_t text_code(int column, int row) {
    return static_cast<std::uint16_t>(g_text_layer[column * TEXT_LAYER_ROWS + row] >> 16);
}

std::uint8_t panel_digit(int panel) { return arcade_byte_read(&g_continue_panels[panel], CONTINUE_PANEL_DIGIT); }

struct Continue : continue_sides::ContinueBench {
    void TearDown() override {
        g_setting_coin_mode = 0;
        D_0028E95C = 0;
        g_game_over_after_continue = 0;
        g_input_p1_pressed = g_input_p2_pressed = 0;
    }

    static void frame() {
        deferred_text_reset();
        GameStart::frame();
    }
    static void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    // Until the side's continue task runs its countdown (at most 10 frames).
    static std::uint8_t* countdown_of(int side) {
        for (int i = 0; i < 10; ++i) {
            std::uint8_t* t = task_of_type(TASK_CONTINUE, side);
            if (t != nullptr && arcade_byte_read(t, 3) == 1) return t;
            frame();
        }
        return nullptr;
    }
    static void press(int side, std::uint16_t bits) {
        (side == 0 ? g_input_p1_pressed : g_input_p2_pressed) = bits;
        frame();
        (side == 0 ? g_input_p1_pressed : g_input_p2_pressed) = 0;
    }
};

TEST_F(Continue, PlayerOneOutWhilePlayerTwoPlaysCountsNineToZeroAt61FramesADigit) {
    GameStart::apply(0, 4, 2, 2);
    frame();
    take_ships(0);
    ASSERT_NE(countdown_of(0), nullptr);
    frames(2);  // the task sets the panel's step, the game task draws it a frame later
    // What row 51 shows, frame by frame, until the panel is blanked.
    std::vector<std::uint16_t> shown;
    for (int i = 0; i < 700; ++i) {
        frame();
        if (text_code(2, 51) != 'C') break;
        shown.push_back(text_code(11, 51));
        if (i == 0) {
            const char* line = " CONTINUE ";
            for (int c = 0; c < 10; ++c) EXPECT_EQ(text_code(1 + c, 51), line[c]) << c;
        }
    }
    std::vector<std::pair<std::uint16_t, int>> runs;
    for (std::uint16_t code : shown) {
        if (runs.empty() || runs.back().first != code) runs.push_back({code, 0});
        ++runs.back().second;
    }
    ASSERT_EQ(runs.size(), 10u);
    for (std::size_t d = 0; d < runs.size(); ++d) {
        SCOPED_TRACE(d);
        EXPECT_EQ(runs[d].first, static_cast<std::uint16_t>('9' - d));
        if (d > 0) {
            EXPECT_EQ(runs[d].second, 61);  // the first began before the loop
        }
    }
    EXPECT_EQ(task_of_type(TASK_CONTINUE, 0), nullptr);
    EXPECT_EQ(text_code(11, 51), ' ');
    EXPECT_EQ(g_continue_panels[0].step, 0);
    EXPECT_NE(arcade_long_get(g_player_slots[1].player_task), 0u) << "player 2 plays on";
    EXPECT_EQ(GameStart::count_of_type(TASK_GAME_OVER), 0);
}

TEST_F(Continue, AShotEndsTheDigitAndACoinRestartsTheCount) {
    GameStart::apply(0, 4, 2, 2);
    frame();
    take_ships(0);
    std::uint8_t* t = countdown_of(0);
    ASSERT_NE(t, nullptr);
    frames(10);
    ASSERT_EQ(arcade_byte_read(t, 5), 9);
    press(0, SHOT_A);
    EXPECT_EQ(arcade_byte_read(t, 5), 8);
    EXPECT_EQ(arcade_byte_read(t, 4), 60);
    press(0, SHOT_A);
    EXPECT_EQ(arcade_byte_read(t, 5), 7);
    frames(5);
    g_credit_display_last = static_cast<std::uint8_t>(g_p1_coins_shown + 1);  // a coin went in
    frame();
    EXPECT_EQ(arcade_byte_read(t, 5), 9);
    EXPECT_EQ(arcade_byte_read(t, 4), 60);
    frame();
    EXPECT_EQ(panel_digit(0), 9);
}

TEST_F(Continue, BothOutShowTheWideCountdownWithEnemiesStoppedAndEitherShotShortensBoth) {
    GameStart::apply(0, 4, 2, 2);
    frame();
    g_bee_value_step = 5;
    take_ships(0);
    ASSERT_NE(countdown_of(0), nullptr);
    frames(30);
    take_ships(1);
    std::uint8_t* p2 = countdown_of(1);
    ASSERT_NE(p2, nullptr);
    std::uint8_t* p1 = task_of_type(TASK_CONTINUE, 0);
    frames(2);
    EXPECT_EQ(g_continue_panels[0].step, 3);
    EXPECT_EQ(g_continue_panels[1].step, 0);
    EXPECT_NE(g_enemies_stopped, 0);
    EXPECT_EQ(g_bee_value_step, 0);
    EXPECT_EQ(arcade_byte_read(p1, 5), 9) << "the count restarted";
    EXPECT_EQ(panel_digit(0), 9);
    // The wide digit block: four by eight cells of digit 9's current frame.
    bool digit_block = false;
    for (const DeferredTextEntry& e : g_deferred_text.entries) {
        if (e.cell == DEFERRED_TEXT_END) break;
        for (std::uint32_t frame_value : continue_digit_frames[9]) digit_block |= e.value == frame_value;
    }
    EXPECT_TRUE(digit_block);
    press(1, SHOT_A);
    frame();  // the player slot's request runs in the game task's next frame
    EXPECT_EQ(arcade_byte_read(p1, 5), 8);
    EXPECT_EQ(arcade_byte_read(p2, 5), 8);
}

std::uint16_t attribute_of(int column, int row) {
    return static_cast<std::uint16_t>(g_text_layer[column * TEXT_LAYER_ROWS + row] & 0xFFFF);
}

std::string text_at(int column, int row, int length) {
    std::string text;
    for (int c = column; c < column + length; ++c) text += static_cast<char>(text_code(c, row));
    return text;
}

// The panels on their own: which panel a close changes, the wide countdown's title block (20 x 4
// cells, a frame every fourth frame through the 17 frames and back to the first), and the erase
// of the wide countdown (row 50 at both columns, row 51 left).
TEST(ContinuePanels, ACloseChangesTheRightPanel) {
    struct Case {
        std::uint16_t before0, before1, side, after0, after1;
    };
    const Case cases[] = {
        {3, 0, 1, 4, 0},  // player 2 closes while the wide countdown shows: it is erased
        {1, 1, 1, 1, 2},  // player 2's own small panel, player 1's left alone
        {1, 1, 0, 2, 1},
        {3, 0, 0, 4, 0},  // player 1's own panel at a step other than 1
        {0, 0, 1, 0, 0},  // nothing shown: nothing changes
        {0, 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before0 << " " << c.before1 << " side " << c.side);
        g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
        g_continue_panels[0].step = c.before0;
        g_continue_panels[1].step = c.before1;
        g_continue_panels[0].started = g_continue_panels[1].started = 1;
        reg_set_w(reg_d1, c.side);
        continue_panel_close();
        EXPECT_EQ(g_continue_panels[0].step, c.after0);
        EXPECT_EQ(g_continue_panels[1].step, c.after1);
        ContinuePanel& changed = g_continue_panels[c.after0 != c.before0 ? 0 : 1];
        if (c.after0 != c.before0 || c.after1 != c.before1) {
            EXPECT_EQ(changed.started, 0);
            EXPECT_EQ(changed.side, c.side);
        }
    }
    g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
}

TEST(ContinuePanels, TheWideTitleShowsItsSeventeenFramesOneEveryFourthFrame) {
    GameStart game;
    // The title frames' cell values: tile code in the high half, attribute 0x1A.
    constexpr std::uint32_t title[17] = {0x0F8F001A, 0x102F001A, 0x107F001A, 0x10CF001A, 0x111F001A, 0x116F001A,
                                         0x11BF001A, 0x120F001A, 0x125F001A, 0x12AF001A, 0x12FF001A, 0x134F001A,
                                         0x139F001A, 0x13EF001A, 0x143F001A, 0x148F001A, 0x14DF001A};
    g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
    g_continue_panels[0].step = 3;
    for (int frame = 0; frame < 80; ++frame) {
        SCOPED_TRACE(frame);
        deferred_text_reset();
        continue_panels_update();
        std::size_t count = 0;
        while (count < DEFERRED_TEXT_CAPACITY && g_deferred_text.entries[count].cell != DEFERRED_TEXT_END) ++count;
        if (frame % 4 == 0) {
            // The title block first (4 rows of 20 cells from the frame's first cell), then the
            // digit's 4 x 8 cells.
            ASSERT_EQ(count, 80u + 32u);
            EXPECT_EQ(g_deferred_text.entries[0].value, title[(frame / 4) % 17]);
        } else {
            EXPECT_EQ(count, 32u);
        }
    }
    deferred_text_reset();
    g_continue_panels[0] = ContinuePanel{};
}

// The wide digit block shows digit n's three frames in turn, a frame a frame once its divider
// (1 at the start, reload 0) has run out: frames 0, 0, 1, 2, 0, ... of tile codes 0x0BCF + 0x60 n
// + 0, 4 and 8, attribute 0x1A.
TEST(ContinuePanels, TheWideDigitCyclesItsThreeFrames) {
    GameStart game;
    for (const std::uint8_t digit : {std::uint8_t{0}, std::uint8_t{7}}) {
        SCOPED_TRACE(int{digit});
        g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
        g_continue_panels[0].step = 3;
        arcade_byte_write(&g_continue_panels[0], CONTINUE_PANEL_DIGIT, digit);
        for (int frame = 0; frame < 6; ++frame) {
            deferred_text_reset();
            continue_panels_update();
            // After the title block (80 cells on frames 0 and 4) the digit block's first cell.
            const std::size_t first = frame % 4 == 0 ? 80 : 0;
            const auto shown = static_cast<std::uint32_t>(frame == 0 ? 0 : (frame - 1) % 3);
            const std::uint32_t code = 0x0BCFu + 0x60u * digit + 4u * shown;
            EXPECT_EQ(g_deferred_text.entries[first].value, code << 16 | 0x1A) << frame;
        }
    }
    deferred_text_reset();
    g_continue_panels[0] = ContinuePanel{};
}

TEST(ContinuePanels, TheWideEraseBlanksRow50AtBothColumns) {
    GameStart game;
    const auto write = [](int column, int row) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>("XXXXXXXXXXXXXX"));
        reg_d0 = static_cast<std::uint32_t>(column);
        reg_d1 = static_cast<std::uint32_t>(row);
        reg_d2 = 0;
        text_layer_print();
    };
    for (const int column : {1, 15}) {
        write(column, 50);
        write(column, 51);
    }
    g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
    g_continue_panels[0].step = 4;
    continue_panels_update();
    EXPECT_EQ(g_continue_panels[0].step, 0);
    for (const int column : {1, 15}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(text_at(column, 50, 14), std::string(14, ' '));
        EXPECT_EQ(text_at(column, 51, 14), "XXXXXXXXXXXXXX");
    }
    deferred_text_reset();
}


// The second edition's continue panels show each side's remaining joins on row 50: the small
// panel its own side's, the wide one both; the count is one hexadecimal digit. The first edition
// leaves row 50 blank.
TEST_F(Continue, TheCreditLinesShowEachSidesJoinsOnRow50) {
    g_p1_continue_count = 7;
    g_p2_continue_count = 12;
    GameStart::apply(0, 4, 2, 2);
    frame();
    take_ships(0);
    ASSERT_NE(countdown_of(0), nullptr);
    frames(3);
    ASSERT_EQ(g_continue_panels[0].step, 1);
    ASSERT_EQ(text_code(2, 51), 'C');
    const std::string blank(14, ' ');
    if (edition::ember) {
        EXPECT_EQ(text_at(1, 50, 10), "1P_CREDIT ");
        EXPECT_EQ(text_code(11, 50), '7');
        EXPECT_EQ(attribute_of(11, 50), attribute_of(2, 51)) << "attribute 2, as the countdown line's";
        EXPECT_EQ(attribute_of(1, 50), attribute_of(2, 51));
    } else {
        EXPECT_EQ(text_at(1, 50, 14), blank);
    }
    EXPECT_NE(text_at(15, 50, 11), "2P_CREDIT  ") << "player 2 plays: no line of its own";

    take_ships(1);
    ASSERT_NE(countdown_of(1), nullptr);
    frames(3);
    ASSERT_EQ(g_continue_panels[0].step, 3);
    if (edition::ember) {
        // The count's digit stands ten columns after its label's first letter (columns 11 and 25).
        EXPECT_EQ(text_at(1, 50, 14), "1P_CREDIT 7   ");
        EXPECT_EQ(text_at(15, 50, 14), "2P_CREDIT C   ");
        EXPECT_EQ(attribute_of(25, 50), attribute_of(1, 50));
        // A count that changes shows at once.
        g_p2_continue_count = 3;
        frame();
        EXPECT_EQ(text_code(25, 50), '3');
    } else {
        EXPECT_EQ(text_at(1, 50, 14), blank);
        EXPECT_EQ(text_at(15, 50, 14), blank);
    }
}

// The side's START taken by its join select: the countdown closes its panel in the same frame
// and ends.
TEST_F(Continue, ASideThatBeginsToJoinClosesItsCountdownAtOnce) {
    GameStart::apply(0, 4, 2, 2);
    frame();
    take_ships(0);
    ASSERT_NE(countdown_of(0), nullptr);
    frames(10);
    ASSERT_EQ(g_continue_panels[0].step, 1);
    reg_set_w(reg_d0, 0);
    reg_set_w(reg_d1, PLAYER_SLOT_CONTINUE_WAIT);
    player_slot_request();
    frame();
    EXPECT_EQ(g_continue_panels[0].step, 2) << "closing";
    frame();
    EXPECT_EQ(task_of_type(TASK_CONTINUE, 0), nullptr);
}

TEST_F(Continue, ContinueOffClosesThePanelOrEndsTheGameAtOnce) {
    g_setting_continue = 0;
    GameStart::apply(0, 4, 2, 2);
    frame();
    take_ships(0);
    frames(5);
    EXPECT_EQ(task_of_type(TASK_CONTINUE, 0), nullptr);
    EXPECT_EQ(g_continue_panels[0].step, 0);
    EXPECT_EQ(GameStart::count_of_type(TASK_GAME_OVER), 0);
    take_ships(1);
    for (int i = 0; i < 5 && GameStart::count_of_type(TASK_GAME_OVER) == 0; ++i) frame();
    EXPECT_EQ(GameStart::count_of_type(TASK_GAME_OVER), 1);
    EXPECT_EQ(GameStart::count_of_type(test_support::TASK_GAME), 0) << "every task ended";
    EXPECT_EQ(g_game_over_after_continue, 0) << "first stage of the first loop";
}

TEST_F(Continue, TheSecondLoopEndsTheGameEvenWhileTheOtherPlays) {
    GameStart::apply(0, 4, 2, 2);
    frame();
    g_loop = 1;
    take_ships(0);
    for (int i = 0; i < 6 && GameStart::count_of_type(TASK_GAME_OVER) == 0; ++i) frame();
    EXPECT_EQ(GameStart::count_of_type(TASK_GAME_OVER), 1);
    EXPECT_EQ(g_game_over_after_continue, 1);
}

#if !EMBER_EDITION
TEST_F(Continue, IvoryCrownSecondLoopOffersTheContinueExceptOnTheLastStage) {
    for (std::uint16_t stage : {3, 4}) {
        SCOPED_TRACE(stage);
        GameStart fresh;
        g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
        fresh.begin();
        GameStart::apply(0, 4, 2, 2);
        frame();
        g_ivory_crown_active = 1;
        g_loop = 1;
        g_stage = stage;
        take_ships(0);
        frames(8);
        EXPECT_EQ(g_continue_panels[0].step, stage == 4 ? 0 : 1);
        EXPECT_EQ(task_of_type(TASK_CONTINUE, 0) != nullptr, stage != 4);
        EXPECT_EQ(GameStart::count_of_type(TASK_GAME_OVER), 0) << "player 2 plays on";
    }
    g_ivory_crown_active = 0;
}
#endif

// ---- GAME OVER ----

// A recorded one-player run with the replay-save setting on, no continue, no start round, not
// a practice or simulation game: a run whose replay may be saved.
void make_run_saveable() {
    g_setting_replay_save = 1;
    g_setting_start_round = 0;
    g_two_player_seen = 1;
    g_p1_score_digits = g_p2_score_digits = 0;
    g_replay_mode = 1;
    g_simulation_active = 0;
    g_game_mode = 0;
}

struct GameOver : ::testing::Test {
    GameStart game;
    SoundCommandRecorder recorder;

    void SetUp() override {
        g_game_over_after_continue = 0;
        g_bgm_files[11] = {0x4321, 700};
        recorder.install();
        task_routine_override(12, [] {});  // the name entry is its own test's
        reg_set_w(reg_d0, TASK_GAME_OVER);
        task_start();
    }
    void TearDown() override {
        SoundCommandRecorder::uninstall();
        task_routine_override(12, nullptr);
    }
    bool music_started() {
        for (const SoundCommand& c : recorder.take()) {
            if ((c.code & ~1) == 0x160 && c.a == 0x4321) return true;
        }
        return false;
    }
};

TEST_F(GameOver, ReachesItsEndAfter167FramesWithItsMusicAt32ThenTheNameEntry) {
    GameStart::frame();  // phase 0
    std::uint8_t* t = task_of_type(TASK_GAME_OVER);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(arcade_byte_read(t, 3), 1);
    int music_at = 0, frames = 0;
    std::vector<std::uint32_t> codes;
    while (arcade_byte_read(t, 3) == 1 && frames < 500) {
        GameStart::frame();
        ++frames;
        if (music_started()) music_at = frames;
        codes.push_back(arcade_long_read(t, 12));
    }
    EXPECT_EQ(frames, 167);
    EXPECT_EQ(music_at, 32);
    // Twenty cycles of eight frames, at most two with the alternate sixth frame, then the final
    // frames in order.
    int alternates = 0;
    for (std::uint32_t code : codes) alternates += code == 0x11CD ? 1 : 0;
    EXPECT_LE(alternates, 2);
    ASSERT_EQ(codes.size(), 167u);
    // Each cycle: entries 0 to 6 of its table, then entry 7 (0x11CF in both tables) at its end.
    for (int i = 0; i < 159; ++i) {
        const int at = i % 8;
        if (at == 5) {
            EXPECT_TRUE(codes[i] == 0x11CC || codes[i] == 0x11CD) << i;
        } else {
            EXPECT_EQ(codes[i], 0x11C7u + at + (at > 5 ? 1 : 0)) << i;
        }
    }
    for (int i = 0; i < 8; ++i) EXPECT_EQ(codes[160 + i - 1], 0x11D0u + i) << i;
    int wait = 0;
    while (GameStart::count_of_type(12) == 0 && wait < 100) {
        GameStart::frame();
        ++wait;
    }
    EXPECT_EQ(wait, 33);  // the final wait, then the start request served
    EXPECT_EQ(task_of_type(TASK_GAME_OVER), nullptr);
    EXPECT_EQ(g_player_slots[0].step, PLAYER_SLOT_END_GAME);
}

// The alternate sixth frame shows in at most two cycles: from a place in the random table where
// three or more of the 19 cycle draws fall below 8, exactly two cycles show it, once each.
TEST_F(GameOver, TheAlternateFrameShowsInExactlyTwoCyclesWhenThreeDrawsAllowIt) {
    // From cursor 31 the 19 masked draws (entries 32 to 50) fall below 8 three times: 7 (entry
    // 38), 3 (entry 42) and 6 (entry 50).
    const std::uint16_t start = 31;
    GameStart::frame();  // phase 0
    std::uint8_t* t = task_of_type(TASK_GAME_OVER);
    ASSERT_NE(t, nullptr);
    rng_cursor = start;
    int alternates = 0;
    for (int frames = 0; arcade_byte_read(t, 3) == 1 && frames < 500; ++frames) {
        GameStart::frame();
        const std::uint32_t code = arcade_long_read(t, 12);
        alternates += code == 0x11CD ? 1 : 0;
        // Both tables share every entry but the sixth.
        const int at = frames % 8;
        if (frames < 159 && at != 5) {
            EXPECT_EQ(code, 0x11C7u + at + (at > 5 ? 1 : 0)) << frames;
        }
    }
    EXPECT_EQ(alternates, 2);
}

// A game over after a continue, of a run that may be saved: the save offer opens after the
// animation and holds the screen; the name entry does not start while it runs.
TEST_F(GameOver, AfterAContinueARunThatMayBeSavedGetsTheSaveOffer) {
    g_game_over_after_continue = 1;
    make_run_saveable();
    ASSERT_EQ(replay_save_wanted_check(), 1);
    for (int i = 0; i < 167 + 60; ++i) GameStart::frame();
    EXPECT_EQ(g_replay_save_prompt_active, 1);
    EXPECT_EQ(GameStart::count_of_type(12), 0) << "no name entry while the offer runs";
    EXPECT_NE(task_of_type(TASK_GAME_OVER), nullptr);
    g_replay_save_prompt_active = 0;
    g_replay_save_prompt_step = 0;
    g_setting_replay_save = 0;
    g_replay_mode = 0;
    g_two_player_seen = 0;
}

// The GAME OVER sprite's palette 2 fades in from black to the fade's target colours: speed 2
// moves each component two units a tick as the fade's rule takes it, and the range arrives in its
// 16th tick, when the release fade frees itself.
TEST_F(GameOver, ItsPaletteFadesInFromBlackToItsTarget) {
    ASSERT_NE(game_over_fade_palette, (std::array<ArcadeColor, PALETTE_COLORS>{})) << "a target to fade to";
    fades_reset();
    std::fill_n(g_palette_bank_b + GAME_OVER_PALETTE * PALETTE_COLORS, PALETTE_COLORS, 0x7FFF);
    GameStart::frame();  // phase 0: the fade-in starts
    std::array<ArcadeColor, PALETTE_COLORS> expected{};
    EXPECT_EQ(sprite_bank_palette(GAME_OVER_PALETTE), expected) << "the range starts black";
    for (int tick = 1; tick <= 16; ++tick) {
        fades_update();
        expected = test_support::fade_tick(expected, game_over_fade_palette, 2);
        EXPECT_EQ(sprite_bank_palette(GAME_OVER_PALETTE), expected) << "tick " << tick;
    }
    EXPECT_TRUE(palette_near(sprite_bank_palette(GAME_OVER_PALETTE), game_over_fade_palette, 2));
    for (const FadeSlot& slot : g_fade_slots) EXPECT_EQ(slot.in_use, 0) << "the release fade is freed";
}

// In a practice run GAME OVER hands over to the replay task's result screen, after a playback
// to its exit screen; the name entry never starts.
TEST_F(GameOver, APracticeRunOrAPlaybackEndsInTheReplayTask) {
    struct Case {
        const char* name;
        std::uint8_t simulation, replay_mode, screen;
    };
    for (const Case& c : {Case{"practice run", 1, 0, REPLAY_SCREEN_RESULT}, Case{"playback", 0, 2, REPLAY_SCREEN_EXIT}}) {
        SCOPED_TRACE(c.name);
        if (c.screen == REPLAY_SCREEN_EXIT) {
            task_reset_all();
            reg_set_w(reg_d0, TASK_GAME_OVER);
            task_start();
        }
        task_routine_override(20, [] {});
        g_simulation_active = c.simulation;
        g_replay_mode = c.replay_mode;
        int frames = 0;
        while (GameStart::count_of_type(20) == 0 && frames < 400) {
            GameStart::frame();
            ++frames;
        }
        const std::uint8_t* replay = task_of_type(20);
        ASSERT_NE(replay, nullptr) << "the replay task was not started";
        EXPECT_EQ(arcade_byte_read(replay, 5), c.screen);
        EXPECT_EQ(task_of_type(TASK_GAME_OVER), nullptr);
        EXPECT_EQ(GameStart::count_of_type(12), 0);
        EXPECT_EQ(g_simulation_active, 0) << "the game screen was torn down";
        task_routine_override(20, nullptr);
        task_reset_all();
    }
}

// The game's begin loads the text palettes 0 to 8 and 11 from their tables, and the continue
// panels' text palette 13 from theirs. The tables are given test content of their own, colour i
// of table n being n << 10 | i, so each palette shows which table it took.
TEST(GameTextPalettes, TheGamesBeginLoadsItsTextPalettesFromTheirTables) {
    using TextColours = std::array<ArcadeColor, TEXT_PALETTE_COLORS>;
    const std::pair<unsigned, TextColours*> tables[] = {
        {0, &text_palette_0}, {1, &text_palette_1}, {2, &text_palette_2}, {3, &text_palette_3},
        {4, &text_palette_4}, {5, &text_palette_5}, {6, &text_palette_6}, {7, &text_palette_7},
        {8, &text_palette_8}, {11, &text_palette_11}};
    std::vector<TextColours> kept;
    for (const auto& [n, table] : tables) {
        kept.push_back(*table);
        for (std::size_t i = 0; i < TEXT_PALETTE_COLORS; ++i) (*table)[i] = static_cast<ArcadeColor>(n << 10 | i);
    }
    GameStart game;
    std::fill_n(fade_areas_4, TEXT_BANK_PALETTES * TEXT_PALETTE_COLORS, 0);
    game.begin();
    for (const auto& [n, table] : tables) {
        SCOPED_TRACE(n);
        TextColours expected{};
        for (std::size_t i = 0; i < TEXT_PALETTE_COLORS; ++i) expected[i] = static_cast<ArcadeColor>(n << 10 | i);
        EXPECT_EQ(text_bank_palette(n), expected);
    }
    for (std::size_t t = 0; t < std::size(tables); ++t) *tables[t].second = kept[t];
    ASSERT_NE(continue_palette, TextColours{}) << "a table that differs from the cleared bank";
    EXPECT_EQ(text_bank_palette(CONTINUE_TEXT_PALETTE), continue_palette);
    EXPECT_EQ(text_bank_palette(9), (std::array<ArcadeColor, TEXT_PALETTE_COLORS>{})) << "9 is not loaded";
}

struct WantedCase {
    const char* name;
    void (*change)();
    int wanted;
};

TEST(ReplaySaveWanted, OnlyARecordedOnePlayerRunWithoutContinueOrStartRound) {
    const WantedCase cases[] = {
        {"recorded one-player run", [] {}, 1},
        {"replay-save setting off", [] { g_setting_replay_save = 0; }, 0},
        {"START ROUND", [] { g_setting_start_round = 1; }, 0},
        {"two players", [] { g_two_player_seen = 3; }, 0},
        {"a continue used", [] { g_p2_score_digits = 1; }, 0},
        {"not recording", [] { g_replay_mode = 2; }, 0},
        {"practice run", [] { g_simulation_active = 1; }, 0},
        {"simulation game", [] { g_game_mode = 2; }, 0},
    };
    for (const WantedCase& c : cases) {
        SCOPED_TRACE(c.name);
        make_run_saveable();
        c.change();
        EXPECT_EQ(replay_save_wanted_check(), c.wanted);
    }
    g_replay_mode = 0;
    g_simulation_active = 0;
    g_game_mode = 0;
    g_p2_score_digits = 0;
    g_two_player_seen = 0;
    g_setting_start_round = 0;
}

TEST_F(Continue, AGameOverPastTheFirstStageMayOfferTheSave) {
    for (std::uint16_t stage : {0, 1}) {
        SCOPED_TRACE(stage);
        g_game_over_after_continue = 0;
        GameStart fresh;
        fresh.begin(stage);
        GameStart::apply(0, 4, 255, 255);
        g_setting_continue = 0;
        frame();
        take_ships(0);
        for (int i = 0; i < 6 && GameStart::count_of_type(TASK_GAME_OVER) == 0; ++i) frame();
        ASSERT_EQ(GameStart::count_of_type(TASK_GAME_OVER), 1);
        EXPECT_EQ(g_game_over_after_continue, stage == 0 ? 0 : 1);
    }
}

}  // namespace continue_test_cases
