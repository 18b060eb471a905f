// The tile layers, the scroll layers and the deferred text list, through their register-file
// routines.
#include "game/runtime/video/layers.hpp"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "game/play/slowdown.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"

namespace layers_test_cases {

// Drives the layer routines the way their callers do: arguments go into the register globals, the
// routine runs, and the result is read from the layer arrays, the deferred list and the registers.
// Text cells lie column by column (column * 64 + row), background cells row by row (row * 64 +
// column). The direct writers change the text layer at once, while the deferred ones only queue
// entries that appear after deferred_text_flush. The state is global, so the fixture resets it
// before each test, and the tests compare whole register snapshots where a routine must keep its
// inputs.
TileCell text_cell(int column, int row) { return g_text_layer[column * 64 + row]; }
std::uint32_t tile_code(TileCell cell) { return cell >> 16; }

// The address registers are not reset here, so a test that depends on one sets it itself.
class Layers : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        layers_clear_all();
        layers_reset();
        // Comes last because both clears write registers: layers_clear_all, for one, leaves 0xFFFF
        // in the low half of d0.
        reg_d0 = reg_d1 = reg_d2 = reg_d3 = reg_d4 = reg_d5 = reg_d6 = reg_d7 = 0;
    }
    // Every data and address register, to check what a routine keeps.
    struct Registers {
        std::uint32_t d[8];
        std::uint8_t* a[7];
        // Compares member by member, the pointers by address and not by what they point to, so one
        // EXPECT_EQ covers all fifteen registers.
        bool operator==(const Registers&) const = default;
    };
    static Registers registers() {
        return {{reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5, reg_d6, reg_d7},
                {reg_a0, reg_a1, reg_a2, reg_a3, reg_a4, reg_a5, reg_a6}};
    }
    // Counts up to the first end marker. The capacity bound comes first in the test, so a full
    // list yields 784 without indexing past the entries.
    static std::size_t used_entries() {
        std::size_t n = 0;
        while (n < DEFERRED_TEXT_CAPACITY && g_deferred_text.entries[n].cell != DEFERRED_TEXT_END) ++n;
        return n;
    }
    // Offsets are in bytes: a row is 4 (one cell) and a column is 256 (64 cells). For example
    // put(8, 0, 3, 1, 0x500000) queues row 2 of columns 0 to 2 with codes 0x50, 0x51 and 0x52. It
    // overwrites d0 to d4, so a test sets its own values after calling it.
    static void put(std::uint32_t row_offset, std::uint32_t column_offset, int width, int height,
                    std::uint32_t value) {
        reg_d0 = row_offset;
        reg_d1 = column_offset;
        // The routine takes counts less one, so a single cell is passed as 0 and a width of 0
        // cannot be expressed.
        reg_d3 = static_cast<std::uint32_t>(width - 1);
        reg_d2 = static_cast<std::uint32_t>(height - 1);
        reg_d4 = value;
        deferred_text_put();
    }
};

// ---- The whole-display clear ----

// Every area the clear takes over, up to its last word in both editions (the frame sprite list
// is 1280 or 3000 words); the palette banks and their dirty flags stay as they were.
TEST_F(Layers, ClearAllZeroesLayersScrollSpriteListAndPaletteCopies) {
    g_bg_scroll_x = 0x1234;
    g_bg_scroll_y = 0x0567;
    // Each area gets a non-zero fill, so a byte the clear misses still shows afterwards.
    std::memset(g_text_layer, 0xA5, sizeof g_text_layer);
    std::memset(g_bg_layer, 0x5A, sizeof g_bg_layer);
    std::memset(g_arcade_sprites, 0x77, sizeof g_arcade_sprites);
    std::memset(g_text_palette, 0x11, sizeof g_text_palette);
    std::memset(g_bg_palette, 0x22, sizeof g_bg_palette);
    std::memset(g_sprite_palette, 0x33, sizeof g_sprite_palette);
    g_palette_bank_a[7] = 0x4444;
    // The flags are given mixed values so that a clear which raised them, or one which lowered
    // them, would both be noticed.
    fade_areas_1 = 0;
    fade_areas_3 = 1;
    fade_areas_5 = 0;
    // The high half is a marker: the clear counts in the low half only and has to leave 0x0012
    // alone.
    reg_d0 = 0x00120000;

    layers_clear_all();

    const auto all_zero = [](const void* area, std::size_t bytes) {
        const auto* b = static_cast<const std::uint8_t*>(area);
        for (std::size_t i = 0; i < bytes; ++i) {
            if (b[i] != 0) return false;
        }
        return true;
    };
    EXPECT_EQ(g_bg_scroll_x, 0);
    EXPECT_EQ(g_bg_scroll_y, 0);
    EXPECT_TRUE(all_zero(g_text_layer, sizeof g_text_layer));
    EXPECT_TRUE(all_zero(g_bg_layer, sizeof g_bg_layer));
    // Pins the size itself, since the sizeof-based check below would follow the array if it
    // shrank.
    EXPECT_EQ(sizeof g_arcade_sprites, (edition::ember ? 3000u : 1280u) * 4);
    EXPECT_TRUE(all_zero(g_arcade_sprites, sizeof g_arcade_sprites));
    EXPECT_TRUE(all_zero(g_text_palette, sizeof g_text_palette));
    EXPECT_TRUE(all_zero(g_bg_palette, sizeof g_bg_palette));
    EXPECT_TRUE(all_zero(g_sprite_palette, sizeof g_sprite_palette));
    EXPECT_EQ(g_palette_bank_a[7], 0x4444) << "the banks are not the copies";
    EXPECT_EQ(fade_areas_1, 0);
    EXPECT_EQ(fade_areas_3, 1);
    EXPECT_EQ(fade_areas_5, 0);
    // The address register ends one past the sprite palette copy, and the low half of d0 has
    // counted down through 0 to 0xFFFF.
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(g_sprite_palette + BANK_COLORS));
    EXPECT_EQ(reg_d0, 0x0012FFFFu);
    // layers_clear_all leaves banks and flags alone, so without this the values would leak into
    // the next test.
    g_palette_bank_a[7] = 0;
    fade_areas_3 = 0;
}

// ---- Direct cell writes ----

TEST_F(Layers, BlockWriteRunsAlongColumnsThenTowardRowZero) {
    // Column 3, row 10, two columns by two rows (both counts less one). The tile code in the high
    // half goes up by one per cell, 0x41 to 0x44, while the low half is stored doubled: 3 becomes
    // 6.
    reg_d0 = 3;
    reg_d1 = 10;
    reg_d2 = 1;
    reg_d3 = 1;
    reg_d4 = 0x410003;
    reg_a3 = reinterpret_cast<std::uint8_t*>(&reg_d7);
    const Registers before = registers();
    text_layer_put();
    EXPECT_EQ(registers(), before);
    EXPECT_EQ(text_cell(3, 10), 0x410006u);
    EXPECT_EQ(text_cell(4, 10), 0x420006u);
    EXPECT_EQ(text_cell(3, 9), 0x430006u);
    EXPECT_EQ(text_cell(4, 9), 0x440006u);
    // Row 11 stays empty because the block grows from its first row downward in row number: 10,
    // then 9.
    EXPECT_EQ(text_cell(3, 11), 0u);
}

// The character byte itself is the tile code, so 'A' gives 0x41, and the attribute in d2 is
// doubled as in the block write: 0x21 becomes 0x42. The cursor moves one column per character, yet
// a0 and d0 come back unchanged.
TEST_F(Layers, PrintWritesOneCellPerCharacter) {
    const char text[] = "AB";
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    reg_d0 = 30;
    reg_d1 = 7;
    reg_d2 = 0x21;  // palette 1, first flip bit
    const Registers before = registers();
    text_layer_print();
    EXPECT_EQ(registers(), before);
    EXPECT_EQ(text_cell(30, 7), 0x410042u);
    EXPECT_EQ(text_cell(31, 7), 0x420042u);
    // An empty string writes nothing and keeps every register.
    const char empty[] = "";
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(empty));
    const Registers before_empty = registers();
    text_layer_print();
    text_layer_print_wide();
    EXPECT_EQ(registers(), before_empty);
    // The wide print queues its cells instead of writing them, so the list is where a stray write
    // would show.
    EXPECT_EQ(g_deferred_text.entries[0].cell, DEFERRED_TEXT_END);
}

// Cells that fall outside their layer are dropped; the rest of the block is still written.
TEST_F(Layers, CellsOutsideTheLayersAreDropped) {
    reg_d0 = 31;
    reg_d1 = 63;
    reg_d2 = 1;  // columns 31 and 32: the second is past the layer
    reg_d3 = 0;
    reg_d4 = 0x100000;
    text_layer_put();
    EXPECT_EQ(text_cell(31, 63), 0x100000u);
    // A string running past column 31 stops writing there.
    const char text[] = "XYZ";
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    // From column 30 the three characters would take columns 30, 31 and 32, and the layer has 32
    // columns, so 'Z' has no cell.
    reg_d0 = 30;
    reg_d1 = 0;
    reg_d2 = 0;
    text_layer_print();
    EXPECT_EQ(tile_code(text_cell(30, 0)), 'X');
    EXPECT_EQ(tile_code(text_cell(31, 0)), 'Y');

    // Background: (row 63, column 63) is the last cell; row 64 is past the layer, and its
    // address is a spare cell that reads as empty.
    reg_d0 = 63;
    reg_d1 = 63;
    reg_d4 = 0x12345678;
    bg_layer_put();
    // 63 * 64 + 63 = 4095, the last of the 4096 cells.
    EXPECT_EQ(g_bg_layer[4095], 0x12345678u);
    reg_d0 = 64;
    reg_d1 = 0;
    bg_layer_put();
    bg_layer_cell_address();
    EXPECT_TRUE(reg_a0 < reinterpret_cast<std::uint8_t*>(g_bg_layer) ||
                reg_a0 >= reinterpret_cast<std::uint8_t*>(g_bg_layer + BG_LAYER_CELLS));
    // The write to row 64 just before used the same d0 and d1 with a non-zero value, so reading 0
    // here shows it was dropped and did not land in the spare cell.
    EXPECT_EQ(*reinterpret_cast<TileCell*>(reg_a0), 0u);
    reg_d0 = 2;
    reg_d1 = 5;
    bg_layer_cell_address();
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&g_bg_layer[2 * 64 + 5]));
    // d1 is still 5, so this must hit cell 2 * 64 + 5 again; taken as a full 32-bit row it would
    // be far outside the layer.
    reg_d0 = 0x10002;  // only the low half counts
    bg_layer_put();
    EXPECT_EQ(g_bg_layer[2 * 64 + 5], 0x12345678u);

    // The low half is only the clear's counter and its starting value does not limit the range:
    // the last cell is emptied too. The high half must survive.
    reg_d0 = 0x00340002;
    bg_layer_clear();
    EXPECT_EQ(g_bg_layer[0], 0u);
    EXPECT_EQ(g_bg_layer[2 * 64 + 5], 0u);
    EXPECT_EQ(g_bg_layer[4095], 0u);
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(g_bg_layer + BG_LAYER_CELLS));
    EXPECT_EQ(reg_d0, 0x0034FFFFu);
}

// ---- Deferred list ----

TEST_F(Layers, SheetBlockTakesItsRowsFromTheSheet) {
    // Only the low half is the sheet width. The block is two tiles wide, so moving to the next
    // sheet row means skipping 16 - 2 = 14 codes: 0x80, 0x81, then 0x90, 0x91.
    reg_d5 = 0xABCD0010;  // sheet width 16
    reg_d0 = 46 * 4;
    reg_d1 = 5 * 256;
    reg_d3 = 1;
    reg_d2 = 1;
    reg_d4 = 0x800000;
    const Registers before = registers();
    deferred_text_put_sheet();
    EXPECT_EQ(registers(), before);
    EXPECT_EQ(reg_tmp5, 14u);
    // The skip is held in the high half because that is where a cell keeps its tile code, so it
    // can be added to a cell value directly.
    EXPECT_EQ(g_deferred_text_row_skip, 14u << 16);
    EXPECT_EQ(used_entries(), 4u);
    EXPECT_EQ(text_cell(5, 46), 0u) << "nothing before the flush";
    deferred_text_flush();
    EXPECT_EQ(reg_d0, 0u);
    EXPECT_EQ(tile_code(text_cell(5, 46)), 0x80u);
    EXPECT_EQ(tile_code(text_cell(6, 46)), 0x81u);
    EXPECT_EQ(tile_code(text_cell(5, 45)), 0x90u);
    EXPECT_EQ(tile_code(text_cell(6, 45)), 0x91u);
    // The flush leaves a1 on the last cell it wrote, column 6 of row 45.
    EXPECT_EQ(reg_a1, reinterpret_cast<std::uint8_t*>(&g_text_layer[6 * 64 + 45]));
    EXPECT_EQ(g_deferred_text_row_skip, 0u);
}

// Gives each entry its own cell and its own code, i + 1, so a lost or misplaced write can be told
// apart. The last one, i = 783, goes to column 783 / 64 = 12 and row 783 % 64 = 15 with code 784.
TEST_F(Layers, ListHoldsSevenHundredEightyFourWrites) {
    for (std::size_t i = 0; i < DEFERRED_TEXT_CAPACITY; ++i) {
        put(static_cast<std::uint32_t>(i % 64) * 4, static_cast<std::uint32_t>(i / 64) * 256, 1, 1,
            0x10000u * static_cast<std::uint32_t>(i + 1));
    }
    EXPECT_EQ(used_entries(), DEFERRED_TEXT_CAPACITY);
    // The end marker has a place of its own behind the entries, so a completely full list is still
    // terminated.
    EXPECT_EQ(g_deferred_text.end_cell, DEFERRED_TEXT_END);
    EXPECT_EQ(pc_arcade_address_decode(g_deferred_text_next), &g_deferred_text.end_cell);
    put(0, 31 * 256, 1, 1, 0x7770000);  // the 785th: dropped
    reg_d5 = 16;
    deferred_text_put_sheet();
    // Had the block been accepted, a width of 1 on a sheet of 16 would have left a skip of 15.
    EXPECT_EQ(g_deferred_text_row_skip, 0u) << "a full list takes nothing, not even the skip";
    deferred_text_flush();
    EXPECT_EQ(text_cell(31, 0), 0u);
    EXPECT_EQ(tile_code(text_cell(0, 0)), 1u);
    EXPECT_EQ(tile_code(text_cell(12, 15)), 784u);
    // The flush empties the list by putting the end marker back in the first entry and returning
    // the append position there.
    EXPECT_EQ(g_deferred_text.entries[0].cell, DEFERRED_TEXT_END);
    EXPECT_EQ(pc_arcade_address_decode(g_deferred_text_next), &g_deferred_text.entries[0]);
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&g_deferred_text.end_cell));
}

// 782 entries leave room for two, so a block three cells wide loses its third. The limit is
// applied cell by cell, not to the block as a whole.
TEST_F(Layers, BlockMeetingAFullListKeepsWhatFits) {
    for (int i = 0; i < 782; ++i) put(0, 0, 1, 1, 0x10000);
    put(8, 0, 3, 1, 0x500000);
    EXPECT_EQ(used_entries(), DEFERRED_TEXT_CAPACITY);
    EXPECT_EQ(g_deferred_text.end_cell, DEFERRED_TEXT_END);
    deferred_text_flush();
    EXPECT_EQ(tile_code(text_cell(0, 2)), 0x50u);
    EXPECT_EQ(tile_code(text_cell(1, 2)), 0x51u);
    EXPECT_EQ(text_cell(2, 2), 0u);
}

// Writes land in append order (a later one wins); a clear writes 0 over the block.
TEST_F(Layers, FlushWritesInAppendOrder) {
    // Queues row 1 of columns 1 and 2. The clear then covers column 2 and the second put covers
    // column 1, so both cells show the later entry.
    put(4, 256, 2, 1, 0x10003);
    // d4 still holds 0x10003 from the put, which shows that the clear writes 0 whatever d4
    // contains and also leaves d4 as it was.
    reg_d0 = 4;
    reg_d1 = 512;
    reg_d3 = 0;
    reg_d2 = 0;
    const Registers before = registers();
    deferred_text_clear();
    EXPECT_EQ(registers(), before);
    put(4, 256, 1, 1, 0x90000);
    deferred_text_flush();
    EXPECT_EQ(text_cell(1, 1), 0x90000u);
    EXPECT_EQ(text_cell(2, 1), 0u);
}

// Offsets whose cell lies outside the text layer (or between cells) are dropped, not queued.
TEST_F(Layers, DeferredOffsetsOutsideTheLayerAreDropped) {
    put(0, 32 * 256, 1, 1, 0x10000);      // column 32
    // As a signed 16-bit offset 0xFFFC is -4, one cell below the start of the layer.
    put(0xFFFC, 0, 1, 1, 0x10000);         // row -1 of column 0: before the layer
    put(2, 0, 1, 1, 0x10000);              // half a cell
    EXPECT_EQ(used_entries(), 0u);
    // The check is on the resulting address, not on the row: 31 * 256 - 4 equals 30 * 256 + 63 *
    // 4, which is inside the layer, so the second cell is kept with code 3.
    put(0, 31 * 256, 1, 2, 0x20000);       // rows 0 and -1 of column 31: the second is column 30's row 63
    EXPECT_EQ(used_entries(), 2u);
    deferred_text_flush();
    EXPECT_EQ(tile_code(text_cell(31, 0)), 2u);
    EXPECT_EQ(tile_code(text_cell(30, 63)), 3u);
}

// Each character queues an upper cell and, one row lower in number, a lower cell whose code is 16
// higher. 'A' is glyph 0x41 - 0x20 = 33, giving 0x80 + 32 * 2 + 1 = 0xC1 and 0xD1; '0' is glyph
// 16, giving 0xA0 and 0xB0.
TEST_F(Layers, WidePrintQueuesTwoCellsPerCharacter) {
    const char text[] = "A0";
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    reg_d0 = 184;  // row 46
    reg_d1 = 0;
    reg_d5 = 0x12345678;
    const Registers before = registers();
    text_layer_print_wide();
    Registers expected = before;
    // d5 is the one register the wide print changes: its low half is cleared and its high half
    // kept.
    expected.d[5] = 0x12340000;
    EXPECT_EQ(registers(), expected);
    EXPECT_EQ(used_entries(), 4u);
    EXPECT_EQ(text_cell(0, 46), 0u);
    deferred_text_flush();
    EXPECT_EQ(text_cell(0, 46), 0xC10000u);
    EXPECT_EQ(text_cell(0, 45), 0xD10000u);
    EXPECT_EQ(text_cell(1, 46), 0xA00000u);
    EXPECT_EQ(text_cell(1, 45), 0xB00000u);
}

// Bytes outside 0x20-0x7F have no double-height glyph: each is a blank column.
TEST_F(Layers, WidePrintSkipsBytesOutsideItsFont) {
    // The literal is split because a hex escape takes as many hex digits as follow; joined,
    // "\x1FA" and "\x80B" would each be read as one escape.
    const char text[] = "\x1F" "A\x80" "B";
    reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
    reg_d0 = 8;
    reg_d1 = 0;
    text_layer_print_wide();
    deferred_text_flush();
    EXPECT_EQ(text_cell(0, 2), 0u);
    EXPECT_EQ(tile_code(text_cell(1, 2)), 0xC1u);
    EXPECT_EQ(text_cell(2, 2), 0u);
    EXPECT_EQ(tile_code(text_cell(3, 2)), 0xC2u);
}

// Sixteen glyphs share a band of 32 codes, since their lower halves take up the second sixteen.
// The table covers the 96 characters from 0x20 to 0x7F.
TEST_F(Layers, WideFontCodesFollowTheSheet) {
    for (int k = 0; k < 96; ++k) {
        ASSERT_EQ(g_wide_font_codes[k], 0x80 + 32 * (k / 16) + k % 16) << k;
    }
}

// ---- Scroll layers ----

TEST_F(Layers, HalfPixelStepsCarryIntoWholePixels) {
    // A pixel is 64 units. The position only moves in whole pixels and the rest waits in the
    // fraction, so 32 changes nothing visible and a second 32 completes 64.
    reg_d0 = 32;
    reg_d1 = 0;
    layer_a_scroll();
    EXPECT_EQ(g_layer_a_position[0], 0u);
    EXPECT_EQ(g_layer_a_fraction[0], 32u);
    EXPECT_EQ(g_layer_a_shift, 0u);
    layer_a_scroll();
    EXPECT_EQ(g_layer_a_position[0], 64u);
    EXPECT_EQ(g_layer_a_fraction[0], 0u);
    // The shift is the negated whole-pixel step. Both axes share one 32-bit value, so the low half
    // has to be read as signed 16 bits.
    EXPECT_EQ(static_cast<std::int16_t>(g_layer_a_shift & 0xFFFF), -64);
    EXPECT_EQ(g_layer_b_position[0], 0u) << "layer B untouched";
}

// The short step is sign-extended and rounded toward minus infinity: -32 becomes a whole step of
// -64 with 32 left over, so the fraction never goes negative. The second axis is kept in the high
// halves of the shift and the step fraction.
TEST_F(Layers, NegativeShortStepMovesBackByAWholePixel) {
    reg_d0 = 0;
    reg_d1 = 0xFFE0;  // -32
    reg_d3 = 0x5555;
    layer_b_scroll();
    EXPECT_EQ(g_layer_b_position[1], 0xFFFFFFC0u);
    EXPECT_EQ(g_layer_b_fraction[1], 32u);
    EXPECT_EQ(reg_d2, 0xFFFFFFC0u);
    EXPECT_EQ(g_layer_b_shift >> 16, 64u);
    EXPECT_EQ(g_layer_b_step_fraction >> 16, 32u);
    EXPECT_EQ(reg_d3, 0x5555u);
}

// The step fraction is a second remainder in 16-bit arithmetic: a long step with high bits set
// moves the position by all of it but the shift only by its low half.
TEST_F(Layers, StepFractionKeepsSixteenBitArithmetic) {
    reg_d0 = 0x10050;  // 1024 + 1.25 pixels
    reg_d1 = 0x0030;
    layer_a_scroll();
    // 0x10050 splits into 0x10040 of whole pixels and 0x10 of remainder. The shift sees only
    // 0x0040 of the whole part, hence 0xFFC0.
    EXPECT_EQ(g_layer_a_position[0], 0x10040u);
    EXPECT_EQ(g_layer_a_fraction[0], 0x10u);
    EXPECT_EQ(g_layer_a_step_fraction, 0x00300010u);
    EXPECT_EQ(g_layer_a_shift, 0x0000FFC0u);
    // 0x10 + 0x30 makes exactly one pixel with nothing left. On the other axis d1 is still 0x30,
    // so 0x30 + 0x30 = 0x60 carries 0x40 and leaves 0x20.
    reg_d0 = 0x30;
    layer_a_scroll();
    EXPECT_EQ(g_layer_a_step_fraction & 0xFFFF, 0u);
    EXPECT_EQ(g_layer_a_shift & 0xFFFF, 0xFFC0u);
    EXPECT_EQ(g_layer_a_step_fraction >> 16, 0x20u);
    EXPECT_EQ(g_layer_a_shift >> 16, 0xFFC0u);
}

// Steps of 100 leave 64 in each position and 36 in each fraction, so the reset has something to
// clear, and the queued put shows that pending text is discarded too.
TEST_F(Layers, ResetAndTypes) {
    reg_d0 = 100;
    reg_d1 = 100;
    layer_a_scroll();
    layer_b_scroll();
    reg_d0 = 7;
    layer_a_set_type();
    put(0, 0, 1, 1, 0x10000);
    layers_reset();
    EXPECT_EQ(reg_d0, 0u);
    EXPECT_EQ(g_layer_a_position[0], 0u);
    EXPECT_EQ(g_layer_a_fraction[1], 0u);
    EXPECT_EQ(g_layer_b_step_fraction, 0u);
    EXPECT_EQ(g_layer_a_type, 0);
    EXPECT_EQ(g_layer_b_type, 1);
    // Because a reset keeps the shift, a test may rely on its value only after a scroll call has
    // recomputed it.
    EXPECT_NE(g_layer_a_shift, 0u) << "the shift waits for the next step";
    EXPECT_EQ(g_deferred_text.entries[0].cell, DEFERRED_TEXT_END);
}

// Positions are in 64ths of a pixel, so 256 * 64 is published as 256.
TEST_F(Layers, ApplyScrollPublishesLayerAInPixels) {
    g_layer_a_position[0] = 256 * 64;
    g_layer_a_position[1] = 40 * 64;
#if !EMBER_EDITION
    g_boss_shake_y = 3;
    g_boss_shake_x = -2;
    g_ivory_crown_active = 1;
    layer_a_apply_scroll();
    // The shake is subtracted and its axes are crossed: shake_y lowers the x scroll, 256 - 3 =
    // 253, and shake_x acts on the y scroll, 40 - (-2) = 42.
    EXPECT_EQ(g_bg_scroll_x, 253);
    EXPECT_EQ(g_bg_scroll_y, 42);
    layers_reset();
    EXPECT_EQ(g_boss_shake_y, 0);
    g_boss_shake_y = 3;
    g_ivory_crown_active = 0;
    // The reset just above zeroed the positions, so they are set again before the second pass.
    g_layer_a_position[0] = 256 * 64;
    g_layer_a_position[1] = 40 * 64;
#endif
    layer_a_apply_scroll();
    EXPECT_EQ(g_bg_scroll_x, 256) << "the shake counts only in the Ivory Crown edition";
    EXPECT_EQ(g_bg_scroll_y, 40);
    EXPECT_EQ(reg_d0, 256u);
    EXPECT_EQ(reg_a1, reinterpret_cast<std::uint8_t*>(&g_bg_scroll_y));
    EXPECT_EQ(reg_a2, reinterpret_cast<std::uint8_t*>(&g_bg_scroll_x));
#if !EMBER_EDITION
    g_boss_shake_y = 0;
#endif
}

}  // namespace layers_test_cases
