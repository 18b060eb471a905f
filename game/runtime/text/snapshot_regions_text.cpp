// Frame regions of the text renderer: the scroll layers, the deferred text, the glyph caches and
// the text and overlay queues. Each entry is at its place in the order given: the snapshot layout
// follows the lists.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/text/text.hpp"
#include "game/runtime/text/text_font.hpp"
#include "platform/host/arcade_address.hpp"

// Scroll layers A and B, the background scroll, the deferred text list.
constinit const FrameRegion pc_layer_regions[] = {
    frame_region(g_layer_a_position), frame_region(g_layer_a_fraction), frame_region(g_layer_a_step_fraction),
    frame_region(g_layer_a_shift), frame_region(g_layer_a_type),
    frame_region(g_layer_b_position), frame_region(g_layer_b_fraction), frame_region(g_layer_b_step_fraction),
    frame_region(g_layer_b_shift), frame_region(g_layer_b_type),
    frame_region(g_bg_scroll_x), frame_region(g_bg_scroll_y),
    frame_region(g_deferred_text), frame_region(g_deferred_text_next), frame_region(g_deferred_text_row_skip),
    frame_region_end,
};

// The glyph cache storage and maps, main cache and sub cache.
constinit const FrameRegion pc_glyph_cache_regions[] = {
    frame_region(g_glyph_cache_storage), frame_region(g_glyph_cache_map),
    frame_region(g_glyph_cache_sub_storage), frame_region(g_glyph_cache_sub_map),
    frame_region_end,
};

// The text and overlay glyph queues with their counts, the font palettes.
constinit const FrameRegion pc_text_regions[] = {
    frame_region(g_text_queue), frame_region(g_text_queue_count),
    frame_region(g_overlay_queue), frame_region(g_overlay_queue_count),
    frame_region(g_font_palettes), frame_region(g_font_alt_palette),
    frame_region_end,
};

namespace {

// A cache's links stay between the tail sentinel (-2) and its last record, its map entries name
// a cell or none (-1), and its keys lie inside its map or are none (-1).
template <std::size_t Records, std::size_t Keys>
bool cache_valid(const GlyphCacheCell (&storage)[Records], const std::int16_t (&map)[Keys], int cells) {
    const int records = static_cast<int>(Records) - GLYPH_CACHE_SENTINELS;
    for (const GlyphCacheCell& cell : storage) {
        if (cell.next < GLYPH_CACHE_TAIL || cell.next >= records || cell.prev < GLYPH_CACHE_TAIL ||
            cell.prev >= records || cell.key < -1 || cell.key >= static_cast<int>(Keys)) {
            return false;
        }
    }
    for (const std::int16_t entry : map) {
        if (entry < -1 || entry >= cells) return false;
    }
    return true;
}

bool queue_count_valid(std::int32_t count) { return count >= 0 && count <= TEXT_QUEUE_CAPACITY; }

// The next free deferred entry: one of the entries or the end slot, or none before the first
// reset of the list.
bool deferred_next_valid() {
    if (g_deferred_text_next == 0) return true;
    if (g_deferred_text_next > pc_arcade_image_size) return false;
    const auto* at = static_cast<const std::uint8_t*>(pc_arcade_address_decode(g_deferred_text_next));
    const auto* first = reinterpret_cast<const std::uint8_t*>(g_deferred_text.entries);
    return at >= first && at <= reinterpret_cast<const std::uint8_t*>(&g_deferred_text.end_cell) &&
           (at - first) % sizeof(DeferredTextEntry) == 0;
}

// The deferred entries up to the end are cell links that the flush can unpack: 0 or inside the
// module image (the flush itself skips any that names no text-layer cell).
bool deferred_cells_valid() {
    for (const DeferredTextEntry& entry : g_deferred_text.entries) {
        if (entry.cell == DEFERRED_TEXT_END) return true;
        if (entry.cell > pc_arcade_image_size) return false;
    }
    return true;
}

}  // namespace

// The cache links, map entries and keys, the queue counts and the deferred text's next entry
// index their arrays; the deferred cells are links.
bool pc_text_regions_valid() {
    return cache_valid(g_glyph_cache_storage, g_glyph_cache_map, GLYPH_CACHE_CELLS) &&
           cache_valid(g_glyph_cache_sub_storage, g_glyph_cache_sub_map, TILE_CACHE_CELLS) &&
           queue_count_valid(g_text_queue_count) && queue_count_valid(g_overlay_queue_count) &&
           deferred_next_valid() && deferred_cells_valid();
}
