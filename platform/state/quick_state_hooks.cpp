/*
 * Routes each snapshot call to the hook table installed for its part, or answers with that part's
 * empty form while the pointer is null. The three parts switch independently, so one may be live
 * while another is still empty. Only the pointers are kept, and without a lock, so an install must
 * not overlap a snapshot call on another thread.
 */
#include "platform/state/quick_state_hooks.hpp"

#include <SDL3/SDL.h>

#include "platform/host/byte_io.hpp"

namespace {

const SnapshotImageStoreHooks* image_store_hooks;
const SnapshotBlockHooks* music_hooks;
const SnapshotBlockHooks* effects_hooks;

bool all_zero(const std::uint8_t* block, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (block[i] != 0) return false;
    }
    return true;
}

// Takes the bytes 00 40 and nothing else: with a third byte the marker still matches, but at_end
// fails.
bool empty_store(const std::uint8_t* bytes, std::size_t size) {
    ByteReader r{bytes, size};
    return r.u16le() == SNAPSHOT_IMAGE_STORE_END && r.at_end();
}

}  // namespace

void pc_snapshot_image_store_hooks_install(const SnapshotImageStoreHooks* hooks) { image_store_hooks = hooks; }
void pc_snapshot_music_hooks_install(const SnapshotBlockHooks* hooks) { music_hooks = hooks; }
void pc_snapshot_effects_hooks_install(const SnapshotBlockHooks* hooks) { effects_hooks = hooks; }

bool pc_snapshot_image_store_save(SDL_IOStream* stream) {
    if (image_store_hooks) return image_store_hooks->save(stream);
    std::uint8_t end[2];
    ByteWriter{end}.u16le(SNAPSHOT_IMAGE_STORE_END);
    return SDL_WriteIO(stream, end, sizeof end) == sizeof end;
}

bool pc_snapshot_image_store_check(const std::uint8_t* bytes, std::size_t size) {
    return image_store_hooks ? image_store_hooks->check(bytes, size) : empty_store(bytes, size);
}

// Without hooks there is no store to fill, so loading only repeats the check: a snapshot that
// holds images is refused instead of losing them silently.
bool pc_snapshot_image_store_load(const std::uint8_t* bytes, std::size_t size) {
    return image_store_hooks ? image_store_hooks->load(bytes, size) : empty_store(bytes, size);
}

bool pc_snapshot_image_store_images(const std::uint8_t* bytes, std::size_t size, SnapshotImage* images) {
    if (!image_store_hooks) return false;
    image_store_hooks->images(bytes, size, images);
    return true;
}

// The whole block is zeroed because the check and apply below compare all of its bytes with zero
// while no hooks are installed.
bool pc_snapshot_music_capture(std::uint8_t* block) {
    if (music_hooks) return music_hooks->capture(block);
    SDL_memset(block, 0, SNAPSHOT_MUSIC_BYTES);
    return true;
}

bool pc_snapshot_music_check(const std::uint8_t* block) {
    return music_hooks ? music_hooks->check(block) : all_zero(block, SNAPSHOT_MUSIC_BYTES);
}

bool pc_snapshot_music_apply(const std::uint8_t* block) {
    return music_hooks ? music_hooks->apply(block) : all_zero(block, SNAPSHOT_MUSIC_BYTES);
}

bool pc_snapshot_effects_capture(std::uint8_t* block) {
    if (effects_hooks) return effects_hooks->capture(block);
    SDL_memset(block, 0, SNAPSHOT_EFFECTS_BYTES);
    return true;
}

bool pc_snapshot_effects_check(const std::uint8_t* block) {
    return effects_hooks ? effects_hooks->check(block) : all_zero(block, SNAPSHOT_EFFECTS_BYTES);
}

// Without hooks a block with any nonzero byte is refused, since no mixer is there to take its
// voices.
bool pc_snapshot_effects_apply(const std::uint8_t* block) {
    return effects_hooks ? effects_hooks->apply(block) : all_zero(block, SNAPSHOT_EFFECTS_BYTES);
}
