#pragma once
// The pause menu.

#include <cstdint>

// 0 running, 1 requested (by the frame end's Start check), 2 opening, 3 menu, 4 closing, 5 yes/no,
// 11 screen adjust, 99 ignored.
extern std::uint8_t g_paused;
// The pause menu's stage and loop choices.
extern std::uint8_t g_pause_stage_choice, g_pause_loop_choice;

// One step of the pause, run instead of the tasks while g_paused is not 0. Does nothing yet: no
// pause menu exists.
void pause_update();
// Frame end: the pause menu. Draws nothing yet.
void pause_menu_draw();
