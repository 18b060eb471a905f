#pragma once
// The one attack runner of the boss and mid-boss tables. The caller makes its bench (the boss or
// mid-boss placed and brought to where the attack should start, player 1 fixed, the entity count
// it wants followed) and ends it; the runner sets the random cursor, starts the attack (a boss
// attack by its routine index, with its parameter words, or whatever start the caller gives),
// steps the frames and keeps what the tables compare: every bullet as a ShotRow with its frame
// counted from the start, the frame the attack ended in, the entities' places per frame and the
// spawn requests queued.
//
//   test_support::AttackPlan plan;
//   plan.attack = 11;                // the boss attack's routine index
//   plan.params = {0x0003};          // its parameter words (the slot's words 1 on)
//   plan.cursor = 0x40;              // the random cursor set just before the start
//   plan.entities = 9;               // entities 0 to 8 followed frame by frame
//   const test_support::AttackRun r = test_support::run_attack_on(s, plan);
//   test_support::expect_shots(r.shots, table);
//
// Frame numbers: the first frame stepped after the start is numbered `plan.first` (0 by default;
// 1 for tables that count the start frame as step 1), and every row, place and request counts
// from it. A bullet is taken off the field at the end of the frame it was fired in, so an attack
// may fire more than the pool holds and no bullet of the run meets the player.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "game/bosses/boss_slots.hpp"
#include "game/play/bullets.hpp"
#include "game/play/random.hpp"
#include "game/runtime/registers.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace test_support {

// The boss attack `index` started in a free attack slot (as a phase routine starts one), its
// parameter words written to the slot's words 1 on; the slot taken.
inline BossSlot* boss_attack_started(std::uint8_t index, const std::vector<std::uint16_t>& params = {}) {
    reg_set_w(reg_d0, index);
    boss_attack_start();
    auto* const slot = reinterpret_cast<BossSlot*>(reg_a0);
    auto* const words = reinterpret_cast<std::uint16_t*>(slot);
    for (std::size_t i = 0; i < params.size(); ++i) words[1 + i] = params[i];
    return slot;
}

// Whether an attack slot runs routine `index`.
inline bool boss_attack_runs(std::uint8_t index) {
    for (const BossSlot& slot : D_002960B0)
        if (slot.word != 0 && static_cast<std::uint8_t>(slot.word) == index) return true;
    return false;
}

// How an attack is run.
struct AttackPlan {
    // The boss attack started: its routine index and its parameter words.
    std::uint8_t attack = 0;
    std::vector<std::uint16_t> params = {};
    // A start of the caller's own in place of the boss attack's (a mid-boss that runs its own
    // attacks: nothing to start); it returns the slot it started, or null.
    std::function<BossSlot*()> start = nullptr;
    // Called after the start, before the first frame: more set on the started slot, an attack
    // started beside it on the same frame.
    std::function<void(BossSlot*)> then = nullptr;
    // Whether the attack still runs after a frame; null: the boss attack's routine in any attack
    // slot (with a start of the caller's own, the run lasts `frames` frames).
    std::function<bool()> running = nullptr;
    // The random cursor set just before the start; none: as the bench left it.
    std::optional<std::uint16_t> cursor = std::nullopt;
    int frames = 120;         // at most this many frames are stepped
    bool run_on = false;      // all `frames` frames stepped even past the end (an attack beside it fires on)
    std::size_t entities = 0; // the followed enemy's entities 0 to entities - 1 kept frame by frame
    int first = 0;            // the number of the first frame stepped after the start
};

// What a run saw, frames numbered as the plan says.
struct AttackRun {
    std::vector<ShotRow> shots;  // every bullet, in firing order
    int end = -1;                // the frame after which the attack no longer ran; -1: it ran on
    std::vector<std::uint32_t> started_at;             // the entities' pairs right after the start
    std::map<int, std::vector<std::uint32_t>> at;      // the entities' pairs after each frame's enemy pass
    std::vector<ScenarioRequest> requests;             // the spawn requests queued
    int frames = 0;              // the frames stepped

    // Where entity `entity` stood after the enemy pass of `frame`.
    std::uint32_t part(int frame, std::size_t entity) const { return at.at(frame).at(entity); }
    // The same, 0 for a frame past the run (a table that outlasts the attack then shows its extra
    // rows).
    std::uint32_t part_or_0(int frame, std::size_t entity) const {
        const auto found = at.find(frame);
        return found == at.end() ? 0 : found->second.at(entity);
    }
};

// The entities' pairs of the followed enemy (0 for an entity it no longer has).
inline std::vector<std::uint32_t> entity_pairs(EnemyScenario& s, std::size_t count) {
    std::vector<std::uint32_t> out(count, 0);
    if (s.slot() == nullptr) return out;
    for (std::size_t e = 0; e < count; ++e)
        if (EnemyEntity* const x = s.entity(e); x != nullptr) out[e] = pair_of(x);
    return out;
}

// Runs the attack of `plan` on the bench `s` (see the top of this file). The scenario's records
// must be on (record()); the probes it adds keep still once the run is over.
inline AttackRun run_attack_on(EnemyScenario& s, const AttackPlan& plan) {
    struct State {
        AttackRun run;
        bool on = false;
        int zero = 0;  // the bench frame numbered 0
        std::size_t taken = 0;
        std::map<int, int> bonus;  // the speed bonuses of each frame's enemy pass
        std::size_t entities = 0;
    };
    const auto st = std::make_shared<State>();
    st->entities = plan.entities;
    s.add_pass_probe([st](EnemyScenario& sc, int frame) {
        if (!st->on) return;
        st->bonus[frame] = g_bullet_speed_bonus + g_hyper_bullet_speed;
        if (st->entities != 0) st->run.at[frame - st->zero] = entity_pairs(sc, st->entities);
    });
    s.add_probe([st](EnemyScenario& sc, int) {
        if (!st->on) return;
        for (; st->taken < sc.bullets.size(); ++st->taken)
            st->run.shots.push_back(shot_row_of(sc.bullets[st->taken], st->zero, st->bonus[sc.bullets[st->taken].frame]));
        sc.bullets_empty();
    });

    if (plan.cursor) s.rng(*plan.cursor);
    BossSlot* const slot = plan.start ? plan.start() : boss_attack_started(plan.attack, plan.params);
    if (plan.then) plan.then(slot);
    st->run.started_at = entity_pairs(s, plan.entities);
    st->zero = s.frame() + 1 - plan.first;
    st->taken = s.bullets.size();
    const std::size_t requests = s.requests.size();
    std::function<bool()> running = plan.running;
    if (!running && !plan.start) running = [index = plan.attack] { return boss_attack_runs(index); };
    st->on = true;
    for (int f = 0; f < plan.frames; ++f) {
        s.run(1);
        ++st->run.frames;
        if (st->run.end < 0 && running && !running()) {
            st->run.end = plan.first + f;
            if (!plan.run_on) break;
        }
    }
    st->on = false;
    for (std::size_t i = requests; i < s.requests.size(); ++i) {
        st->run.requests.push_back(s.requests[i]);
        st->run.requests.back().frame -= st->zero;
    }
    return std::move(st->run);
}

}  // namespace test_support
