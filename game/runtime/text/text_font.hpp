#pragma once
// The kanji font: the font file in memory, the seventeen font palettes and the alternate palette
// that colour its glyphs, the glyph upload into the glyph page, and the set-up packet every text
// draw starts with. The caches that place glyphs in the page are glyph_cache.hpp.

#include <cstddef>
#include <cstdint>

#include "platform/gs/gs_vocabulary.hpp"

// "\DATA\FONT.GF;1": glyphs of 26 x 26 4-bit pixels (rows of 13 bytes, left pixel in the low
// nibble), 338 bytes each, no header. 0-8835 the JIS X 0208 grid, 8333 + c the half-width glyph
// of byte c, 8836-8843 the menu-frame tiles.
inline constexpr int FONT_GLYPH_SIZE = 26;
inline constexpr std::size_t FONT_GLYPH_BYTES = 338;
inline constexpr int FONT_GLYPH_COUNT = 8844;
inline constexpr int FONT_HALF_WIDTH_BASE = 8333;
inline constexpr int FONT_FRAME_TILE_BASE = 8836;
inline constexpr std::size_t FONT_FILE_BYTES = FONT_GLYPH_COUNT * FONT_GLYPH_BYTES;
inline constexpr std::size_t FONT_BUFFER_BYTES = 3145728;
static_assert(FONT_GLYPH_BYTES == FONT_GLYPH_SIZE * FONT_GLYPH_SIZE / 2);
static_assert(FONT_FILE_BYTES == 2989272 && FONT_FILE_BYTES <= FONT_BUFFER_BYTES);

// Graphics memory of the font (blocks of 256 bytes): the 4-bit glyph page, 1024 x 1024 with a
// buffer width of 16 x 64 pixels; palette p (0-16) at FONT_PALETTE_BLOCK + p; the alternate
// palette; the 16-bit menu-frame table that the default colour tables bring.
inline constexpr std::uint32_t GS_GLYPH_PAGE_BLOCK = 0x3800;
inline constexpr std::uint32_t GS_GLYPH_PAGE_BUFFER_WIDTH = 16;
inline constexpr std::uint32_t FONT_PALETTE_BLOCK = 14312;
inline constexpr std::uint32_t FONT_ALT_PALETTE_BLOCK = 14330;
inline constexpr std::uint32_t FONT_FRAME_TABLE_BLOCK = 14386;
inline constexpr int FONT_PALETTE_COUNT = 17;
// TEX0 of the glyph page with the colour table at block cbp in format cpsm: texture alpha used,
// modulated, the table loaded with the draw.
constexpr std::uint64_t font_glyph_page_tex0(std::uint32_t cbp, std::uint32_t cpsm) {
    return gs_tex0_value({.tbp0 = static_cast<int>(GS_GLYPH_PAGE_BLOCK),
                          .tbw = static_cast<int>(GS_GLYPH_PAGE_BUFFER_WIDTH), .psm = gs_psm_t4,
                          .tw = 10, .th = 10, .tcc = 1, .cbp = static_cast<int>(cbp),
                          .cpsm = static_cast<int>(cpsm), .cld = 1});
}
// Palette numbers of text entries beside 0-16: the alternate palette and the two names of the
// menu-frame table.
inline constexpr int FONT_PALETTE_ALT = 20;
inline constexpr int FONT_PALETTE_FRAME = 74;
inline constexpr int FONT_PALETTE_FRAME_BLOCK = 14386;

// One font palette entry: red, green, blue, alpha (0x80 opaque).
struct FontColor {
    std::uint8_t r, g, b, a;
    bool operator==(const FontColor&) const = default;
};
static_assert(sizeof(FontColor) == 4);
using FontPalette = FontColor[16];

extern std::uint8_t* g_font_file_buf;    // where the font file is read
extern std::uint8_t* g_font_glyph_data;  // where glyphs are copied from; the same buffer
extern FontPalette g_font_palettes[FONT_PALETTE_COUNT];
extern FontPalette g_font_alt_palette;

// The tables the palettes are computed from.
extern const std::uint8_t g_font_base_luma_table[16];
extern const std::uint8_t g_font_alpha_table[16];
extern const std::uint8_t g_font_tint_luma_table[16];
extern const std::uint8_t g_font_highlight_luma_table[16];
extern const std::uint8_t g_font_highlight_alpha_table[8];
extern const std::uint8_t g_font_palette_rgb[FONT_PALETTE_COUNT][3];
extern const std::uint8_t g_font_alt_palette_rgb[16][3];

// 32 slots of 512 bytes: the k-th glyph uploaded by one text call is staged in slot k.
inline constexpr int GLYPH_UPLOAD_SLOTS = 32;
inline constexpr std::size_t GLYPH_UPLOAD_SLOT_BYTES = 512;
extern std::uint8_t g_glyph_upload_buf[GLYPH_UPLOAD_SLOTS * GLYPH_UPLOAD_SLOT_BYTES];

// Computes palettes 0-16 and the alternate palette, then zeroes the glyph upload buffer.
void font_init_palettes();
// Palette i (1-8) from colour i, dark grey edges and the colour scaled by sixths.
void font_make_tint_palette(int i);
// Palette i (9-16): a coloured glow round a white body.
void font_make_highlight_palette(int i);
// Uploads palettes 0-16 and the alternate palette, each an 8 x 2 32-bit image at its block.
void font_upload_palettes();
// Writes the 10-quadword text set-up packet (a DMA chain) into a 16-byte aligned buffer.
void font_build_gs_setup_packet(void* buffer);
inline constexpr std::size_t FONT_SETUP_PACKET_BYTES = 160;

// True for a glyph number of the font once font_init has set the buffer up. The text writers
// skip any other number (a blank glyph), so nothing past the font is ever read; the font load
// refuses a file smaller than FONT_FILE_BYTES, so every glyph of the font is in the buffer.
bool font_glyph_valid(int glyph);
// Copies glyph into upload slot and transfers it as a 26 x 26 4-bit image to (u, v) of the glyph
// page; does not wait for the transfer path.
void font_glyph_upload(int glyph, int slot, int u, int v);
