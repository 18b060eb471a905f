#pragma once
// The frame regions of the gameplay snapshot: the game globals that no structured block holds,
// named in one list per subsystem (each list beside its subsystem's code) and walked in the fixed
// order of the group table. A plain region is stored as its bytes; a link region (a native
// pointer into the module) as the 4-byte packed arcade address of its target, so that a snapshot
// stays valid when the module is loaded at another address.
//
// A snapshot is only read back by the module build that wrote it, so the lists fix the layout per
// build: adding a global to a list changes the layout, which the build identity already covers.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <type_traits>

#include "game/edition/edition.hpp"

struct FrameRegion {
    void* address;       // the global; for a link region, the pointer cell
    std::uint32_t size;  // bytes in the snapshot (4 for a link region); 0 ends a list
    bool link;
};

// A plain region over a whole global.
template <class T>
constexpr FrameRegion frame_region(T& global) {
    return FrameRegion{&global, static_cast<std::uint32_t>(sizeof(T)), false};
}
// A link region over a pointer cell that is null or points into the module image.
template <class T>
constexpr FrameRegion frame_link_region(T*& cell) {
    return FrameRegion{&cell, 4, true};
}
inline constexpr FrameRegion frame_region_end{nullptr, 0, false};

// The lists, in the order of the group table. Each ends with frame_region_end.
extern const FrameRegion pc_system_regions[];
extern const FrameRegion pc_game_flow_regions[];
extern const FrameRegion pc_layer_regions[];
extern const FrameRegion pc_screen_regions[];
extern const FrameRegion pc_stage_sprites_regions[];
extern const FrameRegion pc_graphics_regions[];
extern const FrameRegion pc_stage_maps_regions[];
extern const FrameRegion pc_attract_regions[];
extern const FrameRegion pc_ship_select_regions[];
extern const FrameRegion pc_menu_regions[];
extern const FrameRegion pc_boss_regions[];
extern const FrameRegion pc_input_regions[];
extern const FrameRegion pc_palette_regions[];
extern const FrameRegion pc_fade_regions[];
extern const FrameRegion pc_collision_regions[];
extern const FrameRegion pc_stage_clear_regions[];
extern const FrameRegion pc_clear_color_regions[];
extern const FrameRegion pc_clear_door_regions[];
extern const FrameRegion pc_glyph_cache_regions[];
extern const FrameRegion pc_sprite_queue_regions[];
extern const FrameRegion pc_items_regions[];
extern const FrameRegion pc_pickups_regions[];
extern const FrameRegion pc_slowdown_regions[];
extern const FrameRegion pc_enemy_anim_regions[];
extern const FrameRegion pc_shoulder_regions[];
extern const FrameRegion pc_wreck_regions[];
extern const FrameRegion pc_screen_mode_regions[];
extern const FrameRegion pc_notice_regions[];
extern const FrameRegion pc_score_cells_regions[];
extern const FrameRegion pc_text_regions[];
extern const FrameRegion pc_cd_regions[];
#if !EMBER_EDITION
extern const FrameRegion pc_demo_input_regions[];
#endif

// The group table `groups`, FRAME_REGION_GROUP_COUNT lists in snapshot order.
std::span<const FrameRegion* const, FRAME_REGION_GROUP_COUNT> pc_frame_region_groups();

// N: the sum of every region's size over all groups.
std::size_t pc_frame_regions_size();
// Copies every region into destination, size bytes, in group and list order. False when size is
// not N or a link cell points outside the module image (nothing more is written then).
bool pc_frame_regions_capture(std::uint8_t* destination, std::size_t size);
// Whether source, size bytes, is a frame-region section that the restore takes: size is N, every
// stored link is 0 or inside the module image, and the subsystems' index checks below accept the
// values it holds. Changes nothing.
bool pc_frame_regions_check(const std::uint8_t* source, std::size_t size);
// Copies every region of a section that pc_frame_regions_check accepted back, links unpacked.
void pc_frame_regions_apply(const std::uint8_t* source, std::size_t size);

// A frame-region section about to be restored, read as the globals will read once it is in: the
// index checks judge the incoming values before anything is installed.
class IncomingRegions {
public:
    // source: a section of pc_frame_regions_size() bytes whose links are checked already.
    explicit IncomingRegions(const std::uint8_t* source) : source_(source) {}

    // The size bytes that the global at address will hold: its place in the section, or the
    // global itself when no plain region holds it (the restore leaves it as it is).
    const std::uint8_t* bytes_of(const void* address, std::size_t size) const;
    template <class T>
    T value(const T& global) const {
        return load<T>(bytes_of(&global, sizeof(T)));
    }
    // Element i of an array whose incoming bytes are array.
    template <class T>
    static T element(const std::uint8_t* array, std::size_t i) {
        return load<T>(array + i * sizeof(T));
    }
    // The stored packed address of a link region's pointer cell (0 for none).
    std::uint32_t packed_link(const void* cell) const;

private:
    // The section holds the regions back to back, so an element may lie at any byte.
    template <class T>
    static T load(const std::uint8_t* at) {
        static_assert(std::is_trivially_copyable_v<T>);
        T copy;
        std::memcpy(&copy, at, sizeof(T));
        return copy;
    }
    const std::uint8_t* source_;
};

// Whether every count, state number and link in the incoming regions of the runtime core that
// indexes an array or selects a buffer lies inside it; pc_frame_regions_check refuses the section
// otherwise. Each subsystem whose regions hold such values adds its own check beside its list and
// to pc_frame_regions_check.
bool pc_core_regions_check(const IncomingRegions& incoming);
bool pc_video_regions_check(const IncomingRegions& incoming);  // snapshot_regions_video.cpp
bool pc_text_regions_check(const IncomingRegions& incoming);   // snapshot_regions_text.cpp
bool pc_game_flow_regions_check(const IncomingRegions& incoming);  // snapshot_regions_play.cpp
bool pc_enemy_regions_check(const IncomingRegions& incoming);  // snapshot_regions_enemies.cpp
bool pc_slowdown_regions_check(const IncomingRegions& incoming);   // snapshot_regions_play.cpp
bool pc_boss_slots_regions_check(const IncomingRegions& incoming);  // boss_slots.cpp
bool pc_items_regions_check(const IncomingRegions& incoming);     // snapshot_regions_play.cpp
bool pc_pickups_regions_check(const IncomingRegions& incoming);   // snapshot_regions_play.cpp
bool pc_frontend_regions_check(const IncomingRegions& incoming);  // snapshot_regions_frontend.cpp
