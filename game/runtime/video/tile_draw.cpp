/*
 * Turns layer cells into textured quads. Each layer draw empties the shared quad queue, walks its
 * cells, passes each non-empty one through reg_d0 to its queue function and flushes at the end.
 * Text tiles are sampled straight from a fixed texture, while background tiles go through a cache
 * that may need an unpack and an upload first. Because reg_d0 carries the cell, it must be set
 * right before each queue call.
 */
#include "game/runtime/video/tile_draw.hpp"

#include <cstddef>

#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/stage_assets.hpp"
#if !EMBER_EDITION
#include "game/frontend/splash.hpp"
#endif

namespace {

constexpr int text_tile = 8;
constexpr int text_depth = 20;
// The background and the text layer differ in depth, 1 against 20, as they are queued and flushed
// separately.
constexpr int bg_depth = 1;
constexpr int splash_depth = 1;
constexpr int game_width = 448, game_height = 224;
// The background ring holds 64 columns of 32 pixels: a scroll past 2047 starts over.
constexpr std::uint32_t bg_scroll_mask = 0x7FF;
constexpr std::uint32_t bg_tile_mask = 31;

// Tile code (13 bits), colour table and mirror bits of a cell.
int cell_code(std::uint32_t cell) { return static_cast<int>((cell >> 16) & 0x1FFF); }
// Bits 1 to 5 hold the table number, just below the mirror bits 6 and 7. Cell 0x00820046 is code
// 130, table 3, mirrored in u.
int cell_palette(std::uint32_t cell) { return static_cast<int>((cell >> 1) & 0x1F); }
bool cell_mirror_u(std::uint32_t cell) { return (cell & 0x40) != 0; }
bool cell_mirror_v(std::uint32_t cell) { return (cell & 0x80) != 0; }
// Only these two exact values are empty. Code 0 with another colour table, such as cell
// 0x00000002, is still drawn.
bool cell_empty(std::uint32_t cell) {
    return cell == TILE_CELL_EMPTY || cell == TILE_CELL_EMPTY_FLIPPED;
}

// A tile's pixels on their way to the tile cache.
std::uint8_t bg_tile_pixels[BG_TILE_PIXEL_COUNT];

#if !EMBER_EDITION
// The layer is stored column after column, so a row number is the offset within a column. Rows run
// along screen x, which puts rows 54 and 55 at x 431 to 446, near the right edge.
void text_layer_clear_edge(std::size_t first_column, std::size_t last_column) {
    for (std::size_t column = first_column; column <= last_column; ++column) {
        g_text_layer[column * TEXT_LAYER_ROWS + 54] = 0;
        g_text_layer[column * TEXT_LAYER_ROWS + 55] = 0;
    }
}
#endif

}  // namespace

void text_layer_queue_tile(int row, int column) {
    const std::uint32_t cell = reg_d0;
    QuadQueueEntry* e = quad_queue_next();
    if (!e) return;
    const int t = cell_code(cell);
    // Code 130 is tile 4 of texture row 1 (130 = 126 + 4), so u0 = 8 x 4 + 8 = 40 and v0 = 8 x 1 +
    // 8 = 16.
    const int u0 = text_tile * (t % TILE_TEXTURE_ROW_TILES) + TILE_TEXTURE_ORIGIN;
    const int v0 = text_tile * (t / TILE_TEXTURE_ROW_TILES) + TILE_TEXTURE_ORIGIN;
    const int u1 = u0 + text_tile, v1 = v0 + text_tile;
    const int x = text_tile * row - 1, y = text_tile * column;
    // Mirroring swaps the texture ends and leaves the screen rectangle as it is.
    quad_set_rect(*e, x, y, x + text_tile, y + text_tile, cell_mirror_u(cell) ? u1 : u0,
                  cell_mirror_v(cell) ? v1 : v0, cell_mirror_u(cell) ? u0 : u1,
                  cell_mirror_v(cell) ? v0 : v1);
    e->z = text_depth;
    e->tex = GS_COMMON_TEXTURE_BLOCK;
    // Each text colour table takes one block, so the table number is added directly.
    e->clut = GS_TEXT_CLUT_BLOCK + static_cast<std::uint32_t>(cell_palette(cell));
    e->mode = QUAD_MODE_TILES4;
    e->alpha = QUAD_OPAQUE;
    e->brightness = QUAD_OWN_COLOUR;
}

void text_layer_draw() {
    g_quad_count = 0;
    for (std::size_t i = 0; i < TEXT_LAYER_CELLS; ++i) {
        reg_d0 = g_text_layer[i];
        if (cell_empty(reg_d0)) continue;
        text_layer_queue_tile(static_cast<int>(i % TEXT_LAYER_ROWS),
                              static_cast<int>(i / TEXT_LAYER_ROWS));
    }
    quad_flush();
}

void bg_layer_queue_tile(int column, int row) {
    const std::uint32_t cell = reg_d0;
    const int t = cell_code(cell);
    // Guards the index into g_glyph_cache_sub_map: a 13-bit code can be as high as 8191.
    if (t >= TILE_CACHE_KEYS) return;
    // A tile that is not resident is unpacked before the cache gives it a slot, so that a tile
    // whose data is bad never holds a slot with stale pixels.
    const bool resident = g_glyph_cache_sub_map[t] >= 0;
    if (!resident && !bg_tile_unpack(static_cast<std::size_t>(t), bg_tile_pixels)) return;
    const int found = glyph_cache_sub_lookup(t);
    if (found == GLYPH_CACHE_NO_CELL) return;
    const GlyphCacheCell& slot = glyph_cache_sub_cell(found & GLYPH_CACHE_CELL_MASK);
    // Only a newly assigned slot needs its pixels sent. In that case the unpack above has just
    // filled bg_tile_pixels.
    if ((found & GLYPH_CACHE_NEW) != 0) {
        gfx_image_upload(GS_BG_TILE_CACHE_BLOCK, GS_BG_TILE_CACHE_BUFFER_WIDTH / 64, gs_psm_t8,
                         slot.u, slot.v, GS_BG_TILE_SIZE, GS_BG_TILE_SIZE, bg_tile_pixels);
    }
    QuadQueueEntry* e = quad_queue_next();
    if (!e) return;
    const int size = static_cast<int>(GS_BG_TILE_SIZE);
    const int x = size * column - static_cast<int>(g_bg_scroll_x & bg_tile_mask);
    // The signed 16-bit cast lets the scroll go negative: 0xFFF0 counts as -16 and moves the tiles
    // down 16 pixels.
    const int y = size * row - static_cast<std::int16_t>(g_bg_scroll_y);
    quad_set_rect(*e, x, y, x + size, y + size, slot.u, slot.v, slot.u + size, slot.v + size);
    e->z = bg_depth;
    e->tex = GS_BG_TILE_CACHE_BLOCK;
    e->clut = GS_BG_CLUT_BLOCK + GS_CLUT256_BLOCKS * static_cast<std::uint32_t>(cell_palette(cell));
    e->mode = QUAD_MODE_PICTURE8;
    e->alpha = QUAD_OPAQUE;
    e->brightness = QUAD_OWN_COLOUR;
}

void bg_layer_draw() {
    g_quad_count = 0;
    // At scroll 2040 the first column is 63 and the next wraps to 0. The remainder, at most 31,
    // shifts the tiles left, so 15 columns still reach x 449 and cover the 448-pixel picture.
    const std::uint32_t first = (g_bg_scroll_x & bg_scroll_mask) / GS_BG_TILE_SIZE;
    for (int r = 0; r < BG_VISIBLE_ROWS; ++r) {
        for (int k = 0; k < BG_VISIBLE_COLUMNS; ++k) {
            const std::uint32_t column = (first + static_cast<std::uint32_t>(k)) % BG_LAYER_COLUMNS;
            reg_d0 = g_bg_layer[static_cast<std::size_t>(r) * BG_LAYER_COLUMNS + column];
            if (cell_empty(reg_d0)) continue;
            bg_layer_queue_tile(k, r);
        }
    }
    quad_flush();
}

#if !EMBER_EDITION
void splash_image_draw() {
    if (!g_splash_visible) return;
    g_quad_count = 0;
    QuadQueueEntry* e = quad_queue_next();
    // The same numbers serve as screen and texture rectangle, so the picture is drawn one texel to
    // a pixel.
    quad_set_rect(*e, 0, 0, game_width, game_height, 0, 0, game_width, game_height);
    e->z = splash_depth;
    e->tex = GS_PICTURE_AREA_BLOCK;
    e->clut = GS_SPLASH_CLUT_BLOCK;
    e->mode = QUAD_MODE_PICTURE8;
    e->alpha = QUAD_OPAQUE;
    e->brightness = QUAD_OWN_COLOUR;
    quad_flush();
}

// Columns run down the screen 8 pixels each, so 0 to 13 cover y 0 to 111 and the other half starts
// at 112.
void text_layer_clear_edge_top() { text_layer_clear_edge(0, 13); }

void text_layer_clear_edge_bottom() { text_layer_clear_edge(14, 26); }
#endif
