#include "game/menus/menu.hpp"

std::uint8_t g_menu_exit_code;
std::int32_t g_menu_notice_step;

void menu_draw() {}

void menu_overlay_draw() {}

void result_menu_items_draw() {}
