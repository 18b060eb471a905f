#pragma once
// Readable letters for the test disc's font: a 5 x 7 pixel alphabet of this program's own
// (printable ASCII), set into the glyphs of the characters the game's texts use, so that the
// menus, card messages and help texts can be read on the test disc. Half-width glyphs show
// their character, the full-width letters, digits and signs theirs, and the kana their reading
// in Latin letters (hiragana in lower case, katakana in upper case, small kana smaller). The
// other glyphs (kanji, the menu-frame tiles) keep the numbered pattern of font.cpp.

#include <array>
#include <cstdint>
#include <string>

namespace test_disc {

// The 5 x 7 shape of a printable ASCII character ('!' to '~'): seven rows, top first, bit 4
// the left column. nullptr for any other byte (the space has no pixels).
const std::array<std::uint8_t, 7>* letter_shape(char c);

// How a glyph's letters are set in its 26 x 26 cell.
enum class LetterForm {
    none,        // the glyph has no letters: it keeps the numbered pattern
    blank,       // a space: no pixels at all
    half_width,  // one character in the left half (the single-byte texts advance half a cell)
    full_width,  // one to three letters across the cell
    small,       // a small kana: its reading, smaller, in the lower part of the cell
};

struct GlyphLetters {
    LetterForm form = LetterForm::none;
    std::string text;  // printable ASCII
};

// What glyph n shows.
GlyphLetters font_glyph_letters(int n);

// Draws glyph n's letters into its pixels (26 x 26 indices, row by row): index 15 for the
// letters' strokes and 5 (a dark, half-transparent edge in the font palettes) around them, 0
// elsewhere. False, with the pixels untouched, for a glyph without letters.
bool font_draw_letters(int n, std::uint8_t* pixels);

// The common tile texture's 8 x 8 label font (4-bit pixels, two a byte, the left pixel in the
// low nibble, `width` pixels a row): the printable characters in their tiles, for the one-tile
// form (tile code = the character) and the two-tile form (codes w and w + 16, w = 128 + 32 (k div
// 16) + k mod 16 for k = character - 32). Tile t lies at (8 (t mod 126) + 8, 8 (t div 126) + 8).
// The labels are laid out along the game's y axis, which the screen shows from left to right,
// with the game's x axis pointing up: a tile's texel (u, v) shows at column v and row 7 - u of
// the letter, and in the two-tile form tile w is the letter's upper half. Strokes are index 14,
// the rest of a tile index 0.
void label_font_draw(std::uint8_t* texture, std::uint32_t width);

}  // namespace test_disc
