// The gallery's drawing runtime: GS packets on a 640 x 448 canvas, solid rectangles, the ASCII
// characters of the loading screen, the text sprite queue for Shift-JIS texts and font glyphs,
// the font palettes and the texture memory set-up at boot.
#include "gallery/gallery_local.hpp"

#include <cstdio>
#include <cstring>

#include "game/runtime/text/glyph_cache.hpp"

namespace gallery {

// Turns drawing requests into GS packets, by two routes. Rectangles and ASCII characters are
// written through AdPacket into one shared buffer and sent at once. Shift-JIS texts and glyphs are
// first queued: queueing looks each glyph up in the cache and uploads it if it is new, and a later
// flush draws the whole queue in small batches and empties it. The font palettes and the glyph
// cache must be set up by font_upload_default_cluts before any text is queued.
GlyphSprite g_sprite_queue[sprite_queue_capacity];
std::int32_t g_sprite_queue_count;

namespace {

constexpr std::size_t gif_half_bytes = 64 * 1024;
// Batches alternate between the two halves, so a batch is not built over the one sent just before
// it. The largest, six strips, takes 98 quadwords, far less than a half.
alignas(16) std::uint64_t g_gif_buf[2][gif_half_bytes / 8];
int gif_half;  // the half the next batch goes into
// Shared by every packet_buffer() user: one AdPacket must be sent before the next begins, or the
// second overwrites the first.
alignas(16) std::uint64_t g_packet_buf[4096];
alignas(16) std::uint8_t g_glyph_upload_buf[32 * 512];
alignas(16) std::uint8_t g_tex_bitmap_work_buf[tex_bitmap_work_bytes];

constexpr int glyph_upload_slots = 32;
// Kept below the 32 staging slots, so no two uploads of one text share a slot.
constexpr int glyph_uploads_per_text = 30;

struct Rgba {
    std::uint8_t r, g, b, a;
};

constexpr Rgba font_palette_0[16] = {
    {0, 0, 0, 0},         {0, 0, 0, 25},        {0, 0, 0, 51},        {0, 0, 0, 76},
    {0, 0, 0, 102},       {51, 51, 51, 51},     {51, 51, 51, 76},     {51, 51, 51, 102},
    {51, 51, 51, 128},    {102, 102, 102, 128}, {102, 102, 102, 128}, {102, 102, 102, 128},
    {153, 153, 153, 128}, {153, 153, 153, 128}, {204, 204, 204, 128}, {255, 255, 255, 128},
};
constexpr std::uint8_t g_font_palette_rgb[8][3] = {
    {255, 100, 100}, {0, 224, 96},   {0, 144, 224},  {255, 224, 64},
    {192, 96, 180},  {255, 144, 176}, {160, 255, 96}, {255, 180, 64},
};
constexpr Rgba tint_edge[8] = {{0, 0, 0, 0},  {0, 0, 0, 25},     {0, 0, 0, 51},     {0, 0, 0, 76},
                               {0, 0, 0, 102}, {32, 32, 32, 51}, {48, 48, 48, 76}, {48, 48, 48, 102}};
constexpr int tint_sixths[8] = {2, 3, 3, 3, 4, 4, 5, 6};
constexpr int glow_sixths[8] = {0, 4, 4, 4, 4, 5, 6, 6};
constexpr int glow_alpha[8] = {0, 64, 80, 96, 112, 128, 128, 128};
constexpr std::uint8_t body_grey[8] = {170, 170, 170, 170, 170, 170, 212, 255};
constexpr Rgba g_font_alt_clut[16] = {
    {0, 0, 0, 0},         {48, 48, 50, 128},   {56, 56, 64, 128},   {104, 104, 104, 128},
    {136, 248, 224, 128}, {0, 104, 88, 128},   {0, 72, 72, 128},    {224, 128, 184, 128},
    {216, 48, 104, 128},  {144, 48, 48, 128},  {176, 168, 224, 128}, {112, 104, 200, 128},
    {248, 176, 240, 128}, {200, 96, 176, 128}, {96, 96, 104, 128},  {255, 255, 255, 128},
};
constexpr std::uint16_t g_tex_clut_palette[16] = {0x0000, 0x910A, 0xC2D9, 0xD39F, 0x8485, 0x8CC8, 0xBED9, 0xCF5D,
                                                  0xBAB8, 0xAE34, 0xB276, 0xA1D1, 0xA5F2, 0xC71B, 0x994D, 0xFFFF};
constexpr std::uint16_t g_tex_clut_palette_16[16] = {0x14CA, 0x150D, 0x1110, 0x0913, 0x0516, 0x0119, 0x013C, 0x015F,
                                                     0x09DF, 0x0E5F, 0x12DF, 0x173F, 0x2F5F, 0x477F, 0x5B9F, 0x0000};

// Row 0 is the plain font, rows 1 to 8 are tints on a dark edge, and rows 9 to 16 are glows around
// a light body. Rows 1 and 9 start from the same base colour.
Rgba font_palettes[17][16];

// The text sprites and strips: a packed loop of two or four vertices, each given as colour,
// texel coordinate and position.
constexpr GifTag vertex_tag(int vertices, std::uint64_t prim) {
    // One loop lists three registers per vertex, so four vertices need 12 descriptors, within the
    // 16 a GIF tag can hold. With pre set, the tag itself carries the primitive type.
    return gif_tag({.nloop = 1, .nreg = static_cast<std::uint64_t>(3 * vertices),
                    .regs = gif_regs({gif_desc_rgbaq, gif_desc_uv, gif_desc_xyzf2}, vertices), .pre = true, .prim = prim});
}
constexpr GifTag glyph_tag = vertex_tag(2, prim_text_glyph);
constexpr GifTag strip_tag = vertex_tag(4, prim_font_strip);

// Looks a glyph up and uploads it into its new cell; the cell's texel origin, or false when the
// glyph has no place in the cache.
bool place_glyph(int glyph, int slot, int* u, int* v, bool* uploaded) {
    const int result = glyph_cache_lookup(glyph);
    if (result == GLYPH_CACHE_NO_CELL) return false;
    const int cell = result & GLYPH_CACHE_CELL_MASK;
    *u = (cell % GLYPH_CACHE_GRID) * GLYPH_CELL_SIZE;
    *v = (cell / GLYPH_CACHE_GRID) * GLYPH_CELL_SIZE;
    *uploaded = (result & GLYPH_CACHE_NEW) != 0;
    // A glyph already in the cache keeps its texels in graphics memory and costs no upload. A new
    // one sends 26 x 26 texels at 4 bits, 338 bytes, from its 512-byte slot.
    if (*uploaded) {
        std::uint8_t* dst = g_glyph_upload_buf + 512 * (slot % glyph_upload_slots);
        std::memcpy(dst, g_font_glyph_buf + static_cast<std::size_t>(glyph) * font_glyph_bytes, font_glyph_bytes);
        gs_load_image(tbp_glyph_page, 16, gs_psm_t4, *u, *v, 26, 26, dst);
    }
    return true;
}

bool queue_full() { return g_sprite_queue_count >= sprite_queue_capacity; }

// Does not check for room: callers test queue_full() first. A depth of 0 is stored as 1.
void queue_entry(int x, int y, int depth, int u, int v, int palette, int width, int height, int alpha) {
    g_sprite_queue[g_sprite_queue_count++] =
        GlyphSprite{static_cast<std::int16_t>(x),       static_cast<std::int16_t>(y),
                    static_cast<std::uint16_t>(depth == 0 ? 1 : depth), static_cast<std::uint16_t>(u),
                    static_cast<std::uint16_t>(v),       static_cast<std::uint16_t>(palette),
                    static_cast<std::uint16_t>(width),   static_cast<std::uint16_t>(height),
                    static_cast<std::uint16_t>(alpha)};
}

// The palette base and format a text entry names.
void text_palette(int palette, bool quads, int* cbp, int* cpsm) {
    // The frame palette is recognised only when drawing quads; a rectangle flush would take the
    // same number as an offset from cbp_font_palettes.
    if (quads && (palette == cbp_glyph_frame || palette == 74)) {
        *cbp = cbp_glyph_frame;
        *cpsm = gs_psm_ct16;
    } else if (palette == 20) {
        *cbp = cbp_font_alt;
        *cpsm = gs_psm_ct32;
    } else {
        *cbp = cbp_font_palettes + palette;
        *cpsm = gs_psm_ct32;
    }
}

void send_text_setup() {
    alignas(16) std::uint64_t chain[20];
    GifPacket pk;
    sceGifPkInit(&pk, chain);
    // The 8 counts the quadwords behind this DMA tag: one GIF tag and seven register writes.
    // Adding a register means raising both counts and enlarging chain, which these ten quadwords
    // fill exactly.
    pc_gif_pk_add_quadword(&pk, dma_tag(8, dma_id_cnt));
    pc_gif_pk_add_quadword(&pk, gif_ad_tag(7, false));
    sceGifPkAddGsAD(&pk, gs_texflush, 0);
    sceGifPkAddGsAD(&pk, gs_tex0_1, glyph_page_tex0(cbp_font_palettes, gs_psm_ct32));
    sceGifPkAddGsAD(&pk, gs_tex1_1, gs_tex1_bilinear);
    sceGifPkAddGsAD(&pk, gs_clamp_1, 0);
    sceGifPkAddGsAD(&pk, gs_test_1, gs_test_alpha_nonzero);
    // For 16-bit palettes: a colour of all zero bits becomes transparent and every other colour
    // gets alpha 0x80, so the alpha test drops only the empty texels.
    sceGifPkAddGsAD(&pk, gs_texa, gs_texa_value(0x80, true, 0x80));
    sceGifPkAddGsAD(&pk, gs_alpha_1, gs_alpha_blend);
    pc_gif_pk_add_quadword(&pk, dma_tag(0, dma_id_end));
    gs_send_chain(chain, sizeof chain);
}

void flush(bool quads) {
    if (g_sprite_queue_count <= 0) return;
    send_text_setup();
    // Quadwords per entry: three for the GIF tag and its two register writes, one for the vertex
    // tag, then three per vertex. That is 4 + 6 = 10 for a sprite and 4 + 12 = 16 for a strip; the
    // DMA tag relies on this being exact.
    const int per_entry = quads ? 16 : 10;
    int next = 0;
    while (g_sprite_queue_count > 0) {
        const int batch = g_sprite_queue_count < 6 ? g_sprite_queue_count : 6;
        std::uint64_t* buffer = g_gif_buf[gif_half];
        gif_half ^= 1;
        GifPacket pk;
        sceGifPkInit(&pk, buffer);
        pc_gif_pk_add_quadword(&pk, dma_tag(static_cast<std::uint32_t>(per_entry * batch), dma_id_cnt));
        for (int i = 0; i < batch; ++i) {
            const GlyphSprite& s = g_sprite_queue[next + i];
            int cbp = 0;
            int cpsm = 0;
            text_palette(s.palette, quads, &cbp, &cpsm);
            pc_gif_pk_add_quadword(&pk, gif_ad_tag(2, false));
            sceGifPkAddGsAD(&pk, gs_texflush, 0);
            sceGifPkAddGsAD(&pk, gs_tex0_1, glyph_page_tex0(cbp, cpsm));
            const int x0 = (s.x + 1792) * 16;
            const auto z = static_cast<std::uint32_t>(s.depth * 16);
            const GifQuadword colour = gif_packed_rgbaq(127, 127, 127, s.alpha);
            if (!quads) {
                pc_gif_pk_add_quadword(&pk, glyph_tag);
                // Positions are in sixteenths, and 0x7900 is 1936 * 16. Here y is halved: 200
                // gives (100 + 1936) * 16. The strip branch does not halve, so the same 200 gives
                // (200 + 1936) * 16 there; a caller must know which flush will draw its entry.
                const int y0 = s.y * 8 + 0x7900;
                const int y1 = s.y * 8 + (s.height / 2) * 16 + 0x7900;
                pc_gif_pk_add_quadword(&pk, colour);
                pc_gif_pk_add_quadword(&pk, gif_packed_uv(s.u * 16, s.v * 16));
                pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2(x0, y0, z));
                pc_gif_pk_add_quadword(&pk, colour);
                pc_gif_pk_add_quadword(&pk, gif_packed_uv((s.u + 26) * 16, (s.v + 26) * 16));
                pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2((s.x + s.width + 1792) * 16, y1, z));
            } else {
                pc_gif_pk_add_quadword(&pk, strip_tag);
                const bool frame_palette = cbp == cbp_glyph_frame;
                // With the frame palette the u range shrinks by 9/16 of a texel at each end: u =
                // 26 runs from 425 to 823 instead of 416 to 832. v keeps its full range.
                const int u0 = s.u * 16 + (frame_palette ? 9 : 0);
                const int u1 = (s.u + 26) * 16 - (frame_palette ? 9 : 0);
                const int v0 = s.v * 16;
                const int v1 = (s.v + 26) * 16;
                const int xl = x0;
                const int xr = (s.x + s.width + 1792) * 16;
                const int yt = (s.y + 1936) * 16;
                const int yb = (s.y + s.height + 1936) * 16;
                // Draws the glyph turned a quarter clockwise: u runs down the screen and v runs
                // from right to left, so the cell's top-left texel lands at the top right. The
                // right edge followed by the left edge is the order a strip needs to form a
                // rectangle.
                const int corners[4][4] = {{xr, yt, u0, v0}, {xr, yb, u1, v0}, {xl, yt, u0, v1}, {xl, yb, u1, v1}};
                for (const auto& c : corners) {
                    pc_gif_pk_add_quadword(&pk, colour);
                    pc_gif_pk_add_quadword(&pk, gif_packed_uv(c[2], c[3]));
                    pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2(c[0], c[1], z));
                }
            }
        }
        pc_gif_pk_add_quadword(&pk, dma_tag(0, dma_id_end));
        gs_send_chain(buffer, static_cast<std::size_t>(sceGifPkSize(&pk)) * 16);
        next += batch;
        g_sprite_queue_count -= batch;
    }
}

void upload_rgba_palette(int cbp, const Rgba* entries) {
    alignas(16) std::uint8_t bytes[16 * 4];
    std::memcpy(bytes, entries, sizeof bytes);
    gs_load_image(cbp, 1, gs_psm_ct32, 0, 0, 8, 2, bytes);
}

void font_init_clut_table() {
    std::memcpy(font_palettes[0], font_palette_0, sizeof font_palette_0);
    for (int i = 1; i <= 8; ++i) {  // font_upload_alt_clut(i): tinted colour on a dark edge
        const std::uint8_t* c = g_font_palette_rgb[i - 1];
        for (int j = 0; j < 8; ++j) font_palettes[i][j] = tint_edge[j];
        for (int j = 0; j < 8; ++j) {
            const int k = tint_sixths[j];
            // Integer sixths, rounded down: palette 1 has base (255, 100, 100), so j = 2 with 3
            // sixths gives (127, 50, 50).
            font_palettes[i][8 + j] = Rgba{static_cast<std::uint8_t>(c[0] * k / 6), static_cast<std::uint8_t>(c[1] * k / 6),
                                           static_cast<std::uint8_t>(c[2] * k / 6), 128};
        }
    }
    for (int i = 9; i <= 16; ++i) {  // font_upload_clut(i): coloured glow around a white body
        const std::uint8_t* c = g_font_palette_rgb[i - 9];
        for (int j = 0; j < 8; ++j) {
            const int k = glow_sixths[j];
            // Palette 10 has base (0, 224, 96), so j = 1 with 4 sixths gives (0, 149, 64) at alpha
            // 64.
            font_palettes[i][j] = Rgba{static_cast<std::uint8_t>(c[0] * k / 6), static_cast<std::uint8_t>(c[1] * k / 6),
                                       static_cast<std::uint8_t>(c[2] * k / 6), static_cast<std::uint8_t>(glow_alpha[j])};
            font_palettes[i][8 + j] = Rgba{body_grey[j], body_grey[j], body_grey[j], 128};
        }
    }
    std::memset(g_glyph_upload_buf, 0, sizeof g_glyph_upload_buf);
}

void tex_upload_reset() {
    alignas(16) std::uint16_t frame[16];
    alignas(16) std::uint16_t ascii[16];
    alignas(16) std::uint16_t white[256] = {};
    for (int i = 0; i < 16; ++i) {
        frame[i] = g_tex_clut_palette[i];
        // Bit 15 is the alpha bit of a 16-bit colour. Setting it on all 16 entries makes even
        // black opaque, because TEXA then supplies 0x80.
        ascii[i] = static_cast<std::uint16_t>(g_tex_clut_palette_16[i] | 0x8000);
    }
    for (int i = 0; i < 32; ++i) white[i] = 0x7FFF | 0x8000;
    gs_load_image(cbp_glyph_frame, 1, gs_psm_ct16, 0, 0, 8, 2, frame);
    gs_load_image(cbp_ascii_font, 1, gs_psm_ct16, 0, 0, 8, 2, ascii);
    gs_load_image(cbp_white, 1, gs_psm_ct16, 0, 0, 16, 16, white);
}

}  // namespace

void AdPacket::begin(void* buffer) {
    sceGifPkInit(&pk, buffer);
    sceGifPkReset(&pk);
    sceGifPkOpenGifTag(&pk, gif_ad_tag(0, true));
}

void AdPacket::send() {
    // begin opened the tag with a count of 0; closing it fills in the real count, so this has to
    // precede the send.
    sceGifPkCloseGifTag(&pk);
    sceGifPkTerminate(&pk);
    gs_send_packet(pk.buffer_start, sceGifPkSize(&pk));
}

std::uint64_t* packet_buffer() { return g_packet_buf; }

// A text flush leaves its own TEXA and bilinear TEX1 settings behind, so drawing that depends on
// the values set here needs this call again after it.
void gallery_init_frame_gs() {
    AdPacket p;
    p.begin(packet_buffer());
    p.ad(gs_texa, gs_texa_value(0, false, 0x80));
    p.ad(gs_test_1, gs_test_alpha_nonzero);
    p.ad(gs_zbuf_1, gs_zbuf_value(0, 0, true));  // depth writes masked
    p.ad(gs_tex1_1, gs_tex1_nearest);
    p.ad(gs_alpha_1, gs_alpha_blend);
    p.send();
}

void gallery_draw_solid_rect(int x1, int y1, int x2, int y2, int r, int g, int b, int a, int mode) {
    AdPacket p;
    p.begin(packet_buffer());
    // Any mode other than 0 or 1 subtracts. The blend set here stays in force until something
    // writes ALPHA_1 again.
    p.ad(gs_alpha_1, mode == 0 ? gs_alpha_blend : mode == 1 ? gs_alpha_add : gs_alpha_subtract);
    p.ad(gs_prim, prim_sprite_blended);
    p.ad(gs_rgbaq, canvas_rgbaq(r, g, b, a));
    p.ad(gs_xyz2, canvas_xyz(x1, y1));
    p.ad(gs_xyz2, canvas_xyz(x2, y2));
    p.send();
}

void bmp_draw_ascii_char(AdPacket& packet, int x, int y, int ch) {
    if (ch < 32 || ch > 127) return;
    const int cell = 128 + 32 * ((ch - 32) / 16) + (ch - 32) % 16;
    for (int half = 0; half < 2; ++half) {
        // A character is two 8 x 8 cells, the lower one 16 cells after the upper. 'A' (65) has
        // cell 128 + 32 * 2 + 1 = 193, so its upper half is at u = (67 + 1) * 8 = 544, v = (1 + 1)
        // * 8 = 16; its lower half, cell 209, is at u = 672, v = 16.
        const int c = cell + 16 * half;
        const int u = (c % 126 + 1) * 8;
        const int v = (c / 126 + 1) * 8;
        const int top = y + 8 * half;
        packet.ad(gs_prim, prim_ascii_fan);
        packet.ad(gs_rgbaq, canvas_rgbaq(128, 128, 128, 128));
        // The cell is stored on its side: u runs up the screen and v across it, and 8 texels are
        // stretched over 16 pixels of width. The corners go round the edge, as a fan needs.
        const int corners[4][4] = {{x, top, u + 7, v}, {x + 16, top, u + 7, v + 7}, {x + 16, top + 8, u, v + 7},
                                   {x, top + 8, u, v}};
        for (const auto& k : corners) {
            packet.ad(gs_uv, gs_uv_value(k[2] * 16, k[3] * 16));
            packet.ad(gs_xyz2, canvas_xyz(k[0], k[1]));
        }
    }
}

void sprite_clear_queue() { g_sprite_queue_count = 0; }

void sprite_queue_sjis_text(int x, int y, const char* text, int palette, int width, int height, int alpha, int depth) {
    if (width == 0) {
        width = 26;
        height = 26;
    }
    int uploads = 0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    for (std::size_t i = 0;; i += 2) {
        const std::uint8_t lead = bytes[i];
        if (lead == 0) break;
        const std::uint8_t trail = bytes[i + 1];
        // A lone lead byte before the end is no character: the text ends there.
        if (trail == 0 || (lead == 0x81 && trail == 0x8F)) break;
        const int jis = sjis_to_jis(static_cast<std::uint16_t>(lead << 8 | trail));
        // Rows of 94 characters, both JIS bytes counted from 0x21. Bytes 0x82 0xA0 become JIS
        // 0x2422, so the glyph is 3 * 94 + 1 = 283.
        const int glyph = ((jis >> 8) - 0x21) * 94 + ((jis & 0xFF) - 0x21);
        const bool in_font = glyph >= 0 && glyph < font_glyph_count;
        if (in_font && !queue_full()) {
            int u = 0;
            int v = 0;
            bool uploaded = false;
            if (place_glyph(glyph, uploads, &u, &v, &uploaded)) {
                if (uploaded) ++uploads;
                queue_entry(x, y, depth, u, v, palette, width, height, alpha);
            }
        }
        // Advances even when the character was not queued, so a missing glyph leaves a gap and the
        // rest keep their places.
        x += width;
        // The rest of the text is dropped for this call. Cached glyphs do not count towards the
        // limit.
        if (uploads >= glyph_uploads_per_text) break;
    }
}

// Uses the frame palette, so it has to be drawn with sprite_flush_quads. Does nothing when the
// queue is full or the glyph is outside the font.
void sprite_queue_glyph(int x, int y, int glyph, int alpha, int depth) {
    if (queue_full() || glyph < 0 || glyph >= font_glyph_count) return;
    int u = 0;
    int v = 0;
    bool uploaded = false;
    if (!place_glyph(glyph, 0, &u, &v, &uploaded)) return;
    queue_entry(x, y, depth, u, v, cbp_glyph_frame, 27, 27, alpha);
}

// Both flushes draw and empty the same queue, so entries meant for one must be flushed before
// entries for the other are queued.
void sprite_flush_rects() { flush(false); }
void sprite_flush_quads() { flush(true); }

void font_upload_default_cluts() {
    // Needs g_vram_load_buf allocated. This only sets the pointer; no glyph bitmaps are read in
    // this function.
    g_font_glyph_buf = g_vram_load_buf;
    font_init_clut_table();
    for (int i = 0; i <= 16; ++i) upload_rgba_palette(cbp_font_palettes + i, font_palettes[i]);
    upload_rgba_palette(cbp_font_alt, g_font_alt_clut);
    glyph_cache_init();
    tex_upload_reset();
}

// gallery_boot must have filled g_data_files and checked the size first, since both bands are
// uploaded whatever the file's length. On a read error nothing is uploaded and g_cd_io_error tells
// the caller.
void tex_upload_init_vram() {
    const DiscFileEntry& file = g_data_files[data_file_ascii_font];
    cd_read_sync(g_tex_bitmap_work_buf, static_cast<std::int32_t>(file.size), file.sector);
    if (g_cd_io_error) return;
    // 1024 texels a row at 4 bits: bands of 256 rows, 131,072 bytes each.
    for (int band = 0; band < 2; ++band) {
        gs_load_image(tbp_ascii_font, 16, gs_psm_t4, 0, 256 * band, 1024, 256, g_tex_bitmap_work_buf + 131'072 * band);
    }
    std::fputs("tex load end\n", stdout);
}

std::uint8_t* tex_bitmap_work_buf() { return g_tex_bitmap_work_buf; }

}  // namespace gallery
