#include "game/menus/pause.hpp"

std::uint8_t g_paused;
std::uint8_t g_pause_stage_choice, g_pause_loop_choice;

void pause_update() {}

void pause_menu_draw() {}
