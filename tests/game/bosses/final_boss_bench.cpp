// The final boss's heaviest frame with the enemy bullet pool full: one frame of the objects task
// (the boss, its volleys searching the full pool, the bullets' update and the collision pass) per
// iteration. play-mode: the single body's form-3 rage (three volleys). ember-mode: the twin form
// with each twin's rage and jet firing at once (four attacks a twin). The figure that matters is
// that frame as a share of one field (16.683 ms), `field_percent`, target at most 2.
//
// The scene is checked whenever the pool is filled afresh (outside the timing): the boss alive in
// its form, its attacks running and the pool full; the time-limit word is put back there, so no
// form times out however long the run. A scene that is not what it claims ends the run with an
// error and the program with exit status 1 (ctest runs it briefly).

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <string>

#include <benchmark/benchmark.h>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/registers.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/support/bench_scene.hpp"

namespace {

constexpr EnemyKindRoutines final_boss_kind{stage5_boss_first, stage5_boss_start, stage5_boss_main};
// The boss's work words: hit points (long at word 0), time-limit word 2.
constexpr std::size_t HP_WORD = 0, TIME_LIMIT_WORD = 2;
constexpr std::uint16_t TIME_LIMIT = 25200;
// Hit points below every hold of the rage, so that all its volleys fire; above 0.
constexpr std::int32_t RAGE_HP = 0x10000;
// The pool counts as full while at least this share of it is live after a frame.
constexpr std::size_t FULL_POOL = BULLET_POOL_SIZE * 3 / 4;

#if EMBER_EDITION
// The boss block's entities of the twin form, and the attacks of the scene: each twin's rage and
// jet.
constexpr std::size_t CONTROL = 8, FORM_BYTE = 15, TWIN_STAGE_BYTE = 17;
constexpr std::initializer_list<std::uint8_t> scene_attacks = {22, 23, 28, 29};
constexpr const char* scene_name = "the twins' rage and jet";
#else
constexpr std::initializer_list<std::uint8_t> scene_attacks = {13};
constexpr const char* scene_name = "the form-3 rage";
#endif

// Every free record within the search limit (all three limit flags raised) takes a slow bullet
// spread over the field.
void fill_pool() {
    g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = g_bullet_limit_raised_3 = g_bullets_clear_request = 1;
    for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
        reg_d0 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(-19)) << 16) | 11;
        reg_d1 = static_cast<std::uint8_t>(i * 37);
        reg_d2 = (static_cast<std::uint32_t>(0x1000 + (i * 97) % 0x4000) << 16) | (0x0400 + (i * 53) % 0x2C00);
        reg_d3 = 0;
        reg_d4 = 0;
        reg_d5 = 0;
        bullet_spawn256();
    }
}

template <class Slots>
bool running(const Slots& slots, std::uint8_t index) {
    return std::any_of(std::begin(slots), std::end(slots),
                       [index](const BossSlot& slot) { return slot.word != 0 && (slot.word & 0xFF) == index; });
}
bool phase_running(std::uint8_t index) { return running(boss_phase_storage.slots, index); }
bool attack_running(std::uint8_t index) { return running(D_002960B0, index); }

std::int32_t hp(test_support::EnemyScenario& s) {
    return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 2 * HP_WORD));
}
void set_hp(test_support::EnemyScenario& s, std::int32_t v) {
    arcade_long_write(s.slot()->state, 2 * HP_WORD, static_cast<std::uint32_t>(v));
}

template <class F>
bool run_until(test_support::EnemyScenario& s, F done, int limit) {
    for (int i = 0; i < limit; ++i) {
        s.run(1);
        if (done()) return true;
    }
    return false;
}

#if EMBER_EDITION
std::uint8_t control_byte(test_support::EnemyScenario& s, std::size_t offset) {
    return arcade_byte_read(s.entity(CONTROL), offset);
}
// A form beaten by one hit on the entity.
void beat(test_support::EnemyScenario& s, std::size_t entity) {
    set_hp(s, 10);
    s.damage(s.frame() + 1, entity, 100);
    s.run(1);
}
#endif

// The boss placed and brought to the scene's form; false when it never got there.
bool reach_form(test_support::EnemyScenario& s, std::string& why) {
#if EMBER_EDITION
    // Game mode 2 meets all forms; the boss's block is the second pool's first entities.
    s.loop(1).game_mode(2);
    s.place(STAGE5_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}), 0x80);
    if (!run_until(s, [] { return phase_running(6); }, 800)) {
        why = "no first form";
        return false;
    }
    beat(s, 0);
    if (!run_until(s, [] { return phase_running(10); }, 800)) {
        why = "no second form";
        return false;
    }
    beat(s, 10);
    if (!run_until(s, [] { return phase_running(21); }, 800)) {
        why = "no twin form";
        return false;
    }
    // Past both escalations of the twins: nothing replaces the scene's attacks.
    arcade_byte_write(s.entity(CONTROL), TWIN_STAGE_BYTE, 2);
#else
    s.loop(1).game_mode(0);
    s.place(STAGE5_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    if (!run_until(s, [] { return phase_running(6); }, 800)) {
        why = "no first form";
        return false;
    }
#endif
    return true;
}

// The scene's attacks alone, below every hold.
void scene_start(test_support::EnemyScenario& s) {
    boss_phase_stop_all();
    boss_attack_stop_all();
    set_hp(s, RAGE_HP);
    for (const std::uint8_t attack : scene_attacks) {
        reg_set_w(reg_d0, attack);
        boss_attack_start();
    }
}

// What is wrong with the scene, or empty.
std::string scene_fault(test_support::EnemyScenario& s, bool pool_checked) {
    if (s.slot() == nullptr || s.removal_frame() != 0) return "the boss is gone";
    if (hp(s) <= 0) return "the boss is beaten";
#if EMBER_EDITION
    if (g_ember_boss_form != 2 || control_byte(s, FORM_BYTE) != 2) return "the boss left the twin form";
#endif
    for (const std::uint8_t attack : scene_attacks)
        if (!attack_running(attack)) return "attack " + std::to_string(attack) + " stopped";
    if (pool_checked && static_cast<std::size_t>(g_bullets_alive) < FULL_POOL)
        return std::to_string(g_bullets_alive) + " bullets live";
    return {};
}

void fail(benchmark::State& state, std::size_t frame, const std::string& why) {
    bench_scene::fail(state, "final_boss_bench",
                      std::string(scene_name) + " at frame " + std::to_string(frame) + ": " + why);
}

void BM_FinalBossHeaviestFrameFullPool(benchmark::State& state) {
    // The scenario makes the boot's link stores once per program (the function runs once per
    // batch of iterations).
    test_support::EnemyScenario s;
    s.kind(STAGE5_BOSS_KIND, final_boss_kind).objects().player1(0x1000, 0x1C00);
    std::string why;
    if (!reach_form(s, why)) {
        fail(state, 0, why);
        return;
    }
    scene_start(s);
    s.run(40);
    std::size_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        // Every 16 frames, outside the timing: the scene checked, the time limit put back and the
        // pool filled afresh, so it stays full.
        if (frames % 16 == 0) {
            state.PauseTiming();
            if (const std::string fault = scene_fault(s, frames != 0); !fault.empty()) {
                state.ResumeTiming();
                fail(state, frames, fault);
                break;
            }
            s.slot()->state[TIME_LIMIT_WORD] = TIME_LIMIT;
            fill_pool();
            state.ResumeTiming();
        }
        ++frames;
        seconds += bench_scene::timed([&] { s.run(1); });
        benchmark::DoNotOptimize(g_bullets_alive);
    }
    if (frames == 0) return;
    if (const std::string fault = scene_fault(s, true); !fault.empty() && !bench_scene::broken) fail(state, frames, fault);
    const double per_frame = seconds / static_cast<double>(frames);
    state.counters["field_percent"] = bench_scene::field_percent(per_frame);
    state.counters["bullets"] = g_bullets_alive;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_FinalBossHeaviestFrameFullPool);

}  // namespace

int main(int argc, char** argv) { return bench_scene::main(argc, argv); }
