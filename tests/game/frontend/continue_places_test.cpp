// Where the continue panels, GAME OVER and the stage tally draw, each frame compared whole: the
// small " CONTINUE     " line of either side with its digit, the wide countdown's title and digit
// blocks, the GAME OVER sprite through its frames, and every sprite of the stage tally with both
// sides in play.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/continue.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/frontend/screen_places.hpp"
#include "tests/game/frontend/continue_sides.hpp"
#include "tests/game/support/game_start.hpp"

namespace continue_places_test_cases {

using screen_places::ANY_ATTRIBUTE;
using screen_places::Block;
using screen_places::CLEARED;
using screen_places::Placed;
using screen_places::Printed;
using continue_sides::take_ships;
using test_support::GameStart;
constexpr SpriteCategory L1 = SpriteCategory::layer1, L3 = SpriteCategory::layer3;
constexpr std::uint16_t TASK_GAME_OVER = 14;

const std::vector<SpriteCategory> all_layers = {L1, SpriteCategory::layer2, L3, SpriteCategory::layer4,
                                                SpriteCategory::layer5};

struct ContinuePlaces : continue_sides::ContinueBench {
    void SetUp() override {
        ContinueBench::SetUp();
        GameStart::apply(0, 4, 2, 2);
        frame();
    }
    void TearDown() override {
        g_setting_coin_mode = 0;
        g_game_over_after_continue = 0;
        g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
    }
    // A frame with its deferred text written out, as the frame's end does.
    static void frame() {
        GameStart::frame();
        deferred_text_flush();
    }
    // Frames until the panel is past its first frame at `step`.
    static bool until_panel(int panel, std::uint16_t step) {
        for (int i = 0; i < 20; ++i) {
            frame();
            if (g_continue_panels[panel].step == step && g_continue_panels[panel].started == 1) return true;
        }
        return false;
    }
};

// One side out while the other plays: its small panel, " CONTINUE     " on row 51 from the side's
// column with the digit 9 put at column + 10, both rows 50 and 51 of both panels blanked by the
// panel's first frame.
TEST_F(ContinuePlaces, TheSmallPanelStandsAtTheSidesColumnOfRow51) {
    struct Case {
        int side;
        std::vector<Printed> lines;
    };
    // The second edition also prints the side's credit line on row 50 (attribute 2): its label
    // at the panel's column, the side's continue count (9) at column + 10.
#if EMBER_EDITION
    const std::vector<Printed> row50_p1 = {{"player 1: \"1P_CREDIT \"", 1, 50, "1P_CREDIT ", 2},
                                           {"player 1: the count 9 at column 11", 11, 50, "9", 2},
                                           {"player 1: the credit line's last three blanks", 12, 50, "   ", 2},
                                           {"row 50 at column 15, blanked", 15, 50, std::string(14, ' '), ANY_ATTRIBUTE}};
    const std::vector<Printed> row50_p2 = {{"row 50 at column 1, blanked", 1, 50, std::string(14, ' '), ANY_ATTRIBUTE},
                                           {"player 2: \"2P_CREDIT \"", 15, 50, "2P_CREDIT ", 2},
                                           {"player 2: the count 9 at column 25", 25, 50, "9", 2},
                                           {"player 2: the credit line's last three blanks", 26, 50, "   ", 2}};
#else
    const std::vector<Printed> row50_p1 = {{"row 50 at column 1, blanked", 1, 50, std::string(14, ' '), ANY_ATTRIBUTE},
                                           {"row 50 at column 15, blanked", 15, 50, std::string(14, ' '), ANY_ATTRIBUTE}};
    const std::vector<Printed> row50_p2 = row50_p1;
#endif
    const auto with = [](std::vector<Printed> a, const std::vector<Printed>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {0, with({{"player 1: \" CONTINUE \"", 1, 51, " CONTINUE ", 2},
                  {"player 1: the digit 9 at column 11", 11, 51, "9", 2},
                  {"player 1: the line's last three blanks", 12, 51, "   ", 2},
                  {"player 2's panel of row 51, blanked", 15, 51, std::string(14, ' '), ANY_ATTRIBUTE}},
                 row50_p1)},
        {1, with({{"player 1's panel of row 51, blanked", 1, 51, std::string(14, ' '), ANY_ATTRIBUTE},
                  {"player 2: \" CONTINUE \"", 15, 51, " CONTINUE ", 2},
                  {"player 2: the digit 9 at column 25", 25, 51, "9", 2},
                  {"player 2: the line's last three blanks", 26, 51, "   ", 2}},
                 row50_p2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side == 0 ? "player 1 out" : "player 2 out");
        GameStart fresh;
        g_continue_panels[0] = g_continue_panels[1] = ContinuePanel{};
        fresh.begin();
        GameStart::apply(0, 4, 2, 2);
        frame();
        take_ships(c.side);
        ASSERT_TRUE(until_panel(c.side, 1));
        frame();
        screen_places::expect_text(c.lines, {50, 51});
    }
}

// Both out: the wide countdown in its second frame, the title's first frame (20 x 4 cells from
// column 4, row 35: row offset 140 / 4, column offset 1024 / 256) and digit 9's first frame
// (4 x 8 cells from column 12, row 29: 116 / 4 and 3072 / 256, cut from a sheet 12 tiles wide:
// 0x0BCF + 0x60 x 9 = 0x0F2F), and row 51 blanked at both columns (player 2's caption, cleared
// when its continue began, empties part of it).
TEST_F(ContinuePlaces, TheWideCountdownsBlocksStandAtTheirCells) {
    take_ships(0);
    for (int i = 0; i < 30; ++i) frame();
    take_ships(1);
    ASSERT_TRUE(until_panel(0, 3));
    frame();  // the second frame: the title stands as the first put it, the digit's frame is still 0
    ASSERT_EQ(arcade_byte_read(&g_continue_panels[0], CONTINUE_PANEL_DIGIT), 9);
    const std::vector<Block> blocks = {
        {"title, first frame", 4, 35, 20, 4, 0x0F8F001A, 20},
        {"digit 9, first frame", 12, 29, 4, 8, 0x0F2F001A, 12},
    };
    std::vector<int> rows;
    for (int row = 20; row <= 40; ++row) rows.push_back(row);
    screen_places::expect_blocks(blocks, rows);
    screen_places::expect_text({{"row 51 at column 1, blanked", 1, 51, std::string(14, ' '), CLEARED},
                                {"row 51 at column 15, blanked", 15, 51, std::string(14, ' '), CLEARED},
#if EMBER_EDITION
                                // Both sides' credit lines on row 50, the counts at columns 11 and 25.
                                {"\"1P_CREDIT \"", 1, 50, "1P_CREDIT ", 2},
                                {"player 1's count 9", 11, 50, "9", 2},
                                {"player 1's credit line, last three blanks", 12, 50, "   ", 2},
                                {"\"2P_CREDIT \"", 15, 50, "2P_CREDIT ", 2},
                                {"player 2's count 9", 25, 50, "9", 2},
                                {"player 2's credit line, last three blanks", 26, 50, "   ", 2},
#else
                                // Row 50 as player 1's small panel left it.
                                {"row 50 at column 1, blanked", 1, 50, std::string(14, ' '), CLEARED},
                                {"row 50 at column 15, blanked", 15, 50, std::string(14, ' '), CLEARED},
#endif
                               },
                               {50, 51});
}

// GAME OVER: one sprite on layer 1 at its position less (0x19FF, 0), (0x4400, 0x1C00) -
// (0x19FF, 0) = (0x2A01, 0x1C00), in every frame of its animation: twenty cycles of eight frames,
// each the normal frames but in a cycle the draw gave the alternate sixth frame; from frame 160
// the eight final frames; the finish draws nothing. The draws are set: from cursor 31 the 19
// cycle draws read the masked entries 32 to 50, below 8 at entry 38 (7, ending cycle 7), entry 42
// (3, ending cycle 11) and entry 50 (6, ending cycle 19, a third: the normal frames), so cycles 8
// and 12 show the alternate sixth frame, in frames 8 x 7 + 6 = 62 and 8 x 11 + 6 = 94.
TEST(GameOverPlaces, TheGameOverSpriteStandsAtItsPlaceThroughItsFrames) {
    GameStart game;
    task_routine_override(12, [] {});
    reg_set_w(reg_d0, TASK_GAME_OVER);
    task_start();
    GameStart::frame();  // the set-up frame
    rng_cursor = 31;
    const std::uint32_t normal[8] = {0x11C7, 0x11C8, 0x11C9, 0x11CA, 0x11CB, 0x11CC, 0x11CE, 0x11CF};
    const std::uint32_t alternate_sixth = 0x11CD;
    const std::uint32_t final_frames[8] = {0x11D0, 0x11D1, 0x11D2, 0x11D3, 0x11D4, 0x11D5, 0x11D6, 0x11D7};
    for (int frame = 1; frame <= 168; ++frame) {
        sprite_lists_reset();
        GameStart::frame();
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        if (frame == 168) {
            SCOPED_TRACE("the finish");
            screen_places::expect_sprites({}, all_layers);
            continue;
        }
        const std::uint32_t code = frame >= 160                 ? final_frames[frame - 160]
                                   : frame == 62 || frame == 94 ? alternate_sixth
                                                                : normal[(frame - 1) % 8];
        screen_places::expect_sprites({{"GAME OVER", L1, code, 0x2A01, 0x1C00, 6880, 2}}, all_layers);
    }
    task_routine_override(12, nullptr);
    sprite_lists_reset();
}

// The stage tally with both sides in play, one frame of the tally screen's drawing: the frame,
// its pieces and each side's plate, label and animated pair, then each side's four counts.
// Player 1's panel at (0x4D00, 0x1C00), player 2's at (0x2D00, 0x1C00), the frame at
// (0x0E00, 0x1C00).
TEST(StageTallyPlaces, EverySpriteOfBothSidesStandsAtItsPlace) {
    std::memset(g_stage_clear, 0, sizeof g_stage_clear);
    sprite_lists_reset();
    auto* record = reinterpret_cast<std::uint8_t*>(g_stage_clear) + STAGE_CLEAR_TALLY;
    const std::uint16_t display[] = {0x4D00, 0x1C00, 0x2D00, 0x1C00, 0x0E00, 0x1C00, 0,
                                     0,      0,      0,      0,      0x0BCF, 0,      0x0C0F};
    for (std::size_t i = 0; i < std::size(display); ++i) arcade_word_write(record, 0x40 + 2 * i, display[i]);
    arcade_word_write(record, 0x10, 0x0101);  // both dividers: reload 1, count 1 (no step yet)
    arcade_word_write(record, 0x12, 0x0101);
    // The pieces' offsets.
    const std::pair<std::size_t, std::uint16_t> offsets[] = {{0x08, 0x0400}, {0x0A, 0x0600}, {0x0C, 0x0700},
                                                             {0x0E, 0x0800}, {0x4C, 0x0100}, {0x4E, 0x0300},
                                                             {0x50, 0x0200}, {0x52, 0x0500}};
    for (const auto& [at, value] : offsets) arcade_word_write(record, at, value);
    // Player 1: 123, 45 (shown as 4500), 60, none; player 2: none, none, 999, 30000 (3000000).
    const std::pair<std::size_t, std::uint16_t> counts[] = {{0x18, 0x0123}, {0x1A, 45}, {0x1C, 0x0060}, {0x1E, 0},
                                                            {0x22, 0},      {0x24, 0},  {0x26, 0x0999}, {0x28, 30000}};
    for (const auto& [at, value] : counts) arcade_word_write(record, at, value);
    arcade_word_write(player_record(0), pr::flags, PLAYER_IN_PLAY);
    arcade_word_write(player_record(1), pr::flags, PLAYER_IN_PLAY);

    reg_a6 = record;
    tally_frame_animate();
    reg_a6 = record;
    tally_players_draw();

    const std::vector<Placed> table = {
        // 0x4D001C00 - 0x0FFF1C00 = 0x3D010000; 0x2D001C00 - ... = 0x1D010000
        {"player 1's panel", L1, 5297, 0x3D01, 0x0000, 4320, 21},
        {"player 2's panel", L1, 5298, 0x1D01, 0x0000, 4320, 21},
        // 0x0E001C00 - 0x0DFF1C00 = 0x00010000
        {"the frame", L1, 5290, 0x0001, 0x0000, 3808, 21},
        {"player 1's plate", L1, 5289, 0x3D01, 0x0000, 3184, 19},
        {"player 1's label", L1, 5293, 0x3D01, 0x0000, 560, 18},
        {"player 1's first animated sprite", L1, 0x0BCF, 0x4F01, 0x1000, 0x0418, 0x1C},
        {"player 1's second animated sprite", L1, 0x0C0F, 0x4381, 0x1000, 0x0418, 0x1C},
        {"player 2's plate", L1, 5289, 0x1D01, 0x0000, 3184, 19},
        {"player 2's label", L1, 5294, 0x1D01, 0x0000, 560, 18},
        {"player 2's first animated sprite", L1, 0x0BCF, 0x2EC1, 0x1000, 0x0418, 0x1C},
        {"player 2's second animated sprite", L1, 0x0C0F, 0x2341, 0x1000, 0x0418, 0x1C},
        {"player 1's piece 5296", L3, 5296, 0x3D01, 0x0400, 4320, 21},
        {"player 1's piece 5295", L3, 5295, 0x3D01, 0x0600, 4320, 21},
        {"player 2's piece 5296, mirrored", L3, 5296, 0x1D01, 0x0700, 4320, 0x6015},
        {"player 2's piece 5295, mirrored", L3, 5295, 0x1D01, 0x0800, 4320, 0x6015},
        {"the frame's piece 5299", L3, 5299, 0x0001, 0x0100, 1680, 21},
        {"the frame's piece 5300", L3, 5300, 0x0001, 0x0300, 1680, 21},
        {"the frame's piece 5291", L3, 5291, 0x0001, 0x0200, 2208, 20},
        {"the frame's piece 5292", L3, 5292, 0x0001, 0x0500, 2208, 20},
        // Counts: digits 5419 + d, units first, each further digit 0x200 back on the short half.
        // Player 1, first number at 0x4D001C00 + 0x060100C0 = 0x53011CC0.
        {"player 1, first number: 3", L1, 5422, 0x5301, 0x1CC0, 520, 22},
        {"player 1, first number: 2", L1, 5421, 0x5301, 0x1AC0, 520, 22},
        {"player 1, first number: 1", L1, 5420, 0x5301, 0x18C0, 520, 22},
        // 0x4D001C00 + 0x010108C0 = 0x4E0124C0
        {"player 1, second line: units 0", L1, 5419, 0x4E01, 0x24C0, 520, 22},
        {"player 1, second line: tens 0", L1, 5419, 0x4E01, 0x22C0, 520, 22},
        {"player 1, second line: 5", L1, 5424, 0x4E01, 0x20C0, 520, 22},
        {"player 1, second line: 4", L1, 5423, 0x4E01, 0x1EC0, 520, 22},
        // 0x4D001C00 - 0x04BFFF40 = 0x48401CC0 (the short half borrows)
        {"player 1, third number: inner 0", L1, 5419, 0x4840, 0x1CC0, 520, 22},
        {"player 1, third number: 6", L1, 5425, 0x4840, 0x1AC0, 520, 22},
        // 0x4D001C00 - 0x09BFF740 = 0x434024C0
        {"player 1, fourth line: 0", L1, 5419, 0x4340, 0x24C0, 520, 22},
        // Player 2: 0x2D001C00 + 0x060100C0 = 0x33011CC0
        {"player 2, first number: 0", L1, 5419, 0x3301, 0x1CC0, 520, 22},
        {"player 2, second line: 0", L1, 5419, 0x2E01, 0x24C0, 520, 22},
        {"player 2, third number: 9", L1, 5428, 0x2840, 0x1CC0, 520, 22},
        {"player 2, third number: 9 (tens)", L1, 5428, 0x2840, 0x1AC0, 520, 22},
        {"player 2, third number: 9 (hundreds)", L1, 5428, 0x2840, 0x18C0, 520, 22},
        {"player 2, fourth line: units 0", L1, 5419, 0x2340, 0x24C0, 520, 22},
        {"player 2, fourth line: tens 0", L1, 5419, 0x2340, 0x22C0, 520, 22},
        {"player 2, fourth line: 30000's 0", L1, 5419, 0x2340, 0x20C0, 520, 22},
        {"player 2, fourth line: 30000's second 0", L1, 5419, 0x2340, 0x1EC0, 520, 22},
        {"player 2, fourth line: 30000's third 0", L1, 5419, 0x2340, 0x1CC0, 520, 22},
        {"player 2, fourth line: 30000's fourth 0", L1, 5419, 0x2340, 0x1AC0, 520, 22},
        {"player 2, fourth line: 3", L1, 5422, 0x2340, 0x18C0, 520, 22},
    };
    screen_places::expect_sprites(table, all_layers);

    std::memset(g_stage_clear, 0, sizeof g_stage_clear);
    arcade_word_write(player_record(0), pr::flags, 0);
    arcade_word_write(player_record(1), pr::flags, 0);
    sprite_lists_reset();
}

}  // namespace continue_places_test_cases
