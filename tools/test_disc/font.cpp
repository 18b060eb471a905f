/*
 * Builds the font file glyph by glyph: font_glyph_pixels draws one index per pixel, font_glyph
 * packs pairs of them into bytes, and font_file joins the glyphs in number order, so glyph n
 * starts at byte n * 338.
 */
#include "tools/test_disc/font.hpp"

#include "tools/test_disc/font_letters.hpp"
#include "tools/test_disc/test_disc_local.hpp"

namespace test_disc {
namespace {

constexpr int bits_per_band = 7;
constexpr int bit_width = 3;
constexpr int band_rows = 4;

}  // namespace

std::array<std::uint8_t, font_glyph_side * font_glyph_side> font_glyph_pixels(int n) {
    std::array<std::uint8_t, font_glyph_side * font_glyph_side> pixels{};
    if (font_draw_letters(n, pixels.data())) return pixels;
    constexpr int last = font_glyph_side - 1;
    for (int y = 0; y < font_glyph_side; ++y) {
        for (int x = 0; x < font_glyph_side; ++x) {
            std::uint8_t value;
            if (x == 0 || y == 0 || x == last || y == last) {
                value = 15;
            } else if (y <= 2 * band_rows) {
                const int band = (y - 1) / band_rows;
                const int bit_in_band = (x - 1) / bit_width;
                // Columns 22 to 24 are left over after seven bits of three pixels; index 0 keeps
                // them distinct from a clear bit, drawn as 1.
                if (bit_in_band >= bits_per_band) {
                    value = 0;
                } else {
                    // For n = 200 bits 3, 6 and 7 are set; bit 7 is the first bit of the second
                    // band.
                    const int bit = band * bits_per_band + bit_in_band;
                    value = (n >> bit) & 1 ? 15 : 1;
                }
            } else {
                // The ramp repeats every 16 glyphs, so only the bits above tell glyph 5 from glyph
                // 21.
                value = static_cast<std::uint8_t>((x + y + n) & 15);
            }
            pixels[static_cast<std::size_t>(y * font_glyph_side + x)] = value;
        }
    }
    return pixels;
}

std::array<std::uint8_t, font_glyph_bytes> font_glyph(int n) {
    const auto pixels = font_glyph_pixels(n);
    std::array<std::uint8_t, font_glyph_bytes> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) {
        // Relies on pixel values of at most 15; a larger one would spill into its neighbour's
        // nibble.
        packed[i] = static_cast<std::uint8_t>(pixels[2 * i] | pixels[2 * i + 1] << 4);
    }
    return packed;
}

std::vector<std::uint8_t> font_file() {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(font_glyph_count * font_glyph_bytes);
    for (int n = 0; n < font_glyph_count; ++n) {
        const auto glyph = font_glyph(n);
        bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    }
    return bytes;
}

void add_font_file(iso::Image& image) { add_file(image, "\\DATA\\FONT.GF;1", font_file()); }

}  // namespace test_disc
