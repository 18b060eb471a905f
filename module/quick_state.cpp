#include "module/quick_state.hpp"

#include <SDL3/SDL.h>

#include "game/runtime/video/gfx.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/state/quick_state_hooks.hpp"
#include "platform/state/state_slot.hpp"

namespace {

// The snapshot stream grows by this much at a time: a few steps for a whole snapshot, where SDL's
// default of 1 KiB would reallocate (and, under the sanitizers' allocator, copy) the stream
// thousands of times per capture.
constexpr Sint64 capture_chunk_bytes = 1 << 20;

bool fail_capture() { return SDL_SetError("Could not capture gameplay snapshot"); }

}  // namespace

const std::uint8_t* pc_snapshot_bytes(SDL_IOStream* stream, std::size_t* size) {
    const Sint64 length = SDL_GetIOSize(stream);
    *size = length > 0 ? static_cast<std::size_t>(length) : 0;
    return static_cast<const std::uint8_t*>(
        SDL_GetPointerProperty(SDL_GetIOProperties(stream), SDL_PROP_IOSTREAM_DYNAMIC_MEMORY_POINTER, nullptr));
}

SDL_IOStream* pc_snapshot_capture() {
    // The disc worker may be writing into a game buffer: the snapshot waits for that read.
    sceCdSync(0);
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    auto* fixed = static_cast<std::uint8_t*>(SDL_calloc(1, fixed_size));
    if (!fixed) {
        SDL_OutOfMemory();
        return nullptr;
    }
    SDL_IOStream* stream = nullptr;
    if (!pc_snapshot_fixed_capture(fixed, fixed_size)) {
        fail_capture();
    } else if (!(stream = SDL_IOFromDynamicMem()) ||
               !SDL_SetNumberProperty(SDL_GetIOProperties(stream), SDL_PROP_IOSTREAM_DYNAMIC_CHUNKSIZE_NUMBER,
                                      capture_chunk_bytes)) {
        // SDL's message stands.
        if (stream) SDL_CloseIO(stream);
        stream = nullptr;
    } else if (SDL_WriteIO(stream, fixed, fixed_size) != fixed_size || !pc_snapshot_image_store_save(stream)) {
        fail_capture();
        SDL_CloseIO(stream);
        stream = nullptr;
    }
    SDL_free(fixed);
    return stream;
}

bool pc_snapshot_restore(const void* payload, std::size_t length) {
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    if (!payload || length <= fixed_size) return SDL_SetError("Incomplete gameplay snapshot");
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    const std::uint8_t* store = bytes + fixed_size;
    const std::size_t store_size = length - fixed_size;
    if (!pc_snapshot_image_store_check(store, store_size) || !pc_snapshot_fixed_check(bytes, fixed_size)) {
        return false;
    }
    if (!pc_snapshot_image_store_load(store, store_size) || !pc_snapshot_fixed_restore(bytes, fixed_size)) {
        return false;
    }
    display_reset();
    return true;
}

bool pc_game_save(const char* path, int mode, std::uint64_t build) {
    SDL_IOStream* stream = pc_snapshot_capture();
    if (!stream) return false;
    std::size_t size = 0;
    const std::uint8_t* bytes = pc_snapshot_bytes(stream, &size);
    const bool saved = pc_state_slot_write(path, mode, build, bytes, size);
    SDL_CloseIO(stream);
    return saved;
}

bool pc_game_load(const char* path, int mode, std::uint64_t build) {
    std::size_t length = 0;
    void* payload = pc_state_slot_read(path, mode, build, &length);
    if (!payload) return false;
    SDL_IOStream* backup = pc_snapshot_capture();
    if (!backup) {
        SDL_free(payload);
        return false;
    }
    bool loaded = pc_snapshot_restore(payload, length);
    if (!loaded) {
        // A refused payload may have replaced part of the state before the fault showed: the
        // state of the moment before the key goes back in whole.
        std::size_t backup_size = 0;
        const std::uint8_t* backup_bytes = pc_snapshot_bytes(backup, &backup_size);
        if (pc_snapshot_restore(backup_bytes, backup_size)) {
            SDL_SetError("Could not restore gameplay snapshot");
        } else {
            SDL_SetError("Could not recover game state");
        }
    }
    SDL_free(payload);
    SDL_CloseIO(backup);
    return loaded;
}
