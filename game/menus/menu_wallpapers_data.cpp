#include "game/menus/menu.hpp"

// Its colours are not part of this program's data yet: black until they are filled in.
ArcadeColor g_menu_wallpapers_1[32];
