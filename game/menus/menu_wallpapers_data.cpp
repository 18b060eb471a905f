#include "game/menus/menu.hpp"

#include "game/tables/neutral_colours.hpp"

// The five wallpapers' palettes. Their colours are unknown to this program: wallpaper n (1 to 5)
// holds the neutral palette of number n.
std::array<ArcadeColor, PALETTE_COLORS> g_menu_wallpapers_1 = neutral_palette(1);
const std::array<ArcadeColor, PALETTE_COLORS> g_menu_wallpapers_3 = neutral_palette(2);
const std::array<ArcadeColor, PALETTE_COLORS> g_menu_wallpapers_5 = neutral_palette(3);
const std::array<ArcadeColor, PALETTE_COLORS> g_menu_wallpapers_7 = neutral_palette(4);
const std::array<ArcadeColor, PALETTE_COLORS> g_menu_wallpapers_9 = neutral_palette(5);
