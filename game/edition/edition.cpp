/*
 * Turns a run's mode index into the play-mode edition flag; ember-mode ignores the index.
 */
#include "game/edition/edition.hpp"

#include "game/game.hpp"

#if EMBER_EDITION
std::uint8_t ember_D_00290DC0;
#endif

void game_select_edition(int mode_index) {
#if !EMBER_EDITION
    g_ivory_crown_active = mode_index == 4 ? 1 : 0;
#else
    (void)mode_index;  // ember-mode has no other edition
#endif
}
