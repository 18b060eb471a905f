#include "game/frontend/ending.hpp"

std::uint8_t g_ending_started;

void ending_state_clear() {}
