#pragma once
// The second edition's white fade: the full-screen fade box of the frame end drawn white instead
// of dark. Every fade start and reset of the runtime core makes the box dark again; only
// fade_white_start makes it white. ember-mode only.

#include <cstdint>

#include "game/edition/edition.hpp"

#if EMBER_EDITION
// 1 while the fade box is drawn white. Part of the quick-state (the stage-maps group).
extern std::uint8_t g_fade_white;

// Starts a fade-out to white at the next frame end: it reaches full white on the 17th frame, then
// the screen stays white until a fade reset or another fade start. The ship select calls it, after
// fade_reset, when a side confirms its doll.
void fade_white_start();
#endif
