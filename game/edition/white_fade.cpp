/*
 * Starts a fade-out, then whitens it, because the start itself makes the box dark.
 */
#include "game/edition/white_fade.hpp"

#include "game/runtime/system.hpp"

#if EMBER_EDITION
std::uint8_t g_fade_white;

void fade_white_start() {
    fade_start_out();
    g_fade_white = 1;
}
#endif
