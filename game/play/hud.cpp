#include "game/play/hud.hpp"

std::uint8_t g_bomb_panel_seen;

void hud_setup() {}

void score_task() {}
void score_panel_intro_begin() {}
