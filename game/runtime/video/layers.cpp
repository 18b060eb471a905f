/*
 * Fills two grids of 32-bit tile cells, steps two scroll positions and queues text writes for
 * later. Arguments and results travel in shared register variables, so text_layer_print_wide loads
 * them for the routine it calls and puts them back. Direct puts reach a grid at once, while the
 * deferred appends collect cell addresses and values in one list, which deferred_text_flush copies
 * into the text grid and empties. That list needs layers_reset or deferred_text_reset before its
 * first append, to set its link and end marker.
 */
#include "game/runtime/video/layers.hpp"

#include "game/play/slowdown.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"

TileCell g_text_layer[TEXT_LAYER_CELLS];
TileCell g_bg_layer[BG_LAYER_CELLS];
std::uint32_t g_layer_a_position[2], g_layer_b_position[2];
std::uint32_t g_layer_a_fraction[2], g_layer_b_fraction[2];
std::uint32_t g_layer_a_step_fraction, g_layer_b_step_fraction;
std::uint32_t g_layer_a_shift, g_layer_b_shift;
std::uint16_t g_layer_a_type, g_layer_b_type;
std::uint16_t g_bg_scroll_x, g_bg_scroll_y;
DeferredTextList g_deferred_text;
PackedArcadeAddress g_deferred_text_next;
std::uint32_t g_deferred_text_row_skip;

// code = 0x80 + 32 (k div 16) + (k mod 16) for k = character - 0x20: the upper halves of a row of
// sixteen characters, then their lower halves, on the tile sheet.
const std::uint16_t g_wide_font_codes[96] = {
    0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D, 0x8E, 0x8F,
    0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF,
    0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED, 0xEE, 0xEF,
    0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106, 0x107,
    0x108, 0x109, 0x10A, 0x10B, 0x10C, 0x10D, 0x10E, 0x10F,
    0x120, 0x121, 0x122, 0x123, 0x124, 0x125, 0x126, 0x127,
    0x128, 0x129, 0x12A, 0x12B, 0x12C, 0x12D, 0x12E, 0x12F};

namespace {

// Adding it cannot disturb palette or flips: a carry past code 0xFFFF drops off the top of the
// 32-bit value.
constexpr std::uint32_t tile_step = 0x10000;  // one tile code, in a cell's high half
// The layer is column-major, so the next row is the next cell, 4 bytes on, and the next column is
// 64 x 4 = 256 bytes on.
constexpr std::uint32_t text_row_bytes = sizeof(TileCell);
constexpr std::uint32_t text_column_bytes = TEXT_LAYER_ROWS * sizeof(TileCell);
constexpr std::size_t deferred_slots = DEFERRED_TEXT_CAPACITY + 1;  // the entries and the end slot

// The background cell address of a position outside the layer: writes through it reach no
// layer cell, and it reads as empty.
TileCell bg_layer_spare_cell;

// Points at one layer's globals, so that the same reset and step code serves both layers.
struct ScrollLayer {
    std::uint32_t* position;
    std::uint32_t* fraction;
    std::uint32_t* step_fraction;
    std::uint32_t* shift;
    std::uint16_t* type;
};
const ScrollLayer layer_a{g_layer_a_position, g_layer_a_fraction, &g_layer_a_step_fraction,
                          &g_layer_a_shift, &g_layer_a_type};
const ScrollLayer layer_b{g_layer_b_position, g_layer_b_fraction, &g_layer_b_step_fraction,
                          &g_layer_b_shift, &g_layer_b_type};

// The shift is not reset and keeps the last step's value until the next scroll_step.
void scroll_reset(const ScrollLayer& layer, std::uint16_t type) {
    layer.position[0] = layer.position[1] = 0;
    layer.fraction[0] = layer.fraction[1] = 0;
    *layer.step_fraction = 0;
    *layer.type = type;
}

// Moves the position by whole pixels and carries the remainder in fraction, so slow speeds add up
// over calls. With fraction 30, a step of 100 gives 130: the position gains 128 (two pixels) and 2
// remains. With fraction 5, a step of -10 gives -5: the position loses 64 and 59 remains, so the
// remainder is 0-63 in both directions.
void scroll_step(const ScrollLayer& layer) {
    constexpr std::uint32_t whole_mask = 0xFFFFFFC0, fraction_mask = 0x3F;
    const std::uint32_t steps[2] = {
        reg_d0, static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(reg_w(reg_d1))))};
    std::uint32_t whole_short = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const std::uint32_t s = steps[axis] + layer.fraction[axis];
        layer.position[axis] += s & whole_mask;
        layer.fraction[axis] = s & fraction_mask;
        if (axis == 1) whole_short = s & whole_mask;
    }
    reg_d2 = whole_short;
    // The second remainder, kept in 16-bit arithmetic, gives the shift that ground-following
    // objects move by.
    const std::uint16_t inputs[2] = {reg_w(reg_d0), reg_w(reg_d1)};
    // Packs both axes into one word each. A 16-bit sum of 130 leaves fraction 2 and shift -128,
    // stored as 0xFF80.
    std::uint32_t fractions = 0, shifts = 0;
    for (int axis = 0; axis < 2; ++axis) {
        const unsigned half = 16u * static_cast<unsigned>(axis);
        const auto t = static_cast<std::uint16_t>(inputs[axis] + ((*layer.step_fraction >> half) & 0xFFFF));
        fractions |= static_cast<std::uint32_t>(t & 0x3F) << half;
        shifts |= static_cast<std::uint32_t>(static_cast<std::uint16_t>(-(t & 0xFFC0))) << half;
    }
    *layer.step_fraction = fractions;
    *layer.shift = shifts;
}

// ---- Deferred list ----

std::uint8_t* deferred_slot(std::size_t index) {
    return reinterpret_cast<std::uint8_t*>(&g_deferred_text) + index * sizeof(DeferredTextEntry);
}
// Slot 784 is a cell word without a value: the marker of a full list fits there, an entry does
// not.
std::uint32_t& deferred_cell_word(std::size_t index) {
    return index < DEFERRED_TEXT_CAPACITY ? g_deferred_text.entries[index].cell
                                          : g_deferred_text.end_cell;
}

// The index of the next free entry. A link that names no slot of the list (only a damaged
// snapshot can hold one) counts as a full list, so nothing is appended through it.
std::size_t deferred_next_index() {
    // A link to the end slot passes both tests and gives 6272 / 8 = 784, the capacity, so a full
    // list needs no case of its own.
    const auto* next = static_cast<const std::uint8_t*>(pc_arcade_address_decode(g_deferred_text_next));
    const auto* first = deferred_slot(0);
    if (next < first || next > deferred_slot(DEFERRED_TEXT_CAPACITY)) return DEFERRED_TEXT_CAPACITY;
    const auto offset = static_cast<std::size_t>(next - first);
    if (offset % sizeof(DeferredTextEntry) != 0) return DEFERRED_TEXT_CAPACITY;
    return offset / sizeof(DeferredTextEntry);
}

// Sets marker and link together, because appends start at the link and the flush stops at the
// marker; both must name the same slot. Older entries behind it are not wiped.
void deferred_terminate(std::size_t index) {
    deferred_cell_word(index) = DEFERRED_TEXT_END;
    g_deferred_text_next = pc_arcade_address_encode(deferred_slot(index));
}

// The common body of the three append operations.
void deferred_append(std::uint32_t value, std::uint32_t row_skip, bool clearing) {
    std::size_t next = deferred_next_index();
    if (next == DEFERRED_TEXT_CAPACITY) return;
    // The sums are 32 bits wide, so a register half of 0xFFFF means 65536 rows or columns, not
    // none.
    const std::uint32_t rows = reg_w(reg_d2) + 1u, columns = reg_w(reg_d3) + 1u;
    auto offset_row = static_cast<std::uint16_t>(reg_d0);
    for (std::uint32_t k = 0; k < rows; ++k) {
        auto offset_col = static_cast<std::uint16_t>(reg_d1);
        for (std::uint32_t j = 0; j < columns; ++j) {
            if (next == DEFERRED_TEXT_CAPACITY) goto terminate;
            {
                // Wraps at 16 bits: one row below row 0 in column 0 is 0xFFFC, beyond the layer's
                // 8192 bytes, and so is dropped.
                const auto offset = static_cast<std::uint16_t>(offset_row + offset_col);
                // A cell outside the layer (or between two cells) is dropped.
                if (offset < sizeof g_text_layer && offset % sizeof(TileCell) == 0) {
                    DeferredTextEntry& entry = g_deferred_text.entries[next++];
                    entry.cell = pc_arcade_address_encode(&g_text_layer[offset / sizeof(TileCell)]);
                    entry.value = clearing ? 0 : value;
                }
            }
            // Advances for dropped cells too, so a block partly outside the layer keeps the right
            // codes in the part that shows.
            if (!clearing) value += tile_step;
            offset_col = static_cast<std::uint16_t>(offset_col + text_column_bytes);
        }
        offset_row = static_cast<std::uint16_t>(offset_row - text_row_bytes);
        if (!clearing) value += row_skip;
    }
// Reached when the list fills in mid-block as well as at the normal end; either way the marker
// goes right behind the last stored entry.
terminate:
    deferred_terminate(next);
}

// Doubling the low half turns 0x00410003 into 0x00410006; the cut to 16 bits keeps the attribute's
// top bit out of the tile code.
void text_layer_put_body(std::uint16_t column, std::uint16_t row, std::uint32_t widths,
                         std::uint32_t heights, std::uint32_t cell) {
    std::uint32_t value = (cell & 0xFFFF0000u) | static_cast<std::uint16_t>(cell << 1);
    for (std::uint32_t k = 0; k < heights; ++k) {
        const auto r = static_cast<std::uint16_t>(row - k);
        for (std::uint32_t j = 0; j < widths; ++j) {
            const auto c = static_cast<std::uint16_t>(column + j);
            // Column 32, row 0 gives 2048, the first index past the layer, so text running off the
            // last column is dropped.
            const auto index = static_cast<std::uint16_t>(c * TEXT_LAYER_ROWS + r);
            if (index < TEXT_LAYER_CELLS) g_text_layer[index] = value;
            value += tile_step;
        }
    }
}

// The byte offset wraps, not the cell index: row 64 gives 16384 bytes, index 4096, which the
// callers reject, but row 256 gives 65536 bytes and wraps to index 0. Column 64 is column 0 of the
// next row.
std::uint16_t bg_index(std::uint32_t row, std::uint32_t column) {
    const auto byte_offset =
        static_cast<std::uint16_t>((reg_w(row) * BG_LAYER_COLUMNS + reg_w(column)) * sizeof(TileCell));
    return static_cast<std::uint16_t>(byte_offset / sizeof(TileCell));
}

}  // namespace

// The scroll layers' own positions are not reset here; without layers_reset the next
// layer_a_apply_scroll publishes the old scroll again.
void layers_clear_all() {
    g_bg_scroll_y = 0;
    g_bg_scroll_x = 0;
    for (TileCell& cell : g_text_layer) cell = 0;
    for (TileCell& cell : g_bg_layer) cell = 0;
    arcade_sprites_clear();
    palettes_clear();
}

void layers_reset() {
    scroll_reset(layer_a, 0);
    scroll_reset(layer_b, 1);
#if !EMBER_EDITION
    // A shake left standing would still be subtracted by the next layer_a_apply_scroll.
    if (ivory_crown_active()) {
        g_boss_shake_x = 0;
        g_boss_shake_y = 0;
    }
#endif
    deferred_text_reset();
}

void layer_a_scroll() { scroll_step(layer_a); }
void layer_b_scroll() { scroll_step(layer_b); }
void layer_a_set_type() { g_layer_a_type = reg_w(reg_d0); }
void layer_b_set_type() { g_layer_b_type = reg_w(reg_d0); }

// Positions are in 1/64 pixel, so 8320 publishes 130. The shift is unsigned, yet -64 still gives
// 0xFFFF, or -1, in the low half that is published.
void layer_a_apply_scroll() {
    reg_a1 = reinterpret_cast<std::uint8_t*>(&g_bg_scroll_y);
    reg_a2 = reinterpret_cast<std::uint8_t*>(&g_bg_scroll_x);
    reg_d0 = g_layer_a_position[0] >> 6;
    reg_d1 = g_layer_a_position[1] >> 6;
#if !EMBER_EDITION
    if (ivory_crown_active()) {
        // The names cross over: g_boss_shake_y comes off the long axis, published as
        // g_bg_scroll_x. The layer's position stays untouched, so the shake does not build up from
        // call to call.
        reg_set_w(reg_d0, static_cast<std::uint16_t>(reg_w(reg_d0) - g_boss_shake_y));
        reg_set_w(reg_d1, static_cast<std::uint16_t>(reg_w(reg_d1) - g_boss_shake_x));
    }
#endif
    g_bg_scroll_x = reg_w(reg_d0);
    g_bg_scroll_y = reg_w(reg_d1);
}

void text_layer_put() {
    text_layer_put_body(reg_w(reg_d0), reg_w(reg_d1), reg_w(reg_d2) + 1u, reg_w(reg_d3) + 1u, reg_d4);
}

void bg_layer_put() {
    const std::uint16_t index = bg_index(reg_d0, reg_d1);
    if (index < BG_LAYER_CELLS) g_bg_layer[index] = reg_d4;
}

void bg_layer_clear() {
    for (TileCell& cell : g_bg_layer) cell = 0;
    reg_a0 = reinterpret_cast<std::uint8_t*>(std::end(g_bg_layer));
    reg_set_w(reg_d0, 0xFFFF);
}

void bg_layer_cell_address() {
    const std::uint16_t index = bg_index(reg_d0, reg_d1);
    TileCell* cell = &bg_layer_spare_cell;
    if (index < BG_LAYER_CELLS) {
        cell = &g_bg_layer[index];
    } else {
        // Wipes what an earlier caller may have written through the spare address, so the position
        // reads as empty each time.
        bg_layer_spare_cell = 0;
    }
    reg_a0 = reinterpret_cast<std::uint8_t*>(cell);
}

void deferred_text_put() { deferred_append(reg_d4, 0, false); }

// For a block 4 wide on a sheet 16 wide the skip is 12: after codes n to n + 3 the value stands at
// n + 4, and the next row starts at n + 16.
void deferred_text_put_sheet() {
    const auto skip = static_cast<std::uint16_t>(reg_w(reg_d5) - (reg_w(reg_d3) + 1u));
    reg_tmp5 = skip;
    // With a full list reg_tmp5 still has its result, but the stored skip keeps its old value.
    if (deferred_next_index() == DEFERRED_TEXT_CAPACITY) return;
    g_deferred_text_row_skip = static_cast<std::uint32_t>(skip) << 16;
    deferred_append(reg_d4, g_deferred_text_row_skip, false);
}

void deferred_text_clear() { deferred_append(0, 0, true); }

void deferred_text_reset() {
    deferred_terminate(0);
    g_deferred_text_row_skip = 0;
    reg_d0 = 0;
}

void deferred_text_flush() {
    std::size_t i = 0;
    for (; i < deferred_slots; ++i) {
        const std::uint32_t cell = deferred_cell_word(i);
        // The end slot stops the loop whatever its word holds, since it has no value to write.
        if (cell == DEFERRED_TEXT_END || i == DEFERRED_TEXT_CAPACITY) break;
        auto* target = static_cast<std::uint8_t*>(pc_arcade_address_decode(cell));
        const auto* layer = reinterpret_cast<std::uint8_t*>(g_text_layer);
        // The appends only ever name cells of the text layer; a restored list is held to that.
        if (target < layer || target >= layer + sizeof g_text_layer ||
            (target - layer) % sizeof(TileCell) != 0) {
            continue;
        }
        auto* tile = reinterpret_cast<TileCell*>(target);
        *tile = g_deferred_text.entries[i].value;
        // Set per write, so reg_a1 keeps its old value when nothing is written.
        reg_a1 = target;
    }
    reg_a0 = deferred_slot(i);
    deferred_text_reset();
}

void text_layer_print() {
    const auto* text = reg_a0;
    const auto attribute = static_cast<std::uint16_t>(reg_d2);
    for (std::uint16_t i = 0; text[i] != 0; ++i) {
        text_layer_put_body(static_cast<std::uint16_t>(reg_w(reg_d0) + i), reg_w(reg_d1), 1, 1,
                            static_cast<std::uint32_t>(text[i]) << 16 | attribute);
    }
}

void text_layer_print_wide() {
    const auto* text = reg_a0;
    // Returns before any register changes, so an empty string leaves reg_d5 whole.
    if (text[0] == 0) return;
    const std::uint32_t saved[6] = {reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5};
    constexpr std::uint32_t sheet_width = 16;
    reg_d2 = 1;  // two rows
    reg_d3 = 0;  // one column
    reg_set_w(reg_d5, sheet_width);
    for (std::size_t i = 0; text[i] != 0; ++i) {
        const std::uint8_t c = text[i];
        if (c >= 0x20 && c <= 0x7F) {
            // The low half is 0: palette 0, no flips. 'A' (0x41) is entry 33, code 0xC1; the skip
            // of 16 - 1 = 15 makes its lower half 0xC1 + 1 + 15 = 0xD1.
            reg_d4 = static_cast<std::uint32_t>(g_wide_font_codes[c - 0x20]) << 16;
            deferred_text_put_sheet();
        }
        reg_set_w(reg_d1, static_cast<std::uint16_t>(reg_w(reg_d1) + text_column_bytes));
    }
    reg_d0 = saved[0];
    reg_d1 = saved[1];
    reg_d2 = saved[2];
    reg_d3 = saved[3];
    reg_d4 = saved[4];
    reg_d5 = saved[5] & 0xFFFF0000u;
}

void debug_print_hex8_stub() {}
void debug_print_hex_short_stub() {}
void debug_print_hex4_stub() {}
