#include "game/menus/pause.hpp"

std::uint8_t g_paused;

void pause_update() {}

void pause_menu_draw() {}
