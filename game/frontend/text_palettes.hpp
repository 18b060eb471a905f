#pragma once
// Text palettes: 0 to 4 loaded at boot; the game task loads 0 to 8 and 11 when a game begins.

#include "game/runtime/video/palette.hpp"

extern ArcadeColor text_palette_0[16];
extern ArcadeColor text_palette_1[16];
extern ArcadeColor text_palette_2[16];
extern ArcadeColor text_palette_3[16];
extern ArcadeColor text_palette_4[16];
extern ArcadeColor text_palette_5[16];
extern ArcadeColor text_palette_6[16];
extern ArcadeColor text_palette_7[16];
extern ArcadeColor text_palette_8[16];
extern ArcadeColor text_palette_11[16];
