// The whole "quick.state" file: the input is the file, header and payload, loaded into the
// running game as the load key does. The seeds are state files that the running game wrote
// itself (the save key's writer); a refused file leaves the game byte-identical.
#include <string>
#include <vector>

#include "module/quick_state.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

std::vector<std::uint8_t> running;
std::string state_path;

}  // namespace

void fuzz_setup() {
    running = fuzz_game_start();
    state_path = fuzz_scratch_path("quick.state");
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    FUZZ_REQUIRE(pc_game_save(state_path.c_str(), fuzz_game_mode, fuzz_game_build), "the running game saves");
    const std::vector<std::uint8_t> file = fuzz_read_file(state_path);
    seeds.add("saved.state", file);
    seeds.add("header-only.state", FuzzBytes(file).first(QUICK_STATE_HEADER_BYTES));
    seeds.add("other-mode.state", [&] {
        std::vector<std::uint8_t> other = file;
        other[offsetof(QuickStateHeader, mode)] = 2;
        return other;
    }());
}

void fuzz_one_input(FuzzBytes file) {
    if (!fuzz_write_file(state_path, file)) return;
    fuzz_game_load_state(state_path, running);
}
