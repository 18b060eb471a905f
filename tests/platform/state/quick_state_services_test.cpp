// The services' parts of the quick savestate once registered: the image store goes into the
// snapshot whole and comes back only from exactly its own bytes, and the music and effect blocks
// are checked, by their shape and by the services, without touching the services. Capture and restore of the running music and voices
// are covered end to end by the runner tests (quick_state_runner_test.cpp).
#include "platform/state/quick_state_services.hpp"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/sound/bgm.hpp"
#include "platform/gs/gs_texture.hpp"
#include "platform/gs/gs_texture_local.hpp"
#include "platform/state/quick_state_hooks.hpp"
#include "platform/sound/sfx.hpp"
#include "tests/platform/gs/gs_test_support.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

class QuickStateServices : public testing::Test {
protected:
    void SetUp() override {
        pc_gs_textures_reset();
        pc_quick_state_services_install();
    }
    void TearDown() override {
        pc_quick_state_services_remove();
        pc_gs_textures_reset();
    }
};

Bytes save_store() {
    SDL_IOStream* io = SDL_IOFromDynamicMem();
    EXPECT_TRUE(pc_snapshot_image_store_save(io)) << SDL_GetError();
    Bytes bytes(static_cast<std::size_t>(SDL_GetIOSize(io)));
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    SDL_ReadIO(io, bytes.data(), bytes.size());
    SDL_CloseIO(io);
    return bytes;
}

TEST_F(QuickStateServices, TheImageStoreGoesInAndComesBackOnlyFromExactlyItsBytes) {
    std::vector<std::uint8_t> pixels(8 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 5 + 1);
    ASSERT_TRUE(upload({.dbp = 12, .psm = gs_psm_t8, .w = 8, .h = 4}, pixels.data()));
    const Bytes saved = save_store();
    ASSERT_GT(saved.size(), 2u + pixels.size()) << "the image is in the snapshot, not only the end marker";

    // A check changes nothing: the emptied store stays empty.
    pc_gs_textures_reset();
    EXPECT_TRUE(pc_snapshot_image_store_check(saved.data(), saved.size()));
    EXPECT_EQ(pc_gs_image_slot(12).pixels, nullptr);

    // Bytes after the end marker, or a store cut short, are refused and load nothing.
    Bytes longer = saved;
    longer.push_back(0);
    EXPECT_FALSE(pc_snapshot_image_store_check(longer.data(), longer.size()));
    EXPECT_FALSE(pc_snapshot_image_store_load(longer.data(), longer.size()));
    EXPECT_FALSE(pc_snapshot_image_store_check(saved.data(), saved.size() - 1));
    EXPECT_FALSE(pc_snapshot_image_store_load(saved.data(), saved.size() - 1));
    EXPECT_EQ(pc_gs_image_slot(12).pixels, nullptr);

    ASSERT_TRUE(pc_snapshot_image_store_load(saved.data(), saved.size())) << SDL_GetError();
    const GsImageSlot& slot = pc_gs_image_slot(12);
    ASSERT_NE(slot.pixels, nullptr);
    EXPECT_EQ(std::memcmp(slot.pixels, pixels.data(), 8), 0);
    EXPECT_EQ(save_store(), saved);
}

// The music service on its virtual device and the effect banks, both on the test disc: the checks
// ask the services too, so they run here.
class QuickStateServiceBlocks : public QuickStateServices {
protected:
    void SetUp() override {
        QuickStateServices::SetUp();
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
        disc = folder.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
        pc_bgm_use_virtual_device(true);
        ASSERT_TRUE(pc_bgm_open(disc.c_str())) << SDL_GetError();
        ASSERT_TRUE(pc_sfx_load(disc.c_str())) << SDL_GetError();
    }
    void TearDown() override {
        pc_sfx_shutdown();
        pc_bgm_close();
        pc_bgm_use_virtual_device(false);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        QuickStateServices::TearDown();
    }

    TempFolder folder;
    std::string disc;
};

Bytes music_block() {
    Bytes block(SNAPSHOT_MUSIC_BYTES);
    EXPECT_TRUE(pc_snapshot_music_capture(block.data()));
    return block;
}

Bytes effects_block() {
    Bytes block(SNAPSHOT_EFFECTS_BYTES);
    EXPECT_TRUE(pc_snapshot_effects_capture(block.data()));
    return block;
}

TEST_F(QuickStateServiceBlocks, MusicAndEffectBlocksThatTheServicesWouldRefuseFailTheCheck) {
    MusicTrackRecord tracks[bgm_track_count]{};
    tracks[0] = {.start = 2048 * 40, .length = 1024 * 300, .position = 1024 * 7, .gain1 = 1.0f, .gain2 = 0.5f,
                 .active = 1, .running = 1, .loop = 1};
    EffectSnapshot effects{};
    // Sound 49 of the test disc loops, so its voice may carry the loop flag.
    effects.voices[3] = {.sound = 50, .position = 10, .fraction = 44099, .volume = 255, .channel = -1, .loop = 1};
    effects.cursor = 15;
    std::uint8_t music[SNAPSHOT_MUSIC_BYTES];
    std::uint8_t voices[SNAPSHOT_EFFECTS_BYTES];
    std::memcpy(music, tracks, sizeof music);
    std::memcpy(voices, &effects, sizeof voices);
    const Bytes running_music = music_block(), running_effects = effects_block();
    EXPECT_TRUE(pc_snapshot_music_check(music));
    EXPECT_TRUE(pc_snapshot_effects_check(voices));
    EXPECT_EQ(music_block(), running_music) << "a check installs nothing";
    EXPECT_EQ(effects_block(), running_effects) << "a check installs nothing";

    struct MusicCase {
        const char* name;
        void (*damage)(MusicTrackRecord& r);
    };
    const MusicCase music_cases[] = {
        {"start inside a sector", [](MusicTrackRecord& r) { r.start += 1; }},
        {"length inside a block", [](MusicTrackRecord& r) { r.length += 2; }},
        {"position past the end", [](MusicTrackRecord& r) { r.position = r.length + 1024; }},
        {"gain above 1", [](MusicTrackRecord& r) { r.gain2 = 1.5f; }},
        {"negative gain", [](MusicTrackRecord& r) { r.gain1 = -0.25f; }},
        {"flag not 0 or 1", [](MusicTrackRecord& r) { r.loop = 2; }},
        {"reserved byte set", [](MusicTrackRecord& r) { r.reserved[3] = 1; }},
        // Refused only by the music service itself.
        {"running without active", [](MusicTrackRecord& r) { r.active = 0; }},
        {"active with no length", [](MusicTrackRecord& r) { r.length = 0; r.position = 0; }},
        {"position off a frame", [](MusicTrackRecord& r) { r.position += 2; }},
        {"end past the last byte offset", [](MusicTrackRecord& r) { r.start = UINT64_MAX - 2047; }},
    };
    for (const MusicCase& c : music_cases) {
        SCOPED_TRACE(c.name);
        MusicTrackRecord damaged[bgm_track_count];
        std::memcpy(damaged, tracks, sizeof damaged);
        c.damage(damaged[0]);
        std::memcpy(music, damaged, sizeof music);
        EXPECT_FALSE(pc_snapshot_music_check(music));
    }

    struct EffectCase {
        const char* name;
        void (*damage)(EffectSnapshot& s);
    };
    const EffectCase effect_cases[] = {
        {"cursor past the voices", [](EffectSnapshot& s) { s.cursor = sfx_voice_count; }},
        {"sound past the banks", [](EffectSnapshot& s) { s.voices[3].sound = sfx_sound_count + 1; }},
        {"volume above 255", [](EffectSnapshot& s) { s.voices[3].volume = 256; }},
        {"fraction of a whole sample", [](EffectSnapshot& s) { s.voices[3].fraction = sfx_output_rate; }},
        {"loop not 0 or 1", [](EffectSnapshot& s) { s.voices[3].loop = 2; }},
        // Refused only by the mixer itself, against its loaded sounds.
        {"position past the sound", [](EffectSnapshot& s) { s.voices[3].position = 1u << 24; }},
        {"looped voice of a sound without a loop", [](EffectSnapshot& s) { s.voices[3].sound = 56; }},
    };
    for (const EffectCase& c : effect_cases) {
        SCOPED_TRACE(c.name);
        EffectSnapshot damaged = effects;
        c.damage(damaged);
        std::memcpy(voices, &damaged, sizeof voices);
        EXPECT_FALSE(pc_snapshot_effects_check(voices));
    }

    // Without the music worker and the effect sounds no block with a track or a voice is taken.
    std::memcpy(voices, &effects, sizeof voices);
    pc_sfx_shutdown();
    EXPECT_FALSE(pc_snapshot_effects_check(voices));
    std::memcpy(music, tracks, sizeof music);
    pc_bgm_close();
    EXPECT_FALSE(pc_snapshot_music_check(music));
}

TEST_F(QuickStateServices, RemovingTheServicesPutsTheEmptyFormsBack) {
    std::uint8_t pixel = 3;
    ASSERT_TRUE(upload({.dbp = 1, .psm = gs_psm_t8, .w = 1, .h = 1}, &pixel));
    EXPECT_GT(save_store().size(), 2u);
    pc_quick_state_services_remove();
    EXPECT_EQ(save_store(), (Bytes{0x00, 0x40}));
    std::uint8_t music[SNAPSHOT_MUSIC_BYTES]{};
    music[0] = 8;  // a start the installed check would take
    EXPECT_FALSE(pc_snapshot_music_check(music));
}

}  // namespace
