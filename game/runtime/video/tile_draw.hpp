#pragma once
// The frame end's tile draws: the text layer (8 x 8 tiles of the common tile texture), the
// background layer (32 x 32 tiles through the tile cache) and the splash picture, each queued
// in the quad queue and sent before the draw returns. The layers' contents belong to layers.hpp.

#include <cstdint>

#include "game/edition/edition.hpp"

// The empty cells of both layers: they draw nothing.
inline constexpr std::uint32_t TILE_CELL_EMPTY = 0;
inline constexpr std::uint32_t TILE_CELL_EMPTY_FLIPPED = 0xC0000000;
// Tiles of the common tile texture: 126 to a texture row, starting 8 texels in.
inline constexpr int TILE_TEXTURE_ROW_TILES = 126;
inline constexpr int TILE_TEXTURE_ORIGIN = 8;
// Background tiles on screen: 15 columns of 9 rows.
inline constexpr int BG_VISIBLE_COLUMNS = 15;
inline constexpr int BG_VISIBLE_ROWS = 9;

// Queues the text-layer tile of the cell in reg_d0 at (row, column) of the layer, at
// g_quad_count, and counts it.
void text_layer_queue_tile(int row, int column);
// Queues every non-empty text-layer cell in index order and sends them. Leaves reg_d0 = the
// last cell examined.
void text_layer_draw();
// Queues the background tile of the cell in reg_d0 at screen column 0-14, row 0-8, uploading its
// pixels first when the tile cache gives it a new slot. A tile code beyond the cache's keys or
// the stage's tile offsets, or whose pixels are malformed, queues nothing.
void bg_layer_queue_tile(int column, int row);
// Queues rows 0-8 of the 15 background columns in view at g_bg_scroll_x / g_bg_scroll_y and
// sends them.
void bg_layer_draw();
#if !EMBER_EDITION
// While g_splash_visible is set, the splash picture over the whole game picture.
void splash_image_draw();
// Set the text-layer cells of rows 54 and 55 to 0, in columns 0-13 / 14-26.
void text_layer_clear_edge_top();
void text_layer_clear_edge_bottom();
#endif
