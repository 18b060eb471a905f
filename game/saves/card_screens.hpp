#pragma once
// The memory-card screens and messages.

#include <cstdint>

#include "game/edition/edition.hpp"

// 1 from the start to the end of a card operation: its message frame is drawn.
extern std::uint8_t g_mc_frame_visible;
// Set while an unlock the autosave has not stored yet is pending.
extern std::uint32_t g_autosave_unread_flag;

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
