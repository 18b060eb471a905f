/*
 * Holds both tile layers and blanks them on request; the scroll and deferred-text calls touch no
 * cell.
 */
#include "game/runtime/layers.hpp"

#include "game/runtime/registers.hpp"

TileCell g_text_layer[TEXT_LAYER_CELLS];
TileCell g_bg_layer[BG_LAYER_CELLS];

void layers_clear_all() {
    for (TileCell& cell : g_text_layer) cell = 0;
    for (TileCell& cell : g_bg_layer) cell = 0;
}

void layers_reset() { reg_d0 = 0; }

void layer_a_apply_scroll() {}

void deferred_text_flush() { reg_d0 = 0; }
