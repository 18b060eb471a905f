// The sound-effect loader: the input is the bank "\DATA\SE1.VAG;1" on the test disc, beside its
// six other banks. The loader either keeps no sound at all (a refused bank set) or all 56, which
// the mixer plays, looped and not, sixteen voices at a time, without leaving their samples.
#include <memory>
#include <string>
#include <vector>

#include "platform/sound/sfx.hpp"
#include "platform/sound/sfx_adpcm.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

std::unique_ptr<FuzzDisc> disc;

}  // namespace

void fuzz_setup() {
    disc = std::make_unique<FuzzDisc>(std::vector<FuzzDiscFile>{{"\\DATA\\SE1.VAG;1", sfx_bank_bytes_max + 2048}});
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    for (int bank = 1; bank <= 7; ++bank) {
        const std::string name = "SE" + std::to_string(bank) + ".VAG";
        seeds.add(name, test_disc_file("\\DATA\\" + name + ";1"));
    }
}

void fuzz_one_input(FuzzBytes input) {
    if (!disc->write({input})) return;
    if (!pc_sfx_load(disc->path().c_str())) {
        for (std::uint32_t id = 0; id < 256; ++id) {
            FUZZ_REQUIRE(!pc_sfx_play(id, sfx_volume_max), "a refused bank set leaves no sound loaded");
        }
        return;
    }
    // Long enough for the shortest loops to wrap many times.
    std::vector<float> out(4096);
    for (std::uint32_t first = 0; first < 2 * sfx_sound_count; first += sfx_voice_count) {
        for (std::uint32_t k = first; k < first + sfx_voice_count && k < 2 * sfx_sound_count; ++k) {
            const std::uint32_t id = (k / 2) | (k % 2 ? sfx_id_loop_bit : 0);
            FUZZ_REQUIRE(pc_sfx_play(id, sfx_volume_max), "every sound of an accepted bank set plays");
        }
        FUZZ_REQUIRE(pc_sfx_render(out.data(), out.size()), "the mixer renders");
        pc_sfx_stop_all();
    }
    pc_sfx_shutdown();
}
