#pragma once
// The HUD.

#include <cstdint>

// 1 once a bomb-stock panel has been drawn in the current run; the replay label requires it.
extern std::uint8_t g_bomb_panel_seen;

// An empty step of the boot order.
void hud_setup();

// Task callback of type 0: the score task. Shows nothing yet: no score state is kept.
void score_task();
// Starts the score panel's intro when play starts.
void score_panel_intro_begin();
