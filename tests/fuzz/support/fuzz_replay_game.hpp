#pragma once
// For the replay targets: the game's globals without a running module, as the game tests drive
// them (tests/game/support): the boot's link stores, a one-player game stepped with held buttons,
// and the globals as a replay snapshot. Every target puts the globals back to a plain game's
// (plain_game) after each use. A target compiled with FUZZ_IVORY_CROWN 1 runs the Ivory Crown
// edition: its pickup pool, its replay pickup list and its link stores.

#include <cstdint>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/runtime/input.hpp"
#include "game/saves/replay.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/game_start.hpp"

#ifndef FUZZ_IVORY_CROWN
#define FUZZ_IVORY_CROWN 0
#endif

namespace fuzz_replay {

using Bytes = std::vector<std::uint8_t>;

// The target's edition over a plain game's: GameStart turns the Ivory Crown edition off and makes
// the normal edition's link stores (the edition's own are among startup_pointers_store_a's).
inline void edition_apply() {
#if FUZZ_IVORY_CROWN
    g_ivory_crown_active = 1;
    startup_pointers_store_a();
#endif
}

// A plain game's globals in the target's edition.
inline void plain_game() {
    test_support::GameStart clean;
    edition_apply();
}

// The boot's link stores, once, as the game's boot makes them; then a plain game's globals.
inline void links_store() {
    pc_arcade_address_init();
    pointer_tables_init();
    checked_pointers_store();
    startup_pointers_store_a();
    startup_pointers_store_b();
    plain_game();
}

// A one-player game (ship 0, power style 4) started as the front end starts one. No disc and no
// ground: the ground task holds its place and does nothing.
inline void game_begin(test_support::GameStart& game) {
    edition_apply();
    task_routine_override(1, [] {});
    game.begin();
    test_support::GameStart::apply(0, 4, test_support::SIDE_NOT_PLAYING, 0);
}

// `count` game steps with player 1's buttons `held`.
inline void frames(test_support::GameStart& game, int count, ArcadeInputWord held) {
    for (int i = 0; i < count; ++i) {
        g_input_p1_held = held;
        input_update_pressed();
        game.frame();
    }
}

// Player 1's buttons let go.
inline void input_release() {
    g_input_p1_held = 0;
    input_update_pressed();
}

// The game's globals as a replay snapshot.
inline Bytes globals_snapshot() {
    Bytes s(REPLAY_SNAPSHOT_BYTES);
    capture_replay_snapshot(s.data(), 0);
    return s;
}

}  // namespace fuzz_replay
