/*
 * Defines the menu's boot call, which here does nothing.
 */
#include "game/menus/ivory_crown_menu.hpp"

void ivory_crown_menu_init() {}
