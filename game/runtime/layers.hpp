#pragma once
// The text and background tile layers, the two scroll layers and the deferred text list.

#include <cstddef>
#include <cstdint>

// TileCell: tile code in the high half, palette and flip bits in the low half; 0 is empty.
using TileCell = std::uint32_t;

// 64 rows by 32 columns, column-major: the cell of (row, column) is column * 64 + row.
inline constexpr std::size_t TEXT_LAYER_ROWS = 64;
inline constexpr std::size_t TEXT_LAYER_CELLS = 2048;
inline constexpr std::size_t BG_LAYER_CELLS = 4096;
extern TileCell g_text_layer[TEXT_LAYER_CELLS];
extern TileCell g_bg_layer[BG_LAYER_CELLS];

// Sets every cell of both layers to 0. The scroll, sprite list and palette state it also
// resets arrive with their owners.
void layers_clear_all();
// Resets both scroll layers and empties the deferred list. Leaves reg_d0 = 0; nothing else is
// reset yet: no scroll layers or deferred list are kept.
void layers_reset();
// Publishes layer A's position as the background scroll. Does nothing yet: no scroll is kept.
void layer_a_apply_scroll();
// Performs the deferred text writes. Leaves reg_d0 = 0; no deferred list is kept yet.
void deferred_text_flush();
