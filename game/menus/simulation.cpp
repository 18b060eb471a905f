/*
 * Holds the practice settings as 16-bit words in one byte array and fills them from default tables
 * or from a replay header. The settings are read and written through sim_option and
 * sim_option_set, which take byte offsets. The default functions write a working group and its
 * copy together. The setting load starts from those defaults, replaces fields one by one with
 * checked header words and copies the groups at the end, so pc_replay has to hold the wanted
 * header before it is called.
 */
#include "game/menus/simulation.hpp"

#include <algorithm>

#include "game/runtime/arcade_long.hpp"
#include "game/saves/replay.hpp"

// Starts as zeros, which are not the defaults (MAX BOM would be 0, not 6), so
// sim_rules_set_defaults has to run before the settings are used.
std::uint8_t g_sim_menu_options[SIM_MENU_OPTIONS_BYTES];
std::uint16_t g_start_rule_death, g_start_hyper_gauge;
std::uint8_t D_0028E2B0, D_0028E2A8;
std::uint8_t g_simulation_boss_start;
#if !EMBER_EDITION
std::uint8_t g_stage_select_choice;
#endif
#if EMBER_EDITION
std::uint8_t ember_D_00290DBC;
std::uint32_t g_replay_start_p1_score, g_replay_start_p2_score;
std::uint16_t g_replay_start_p1_score_billions, g_replay_start_p2_score_billions;
std::uint32_t ember_D_00290DB8, ember_D_00290DB4;
#endif

// Entries are placed by position, word i at group + 2 * i, so their order has to match the offsets
// in namespace sim.
const std::int16_t sim_default_ship[sim::ship_words] = {1, 0, 0, sim::ship_stock_free, 0};
const std::int16_t sim_default_power[sim::power_words] = {0, 0, 0, 0, 0, 0};
const std::int16_t sim_default_start[sim::start_words] = {
    0, 0, 0, sim::max_bomb_default, sim::stock_bomb_default, 0, 100, 0, 0, 0, 0};

// The groups must not overlap: parameters end at 0x44, before the player group at 0x48, which ends
// at 0x52, before the rules at 0x60.
static_assert(sim::power_group + 2 * sim::power_words <= sim::ship_group);
static_assert(sim::ship_group + 2 * sim::ship_words <= sim::start_group);
static_assert(sim::start_group + 2 * sim::start_words == sim::rank_set + 2);
static_assert(sim::start_copy + 2 * sim::start_words == 0x36 && sim::start_copy + 2 * sim::start_words <= sim::power_group);

std::int16_t sim_option(std::size_t offset) {
    return static_cast<std::int16_t>(arcade_word_read(g_sim_menu_options, offset));
}

// Keeps the low 16 bits and checks no range; -1 is stored as 0xFFFF and reads back as -1.
void sim_option_set(std::size_t offset, int value) {
    arcade_word_write(g_sim_menu_options, offset, static_cast<std::uint16_t>(value));
}

namespace {

template <std::size_t N>
void group_set(std::size_t group, std::size_t copy, const std::int16_t (&values)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        sim_option_set(group + 2 * i, values[i]);
        sim_option_set(copy + 2 * i, values[i]);
    }
}

void group_copy(std::size_t group, std::size_t copy, std::size_t words) {
    for (std::size_t i = 0; i < words; ++i) sim_option_set(copy + 2 * i, sim_option(group + 2 * i));
}

std::uint16_t header_word(std::size_t offset) { return arcade_word_read(pc_replay, offset); }

// A header word below `limit` as it is, else `fallback`.
int below(std::size_t offset, unsigned limit, int fallback) {
    const std::uint16_t w = header_word(offset);
    return w < limit ? w : fallback;
}

// The run start stores the weapon levels as power values (0, 2, 4, 6, 8 for the levels 0-4); a
// stored power value gives its level back, any other word level 0.
int weapon_level(std::size_t offset) {
    const std::uint16_t w = header_word(offset);
    // A stored 6 gives level 3, while 7 or 10 gives 0.
    return w <= 8 && w % 2 == 0 ? w / 2 : 0;
}

}  // namespace

void sim_options_ship_default() { group_set(sim::ship_group, sim::ship_copy, sim_default_ship); }
void sim_options_power_default() { group_set(sim::power_group, sim::power_copy, sim_default_power); }
void sim_options_start_default() { group_set(sim::start_group, sim::start_copy, sim_default_start); }

void sim_rules_set_defaults() {
    sim_options_ship_default();
    sim_options_power_default();
    sim_options_start_default();
}

void menu_settings_load_apply() {
    // Needed first because the stage index is not taken from the header and would otherwise keep
    // its old value.
    sim_rules_set_defaults();
    const bool p1_absent = header_word(rh::p1_ship_type) == REPLAY_SIDE_ABSENT;
    const std::uint16_t ship = header_word(p1_absent ? rh::p2_ship_type : rh::p1_ship_type);
    const std::uint16_t style = header_word(p1_absent ? rh::p2_doll : rh::p1_doll);
    sim_option_set(sim::ship_type, ship == 0 ? 0 : 1);
    // Header words 2 and 4 become dolls 0 and 1, and any other word becomes doll 2.
    sim_option_set(sim::doll, style == 2 ? 0 : style == 4 ? 1 : 2);
    sim_option_set(sim::difficulty, below(rh::difficulty, 4, 1));
    // Too large a word is capped here instead of replaced, so 0xFFFF becomes 20, the FREE setting;
    // the two bomb fields likewise end on DEFAULT.
    sim_option_set(sim::ship_stock, std::min<std::uint16_t>(header_word(rh::ship_stock), sim::ship_stock_free));
    sim_option_set(sim::extend, below(rh::extend, 4, 0));
    sim_option_set(sim::max_bomb, std::min<std::uint16_t>(header_word(rh::max_bomb), sim::max_bomb_default));
    sim_option_set(sim::stock_bomb, std::min<std::uint16_t>(header_word(rh::stock_bomb), sim::stock_bomb_default));
    sim_option_set(sim::start_point, below(rh::start_point, 2, 0));
    sim_option_set(sim::miss_rule, below(rh::miss_rule, 2, 0));
    sim_option_set(sim::rank_set, below(rh::rank_set, 2, 0));
    sim_option_set(sim::hyper_rule, below(rh::hyper_rule, 2, 0));
    sim_option_set(sim::rank, below(rh::rank, 256, 0));
    sim_option_set(sim::hyper_stock, below(rh::hyper_stock, 6, 0));
    sim_option_set(sim::hyper_gauge, below(rh::hyper_gauge, 501, 0));
    sim_option_set(sim::hyper_time, below(rh::hyper_time, 101, 0));
    sim_option_set(sim::maxi_level, below(rh::maxi_level, 3, 0));
    sim_option_set(sim::maxi_bomb_count, below(rh::maxi_bomb_count, 10, 0));
    sim_option_set(sim::hyper_count, below(rh::hyper_count, 16, 0));
    sim_option_set(sim::power_up_item, below(rh::power_up_item, 11, 0));
    sim_option_set(sim::laser_level, weapon_level(rh::laser_level));
    sim_option_set(sim::shot_level, weapon_level(rh::shot_level));
    // The field writes above reach the working groups alone, so the copies are refreshed last.
    group_copy(sim::ship_group, sim::ship_copy, sim::ship_words);
    group_copy(sim::power_group, sim::power_copy, sim::power_words);
    group_copy(sim::start_group, sim::start_copy, sim::start_words);
}
