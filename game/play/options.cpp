#include "game/play/options.hpp"

std::uint16_t g_p1_options[OPTION_SET_BYTES / 2], g_p2_options[OPTION_SET_BYTES / 2];

void p1_options_update() {}
