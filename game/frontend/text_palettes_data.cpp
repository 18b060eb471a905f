/*
 * Defines the text palettes as writable arrays, each filled by neutral_text_palette from the
 * number in its own name, so name and argument have to change together.
 */
#include "game/frontend/text_palettes.hpp"

#include "game/tables/neutral_colours.hpp"

// Their colours are unknown to this program: each holds the neutral text ramp of its number.
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_0 = neutral_text_palette(0);
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_1 = neutral_text_palette(1);
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_2 = neutral_text_palette(2);
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_3 = neutral_text_palette(3);
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_4 = neutral_text_palette(4);
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_5 = neutral_text_palette(5);
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_6 = neutral_text_palette(6);
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_7 = neutral_text_palette(7);
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_8 = neutral_text_palette(8);
// The argument is the palette's number, not its place in this list: 9 and 10 have no array here.
std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_11 = neutral_text_palette(11);
