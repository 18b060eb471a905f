#include "game/saves/card_screens.hpp"

std::uint8_t g_mc_frame_visible;
std::uint32_t g_autosave_unread_flag;

void mc_init() {}

void mc_frame_draw() {}
