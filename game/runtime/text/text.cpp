/*
 * Turns text into glyph entries and later turns those entries into GIF packets for the GS. A
 * writer call normalises its arguments, finds each character's cell through the glyph cache,
 * uploads the glyph if the cell is new, and appends one entry to the text or the overlay queue. A
 * flush sends the common set-up packet, then draws the entries in batches from alternating halves
 * of g_gif_buf and counts the queue down to zero. Both queues share the glyph page, the upload
 * slots and that buffer, so the path syncs between steps keep one transfer's data from being
 * overwritten by the next.
 */
#include "game/runtime/text/text.hpp"

#include <algorithm>
#include <cstring>

#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/text/text_font.hpp"
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gs.hpp"

TextQueueEntry g_text_queue[TEXT_QUEUE_CAPACITY];
std::int32_t g_text_queue_count;
TextQueueEntry g_overlay_queue[TEXT_QUEUE_CAPACITY];
std::int32_t g_overlay_queue_count;

namespace {

// Pairs an array with a pointer to its count, so the writers and flush serve both queues and still
// change the global counts through a const Queue.
struct Queue {
    TextQueueEntry* entries;
    std::int32_t* count;
};
const Queue text_queue{g_text_queue, &g_text_queue_count};
const Queue overlay_queue{g_overlay_queue, &g_overlay_queue_count};

bool full(const Queue& q) { return *q.count >= TEXT_QUEUE_CAPACITY; }

// The arguments of one writer call after the defaults: w = 0 makes a 26 x 26 box, z = 0 depth 1.
struct Style {
    int palette, w, h, alpha, z;
};
// Masking comes before the zero tests, so 0x10000 counts as 0 and takes the default. A zero w
// replaces h too, whatever h was; a zero h beside a nonzero w stays 0.
Style style_of(int palette, int w, int h, int alpha, int z) {
    const auto word = [](int value) { return value & 0xFFFF; };
    Style s{word(palette), word(w), word(h), word(alpha), word(z)};
    if (s.w == 0) s.w = s.h = TEXT_DEFAULT_SIZE;
    if (s.z == 0) s.z = 1;
    return s;
}

// Looks glyph up and, when its cell is new, uploads it through staging slot *uploads (counted).
// False, with nothing changed, for a glyph number outside the font.
bool place_glyph(int glyph, int* uploads, int* u, int* v) {
    // Tested before the lookup so that a bad number neither claims a cache cell nor reads outside
    // the font data.
    if (!font_glyph_valid(glyph)) return false;
    const int result = glyph_cache_lookup(glyph);
    if (result < 0) return false;
    const GlyphCacheCell& cell = glyph_cache_cell(result);
    // The new flag means the cell has been assigned but its texels are not yet in the glyph page.
    // A resident glyph costs no upload and no staging slot.
    if (result & GLYPH_CACHE_NEW) {
        font_glyph_upload(glyph, *uploads, cell.u, cell.v);
        ++*uploads;
    }
    *u = cell.u;
    *v = cell.v;
    return true;
}

// Does not check for room: the caller must have tested full() first. Coordinates narrow to signed
// 16 bits, so boxes partly off the left or top edge keep their negative positions.
void append(const Queue& q, int x, int y, int u, int v, const Style& s) {
    q.entries[(*q.count)++] = TextQueueEntry{
        static_cast<std::int16_t>(x),       static_cast<std::int16_t>(y),
        static_cast<std::uint16_t>(s.z),    static_cast<std::uint16_t>(u),
        static_cast<std::uint16_t>(v),      static_cast<std::uint16_t>(s.palette),
        static_cast<std::uint16_t>(s.w),    static_cast<std::uint16_t>(s.h),
        static_cast<std::uint16_t>(s.alpha)};
}

// One glyph of a string call: skipped when the queue is full or the glyph is outside the font.
void queue_string_glyph(const Queue& q, int glyph, int x, int y, const Style& s, int* uploads) {
    // Leaving before the lookup keeps a full queue from spending uploads or cache cells on glyphs
    // that would not be drawn.
    if (full(q)) return;
    int u = 0, v = 0;
    if (!place_glyph(glyph, uploads, &u, &v)) return;
    append(q, x, y, u, v, s);
}

// Walks the text two bytes at a time, so single-byte characters must not be mixed in. The first
// byte is tested alone because an empty text has no second byte to read.
void queue_sjis(const Queue& q, int x, int y, const char* text, const Style& s, bool vertical) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    if (bytes[0] == 0) return;
    int uploads = 0;
    for (std::size_t i = 0;; i += 2) {
        // A text ending inside a two-byte code ends at its NUL: the byte after it is not ours.
        if (bytes[i + 1] == 0) break;
        // The lead byte is the high half: bytes 0x82 0xA0 give code 0x82A0.
        const auto code = static_cast<std::uint16_t>(bytes[i] << 8 | bytes[i + 1]);
        if (code == TEXT_SJIS_END) break;
        queue_string_glyph(q, sjis_to_glyph_index(code), x, y, s, &uploads);
        // The limit is tested after queueing, so the glyph that makes the 30th upload is still
        // drawn and slots 0 to 29 of the 32 are used. Resident glyphs do not count towards it.
        if (bytes[i + 2] == 0 || uploads == TEXT_UPLOADS_PER_CALL) break;
        if (vertical) {
            y += s.h;
        } else {
            x += s.w;
        }
    }
    // The uploads read their staging slots while they run, and the next call starts again at slot
    // 0, so they must finish before this returns.
    if (uploads) sceGsSyncPath(0, 0);
}

// Bytes are read as unsigned, which keeps the glyph number between 8334 and 8588 and so inside the
// font; 'A' (65) gives glyph 8398.
void queue_ascii(const Queue& q, int x, int y, const char* text, const Style& s) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text);
    int uploads = 0;
    for (std::size_t i = 0; bytes[i] != 0; ++i) {
        // Tested before the next character is queued, so text after the 30th upload is cut even
        // where its glyphs are already resident.
        if (uploads == TEXT_UPLOADS_PER_CALL || bytes[i] == TEXT_ASCII_END) break;
        queue_string_glyph(q, FONT_HALF_WIDTH_BASE + bytes[i], x, y, s, &uploads);
        // Half the box width, rounded down: 26 and 27 both advance by 13. The box itself keeps its
        // full width, so neighbouring boxes overlap.
        x += s.w / 2;
    }
    if (uploads) sceGsSyncPath(0, 0);
}

// The counter serves only to select slot 0. The flush syncs the path before it sends its first
// glyph packet.
void queue_glyph(const Queue& q, int x, int y, int glyph, const Style& s) {
    int uploads = 0;
    queue_string_glyph(q, glyph, x, y, s, &uploads);
}

// ---- Packets ----

// The glyph tiles: a textured, blended strip of four vertices (a quarter turn), or a sprite of
// two, each vertex given as colour, texel coordinate and position.
constexpr std::uint64_t prim_quad =
    gs_prim_value({.type = gs_prim_tristrip, .tme = true, .abe = true, .fst = true});
constexpr std::uint64_t prim_rect =
    gs_prim_value({.type = gs_prim_sprite, .tme = true, .abe = true, .aa1 = true, .fst = true});
// Puts all vertices of a glyph in one loop of 3 registers each: 12 for the quad, 6 for the sprite,
// within the 16 a GIF tag can describe.
constexpr GifTag vertex_tag(int vertices, std::uint64_t prim) {
    return gif_tag({.nloop = 1, .nreg = static_cast<std::uint64_t>(3 * vertices),
                    .regs = gif_regs({gif_desc_rgbaq, gif_desc_uv, gif_desc_xyzf2}, vertices),
                    .eop = true, .pre = true, .prim = prim});
}
constexpr GifTag quad_tag = vertex_tag(4, prim_quad);
constexpr GifTag rect_tag = vertex_tag(2, prim_rect);
constexpr std::uint64_t tex0_alt = font_glyph_page_tex0(FONT_ALT_PALETTE_BLOCK, gs_psm_ct32);
constexpr std::uint64_t tex0_frame = font_glyph_page_tex0(FONT_FRAME_TABLE_BLOCK, gs_psm_ct16);
// Built with table block 0 so that tex0_of can OR the real block into the empty field.
constexpr std::uint64_t tex0_palette_base = font_glyph_page_tex0(0, gs_psm_ct32);
// The frame's origin in the GS's coordinate space, pixels.
constexpr int origin_x = 1792, origin_y = 1936;
// UV coordinates count sixteenths of a texel, so a glyph spans 26 x 16 = 416.
constexpr int texel_span = FONT_GLYPH_SIZE * 16;
// The menu-frame tiles are sampled 9/16 texel inside their outer edges along U.
constexpr int frame_inset = 9;

struct Writer {
    GifPacket pk;
    explicit Writer(void* buffer) { sceGifPkInit(&pk, buffer); }
    // The three quadwords must follow the register order in vertex_tag. Colour 0x7F is just under
    // the GS's unit factor of 0x80, so the palette colours come through nearly unchanged.
    void vertex(int alpha, int u, int v, int x, int y, int z) {
        pc_gif_pk_add_quadword(&pk, gif_packed_rgbaq(0x7F, 0x7F, 0x7F, alpha));
        pc_gif_pk_add_quadword(&pk, gif_packed_uv(u, v));
        pc_gif_pk_add_quadword(&pk, gif_packed_xyzf2(x, y, static_cast<std::uint32_t>(z)));
    }
};

bool frame_table(int palette) {
    return palette == FONT_PALETTE_FRAME || palette == FONT_PALETTE_FRAME_BLOCK;
}

// Block FONT_PALETTE_BLOCK + palette is ORed in whole rather than masked to CBP's width.
std::uint64_t tex0_of(int palette, bool frame_case) {
    // Must come before the sum below, which would give block 14332 for palette 20, while the
    // alternate palette lies at 14330.
    if (palette == FONT_PALETTE_ALT) return tex0_alt;
    // For 74 the plain sum, 14312 + 74, names block 14386 as well; the frame case changes the
    // table format to 16-bit.
    if (frame_case && frame_table(palette)) return tex0_frame;
    const std::uint64_t block =
        static_cast<std::uint64_t>(FONT_PALETTE_BLOCK) + static_cast<std::uint64_t>(palette);
    return tex0_palette_base | block << gs_tex0_cbp_shift;
}

// Takes three quadwords per glyph. The texture flush makes the GS drop texels it has buffered, so
// glyphs and tables uploaded since are the ones sampled.
void texture_head(Writer& w, const TextQueueEntry& e, bool frame_case) {
    pc_gif_pk_add_quadword(&w.pk, gif_ad_tag(2, false));
    sceGifPkAddGsAD(&w.pk, gs_texflush, 0);
    sceGifPkAddGsAD(&w.pk, gs_tex0_1, tex0_of(e.palette, frame_case));
}

// Each glyph takes 16 quadwords: 3 for the texture head, 1 tag and 12 for the vertices. The DMA
// count and the returned length rest on that sum and must change with it.
std::size_t build_quads(void* buffer, const TextQueueEntry* entries, int first, int n, bool inset) {
    Writer w(buffer);
    pc_gif_pk_add_quadword(&w.pk, dma_tag(static_cast<std::uint32_t>(16 * n), dma_id_cnt));
    for (int k = 0; k < n; ++k) {
        const TextQueueEntry& e = entries[first + k];
        texture_head(w, e, true);
        pc_gif_pk_add_quadword(&w.pk, quad_tag);
        // Positions are in sixteenths of a pixel: x = 10 with w = 26 gives 28832 and 29248.
        const int x0 = (e.x + origin_x) * 16, x1 = (e.x + e.w + origin_x) * 16;
        const int y0 = (e.y + origin_y) * 16, y1 = (e.y + e.h + origin_y) * 16;
        int u0 = e.u * 16, u1 = e.u * 16 + texel_span;
        const int v0 = e.v * 16, v1 = e.v * 16 + texel_span;
        // For a cell at u = 26 this gives 425 to 823 instead of 416 to 832, which keeps the filter
        // from picking up the neighbouring cell's texels.
        if (inset && frame_table(e.palette)) {
            u0 = e.u * 16 + frame_inset;
            u1 = e.u * 16 + texel_span - frame_inset;
        }
        // A quarter turn: the glyph's top row runs along X1, its left column along Y0.
        const struct {
            int x, y, u, v;
        } corners[4] = {{x1, y0, u0, v0}, {x1, y1, u1, v0}, {x0, y0, u0, v1}, {x0, y1, u1, v1}};
        for (const auto& c : corners) w.vertex(e.alpha, c.u, c.v, c.x, c.y, e.z);
    }
    pc_gif_pk_add_quadword(&w.pk, dma_tag(0, dma_id_end));
    // The offset of the end tag: six glyphs give 97 x 16 = 1552 bytes, with the tag's own 16 bytes
    // after that.
    return static_cast<std::size_t>((16 * n + 1) * 16);
}

// Draws in queue order, so later entries are drawn after earlier ones. The builder reads entries
// by index and leaves the count to this loop.
void flush(const Queue& q, std::size_t (*build)(void*, int, int)) {
    if (*q.count <= 0) return;
    font_build_gs_setup_packet(g_gif_buf);
    FlushCache(0);
    pc_dma_send_chain(g_dma_gif, g_gif_buf, GIF_BUF_BYTES / 2);
    // The set-up packet lies in the first half of the buffer, which the first batch is about to
    // overwrite.
    sceGsSyncPath(0, 0);
    int first = 0;
    std::size_t half = 0;
    while (*q.count > 0) {
        const int n = std::min(TEXT_BATCH_GLYPHS, static_cast<int>(*q.count));
        std::uint8_t* buffer = g_gif_buf + half * (GIF_BUF_BYTES / 2);
        build(buffer, first, n);
        // One half is built while the other may still be on its way to the GS; this waits for that
        // one before sending. Fourteen glyphs go out as 6, 6 and 2 from halves 0, 1 and 0.
        sceGsSyncPath(0, 0);
        // Writes the packet back from the data cache, since DMA reads main memory.
        FlushCache(0);
        pc_dma_send_chain(g_dma_gif, buffer, GIF_BUF_BYTES / 2);
        *q.count -= n;
        first += n;
        half ^= 1;
    }
}

}  // namespace

void text_queue_sjis(int x, int y, const char* text, int palette, int w, int h, int alpha, int z) {
    queue_sjis(text_queue, x, y, text, style_of(palette, w, h, alpha, z), false);
}
void overlay_queue_sjis(int x, int y, const char* text, int palette, int w, int h, int alpha,
                        int z) {
    queue_sjis(overlay_queue, x, y, text, style_of(palette, w, h, alpha, z), false);
}
void text_queue_sjis_vertical(int x, int y, const char* text, int palette, int w, int h, int alpha,
                              int z) {
    queue_sjis(text_queue, x, y, text, style_of(palette, w, h, alpha, z), true);
}
void overlay_queue_sjis_vertical(int x, int y, const char* text, int palette, int w, int h,
                                 int alpha, int z) {
    queue_sjis(overlay_queue, x, y, text, style_of(palette, w, h, alpha, z), true);
}
void text_queue_ascii(int x, int y, const char* text, int palette, int w, int h, int alpha, int z) {
    queue_ascii(text_queue, x, y, text, style_of(palette, w, h, alpha, z));
}
void overlay_queue_ascii(int x, int y, const char* text, int palette, int w, int h, int alpha,
                         int z) {
    queue_ascii(overlay_queue, x, y, text, style_of(palette, w, h, alpha, z));
}
void text_queue_glyph(int x, int y, int glyph, int palette, int w, int h, int alpha, int z) {
    queue_glyph(text_queue, x, y, glyph, style_of(palette, w, h, alpha, z));
}
void overlay_queue_glyph(int x, int y, int glyph, int palette, int w, int h, int alpha, int z) {
    queue_glyph(overlay_queue, x, y, glyph, style_of(palette, w, h, alpha, z));
}

void text_queue_tile(int x, int y, int glyph, int alpha, int z) {
    // One pixel more than the 26 texels of a tile, so the tile is stretched slightly.
    constexpr int tile_size = 27;
    int uploads = 0;
    queue_string_glyph(text_queue, glyph, x, y,
                       style_of(FONT_PALETTE_FRAME_BLOCK, tile_size, tile_size, alpha, z), &uploads);
    // The next tile call stages in slot 0 again, so this upload has to be finished first.
    if (uploads) sceGsSyncPath(0, 0);
}

void text_queue_clear() { g_text_queue_count = 0; }

void text_queue_clear_all() {
    g_text_queue_count = 0;
    g_overlay_queue_count = 0;
}

std::size_t text_build_quad_packet(void* buffer, int first, int n) {
    return build_quads(buffer, g_text_queue, first, n, true);
}

std::size_t overlay_build_quad_packet(void* buffer, int first, int n) {
    return build_quads(buffer, g_overlay_queue, first, n, false);
}

// Each glyph takes 10 quadwords: 3 for the texture head, 1 tag and 6 for two vertices. Frame
// palettes get no inset or 16-bit table here.
std::size_t text_build_rect_packet(void* buffer, int first, int n) {
    Writer w(buffer);
    pc_gif_pk_add_quadword(&w.pk, dma_tag(static_cast<std::uint32_t>(10 * n), dma_id_cnt));
    for (int k = 0; k < n; ++k) {
        const TextQueueEntry& e = g_text_queue[first + k];
        texture_head(w, e, false);
        pc_gif_pk_add_quadword(&w.pk, rect_tag);
        // Upright at half height: the box starts at y / 2, half pixels kept.
        w.vertex(e.alpha, e.u * 16, e.v * 16, (e.x + origin_x) * 16, e.y * 8 + origin_y * 16, e.z);
        // y x 8 is half of y in sixteenths, so y = 5 lands at 2.5 pixels. The height is halved in
        // whole pixels, so h = 27 gives 13.
        w.vertex(e.alpha, e.u * 16 + texel_span, e.v * 16 + texel_span, (e.x + e.w + origin_x) * 16,
                 e.y * 8 + (e.h / 2 + origin_y) * 16, e.z);
    }
    pc_gif_pk_add_quadword(&w.pk, dma_tag(0, dma_id_end));
    return static_cast<std::size_t>((10 * n + 1) * 16);
}

void text_flush() { flush(text_queue, text_build_quad_packet); }

void overlay_flush() { flush(overlay_queue, overlay_build_quad_packet); }

// Reads the same queue as text_flush, so it draws only entries queued since the last flush or
// clear.
void text_flush_rects() { flush(text_queue, text_build_rect_packet); }

