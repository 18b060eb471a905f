#include "game/menus/simulation.hpp"

std::uint8_t g_sim_menu_options[SIM_MENU_OPTIONS_BYTES];
std::uint16_t g_start_rule_death, g_start_hyper_gauge;
std::uint8_t D_0028E2B0, D_0028E2A8;
std::uint8_t g_stage_select_choice;
#if EMBER_EDITION
std::uint8_t ember_D_00290DBC;
std::uint32_t g_replay_start_p1_score, g_replay_start_p2_score;
std::uint16_t g_replay_start_p1_score_billions, g_replay_start_p2_score_billions;
#endif

void sim_rules_set_defaults() {}
