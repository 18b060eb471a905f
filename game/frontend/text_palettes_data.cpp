#include "game/frontend/text_palettes.hpp"

// Their colours are not part of this program's data yet: black until they are filled in.
ArcadeColor text_palette_0[16];
ArcadeColor text_palette_1[16];
ArcadeColor text_palette_2[16];
ArcadeColor text_palette_3[16];
ArcadeColor text_palette_4[16];
ArcadeColor text_palette_5[16];
ArcadeColor text_palette_6[16];
ArcadeColor text_palette_7[16];
ArcadeColor text_palette_8[16];
ArcadeColor text_palette_11[16];
