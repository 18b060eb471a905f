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
bool cache_valid(const IncomingRegions& incoming, const GlyphCacheCell (&storage)[Records],
                 const std::int16_t (&map)[Keys], int cells) {
    const int records = static_cast<int>(Records) - GLYPH_CACHE_SENTINELS;
    const std::uint8_t* stored_cells = incoming.bytes_of(storage, sizeof storage);
    for (std::size_t i = 0; i < Records; ++i) {
        const auto cell = IncomingRegions::element<GlyphCacheCell>(stored_cells, i);
        if (cell.next < GLYPH_CACHE_TAIL || cell.next >= records || cell.prev < GLYPH_CACHE_TAIL ||
            cell.prev >= records || cell.key < -1 || cell.key >= static_cast<int>(Keys)) {
            return false;
        }
    }
    const std::uint8_t* stored_map = incoming.bytes_of(map, sizeof map);
    for (std::size_t i = 0; i < Keys; ++i) {
        const auto entry = IncomingRegions::element<std::int16_t>(stored_map, i);
        if (entry < -1 || entry >= cells) return false;
    }
    return true;
}

bool queue_count_valid(std::int32_t count) { return count >= 0 && count <= TEXT_QUEUE_CAPACITY; }

// The next free deferred entry: one of the entries or the end slot, or none before the first
// reset of the list.
bool deferred_next_valid(std::uint32_t next) {
    if (next == 0) return true;
    if (next > pc_arcade_image_size) return false;
    const auto* at = static_cast<const std::uint8_t*>(pc_arcade_address_decode(next));
    const auto* first = reinterpret_cast<const std::uint8_t*>(g_deferred_text.entries);
    return at >= first && at <= reinterpret_cast<const std::uint8_t*>(&g_deferred_text.end_cell) &&
           (at - first) % sizeof(DeferredTextEntry) == 0;
}

// The deferred entries up to the end are cell links that the flush can unpack: 0 or inside the
// module image (the flush itself skips any that names no text-layer cell).
bool deferred_cells_valid(const IncomingRegions& incoming) {
    const std::uint8_t* entries = incoming.bytes_of(&g_deferred_text, sizeof g_deferred_text);
    for (std::size_t i = 0; i < DEFERRED_TEXT_CAPACITY; ++i) {
        const auto entry = IncomingRegions::element<DeferredTextEntry>(entries, i);
        if (entry.cell == DEFERRED_TEXT_END) return true;
        if (entry.cell > pc_arcade_image_size) return false;
    }
    return true;
}

}  // namespace

// The cache links, map entries and keys, the queue counts and the deferred text's next entry
// index their arrays; the deferred cells are links.
bool pc_text_regions_check(const IncomingRegions& incoming) {
    return cache_valid(incoming, g_glyph_cache_storage, g_glyph_cache_map, GLYPH_CACHE_CELLS) &&
           cache_valid(incoming, g_glyph_cache_sub_storage, g_glyph_cache_sub_map, TILE_CACHE_CELLS) &&
           queue_count_valid(incoming.value(g_text_queue_count)) &&
           queue_count_valid(incoming.value(g_overlay_queue_count)) &&
           deferred_next_valid(incoming.value(g_deferred_text_next)) && deferred_cells_valid(incoming);
}
