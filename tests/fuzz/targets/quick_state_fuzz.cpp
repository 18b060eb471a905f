// The fixed part of a "quick.state" payload: every block and frame region of the gameplay
// snapshot. The input is that part; the target appends the running game's own image store and
// writes the payload with the state writer, under the running module's header, so that the fuzzer
// works on the blocks. The running game is play-mode on the test disc with music and effects
// playing; a refused payload leaves it byte-identical. (quick_state_store_fuzz.cpp fuzzes the
// image store, quick_state_file_fuzz.cpp the whole file with its header.)
#include <string>
#include <vector>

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
    const std::size_t fixed = fuzz_game_fixed_size();
    seeds.add("running", FuzzBytes(running).first(fixed));
    FUZZ_REQUIRE(fuzz_game_step(7), "the game plays on");
    seeds.add("later", FuzzBytes(fuzz_game_snapshot()).first(fixed));
}

void fuzz_one_input(FuzzBytes fixed) {
    std::vector<std::uint8_t> payload(fixed.begin(), fixed.end());
    payload.insert(payload.end(), running.begin() + static_cast<std::ptrdiff_t>(fuzz_game_fixed_size()), running.end());
    fuzz_game_write_state(state_path, payload);
    fuzz_game_load_state(state_path, running);
}
