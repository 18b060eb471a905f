// The fixed part of a "quick.state" payload: every block and frame region of the gameplay
// snapshot. The input patches the running game's own fixed part (fuzz_game_patched); the target
// appends the running image store and writes the payload under the running module's header
// (mode, build identity, length and CRC), so that the fuzzer works on the blocks. The running
// game is play-mode on the test disc with music and effects playing; a refused payload leaves it
// byte-identical. (quick_state_store_fuzz.cpp fuzzes the image store, quick_state_file_fuzz.cpp
// the whole file with its header.)
#include <string>
#include <vector>

#include "module/quick_state.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

std::vector<std::uint8_t> running;
std::vector<std::uint8_t> running_fixed;
std::string state_path;

}  // namespace

void fuzz_setup() {
    running = fuzz_game_start();
    running_fixed.assign(running.begin(), running.begin() + static_cast<std::ptrdiff_t>(fuzz_game_fixed_size()));
    state_path = fuzz_scratch_path("quick.state");
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    seeds.add("running", std::vector<std::uint8_t>{0, 0, 0, 0});
    FUZZ_REQUIRE(fuzz_game_step(7), "the game plays on");
    const std::vector<std::uint8_t> later = fuzz_game_snapshot();
    seeds.add("later", fuzz_game_patch_between(running_fixed, FuzzBytes(later).first(running_fixed.size())));
    FUZZ_REQUIRE(pc_snapshot_restore(running.data(), running.size()), "the running game's own snapshot restores");
    seeds.add("cut", std::vector<std::uint8_t>{0x10, 0, 0, 0});
}

void fuzz_one_input(FuzzBytes input) {
    std::vector<std::uint8_t> payload = fuzz_game_patched(running_fixed, input);
    payload.insert(payload.end(), running.begin() + static_cast<std::ptrdiff_t>(running_fixed.size()), running.end());
    fuzz_game_write_state(state_path, payload);
    fuzz_game_load_state(state_path, running);
}
