#include "game/menus/sim_pages.hpp"

MenuPageState g_menu_simulation, g_menu_practice_ranking;
