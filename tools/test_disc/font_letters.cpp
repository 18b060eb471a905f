/*
 * Draws letters from one 5 x 7 bitmap alphabet into two kinds of font data. For the 26 x 26 glyph
 * cells, font_draw_letters asks font_glyph_letters for a glyph's text and form, then set_text
 * scales that text into boxes chosen by form and length and adds a dark edge. For the label font,
 * label_font_draw walks the character codes and writes 4-bit texels through set_label_pixel and
 * set_texel, which turn the letters a quarter on the way. Both paths get their bitmaps from
 * letter_shape, and the tables are constant, so calls may come in any order.
 */
#include "tools/test_disc/font_letters.hpp"

#include <cstddef>
#include <string_view>

namespace test_disc {
namespace {

// A cell is side x side = 676 bytes, one index a byte; a buffer given to font_draw_letters must
// hold that many.
constexpr int side = 26;
constexpr int stroke = 15;
constexpr int edge = 5;
// In the label font's table the last index is transparent and the one before it the lightest;
// index 0 is black, a ground that keeps the strokes readable over any picture.
constexpr std::uint8_t label_stroke = 14;
constexpr std::uint8_t label_ground = 0;

struct Shape {
    char c;
    // The low five bits of a byte are the pixels: the top row of 'A' is 0x0E, binary 01110, which
    // lights the three middle columns.
    std::array<std::uint8_t, 7> rows;
};

// This program's own alphabet, drawn for the test disc.
constexpr Shape shapes[] = {
    {'!', {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04}},
    {'"', {0x0A, 0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00}},
    {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {'$', {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04}},
    {'%', {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03}},
    {'&', {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D}},
    {'\'', {0x04, 0x04, 0x08, 0x00, 0x00, 0x00, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'*', {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}},
    {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {';', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x04, 0x08}},
    {'<', {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02}},
    {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'>', {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08}},
    {'?', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04}},
    {'@', {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'[', {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E}},
    {'\\', {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00}},
    {']', {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E}},
    {'^', {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'`', {0x08, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00}},
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'b', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E}},
    {'d', {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'f', {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08}},
    {'g', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11}},
    {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'p', {0x00, 0x00, 0x1E, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x00, 0x0D, 0x13, 0x0F, 0x01, 0x01}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0E, 0x10, 0x0E, 0x01, 0x1E}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
    {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'w', {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'y', {0x00, 0x00, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
    {'{', {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02}},
    {'|', {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'}', {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08}},
    {'~', {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00}},
};

// The full-width characters of the game's texts and their stand-ins, by glyph number (the
// kanji grid's numbering: (first JIS byte - 0x21) x 94 + second JIS byte - 0x21).
struct Sign {
    // For example, the full-width zero is JIS 0x2330, so its glyph is (0x23 - 0x21) x 94 + (0x30 -
    // 0x21) = 203.
    int glyph;
    // One character in each table row, so a sign takes the one-letter layout; a space makes the
    // glyph blank.
    const char* text;
};
constexpr Sign signs[] = {
    {0, " "},  // 　
    {1, ","},  // 、
    {2, "."},  // 。
    {3, ","},  // ，
    {4, "."},  // ．
    {5, "."},  // ・
    {6, ":"},  // ：
    {7, ";"},  // ；
    {8, "?"},  // ？
    {9, "!"},  // ！
    {15, "^"},  // ＾
    {17, "_"},  // ＿
    {27, "-"},  // ー
    {28, "-"},  // ―
    {29, "-"},  // ‐
    {30, "/"},  // ／
    {31, "\\"},  // ＼
    {32, "~"},  // 〜
    {34, "|"},  // ｜
    {37, "'"},  // ‘
    {38, "'"},  // ’
    {39, "\""},  // “
    {40, "\""},  // ”
    {41, "("},  // （
    {42, ")"},  // ）
    {45, "["},  // ［
    {46, "]"},  // ］
    {53, "["},  // 「
    {54, "]"},  // 」
    {55, "["},  // 『
    {56, "]"},  // 』
    {59, "+"},  // ＋
    {60, "-"},  // −
    {62, "x"},  // ×
    {64, "="},  // ＝
    {66, "<"},  // ＜
    {67, ">"},  // ＞
    {78, "Y"},  // ￥
    {79, "$"},  // ＄
    {82, "%"},  // ％
    {83, "#"},  // ＃
    {84, "&"},  // ＆
    {85, "*"},  // ＊
    {86, "@"},  // ＠
    {90, "o"},  // ○
    {103, ">"},  // →
    {104, "<"},  // ←
    {105, "^"},  // ↑
    {106, "v"},  // ↓
    {203, "0"},  // ０
    {204, "1"},  // １
    {205, "2"},  // ２
    {206, "3"},  // ３
    {207, "4"},  // ４
    {208, "5"},  // ５
    {209, "6"},  // ６
    {210, "7"},  // ７
    {211, "8"},  // ８
    {212, "9"},  // ９
    {220, "A"},  // Ａ
    {221, "B"},  // Ｂ
    {222, "C"},  // Ｃ
    {223, "D"},  // Ｄ
    {224, "E"},  // Ｅ
    {225, "F"},  // Ｆ
    {226, "G"},  // Ｇ
    {227, "H"},  // Ｈ
    {228, "I"},  // Ｉ
    {229, "J"},  // Ｊ
    {230, "K"},  // Ｋ
    {231, "L"},  // Ｌ
    {232, "M"},  // Ｍ
    {233, "N"},  // Ｎ
    {234, "O"},  // Ｏ
    {235, "P"},  // Ｐ
    {236, "Q"},  // Ｑ
    {237, "R"},  // Ｒ
    {238, "S"},  // Ｓ
    {239, "T"},  // Ｔ
    {240, "U"},  // Ｕ
    {241, "V"},  // Ｖ
    {242, "W"},  // Ｗ
    {243, "X"},  // Ｘ
    {244, "Y"},  // Ｙ
    {245, "Z"},  // Ｚ
    {252, "a"},  // ａ
    {253, "b"},  // ｂ
    {254, "c"},  // ｃ
    {255, "d"},  // ｄ
    {256, "e"},  // ｅ
    {257, "f"},  // ｆ
    {258, "g"},  // ｇ
    {259, "h"},  // ｈ
    {260, "i"},  // ｉ
    {261, "j"},  // ｊ
    {262, "k"},  // ｋ
    {263, "l"},  // ｌ
    {264, "m"},  // ｍ
    {265, "n"},  // ｎ
    {266, "o"},  // ｏ
    {267, "p"},  // ｐ
    {268, "q"},  // ｑ
    {269, "r"},  // ｒ
    {270, "s"},  // ｓ
    {271, "t"},  // ｔ
    {272, "u"},  // ｕ
    {273, "v"},  // ｖ
    {274, "w"},  // ｗ
    {275, "x"},  // ｘ
    {276, "y"},  // ｙ
    {277, "z"},  // ｚ
};

// The kana rows of the grid, in grid order: hiragana from glyph 282, katakana from glyph 376
// (the same readings, then "vu", small "ka" and small "ke").
constexpr int hiragana_first = 282;
constexpr int katakana_first = 376;
// A reading's place here is the glyph's distance from the first glyph of its row, so an entry
// added or dropped in the middle shifts the readings after it. Neighbours repeat where a small
// kana comes before its full-size one: 0 and 1 are both "a". No reading is longer than three
// letters, the most the cell layouts have room for.
constexpr const char* kana_readings[] = {
    "a", "a", "i", "i", "u", "u", "e", "e", "o", "o", "ka", "ga", "ki", "gi", "ku", "gu", "ke",
    "ge", "ko", "go", "sa", "za", "shi", "ji", "su", "zu", "se", "ze", "so", "zo", "ta", "da",
    "chi", "ji", "tsu", "tsu", "zu", "te", "de", "to", "do", "na", "ni", "nu", "ne", "no", "ha",
    "ba", "pa", "hi", "bi", "pi", "fu", "bu", "pu", "he", "be", "pe", "ho", "bo", "po", "ma", "mi",
    "mu", "me", "mo", "ya", "ya", "yu", "yu", "yo", "yo", "ra", "ri", "ru", "re", "ro", "wa", "wa",
    "wi", "we", "wo", "n",
    "vu", "ka", "ke",
};
constexpr int hiragana_count = 83;
constexpr int katakana_count = 86;
// This guards the length but not the order. The hiragana use the same list without its last three
// entries, hence 83.
static_assert(sizeof kana_readings / sizeof kana_readings[0] == katakana_count);

// Small kana, by their place in the row: a, i, u, e, o, tsu, ya, yu, yo, wa; katakana also ka, ke.
bool small_kana(int index) {
    switch (index) {
    // Hiragana indices end at 82, so 84 and 85 are reached from the katakana row alone.
    case 0: case 2: case 4: case 6: case 8: case 34: case 66: case 68: case 70: case 77: case 84: case 85:
        return true;
    default:
        return false;
    }
}

// The base to which the ASCII code is added: 'A' (65) is glyph 8333 + 65 = 8398.
constexpr int half_width_first = 8333;

// Sets the text into the cell: each letter scaled (nearest pixel) into a box of w x h, boxes
// gap pixels apart from x0, y0.
void set_text(std::uint8_t* pixels, std::string_view text, int x0, int y0, int w, int h, int gap) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto* shape = letter_shape(text[i]);
        // A character without a shape still takes up its box, because the next box is placed by
        // index and not by what was drawn.
        if (!shape) continue;
        const int left = x0 + static_cast<int>(i) * (w + gap);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int px = left + x, py = y0 + y;
                if (px < 0 || py < 0 || px >= side || py >= side) continue;
                // Integer scaling: at h = 21 a shape row covers three pixel rows. A width that is
                // no multiple of 5 gives uneven columns: at w = 8 the five columns are 2, 2, 1, 2
                // and 1 pixels wide. A width below 5 would lose columns.
                const int row = y * 7 / h, column = x * 5 / w;
                // Bit 4 is the left column, so column 0 shifts by 4 and column 4 by 0.
                if ((*shape)[static_cast<std::size_t>(row)] >> (4 - column) & 1) {
                    pixels[static_cast<std::size_t>(py * side + px)] = stroke;
                }
            }
        }
    }
    // A dark edge around the strokes keeps them readable over any background.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            std::uint8_t& p = pixels[static_cast<std::size_t>(y * side + x)];
            // Strokes are left alone, and the cell must have been cleared beforehand: a leftover
            // index other than 0 would count as taken and get no edge.
            if (p != 0) continue;
            // The break below leaves the inner loop only; p is a reference into the cell, so the p
            // == 0 test then ends this loop too.
            for (int dy = -1; dy <= 1 && p == 0; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Comparing with stroke, not with "non-zero", keeps the edge one pixel thick:
                    // edge pixels set earlier in this pass do not spread further. Diagonal
                    // neighbours count as well.
                    if (nx >= 0 && ny >= 0 && nx < side && ny < side &&
                        pixels[static_cast<std::size_t>(ny * side + nx)] == stroke) {
                        p = edge;
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace

// A linear search through the table. The pointer leads into constant static data, so it stays
// valid and the caller must not free it.
const std::array<std::uint8_t, 7>* letter_shape(char c) {
    for (const Shape& shape : shapes) {
        if (shape.c == c) return &shape.rows;
    }
    return nullptr;
}

// Tries the half-width range (8365 to 8459), the signs (0 to 277), hiragana (282 to 364) and
// katakana (376 to 461). These ranges do not overlap, so the order of the tests does not affect
// the result; a number outside them, negative ones included, falls through to the end.
GlyphLetters font_glyph_letters(int n) {
    if (n >= half_width_first + 0x20 && n <= half_width_first + 0x7E) {
        const char c = static_cast<char>(n - half_width_first);
        return {c == ' ' ? LetterForm::blank : LetterForm::half_width, std::string(1, c)};
    }
    for (const Sign& sign : signs) {
        if (sign.glyph == n) {
            return {sign.text[0] == ' ' ? LetterForm::blank : LetterForm::full_width, sign.text};
        }
    }
    if (n >= hiragana_first && n < hiragana_first + hiragana_count) {
        const int index = n - hiragana_first;
        // Glyph 282 is index 0, a small "a"; glyph 283 is index 1, the same reading at full size.
        return {small_kana(index) ? LetterForm::small : LetterForm::full_width, kana_readings[index]};
    }
    if (n >= katakana_first && n < katakana_first + katakana_count) {
        const int index = n - katakana_first;
        std::string text = kana_readings[index];
        // Shifts from lower to upper case by the ASCII distance, which works because the readings
        // hold nothing but the letters a to z: "shi" becomes "SHI".
        for (char& c : text) c = static_cast<char>(c - 'a' + 'A');
        return {small_kana(index) ? LetterForm::small : LetterForm::full_width, text};
    }
    // The default form is none, which font_draw_letters turns into false.
    return {};
}

bool font_draw_letters(int n, std::uint8_t* pixels) {
    const GlyphLetters letters = font_glyph_letters(n);
    // This test must come before the clearing, since a glyph without letters has to keep the
    // pixels it already has.
    if (letters.form == LetterForm::none) return false;
    // set_text writes strokes and edges but no background, and its edge pass relies on zeros here.
    // For a blank glyph this clearing is the whole drawing.
    for (int i = 0; i < side * side; ++i) pixels[i] = 0;
    const int count = static_cast<int>(letters.text.size());
    switch (letters.form) {
    case LetterForm::none:
    case LetterForm::blank:
        break;
    case LetterForm::half_width:
        // Columns 2 to 11, with the edge 1 to 12, stay inside the left half of the cell (0 to 12).
        set_text(pixels, letters.text, 2, 6, 10, 14, 0);
        break;
    case LetterForm::full_width:
        if (count == 1) set_text(pixels, letters.text, 5, 2, 15, 21, 0);
        if (count == 2) set_text(pixels, letters.text, 1, 2, 11, 21, 2);
        // Three boxes of 8 with two gaps of 1 fill the 26 columns exactly; a fourth letter would
        // start at column 27 and be clipped away.
        if (count >= 3) set_text(pixels, letters.text, 0, 2, 8, 21, 1);
        break;
    case LetterForm::small:
        if (count == 1) set_text(pixels, letters.text, 8, 10, 10, 14, 0);
        if (count == 2) set_text(pixels, letters.text, 4, 10, 8, 14, 1);
        // Three letters cover columns 3 to 22 (3 x 6 + 2 gaps) and rows 10 to 23.
        if (count >= 3) set_text(pixels, letters.text, 3, 10, 6, 14, 1);
        break;
    }
    return true;
}

namespace {

// The texture must be large enough for the highest code label_font_draw uses, 319, and for the
// rightmost tile column: at least 1016 pixels a row and 32 rows. The index must fit in four bits,
// or it would spill into the neighbouring pixel.
void set_texel(std::uint8_t* texture, std::uint32_t width, int code, int u, int v, std::uint8_t index) {
    // Code 193 is 126 + 67, so its tile starts at x = 8 x 67 + 8 = 544 and y = 8 x 1 + 8 = 16.
    const std::uint32_t x = 8u * static_cast<std::uint32_t>(code % 126) + 8 + static_cast<std::uint32_t>(u);
    const std::uint32_t y = 8u * static_cast<std::uint32_t>(code / 126) + 8 + static_cast<std::uint32_t>(v);
    std::uint8_t& b = texture[(y * width + x) / 2];
    // Replaces one nibble and keeps the other. The parity of x agrees with the byte offset only
    // when width is even.
    b = static_cast<std::uint8_t>(x % 2 == 0 ? (b & 0xF0) | index : (b & 0x0F) | (index << 4));
}

// Letter pixel (column, row) of a cell rows_per_tile x 2 high: the tile and its texel.
void set_label_pixel(std::uint8_t* texture, std::uint32_t width, int first_code, bool two_tile, int column, int row,
                     std::uint8_t index) {
    const int tile = two_tile ? row / 8 : 0;
    const int code = first_code + tile * 16;
    // The quarter turn: row 9, column 3 of a two-tile letter lands in the second tile at u = 7 - 1
    // = 6, v = 3.
    set_texel(texture, width, code, 7 - row % 8, column, index);
}

}  // namespace

void label_font_draw(std::uint8_t* texture, std::uint32_t width) {
    for (int c = 32; c < 128; ++c) {
        const int k = c - 32;
        // Sixteen characters take 32 codes, 16 for upper halves and 16 for lower ones. 'A' has k =
        // 33, so its upper tile is 128 + 64 + 1 = 193 and its lower one 209.
        const int wide = 128 + 32 * (k / 16) + k % 16;
        const auto* shape = letter_shape(static_cast<char>(c));
        for (int two_tile = 0; two_tile < 2; ++two_tile) {
            const int first = two_tile ? wide : c;
            const int rows = two_tile ? 16 : 8;
            for (int row = 0; row < rows; ++row) {
                for (int column = 0; column < 8; ++column) {
                    // One tile: the 5 x 7 shape as it is from (1, 0); two tiles: twice as high
                    // from (1, 1).
                    const int shape_row = two_tile ? (row - 1) / 2 : row;
                    const int shape_column = column - 1;
                    bool set = false;
                    if (shape && shape_column >= 0 && shape_column < 5 && row >= (two_tile ? 1 : 0) &&
                        shape_row < 7) {
                        set = (*shape)[static_cast<std::size_t>(shape_row)] >> (4 - shape_column) & 1;
                    }
                    // Ground pixels are written too, so old tile contents are replaced. The space
                    // and code 127 have no shape and become plain ground.
                    set_label_pixel(texture, width, first, two_tile != 0, column, row,
                                    set ? label_stroke : label_ground);
                }
            }
        }
    }
}

}  // namespace test_disc
