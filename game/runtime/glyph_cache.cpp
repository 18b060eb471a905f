/*
 * Reports each font read step as finished without reading anything.
 */
#include "game/runtime/glyph_cache.hpp"

#include "game/runtime/cd_io.hpp"

void font_init() {}

void font_load_async() {
    g_cd_async_busy = 0;
    g_cd_async_state = 0;
}
