// A machine where no playback device can be opened: SDL's "disk" driver whose output file lies in
// a folder that does not exist fails every device opening, as a machine without a sound server
// does. The effect mixer and the music still open, log the reason once, keep their state and play
// into nothing at the device's pace; the banks and the disc are still checked.
//
// Its own program: the driver is chosen before SDL's audio starts, overriding the headless
// environment's dummy driver. The silent output runs on the wall clock, so the waits below are
// bounded polls that only guard against a hang.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/disc/disc_image.hpp"
#include "platform/sound/bgm.hpp"
#include "platform/sound/sfx.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

std::vector<std::string> g_warnings;

void SDLCALL record_log(void*, int, SDL_LogPriority priority, const char* message) {
    if (priority == SDL_LOG_PRIORITY_WARN) g_warnings.emplace_back(message);
}

// Polls every 10 ms for at most ten seconds.
template <class Condition>
bool eventually(Condition condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        SDL_Delay(10);
    }
    return condition();
}

bool voice_playing(std::uint32_t sound_plus_one) {
    EffectSnapshot snapshot{};
    if (!pc_sfx_capture(&snapshot)) return false;
    for (const EffectVoiceRecord& voice : snapshot.voices) {
        if (voice.sound == sound_plus_one) return true;
    }
    return false;
}

class NoPlaybackDevice : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, folder.file("no-such-folder/audio.raw").c_str(),
                                SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        const SDL_AudioSpec spec{SDL_AUDIO_F32, 1, 44100};
        SDL_AudioStream* probe = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
        ASSERT_EQ(probe, nullptr) << "the device must not open";
        device_error = SDL_GetError();
        ASSERT_FALSE(device_error.empty());

        disc = folder.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
        DiscImage* image = disc_image_open(disc.c_str());
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(disc_image_find(image, "\\BGM\\BGM1.D2;1", &bgm1));
        disc_image_close(image);

        g_warnings.clear();
        SDL_GetLogOutputFunction(&previous_output, &previous_userdata);
        SDL_SetLogOutputFunction(record_log, nullptr);
    }
    void TearDown() override {
        pc_bgm_close();
        pc_sfx_shutdown();
        SDL_SetLogOutputFunction(previous_output, previous_userdata);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The module's start-up order: banks, effect device, music.
    void open_sound() {
        ASSERT_TRUE(pc_sfx_load(disc.c_str())) << SDL_GetError();
        ASSERT_TRUE(pc_sfx_open_device()) << SDL_GetError();
        ASSERT_TRUE(pc_bgm_open(disc.c_str())) << SDL_GetError();
    }

    TempFolder folder;
    std::string disc;
    std::string device_error;
    DiscExtent bgm1{};
    SDL_LogOutputFunction previous_output = nullptr;
    void* previous_userdata = nullptr;
};

TEST_F(NoPlaybackDevice, SoundOpensSilentlyAndSaysWhyOnce) {
    open_sound();
    EXPECT_EQ(g_warnings, std::vector<std::string>{"No audio playback device (" + device_error +
                                                   "): the game plays on without sound"});
    EXPECT_FALSE(pc_sfx_open_device()) << "still once only";

    // Closed and opened again (the next module run): said again, once.
    pc_bgm_close();
    pc_sfx_shutdown();
    g_warnings.clear();
    open_sound();
    EXPECT_EQ(g_warnings.size(), 1u);
}

TEST_F(NoPlaybackDevice, EffectsPlayToTheirEndAndKeepTheirState) {
    open_sound();
    // Sound 0 lasts 0.15 s; sound 1 loops until stopped.
    const std::uint64_t played_at = SDL_GetTicks();
    ASSERT_EQ(pc_sound_command(0x500, 0, 255, 0), 0);
    ASSERT_EQ(pc_sound_command(0x580, 0x81, 200, 3), 0);
    EffectSnapshot snapshot{};
    ASSERT_TRUE(pc_sfx_capture(&snapshot));
    EXPECT_EQ(snapshot.voices[0].sound, 1u);
    EXPECT_EQ(snapshot.voices[1].sound, 2u);
    EXPECT_EQ(snapshot.voices[1].channel, 3);
    EXPECT_EQ(snapshot.cursor, 2u);

    EXPECT_TRUE(eventually([] { return !voice_playing(1); })) << "the one-shot sound was played to its end";
    EXPECT_GE(SDL_GetTicks() - played_at, 100u) << "at the pace of a device, not at once";
    EXPECT_TRUE(voice_playing(2)) << "the loop plays on";
    ASSERT_TRUE(pc_sfx_capture(&snapshot));
    EXPECT_TRUE(pc_sfx_restore(&snapshot));
    pc_sfx_stop_channel(3);
    EXPECT_FALSE(voice_playing(2));
}

TEST_F(NoPlaybackDevice, MusicRunsToItsEndAndKeepsItsState) {
    open_sound();
    // The first 4096 bytes of track 1 of the disc, once: 1024 frames, about 21 ms.
    ASSERT_EQ(pc_sound_command(0x80C0, 2, 0, 0), 0);
    ASSERT_EQ(pc_sound_command(0x160, 4096, static_cast<std::int32_t>(bgm1.sector), 0), 0);
    EXPECT_TRUE(pc_bgm_track_paused(0));
    ASSERT_TRUE(eventually([] { return pc_sound_command(0x100, 0, 0, 0) == 0; })) << "the worker queues the file";
    ASSERT_EQ(pc_sound_command(0x150, 0, 0, 0), 0);
    EXPECT_FALSE(pc_bgm_track_paused(0));

    MusicTrackRecord records[bgm_track_count]{};
    ASSERT_TRUE(pc_bgm_capture(records));
    EXPECT_EQ(records[0].active, 1);
    EXPECT_EQ(records[0].length, 4096u);

    EXPECT_TRUE(eventually([] { return pc_sound_command(0x80B0, 0, 0, 0) == 0; }))
        << "the track stops running once it has been played out";
    EXPECT_TRUE(pc_bgm_track_paused(0));
    EXPECT_EQ(pc_sound_command(0x100, 0, 0, 0), 1);

    // A restored running track resumes and plays out again.
    records[0].position = 0;
    ASSERT_TRUE(pc_bgm_restore(records));
    EXPECT_EQ(pc_sound_command(0x80B0, 0, 0, 0), 0x1000);
    EXPECT_TRUE(eventually([] { return pc_sound_command(0x80B0, 0, 0, 0) == 0; }));
}

TEST_F(NoPlaybackDevice, TheBanksAndTheDiscAreStillChecked) {
    iso::Image tree = test_disc::build_test_disc();
    std::erase_if(tree.files, [](const iso::File& f) { return f.path == "DATA/SE3.VAG;1"; });
    const std::string damaged = folder.file("damaged.iso");
    ASSERT_TRUE(iso::save_file(damaged, iso::build_image(tree)));
    EXPECT_FALSE(pc_sfx_load(damaged.c_str()));
    EXPECT_STREQ(SDL_GetError(), "Unable to decode sound bank DATA/SE3.VAG");
    EXPECT_FALSE(pc_sfx_open_device()) << "no banks, no playback";

    const std::string missing = folder.file("missing.iso");
    EXPECT_FALSE(pc_bgm_open(missing.c_str()));
    EXPECT_EQ(std::string(SDL_GetError()), "Could not open the disc image " + missing + " for music");
    EXPECT_TRUE(g_warnings.empty());
}

}  // namespace
