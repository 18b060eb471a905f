/*
 * Moves the listed game globals to and from one packed byte section, with a single walk over the
 * group table setting the order for all operations. Capture writes the section and check judges it
 * without touching the globals. Apply then installs it and has no size or range test of its own,
 * so check must have accepted the same bytes first. The lookups of IncomingRegions repeat the walk
 * with a running cursor to find where a global's incoming bytes lie, which lets the subsystem
 * checks read values before they are installed.
 */
#include "game/runtime/snapshot/snapshot_regions.hpp"

#include <array>
#include <cstring>

#include "platform/host/arcade_address.hpp"
#include "platform/host/byte_io.hpp"

namespace {

// The walk order of the snapshot. The second edition has no scripted demo input group.
constexpr std::array<const FrameRegion*, FRAME_REGION_GROUP_COUNT> groups{
    pc_system_regions,       pc_game_flow_regions,   pc_layer_regions,         pc_screen_regions,
    pc_stage_sprites_regions, pc_graphics_regions,   pc_stage_maps_regions,    pc_attract_regions,
    pc_ship_select_regions,  pc_menu_regions,        pc_boss_regions,          pc_input_regions,
    pc_palette_regions,      pc_fade_regions,        pc_collision_regions,     pc_stage_clear_regions,
    pc_clear_color_regions,  pc_clear_door_regions,  pc_glyph_cache_regions,   pc_sprite_queue_regions,
    pc_items_regions,        pc_pickups_regions,     pc_slowdown_regions,      pc_enemy_anim_regions,
    pc_shoulder_regions,     pc_wreck_regions,       pc_screen_mode_regions,   pc_notice_regions,
    pc_score_cells_regions,  pc_text_regions,        pc_cd_regions,
#if !EMBER_EDITION
    pc_demo_input_regions,
#endif
};

// Returns false as soon as visit does, so a visitor can use false either for failure or to end a
// search early.
template <class Visit>
bool for_each_region(Visit visit) {
    for (const FrameRegion* list : groups) {
        // Size 0 is the end mark, so an entry of size 0 inside a list would hide the entries after
        // it from every operation alike.
        for (const FrameRegion* region = list; region->size != 0; ++region) {
            if (!visit(*region)) return false;
        }
    }
    return true;
}

}  // namespace

std::span<const FrameRegion* const, FRAME_REGION_GROUP_COUNT> pc_frame_region_groups() { return groups; }

std::size_t pc_frame_regions_size() {
    std::size_t total = 0;
    for_each_region([&](const FrameRegion& region) {
        total += region.size;
        return true;
    });
    return total;
}

bool pc_frame_regions_capture(std::uint8_t* destination, std::size_t size) {
    if (size != pc_frame_regions_size()) return false;
    const auto base = static_cast<std::uintptr_t>(pc_arcade_image_base);
    ByteWriter out{destination, size};
    return for_each_region([&](const FrameRegion& region) {
        if (!region.link) {
            out.bytes(region.address, region.size);
        } else {
            void* target = nullptr;
            // Copies the pointer's bytes because the cell is declared as some other pointer type
            // than void*.
            std::memcpy(&target, region.address, sizeof target);
            std::uint32_t packed = 0;
            if (target) {
                // A link outside the module cannot be stored; the capture fails rather than stop
                // the program, as a stale cell in a list's global must not end the game.
                const auto at = reinterpret_cast<std::uintptr_t>(target);
                // The test against base comes first, since the unsigned subtraction would wrap for
                // a lower address.
                if (at < base || at - base >= pc_arcade_image_size) return false;
                // The offset is stored plus one to keep 0 free for null: a target at the image's
                // first byte gives 1, one at its last byte gives pc_arcade_image_size.
                packed = static_cast<std::uint32_t>(at - base) + 1;
            }
            out.u32le(packed).skip(region.size - sizeof packed);
        }
        return true;
    });
}

bool pc_frame_regions_check(const std::uint8_t* source, std::size_t size) {
    if (size != pc_frame_regions_size()) return false;
    ByteReader in{source, size};
    const bool links_inside = for_each_region([&](const FrameRegion& region) {
        // Taken for plain regions too, so that the reader stays in step with the walk.
        ByteReader cell = in.sub(region.size);
        // The bound is inclusive because of the added one: the largest valid offset, size - 1, is
        // stored as size.
        return !region.link || cell.u32le() <= pc_arcade_image_size;
    });
    const IncomingRegions incoming(source);
    // links_inside stands first so that the subsystem checks run only on links already known to be
    // in range.
    return links_inside && pc_core_regions_check(incoming) && pc_video_regions_check(incoming) &&
           pc_text_regions_check(incoming) && pc_game_flow_regions_check(incoming) &&
           pc_enemy_regions_check(incoming) &&
           pc_slowdown_regions_check(incoming) && pc_boss_slots_regions_check(incoming) &&
           pc_items_regions_check(incoming) && pc_pickups_regions_check(incoming) &&
           pc_frontend_regions_check(incoming);
}

void pc_frame_regions_apply(const std::uint8_t* source, std::size_t size) {
    ByteReader in{source, size};
    for_each_region([&](const FrameRegion& region) {
        ByteReader cell = in.sub(region.size);
        if (!region.link) {
            cell.bytes(region.address, region.size);
        } else {
            void* target = pc_arcade_address_decode(cell.u32le());
            std::memcpy(region.address, &target, sizeof target);
        }
        return true;
    });
}

const std::uint8_t* IncomingRegions::bytes_of(const void* address, std::size_t size) const {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    const std::uint8_t* found = nullptr;
    const std::uint8_t* cursor = source_;
    for_each_region([&](const FrameRegion& region) {
        const auto begin = reinterpret_cast<std::uintptr_t>(region.address);
        // The whole request must fit in one region: in a 16-byte region, 4 bytes at offset 12
        // match, but 8 bytes there do not and fall through to the live global.
        if (!region.link && at >= begin && at - begin + size <= region.size) {
            found = cursor + (at - begin);
            return false;
        }
        // Advances by the stored size, which for a link is 4 bytes whatever the width of a native
        // pointer.
        cursor += region.size;
        return true;
    });
    return found ? found : static_cast<const std::uint8_t*>(address);
}

std::uint32_t IncomingRegions::packed_link(const void* cell) const {
    std::uint32_t packed = 0;
    const std::uint8_t* cursor = source_;
    for_each_region([&](const FrameRegion& region) {
        if (region.link && region.address == cell) {
            packed = ByteReader{cursor, region.size}.u32le();
            return false;
        }
        cursor += region.size;
        return true;
    });
    // A result of 0 means either a stored null or a cell that no link region lists.
    return packed;
}
