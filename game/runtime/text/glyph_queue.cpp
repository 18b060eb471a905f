/*
 * Queues glyphs of the 8 x 8 tile font, turns them into textured quads, and draws the animated
 * label through the same queue. Strings reach glyph_queue_add through reg_a0, not as an argument;
 * glyph_queue_emit later converts each stored entry to a quad, and quad_flush draws them. Flushing
 * leaves the glyphs queued, so a screen clears the queue before adding new text. label_draw clears
 * and refills the queue itself, so glyphs still waiting there are lost once its text starts to
 * show.
 */
#include "game/runtime/text/glyph_queue.hpp"

#include <cstring>

#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/text/boxes.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/runtime/video/tile_draw.hpp"

GlyphQueueEntry g_glyph_queue[GLYPH_QUEUE_CAPACITY];
std::int32_t g_glyph_queue_count;
std::int32_t g_label_fade;
std::int32_t g_label_timer;

namespace {

constexpr int glyph_size = 8;
constexpr int wide_first = 32, wide_last = 127, wide_lower_half = 16;
constexpr int label_depth = 100;
constexpr int label_box_width = 17;
constexpr int label_fade_frames = 96;
constexpr int label_band = 16;
constexpr int label_cycle = 256;
constexpr int game_width = 448, game_height = 224;

void push(int x, int y, int code, int z, int extra, int brightness, int alpha) {
    if (g_glyph_queue_count < 0 ||
        static_cast<std::size_t>(g_glyph_queue_count) >= GLYPH_QUEUE_CAPACITY) {
        return;
    }
    const auto s16 = [](int value) { return static_cast<std::int16_t>(value); };
    // The values follow the field order of GlyphQueueEntry, which differs from the parameter
    // order: extra and code come before z, and alpha before brightness.
    g_glyph_queue[g_glyph_queue_count++] = {s16(x), s16(y), s16(extra), s16(code),
                                            s16(z), s16(alpha), s16(brightness)};
}

bool screen_direct() { return screen_mode_in_use() <= 1; }

}  // namespace

void glyph_queue_clear() { g_glyph_queue_count = 0; }

void glyph_queue_add(int x, int y, int z, int extra, int brightness, int alpha, int two_tile) {
    std::uint8_t* const kept_a0 = reg_a0;
    std::uint8_t* const kept_a1 = reg_a1;
    const std::uint32_t kept_d4 = reg_d4;
    // The registers serve as cursor and character, which is why their earlier values are put back
    // at the end.
    for (reg_a1 = reg_a0; *reg_a1 != 0; ++reg_a1) {
        reg_d4 = *reg_a1;
        const int c = static_cast<int>(reg_d4);
        if (two_tile == 0) {
            push(x, y, c, z, extra, brightness, alpha);
        } else if (c >= wide_first && c <= wide_last) {
            const int w = g_wide_font_codes[c - wide_first];
            push(x, y, w, z, extra, brightness, alpha);
            // With the string "AB" at (100, 20), A takes tiles at (100, 20) and (92, 20), and B
            // takes (100, 28) and (92, 28).
            push(x - glyph_size, y, w + wide_lower_half, z, extra, brightness, alpha);
        }
        y += glyph_size;
    }
    reg_a0 = kept_a0;
    reg_a1 = kept_a1;
    reg_d4 = kept_d4;
}

void glyph_queue_emit(int index) {
    const GlyphQueueEntry& g = g_glyph_queue[index];
    QuadQueueEntry* e = quad_queue_next();
    // Without a free quad entry the glyph is left out.
    if (!e) return;
    // Reading the code as unsigned keeps the tile column and row from going negative.
    const int t = static_cast<std::uint16_t>(g.code);
    const int u = glyph_size * (t % TILE_TEXTURE_ROW_TILES) + TILE_TEXTURE_ORIGIN;
    const int v = glyph_size * (t / TILE_TEXTURE_ROW_TILES) + TILE_TEXTURE_ORIGIN;
    quad_set_rect(*e, g.x, g.y, g.x + glyph_size, g.y + glyph_size, u, v, u + glyph_size,
                  v + glyph_size);
    e->z = g.z;
    e->tex = GS_COMMON_TEXTURE_BLOCK;
    e->clut = GS_DEFAULT_TEXT_CLUT_BLOCK;
    e->mode = QUAD_MODE_TILES4;
    e->alpha = g.alpha;
    e->brightness = static_cast<std::uint16_t>(g.brightness);
}

void glyph_queue_flush() {
    if (g_glyph_queue_count <= 0) return;
    // Starts the quad queue afresh, so quads added earlier and not yet flushed are dropped.
    g_quad_count = 0;
    for (int i = 0; i < g_glyph_queue_count; ++i) glyph_queue_emit(i);
    quad_flush();
}

void label_draw(const RenderTarget* target, int x, int y, const char* text) {
    if (!text) {
        g_label_timer = 0;
        g_label_fade = 0;
        return;
    }
    std::uint8_t* const kept_a0 = reg_a0;
    const int n = static_cast<int>(std::strlen(text));
    gfx_draw_shaded_box(x, y - label_band, label_box_width, glyph_size * n + label_band,
                        label_depth, g_label_fade);
    // For the first 96 calls the box appears alone, its alpha rising from 0 to 95; the text starts
    // on call 97 with the box held at 96. This return comes before reg_a0 is changed, so there is
    // nothing to restore.
    if (g_label_fade < label_fade_frames) {
        ++g_label_fade;
        return;
    }
    const int height = static_cast<int>(target->height);
    // Narrows drawing to the label's band, so that glyphs sliding past its edges are cut off.
    if (screen_direct()) {
        scissor_set(g_gif_buf, g_screen_margin + x + 2, 1, label_band, game_height - 1);
    } else {
        scissor_set(g_gif_buf, x + 1, 0, label_band, height);
    }

    glyph_queue_clear();
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    // While paused the text is still drawn, but its cycle stands still.
    if (g_paused == 0) ++g_label_timer;
    const int t = g_label_timer;
    int alpha = 0x80, offset = 0;
    // Each phase lasts 64 frames. Frames 0-127 slide the offset from -15 to 16 twice, two frames
    // per pixel; 128-191 fade in with alpha 0 to 126; 192-255 fade out from 127 to 1. Frame 256
    // restarts the cycle.
    switch (t >> 6) {
    case 0:
    case 1: offset = ((t / 2) % 32) - 15; break;  // the text slides through the band twice
    case 2: alpha = (2 * t) % 128; break;
    case 3: alpha = 127 - ((2 * t) % 128); break;
    default:
        g_label_timer = 0;
        offset = -15;
        break;
    }
    static_assert(label_cycle >> 6 == 4);
    // The second tile of each character lies 8 pixels lower in x, so adding 8 makes the pair span
    // x to x + 16 when offset is 0.
    glyph_queue_add(x + 8 + offset, y, label_depth, 0, 0x80, alpha, 1);
    if (g_glyph_queue_count > 0) {
        g_quad_count = 0;
        for (int i = 0; i < g_glyph_queue_count; ++i) glyph_queue_emit(i);
        quad_flush();
    }

    // Opens the scissor to the whole picture again; otherwise later drawing would stay cut to the
    // label's band.
    if (screen_direct()) {
        scissor_set(g_gif_buf, g_screen_margin + 1, 1, game_width - 1, game_height - 1);
    } else {
        scissor_set(g_gif_buf, 0, 0, static_cast<int>(target->width), height);
    }
    reg_a0 = kept_a0;
}
