#pragma once
// Palette banks: the sprite, background and text colours that the frame's flush uploads.

#include <cstdint>

// A 16-bit colour: red in bits 0-4, green in bits 5-9, blue in bits 10-14.
using ArcadeColor = std::uint16_t;

// Boot: clears the banks and their dirty flags. Does nothing yet: no banks are kept.
void palettes_init();
// reg_d0 low word = text palette 0-14, reg_a0 = 16 colours. Registers kept. Stores nothing yet:
// no banks are kept.
void text_palette_load();
// Per frame: uploads the banks changed since the last flush. Does nothing yet: no banks are kept.
void palette_banks_flush();
