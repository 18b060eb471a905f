#pragma once
// The stage-2 boss on the scenario bench, and the sums its tables are worked out with: the boss
// placed and brought into its fight, an attack started alone with the boss held still and the
// random draws held, every bullet of a run kept as a row a table compares, and the shots one call
// of the enemy-bullet fire family makes in each loop.

#include <cstdint>
#include <vector>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/stage2_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/play/bullets.hpp"
#include "game/play/motion.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/fade.hpp"
#include "tests/game/support/direction_rules.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"

namespace test_support {

// A bullet as a table row (shot_rows.hpp): its frame is the step counted from the attack's start
// (1: the frame its start half ran).

// The fire family's entries as the boss calls them: one bullet in every loop (fixed), two in the
// second loop, the second 6 faster (fire, double: the boss's first entity carries no flag that
// asks for a 3-way), one 4 faster (fast), two 8 either side of the direction (two_way).
enum class Fire { fixed, fire, fast, two_way, twice };

// The shots one call makes: `direction` in 64 steps unless `steps256`.
inline void fire_shots(std::vector<ShotRow>& out, Fire entry, bool steps256, bool second_loop, int step,
                       std::uint16_t type, int direction, int speed, std::uint32_t from) {
    const int d = steps256 ? direction & 255 : (direction & 63) * 4;
    const auto put = [&](int dir, int s) { out.push_back({step, type, dir & 255, s, from}); };
    if (!second_loop || entry == Fire::fixed) {
        put(d, speed);
        return;
    }
    switch (entry) {
    case Fire::fire:
    case Fire::twice:
        put(d, speed);
        put(d, speed + 6);
        return;
    case Fire::fast:
        put(d, speed + 4);
        return;
    case Fire::two_way:
        put(d - 8, speed);
        put(d + 8, speed);
        return;
    case Fire::fixed:
        return;
    }
}

// One step of a 64-step turn toward `to`: differences 1 to 31 turn up, 32 to 63 down.
inline int turned(int from, int to) { return rules::turned64(from, to); }

// The n-th draw of a frame whose draws start from `cursor` (n = 1 for the first), from the
// random tables written out by hand: the signed draw, the bit (the unsigned byte's low bit), the
// masked draw, the word draw (k x 1024) and the unsigned byte.
inline int draw_signed(std::uint16_t cursor, int n) { return written::SIGNED[static_cast<std::uint8_t>(cursor + n)]; }
inline int draw_bit(std::uint16_t cursor, int n) { return written::UNSIGNED[static_cast<std::uint8_t>(cursor + n)] & 1; }
inline int draw_masked(std::uint16_t cursor, int n) { return written::MASKED[(cursor + n) & 0x7F]; }
inline int draw_word(std::uint16_t cursor, int n) { return written::WORD_K[(cursor + n) & 0x7F] * 1024; }
inline int draw_unsigned(std::uint16_t cursor, int n) { return written::UNSIGNED[static_cast<std::uint8_t>(cursor + n)]; }

struct Stage2BossBench {
    static constexpr std::uint16_t PLAYER_Y = 0x2000, PLAYER_X = 0x1C00;
    EnemyScenario s;

    explicit Stage2BossBench(std::uint16_t loop = 0, bool ivory = false) {
#if !EMBER_EDITION
        g_ivory_crown_active = ivory ? 1 : 0;
#else
        (void)ivory;
#endif
        // The bench steps no fades: the boss's release fades of an earlier bench would hold the
        // slots that this one's take.
        fades_reset();
        g_boss_present = 0;
        g_boss_score = 0;
        g_boss_hyper_wait = 0;
        s.objects().player1(PLAYER_Y, PLAYER_X).loop(loop).record();
        s.place(STAGE2_BOSS_KIND, s.path({0x10, 0x00, 0x10, 0x00, 0x00, 0}));
    }
    ~Stage2BossBench() {
        reg_a0 = reg_a1 = reg_a2 = reg_a3 = reg_a4 = nullptr;
        boss_slots_init();
        g_boss_present = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
    Stage2BossBench(const Stage2BossBench&) = delete;
    Stage2BossBench& operator=(const Stage2BossBench&) = delete;

    std::int32_t hp() { return static_cast<std::int32_t>(arcade_long_read(s.slot()->state, 0)); }
    void hp_set(std::int32_t v) { arcade_long_write(s.slot()->state, 0, static_cast<std::uint32_t>(v)); }
    bool shielded() { return arcade_word_read(s.entity(10), 8) != 0; }
    std::uint32_t at(std::size_t entity) { return pair_of(s.entity(entity)); }
    std::uint8_t direction(std::size_t entity) { return arcade_byte_read(s.entity(entity), 26); }

    // Runs until the entrance is over; returns its last frame.
    int to_fight() {
        while (boss_present_b1() != 0x17 && s.frame() < 1000) s.run(1);
        return s.frame();
    }
    // The fight on and the shield down, then the modes, attacks and movement stopped: the boss
    // stands still and an attack started now runs alone.
    void isolate() {
        to_fight();
        while (shielded() && s.frame() < 2000) s.run(1);
        boss_phase_stop_all();
        boss_attack_stop_all();
        boss_movement_stop();
    }
    // Every frame's draws start from `cursor` (rng_cursor put back before each frame).
    void hold_draws(std::uint16_t cursor) {
        rng_cursor = cursor;
        s.add_probe([cursor](EnemyScenario&, int) { rng_cursor = cursor; });
    }
    // Every frame's draws start from `cursor` + the frame's number (modulo 256), so that a frame's
    // n-th draw reads entry cursor + frame + n and draws differ from frame to frame.
    void hold_draws_stepping(std::uint16_t cursor) {
        rng_cursor = static_cast<std::uint8_t>(cursor + s.frame() + 1);
        s.add_probe([cursor](EnemyScenario&, int frame) { rng_cursor = static_cast<std::uint8_t>(cursor + frame + 1); });
    }
    BossSlot* start_attack(std::uint8_t index) {
        reg_d0 = index;
        boss_attack_start();
        return reinterpret_cast<BossSlot*>(reg_a0);
    }
};


}  // namespace test_support
