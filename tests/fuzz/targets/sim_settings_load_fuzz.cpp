// The practice settings taken from the header of a loaded replay: the input fills the working
// replay image's header (zeros past the input). Taking the settings must leave the image
// unchanged, every setting inside the range its page keeps (the power-up item count up to 10),
// the copies equal to the working groups, and taking them again must give the same settings.
#include <algorithm>
#include <cstring>
#include <vector>

#include "game/menus/simulation.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/saves/replay.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Range {
    std::size_t field;
    int last;
};
constexpr Range ranges[] = {
    {sim::maxi_level, 2},   {sim::maxi_bomb_count, 9}, {sim::hyper_count, 15}, {sim::laser_level, 4},
    {sim::shot_level, 4},   {sim::power_up_item, 10},  {sim::difficulty, 3},   {sim::ship_type, 1},
    {sim::doll, 2},         {sim::ship_stock, 20},     {sim::extend, 3},       {sim::start_point, 1},
    {sim::miss_rule, 1},    {sim::rank, 255},          {sim::max_bomb, 6},     {sim::stock_bomb, 8},
    {sim::hyper_rule, 1},   {sim::hyper_time, 100},    {sim::hyper_stock, 5},  {sim::hyper_gauge, 500},
    {sim::stage_index, 0},  {sim::rank_set, 1},
};

Bytes header_of(std::initializer_list<std::pair<std::size_t, std::uint16_t>> words) {
    Bytes header(REPLAY_HEADER_BYTES, 0);
    for (const auto& [field, value] : words) arcade_word_write(header.data(), field, value);
    return header;
}

}  // namespace

void fuzz_setup() { sim_rules_set_defaults(); }

void fuzz_write_seeds(FuzzSeeds& seeds) {
    // An arcade replay of player 1, one of player 2 alone, and a header of a practice run with
    // every rule set.
    seeds.add("arcade-player-1", header_of({{rh::p1_ship_type, 2}, {rh::p1_doll, 4}, {rh::p2_ship_type, 255},
                                            {rh::p2_doll, 255}, {rh::difficulty, 2}, {rh::version, REPLAY_VERSION}}));
    seeds.add("arcade-player-2", header_of({{rh::p1_ship_type, 255}, {rh::p1_doll, 255}, {rh::p2_ship_type, 0},
                                            {rh::p2_doll, 6}, {rh::difficulty, 3}}));
    seeds.add("practice-rules",
              header_of({{rh::p1_ship_type, 0},  {rh::p1_doll, 2},        {rh::difficulty, 1},   {rh::laser_level, 8},
                         {rh::shot_level, 4},    {rh::max_bomb, 4},       {rh::stock_bomb, 7},   {rh::start_point, 1},
                         {rh::miss_rule, 1},     {rh::hyper_stock, 3},    {rh::hyper_gauge, 450}, {rh::rank, 200},
                         {rh::rank_set, 1},      {rh::ship_stock, 20},    {rh::extend, 3},       {rh::hyper_rule, 1},
                         {rh::hyper_time, 60},   {rh::maxi_level, 2},     {rh::maxi_bomb_count, 9},
                         {rh::hyper_count, 15},  {rh::power_up_item, 10}}));
}

void fuzz_one_input(FuzzBytes input) {
    const FuzzBytes header = input.first(std::min(input.size(), REPLAY_HEADER_BYTES));
    std::memset(pc_replay, 0, REPLAY_HEADER_BYTES);
    std::memcpy(pc_replay, header.data(), header.size());
    const Bytes loaded(pc_replay, pc_replay + REPLAY_HEADER_BYTES);

    menu_settings_load_apply();
    FUZZ_REQUIRE(std::equal(loaded.begin(), loaded.end(), pc_replay), "taking the settings changes no byte of the image");
    for (const Range& r : ranges) {
        const int v = sim_option(r.field);
        FUZZ_REQUIRE(v >= 0 && v <= r.last, "every setting is in its range");
    }
    for (std::size_t i = 0; i < sim::ship_words; ++i) {
        FUZZ_REQUIRE(sim_option(sim::ship_copy + 2 * i) == sim_option(sim::ship_group + 2 * i), "the player copy");
    }
    for (std::size_t i = 0; i < sim::power_words; ++i) {
        FUZZ_REQUIRE(sim_option(sim::power_copy + 2 * i) == sim_option(sim::power_group + 2 * i), "the parameter copy");
    }
    for (std::size_t i = 0; i < sim::start_words; ++i) {
        FUZZ_REQUIRE(sim_option(sim::start_copy + 2 * i) == sim_option(sim::start_group + 2 * i), "the rule copy");
    }
    const Bytes first(g_sim_menu_options, g_sim_menu_options + SIM_MENU_OPTIONS_BYTES);
    menu_settings_load_apply();
    FUZZ_REQUIRE(std::equal(first.begin(), first.end(), g_sim_menu_options), "taking them again changes nothing");

    sim_rules_set_defaults();
    std::memset(pc_replay, 0, REPLAY_HEADER_BYTES);
}
