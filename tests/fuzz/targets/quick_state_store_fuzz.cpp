// The graphics-memory image store of a "quick.state" payload, which follows the snapshot's fixed
// part. The input patches the running game's own image store (fuzz_game_patched); the target puts
// it behind the running fixed part and gives the payload to the snapshot's check as the load key
// would, without a file or its checksum. A refused payload leaves the running game
// byte-identical; an accepted one plays its next frames, drawing included.
#include <vector>

#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

std::vector<std::uint8_t> running;
std::vector<std::uint8_t> running_store;
std::vector<std::uint8_t> payload;

std::vector<std::uint8_t> le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24)};
}

}  // namespace

void fuzz_setup() {
    running = fuzz_game_start();
    running_store.assign(running.begin() + static_cast<std::ptrdiff_t>(fuzz_game_fixed_size()), running.end());
    payload = running;
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    seeds.add("running", le32(0));
    // The whole store cut, then the end marker alone: an empty store.
    std::vector<std::uint8_t> empty = le32(static_cast<std::uint32_t>(running_store.size()));
    for (const std::uint8_t b : {0, 0, 0, 0, 2, 0x00, 0x40}) empty.push_back(b);
    seeds.add("empty", empty);
    // The first image's format byte and its width changed, and its first pixel.
    std::vector<std::uint8_t> first = le32(0);
    for (const std::uint8_t b : {2, 0, 0, 0, 1, 0x14, 20, 0, 0, 0, 1, 0xFF}) first.push_back(b);
    seeds.add("first-image", first);
}

void fuzz_one_input(FuzzBytes input) {
    const std::vector<std::uint8_t> store = fuzz_game_patched(running_store, input);
    payload.resize(fuzz_game_fixed_size());
    payload.insert(payload.end(), store.begin(), store.end());
    fuzz_game_try_payload(payload, running);
}
