// The seven sound-effect banks "\DATA\SE1.VAG;1" to "\DATA\SE7.VAG;1", which the platform layer
// finds as "DATA/SE1.VAG" to "DATA/SE7.VAG" and reads whole (at most 1048576 bytes each).
//
// Each bank holds eight of the 56 effects in the console's ADPCM format, sound 0 first. Every
// effect is a tone of its own pitch, 220 Hz times 2^(n/12) for sound n, so a recording of the mixer
// names the sound that played; every seventh effect has noise over its tone, which also makes the
// encoder reach for every filter. The six sounds the game plays looped (1, 9, 17, 36, 44 and 49)
// carry a loop: a short rise, then a steady stretch holding a whole number of periods, so the loop
// joins without a click. The other effects fade out. Half of the effects end with an empty end
// block, the others with the end flag on their last block of samples.
#include "tools/test_disc/test_disc_local.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "tools/test_disc/adpcm_encoder.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr int bank_count = 7;
constexpr int sounds_per_bank = 8;
constexpr std::array<int, 6> looped_sounds{1, 9, 17, 36, 44, 49};
constexpr std::size_t block_samples = 28;
constexpr std::size_t rise_blocks = 2;    // before the loop
constexpr std::size_t loop_blocks = 40;   // the steady stretch that repeats

std::string bank_path(int bank) { return "\\DATA\\SE" + std::to_string(bank) + ".VAG;1"; }

bool is_looped(int sound) { return std::find(looped_sounds.begin(), looped_sounds.end(), sound) != looped_sounds.end(); }

// The voices' bank plays at the output rate, the others at half of it.
std::uint32_t bank_rate(int bank) { return bank == bank_count ? 44100 : 22050; }

std::vector<std::uint8_t> effect_entry(int sound, std::uint32_t rate) {
    double frequency = 220.0 * std::pow(2.0, sound / 12.0);
    AdpcmEncodeOptions options;
    options.ending = (sound % 2 == 0) ? AdpcmEnding::last_block_flag : AdpcmEnding::empty_end_block;
    std::size_t length = 0;
    if (is_looped(sound)) {
        const std::size_t loop_length = loop_blocks * block_samples;
        const double periods = std::max(1.0, std::round(frequency * static_cast<double>(loop_length) / rate));
        frequency = periods * rate / static_cast<double>(loop_length);
        length = (rise_blocks + loop_blocks) * block_samples;
        options.loop = AdpcmLoop{static_cast<std::uint32_t>(rise_blocks)};
    } else {
        length = static_cast<std::size_t>(rate * (0.15 + 0.004 * sound));
    }

    std::vector<std::int16_t> samples(length);
    std::uint32_t seed = 0x9E3779B9u * static_cast<std::uint32_t>(sound + 1);
    const std::size_t rise = rise_blocks * block_samples;
    for (std::size_t i = 0; i < length; ++i) {
        double envelope = 1.0;
        if (i < rise) envelope = static_cast<double>(i) / rise;
        else if (!options.loop) envelope = 1.0 - static_cast<double>(i - rise) / static_cast<double>(length - rise);
        double value = std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
        if (sound % 7 == 3) {
            seed = seed * 1664525u + 1013904223u;
            value = 0.6 * value + 0.4 * (static_cast<double>(seed >> 16) / 32768.0 - 1.0);
        }
        samples[i] = static_cast<std::int16_t>(std::lround(12000.0 * envelope * value));
    }
    return vag_entry(adpcm_encode(samples, options), rate);
}

}  // namespace

std::vector<std::string> sound_bank_paths() {
    std::vector<std::string> paths;
    for (int bank = 1; bank <= bank_count; ++bank) paths.push_back(bank_path(bank));
    return paths;
}

void add_sound_banks(iso::Image& image) {
    for (int bank = 1; bank <= bank_count; ++bank) {
        std::vector<std::vector<std::uint8_t>> entries;
        for (int k = 0; k < sounds_per_bank; ++k)
            entries.push_back(effect_entry((bank - 1) * sounds_per_bank + k, bank_rate(bank)));
        add_file(image, bank_path(bank), sound_bank(entries));
    }
}

}  // namespace test_disc
