#include "module/quick_state.hpp"

#include <vector>

#include <SDL3/SDL.h>

#include "game/game.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/state/quick_state_hooks.hpp"
#include "platform/state/state_slot.hpp"

namespace {

bool fail_capture() { return SDL_SetError("Could not capture gameplay snapshot"); }

// The stream grows by this much at a time: the image store is written a few bytes per call, and a
// stream that grew by SDL's default kilobyte would move the whole snapshot again and again.
constexpr Sint64 snapshot_stream_chunk = Sint64{1} << 20;

}  // namespace

const std::uint8_t* pc_snapshot_bytes(SDL_IOStream* stream, std::size_t* size) {
    const Sint64 length = SDL_GetIOSize(stream);
    *size = length > 0 ? static_cast<std::size_t>(length) : 0;
    return static_cast<const std::uint8_t*>(
        SDL_GetPointerProperty(SDL_GetIOProperties(stream), SDL_PROP_IOSTREAM_DYNAMIC_MEMORY_POINTER, nullptr));
}

bool pc_snapshot_write(SDL_IOStream* stream, std::uint8_t* fixed, std::size_t fixed_size) {
    // The disc worker may be writing into a game buffer: the snapshot waits for that read.
    sceCdSync(0);
    if (!pc_snapshot_fixed_capture(fixed, fixed_size) || SDL_WriteIO(stream, fixed, fixed_size) != fixed_size ||
        !pc_snapshot_image_store_save(stream)) {
        return fail_capture();
    }
    return true;
}

SDL_IOStream* pc_snapshot_capture() {
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    auto* fixed = static_cast<std::uint8_t*>(SDL_calloc(1, fixed_size));
    if (!fixed) {
        SDL_OutOfMemory();
        return nullptr;
    }
    SDL_IOStream* stream = SDL_IOFromDynamicMem();
    if (!stream) {
        // SDL's message stands.
    } else if (!SDL_SetNumberProperty(SDL_GetIOProperties(stream), SDL_PROP_IOSTREAM_DYNAMIC_CHUNKSIZE_NUMBER,
                                      snapshot_stream_chunk)) {
        fail_capture();
        SDL_CloseIO(stream);
        stream = nullptr;
    } else if (!pc_snapshot_write(stream, fixed, fixed_size)) {
        SDL_CloseIO(stream);
        stream = nullptr;
    }
    SDL_free(fixed);
    return stream;
}

bool pc_snapshot_check(const void* payload, std::size_t length) {
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    if (!payload || length <= fixed_size) return SDL_SetError("Incomplete gameplay snapshot");
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    const std::uint8_t* store = bytes + fixed_size;
    const std::size_t store_size = length - fixed_size;
    if (!pc_snapshot_image_store_check(store, store_size) || !pc_snapshot_fixed_check(bytes, fixed_size)) return false;
    // The store against the draws of the game it comes with (nothing draws without a store).
    std::vector<SnapshotImage> images(SNAPSHOT_IMAGE_BLOCKS);
    return !pc_snapshot_image_store_images(store, store_size, images.data()) ||
           pc_snapshot_images_check(images.data(), bytes, fixed_size);
}

bool pc_snapshot_apply(const void* payload, std::size_t length) {
    const std::size_t fixed_size = pc_snapshot_fixed_size();
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    if (!pc_snapshot_image_store_load(bytes + fixed_size, length - fixed_size) ||
        !pc_snapshot_fixed_apply(bytes, fixed_size)) {
        return false;
    }
    display_reset();
    return true;
}

bool pc_snapshot_restore(const void* payload, std::size_t length) {
    return pc_snapshot_check(payload, length) && pc_snapshot_apply(payload, length);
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
    // The check changes nothing, so a refused payload needs no backup (the running state is some
    // 14 MB).
    if (!pc_snapshot_check(payload, length)) {
        SDL_free(payload);
        return SDL_SetError("Could not restore gameplay snapshot");
    }
    SDL_IOStream* backup = pc_snapshot_capture();
    if (!backup) {
        SDL_free(payload);
        return false;
    }
    bool loaded = false;
    if (!(loaded = pc_snapshot_apply(payload, length))) {
        // Every block was checked, but a service may still fail during its install (an image
        // that cannot be allocated, an audio stream that cannot be locked, cleared or resumed),
        // which no check can foresee: part of the state is replaced then, and the state of the
        // moment before the key goes back in whole.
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
