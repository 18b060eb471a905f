// Conversion of the graphics-side palette copies to colour tables, and their upload.
#include "game/runtime/video/palette.hpp"

#include <cstring>

#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "platform/gs/gs.hpp"

namespace {

constexpr ArcadeColor alpha_bit = 0x8000;

// Table position of palette entry i: the second and third groups of eight change places, as the
// graphics synthesiser stores a 256-entry table of 16-bit colours.
constexpr std::size_t table_position(std::size_t i) {
    // Clears bits 3 and 4, then puts each back in the other's place: entry 10 goes to 18 and 18 to
    // 10. Entries 24-31 have both bits set and stay put.
    return (i & ~std::size_t{0x18}) | ((i & 8) << 1) | ((i & 0x10) >> 1);
}
static_assert(table_position(7) == 7 && table_position(8) == 16 && table_position(16) == 8 &&
              table_position(24) == 24 && table_position(15) == 23 && table_position(23) == 15);

// The quad queue gives a texel with bit 15 clear alpha 0, so only a palette's last entry can be
// transparent there.
ArcadeColor table_entry(ArcadeColor c, bool last) { return last ? c : static_cast<ArcadeColor>(c | alpha_bit); }

void store(std::size_t at, const ArcadeColor* entries, std::size_t count) {
    std::memcpy(g_clut_storage + at, entries, count * sizeof(ArcadeColor));
}

// Converts every palette before the first upload. The block is set once and moves on with each
// upload, so the uploads must run in palette order: 32 palettes of 4 blocks take the background
// from 0x36B0 to 0x3730, where the sprites begin.
void convert_and_upload_32(const ArcadeColor* copy, std::size_t storage, std::uint32_t first_block) {
    for (std::size_t p = 0; p < PALETTE_COUNT; ++p) {
        ArcadeColor table[PALETTE_COLORS];
        palette_convert_32(copy + p * PALETTE_COLORS, table);
        store(storage + p * CLUT_SLOT_BYTES, table, PALETTE_COLORS);
    }
    g_clut_upload_cbp = first_block;
    // Waits for drawing already sent, which may still be using the old tables.
    sceGsSyncPath(0, 0);
    for (std::size_t p = 0; p < PALETTE_COUNT; ++p) {
        clut_upload(g_clut_storage + storage + p * CLUT_SLOT_BYTES, 1, 1);
    }
}

}  // namespace

// The two arrays must not overlap: entry 8 is written to position 16 before entry 16 is read.
void palette_convert_32(const ArcadeColor* palette, ArcadeColor* out) {
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) {
        out[table_position(i)] = table_entry(palette[i], i + 1 == PALETTE_COLORS);
    }
}

void bg_palette_upload() { convert_and_upload_32(g_bg_palette, 0, GS_BG_CLUT_BLOCK); }

void sprite_palette_upload() {
    convert_and_upload_32(g_sprite_palette, CLUT_STORAGE_SPRITE, GS_SPRITE_CLUT_BLOCK);
}

// Sixteen-entry tables keep their order, so table_position is not applied. Each takes one block.
void text_palette_upload() {
    for (std::size_t p = 0; p < TEXT_PALETTE_COUNT; ++p) {
        ArcadeColor table[TEXT_PALETTE_COLORS];
        for (std::size_t i = 0; i < TEXT_PALETTE_COLORS; ++i) {
            table[i] = table_entry(g_text_palette[p * TEXT_PALETTE_COLORS + i], i + 1 == TEXT_PALETTE_COLORS);
        }
        store(CLUT_STORAGE_TEXT + p * CLUT_SLOT_BYTES, table, TEXT_PALETTE_COLORS);
    }
    g_clut_upload_cbp = GS_TEXT_CLUT_BLOCK;
    sceGsSyncPath(0, 0);
    for (std::size_t p = 0; p < TEXT_PALETTE_COUNT; ++p) {
        clut_upload(g_clut_storage + CLUT_STORAGE_TEXT + p * CLUT_SLOT_BYTES, 0, 1);
    }
}
