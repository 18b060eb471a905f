#include "game/play/rank.hpp"

#include <algorithm>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scores.hpp"
#include "game/saves/replay.hpp"

std::uint16_t g_rank;
std::uint16_t g_rank_1_16, g_rank_2_16, g_rank_3_16, g_rank_4_16, g_rank_5_16;
std::uint16_t g_rank_6_16, g_rank_7_16, g_rank_8_16, g_rank_9_16, g_rank_10_16;
std::uint16_t g_rank_11_16, g_rank_12_16, g_rank_13_16, g_rank_14_16, g_rank_15_16;

const StageBaseRanks g_stage_base_ranks_easy{16, 16, 24, 32, 32};
const StageBaseRanks g_stage_base_ranks_normal{52, 68, 84, 100, 100};
const StageBaseRanks g_stage_base_ranks_hard{144, 168, 192, 216, 240};
const StageBaseRanks g_stage_base_ranks_very_hard{255, 255, 255, 255, 255};
const std::array<const StageBaseRanks*, DIFFICULTY_COUNT> g_stage_base_ranks_by_difficulty{
    &g_stage_base_ranks_easy, &g_stage_base_ranks_normal, &g_stage_base_ranks_hard,
    &g_stage_base_ranks_very_hard};
const std::array<std::int16_t, DIFFICULTY_COUNT> g_bullet_speed_bonus_by_difficulty{-1, 0, 1, 2};

const StageBaseRanks* g_stage_base_ranks;
std::int16_t g_bullet_speed_bonus;

namespace {

// Caps of the rank: with a hyper running, without one, and the second loop's fixed rank without.
constexpr std::uint16_t RANK_MAX_IN_HYPER = 255;
constexpr std::uint16_t RANK_MAX = 240;
constexpr std::uint16_t RANK_SECOND_LOOP = 248;

// The fractions by sixteenths, 1/16 first.
std::uint16_t* const rank_fractions[] = {
    &g_rank_1_16,  &g_rank_2_16,  &g_rank_3_16,  &g_rank_4_16,  &g_rank_5_16,
    &g_rank_6_16,  &g_rank_7_16,  &g_rank_8_16,  &g_rank_9_16,  &g_rank_10_16,
    &g_rank_11_16, &g_rank_12_16, &g_rank_13_16, &g_rank_14_16, &g_rank_15_16,
};

// Enemy code relies on these sums of shifted terms, which differ from rank x k / 16 in their
// rounding (at rank 4 the 2/16 fraction is 1).
std::array<std::uint8_t, 15> fractions_of(std::uint16_t rank) {
    const int half = rank >> 1, quarter = rank >> 2, eighth = rank >> 3, sixteenth = rank >> 4;
    const int values[] = {
        sixteenth,
        quarter - eighth,
        quarter - eighth + sixteenth,
        quarter,
        quarter + sixteenth,
        quarter + eighth,
        quarter + eighth + sixteenth,
        half,
        half + sixteenth,
        half + quarter - eighth,
        half + quarter - eighth + sixteenth,
        half + quarter,
        half + quarter + sixteenth,
        half + quarter + eighth,
        half + quarter + eighth + sixteenth,
    };
    std::array<std::uint8_t, 15> bytes{};
    std::transform(std::begin(values), std::end(values), bytes.begin(),
                   [](int value) { return static_cast<std::uint8_t>(value); });
    return bytes;
}

// A start-rule run: a simulation run whose header turns the RANK rule on; its rank starts from
// the rule's value and is never pinned by the second loop.
bool start_rule_run() { return g_simulation_active != 0 && replay_header_sim_rank_set() != 0; }

std::uint16_t base_rank() {
    if (start_rule_run()) return g_start_rule_rank;
    // The row comes back with a quick state and the stage from replay headers and quick states:
    // a stage past the last reads the last one's base. No row at all only follows a quick state
    // taken before play ever started.
    if (g_stage_base_ranks == nullptr) return 0;
    return (*g_stage_base_ranks)[std::min<std::size_t>(g_stage, RANK_STAGE_COUNT - 1)];
}

}  // namespace

void rank_clear() {
    g_rank = 0;
    for (std::uint16_t* fraction : rank_fractions) *fraction = 0;
}

void rank_update() {
    // Every sum is 16-bit: the play-time term wraps after about three days of play.
    const bool first_loop_rules = g_loop == 0 || start_rule_run();
    std::uint16_t v = static_cast<std::uint16_t>(base_rank() + (g_play_time >> 8));
    std::uint16_t rank;
    if (g_p1_hyper_active != 0 || g_p2_hyper_active != 0) {
        v = static_cast<std::uint16_t>(v + 16 * std::max(g_p1_hyper_total, g_p2_hyper_total));
        rank = first_loop_rules ? std::min(v, RANK_MAX_IN_HYPER) : RANK_MAX_IN_HYPER;
    } else {
        rank = first_loop_rules ? std::min(v, RANK_MAX) : RANK_SECOND_LOOP;
    }
    g_rank = rank;
    const std::array<std::uint8_t, 15> bytes = fractions_of(rank);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        *rank_fractions[i] = static_cast<std::uint16_t>((*rank_fractions[i] & 0xFF00) | bytes[i]);
}

void difficulty_apply() {
    std::size_t difficulty = std::min<std::size_t>(g_setting_difficulty, DIFFICULTY_COUNT - 1);
    // The second edition's attract demo always plays at normal difficulty.
    if constexpr (edition::ember) {
        if (g_attract_demo != 0) difficulty = 1;
    }
    g_bullet_speed_bonus = g_bullet_speed_bonus_by_difficulty[difficulty];
    g_stage_base_ranks = g_stage_base_ranks_by_difficulty[difficulty];
}

PackedArcadeAddress pc_stage_base_ranks_link() {
    return g_stage_base_ranks == nullptr ? 0 : pc_arcade_address_encode(g_stage_base_ranks);
}

bool pc_stage_base_ranks_link_check(PackedArcadeAddress link) {
    const auto& rows = g_stage_base_ranks_by_difficulty;
    return link == 0 || std::any_of(rows.begin(), rows.end(), [link](const StageBaseRanks* row) {
               return pc_arcade_address_encode(row) == link;
           });
}

void pc_stage_base_ranks_link_apply(PackedArcadeAddress link) {
    g_stage_base_ranks = static_cast<const StageBaseRanks*>(pc_arcade_address_decode(link));
}
