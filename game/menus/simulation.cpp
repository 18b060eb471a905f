#include "game/menus/simulation.hpp"

std::uint8_t g_sim_menu_options[SIM_MENU_OPTIONS_BYTES];
std::uint16_t g_start_rule_death, g_start_hyper_gauge;
std::uint8_t D_0028E2B0, D_0028E2A8;
std::uint8_t g_simulation_boss_start;
std::uint8_t g_stage_select_choice;

void sim_rules_set_defaults() {}
