#pragma once
// The test disc's kanji font "\DATA\FONT.GF;1": the retail layout (8844 glyphs of 26 x 26 4-bit
// pixels, 338 bytes each, no header). The characters of the game's texts other than kanji show
// readable letters (font_letters.hpp); every other glyph is drawn from its own number, so that a
// screenshot or a read-back of graphics memory names the glyph it came from.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/iso/iso_writer.hpp"

namespace test_disc {

inline constexpr int font_glyph_count = 8844;
inline constexpr int font_glyph_side = 26;
inline constexpr std::size_t font_glyph_bytes = 338;

// Glyph n's pixels, one 4-bit index per entry, row by row: its letters (font_draw_letters), or
// for a glyph without letters a frame of index 15, the glyph
// number in bits (index 15 for 1, 1 for 0; bits 0-6 in rows 1-4, bits 7-13 in rows 5-8, three
// pixels a bit from column 1), and below that a diagonal ramp shifted by n.
std::array<std::uint8_t, font_glyph_side * font_glyph_side> font_glyph_pixels(int n);
// The same packed as the file holds it: rows of 13 bytes, the left pixel in the low nibble.
std::array<std::uint8_t, font_glyph_bytes> font_glyph(int n);
// The whole file.
std::vector<std::uint8_t> font_file();
void add_font_file(iso::Image& image);

}  // namespace test_disc
