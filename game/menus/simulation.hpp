#pragma once
// Practice (simulation) runs.

#include <cstddef>
#include <cstdint>

// The simulation settings; word +0x4E is the ship stock setting (20: the item drop of a loss
// changes).
inline constexpr std::size_t SIM_MENU_OPTIONS_BYTES = 128;
extern std::uint8_t g_sim_menu_options[SIM_MENU_OPTIONS_BYTES];
// The simulation's start rules: revival after a loss (0/1), hyper gauge at the start (0-500),
// hyper on/off, hyper time at the start; and the stage chosen on the stage select page.
extern std::uint16_t g_start_rule_death, g_start_hyper_gauge;
extern std::uint8_t D_0028E2B0, D_0028E2A8;
extern std::uint8_t g_stage_select_choice;

#if EMBER_EDITION
// 1 during the one frame in which a second-round simulation starts its ships: the pending-score
// step then puts both players' scores back to the copies taken when the simulation began.
extern std::uint8_t ember_D_00290DBC;
// Those copies: each player's eight low digits and high digit.
extern std::uint32_t g_replay_start_p1_score, g_replay_start_p2_score;
extern std::uint16_t g_replay_start_p1_score_billions, g_replay_start_p2_score_billions;
#endif

// Fills the working and saved simulation options with their defaults. Fills nothing yet: no
// simulation options are kept.
void sim_rules_set_defaults();
