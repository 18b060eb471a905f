// The ranking table as the player sees it, one frame compared whole: every sprite of the five rows
// in queue order with its place, in the attract layout and in the menu's, from rankings chosen so
// that each column shows its forms (loop 0, loop 1 stage 5, loop and stage; short and long scores,
// the ninth digit; hits 0 and four digits; the blank letter).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/frontend/ranking_screen.hpp"
#include "game/play/rankings.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/frontend/screen_places.hpp"

namespace ranking_places_test_cases {

using screen_places::Placed;
// Each sprite in the expected tables below belongs to this one layer, while the comparisons cover
// all five layers.
constexpr SpriteCategory L1 = SpriteCategory::layer1;

// Row r of a column: the column's long-axis place less r x 0x11C0.
constexpr std::uint16_t row_at(int along, int r) { return static_cast<std::uint16_t>(along - r * 0x11C0); }

// Fixture that fills the global ranking arrays with five hand-picked rows, so the draw calls in
// the tests read known values. The rankings, the layout flag, the blink state and the sprite queue
// are all globals that outlive a test, so SetUp sets them and TearDown puts them back.
class RankingPlaces : public testing::Test {
protected:
    void SetUp() override {
        // The defaults go in first and the rows are written over them, so any ranking state not
        // set below still has a known value.
        rankings_set_defaults();
        // ship, power style, loop, stage, hits, name, score, ninth digit, continues
        const std::uint16_t ships[] = {2, 0, 4, 6, 0};
        // Power style codes go up in steps of 2 and the expected sprite is 5321 + code / 2, so
        // code 4 gives 5323 and code 6 gives 5324.
        const std::uint16_t styles[] = {4, 2, 6, 2, 4};
        // Loop and stage share one column with three forms. Loop 0 shows the stage digit alone at
        // 0x2600, loop 1 with stage 5 becomes the single sprite 5310 at 0x2400, and loop 1 with
        // stage 2 shows digit, separator and digit at 0x2400, 0x2600 and 0x2800.
        const std::uint16_t loops[] = {0, 1, 1, 0, 0};
        // The digit sprite here is 5437 + digit, so row 0's stage 3 expects 5440. Row 3 holds
        // stage 0, which is still drawn as a digit.
        const std::uint16_t stages[] = {3, 5, 2, 0, 4};
        // Hits hold one decimal digit per hex digit, so 0x0120 reads as 120. The sprites are 5311
        // + digit, units first at 0x31C0 and each higher digit 0x200 lower. Leading zeros are not
        // drawn, but a value of 0 still shows one 0.
        const std::uint16_t hits[] = {0x0005, 0x0120, 0x9999, 0x0100, 0x0000};
        // Name codes are four times the letter index: 100 / 4 = 25 is Z, expected as 5353 + 25 =
        // 5378. The blank does not follow that sum, since 5353 + 28 = 5381 is already row 0's A.
        const std::uint32_t names[5][3] = {{0, 4, 8}, {100, 96, 104}, {112, 0, 112}, {40, 84, 92}, {48, 52, 56}};
        // Scores also hold one decimal digit per hex digit, eight in all, so 0x00012345 reads as
        // 12345. A row whose ninth digit is 0 shows no leading zeros.
        const std::uint32_t scores[] = {0x00000007, 0x00012345, 0x00000980, 0x10000000, 0x00000000};
        // The ninth score digit, kept apart from the other eight. Row 1's 3 in front of 00012345
        // makes the score 300012345, which forces the three zeros between them to be drawn.
        const std::uint16_t tops[] = {0, 3, 0, 0, 0};
        // Continues are drawn at 0x2780, just past the lowest score digit, with the score's digit
        // sprites: 5419 + 2 = 5421 on row 0, but 5409 + 5 = 5414 on row 2.
        const std::uint16_t continues[] = {2, 0, 5, 9, 1};
        // The rows go straight into the arrays and are not in score order (7 comes before
        // 300012345). The expected table keeps them in this stored order, so r here is the same r
        // that row_at takes.
        for (int r = 0; r < 5; ++r) {
            // Ship sprites do not rise with the code: 0, 2, 4 and 6 expect 5306, 5308, 5307 and
            // 5309, and codes 2 and 6 also differ from the others in the last value of their
            // entries.
            g_ranking_ship_types[r] = ships[r];
            g_ranking_power_styles[r] = styles[r];
            g_ranking_loops[r] = loops[r];
            g_ranking_stages[r] = stages[r];
            g_ranking_hits[r] = hits[r];
            for (int i = 0; i < 3; ++i) g_ranking_names[r][i] = names[r][i];
            g_ranking_scores[r] = scores[r];
            g_ranking_score_tops[r] = tops[r];
            g_ranking_continues[r] = continues[r];
        }
        // 0 selects the attract layout. The menu test sets this to 1 after SetUp and before it
        // draws.
        g_ranking_opened_from_menu = 0;
        // With 1 here the blinking piece shows in the attract layout. The menu test keeps the same
        // value, so the piece's absence there comes from the layout and not from the blink.
        g_frame_mod2 = 1;
        // Empties the queue so that sprites left by earlier code are not compared with this test's
        // frame.
        sprite_lists_reset();
    }
    void TearDown() override {
        rankings_set_defaults();
        g_ranking_opened_from_menu = 0;
        g_frame_mod2 = 0;
        sprite_lists_reset();
    }
};

// The table of the attract layout with the blinking piece on; `shift` is added to every long-axis
// place but the backdrop's, and `attract` keeps the two attract-only pieces.
std::vector<Placed> ranking_table(int shift, bool attract) {
    // The shift is added before the row step is taken off. The last rank label lies at 0x5380 - 4
    // * 0x11C0 = 0x0C80 in the attract layout and at 0x1B80 with the menu's shift of 0x0F00.
    // Pieces written without this helper do not move.
    const auto at = [shift](int along, int r) { return row_at(along + shift, r); };
    std::vector<Placed> t = {{"backdrop", L1, 5208, 0, 0, 0x38E0, 7}};
    // These two pieces come between the backdrop and the title in queue order, so they must be
    // added before the rows.
    if (attract) {
        t.push_back({"title piece", L1, 5434, 0x5F00, 0x0400, 0x08C0, 6});
        t.push_back({"blinking piece", L1, 5447, 0x6300, 0x0800, 0x04A0, 5});
    }
    // Entry order matters, because it is the expected queue order. The sprites run column by
    // column, rows 0 to 4 within each, and a row's digits or letters stay together before the next
    // row starts. A new sprite belongs at the point where the screen queues it, not at the end.
    const std::vector<Placed> rows = {
        {"title", L1, 5435, at(0x05C0, 0), 0, 0x2EE0, 6},
        {"rank label, row 0", L1, 5429, at(0x5380, 0), 0x04C0, 0x0610, 5},
        {"rank label, row 1", L1, 5430, at(0x5380, 1), 0x04C0, 0x0610, 5},
        {"rank label, row 2", L1, 5431, at(0x5380, 2), 0x04C0, 0x0610, 5},
        {"rank label, row 3", L1, 5432, at(0x5380, 3), 0x04C0, 0x0610, 5},
        {"rank label, row 4", L1, 5433, at(0x5380, 4), 0x04C0, 0x0610, 5},
        {"ship, row 0 (code 2)", L1, 5308, at(0x5300, 0), 0x0A80, 0x0418, 1},
        {"ship, row 1 (code 0)", L1, 5306, at(0x5300, 1), 0x0A80, 0x0418, 0},
        {"ship, row 2 (code 4)", L1, 5307, at(0x5300, 2), 0x0A80, 0x0418, 0},
        {"ship, row 3 (code 6)", L1, 5309, at(0x5300, 3), 0x0A80, 0x0418, 1},
        {"ship, row 4 (code 0)", L1, 5306, at(0x5300, 4), 0x0A80, 0x0418, 0},
        {"power style, row 0 (4)", L1, 5323, at(0x4F00, 0), 0x09C0, 0x0220, 8},
        {"power style, row 1 (2)", L1, 5322, at(0x4F00, 1), 0x09C0, 0x0220, 8},
        {"power style, row 2 (6)", L1, 5324, at(0x4F00, 2), 0x09C0, 0x0220, 8},
        {"power style, row 3 (2)", L1, 5322, at(0x4F00, 3), 0x09C0, 0x0220, 8},
        {"power style, row 4 (4)", L1, 5323, at(0x4F00, 4), 0x09C0, 0x0220, 8},
        {"column label A, row 0", L1, 5448, at(0x4FC0, 0), 0x1800, 0x0228, 5},
        {"column label A, row 1", L1, 5448, at(0x4FC0, 1), 0x1800, 0x0228, 5},
        {"column label A, row 2", L1, 5448, at(0x4FC0, 2), 0x1800, 0x0228, 5},
        {"column label A, row 3", L1, 5448, at(0x4FC0, 3), 0x1800, 0x0228, 5},
        {"column label A, row 4", L1, 5448, at(0x4FC0, 4), 0x1800, 0x0228, 5},
        {"stage 3 alone, row 0", L1, 5440, at(0x4FC0, 0), 0x2600, 0x0208, 5},
        {"loop 1 stage 5, row 1", L1, 5310, at(0x4FC0, 1), 0x2400, 0x0218, 5},
        {"loop digit 1, row 2", L1, 5438, at(0x4FC0, 2), 0x2400, 0x0208, 5},
        {"separator, row 2", L1, 5446, at(0x4FC0, 2), 0x2600, 0x0208, 5},
        {"stage digit 2, row 2", L1, 5439, at(0x4FC0, 2), 0x2800, 0x0208, 5},
        {"stage 0 alone, row 3", L1, 5437, at(0x4FC0, 3), 0x2600, 0x0208, 5},
        {"stage 4 alone, row 4", L1, 5441, at(0x4FC0, 4), 0x2600, 0x0208, 5},
        {"column label B, row 0", L1, 5321, at(0x57C0, 0), 0x2BC0, 0x0220, 8},
        {"column label B, row 1", L1, 5321, at(0x57C0, 1), 0x2BC0, 0x0220, 8},
        {"column label B, row 2", L1, 5321, at(0x57C0, 2), 0x2BC0, 0x0220, 8},
        {"column label B, row 3", L1, 5321, at(0x57C0, 3), 0x2BC0, 0x0220, 8},
        {"column label B, row 4", L1, 5321, at(0x57C0, 4), 0x2BC0, 0x0220, 8},
        {"hits 5, row 0", L1, 5316, at(0x5480, 0), 0x31C0, 0x0208, 8},
        {"hits 120 units, row 1", L1, 5311, at(0x5480, 1), 0x31C0, 0x0208, 8},
        {"hits 120 tens, row 1", L1, 5313, at(0x5480, 1), 0x2FC0, 0x0208, 8},
        {"hits 120 hundreds, row 1", L1, 5312, at(0x5480, 1), 0x2DC0, 0x0208, 8},
        {"hits 9999 units, row 2", L1, 5320, at(0x5480, 2), 0x31C0, 0x0208, 8},
        {"hits 9999 tens, row 2", L1, 5320, at(0x5480, 2), 0x2FC0, 0x0208, 8},
        {"hits 9999 hundreds, row 2", L1, 5320, at(0x5480, 2), 0x2DC0, 0x0208, 8},
        {"hits 9999 thousands, row 2", L1, 5320, at(0x5480, 2), 0x2BC0, 0x0208, 8},
        {"hits 100 units, row 3", L1, 5311, at(0x5480, 3), 0x31C0, 0x0208, 8},
        {"hits 100 tens, row 3", L1, 5311, at(0x5480, 3), 0x2FC0, 0x0208, 8},
        {"hits 100 hundreds, row 3", L1, 5312, at(0x5480, 3), 0x2DC0, 0x0208, 8},
        {"hits 0, row 4", L1, 5311, at(0x5480, 4), 0x31C0, 0x0208, 8},
        // Row 0 from the top letter table (5381 + letter), the others from 5353 + letter; the
        // blank (code 112, letter 28) is 5380 on rows 1-4.
        {"name A, row 0", L1, 5381, at(0x57C0, 0), 0x1680, 0x0410, 5},
        {"name B, row 0", L1, 5382, at(0x57C0, 0), 0x1A80, 0x0410, 5},
        {"name C, row 0", L1, 5383, at(0x57C0, 0), 0x1E80, 0x0410, 5},
        {"name Z, row 1", L1, 5378, at(0x57C0, 1), 0x1680, 0x0410, 5},
        {"name Y, row 1", L1, 5377, at(0x57C0, 1), 0x1A80, 0x0410, 5},
        {"name 27th character, row 1", L1, 5379, at(0x57C0, 1), 0x1E80, 0x0410, 5},
        {"name blank, row 2", L1, 5380, at(0x57C0, 2), 0x1680, 0x0410, 5},
        {"name A, row 2", L1, 5353, at(0x57C0, 2), 0x1A80, 0x0410, 5},
        {"name blank, row 2", L1, 5380, at(0x57C0, 2), 0x1E80, 0x0410, 5},
        {"name K, row 3", L1, 5363, at(0x57C0, 3), 0x1680, 0x0410, 5},
        {"name V, row 3", L1, 5374, at(0x57C0, 3), 0x1A80, 0x0410, 5},
        {"name X, row 3", L1, 5376, at(0x57C0, 3), 0x1E80, 0x0410, 5},
        {"name M, row 4", L1, 5365, at(0x57C0, 4), 0x1680, 0x0410, 5},
        {"name N, row 4", L1, 5366, at(0x57C0, 4), 0x1A80, 0x0410, 5},
        {"name O, row 4", L1, 5367, at(0x57C0, 4), 0x1E80, 0x0410, 5},
        // Scores, lowest digit first from 0x2580 down by 0x200: row 0's digits 5419 + d, the
        // others' 5409 + d.
        {"score 7, row 0", L1, 5426, at(0x53C0, 0), 0x2580, 0x0208, 5},
        {"score 12345 digit 1, row 1", L1, 5414, at(0x53C0, 1), 0x2580, 0x0208, 5},
        {"score 12345 digit 2, row 1", L1, 5413, at(0x53C0, 1), 0x2380, 0x0208, 5},
        {"score 12345 digit 3, row 1", L1, 5412, at(0x53C0, 1), 0x2180, 0x0208, 5},
        {"score 12345 digit 4, row 1", L1, 5411, at(0x53C0, 1), 0x1F80, 0x0208, 5},
        {"score 12345 digit 5, row 1", L1, 5410, at(0x53C0, 1), 0x1D80, 0x0208, 5},
        {"score leading zero 6, row 1", L1, 5409, at(0x53C0, 1), 0x1B80, 0x0208, 5},
        {"score leading zero 7, row 1", L1, 5409, at(0x53C0, 1), 0x1980, 0x0208, 5},
        {"score leading zero 8, row 1", L1, 5409, at(0x53C0, 1), 0x1780, 0x0208, 5},
        {"score ninth digit 3, row 1", L1, 5412, at(0x53C0, 1), 0x1580, 0x0208, 5},
        {"score 980 digit 1, row 2", L1, 5409, at(0x53C0, 2), 0x2580, 0x0208, 5},
        {"score 980 digit 2, row 2", L1, 5417, at(0x53C0, 2), 0x2380, 0x0208, 5},
        {"score 980 digit 3, row 2", L1, 5418, at(0x53C0, 2), 0x2180, 0x0208, 5},
        {"score 10000000 digit 1, row 3", L1, 5409, at(0x53C0, 3), 0x2580, 0x0208, 5},
        {"score 10000000 digit 2, row 3", L1, 5409, at(0x53C0, 3), 0x2380, 0x0208, 5},
        {"score 10000000 digit 3, row 3", L1, 5409, at(0x53C0, 3), 0x2180, 0x0208, 5},
        {"score 10000000 digit 4, row 3", L1, 5409, at(0x53C0, 3), 0x1F80, 0x0208, 5},
        {"score 10000000 digit 5, row 3", L1, 5409, at(0x53C0, 3), 0x1D80, 0x0208, 5},
        {"score 10000000 digit 6, row 3", L1, 5409, at(0x53C0, 3), 0x1B80, 0x0208, 5},
        {"score 10000000 digit 7, row 3", L1, 5409, at(0x53C0, 3), 0x1980, 0x0208, 5},
        {"score 10000000 digit 8, row 3", L1, 5410, at(0x53C0, 3), 0x1780, 0x0208, 5},
        {"score 0, row 4", L1, 5409, at(0x53C0, 4), 0x2580, 0x0208, 5},
        {"continues 2, row 0", L1, 5421, at(0x53C0, 0), 0x2780, 0x0208, 5},
        {"continues 0, row 1", L1, 5409, at(0x53C0, 1), 0x2780, 0x0208, 5},
        {"continues 5, row 2", L1, 5414, at(0x53C0, 2), 0x2780, 0x0208, 5},
        {"continues 9, row 3", L1, 5418, at(0x53C0, 3), 0x2780, 0x0208, 5},
        {"continues 1, row 4", L1, 5410, at(0x53C0, 4), 0x2780, 0x0208, 5},
    };
    t.insert(t.end(), rows.begin(), rows.end());
    return t;
}

// All five layers are passed although only layer1 is expected, so the comparison also takes in the
// layers that should stay empty.
const std::vector<SpriteCategory> all_layers = {SpriteCategory::layer1, SpriteCategory::layer2,
                                                SpriteCategory::layer3, SpriteCategory::layer4,
                                                SpriteCategory::layer5};

TEST_F(RankingPlaces, TheAttractLayoutDrawsEveryRowAtItsPlace) {
    ranking_screen_draw();
    screen_places::expect_sprites(ranking_table(0, true), all_layers);
}

// The menu's page: every place but the backdrop's 0x0F00 further along the long axis, the title
// piece and the blinking piece left out, also on a frame where the blinking piece would show.
TEST_F(RankingPlaces, TheMenuLayoutDrawsEveryRowFurtherAlong) {
    // Only the layout flag changes from SetUp; the rankings are the same, so the two layouts
    // differ just by the shift and the two attract pieces.
    g_ranking_opened_from_menu = 1;
    ranking_screen_draw();
    screen_places::expect_sprites(ranking_table(0x0F00, false), all_layers);
}

// The result menu's title backdrop: the backdrop alone, at 0 in both layouts.
TEST_F(RankingPlaces, TheResultMenusBackdropIsTheBackdropAlone) {
    for (std::uint8_t from_menu : {0, 1}) {
        // Names the layout in a failure message, as both passes compare against the same expected
        // sprite.
        SCOPED_TRACE(from_menu == 0 ? "attract" : "menu");
        g_ranking_opened_from_menu = from_menu;
        // Without this the second pass would start with the first pass's backdrop still queued.
        sprite_lists_reset();
        ranking_sprite_draw();
        screen_places::expect_sprites({{"backdrop", L1, 5208, 0, 0, 0x38E0, 7}}, all_layers);
    }
}

}  // namespace ranking_places_test_cases
