#pragma once
// The parts of a gameplay snapshot that platform services own: the graphics-memory image store,
// the two music stream records and the sound-effect voices. Each service registers its functions
// here once it can capture and restore itself (from its start-up, before the first game step);
// until then the snapshot keeps the service's empty form, so that snapshots written before and
// after the registration are alike:
//   image store  the end marker alone (the 2-byte value 0x4000), and a check takes only that;
//   music        64 zero bytes, effects 388 zero bytes, and a check takes only zeros.
//
// Restoring a snapshot checks every part before it changes any of them, so each part comes with a
// check that has no effect besides its answer and that accepts exactly what its apply (for the
// image store: its load) takes; apply is called only once every part's check has passed.

#include <cstddef>
#include <cstdint>

struct SDL_IOStream;

inline constexpr std::size_t SNAPSHOT_MUSIC_BYTES = 64;      // two music stream records
inline constexpr std::size_t SNAPSHOT_EFFECTS_BYTES = 388;   // 16 voices and the voice cursor
inline constexpr std::uint16_t SNAPSHOT_IMAGE_STORE_END = 0x4000;
// Block addresses of graphics memory: an image store names at most one image per block.
inline constexpr std::size_t SNAPSHOT_IMAGE_BLOCKS = 16384;

// The shape of one image of an image store, without its pixels; width 0 when the store holds no
// image at the block.
struct SnapshotImage {
    std::uint16_t psm;
    std::uint16_t width;
    std::uint16_t height;
};

struct SnapshotImageStoreHooks {
    // Appends the image store to the stream; false on a failed write.
    bool (*save)(SDL_IOStream* stream);
    // Whether bytes (exactly, end marker included) are an image store that load would take.
    bool (*check)(const std::uint8_t* bytes, std::size_t size);
    // Replaces the image store with bytes; false (store unchanged) when refused. It reads the
    // bytes again whole before it replaces anything, so it is safe without a check before it.
    bool (*load)(const std::uint8_t* bytes, std::size_t size);
    // Fills images (SNAPSHOT_IMAGE_BLOCKS entries, by block) with the shapes of a store that
    // check accepted.
    void (*images)(const std::uint8_t* bytes, std::size_t size, SnapshotImage* images);
};

// A fixed-size block: the music records (SNAPSHOT_MUSIC_BYTES) or the effect voices
// (SNAPSHOT_EFFECTS_BYTES). Each function takes its own locks.
struct SnapshotBlockHooks {
    bool (*capture)(std::uint8_t* block);
    // Whether apply would take the block, as far as the bytes and the service's state can tell.
    bool (*check)(const std::uint8_t* block);
    // Installs a block that check accepted. False when a service call fails during the install:
    // part of the block may be in then, and the quick load puts its backup back.
    bool (*apply)(const std::uint8_t* block);
};

// nullptr puts the empty form back. The hooks given must live as long as the module.
void pc_snapshot_image_store_hooks_install(const SnapshotImageStoreHooks* hooks);
void pc_snapshot_music_hooks_install(const SnapshotBlockHooks* hooks);
void pc_snapshot_effects_hooks_install(const SnapshotBlockHooks* hooks);

// What the snapshot calls: the registered functions or the empty forms above.
bool pc_snapshot_image_store_save(SDL_IOStream* stream);
bool pc_snapshot_image_store_check(const std::uint8_t* bytes, std::size_t size);
bool pc_snapshot_image_store_load(const std::uint8_t* bytes, std::size_t size);
// The shapes of the images of a store that pc_snapshot_image_store_check accepted, by block; false
// (images untouched) while no image store is registered, when nothing draws from graphics memory.
bool pc_snapshot_image_store_images(const std::uint8_t* bytes, std::size_t size, SnapshotImage* images);
bool pc_snapshot_music_capture(std::uint8_t* block);
bool pc_snapshot_music_check(const std::uint8_t* block);
bool pc_snapshot_music_apply(const std::uint8_t* block);
bool pc_snapshot_effects_capture(std::uint8_t* block);
bool pc_snapshot_effects_check(const std::uint8_t* block);
bool pc_snapshot_effects_apply(const std::uint8_t* block);
