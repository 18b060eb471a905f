/*
 * Prepares the font for drawing: it computes the colour tables, uploads them to graphics memory,
 * starts the read of the font file and copies single glyphs into the glyph page on demand.
 * font_init must run first, because it sets the buffer pointers that the load and the glyph copies
 * use. After that the text writers check a glyph number, upload the glyph through a staging slot,
 * and start their draws with the set-up packet built here. Palette and glyph uploads share one
 * load-image descriptor, g_gs_load_image.
 */
#include "game/runtime/text/text_font.hpp"

#include <cstdio>
#include <cstring>

#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"
#include "platform/frame/mode.hpp"

namespace {

alignas(16) std::uint8_t font_buffer[FONT_BUFFER_BYTES];
// The number font_init prints beside the buffer's address, kept as the font code has always
// printed it.
constexpr int font_reported_size = 2986568;
// Used only in the error message; the read finds the file by its index in g_data_files.
constexpr const char* font_path = "\\DATA\\FONT.GF;1";
constexpr std::size_t font_data_file = 0;

}  // namespace

// Null until font_init runs, which is how font_glyph_valid recognises that no glyph can be used
// yet.
std::uint8_t* g_font_file_buf;
std::uint8_t* g_font_glyph_data;
FontPalette g_font_palettes[FONT_PALETTE_COUNT];
FontPalette g_font_alt_palette;
// Slots are multiples of 16 bytes, so each keeps the alignment that the transfer to the GS needs.
alignas(16) std::uint8_t g_glyph_upload_buf[GLYPH_UPLOAD_SLOTS * GLYPH_UPLOAD_SLOT_BYTES];

const std::uint8_t g_font_base_luma_table[16] = {0,    0,    0,    0,    0,    0x33, 0x33, 0x33,
                                                 0x33, 0x66, 0x66, 0x66, 0x99, 0x99, 0xCC, 0xFF};
const std::uint8_t g_font_alpha_table[16] = {0,    0x19, 0x33, 0x4C, 0x66, 0x33, 0x4C, 0x66,
                                             0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
// Holds two units: the first eight values are grey levels used as they are, the last eight are
// sixths of the palette's colour.
const std::uint8_t g_font_tint_luma_table[16] = {0, 0, 0, 0, 0, 0x20, 0x30, 0x30,
                                                 2, 3, 3, 3, 4, 4,    5,    6};
// All values are sixths: of the palette's colour in the first eight, of white in the last eight.
const std::uint8_t g_font_highlight_luma_table[16] = {0, 4, 4, 4, 4, 5, 6, 6,
                                                      4, 4, 4, 4, 4, 4, 5, 6};
const std::uint8_t g_font_highlight_alpha_table[8] = {0, 0x40, 0x50, 0x60, 0x70, 0x80, 0x80, 0x80};
// Rows 9 to 16 repeat rows 1 to 8, so a tint palette and the highlight palette 8 above it share a
// colour. Row 0 is also the body colour of the highlight palettes.
const std::uint8_t g_font_palette_rgb[FONT_PALETTE_COUNT][3] = {
    {0xFF, 0xFF, 0xFF}, {0xFF, 0x64, 0x64}, {0x00, 0xE0, 0x60}, {0x00, 0x90, 0xE0},
    {0xFF, 0xE0, 0x40}, {0xC0, 0x60, 0xB4}, {0xFF, 0x90, 0xB0}, {0xA0, 0xFF, 0x60},
    {0xFF, 0xB4, 0x40}, {0xFF, 0x64, 0x64}, {0x00, 0xE0, 0x60}, {0x00, 0x90, 0xE0},
    {0xFF, 0xE0, 0x40}, {0xC0, 0x60, 0xB4}, {0xFF, 0x90, 0xB0}, {0xA0, 0xFF, 0x60},
    {0xFF, 0xB4, 0x40}};
const std::uint8_t g_font_alt_palette_rgb[16][3] = {
    {0x00, 0x00, 0x00}, {0x30, 0x30, 0x32}, {0x38, 0x38, 0x40}, {0x68, 0x68, 0x68},
    {0x88, 0xF8, 0xE0}, {0x00, 0x68, 0x58}, {0x00, 0x48, 0x48}, {0xE0, 0x80, 0xB8},
    {0xD8, 0x30, 0x68}, {0x90, 0x30, 0x30}, {0xB0, 0xA8, 0xE0}, {0x70, 0x68, 0xC8},
    {0xF8, 0xB0, 0xF0}, {0xC8, 0x60, 0xB0}, {0x60, 0x60, 0x68}, {0xFF, 0xFF, 0xFF}};

namespace {

// Multiplies before dividing to keep precision: 0x64 at 5 sixths gives 83. Sixths above 6 could
// overflow the byte.
std::uint8_t scaled(std::uint8_t channel, std::uint8_t sixths) {
    return static_cast<std::uint8_t>(unsigned{channel} * sixths / 6);
}

// Width 1 is in units of 64 pixels, and 8 x 2 pixels hold the 16 colours.
void upload_palette(std::uint32_t block, const FontPalette& palette) {
    sceGsSetDefLoadImage(&g_gs_load_image, static_cast<short>(block), 1, gs_psm_ct32, 0, 0, 8, 2);
    // The palette was just computed by the CPU, so it must leave the data cache before DMA reads
    // it.
    FlushCache(0);
    sceGsExecLoadImage(&g_gs_load_image, palette);
    // Waits because the next palette reuses the same load-image descriptor.
    sceGsSyncPath(0, 0);
}

}  // namespace

void font_make_tint_palette(int i) {
    const std::uint8_t* rgb = g_font_palette_rgb[i];
    FontPalette& p = g_font_palettes[i];
    for (int j = 0; j < 8; ++j) {
        const std::uint8_t t = g_font_tint_luma_table[j];
        p[j] = {t, t, t, g_font_alpha_table[j]};
    }
    // Row 1 (0xFF, 0x64, 0x64) at 2 sixths gives 85, 33, 33 for entry 8; entry 15, at 6 sixths, is
    // the full colour.
    for (int j = 8; j < 16; ++j) {
        const std::uint8_t t = g_font_tint_luma_table[j];
        p[j] = {scaled(rgb[0], t), scaled(rgb[1], t), scaled(rgb[2], t), 0x80};
    }
}

// The reverse of the tint palette: here the low entries carry the colour, with rising alpha, and
// the high ones are white. Entry 8, at 4 sixths, is grey 170.
void font_make_highlight_palette(int i) {
    const std::uint8_t* rgb = g_font_palette_rgb[i];
    const std::uint8_t* white = g_font_palette_rgb[0];
    FontPalette& p = g_font_palettes[i];
    for (int j = 0; j < 8; ++j) {
        const std::uint8_t h = g_font_highlight_luma_table[j];
        p[j] = {scaled(rgb[0], h), scaled(rgb[1], h), scaled(rgb[2], h),
                g_font_highlight_alpha_table[j]};
    }
    for (int j = 8; j < 16; ++j) {
        const std::uint8_t h = g_font_highlight_luma_table[j];
        p[j] = {scaled(white[0], h), scaled(white[1], h), scaled(white[2], h), 0x80};
    }
}

void font_init_palettes() {
    for (int j = 0; j < 16; ++j) {
        const std::uint8_t l = g_font_base_luma_table[j];
        g_font_palettes[0][j] = {l, l, l, g_font_alpha_table[j]};
    }
    for (int i = 1; i <= 8; ++i) font_make_tint_palette(i);
    for (int i = 9; i <= 16; ++i) font_make_highlight_palette(i);
    for (int k = 0; k < 16; ++k) {
        const std::uint8_t* rgb = g_font_alt_palette_rgb[k];
        // Only entry 0 is transparent; the others are opaque whatever their colour.
        g_font_alt_palette[k] = {rgb[0], rgb[1], rgb[2], static_cast<std::uint8_t>(k ? 0x80 : 0)};
    }
    glyph_cache_fill(g_glyph_upload_buf, 0, sizeof g_glyph_upload_buf);
}

void font_upload_palettes() {
    for (int p = 0; p < FONT_PALETTE_COUNT; ++p) {
        // Palettes take consecutive blocks, 14312 to 14328, matching the sum that the text packets
        // use to find them.
        upload_palette(FONT_PALETTE_BLOCK + static_cast<std::uint32_t>(p), g_font_palettes[p]);
    }
    upload_palette(FONT_ALT_PALETTE_BLOCK, g_font_alt_palette);
}

// Palettes must be computed before they are uploaded. The glyph buffer holds no font yet at this
// point; font_load_async fills it.
void font_init() {
    g_font_file_buf = font_buffer;
    // The size printed is a fixed constant, not the 3145728 bytes that font_buffer holds.
    std::printf("mozi buf[%p] size[%d]\n", static_cast<void*>(g_font_file_buf), font_reported_size);
    g_font_glyph_data = g_font_file_buf;
    font_init_palettes();
    font_upload_palettes();
    glyph_cache_init();
    clut_upload_defaults();
}

// Needs font_init to have set g_font_file_buf. It only starts the read, and font_glyph_valid does
// not tell whether the read has completed.
void font_load_async() {
    const DiscFileEntry& file = g_data_files[font_data_file];
    // Every glyph the game names must be in the file: a shorter font would leave glyphs that the
    // text writers read unfilled. A longer one is refused by the read itself.
    if (file.size < FONT_FILE_BYTES) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "The font file is too small: %s holds %u bytes, %u are needed", font_path,
                      static_cast<unsigned>(file.size), static_cast<unsigned>(FONT_FILE_BYTES));
        pc_mode_stop(message);
        return;
    }
    cd_read_async(g_font_file_buf, FONT_BUFFER_BYTES, file.size, file.sector);
}

// Ten quadwords: the DMA tag, the GIF tag with its 7 register writes (the 8 counted in the DMA
// tag), and the end tag.
void font_build_gs_setup_packet(void* buffer) {
    GifPacket pk;
    sceGifPkInit(&pk, buffer);
    pc_gif_pk_add_quadword(&pk, dma_tag(8, dma_id_cnt));
    pc_gif_pk_add_quadword(&pk, gif_ad_tag(7, true));
    sceGifPkAddGsAD(&pk, gs_texflush, 0);
    // Palette 0 is a starting value; each glyph's own packet sets TEX0 again.
    sceGifPkAddGsAD(&pk, gs_tex0_1, font_glyph_page_tex0(FONT_PALETTE_BLOCK, gs_psm_ct32));
    sceGifPkAddGsAD(&pk, gs_tex1_1, gs_tex1_bilinear);
    sceGifPkAddGsAD(&pk, gs_clamp_1, 0);  // repeat
    // Drops texels with zero alpha, so the empty parts of a glyph leave the picture alone.
    sceGifPkAddGsAD(&pk, gs_test_1, gs_test_alpha_nonzero);
    // Entries of the 16-bit frame table have a single alpha bit; this expands it to 0x80, with an
    // all-zero entry left transparent.
    sceGifPkAddGsAD(&pk, gs_texa, gs_texa_value(0x80, true, 0x80));
    sceGifPkAddGsAD(&pk, gs_alpha_1, gs_alpha_blend);
    pc_gif_pk_add_quadword(&pk, dma_tag(0, dma_id_end));
}

bool font_glyph_valid(int glyph) {
    return g_font_glyph_data != nullptr && glyph >= 0 && glyph < FONT_GLYPH_COUNT;
}

// Expects a number that passed font_glyph_valid and a slot from 0 to 31. The slot must not be
// refilled until the caller has synced the path.
void font_glyph_upload(int glyph, int slot, int u, int v) {
    std::uint8_t* staged = g_glyph_upload_buf + static_cast<std::size_t>(slot) * GLYPH_UPLOAD_SLOT_BYTES;
    // Glyphs lie 338 bytes apart, so most do not start on a 16-byte boundary: glyph 1 is 2 bytes
    // past one. The copy gives the transfer an aligned source.
    std::memcpy(staged, g_font_glyph_data + static_cast<std::size_t>(glyph) * FONT_GLYPH_BYTES,
                FONT_GLYPH_BYTES);
    sceGsSetDefLoadImage(&g_gs_load_image, static_cast<short>(GS_GLYPH_PAGE_BLOCK),
                         static_cast<short>(GS_GLYPH_PAGE_BUFFER_WIDTH), gs_psm_t4,
                         static_cast<short>(u), static_cast<short>(v), FONT_GLYPH_SIZE,
                         FONT_GLYPH_SIZE);
    FlushCache(0);
    sceGsExecLoadImage(&g_gs_load_image, staged);
}
