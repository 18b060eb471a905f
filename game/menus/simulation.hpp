#pragma once
// Practice (simulation) runs.

#include <cstddef>
#include <cstdint>

// Fills the working and saved simulation options with their defaults. Fills nothing yet: no
// simulation options are kept.
void sim_rules_set_defaults();

// The simulation settings (128 bytes, 16-bit words; word +0x4E the ship stock setting, 20 a stock
// that never runs out) and the start rules a practice run's ships read: the revival rule (0/1),
// the hyper gauge start (0-500), the hyper rule (on/off), the hyper time start, and the stage
// chosen on the stage select page. Nothing sets them yet.
inline constexpr std::size_t SIM_MENU_OPTIONS_BYTES = 128;
inline constexpr std::size_t SIM_MENU_SHIP_STOCK = 0x4E;
extern std::uint16_t g_sim_menu_options[SIM_MENU_OPTIONS_BYTES / 2];
extern std::uint16_t g_start_rule_death, g_start_hyper_gauge;
extern std::uint8_t D_0028E2B0, D_0028E2A8, g_stage_select_choice;
