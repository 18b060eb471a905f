// A sound-effect bank: the input is one bank file, decoded into a table that already holds the
// sounds of another bank, with the room the loader would leave. The decoder refuses the bank as a
// whole, leaving the table as it was, or appends its sounds, each a whole number of blocks with
// its loop inside it, and leaves the sounds already there alone. (sound_load_fuzz.cpp takes the
// bank through the loader and the mixer.)
#include <string>
#include <vector>

#include "platform/sound/sfx.hpp"
#include "platform/sound/sfx_adpcm.hpp"
#include "tests/fuzz/support/fuzz_disc.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

// A table that already holds the sounds of another bank, and the room left after them.
std::vector<EffectSound> earlier_sounds;
std::uint32_t room;

bool same_sound(const EffectSound& a, const EffectSound& b) {
    return a.samples == b.samples && a.length == b.length && a.rate == b.rate && a.loop_start == b.loop_start &&
           a.loop_end == b.loop_end;
}

void check_sound(const EffectSound& sound) {
    FUZZ_REQUIRE(sound.length > 0 && sound.length == sound.samples.size() &&
                     sound.length % adpcm_block_samples == 0,
                 "a decoded sound holds whole blocks of samples");
    FUZZ_REQUIRE(sound.rate >= 1 && sound.rate <= vag_rate_max, "a decoded sound's rate is in range");
    FUZZ_REQUIRE(sound.loop_end == 0 || (sound.loop_end == sound.length && sound.loop_start < sound.loop_end),
                 "a decoded loop lies inside its sound");
}

void decode_into_table(FuzzBytes bank) {
    std::vector<EffectSound> table = earlier_sounds;
    if (!pc_sfx_decode_bank(bank, room, table)) {
        FUZZ_REQUIRE(table.size() == earlier_sounds.size(), "a refused bank adds no sound");
        for (std::size_t i = 0; i < table.size(); ++i) {
            FUZZ_REQUIRE(same_sound(table[i], earlier_sounds[i]), "a refused bank changes no sound");
        }
        return;
    }
    FUZZ_REQUIRE(table.size() > earlier_sounds.size() && table.size() - earlier_sounds.size() <= room,
                 "an accepted bank adds between one sound and the room left");
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i < earlier_sounds.size()) {
            FUZZ_REQUIRE(same_sound(table[i], earlier_sounds[i]), "an accepted bank changes no earlier sound");
        } else {
            check_sound(table[i]);
        }
    }
}

}  // namespace

void fuzz_setup() {
    const std::vector<std::uint8_t> bank = test_disc_file("\\DATA\\SE7.VAG;1");
    FUZZ_REQUIRE(pc_sfx_decode_bank(bank, sfx_sound_count, earlier_sounds), "the test disc's bank 7 decodes");
    room = sfx_sound_count - static_cast<std::uint32_t>(earlier_sounds.size());
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    for (int bank = 1; bank <= 7; ++bank) {
        const std::string name = "SE" + std::to_string(bank) + ".VAG";
        seeds.add(name, test_disc_file("\\DATA\\" + name + ";1"));
    }
}

void fuzz_one_input(FuzzBytes input) {
    decode_into_table(input);
}
