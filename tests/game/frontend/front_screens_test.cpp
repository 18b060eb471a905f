// The ranking table as its sprites, the screen clears, the start of a game from the menu's start
// pages (spends and the start-round rule, the session date), and the game screen teardown.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/continue.hpp"
#include "game/frontend/select_screens.hpp"
#include "game/frontend/ranking_screen.hpp"
#include "game/frontend/screen_clears.hpp"
#include "game/frontend/title_screens.hpp"
#include "game/menus/disc_notice.hpp"
#include "game/menus/menu.hpp"
#include "game/runtime/system.hpp"
#include "game/menus/menu_values.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rankings.hpp"
#include "game/play/slowdown.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/saves/clock.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/saves/replay.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/support/palette_banks.hpp"

namespace front_screens_test_cases {

// One queue entry decoded for comparison. Equality is defaulted over all five members, so an
// expected sprite matches only when code, both positions and both raw words agree.
struct Sprite {
    std::uint32_t code;
    int long_px, short_px;
    std::uint16_t attribute, fourth;
    bool operator==(const Sprite&) const = default;
};

// The layer-1 queue as sprites: positions in pixels, the attribute word as the builder stores
// it in the size word, the fourth word in the attribute word.
std::vector<Sprite> layer1() {
    // Entries are copied in queue order. The tests rely on that: digit lists are compared in the
    // order drawn, and the menu layout is matched to the attract layout by index.
    std::vector<Sprite> out;
    const auto* e = reinterpret_cast<const SpriteEntry*>(g_sprite_queues + sprite_queue_offset(SpriteCategory::layer1));
    // g_sprite_layer1_used is a byte count, so it is divided by the entry size to get the number
    // of entries.
    for (std::size_t i = 0; i < g_sprite_layer1_used / sizeof(SpriteEntry); ++i) {
        // The code is joined from two 16-bit halves. The masks keep 11 bits of the long position
        // and 10 of the short one, so a position left of zero reads back wrapped: -1 on the long
        // axis becomes 0x7FF.
        out.push_back({static_cast<std::uint32_t>(e[i].code_high) << 16 | e[i].code_low, e[i].position_long & 0x7FF,
                       e[i].position_short & 0x3FF, e[i].size, e[i].attribute});
    }
    return out;
}

// Both ends of the range are included and the queue order is kept.
std::vector<Sprite> with_codes(const std::vector<Sprite>& all, std::uint32_t first, std::uint32_t last) {
    std::vector<Sprite> out;
    for (const Sprite& s : all) {
        if (s.code >= first && s.code <= last) out.push_back(s);
    }
    return out;
}

// Coordinates carry six fraction bits, so 0x2600 is pixel 152. The row step 0x11C0 used below is
// 71 pixels: row 2 of a column at 0x4FC0 stands at 319 - 142 = 177.
constexpr int px(int sixty_fourths) { return sixty_fourths >> 6; }
// Row r of a column, attract layout.
constexpr int row_px(int long_axis, int r) { return px(long_axis - r * 0x11C0); }

// Each test changes the global ranking table directly and then calls draw(), which returns the
// layer-1 sprites of that one drawing. The default table is put back before and after every test,
// so a row altered in one test never reaches the next.
class RankingDraw : public testing::Test {
protected:
    void SetUp() override {
        rankings_set_defaults();
        // Start in the attract layout with the blinking piece off; tests that need the menu layout
        // or the blink set these two themselves.
        g_ranking_opened_from_menu = 0;
        g_frame_mod2 = 0;
        sprite_lists_reset();
    }
    void TearDown() override {
        rankings_set_defaults();
        sprite_lists_reset();
    }
    std::vector<Sprite> draw() {
        // Emptying the lists first keeps sprites of an earlier draw() out of the result, which
        // matters for the tests that draw once per case.
        sprite_lists_reset();
        ranking_screen_draw();
        return layer1();
    }
};

TEST_F(RankingDraw, DefaultRowsShowOnlyTheirStageDigit) {
    const std::vector<Sprite> sprites = draw();
    // 5437 is digit 0 and stage s is 5437 + s. The range also takes in 5446, the separator glyph,
    // so a stray separator would break the count below.
    const auto stage_column = with_codes(sprites, 5437, 5446);
    // One sprite per row means neither a loop digit nor a separator was drawn beside the stage.
    ASSERT_EQ(stage_column.size(), RANKING_ROWS);
    for (std::size_t r = 0; r < RANKING_ROWS; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(stage_column[r].code, 5437u + g_ranking_stages[r]);
        // A lone stage digit takes the middle place, 0x2600, which the separator holds when a loop
        // is shown.
        EXPECT_EQ(stage_column[r].short_px, px(0x2600));
        EXPECT_EQ(stage_column[r].long_px, row_px(0x4FC0, static_cast<int>(r)));
    }
}

TEST_F(RankingDraw, LoopAndStageColumnByCase) {
    struct Case {
        std::uint16_t loop, stage;
        std::vector<Sprite> expected;  // row 2
    };
    const int at = row_px(0x4FC0, 2);
    // Loop 1 normally gives three sprites: loop digit, separator, stage digit, as 5438, 5446, 5440
    // for 1 and 3. Loop 1 with stage 5 is instead the single sprite 5310. Stage 9 has no digit
    // because 5437 + 9 is already the separator's code, and loop 12 loses only its own digit.
    const Case cases[] = {
        {1, 5, {{5310, at, px(0x2400), 0x0218, 5}}},
        {1, 3, {{5438, at, px(0x2400), 0x0208, 5}, {5446, at, px(0x2600), 0x0208, 5}, {5440, at, px(0x2800), 0x0208, 5}}},
        {0x0101, 0x0105, {{5310, at, px(0x2400), 0x0218, 5}}},  // the low bytes decide
        {1, 8,
         {{5438, at, px(0x2400), 0x0208, 5}, {5446, at, px(0x2600), 0x0208, 5}, {5445, at, px(0x2800), 0x0208, 5}}},
        {1, 9, {{5438, at, px(0x2400), 0x0208, 5}, {5446, at, px(0x2600), 0x0208, 5}}},  // no digit 9
        {12, 0, {{5446, at, px(0x2600), 0x0208, 5}, {5437, at, px(0x2800), 0x0208, 5}}},  // loop off the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop << "-" << c.stage);
        // Only row 2 is changed; the other rows keep their defaults and are filtered out by their
        // long position.
        g_ranking_loops[2] = c.loop;
        g_ranking_stages[2] = c.stage;
        std::vector<Sprite> row;
        for (const Sprite& s : draw()) {
            // 5310 lies outside the digit range, so it is accepted by name; without it the stage 5
            // cases would compare an empty row.
            if (s.long_px == at && ((s.code >= 5437 && s.code <= 5446) || s.code == 5310)) row.push_back(s);
        }
        EXPECT_EQ(row, c.expected);
    }
}

TEST_F(RankingDraw, ScoresHitsAndContinuesDigitByDigit) {
    // Scores are stored as decimal digits in hex, eight to the 32-bit word, and score_tops holds
    // what comes above them. That is why 0x00012345 with a top of 3 draws nine digits: the 3 is
    // the ninth and the three unused places between are filled with zeros, while with a top of 0
    // the leading zeros are left out.
    struct Case {
        std::uint32_t score;
        std::uint16_t top;
        std::vector<std::uint32_t> digits;  // lowest first
    };
    const Case cases[] = {
        {0x00012345, 0, {5, 4, 3, 2, 1}},
        {0x00012345, 3, {5, 4, 3, 2, 1, 0, 0, 0, 3}},
        {0, 0, {0}},
        {0x0000000A, 0, {}},  // not a decimal digit: nothing is drawn for it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.score << " top " << c.top);
        g_ranking_scores[1] = c.score;
        g_ranking_score_tops[1] = c.top;
        // The continue digit shares the long position and the digit glyphs of the score, so a
        // valid value here would show up as an extra digit in the drawn list.
        g_ranking_continues[1] = 0xFFFF;  // no continue digit: off its table
        std::vector<std::uint32_t> drawn;
        // The lowest digit stands at pixel 150 and each higher one 8 pixels before it, so a
        // nine-digit score ends at 150 - 64 = 86.
        int expected_short = px(0x2580);
        for (const Sprite& s : with_codes(draw(), 5409, 5418)) {
            // Other rows are skipped before expected_short moves, otherwise their digits would
            // push the expected place along.
            if (s.long_px != row_px(0x53C0, 1)) continue;
            drawn.push_back(s.code - 5409);
            EXPECT_EQ(s.short_px, expected_short);
            EXPECT_EQ(s.attribute, 0x0208);
            EXPECT_EQ(s.fourth, 5);
            expected_short -= px(0x200);
        }
        EXPECT_EQ(drawn, c.digits);
    }

    // Hits: the lowest digit first at 0x31C0; 0 is one digit.
    const std::pair<std::uint16_t, std::vector<std::uint32_t>> hits[] = {
        {0x0000, {0}}, {0x0120, {0, 2, 1}}, {0x9999, {9, 9, 9, 9}}};
    // Hits are packed decimal too: 0x0120 gives 0, 2, 1, with the leading zero dropped but the
    // inner and last digits kept.
    for (const auto& [value, digits] : hits) {
        SCOPED_TRACE(value);
        g_ranking_hits[4] = value;
        std::vector<std::uint32_t> drawn;
        for (const Sprite& s : with_codes(draw(), 5311, 5320)) {
            if (s.long_px == row_px(0x5480, 4)) drawn.push_back(s.code - 5311);
        }
        EXPECT_EQ(drawn, digits);
    }
}

TEST_F(RankingDraw, ShipAndStyleLookupsStayInTheirTables) {
    // An empty code list means that neither lookup may draw anything in the row.
    struct Case {
        std::uint16_t ship, style;
        std::vector<std::uint32_t> codes;
    };
    // Valid codes are even. Styles 2, 4 and 6 give consecutive sprites from 5322, but the ships
    // are not in sprite order: code 2 is 5308 and code 4 is 5307. Odd values, 8, 0xFFFF and style
    // 0 must draw nothing rather than read some other table entry.
    const Case cases[] = {
        {0, 2, {5306, 5322}}, {2, 4, {5308, 5323}}, {4, 6, {5307, 5324}}, {6, 6, {5309, 5324}},
        {8, 8, {}}, {1, 3, {}}, {0xFFFF, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ship << "/" << c.style);
        g_ranking_ship_types[3] = c.ship;
        g_ranking_power_styles[3] = c.style;
        std::vector<std::uint32_t> codes;
        for (const Sprite& s : draw()) {
            // Ship and style have their own long positions within a row, so each code range is
            // tied to its own column. The ship is queued first, which fixes the order of the
            // expected pairs.
            if ((s.code >= 5306 && s.code <= 5309 && s.long_px == row_px(0x5300, 3)) ||
                (s.code >= 5322 && s.code <= 5324 && s.long_px == row_px(0x4F00, 3))) {
                codes.push_back(s.code);
            }
        }
        EXPECT_EQ(codes, c.codes);
    }
}

// Every element of the best row at its place with its two words (attribute word, fourth word),
// in the attract layout with the blinking piece on; row 0 takes the top letter and digit tables.
TEST_F(RankingDraw, TheBestRowsElementsStandAtTheirPlacesWithTheirWords) {
    // The blinking piece is drawn only on frames where this is 1.
    g_frame_mod2 = 1;
    g_ranking_ship_types[0] = 2;
    g_ranking_power_styles[0] = 4;
    g_ranking_loops[0] = 0;
    g_ranking_stages[0] = 3;
    g_ranking_hits[0] = 0x0005;
    // Letter codes go in steps of four, so codes 0, 4 and 8 are letter indexes 0, 1 and 2.
    g_ranking_names[0][0] = 0;  // A
    g_ranking_names[0][1] = 4;  // B
    g_ranking_names[0][2] = 8;  // C
    g_ranking_scores[0] = 0x00000007;
    g_ranking_score_tops[0] = 0;
    g_ranking_continues[0] = 2;
    const std::vector<Sprite> drawn = draw();
    // Row 0 uses separate glyph sets: its letters start at 5381 and its score and continue digits
    // at 5419 (7 is 5426, 2 is 5421), where the lower rows use 5353 and 5409. The hit digits start
    // at 5311 in row 0 as well, so 5 is 5316.
    const Sprite expected[] = {
        {5208, 0, 0, 0x38E0, 7},                             // backdrop
        {5434, px(0x5F00), px(0x0400), 0x08C0, 6},           // title piece
        {5447, px(0x6300), px(0x0800), 0x04A0, 5},           // blinking piece
        {5435, px(0x05C0), 0, 0x2EE0, 6},                    // title
        {5429, px(0x5380), px(0x04C0), 0x0610, 5},           // rank label of row 0
        {5308, px(0x5300), px(0x0A80), 0x0418, 1},           // ship code 2
        {5323, px(0x4F00), px(0x09C0), 0x0220, 8},           // power style 4
        {5448, px(0x4FC0), px(0x1800), 0x0228, 5},           // column label A
        {5440, px(0x4FC0), px(0x2600), 0x0208, 5},           // stage 3 alone (loop 0)
        {5321, px(0x57C0), px(0x2BC0), 0x0220, 8},           // column label B
        {5316, px(0x5480), px(0x31C0), 0x0208, 8},           // hits 5
        {5381, px(0x57C0), px(0x1680), 0x0410, 5},           // A B C
        {5382, px(0x57C0), px(0x1A80), 0x0410, 5},
        {5383, px(0x57C0), px(0x1E80), 0x0410, 5},
        {5426, px(0x53C0), px(0x2580), 0x0208, 5},           // score 7
        {5421, px(0x53C0), px(0x2780), 0x0208, 5},           // continues 2
    };
    // The other rows are in the list too, so each element is looked up by full equality. A count
    // of 1 also catches an element queued twice; the order is not checked here.
    for (const Sprite& want : expected) {
        SCOPED_TRACE(want.code);
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), want), 1);
    }
    // The other ship records, row 3: code 0 {5306, 0}, 4 {5307, 0}, 6 {5309, 1}, each 0x0418.
    for (const auto& [ship, code, fourth] :
         {std::tuple{0, 5306u, 0}, std::tuple{4, 5307u, 0}, std::tuple{6, 5309u, 1}}) {
        // Row 3 is redrawn for each code, so the records not covered by row 0 are checked with
        // their own fourth word, which differs between ships.
        g_ranking_ship_types[3] = static_cast<std::uint16_t>(ship);
        const std::vector<Sprite> row3 = draw();
        const Sprite want{code, row_px(0x5300, 3), px(0x0A80), 0x0418, static_cast<std::uint16_t>(fourth)};
        EXPECT_EQ(std::count(row3.begin(), row3.end(), want), 1) << ship;
    }
    // TearDown does not reset this flag, so it is put back here for tests outside the fixture.
    g_frame_mod2 = 0;
}

TEST_F(RankingDraw, ALetterCodeAboveTheBlankIsRepairedWithTheLettersAfterIt) {
    // Code 116 is letter index 29, beyond the table. The third letter is valid on its own and
    // shows that the repair also overwrites what follows the bad code, while the first letter,
    // before it, must stay.
    g_ranking_names[2][0] = 8;
    g_ranking_names[2][1] = 116;
    g_ranking_names[2][2] = 0;
    // The range runs to 5380, letter index 27, so a glyph drawn for the end cell would be caught
    // as well.
    const auto names = with_codes(draw(), 5353, 5380);
    std::vector<std::uint32_t> row;
    for (const Sprite& s : names) {
        if (s.long_px == row_px(0x57C0, 2)) row.push_back(s.code);
    }
    EXPECT_EQ(row, (std::vector<std::uint32_t>{5353 + 2, 5353 + 26, 5353 + 26}));
    // Drawing is not read-only: the repaired codes are written back to the table, so a later draw
    // finds valid names.
    EXPECT_EQ(g_ranking_names[2][0], 8u);
    EXPECT_EQ(g_ranking_names[2][1], NAME_CODE_LAST_LETTER);
    EXPECT_EQ(g_ranking_names[2][2], NAME_CODE_LAST_LETTER);

    // The end cell's code (108, letter index 27) draws nothing at its place.
    g_ranking_names[4][0] = 108;
    g_ranking_names[4][1] = 0;
    g_ranking_names[4][2] = 108;
    std::vector<Sprite> row4;
    for (const Sprite& s : draw()) {
        // The filter goes by place, not by code, so anything drawn in the first or third letter
        // cell (pixels 90 and 122) would fail the comparison. Only the middle letter at 106 may
        // remain.
        if (s.long_px == row_px(0x57C0, 4) && s.short_px >= px(0x1680) && s.short_px <= px(0x1E80)) row4.push_back(s);
    }
    EXPECT_EQ(row4, (std::vector<Sprite>{{5353, row_px(0x57C0, 4), px(0x1A80), 0x0410, 5}}));
}

TEST_F(RankingDraw, TheMenuLayoutShiftsAllButTheBackdropAndDropsTheAttractPieces) {
    g_frame_mod2 = 1;
    const std::vector<Sprite> attract = draw();
    g_ranking_opened_from_menu = 1;
    const std::vector<Sprite> menu = draw();
    // Both pieces must be there in the attract layout first, or their absence from the menu would
    // prove nothing.
    ASSERT_FALSE(with_codes(attract, 5434, 5434).empty());
    ASSERT_FALSE(with_codes(attract, 5447, 5447).empty());
    EXPECT_TRUE(with_codes(menu, 5434, 5434).empty());
    EXPECT_TRUE(with_codes(menu, 5447, 5447).empty());
    // Exactly the two attract pieces are missing, which the index pairing below depends on.
    ASSERT_EQ(menu.size() + 2, attract.size());
    EXPECT_EQ(menu[0], attract[0]) << "the backdrop stays";
    for (std::size_t i = 1; i < menu.size(); ++i) {
        SCOPED_TRACE(menu[i].code);
        // The dropped pieces are queued right after the backdrop, so menu entry i corresponds to
        // attract entry i + 2. The shift is 60 pixels, and the sum is masked to the same 11 bits
        // that layer1() keeps.
        EXPECT_EQ(menu[i].long_px, (attract[i + 2].long_px + px(0x0F00)) & 0x7FF);
    }
    g_frame_mod2 = 0;
    g_ranking_opened_from_menu = 0;
    // This is again the attract layout, so the piece is missing because of the frame flag alone.
    EXPECT_TRUE(with_codes(draw(), 5447, 5447).empty()) << "the blinking piece skips a frame";
}

TEST(ScreenClears, TheWholeDisplayClearTouchesNoPaletteBank) {
    // Each area gets a non-zero value first, the background layer and sprite palette at a high
    // index, so a clear that stops short is noticed.
    g_text_layer[5] = 1;
    g_bg_layer[4095] = 2;
    g_text_palette[3] = 3;
    g_bg_palette[7] = 4;
    g_sprite_palette[1023] = 5;
    g_bg_scroll_x = g_bg_scroll_y = 9;
    fade_areas_1 = fade_areas_3 = fade_areas_5 = 0;
    layers_clear_all();
    EXPECT_EQ(g_text_layer[5], 0u);
    EXPECT_EQ(g_bg_layer[4095], 0u);
    EXPECT_EQ(g_text_palette[3], 0);
    EXPECT_EQ(g_bg_palette[7], 0);
    EXPECT_EQ(g_sprite_palette[1023], 0);
    EXPECT_EQ(g_bg_scroll_x + g_bg_scroll_y, 0);
    EXPECT_EQ(fade_areas_1 + fade_areas_3 + fade_areas_5, 0);

    // The last text cell checks the full length of the text clear; the background cell must
    // survive it.
    g_text_layer[2047] = 1;
    g_bg_layer[0] = 1;
    text_layer_clear();
    EXPECT_EQ(g_text_layer[2047], 0u);
    EXPECT_EQ(g_bg_layer[0], 1u) << "only the text layer";
    // The clear also leaves its results in the registers: a0 one past the last cell and the low
    // word of d0 at 0xFFFF, as after a counter has run below zero.
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(std::end(g_text_layer)));
    EXPECT_EQ(reg_w(reg_d0), 0xFFFF);
    g_text_layer[0] = 1;
    text_and_bg_layers_clear();
    EXPECT_EQ(g_text_layer[0] + g_bg_layer[0], 0u);
    // The default text palette goes into text palette 0.
    std::fill_n(fade_areas_4, TEXT_PALETTE_COLORS, ArcadeColor{0x7C1F});
    // Text palette 0 was filled with another colour just above, so the comparison passes only if
    // every colour has really been copied.
    text_layer_default_palette();
    EXPECT_EQ(std::memcmp(fade_areas_4, g_default_text_palette.data(), TEXT_PALETTE_COLORS * sizeof(ArcadeColor)), 0);
    // Both scroll resets put the background back at 0 on both axes.
    for (void (*reset)() : {bg_scroll_reset, scroll_state_reset}) {
        // Both axes are made non-zero again for each function, so the second cannot pass on the
        // work of the first.
        g_bg_scroll_x = g_bg_scroll_y = 9;
        reset();
        EXPECT_EQ(g_bg_scroll_x, 0);
        EXPECT_EQ(g_bg_scroll_y, 0);
    }
}

// Covers the start buttons on the title: start_buttons_take_credits() reads the pad triggers, sets
// the mask of starting sides and takes one credit for each side it accepts. Mask bit 0 is player 1
// and bit 1 is player 2.
class StartButtons : public testing::Test {
protected:
    void SetUp() override {
        g_setting_coin_mode = 9;  // 2 coins a credit
        g_setting_chute_type = 0;
        // Despite its name this is the count that a start spends from: it falls by one for each
        // accepted side, whatever the number of coins a credit costs.
        g_credit_display_last_coins = 2;
        g_p2_credits = 0;
        g_setting_start_round = 0;
        std::memset(g_pad_trigger, 0, sizeof g_pad_trigger);
    }
    void TearDown() override {
        // The settings are globals shared with the other tests, so free play and an empty credit
        // count are put back.
        g_setting_coin_mode = COIN_MODE_FREE_PLAY;
        g_credit_display_last_coins = 0;
        g_setting_start_round = 0;
        std::memset(g_pad_trigger, 0, sizeof g_pad_trigger);
    }
};

TEST_F(StartButtons, BothCirclesStartBothSidesAndSpendTwoCredits) {
    // 0x20 is circle. Both triggers are set in the same frame, so one call has to handle both
    // sides: the mask becomes 1 + 2 = 3 and the credits go from 2 to 0.
    g_pad_trigger[0] = g_pad_trigger[1] = 0x20;
    start_buttons_take_credits();
    EXPECT_EQ(g_attract_start_mask, 3);
    EXPECT_EQ(g_credit_display_last_coins, 0);
}

// With START ROUND only one side may start: player 2's circle in the same frame is refused
// and costs nothing.
TEST_F(StartButtons, WithStartRoundTheRefusedSecondSideIsNotCharged) {
    g_setting_start_round = 1;
    g_pad_trigger[0] = g_pad_trigger[1] = 0x20;
    start_buttons_take_credits();
    EXPECT_EQ(g_attract_start_mask, 1);
    EXPECT_EQ(g_credit_display_last_coins, 1);
    // Player 2's trigger is still set from before, so the next call sees that side alone. The mask
    // changes from 1 to 2 and not to 3: it is set anew by the call, not added to.
    g_pad_trigger[0] = 0;
    start_buttons_take_credits();
    EXPECT_EQ(g_attract_start_mask, 2) << "player 2 alone may start";
    EXPECT_EQ(g_credit_display_last_coins, 0);
}

// Two calendar sources with fixed answers for the tests; the return value says whether a time
// could be read.
bool calendar_fails(CdCalendarTime*) { return false; }
bool calendar_fixed(CdCalendarTime* t) {
    *t = {2002, 10, 7, 23, 5, 59};
    return true;
}

TEST(ClockRead, GivesPlainNumbersOrTheStatus) {
    // The buffers start with a filler value so that a failed read can be seen to leave the output
    // alone.
    std::uint8_t out[5] = {7, 7, 7, 7, 7};
    pc_cdvd_calendar_install(&calendar_fixed);
    EXPECT_EQ(clock_read(out), 0);
    // The output is month, day, hour, minute and second; the calendar's year is not passed on.
    EXPECT_EQ((std::vector<int>(out, out + 5)), (std::vector<int>{10, 7, 23, 5, 59}));
    pc_cdvd_calendar_install(&calendar_fails);
    std::uint8_t untouched[5] = {7, 7, 7, 7, 7};
    EXPECT_EQ(clock_read(untouched), 1);
    EXPECT_EQ(untouched[0], 7);
    // The installed calendar is global, so the test takes its own out again before later tests
    // read the clock.
    pc_cdvd_calendar_install(nullptr);
}

// The menu step's exits: an arcade game gives 9 continues and stamps the date; a practice run
// keeps the continues.
class MenuExit : public testing::Test {
protected:
    // Builds the state of an attract task in the frame where the menu hands over. A test then only
    // picks an exit code and runs attract_step_menu() once to see where it leads.
    void SetUp() override {
        task_reset_all();
        std::memset(&slot, 0, sizeof slot);
        // The attract steps find their task through a5, so it must point at the fixture's slot
        // before any step runs.
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        g_attract_step = ATTRACT_STEP_MENU;
        arcade_byte_write(&slot, ATTRACT_SUB_PHASE_BYTE, 1);
        g_menu_alpha_b = 1;  // the ranking panel: no title drawn behind the menu
        // These starting values differ from the 9 and 0 that an arcade start writes, so both a
        // change and the lack of one can be seen.
        g_p1_continue_count = g_p2_continue_count = 1;
        g_session_stage_reached = 4;
        // The menu is leaving with the screen fade over: its next frame maps the chosen way out.
        g_menu_task_phase = 2;
        g_fade_state = 0;
    }
    void TearDown() override {
        pc_cdvd_calendar_install(nullptr);
        g_menu_alpha_b = 0;
        g_menu_exit_code = 0;
        g_menu_task_phase = 0;
    }
    TaskSlot slot{};
};

TEST_F(MenuExit, AnArcadeGameStampsTheDateAndGivesNineContinues) {
    pc_cdvd_calendar_install(&calendar_fixed);
    g_menu_exit_code = MENU_EXIT_ARCADE;
    // The date line goes to standard output, so it is captured around the single step and checked
    // at the end.
    testing::internal::CaptureStdout();
    attract_step_menu();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_SHIP_SELECT);
    // The exit code is used up by the step, so the same choice is not taken again when the menu
    // next runs.
    EXPECT_EQ(g_menu_exit_code, 0);
    EXPECT_EQ(g_p1_continue_count, 9);
    EXPECT_EQ(g_p2_continue_count, 9);
    EXPECT_EQ(g_session_stage_reached, 0);
    // Five date bytes are filled from the clock and the other three stay zero.
    EXPECT_EQ((std::vector<int>(g_session_date, g_session_date + 8)), (std::vector<int>{10, 7, 23, 5, 59, 0, 0, 0}));
    EXPECT_NE(out.find("--date [10][7][23][5][59]\n"), std::string::npos) << out;
}

TEST_F(MenuExit, AnUnreadableClockLeavesZeros) {
    pc_cdvd_calendar_install(&calendar_fails);
    // A leftover value from an earlier session must not survive when the clock cannot be read.
    g_session_date[0] = 9;
    g_menu_exit_code = MENU_EXIT_ARCADE;
    testing::internal::CaptureStdout();
    attract_step_menu();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--date [0][0][0][0][0]\n"), std::string::npos);
    EXPECT_EQ(g_session_date[0], 0);
}

TEST_F(MenuExit, APracticeRunKeepsTheContinuesAndTheTitleReturnsOnTen) {
    // The continues and the stage reached keep the fixture's values 1 and 4, where the arcade exit
    // sets 9 and 0.
    g_menu_exit_code = MENU_EXIT_SIMULATION_RUN;
    attract_step_menu();
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_GAME_START);
    EXPECT_EQ(g_p1_continue_count, 1);
    EXPECT_EQ(g_session_stage_reached, 4);
    // Leaving the menu has changed the step's state, so the sub-phase, menu phase and fade are set
    // up again before each further exit in this test.
    arcade_byte_write(&slot, ATTRACT_SUB_PHASE_BYTE, 1);
    g_menu_task_phase = 2;
    g_fade_state = 0;
    g_menu_exit_code = MENU_EXIT_RUNNING;  // left through EXIT
    attract_step_menu();
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_TITLE);
    EXPECT_EQ(g_attract_title_return, 1);
    arcade_byte_write(&slot, ATTRACT_SUB_PHASE_BYTE, 1);
    g_attract_step = ATTRACT_STEP_MENU;
    // With the fade not yet over, a chosen exit code alone does not move the step on. Everything
    // else is as in the arcade case, so the fade state is what holds it.
    g_fade_state = 2;
    g_menu_task_phase = 2;
    g_menu_exit_code = MENU_EXIT_ARCADE;
    attract_step_menu();
    EXPECT_EQ(g_attract_step, ATTRACT_STEP_MENU) << "below 10 the menu still runs";
    g_fade_state = 0;
}

// After a game with a password the after-game step holds on the password notice until circle
// closes it; without one it goes on to the autosave in the next frame.
TEST_F(MenuExit, TheAfterGameStepWaitsForThePasswordNoticeBeforeTheAutosave) {
    // Entry 0 stands for a game that made the ranking and so has a password; RANKING_NO_ENTRY is a
    // game without one.
    for (const std::uint8_t entry : {std::uint8_t{0}, RANKING_NO_ENTRY}) {
        SCOPED_TRACE(int{entry});
        g_ranking_entry_index = entry;
        g_attract_step = ATTRACT_STEP_AUTOSAVE;
        // Sub-phase 0 is the entry of the step: its first call must only set up and move to 1.
        arcade_byte_write(&slot, ATTRACT_SUB_PHASE_BYTE, 0);
        attract_step_autosave();
        ASSERT_EQ(arcade_byte_read(&slot, ATTRACT_SUB_PHASE_BYTE), 1);
        // The loop stops as soon as the sub-phase leaves 1. No button is pressed, so with a
        // password it runs all 30 frames and is still at 1, while without one it reaches 2.
        for (int frame = 0; frame < 30 && arcade_byte_read(&slot, ATTRACT_SUB_PHASE_BYTE) == 1; ++frame) {
            attract_step_autosave();
        }
        EXPECT_EQ(arcade_byte_read(&slot, ATTRACT_SUB_PHASE_BYTE), entry == RANKING_NO_ENTRY ? 2 : 1);
    }
    // The fixture does not cover the notice's state, so it is closed here.
    g_ranking_entry_index = RANKING_NO_ENTRY;
    g_menu_notice_step = 0;
    g_menu_ranking_state_a = 0;
}

TEST(GameScreenTeardown, ClearsCreditsKeepsCoinsAndStopsEveryTask) {
    pc_arcade_address_init();
    g_credit_display_last = 3;
    g_coin_counts = 2;
    // Coins and credits are separate counters: the first three values belong to the coin side and
    // must survive, while the next two are the players' credits and go to 0.
    g_p1_coin_price = 1;
    g_credit_display_last_coins = 4;
    g_p2_credits = 5;
    g_loop = 1;
    g_replay_mode = 2;
    g_simulation_active = 1;
    g_attract_demo = 1;
    g_ranking_entry_index = 0;
    g_text_layer[10] = 1;
    // The teardown copies the option page's value over the live setting, so difficulty is expected
    // to go from 0 to 3.
    menu_game_option_adjust_buffer[1] = 3;
    g_setting_difficulty = 0;
    // task_start() takes the task type in d0. The queued request gives the check on
    // g_task_start_requests_used something to clear.
    reg_set_w(reg_d0, ATTRACT_TASK_TYPE);
    task_start();
    testing::internal::CaptureStdout();
    game_screen_teardown();
    // The second edition writes no restore line.
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("restore com setting\n") != std::string::npos,
              !edition::ember);
    EXPECT_EQ(g_credit_display_last_coins, 0);
    EXPECT_EQ(g_p2_credits, 0);
    EXPECT_EQ(g_credit_display_last, 3) << "coins stay";
    EXPECT_EQ(g_coin_counts, 2);
    EXPECT_EQ(g_p1_coin_price, 1);
    EXPECT_EQ(g_loop, 0);
    EXPECT_EQ(g_replay_mode, 0);
    EXPECT_EQ(g_simulation_active, 0);
    EXPECT_EQ(g_attract_demo, 0);
    EXPECT_EQ(g_ranking_entry_index, RANKING_NO_ENTRY);
    EXPECT_EQ(g_text_layer[10], 0u);
    EXPECT_EQ(g_setting_difficulty, 3);
    EXPECT_EQ(g_task_start_requests_used, 0) << "no task is left to run";
    EXPECT_EQ(g_replay_header[1], REPLAY_SIDE_ABSENT);
    g_credit_display_last = g_coin_counts = 0;
    menu_game_option_adjust_buffer[1] = 1;
    g_setting_difficulty = 1;
}

// Whatever a game, a pause or a replay left set is back at "no game": a later game over after a
// continue offers no replay save, no pause or save question is open, no replay part waits, and
// the settings a run replaced come back from the option pages' buffers.
TEST(GameScreenTeardown, LeavesNoStateOfTheGameBehind) {
    pc_arcade_address_init();
    // One row per global. Exactly one of the two pointers is set, because the flags are of
    // different widths, and the name tells which row failed.
    struct Flag {
        const char* name;
        std::uint8_t* byte;
        std::uint16_t* word;
        unsigned left, after;
    };
    // Not every flag rests at 0: the stage state goes back to 255.
    const Flag flags[] = {
        {"game over after continue", &g_game_over_after_continue, nullptr, 1, 0},
        {"paused", &g_paused, nullptr, 1, 0},
        {"stage running", &g_stage_jump_state, nullptr, 2, 255},
        {"replay save asked", &g_replay_save_asked, nullptr, 1, 0},
        {"replay file finalized", &g_replay_file_finalized, nullptr, 1, 0},
        {"save prompt", &g_replay_save_prompt_active, nullptr, 1, 0},
        {"replay buffer armed", &g_replay_buffer_state, nullptr, 2, 0},
        {"replay begin pending", &g_replay_begin_pending, nullptr, 1, 0},
        {"pause loop choice", &g_pause_loop_choice, nullptr, 1, 0},
        // The second edition leaves the select screen's flag alone.
        {"second selection step", nullptr, &g_select_screen_active, 1, edition::ember ? 1u : 0u},
        {"second loop slowdown", nullptr, &g_slowdown_loop2_allowed, 1, 0},
    };
    for (const Flag& f : flags) {
        if (f.byte != nullptr) *f.byte = static_cast<std::uint8_t>(f.left);
        if (f.word != nullptr) *f.word = static_cast<std::uint16_t>(f.left);
    }
    g_replay_position = 1234;
    // This test overwrites live settings and option buffers that other tests share, so their
    // values are saved here and written back at the end.
    const std::uint8_t kept_settings[5] = {g_setting_difficulty, g_setting_ship_stock, g_setting_extend,
                                           g_setting_loop_count, g_setting_start_round};
    const std::uint8_t kept_game[4] = {menu_game_option_adjust_buffer[1], menu_game_option_adjust_buffer[2],
                                       menu_game_option_adjust_buffer[3], 0};
    const std::uint8_t kept_debug[2] = {menu_debug_option_adjust_buffer[1], menu_debug_option_adjust_buffer[4]};
    // The buffers get values different from the live settings below, so a setting can match only
    // if the teardown copied it from the right index.
    menu_game_option_adjust_buffer[2] = 4;   // ship stock
    menu_game_option_adjust_buffer[3] = 2;   // extend
    menu_debug_option_adjust_buffer[4] = 1;  // loop count
    menu_debug_option_adjust_buffer[1] = 3;  // start round
    g_setting_ship_stock = 0;
    g_setting_extend = 3;
    g_setting_loop_count = 0;
    g_setting_start_round = 0;
    // Captured only to keep the teardown's printed line out of the test output.
    testing::internal::CaptureStdout();
    game_screen_teardown();
    testing::internal::GetCapturedStdout();
    for (const Flag& f : flags) {
        const unsigned now = f.byte != nullptr ? *f.byte : *f.word;
        EXPECT_EQ(now, f.after) << f.name;
    }
    EXPECT_EQ(g_replay_position, 0u);
    EXPECT_EQ(g_setting_ship_stock, 4);
    EXPECT_EQ(g_setting_extend, 2);
    EXPECT_EQ(g_setting_loop_count, 1);
    EXPECT_EQ(g_setting_start_round, 3);
    menu_game_option_adjust_buffer[1] = kept_game[0];
    menu_game_option_adjust_buffer[2] = kept_game[1];
    menu_game_option_adjust_buffer[3] = kept_game[2];
    menu_debug_option_adjust_buffer[1] = kept_debug[0];
    menu_debug_option_adjust_buffer[4] = kept_debug[1];
    g_setting_difficulty = kept_settings[0];
    g_setting_ship_stock = kept_settings[1];
    g_setting_extend = kept_settings[2];
    g_setting_loop_count = kept_settings[3];
    g_setting_start_round = kept_settings[4];
}

// The attract's ranking counts its 240 frames from the end of the stage preload, however long
// the fade-in had shown it before.
TEST(RankingScreen, TheTimeCountsFromThePreloadsEnd) {
    pc_arcade_address_init();
    startup_pointers_store_a();
    fades_reset();
    g_ranking_opened_from_menu = 0;
    ranking_screen_begin();
    int frames = 0;
    // One frame of the ranking screen. The lists are emptied first so that many frames do not fill
    // the queue, and the result is cond_flag, which turns 0 when the screen has finished.
    const auto step = [&] {
        sprite_lists_reset();
        ranking_screen_update();
        fades_update();
        ++frames;
        return cond_flag;
    };
    while (g_ranking_screen_state == 0 && frames < 100) step();
    // State 0 is the fade-in and state 1 the shown table. The frame limits on the loops turn a
    // stuck screen into a failure instead of an endless test.
    ASSERT_EQ(g_ranking_screen_state, 1);
    // These 100 frames must not count: without the reset that follows, only 140 would be left.
    for (int i = 0; i < 100; ++i) step();
    ranking_screen_time_reset();  // the preload ends
    // Two background palettes are set to a bright value, so the closing fade can be seen to change
    // the first and leave the second.
    std::fill_n(g_palette_bank_a, 2 * PALETTE_COLORS, 0x7FFF);
    int counted = 0;
    // The step that ends state 1 is counted as well, which makes the total exactly 240.
    while (g_ranking_screen_state == 1 && counted < 1000) {
        step();
        ++counted;
    }
    EXPECT_EQ(counted, 240);
    int fading = 0;
    while (step() != 0 && fading < 100) ++fading;
    EXPECT_GT(fading, 0) << "it fades to black before it finishes";
    EXPECT_LT(fading, 100);
    // The fade takes background palette 0 to black with the sprite palettes; palette 1 stays.
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) EXPECT_EQ(g_palette_bank_a[i], 0) << i;
    // Colour 30 of palette 1 samples the palette next to the faded one.
    EXPECT_EQ(g_palette_bank_a[PALETTE_COLORS + 30], 0x7FFF);
    fades_reset();
    sprite_lists_reset();
}

// The ranking's seven sprite palettes fade in from black at speed 2 (two units a tick, as the
// fade's rule takes each colour) toward their sources: 0, 1, 4, 5 and 6 the fade-in's own tables,
// 7 the stage clear's D_00261F30 and 8 its stage_clear_screen_update_table_5; the palettes between
// them stay as they were.
TEST(RankingScreen, ItsPalettesFadeInFromBlackToVisibleColours) {
    using Palette = std::array<ArcadeColor, PALETTE_COLORS>;
    using test_support::sprite_bank_palette;
    // Each pair is the number of a sprite palette and the table it must end at; 2 and 3 are left
    // out and checked separately.
    const std::pair<unsigned, const Palette*> sources[] = {
        {0, &D_00262230}, {1, &D_00262270}, {4, &D_002622F0}, {5, &D_00262330},
        {6, &D_00262370}, {7, &D_00261F30}, {8, &stage_clear_screen_update_table_5}};
    pc_arcade_address_init();
    startup_pointers_store_a();
    fades_reset();
    g_ranking_opened_from_menu = 0;
    // Palettes 0 to 8 are made bright first, so the black found after ranking_screen_begin() is
    // its own work, and a write to palettes 2 or 3 would show.
    std::fill_n(g_palette_bank_b, 9 * PALETTE_COLORS, 0x7FFF);
    ranking_screen_begin();
    std::array<Palette, std::size(sources)> expected{};
    for (const auto& [p, source] : sources) EXPECT_EQ(sprite_bank_palette(p), Palette{}) << "black at the start " << p;
    int ticks = 0;
    while (g_ranking_screen_state == 0 && ticks < 100) {
        sprite_lists_reset();
        ranking_screen_update();
        fades_update();
        ++ticks;
        // The model is followed for 16 ticks: a five-bit channel goes up to 31, and steps of 2
        // cover that in 16 (16 * 2 = 32).
        if (ticks > 16) continue;
        for (std::size_t i = 0; i < std::size(sources); ++i) {
            // The expected colours advance from their own previous value, never from the bank, so
            // one wrong tick is not carried into the model.
            expected[i] = test_support::fade_tick(expected[i], *sources[i].second, 2);
            EXPECT_EQ(sprite_bank_palette(sources[i].first), expected[i]) << "palette " << sources[i].first << ", tick " << ticks;
        }
    }
    ASSERT_EQ(g_ranking_screen_state, 1);
    // The state changes in ranking_screen_update(), which runs before fades_update() in a frame,
    // so the end of the fade is noticed one frame later.
    EXPECT_EQ(ticks, 17) << "shown in the frame after the 16th tick";
    for (const auto& [p, source] : sources) EXPECT_TRUE(test_support::palette_near(sprite_bank_palette(p), *source, 2)) << p;
    for (const unsigned p : {2u, 3u}) EXPECT_EQ(sprite_bank_palette(p)[30], 0x7FFF) << "untouched " << p;
    fades_reset();
    sprite_lists_reset();
}

// The notice's lines: RANK at row 13, the extend lines at rows 15 and 14 (16 and 15 in the Ivory
// Crown edition, which adds the rapid-fire line at row 11); the second edition's rapid-fire line
// is row 12, blank with rapid fire 0.
TEST(SettingsNotice, PrintsItsLinesAtTheEditionsRows) {
    pc_arcade_address_init();
    // Reads a screen row back as text. The text layer is stored by column, 64 cells apart, with
    // the character in the upper 16 bits. A cell never written reads as '\0' and a printed blank
    // as a space, so the checks can tell a missing line from a blanked one.
    const auto line = [](int row) {
        std::string text;
        for (int c = 0; c < 28; ++c) text += static_cast<char>(g_text_layer[c * 64 + row] >> 16);
        return text;
    };
    g_setting_difficulty = 3;
    g_setting_extend = 3;
    g_setting_rapid_fire = 1;
    // Clearing first makes the '\0' checks meaningful, as no text from earlier tests can remain.
    std::memset(g_text_layer, 0, sizeof g_text_layer);
    settings_notice_begin();
    EXPECT_EQ(line(13), "      RANK: VERY HARD       ");
    EXPECT_EQ(g_settings_notice_time, SETTINGS_NOTICE_FRAMES);
#if !EMBER_EDITION
    EXPECT_EQ(line(15), "          NO EXTEND         ");
    EXPECT_EQ(line(14), std::string(28, ' '));
    EXPECT_EQ(line(11), std::string(28, '\0')) << "no rapid-fire line";
    g_ivory_crown_active = 1;
    // Cleared again because the lines move down by one row here, and the first notice's text would
    // otherwise still stand at the old rows.
    std::memset(g_text_layer, 0, sizeof g_text_layer);
    settings_notice_begin();
    EXPECT_EQ(line(16), "          NO EXTEND         ");
    EXPECT_EQ(line(15), std::string(28, ' '));
    EXPECT_EQ(line(11), "     C BUTTON FULL-AUTO     ");
    EXPECT_EQ(g_settings_notice_time, SETTINGS_NOTICE_FRAMES_IVORY);
    g_ivory_crown_active = 0;
#else
    EXPECT_EQ(line(15), "          NO EXTEND         ");
    EXPECT_EQ(line(14), std::string(28, ' ')) << "no second extend";
    EXPECT_EQ(line(12), "     C BUTTON FULL-AUTO     ") << "the rapid-fire line, always on row 12";
    EXPECT_EQ(line(11), std::string(28, '\0'));
    // Rapid fire 0 overwrites row 12 with blanks; the other settings' lines by their tables.
    g_setting_rapid_fire = 0;
    // The text layer is deliberately not cleared before this second notice, so spaces on row 12
    // show that the old rapid-fire line was overwritten.
    g_setting_difficulty = 0;
    g_setting_extend = 1;
    settings_notice_begin();
    EXPECT_EQ(line(12), std::string(28, ' '));
    EXPECT_EQ(line(13), "         RANK: EASY         ");
    EXPECT_EQ(line(15), "      1ST  50000000PTS      ");
    EXPECT_EQ(line(14), "      2ND 100000000PTS      ");
    g_setting_rapid_fire = 1;
#endif
    // The panel: cell (column c, row r) holds tile 0x0C00 + 92 - 7c + r.
    EXPECT_EQ(g_bg_layer[0] >> 16, 0x0C00u + 92);
    // The background layer is stored by row, unlike the text layer, so index 64 * 6 + 13 is column
    // 13, row 6: 92 - 7 * 13 + 6 = 7, tile 0x0C07.
    EXPECT_EQ(g_bg_layer[64 * 6 + 13] >> 16, 0x0C00u + 92 - 91 + 6);
    // Puts the shared settings and the text layer back for the tests that follow.
    g_setting_difficulty = 1;
    g_setting_extend = 0;
    std::memset(g_text_layer, 0, sizeof g_text_layer);
}

}  // namespace front_screens_test_cases
