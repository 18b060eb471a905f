#include "game/play/hud.hpp"

std::uint8_t g_bomb_panel_seen;

void hud_setup() {}
