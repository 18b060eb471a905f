// The graphics-memory image store of a "quick.state" payload, which follows the snapshot's fixed
// part. The input is a patch input of the running game's own image store (a cut, then patches, as
// fuzz_game_patched reads it), laid over a copy of that store in place and put back after each
// input from the bytes it changed. The store goes to the snapshot's checks with the running fixed
// part before it (fuzz_game_try_store), as the load key's payload would, without a file or its
// checksum. A refused store leaves the running game byte-identical; an accepted one is loaded and
// plays its next frames, drawing included.
#include <algorithm>
#include <vector>

#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

std::vector<std::uint8_t> running;
std::vector<std::uint8_t> running_store;
std::vector<std::uint8_t> store;  // running_store, patched by each input and put back

// The ranges of store that the input changed: the patches' and, from `cut_at` on, the cut and
// anything that grew after it.
std::vector<std::pair<std::size_t, std::size_t>> patched;
std::size_t cut_at;

std::vector<std::uint8_t> le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 24)};
}

// store becomes fuzz_game_patched(running_store, input).
void lay_over(FuzzBytes input) {
    FuzzCursor cursor(input);
    cut_at = running_store.size() - std::min<std::size_t>(cursor.u32(), running_store.size());
    store.resize(cut_at);
    while (!cursor.empty()) {
        const std::size_t at = cursor.u32() % (store.size() + 1);
        const FuzzBytes bytes = cursor.take(cursor.u8());
        if (at + bytes.size() > store.size()) store.resize(at + bytes.size());  // zeros, as fuzz_game_patched grows
        std::copy(bytes.begin(), bytes.end(), store.begin() + static_cast<std::ptrdiff_t>(at));
        patched.emplace_back(at, at + bytes.size());
    }
}

void put_back() {
    store.resize(running_store.size());
    std::copy(running_store.begin() + static_cast<std::ptrdiff_t>(cut_at), running_store.end(),
              store.begin() + static_cast<std::ptrdiff_t>(cut_at));
    for (const auto& [from, to] : patched) {
        const std::size_t end = std::min(to, cut_at);
        if (from < end) {
            std::copy(running_store.begin() + static_cast<std::ptrdiff_t>(from),
                      running_store.begin() + static_cast<std::ptrdiff_t>(end), store.begin() + static_cast<std::ptrdiff_t>(from));
        }
    }
    patched.clear();
}

}  // namespace

void fuzz_setup() {
    running = fuzz_game_start();
    running_store.assign(running.begin() + static_cast<std::ptrdiff_t>(fuzz_game_fixed_size()), running.end());
    store = running_store;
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
    // The store laid over in place is the one fuzz_game_patched makes, and comes back whole.
    for (const std::vector<std::uint8_t>& input : {empty, first}) {
        lay_over(input);
        FUZZ_REQUIRE(store == fuzz_game_patched(running_store, input), "the store laid over in place is the patched store");
        put_back();
        FUZZ_REQUIRE(store == running_store, "the store laid over in place comes back");
    }
}

void fuzz_one_input(FuzzBytes input) {
    lay_over(input);
    fuzz_game_try_store(store, running);
    put_back();
}
