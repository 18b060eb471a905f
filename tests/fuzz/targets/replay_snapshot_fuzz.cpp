// The replay snapshot of a replay file: the input is the file-form snapshot (zeros past the
// input), whose own loop and stage stand for the header's. The check must only read; a refused
// snapshot leaves the game as it was. An accepted one decodes to links that all fit their
// fields, codes again to a snapshot the check accepts, and loads into the game without a fault.
// Compiled with FUZZ_IVORY_CROWN 1 (replay_snapshot_ivory_crown_fuzz.cpp) it runs the Ivory
// Crown edition, whose snapshot holds that edition's pickup pool.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/runtime/arcade_long.hpp"
#include "game/saves/replay_snapshot.hpp"
#include "tests/fuzz/support/fuzz_depth.hpp"
#include "tests/fuzz/support/fuzz_replay_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

using fuzz_replay::Bytes;
using fuzz_replay::globals_snapshot;

// A game that has run a while with its shots, options and a bomb out, as a file-form snapshot.
// No disc and no ground: the ground task holds its place and does nothing.
Bytes running_game_file_snapshot() {
    test_support::GameStart game;
    fuzz_replay::game_begin(game);
    fuzz_replay::frames(game, 200, 0);
    fuzz_replay::frames(game, 60, 0x0010);
    fuzz_replay::frames(game, 1, 0x0020);
    fuzz_replay::frames(game, 20, 0x0010);
    Bytes s = globals_snapshot();
    replay_snapshot_pointers_encode(s.data());
    fuzz_replay::input_release();
    return s;
}

}  // namespace

void fuzz_setup() {
    // The boot's link stores, once, as the game's boot makes them.
    fuzz_replay::links_store();
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const Bytes running = running_game_file_snapshot();
    FUZZ_REQUIRE(replay_snapshot_check(running.data(), arcade_word_read(running.data(), REPLAY_SNAPSHOT_LOOP),
                                       arcade_word_read(running.data(), REPLAY_SNAPSHOT_STAGE)),
                 "the running game's own snapshot is accepted");
    seeds.add("running-game", running);
    seeds.add("empty", Bytes(REPLAY_SNAPSHOT_BYTES, 0));
    fuzz_replay::plain_game();
}

void fuzz_one_input(FuzzBytes input) {
    Bytes snapshot(REPLAY_SNAPSHOT_BYTES, 0);
    std::copy_n(input.begin(), std::min(input.size(), snapshot.size()), snapshot.begin());
    const std::uint16_t round = arcade_word_read(snapshot.data(), REPLAY_SNAPSHOT_LOOP);
    const std::uint16_t stage = arcade_word_read(snapshot.data(), REPLAY_SNAPSHOT_STAGE);
    const Bytes before = globals_snapshot();
    const Bytes copy = snapshot;

    const bool accepted = replay_snapshot_check(snapshot.data(), round, stage);
    FUZZ_REQUIRE(snapshot == copy, "the check reads only");
    FUZZ_REQUIRE(globals_snapshot() == before, "the check changes no global");
    if (!accepted) return;
    FUZZ_REACHED("the snapshot check accepts");

    replay_snapshot_pointers_decode(snapshot.data());
    FUZZ_REQUIRE(replay_snapshot_links_check(snapshot.data()), "every decoded link fits its field");
    Bytes again = snapshot;
    replay_snapshot_pointers_encode(again.data());
    FUZZ_REQUIRE(replay_snapshot_check(again.data(), round, stage), "the decoded links code again");
    replay_snapshot_load(snapshot.data());
    FUZZ_REACHED("the decoded snapshot loads");
    fuzz_replay::plain_game();
}
