#pragma once
// The snapshot tests' view of the payload: a capture copied out as bytes, and where a global's
// frame region lies in it.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <SDL3/SDL.h>

#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "module/quick_state.hpp"

using SnapshotBytes = std::vector<std::uint8_t>;

// One capture of the running game, empty when it failed.
inline SnapshotBytes capture_bytes() {
    SDL_IOStream* stream = pc_snapshot_capture();
    if (!stream) return {};
    std::size_t size = 0;
    const std::uint8_t* bytes = pc_snapshot_bytes(stream, &size);
    SnapshotBytes copy(bytes, bytes + size);
    SDL_CloseIO(stream);
    return copy;
}

// Where a global's region lies in the payload.
inline std::size_t payload_offset_of(const void* global) {
    std::size_t offset = SNAPSHOT_REGIONS_OFFSET;
    for (const FrameRegion* list : pc_frame_region_groups()) {
        for (const FrameRegion* region = list; region->size != 0; ++region) {
            if (region->address == global) return offset;
            offset += region->size;
        }
    }
    ADD_FAILURE() << "global not in any frame region list";
    return 0;
}
