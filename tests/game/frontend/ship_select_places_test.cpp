// Where the ship select prints and puts its prompts, each frame's text layer compared whole: a
// side that does not play shows its coin prompt or its start sprite, a playing side's prompt rows
// are blank; the confirms blank the side's text row; the Ivory Crown round choice's two lines,
// unmarked, marked and moved.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/coins.hpp"
#if !EMBER_EDITION
#include "game/frontend/ivory_crown_front.hpp"
#endif
#include "game/frontend/select_screens.hpp"
#include "game/play/side_panel.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/frontend/screen_places.hpp"
#include "tests/game/frontend/ship_select_bench.hpp"
#include "tests/game/support/game_start.hpp"

namespace ship_select_places_test_cases {

using screen_places::ANY_ATTRIBUTE;
using screen_places::Placed;
using screen_places::Printed;
using test_support::GameStart;
constexpr SpriteCategory L5 = SpriteCategory::layer5;
constexpr std::uint16_t SHOT_A = 0x10, UP = 0x01;

std::vector<int> every_row() {
    std::vector<int> rows;
    for (int row = 0; row < static_cast<int>(TEXT_LAYER_ROWS); ++row) rows.push_back(row);
    return rows;
}

// The start sprites as queued on layer 5 (codes 0x0A7B, 0x0A81 and 0x0A9C), kept in place of the
// queue's other sprites, whose places this screen's own tables give.
void keep_start_sprites() {
    const std::vector<SpriteEntry> all = screen_places::queued(L5);
    sprite_queue_used(L5) = 0;
    for (const SpriteEntry& e : all) {
        if (e.code_high == 0 && (e.code_low == 0x0A7B || e.code_low == 0x0A81 || e.code_low == 0x0A9C))
            *sprite_queue_reserve(L5) = e;
    }
}

struct SelectPlaces : ship_select_bench::ShipSelectBench {
    void SetUp() override {
        ShipSelectBench::SetUp();
        g_setting_chute_type = 0;
    }
    void TearDown() override {
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        ShipSelectBench::TearDown();
    }
    // Attract step 14 with the mask, the select's set-up frame and the choices' first frame.
    static void start(std::uint8_t mask) {
        g_attract_start_mask = mask;
        attract_step_ship_select();
        GameStart::frame();
        GameStart::frame();
    }
    static void frame(std::uint16_t p1 = 0) {
        sprite_lists_reset();
        g_input_p1_pressed = p1;
        GameStart::frame();
        g_input_p1_pressed = 0;
    }
};

// Blank prompt rows: 14 blanks on the prompt's row and the row below it, player 1's at column 5 of
// rows 40 and 39, player 2's at column 9 of rows 14 and 13.
const Printed p1_row40{"player 1's prompt row 40, blank", 5, 40, std::string(14, ' '), ANY_ATTRIBUTE};
const Printed p1_row39{"player 1's prompt row 39, blank", 5, 39, std::string(14, ' '), ANY_ATTRIBUTE};
const Printed p2_row14{"player 2's prompt row 14, blank", 9, 14, std::string(14, ' '), ANY_ATTRIBUTE};
const Printed p2_row13{"player 2's prompt row 13, blank", 9, 13, std::string(14, ' '), ANY_ATTRIBUTE};

// The ship choice's frame with one side playing: the text layer and the start sprite of the
// side that does not play (layer 5, attribute word 0x06A0, fourth word 11).
TEST_F(SelectPlaces, TheOtherSidesPromptOrStartSpriteStandsAtItsPlace) {
    struct Case {
        const char* what;
        std::uint8_t mask;
        std::uint8_t coin_mode;
        std::uint8_t coins;  // coins inserted towards player 1's (the shared) credit
        std::vector<Printed> text;
        std::vector<Placed> sprites;
    };
    const Case cases[] = {
        // Coin mode 10: three coins a credit, one in: two more.
        {"player 2 with one coin of three",
         1,
         10,
         1,
         {p1_row40,
          p1_row39,
          {"player 2's \" INSERT       \"", 9, 14, " INSERT       ", ANY_ATTRIBUTE},
          {"player 2's \"   MORE COIN  \" with the 2 at column 10", 9, 13, " 2 MORE COIN  ", ANY_ATTRIBUTE}},
         {}},
        {"player 2 with none of three",
         1,
         10,
         0,
         {p1_row40,
          p1_row39,
          {"player 2's \" INSERT       \"", 9, 14, " INSERT       ", ANY_ATTRIBUTE},
          {"player 2's \"   COINS      \" with the 3 at column 10", 9, 13, " 3 COINS      ", ANY_ATTRIBUTE}},
         {}},
        {"player 1 with one coin of three",
         2,
         10,
         1,
         {{"player 1's \" INSERT       \"", 5, 40, " INSERT       ", ANY_ATTRIBUTE},
          {"player 1's \"   MORE COIN  \" with the 2 at column 6", 5, 39, " 2 MORE COIN  ", ANY_ATTRIBUTE},
          p2_row14,
          p2_row13},
         {}},
        {"player 2 free to start",
         1,
         18,
         0,
         {p1_row40, p1_row39, p2_row14, p2_row13},
         {{"player 2's start sprite", L5, 0x0A81, 0x1800, 0x0B80, 0x06A0, 11}}},
        {"player 1 free to start",
         2,
         18,
         0,
         {p1_row40, p1_row39, p2_row14, p2_row13},
         {{"player 1's start sprite", L5, 0x0A7B, 0x4C40, 0x0440, 0x06A0, 11}}},
        {"player 2 without a credit",
         1,
         0,
         0,
         {p1_row40, p1_row39, p2_row14, p2_row13},
         {{"player 2's cannot-start sprite", L5, 0x0A9C, 0x1800, 0x0B80, 0x06A0, 11}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameStart fresh;
        SetUp();
        g_setting_coin_mode = c.coin_mode;
        g_credit_display_last_coins = g_p2_credits = 0;
        g_coin_counts = 0;
        g_credit_display_last = c.coins;
        start(c.mask);
        frame();
        screen_places::expect_text(c.text, every_row());
        keep_start_sprites();
        screen_places::expect_sprites(c.sprites, {L5});
    }
}

#if !EMBER_EDITION
// The Ivory Crown edition's round choice during player 1's launch: the confirms' blanks at column
// 8 of row 48 ((0x5000 / 512) + 8), the prompt rows blank, and the two lines at row 29 and row 25,
// the mark ">" at column 7, the texts at column 8.
TEST_F(SelectPlaces, TheIvoryCrownRoundChoicesLinesStandAtRows29And25) {
    g_ivory_crown_active = 1;
    start(1);
    frame(SHOT_A);  // the ship
    frame(SHOT_A);  // the doll: the launch and the round choice's first call in this frame
    const std::vector<Printed> common = {
        {"the confirms' blanks at row 48", 8, 48, std::string(14, ' '), ANY_ATTRIBUTE}, p1_row40, p1_row39, p2_row14,
        p2_row13};
    const auto with = [&common](const std::vector<Printed>& lines) {
        std::vector<Printed> all = common;
        all.insert(all.end(), lines.begin(), lines.end());
        return all;
    };
    {
        SCOPED_TRACE("the delay: both lines unmarked");
        screen_places::expect_text(with({{"row 29's mark, none", 7, 29, " ", 0},
                                         {"\"1 ROUND GAME\"", 8, 29, "1 ROUND GAME", 0},
                                         {"row 25's mark, none", 7, 25, " ", 0},
                                         {"\"2 ROUND GAME\"", 8, 25, "2 ROUND GAME", 0}}),
                                   every_row());
    }
    for (int i = 0; i < 60; ++i) frame();  // the delay's 60 calls are over
    {
        SCOPED_TRACE("\"2 ROUND GAME\" highlighted");
        screen_places::expect_text(with({{"row 29's mark, none", 7, 29, " ", 0},
                                         {"\"1 ROUND GAME\"", 8, 29, "1 ROUND GAME", 0},
                                         {"the mark on row 25", 7, 25, ">", 2},
                                         {"\"2 ROUND GAME\", highlighted", 8, 25, "2 ROUND GAME", 2}}),
                                   every_row());
    }
    frame(UP);
    {
        SCOPED_TRACE("up: \"1 ROUND GAME\" highlighted");
        screen_places::expect_text(with({{"the mark on row 29", 7, 29, ">", 2},
                                         {"\"1 ROUND GAME\", highlighted", 8, 29, "1 ROUND GAME", 2},
                                         {"row 25's mark, none", 7, 25, " ", 0},
                                         {"\"2 ROUND GAME\"", 8, 25, "2 ROUND GAME", 0}}),
                                   every_row());
    }
    frame(SHOT_A);
    for (int i = 0; i < 31; ++i) frame();  // the blink's 31 frames
    {
        SCOPED_TRACE("after the blink: both lines blanked");
        screen_places::expect_text(with({{"row 29's mark, blank", 7, 29, " ", ANY_ATTRIBUTE},
                                         {"row 29's text, blank", 8, 29, std::string(12, ' '), ANY_ATTRIBUTE},
                                         {"row 25's mark, blank", 7, 25, " ", ANY_ATTRIBUTE},
                                         {"row 25's text, blank", 8, 25, std::string(12, ' '), ANY_ATTRIBUTE}}),
                                   every_row());
    }
}
#endif

}  // namespace ship_select_places_test_cases
