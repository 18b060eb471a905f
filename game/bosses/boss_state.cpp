#include "game/bosses/boss_state.hpp"

std::uint16_t g_boss_present;
std::int16_t g_true_last_boss;
