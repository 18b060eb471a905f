#include "game/menus/menu.hpp"

// Its colours are not part of this program's data yet: black until they are filled in.
ArcadeColor g_menu_wallpapers_1[32];

// The other four wallpapers' palettes, black until their colours are filled in.
const ArcadeColor g_menu_wallpapers_3[32] = {};
const ArcadeColor g_menu_wallpapers_5[32] = {};
const ArcadeColor g_menu_wallpapers_7[32] = {};
const ArcadeColor g_menu_wallpapers_9[32] = {};
