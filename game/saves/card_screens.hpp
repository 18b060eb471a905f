#pragma once
// The memory-card screens and messages.

#include "game/edition/edition.hpp"

// Last step of the system start-up: loads the card icons and resets the card screens. Does
// nothing yet: no card screens exist.
void mc_init();
// Frame end: the card message frame. Draws nothing yet.
void mc_frame_draw();

#if !EMBER_EDITION
// Boot, Ivory Crown edition only: the card names with that edition's suffix. Changes nothing
// yet: no card names are kept.
void ivory_crown_card_init();
#endif
