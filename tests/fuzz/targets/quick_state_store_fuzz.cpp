// The graphics-memory image store of a "quick.state" payload, which follows the snapshot's fixed
// part. The input is the store; the target puts the running game's own fixed part before it and
// writes the payload with the state writer, under the running module's header. A refused payload
// leaves the running game byte-identical.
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
    seeds.add("running", FuzzBytes(running).subspan(fixed));
    // The end marker alone: an empty store.
    seeds.add("empty", std::vector<std::uint8_t>{0x00, 0x40});
}

void fuzz_one_input(FuzzBytes store) {
    const auto fixed = static_cast<std::ptrdiff_t>(fuzz_game_fixed_size());
    std::vector<std::uint8_t> payload(running.begin(), running.begin() + fixed);
    payload.insert(payload.end(), store.begin(), store.end());
    fuzz_game_write_state(state_path, payload);
    fuzz_game_load_state(state_path, running);
}
