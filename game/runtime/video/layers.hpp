#pragma once
// The text and background tile layers, the two scroll layers and the deferred text list. The
// layers are arcade-layout arrays of 32-bit cells that the frame end draws; the routines here
// only fill them. All state belongs to the gameplay snapshot.
//
// The routines take their arguments from the register file and leave every data and address
// register as they found it unless said otherwise; reg_tmp and reg_tmp1-7 may change. Cell
// positions are computed in 16-bit arithmetic, as the callers rely on; a cell that falls outside
// its layer is dropped (never written), and the background cell address of such a position is
// a spare cell outside the layer.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"
#include "platform/host/arcade_address.hpp"

// TileCell: tile code in bits 16-31 (13 drawn), palette in bits 1-5, the flips in bits 6-7; 0 is
// empty. An attribute passed to text_layer_put is the low half before it is doubled.
using TileCell = std::uint32_t;

// Text layer: 32 columns along the short axis by 64 rows along the scroll axis, column-major: the
// cell of (column c, row r) is c * 64 + r.
inline constexpr std::size_t TEXT_LAYER_ROWS = 64;
inline constexpr std::size_t TEXT_LAYER_COLUMNS = 32;
inline constexpr std::size_t TEXT_LAYER_CELLS = 2048;
// Background layer: 64 rows by 64 columns, the cell of (row r, column c) is r * 64 + c; the
// columns form a ring along the scroll axis.
inline constexpr std::size_t BG_LAYER_COLUMNS = 64;
inline constexpr std::size_t BG_LAYER_CELLS = 4096;
static_assert(TEXT_LAYER_ROWS * TEXT_LAYER_COLUMNS == TEXT_LAYER_CELLS);
static_assert(BG_LAYER_COLUMNS * BG_LAYER_COLUMNS == BG_LAYER_CELLS);
extern TileCell g_text_layer[TEXT_LAYER_CELLS];
extern TileCell g_bg_layer[BG_LAYER_CELLS];

// Scroll layers A and B. Positions and fractions in 1/64 pixel, long (scroll) axis first; the
// step fraction and shift cells hold the long axis in their low half.
extern std::uint32_t g_layer_a_position[2], g_layer_b_position[2];
extern std::uint32_t g_layer_a_fraction[2], g_layer_b_fraction[2];      // 0-63 each
extern std::uint32_t g_layer_a_step_fraction, g_layer_b_step_fraction;  // two u16, 0-63 each
// The negated whole-pixel part of the last step (two s16, multiples of 64); ground-following
// objects read layer B's to move with the ground.
extern std::uint32_t g_layer_a_shift, g_layer_b_shift;
// Set by layer_?_set_type; read by nothing.
extern std::uint16_t g_layer_a_type, g_layer_b_type;
// Background layer scroll in pixels along the long / short axis, published by
// layer_a_apply_scroll for the background draw.
extern std::uint16_t g_bg_scroll_x, g_bg_scroll_y;

// One deferred write of the text layer.
struct DeferredTextEntry {
    PackedArcadeAddress cell;  // a TileCell of g_text_layer; 0xFFFFFFFF ends the list
    std::uint32_t value;
};
static_assert(sizeof(DeferredTextEntry) == 8);
inline constexpr std::uint32_t DEFERRED_TEXT_END = 0xFFFFFFFF;
inline constexpr std::size_t DEFERRED_TEXT_CAPACITY = 784;
// The entries and the end slot: the cell word that ends a full list.
struct DeferredTextList {
    DeferredTextEntry entries[DEFERRED_TEXT_CAPACITY];
    std::uint32_t end_cell;
};
static_assert(sizeof(DeferredTextList) == 6276 && offsetof(DeferredTextList, end_cell) == 6272);
static_assert(std::is_trivially_copyable_v<DeferredTextList>);
extern DeferredTextList g_deferred_text;
// Packed address of the next free entry (the end slot when full).
extern PackedArcadeAddress g_deferred_text_next;
// The per-row tile-code skip of the last deferred_text_put_sheet (high half), 0 after a reset.
extern std::uint32_t g_deferred_text_row_skip;

// Upper-half tile code of each double-height character 0x20-0x7F; the lower half is code + 16.
extern const std::uint16_t g_wide_font_codes[96];

// Whether every cell of a text layer laid out as in memory (TEXT_LAYER_CELLS cells, host order,
// at any alignment) can be drawn: a cell that is not empty names one of the text colour tables.
// The drawing of a cell that names none has nothing to draw with.
bool text_layer_cells_drawable(const std::uint8_t* cells);

// Takes the whole display over: the background scroll to 0, every cell of both layers to 0, the
// frame sprite list zeroed (arcade_sprites_clear), then palettes_clear. No palette bank is marked
// for upload. out: reg_a0 = past g_sprite_palette, reg_d0.w = 0xFFFF.
void layers_clear_all();

// Both scroll layers to rest (type A 0, B 1), the Ivory Crown shake to 0, the deferred list
// emptied. Leaves reg_d0 = 0.
void layers_reset();
// in: reg_d0 long-axis step (32 bits), reg_d1 low half short-axis step (signed), 1/64 pixel.
// out: reg_d2 = the short axis's whole-pixel movement (1/64 pixel, a multiple of 64).
void layer_a_scroll();
void layer_b_scroll();
// in: reg_d0 low half = the type word.
void layer_a_set_type();
void layer_b_set_type();
// Publishes layer A's position as the background scroll. out: reg_d0 / reg_d1 = long / short
// position in pixels (less the shake in the Ivory Crown edition), reg_a1 = &g_bg_scroll_y,
// reg_a2 = &g_bg_scroll_x.
void layer_a_apply_scroll();

// in: reg_d0 first column, reg_d1 first row, reg_d2 width - 1, reg_d3 height - 1, reg_d4 first
// cell (the attribute half is doubled). Writes the block columns first, then one row toward row
// 0, with consecutive tile codes.
void text_layer_put();
// in: reg_d0 row, reg_d1 column, reg_d4 cell value.
void bg_layer_put();
// Sets all 4096 cells of the background layer to 0. out: reg_a0 = past g_bg_layer, reg_d0's low
// word 0xFFFF.
void bg_layer_clear();
// in: reg_d0 row, reg_d1 column. out: reg_a0 = that background cell.
void bg_layer_cell_address();

// Appends block writes to the deferred list. in: reg_d0 row offset in bytes (row x 4), reg_d1
// column offset in bytes (column x 256), reg_d3 width - 1, reg_d2 height - 1 (note: the reverse
// of text_layer_put), reg_d4 first cell value, stored as given. A full list drops the rest.
void deferred_text_put();
// As deferred_text_put, reg_d5 low half = sheet width: each block row starts a sheet row further.
// reg_tmp5 receives sheet width - block width.
void deferred_text_put_sheet();
// As deferred_text_put without reg_d4: writes 0 to every cell of the block.
void deferred_text_clear();
// Empties the list. Leaves reg_d0 = 0.
void deferred_text_reset();
// Performs every queued write in list order (a later write to a cell wins), then empties the
// list. Leaves reg_d0 = 0, reg_a0 = the entry that ended the list, reg_a1 = the last cell
// written.
void deferred_text_flush();

// in: reg_a0 NUL-terminated string, reg_d0 column, reg_d1 row, reg_d2 attribute. One cell per
// character, the tile code being the byte; no wrap to another row.
void text_layer_print();
// in: reg_a0 NUL-terminated string, reg_d0 row offset in bytes, reg_d1 column offset in bytes.
// Two deferred cells per character (code at the row, code + 16 one row toward row 0); a byte
// outside 0x20-0x7F queues nothing, as a blank, and the column still advances. Leaves reg_d5's
// low half 0 when the string is not empty.
void text_layer_print_wide();

// Developer number prints that print nothing.
void debug_print_hex8_stub();
void debug_print_hex_short_stub();
void debug_print_hex4_stub();
