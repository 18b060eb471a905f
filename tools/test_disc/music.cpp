// Music: the 26 streams under "\BGM\", in their real form. A music file is raw PCM with no
// header: 48000 Hz, two channels, signed 16-bit little-endian samples, in blocks of 1024 bytes
// that hold 256 left samples and then the 256 right samples of the same 256 frames. Each test
// track is a short triangle tone of its own pitch, with the right channel a fifth below the
// left, so a listener or a capture can tell the tracks and the channels apart, and a player that
// forgets to de-interleave the blocks produces an audible jump every 256 frames.
#include "tools/test_disc/test_disc_local.hpp"

#include <cstdio>

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr std::uint32_t music_block_bytes = 1024;
constexpr std::uint32_t frames_per_block = 256;
// About a third of a second per track: long enough to hear, short enough to keep the disc small.
constexpr std::uint32_t music_blocks = 64;
constexpr int tone_amplitude = 6000;

// Track t's left period in frames (500 Hz for the first track, lower for each next one); the
// right channel's period is half as long again.
int left_period(std::size_t track) { return 96 + 8 * static_cast<int>(track); }
int right_period(std::size_t track) { return left_period(track) * 3 / 2; }

// Integer arithmetic only, so every build of the tool writes the same bytes.
std::int16_t triangle(std::uint32_t frame, int period) {
    const long long step = frame % static_cast<std::uint32_t>(period);
    const long long phase = 4LL * tone_amplitude * step / period;  // 0 to 4 amplitudes
    const long long value =
        phase < 2 * tone_amplitude ? phase - tone_amplitude : 3 * tone_amplitude - phase;
    return static_cast<std::int16_t>(value);
}

void put_sample(std::uint8_t* at, std::int16_t sample) {
    const auto bits = static_cast<std::uint16_t>(sample);
    at[0] = static_cast<std::uint8_t>(bits);
    at[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::vector<std::uint8_t> music_track(std::size_t track) {
    std::vector<std::uint8_t> bytes(std::size_t{music_blocks} * music_block_bytes);
    for (std::uint32_t block = 0; block < music_blocks; ++block) {
        std::uint8_t* left = bytes.data() + std::size_t{block} * music_block_bytes;
        std::uint8_t* right = left + music_block_bytes / 2;
        for (std::uint32_t j = 0; j < frames_per_block; ++j) {
            const std::uint32_t frame = block * frames_per_block + j;
            put_sample(left + 2 * j, triangle(frame, left_period(track)));
            put_sample(right + 2 * j, triangle(frame, right_period(track)));
        }
    }
    return bytes;
}

}  // namespace

std::vector<std::string> music_paths() {
    // Two sets of 13 streams, numbered 1 to 13 and 21 to 33, in the game's table order.
    std::vector<std::string> paths;
    for (int first : {1, 21}) {
        for (int n = first; n < first + 13; ++n) {
            char path[32];
            std::snprintf(path, sizeof path, "\\BGM\\BGM%d.D2;1", n);
            paths.emplace_back(path);
        }
    }
    return paths;
}

void add_music_files(iso::Image& image) {
    const std::vector<std::string> paths = music_paths();
    for (std::size_t track = 0; track < paths.size(); ++track)
        add_file(image, paths[track], music_track(track));
}

}  // namespace test_disc
