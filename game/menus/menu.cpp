#include "game/menus/menu.hpp"

std::uint8_t g_menu_exit_code;
std::uint8_t g_menu_task_phase;
std::int32_t g_menu_alpha_b;
std::int32_t g_menu_notice_step;

void menu_task_update() {}

int menu_notice_update() { return 1; }

void menu_draw() {}

void menu_overlay_draw() {}

void result_menu_items_draw() {}
