#pragma once
// Practice (simulation) runs: the practice settings record, its boot defaults and the setting
// load from a replay header; the start rules a run copies from its replay header.

#include <cstddef>
#include <cstdint>

// The practice settings (SimMenuOptions): signed 16-bit words at fixed byte offsets, in the
// machine's byte order. Three working groups (parameters at 0x38, player at 0x48, rules at
// 0x60), and a second copy of the groups at 0x00 (player), 0x10 (parameters) and 0x20 (rules)
// that the defaults and the setting load write and nothing reads. Kept for as long as the module
// runs; not saved to the card. The run start copies the working groups into the replay header.
inline constexpr std::size_t SIM_MENU_OPTIONS_BYTES = 128;
extern std::uint8_t g_sim_menu_options[SIM_MENU_OPTIONS_BYTES];

// Byte offsets of the fields (values and ranges as the setting pages keep them).
namespace sim {
inline constexpr std::size_t maxi_level = 0x38,  // 0-2
    maxi_bomb_count = 0x3A,                      // 0-9
    hyper_count = 0x3C,                          // 0-15
    laser_level = 0x3E,                          // 0-4
    shot_level = 0x40,                           // 0-4
    power_up_item = 0x42,                        // 0-8 (9 and 10 only from the setting load)
    difficulty = 0x48,                           // 0-3
    ship_type = 0x4A,                            // 0-1
    doll = 0x4C,                                 // 0-2
    ship_stock = 0x4E,                           // 0-20, 20 "FREE"
    extend = 0x50,                               // 0-3, 3 no extend
    start_point = 0x60,                          // 0 stage first, 1 boss
    miss_rule = 0x62,                            // 0 off, 1 on
    rank = 0x64,                                 // 0-255
    max_bomb = 0x66,                             // 0-6, 6 DEFAULT
    stock_bomb = 0x68,                           // 0-8, 7 MAXIMUM, 8 DEFAULT
    hyper_rule = 0x6A,                           // 0 off, 1 on
    hyper_time = 0x6C,                           // 0-100
    hyper_stock = 0x6E,                          // 0-5
    hyper_gauge = 0x70,                          // 0-500
    stage_index = 0x72,                          // 0-9, the stage chosen last (round x 5 + stage)
    rank_set = 0x74;                             // 0 default rank, 1 the rank value
// The groups: first byte and words of each, and where each one's copy lies.
inline constexpr std::size_t power_group = 0x38, power_words = 6, power_copy = 0x10;
inline constexpr std::size_t ship_group = 0x48, ship_words = 5, ship_copy = 0x00;
inline constexpr std::size_t start_group = 0x60, start_words = 11, start_copy = 0x20;
inline constexpr std::int16_t max_bomb_default = 6, stock_bomb_maximum = 7, stock_bomb_default = 8,
                              ship_stock_free = 20, extend_none = 3;
}  // namespace sim

// A field of g_sim_menu_options, and its setting.
std::int16_t sim_option(std::size_t offset);
void sim_option_set(std::size_t offset, int value);

// The default groups in field order: player (difficulty 1, ship 0, doll 0, stock 20, extend 0),
// parameters (all 0), rules (start point 0, death 0, rank 0, max bomb DEFAULT, stock bomb DEFAULT,
// hyper off, hyper time 100, hyper stock 0, gauge 0, stage 0, rank set 0).
extern const std::int16_t sim_default_ship[sim::ship_words];
extern const std::int16_t sim_default_power[sim::power_words];
extern const std::int16_t sim_default_start[sim::start_words];
// One working group set to a default table, its copy too.
void sim_options_ship_default();
void sim_options_power_default();
void sim_options_start_default();

// The simulation's start rules: revival after a loss (0/1), hyper gauge at the start (0-500),
// hyper on/off, hyper time at the start; and the stage chosen on the stage select page.
extern std::uint16_t g_start_rule_death, g_start_hyper_gauge;
extern std::uint8_t D_0028E2B0, D_0028E2A8;
#if !EMBER_EDITION
extern std::uint8_t g_stage_select_choice;
#endif
// 1: the simulation run starts at the stage's boss (the ground fast-forwards to its boss line and
// the boss-start spawn lists are used). Read by the ground task, the spawn lists and the scenery.
extern std::uint8_t g_simulation_boss_start;

#if EMBER_EDITION
// 1 during the one frame in which a second-round simulation starts its ships: the pending-score
// step then puts both players' scores back to the copies taken when the simulation began.
extern std::uint8_t ember_D_00290DBC;
// Those copies: each player's eight low digits and high digit.
extern std::uint32_t g_replay_start_p1_score, g_replay_start_p2_score;
extern std::uint16_t g_replay_start_p1_score_billions, g_replay_start_p2_score_billions;
// Each player's largest chain (g_p1_max_hits, g_p2_max_hits) kept when the second round begins,
// given back when its ships start.
extern std::uint32_t ember_D_00290DB8, ember_D_00290DB4;
#endif

// Boot: every group of the practice settings and its copy to the defaults.
void sim_rules_set_defaults();
// The practice settings from the header of the working replay image (pc_replay): every group back
// to its defaults, then the ship and doll of player 1 (of player 2 when player 1 took no part)
// and the other header words, each checked against its range (a word out of range gives the
// field's fallback); the copies follow the working groups.
void menu_settings_load_apply();
