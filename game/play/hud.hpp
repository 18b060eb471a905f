#pragma once
// The HUD.

#include <cstdint>

// 1 once a bomb-stock panel has been drawn in the current run; the replay label requires it.
extern std::uint8_t g_bomb_panel_seen;

// An empty step of the boot order.
void hud_setup();
