// Frame regions of the video model: graphics memory set-up, stage assets, tile layers, sprite
// queues, palette banks and fades, the render target and the display's queues. Each entry is at
// its place in the order given: the snapshot layout follows the lists.
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include <cstring>

#include "game/play/arcade_sprites.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/runtime/video/stage_map.hpp"
#include "platform/host/arcade_address.hpp"

// Background and text tile layers, the arcade sprite list, the sprite, background and text
// palettes.
constinit const FrameRegion pc_screen_regions[] = {
    frame_region(g_bg_layer), frame_region(g_text_layer), frame_region(g_arcade_sprites),
    frame_region(g_sprite_palette), frame_region(g_bg_palette), frame_region(g_text_palette),
    frame_region_end,
};

// The unpacked stage sprite buffer, then the unpacker's state, whose source start, source and
// destination are link regions (frame_link_region).
constinit const FrameRegion pc_stage_sprites_regions[] = {
    frame_region(g_stage_sprite_area),
    frame_link_region(g_unpack_src_start), frame_link_region(g_unpack_src), frame_link_region(g_unpack_dst),
    frame_region(g_unpack_step), frame_region(g_unpack_chunk_size),
    frame_region_end,
};

// Stage unpack and stage map display state, screen width and margin, the label timer and fade,
// the background tile offsets, the colour table storage, the render target record. The quad and
// tile-font glyph queues are empty between frames (each draw flushes them), and the display's
// frame registers follow from the screen settings when a restore resets the display.
constinit const FrameRegion pc_graphics_regions[] = {
    frame_region(g_stage_unpack_state),
    frame_region(g_stage_map_active), frame_region(g_stage_map_state), frame_region(g_stage_map_alpha),
    frame_region(g_stage_map_marker_level), frame_region(g_stage_map_marker_step),
    frame_region(g_screen_width), frame_region(g_screen_margin),
    frame_region(g_label_timer), frame_region(g_label_fade),
    frame_region(g_bg_tile_offsets), frame_region(g_clut_storage), frame_region(g_render_target),
    frame_region_end,
};

// Palette banks A and B, the palette pulse, the fade areas (the text bank and the three dirty
// flags).
constinit const FrameRegion pc_palette_regions[] = {
    frame_region(g_palette_bank_a), frame_region(g_palette_bank_b),
    frame_region(g_palette_pulse_timer), frame_region(g_palette_pulse_step), frame_region(g_palette_pulse_brightness),
    frame_region(fade_areas_1), frame_region(fade_areas_3), frame_region(fade_areas_4), frame_region(fade_areas_5),
    frame_region_end,
};

// The fade slots and fade records.
constinit const FrameRegion pc_fade_regions[] = {
    frame_region(g_fade_slots), frame_region(g_fade_records),
    frame_region_end,
};

// The used counts of the 31 sprite category queues, the overflow and drop counters, then the
// queues' one store (each queue at its fixed place in it).
constinit const FrameRegion pc_sprite_queue_regions[] = {
    frame_region(g_sprite_layer1_used), frame_region(g_sprite_layer2_used), frame_region(g_sprite_layer3_used),
    frame_region(g_sprite_layer4_used), frame_region(g_sprite_items_first_used),
    frame_region(g_sprite_player_shadows_used), frame_region(g_sprite_debris1_used),
    frame_region(g_sprite_layer5_used), frame_region(g_sprite_special_items_used),
    frame_region(g_sprite_debris2_used), frame_region(g_sprite_sight_used),
    frame_region(g_sprite_stage_clear1_used), frame_region(g_sprite_laser_trail_used),
    frame_region(g_sprite_bombs_used), frame_region(g_sprite_player_shots_used),
    frame_region(g_sprite_options_used), frame_region(g_sprite_player_lasers_used),
    frame_region(g_sprite_items_used), frame_region(g_sprite_hyper_display_used),
    frame_region(g_sprite_players_used), frame_region(g_sprite_sparks_used), frame_region(g_sprite_warning_used),
    frame_region(g_sprite_bullets_used), frame_region(g_sprite_bullets2_used), frame_region(g_sprite_extra_used),
    frame_region(g_sprite_last_boss_used), frame_region(g_sprite_score_used),
    frame_region(g_sprite_ship_select_used), frame_region(g_sprite_stage_clear2_used),
    frame_region(g_sprite_maximum_used), frame_region(g_sprite_hyper_ready_used),
    frame_region(g_sprite_overflow_bytes), frame_region(g_sprite_overflow_count),
    frame_region(g_sprite_sparks_dropped), frame_region(g_sprite_debris_dropped),
    frame_region(g_sprite_queues),
    frame_region_end,
};

namespace {

// A packed link that is 0 or names the start of one element of array.
template <class T, std::size_t N>
bool links_element(std::uint32_t packed, const T (&array)[N]) {
    if (packed == 0) return true;
    if (packed > pc_arcade_image_size) return false;
    const auto* at = static_cast<const std::uint8_t*>(pc_arcade_address_decode(packed));
    const auto* first = reinterpret_cast<const std::uint8_t*>(array);
    return at >= first && at < first + sizeof array && (at - first) % sizeof(T) == 0;
}

// A packed link to count colours that lie whole inside array (count 0 accepts any such start).
template <std::size_t N>
bool links_colors(std::uint32_t packed, std::size_t count, const ArcadeColor (&array)[N]) {
    if (packed == 0 || packed > pc_arcade_image_size) return false;
    const auto* at = static_cast<const std::uint8_t*>(pc_arcade_address_decode(packed));
    const auto* first = reinterpret_cast<const std::uint8_t*>(array);
    return at >= first && (at - first) % sizeof(ArcadeColor) == 0 &&
           static_cast<std::size_t>(at - first) / sizeof(ArcadeColor) + count <= N;
}

bool fade_record_valid(const FadeRecord& r) {
    if (!links_element(arcade_long_get(r.next), g_fade_records)) return false;
    if (r.in_use == 0) return true;  // a free record's words are not read
    const std::size_t colors = std::size_t{r.last} + 1;
    const std::uint32_t dirty = arcade_long_get(r.dirty);
    const std::uint32_t destination = arcade_long_get(r.destination);
    const bool dirty_known = dirty == pc_arcade_address_encode(&fade_areas_1) ||
                             dirty == pc_arcade_address_encode(&fade_areas_3) ||
                             dirty == pc_arcade_address_encode(&fade_areas_5);
    const bool destination_known = links_colors(destination, colors, g_palette_bank_a) ||
                                   links_colors(destination, colors, g_palette_bank_b) ||
                                   links_colors(destination, colors, fade_areas_4);
    // The target colours are read only: they must lie inside the module.
    const std::uint32_t target = arcade_long_get(r.target);
    const bool target_inside = target != 0 && target - 1 + colors * sizeof(ArcadeColor) <= pc_arcade_image_size;
    return dirty_known && destination_known && target_inside;
}

bool sprite_queue_counts_valid(const IncomingRegions& incoming) {
    for (std::size_t c = 0; c < SPRITE_CATEGORY_COUNT; ++c) {
        const auto category = static_cast<SpriteCategory>(c);
        const std::size_t used = incoming.value(sprite_queue_used(category));
        if (used % SPRITE_ENTRY_BYTES != 0 || used > sprite_queue_room(category) * SPRITE_ENTRY_BYTES) return false;
    }
    return true;
}

// A link that is 0 or lies inside the stage sprite buffer (its end included).
bool links_stage_sprites(std::uint32_t packed) {
    if (packed == 0) return true;
    if (packed > pc_arcade_image_size) return false;
    const auto* at = static_cast<const std::uint8_t*>(pc_arcade_address_decode(packed));
    return at >= g_stage_sprite_area && at <= g_stage_sprite_area + STAGE_SPRITE_BUF_BYTES;
}

// The unpacker's cursors: all three inside the buffer, or none set.
bool stage_unpack_links_valid(const IncomingRegions& incoming) {
    const std::uint32_t start = incoming.packed_link(&g_unpack_src_start);
    const std::uint32_t src = incoming.packed_link(&g_unpack_src);
    const std::uint32_t dst = incoming.packed_link(&g_unpack_dst);
    if (!links_stage_sprites(start) || !links_stage_sprites(src) || !links_stage_sprites(dst)) return false;
    if (start == 0 || src == 0 || dst == 0) return start == 0 && src == 0 && dst == 0;
    return start <= src && dst <= src;
}

}  // namespace

// The video model's counts and links that index its arrays: the sprite queue byte counts, the
// fade slots' and records' links and the stage sprite unpacker's cursors. The render target
// record is made once when the game starts and never changes after: a state naming another
// block, format or size is not this game's (its picture would be drawn from memory no image
// holds).
bool pc_video_regions_check(const IncomingRegions& incoming) {
    if (std::memcmp(incoming.bytes_of(&g_render_target, sizeof g_render_target), &g_render_target,
                    sizeof g_render_target) != 0) {
        return false;
    }
    if (!stage_unpack_links_valid(incoming)) return false;
    const std::uint8_t* slots = incoming.bytes_of(g_fade_slots, sizeof g_fade_slots);
    for (std::size_t i = 0; i < std::size(g_fade_slots); ++i) {
        const auto slot = IncomingRegions::element<FadeSlot>(slots, i);
        if (!links_element(arcade_long_get(slot.first), g_fade_records)) return false;
    }
    const std::uint8_t* records = incoming.bytes_of(g_fade_records, sizeof g_fade_records);
    for (std::size_t i = 0; i < std::size(g_fade_records); ++i) {
        if (!fade_record_valid(IncomingRegions::element<FadeRecord>(records, i))) return false;
    }
    return sprite_queue_counts_valid(incoming);
}
