// The test disc's readable letters: the kanji font's glyphs of the characters the game's texts
// use, and the label font's tiles in the common texture. The shapes below are the alphabet as a
// player reads it on screen, written out here by hand.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/test_disc/font.hpp"
#include "tools/test_disc/font_letters.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

using Rows = std::array<const char*, 7>;
constexpr Rows letter_a = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
constexpr Rows letter_k = {"#....", "#....", "#..#.", "#.#..", "##...", "#.#..", "#..#."};

// The glyph number of a JIS X 0208 code: (first byte - 0x21) x 94 + (second byte - 0x21).
int jis(int code) { return ((code >> 8) - 0x21) * 94 + (code & 0xFF) - 0x21; }

TEST(TestDiscFont, TheGamesCharactersHaveLettersAndKanjiKeepTheirNumbers) {
    struct Case {
        int glyph;
        test_disc::LetterForm form;
        const char* text;
    };
    using F = test_disc::LetterForm;
    const Case cases[] = {
        {8333 + 'A', F::half_width, "A"},
        {8333 + '7', F::half_width, "7"},
        {8333 + ' ', F::blank, " "},
        {jis(0x2121), F::blank, " "},        // the full-width space
        {jis(0x2341), F::full_width, "A"},   // full-width A
        {jis(0x2339), F::full_width, "9"},   // full-width 9
        {jis(0x2129), F::full_width, "?"},   // full-width question mark
        {jis(0x2123), F::full_width, "."},   // ideographic full stop
        {jis(0x242B), F::full_width, "ka"},  // hiragana ka
        {jis(0x2437), F::full_width, "shi"}, // hiragana shi
        {jis(0x2473), F::full_width, "n"},   // hiragana n
        {jis(0x2563), F::small, "YA"},       // small katakana ya
        {jis(0x2541), F::full_width, "CHI"}, // katakana chi
        {jis(0x213C), F::full_width, "-"},   // the long vowel mark
        {jis(0x3021), F::none, ""},          // the first level-1 kanji
        {8836, F::none, ""},                 // a menu-frame tile
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        const test_disc::GlyphLetters letters = test_disc::font_glyph_letters(c.glyph);
        EXPECT_EQ(letters.form, c.form);
        if (c.form != F::none) {
            EXPECT_EQ(letters.text, c.text);
        }
    }
}

// Half-width A: 2 x 2 pixels a shape pixel from (2, 6), in the left half of the cell (the
// single-byte texts advance half a cell). Full-width A: 3 x 3 from (5, 2). Strokes are index 15,
// with index 5 beside them; nothing lies in the right half of the half-width glyph.
TEST(TestDiscFont, ALetterGlyphShowsItsShape) {
    struct Case {
        int glyph;
        int x0, y0, scale;
    };
    for (const Case& c : {Case{8333 + 'A', 2, 6, 2}, Case{jis(0x2341), 5, 2, 3}}) {
        SCOPED_TRACE(c.glyph);
        const auto pixels = test_disc::font_glyph_pixels(c.glyph);
        const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * 26 + x)]; };
        for (int r = 0; r < 7; ++r) {
            for (int col = 0; col < 5; ++col) {
                const bool set = letter_a[r][col] == '#';
                for (int dy = 0; dy < c.scale; ++dy) {
                    for (int dx = 0; dx < c.scale; ++dx) {
                        const int x = c.x0 + col * c.scale + dx, y = c.y0 + r * c.scale + dy;
                        EXPECT_EQ(at(x, y) == 15, set) << x << "," << y;
                    }
                }
            }
        }
        // The dark edge: left of the left stroke of row 1, above the top bar.
        EXPECT_EQ(at(c.x0 - 1, c.y0 + c.scale), 5);
        EXPECT_EQ(at(c.x0 + c.scale, c.y0 - 1), 5);
        EXPECT_EQ(at(0, 25), 0);
        if (c.scale == 2) {
            for (int y = 0; y < 26; ++y) {
                for (int x = 13; x < 26; ++x) EXPECT_EQ(at(x, y), 0) << x << "," << y;
            }
        }
    }
    // Hiragana ka: its reading's first letter, k, in the left box of two (11 x 21 from (1, 2)):
    // the vertical stroke in the box's first column, the kick of row 2 in its fourth.
    const auto ka = test_disc::font_glyph_pixels(jis(0x242B));
    const auto at = [&](int x, int y) { return ka[static_cast<std::size_t>(y * 26 + x)]; };
    for (int r = 0; r < 7; ++r) {
        const int y = 2 + r * 3 + 1;  // within row r of the shape (21 / 7 = 3 pixels a row)
        EXPECT_EQ(at(1, y) == 15, letter_k[r][0] == '#') << r;
        EXPECT_EQ(at(1 + 7, y) == 15, letter_k[r][3] == '#') << r;  // column 3 of 5 spans x 7-8
    }
}

// The label font: A of the two-tile form (k = 'A' - 32 = 33, w = 128 + 32 x 2 + 1 = 193) in the
// common texture. Tile t lies at (8 (t mod 126) + 8, 8 (t div 126) + 8): tile 193 at (544, 16),
// tile 209 at (672, 16). A letter pixel (column, row) of the 8 x 16 cell is texel (7 - row mod 8,
// column) of tile 193 (rows 0-7) or 209 (rows 8-15); the shape starts at column 1, row 1, each
// shape row two cell rows. Strokes are index 14, the rest index 0.
TEST(TestDiscFont, TheLabelFontHoldsTheLettersInTheirTiles) {
    const std::vector<std::uint8_t> texture = test_disc::common_texture_contents();
    const auto index = [&](int x, int y) {
        const std::uint8_t b = texture[static_cast<std::size_t>(y * 1024 + x) / 2];
        return x % 2 == 0 ? b & 15 : b >> 4;
    };
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 8; ++column) {
            const int shape_row = (row - 1) / 2, shape_column = column - 1;
            const bool set = row >= 1 && shape_row < 7 && shape_column >= 0 && shape_column < 5 &&
                             letter_a[shape_row][shape_column] == '#';
            const int tile_x = row < 8 ? 544 : 672;
            const int x = tile_x + 7 - row % 8, y = 16 + column;
            EXPECT_EQ(index(x, y), set ? 14 : 0) << "column " << column << ", row " << row;
        }
    }
    // The one-tile form: A is tile 65 at (528, 8), the shape from column 1 of row 0.
    for (int row = 0; row < 7; ++row) {
        for (int column = 1; column < 6; ++column) {
            EXPECT_EQ(index(528 + 7 - row, 8 + column), letter_a[row][column - 1] == '#' ? 14 : 0) << row;
        }
    }
}

}  // namespace
