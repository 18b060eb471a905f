#pragma once
// Text palettes: 0 to 4 loaded at boot; the game task loads 0 to 8 and 11 when a game begins.

#include <array>

#include "game/runtime/video/palette.hpp"

extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_0;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_1;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_2;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_3;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_4;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_5;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_6;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_7;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_8;
extern std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_palette_11;
