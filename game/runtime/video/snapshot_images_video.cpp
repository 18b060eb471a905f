// The graphics memory of a snapshot against the draws of the game that it restores: every image
// that the drawing names without uploading it first must be in the image store, in the format and
// (for a colour table) the shape that the draw reads it in; a block that the game never writes
// holds nothing. A store that passes its own check but not this one would stop the run at the
// next frame ("the colour table of a texture is missing or of the wrong shape" and its kin).
#include <cstring>

#include "game/game.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/text/text_font.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/tile_draw.hpp"
#include "platform/gs/gs.hpp"
#if !EMBER_EDITION
#include "game/frontend/splash.hpp"
#endif

namespace {

// When a draw may name the image without uploading it in the same frame.
enum class Need : std::uint8_t {
    always,       // uploaded by the boot (or reserved by it) and named from then on
    glyphs,       // while the glyph cache holds a glyph
    tiles,        // while the tile cache holds a background tile
    splash,       // while the splash picture is shown
};

// One image, or a row of count images step blocks apart, of the game's graphics memory. width and
// height 0: any shape up to the buffer width (uploads grow the image by powers of two); else the
// one shape that the draws read.
struct LayoutImage {
    std::uint32_t block;
    std::uint32_t count;
    std::uint32_t step;
    std::uint32_t psm;
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t buffer_width;
    Need need;
};

constexpr std::uint32_t clut256 = 16, clut16_w = 8, clut16_h = 2;

constexpr LayoutImage layout[] = {
    {GS_WALLPAPER_BLOCK, 1, 0, gs_psm_t8, 0, 0, GS_WALLPAPER_BUFFER_WIDTH, Need::always},
    {GS_WALLPAPER_CLUT_BLOCK, 1, 0, gs_psm_ct16, clut256, clut256, 0, Need::always},
    {GS_BG_TILE_CACHE_BLOCK, 1, 0, gs_psm_t8, 0, 0, GS_BG_TILE_CACHE_BUFFER_WIDTH, Need::tiles},
    {GS_COMMON_TEXTURE_BLOCK, 1, 0, gs_psm_t4, 0, 0, GS_COMMON_TEXTURE_BUFFER_WIDTH, Need::always},
    {GS_PICTURE_AREA_BLOCK, 1, 0, gs_psm_t8, 0, 0, GS_PICTURE_AREA_BUFFER_WIDTH, Need::splash},
    {GS_BULLET_PICTURE_BLOCK, 1, 0, gs_psm_t8, 0, 0, GS_BULLET_PICTURE_BUFFER_WIDTH, Need::always},
    {GS_EXPLOSION_PICTURE_BLOCK, 1, 0, gs_psm_t8, 0, 0, GS_EXPLOSION_PICTURE_BUFFER_WIDTH, Need::always},
    {GS_BG_CLUT_BLOCK, PALETTE_COUNT, GS_CLUT256_BLOCKS, gs_psm_ct16, clut256, clut256, 0, Need::always},
    {GS_SPRITE_CLUT_BLOCK, PALETTE_COUNT, GS_CLUT256_BLOCKS, gs_psm_ct16, clut256, clut256, 0, Need::always},
    {GS_TEXT_CLUT_BLOCK, TEXT_PALETTE_COUNT, GS_CLUT16_BLOCKS, gs_psm_ct16, clut16_w, clut16_h, 0, Need::always},
    {FONT_PALETTE_BLOCK, FONT_PALETTE_COUNT, 1, gs_psm_ct32, clut16_w, clut16_h, 0, Need::always},
    {FONT_ALT_PALETTE_BLOCK, 1, 0, gs_psm_ct32, clut16_w, clut16_h, 0, Need::always},
    {GS_GLYPH_PAGE_BLOCK, 1, 0, gs_psm_t4, 0, 0, GS_GLYPH_PAGE_BUFFER_WIDTH * 64, Need::glyphs},
    // The default text table; the default table, which the menu frames read as their frame table.
    {GS_DEFAULT_TEXT_CLUT_BLOCK, 1, 0, gs_psm_ct16, clut16_w, clut16_h, 0, Need::always},
    {GS_DEFAULT_CLUT_BLOCK, 1, 0, gs_psm_ct16, clut16_w, clut16_h, 0, Need::always},
    {GS_WAKU_CLUT_BLOCK, 1, 0, gs_psm_ct16, clut256, clut256, 0, Need::always},
    {GS_SPLASH_CLUT_BLOCK, 1, 0, gs_psm_ct16, clut256, clut256, 0, Need::always},
    {GS_STAGE_MAP_CLUT_BLOCK, 1, 0, gs_psm_ct16, clut256, clut256, 0, Need::always},
    {GS_WHITE_CLUT_BLOCK, 1, 0, gs_psm_ct16, clut256, clut256, 0, Need::always},
#if EMBER_EDITION
    {GS_NOISE_CLUT_BLOCK, 1, 0, gs_psm_ct16, clut256, clut256, 0, Need::always},
#endif
};
static_assert(FONT_FRAME_TABLE_BLOCK == GS_DEFAULT_CLUT_BLOCK);

const LayoutImage* layout_of(std::uint32_t block) {
    for (const LayoutImage& l : layout) {
        if (block >= l.block && block < l.block + (l.count - 1) * l.step + 1 && (l.step == 0 || (block - l.block) % l.step == 0)) {
            return &l;
        }
    }
    return nullptr;
}

bool shape_fits(const LayoutImage& l, const SnapshotImage& image) {
    if (image.psm != l.psm) return false;
    if (l.width != 0) return image.width == l.width && image.height == l.height;
    return image.width <= l.buffer_width;
}

template <class T, std::size_t N>
bool any_resident(const IncomingRegions& incoming, const T (&map)[N]) {
    const std::uint8_t* entries = incoming.bytes_of(map, sizeof map);
    for (std::size_t i = 0; i < N; ++i) {
        if (IncomingRegions::element<T>(entries, i) >= 0) return true;
    }
    return false;
}

bool needed(Need need, const IncomingRegions& incoming) {
    switch (need) {
    case Need::always: return true;
    case Need::glyphs: return any_resident(incoming, g_glyph_cache_map);
    case Need::tiles: return any_resident(incoming, g_glyph_cache_sub_map);
#if !EMBER_EDITION
    case Need::splash: return incoming.value(g_splash_visible) != 0;
#else
    case Need::splash: return false;
#endif
    }
    return true;
}

}  // namespace

bool text_layer_cells_drawable(const std::uint8_t* cells) {
    for (std::size_t i = 0; i < TEXT_LAYER_CELLS; ++i) {
        TileCell cell;
        std::memcpy(&cell, cells + i * sizeof cell, sizeof cell);
        if (cell != TILE_CELL_EMPTY && cell != TILE_CELL_EMPTY_FLIPPED && ((cell >> 1) & 0x1F) >= TEXT_PALETTE_COUNT) {
            return false;
        }
    }
    return true;
}

bool pc_snapshot_images_check(const SnapshotImage* images, const std::uint8_t* fixed, std::size_t size) {
    if (size != pc_snapshot_fixed_size()) return false;
    for (std::uint32_t block = 0; block < SNAPSHOT_IMAGE_BLOCKS; ++block) {
        if (images[block].width == 0) continue;
        const LayoutImage* l = layout_of(block);
        if (!l || !shape_fits(*l, images[block])) return false;
    }
    const IncomingRegions incoming(fixed + SNAPSHOT_REGIONS_OFFSET);
    for (const LayoutImage& l : layout) {
        if (!needed(l.need, incoming)) continue;
        for (std::uint32_t i = 0; i < l.count; ++i) {
            const std::uint32_t block = l.block + i * l.step;
            if (images[block].width == 0) return false;
        }
    }
    return text_layer_cells_drawable(incoming.bytes_of(g_text_layer, sizeof g_text_layer));
}
