// The seven sound-effect banks "\DATA\SE1.VAG;1" to "\DATA\SE7.VAG;1", which the platform layer
// finds as "DATA/SE1.VAG" to "DATA/SE7.VAG" and reads whole (at most 1048576 bytes each).
//
// Placeholders today: later issues replace this placeholder with the real format (an entry
// table followed by ADPCM sounds). Each bank has its own size, so a swapped bank shows in the
// sizes as well as in the tags.
#include "tools/test_disc/test_disc_local.hpp"

#include <string>

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr int bank_count = 7;

std::string bank_path(int bank) { return "\\DATA\\SE" + std::to_string(bank) + ".VAG;1"; }
std::uint32_t bank_size(int bank) { return 16384 + 1536 * static_cast<std::uint32_t>(bank) - 1; }

}  // namespace

std::vector<std::string> sound_bank_paths() {
    std::vector<std::string> paths;
    for (int bank = 1; bank <= bank_count; ++bank) paths.push_back(bank_path(bank));
    return paths;
}

void add_sound_banks(iso::Image& image) {
    for (int bank = 1; bank <= bank_count; ++bank) {
        const std::string path = bank_path(bank);
        add_placeholder(image, {path, bank_size(bank)});
    }
}

}  // namespace test_disc
