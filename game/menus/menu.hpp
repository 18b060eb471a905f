#pragma once
// The front-end menu system.

#include <cstdint>

#include "game/runtime/video/palette.hpp"

// 0 menu not running, 1 running, 2-4 the chosen way out; 10-40 after the leave fade.
extern std::uint8_t g_menu_exit_code;
// The post-game password notice: 0 off, 1 shown, 2 closing.
extern std::int32_t g_menu_notice_step;
// The first menu wallpaper's 32-colour palette.
extern ArcadeColor g_menu_wallpapers_1[32];
// The 32-colour palettes of wallpapers 2 to 5.
extern const ArcadeColor g_menu_wallpapers_3[32], g_menu_wallpapers_5[32], g_menu_wallpapers_7[32],
    g_menu_wallpapers_9[32];

// 0 the menu starts afresh at its next frame, 1 running, 2 leaving.
extern std::uint8_t g_menu_task_phase;
// Alpha of the ranking panel, 0 while it is not shown.
extern std::int32_t g_menu_alpha_b;

// One frame of the front-end menu; its result in g_menu_exit_code. No page exists yet: the menu
// stays open (the code stays below 10) and shows nothing.
void menu_task_update();
// One frame of the post-game password notice. No notice exists yet: returns 1, done.
int menu_notice_update();

// Frame-end draws of the menu pages, the post-game notice and the result menu. Draw nothing yet.
void menu_draw();
void menu_overlay_draw();
void result_menu_items_draw();
