#include "platform/state/quick_state_services.hpp"

#include <cstring>
#include <span>

#include <SDL3/SDL.h>

#include "platform/sound/bgm.hpp"
#include "platform/gs/gs_texture.hpp"
#include "platform/state/quick_state_hooks.hpp"
#include "platform/sound/sfx.hpp"

static_assert(sizeof(MusicTrackRecord) * bgm_track_count == SNAPSHOT_MUSIC_BYTES);
static_assert(sizeof(EffectSnapshot) == SNAPSHOT_EFFECTS_BYTES);

namespace {

// ---- image store ----

// Runs read (check or load) over bytes, which it takes only when they are exactly one image
// store, end marker included.
bool read_store_exactly(const std::uint8_t* bytes, std::size_t size, bool (*read)(std::span<const std::uint8_t>)) {
    if (!bytes || size == 0) return false;
    return read({bytes, size});
}

bool store_check(const std::uint8_t* bytes, std::size_t size) {
    return read_store_exactly(bytes, size, pc_gs_textures_check);
}

bool store_load(const std::uint8_t* bytes, std::size_t size) {
    // The load reads the whole block, trailing bytes included, before it replaces anything, so a
    // refused block leaves the store as it was.
    return read_store_exactly(bytes, size, pc_gs_textures_load);
}

void store_images(const std::uint8_t* bytes, std::size_t size, SnapshotImage* images) {
    for (const GsImageShape& s : pc_gs_textures_shapes({bytes, size})) {
        if (s.block >= SNAPSHOT_IMAGE_BLOCKS) continue;
        images[s.block] = SnapshotImage{static_cast<std::uint16_t>(s.psm), static_cast<std::uint16_t>(s.width),
                                        static_cast<std::uint16_t>(s.height)};
    }
}

constexpr SnapshotImageStoreHooks image_store_hooks{pc_gs_textures_save, store_check, store_load, store_images};

// ---- music ----

bool music_capture(std::uint8_t* block) {
    MusicTrackRecord records[bgm_track_count];
    if (!pc_bgm_capture(records)) return false;
    std::memcpy(block, records, sizeof records);
    return true;
}

// The records' own shape here, then the music service's check of the same records (a running
// worker, a playing track's length and its position on a frame).
bool music_check(const std::uint8_t* block) {
    MusicTrackRecord records[bgm_track_count];
    std::memcpy(records, block, sizeof records);
    for (const MusicTrackRecord& r : records) {
        const bool flags = r.active <= 1 && r.running <= 1 && r.loop <= 1 && r.error <= 1;
        const bool gains = r.gain1 >= 0.0f && r.gain1 <= 1.0f && r.gain2 >= 0.0f && r.gain2 <= 1.0f;
        const bool reserved = (r.reserved[0] | r.reserved[1] | r.reserved[2] | r.reserved[3]) == 0;
        if (!flags || !gains || !reserved || r.start % 2048 != 0 || r.length % bgm_block_bytes != 0 ||
            r.position > r.length) {
            return false;
        }
    }
    return pc_bgm_check(records);
}

bool music_apply(const std::uint8_t* block) {
    MusicTrackRecord records[bgm_track_count];
    std::memcpy(records, block, sizeof records);
    return pc_bgm_apply(records);
}

constexpr SnapshotBlockHooks music_hooks{music_capture, music_check, music_apply};

// ---- effects ----

bool effects_capture(std::uint8_t* block) {
    EffectSnapshot snapshot;
    if (!pc_sfx_capture(&snapshot)) return false;
    std::memcpy(block, &snapshot, sizeof snapshot);
    return true;
}

// The voices' own shape here, then the mixer's check against its loaded sounds.
bool effects_check(const std::uint8_t* block) {
    EffectSnapshot snapshot;
    std::memcpy(&snapshot, block, sizeof snapshot);
    if (snapshot.cursor >= sfx_voice_count) return false;
    for (const EffectVoiceRecord& r : snapshot.voices) {
        if (r.sound > sfx_sound_count || r.volume > sfx_volume_max || r.loop > 1 || r.fraction >= sfx_output_rate) {
            return false;
        }
    }
    return pc_sfx_check(&snapshot);
}

bool effects_apply(const std::uint8_t* block) {
    EffectSnapshot snapshot;
    std::memcpy(&snapshot, block, sizeof snapshot);
    return pc_sfx_apply(&snapshot);
}

constexpr SnapshotBlockHooks effects_hooks{effects_capture, effects_check, effects_apply};

}  // namespace

void pc_quick_state_services_install() {
    pc_snapshot_image_store_hooks_install(&image_store_hooks);
    pc_snapshot_music_hooks_install(&music_hooks);
    pc_snapshot_effects_hooks_install(&effects_hooks);
}

void pc_quick_state_services_remove() {
    pc_snapshot_image_store_hooks_install(nullptr);
    pc_snapshot_music_hooks_install(nullptr);
    pc_snapshot_effects_hooks_install(nullptr);
}
