// End to end through a real SDL audio device: SDL's "disk" driver writes what the device plays to
// a file. After a music start, the game's start check over some frames and the resume, the file
// holds the test disc's tone of that track, told apart by frequency rather than by bytes (the
// device may convert, and its file begins with the silence of the paused track).
//
// Its own program: the driver is chosen before SDL's audio starts, overriding the headless
// environment's dummy driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "platform/sound/bgm.hpp"
#include "platform/disc/disc_image.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

// The power of one frequency in the samples (Goertzel), normalised by the length.
double tone_power(const std::vector<double>& samples, double frequency, double rate) {
    const double w = 2.0 * std::numbers::pi * frequency / rate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (double x : samples) {
        const double s0 = x + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    const double n = static_cast<double>(samples.size());
    return power / (n * n);
}

// One channel of the device's interleaved output, as numbers at full scale 1.0.
std::vector<double> channel_samples(const std::string& bytes, const SDL_AudioSpec& spec, int channel) {
    const int width = SDL_AUDIO_BYTESIZE(spec.format);
    const std::size_t frame = static_cast<std::size_t>(width) * static_cast<std::size_t>(spec.channels);
    std::vector<double> out;
    for (std::size_t at = static_cast<std::size_t>(width) * static_cast<std::size_t>(channel); at + static_cast<std::size_t>(width) <= bytes.size(); at += frame) {
        const char* p = bytes.data() + at;
        if (spec.format == SDL_AUDIO_S16LE) {
            std::int16_t v;
            std::memcpy(&v, p, 2);
            out.push_back(v / 32768.0);
        } else if (spec.format == SDL_AUDIO_S32LE) {
            std::int32_t v;
            std::memcpy(&v, p, 4);
            out.push_back(v / 2147483648.0);
        } else if (spec.format == SDL_AUDIO_F32LE) {
            float v;
            std::memcpy(&v, p, 4);
            out.push_back(v);
        }
    }
    return out;
}

TEST(MusicOnTheDiskDriver, TheDevicePlaysTheStartedTracksTone) {
    TempFolder folder;
    const std::string disc = folder.file("disc.iso");
    const std::string output = folder.file("audio.raw");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    DiscImage* image = disc_image_open(disc.c_str());
    ASSERT_NE(image, nullptr);
    DiscExtent bgm1{};
    ASSERT_TRUE(disc_image_find(image, "\\BGM\\BGM1.D2;1", &bgm1));
    disc_image_close(image);

    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, output.c_str(), SDL_HINT_OVERRIDE);
    // The device plays at a quarter of real time, so a worker held up on a busy machine (tests run
    // side by side) still refills the stream before it runs dry.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_TIMESCALE, "4", SDL_HINT_OVERRIDE);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO)) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    ASSERT_TRUE(pc_bgm_open(disc.c_str())) << SDL_GetError();

    SDL_AudioSpec device{};
    ASSERT_TRUE(SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(pc_bgm_stream(0)), &device, nullptr))
        << SDL_GetError();
    ASSERT_TRUE(device.format == SDL_AUDIO_S16LE || device.format == SDL_AUDIO_S32LE ||
                device.format == SDL_AUDIO_F32LE)
        << "device format " << device.format;
    ASSERT_GE(device.channels, 2);

    // The game's music start (repeating, so the tone lasts), then its start check once a frame
    // until the worker has queued data, then the resume.
    ASSERT_EQ(pc_sound_command(0x80C0, 0, 0, 0), 0);
    ASSERT_EQ(pc_sound_command(0x160, static_cast<std::int32_t>(bgm1.size), static_cast<std::int32_t>(bgm1.sector), 0), 0);
    bool resumed = false;
    for (int frame = 0; frame < 600 && !resumed; ++frame) {
        SDL_Delay(16);
        const int status = pc_sound_command(0x100, 0, 0, 0);
        ASSERT_GE(status, 0) << "the track fell into error";
        if (status == 0) resumed = pc_sound_command(0x150, 0, 0, 0) == 0;
    }
    ASSERT_TRUE(resumed);
    // Frames go on until the device has written well over the window analysed below (a loaded
    // machine may write more slowly than real time; the bound only guards against a hang).
    const double rate = device.freq;
    const auto frame_bytes = static_cast<std::uintmax_t>(SDL_AUDIO_FRAMESIZE(device));
    const auto window_frames = static_cast<std::size_t>(rate * 0.4);
    std::error_code error;
    const std::uintmax_t at_resume = std::filesystem::file_size(output, error);
    for (int frame = 0; frame < 2000; ++frame) {
        SDL_Delay(16);
        const std::uintmax_t now = std::filesystem::file_size(output, error);
        if (!error && now >= at_resume + 2 * window_frames * frame_bytes) break;
    }
    pc_bgm_close();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    // The file begins with the silence of the paused track, and a stream that ran dry on a busy
    // machine leaves gaps: the analysis takes the frames that carry sound.
    const std::string bytes = read_file(output);
    const std::vector<double> all_left = channel_samples(bytes, device, 0);
    const std::vector<double> all_right = channel_samples(bytes, device, 1);
    std::vector<double> left, right;
    for (std::size_t k = 0; k < all_left.size() && left.size() < window_frames; ++k) {
        if (all_left[k] == 0.0 && all_right[k] == 0.0) continue;
        left.push_back(all_left[k]);
        right.push_back(all_right[k]);
    }
    ASSERT_EQ(left.size(), window_frames) << "too little music was written";
    // Track 1 of the disc: left 48000/96 = 500 Hz, right 48000/144 = 333.3 Hz. Its neighbours in
    // the table sit at 48000/104 and 48000/112 on the left.
    const double own = tone_power(left, 500.0, rate);
    EXPECT_GT(std::sqrt(own), 0.03) << "the tone is there at a hearable level";
    EXPECT_GT(own, 20 * tone_power(left, 48000.0 / 104, rate)) << "not track 2's tone";
    EXPECT_GT(own, 20 * tone_power(left, 48000.0 / 112, rate)) << "not track 3's tone";
    EXPECT_GT(own, 20 * tone_power(left, 333.33, rate)) << "the channels are not swapped";
    EXPECT_GT(tone_power(right, 48000.0 / 144, rate), 20 * tone_power(right, 500.0, rate));
}

}  // namespace
