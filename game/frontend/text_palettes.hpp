#pragma once
// Text palettes loaded at boot into text palettes 0 to 4.

#include "game/runtime/video/palette.hpp"

extern ArcadeColor text_palette_0[16];
extern ArcadeColor text_palette_1[16];
extern ArcadeColor text_palette_2[16];
extern ArcadeColor text_palette_3[16];
extern ArcadeColor text_palette_4[16];
