/*
 * Defines the boss state words, each zero or null at startup.
 */
#include "game/bosses/boss_state.hpp"

std::uint16_t g_boss_present;
std::int16_t g_true_last_boss;
std::uint16_t* g_boss_hp;
std::uint32_t g_boss_hp_unit;
std::uint32_t g_boss_score;
