// The graphics-memory image store of a "quick.state" payload, which follows the snapshot's fixed
// part. The input patches the running game's own image store (fuzz_game_patched); the target
// puts the running fixed part before it and writes the payload under the running module's
// header. A refused payload leaves the running game byte-identical.
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

std::vector<std::uint8_t> running;
std::vector<std::uint8_t> running_store;
std::string state_path;

}  // namespace

void fuzz_setup() {
    running = fuzz_game_start();
    running_store.assign(running.begin() + static_cast<std::ptrdiff_t>(fuzz_game_fixed_size()), running.end());
    state_path = fuzz_scratch_path("quick.state");
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    seeds.add("running", std::vector<std::uint8_t>{0, 0, 0, 0});
    // The whole store cut, then the end marker alone: an empty store.
    const auto size = static_cast<std::uint32_t>(running_store.size());
    seeds.add("empty", std::vector<std::uint8_t>{static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                                                 static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24),
                                                 0, 0, 0, 0, 2, 0x00, 0x40});
}

void fuzz_one_input(FuzzBytes input) {
    std::vector<std::uint8_t> payload(running.begin(), running.begin() + static_cast<std::ptrdiff_t>(fuzz_game_fixed_size()));
    const std::vector<std::uint8_t> store = fuzz_game_patched(running_store, input);
    payload.insert(payload.end(), store.begin(), store.end());
    fuzz_game_write_state(state_path, payload);
    fuzz_game_load_state(state_path, running);
}
