#pragma once
// The kill bench of the enemy and mid-boss kinds: one kind placed by a set-up of the test's own,
// killed the way play kills it: every frame, the hits a collision pass would leave (hit points
// down, the hitting side's hit bit) on its entities that are live, open to hits (hittable, or flag bit 8
// as the bee container's) and not yet below 0, until its kills have come. Each frame starts with
// no chain running, so what the frame's kills paid reads off the chain: one kill leaves its value
// as the chain's first score; n kills in one frame chain, and the chain points hold the sum of
// their values (the second kill folds the first in). A value paid with no chain at all (the
// kinds that pay through the plain masked add) shows in the pending score alone.
//
//   const kill_bench::Row row{"16 small_tank_a", 16, standing, {{0, 225}}, {{1, 0x08}, {1, 0x10}}};
//   EXPECT_EQ(kill_bench::kills_of(row), row.paid);

#include <cstdint>
#include <ostream>
#include <vector>

#include "game/enemies/enemies.hpp"
#include "game/play/hyper.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/enemies/midsize_bench.hpp"

namespace kill_bench {

using test_support::EnemyScenario;

// The hits given every frame from frame `from` on to entity `entity` of the kind.
struct Hit {
    std::size_t entity;
    std::int16_t amount;
    int from = 1;
};

// What one frame's kills paid: `kills` kills through the chain and the sum of their values, or
// (kills 0) a value paid beside the chain.
struct Paid {
    int kills;
    std::uint32_t value;
    bool operator==(const Paid&) const = default;
};
inline void PrintTo(const Paid& p, std::ostream* os) {
    *os << "{" << p.kills << " kills, 0x" << std::hex << p.value << std::dec << "}";
}

using Setup = void (*)(EnemyScenario&, std::uint8_t kind);

struct Row {
    const char* name;
    std::uint8_t kind;
    Setup setup;
    std::vector<Hit> hits;
    std::vector<Paid> paid;   // the normal edition and the second edition
    std::vector<Paid> ivory;  // the Ivory Crown edition where it differs; empty: the same
    int frames = 700;
};

// The boot's link stores (the kinds' tables and the effects follow them), the pools empty, no
// chain, no hyper, no boss, first loop, one side, the ground at rest.
inline void bench_clean() {
    midsize_bench::clean();
    g_p1_hyper_active = g_p2_hyper_active = 0;
    g_boss_present = 0;
    g_bullets_blocked = 0;
    g_no_enemy_bullets = 0;
    g_p1_score_pending = g_p2_score_pending = 0;
    g_layer_b_shift = 0;
}

// Runs the row's kills and returns what each frame of kills paid, up to 120 frames past the
// row's last payment.
// `side` 0 gives the hits as player 1's (flag bit 0x1000), 1 as player 2's (0x0800); the other
// side's chain and pending score must stay untouched, else the frame reads as paid wrongly.
inline std::vector<Paid> kills_of(const Row& row, int side = 0) {
    bench_clean();
    g_p1_score_pending = g_p2_score_pending = 0;
    const std::uint16_t hit_bit = side == 0 ? 0x1000 : 0x0800;
    std::uint16_t& combo_timer = side == 0 ? g_p1_combo_timer : g_p2_combo_timer;
    std::uint16_t& hits = side == 0 ? g_p1_hits : g_p2_hits;
    std::uint32_t& first_score = side == 0 ? g_p1_chain_first_score : g_p2_chain_first_score;
    std::uint32_t& chain_points = side == 0 ? g_p1_chain_points : g_p2_chain_points;
    std::uint32_t& pending = side == 0 ? g_p1_score_pending : g_p2_score_pending;
    std::uint16_t& other_combo_timer = side == 0 ? g_p2_combo_timer : g_p1_combo_timer;
    std::uint32_t& other_first_score = side == 0 ? g_p2_chain_first_score : g_p1_chain_first_score;
    std::uint32_t& other_chain_points = side == 0 ? g_p2_chain_points : g_p1_chain_points;
    std::uint32_t& other_pending = side == 0 ? g_p2_score_pending : g_p1_score_pending;
    EnemyScenario s;
    row.setup(s, row.kind);
    // The kinds that pay beside the chain give no hit its point: the pending score of a frame
    // without a chained kill is what they paid.
    bool beside = false;
    for (const Paid& p : row.paid) beside = beside || p.kills == 0;
    std::vector<Paid> paid;
    // After the row's last payment the bench watches 120 frames more, hits still given to
    // whatever is left open to them: a kind that pays again (a third life, a kill paid twice)
    // shows as a payment too many.
    int after = 0;
    for (int f = 1; f <= row.frames && (paid.size() < row.paid.size() || ++after <= 120); ++f) {
        chain_states_clear();
        pending = 0;
        for (const Hit& h : row.hits) {
            if (f < h.from) continue;
            EnemyEntity* e = s.removal_frame() == 0 ? s.entity(h.entity) : nullptr;
            if (e == nullptr || (e->flags & 0x8000) == 0 || (e->flags & 0x2100) == 0 || e->hp < 0) continue;
            e->hp = static_cast<std::int16_t>(e->hp - h.amount);
            e->flags = static_cast<std::uint16_t>(e->flags | hit_bit);
        }
        s.run(1);
        if (other_combo_timer != 0 || other_first_score != 0 || other_chain_points != 0 || other_pending != 0) {
            // Paid to the side that did not hit: a row of its own that matches no expected row.
            paid.push_back({-1, other_first_score | other_chain_points | other_pending});
            other_combo_timer = 0;
            other_pending = 0;
        }
        if (combo_timer != 0) {
            // Hits are packed decimal; no frame here kills ten.
            const int kills = hits == 0 ? 1 : hits;
            paid.push_back({kills, kills == 1 ? first_score : chain_points});
        } else if (first_score != 0) {
            // While a boss is on stage a kill pays plainly and leaves the combo timer alone.
            paid.push_back({1, first_score});
        } else if (beside && pending != 0) {
            paid.push_back({0, pending});
        }
    }
    return paid;
}

}  // namespace kill_bench
