/*
 * Defines the palette entry points as empty, so calls change nothing.
 */
#include "game/runtime/palette.hpp"

void palettes_init() {}

void text_palette_load() {}

void palette_banks_flush() {}
