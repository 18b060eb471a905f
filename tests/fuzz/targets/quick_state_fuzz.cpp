// The fixed part of a "quick.state" payload: the player, combat, task, replay, music and effects
// blocks and every group of frame regions, each a section of its own. The input patches a copy of
// the running game's own fixed part in place (fuzz_game_patch_sections); the patches are undone
// after each input. The fixed part goes to the snapshot's checks with the running image store
// behind it (fuzz_game_try_fixed), as the load key's payload would, without a file or its
// checksum. The running game is play-mode on the test disc with music and effects playing; a
// refused fixed part leaves it byte-identical, an accepted one plays its next frames, drawing
// included, and only the fixed part (and the store, when the frames changed it) is put back.
// (quick_state_store_fuzz.cpp fuzzes the image store, quick_state_file_fuzz.cpp the file's header.)
#include <string>
#include <vector>

#include "module/quick_state.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

std::vector<std::uint8_t> running;
std::vector<std::uint8_t> fixed;  // the running fixed part, patched by each input and put back
std::vector<FuzzUndo> undo;

// One patch of section k at offset at.
std::vector<std::uint8_t> patch(std::uint8_t k, std::uint32_t at, std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> input{k};
    for (int i = 0; i < 4; ++i) input.push_back(static_cast<std::uint8_t>(at >> (8 * i)));
    input.push_back(static_cast<std::uint8_t>(bytes.size()));
    input.insert(input.end(), bytes.begin(), bytes.end());
    return input;
}

}  // namespace

void fuzz_setup() {
    running = fuzz_game_start();
    fixed.assign(running.begin(), running.begin() + static_cast<std::ptrdiff_t>(fuzz_game_fixed_size()));
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    seeds.add("running", patch(0, 0, {}));
    FUZZ_REQUIRE(fuzz_game_step(7), "the game plays on");
    const std::vector<std::uint8_t> later = fuzz_game_snapshot();
    seeds.add("later", fuzz_game_section_patch_between(running, FuzzBytes(later).first(fuzz_game_fixed_size())));
    // The inputs are compared with the running state: the game goes back to it.
    FUZZ_REQUIRE(pc_snapshot_restore(running.data(), running.size()), "the running game's own snapshot restores");
    FUZZ_REQUIRE(fuzz_game_matches(running), "the running game's own snapshot restores byte for byte");
    // One byte changed in each section, so that the corpus starts in every block and group.
    for (std::size_t k = 0; k < fuzz_game_sections().size(); ++k) {
        const FuzzSection& s = fuzz_game_sections()[k];
        const std::uint32_t middle = static_cast<std::uint32_t>(s.size / 2);
        seeds.add("section-" + std::to_string(k),
                  patch(static_cast<std::uint8_t>(k), middle, {static_cast<std::uint8_t>(running[s.offset + middle] ^ 1)}));
    }
}

void fuzz_one_input(FuzzBytes input) {
    fuzz_game_patch_sections(fixed, input, undo);
    fuzz_game_try_fixed(fixed, running);
    fuzz_game_undo(fixed, undo);
}
