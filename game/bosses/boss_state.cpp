#include "game/bosses/boss_state.hpp"

std::uint16_t g_boss_present;
std::int16_t g_true_last_boss;
std::uint16_t* g_boss_hp;
std::uint32_t g_boss_hp_unit;
std::uint32_t g_boss_score;

#if EMBER_EDITION
std::uint8_t g_ember_boss_form;
std::uint8_t g_twin_boss_bullet_speed_limit;
std::uint8_t g_twin_boss_bullets_halved;
std::uint32_t g_twin_boss_first_bullets, g_twin_boss_second_bullets;
std::uint8_t g_twin_boss_first_fire_point[32];
#endif
