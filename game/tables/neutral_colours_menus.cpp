// The menus colour tables whose colours are unknown to this program, filled with the neutral
// colours (game/tables/neutral_colours.hpp).
#include "game/tables/neutral_colours.hpp"

#include "game/menus/menu.hpp"

namespace {
constexpr NeutralColourTable tables[] = {
    {"g_menu_wallpapers_1", g_menu_wallpapers_1}, {"g_menu_wallpapers_3", g_menu_wallpapers_3},
    {"g_menu_wallpapers_5", g_menu_wallpapers_5}, {"g_menu_wallpapers_7", g_menu_wallpapers_7},
    {"g_menu_wallpapers_9", g_menu_wallpapers_9},
};
}  // namespace

NeutralColourList neutral_colour_tables_menus() { return tables; }
