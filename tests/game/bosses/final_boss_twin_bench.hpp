#pragma once
// Ember-mode's twin final boss on the scenario bench: the twin form reached and left standing,
// each frame's bullets kept with the speed they were fired at, and the sums its tests work their
// expected places and turns out with.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "game/bosses/boss_slots.hpp"
#include "game/bosses/boss_state.hpp"
#include "game/bosses/final_boss.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/ground.hpp"
#include "game/play/bullets.hpp"
#include "game/play/motion.hpp"
#include "game/play/player_support.hpp"
#include "game/play/rank.hpp"
#include "tests/game/bosses/final_boss_fixture.hpp"
#include "tests/game/support/direction_rules.hpp"

#if EMBER_EDITION
namespace final_boss_test {

// The control entity of the twin form, and the speed every bullet type the twins fire adds.
inline constexpr std::size_t TWIN_CONTROL = 8;
inline constexpr int TWIN_TYPE_SPEED_ADD = 20;

// A pair from its long half `y` and short half `x`.
inline std::uint32_t at(int y, int x) {
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
}
// `origin` moved by (dy, dx), each half on its own.
inline std::uint32_t off(std::uint32_t origin, int dy, int dx) {
    return at(static_cast<std::int16_t>(origin >> 16) + dy, static_cast<std::int16_t>(origin) + dx);
}
// The direction-64 offset pair for a 256-step direction, one pair per four steps, rounded:
// `units` times the unit vector (2: the 0x166 table, 4: 0x2CC, 6: 0x432), worked out from the
// written-out unit vectors.
inline CoordOffset step_offset(int units, int direction) {
    const auto [y, x] = test_support::rules::step(units, static_cast<std::uint8_t>(direction));
    return {y, x};
}
// A kept bullet's fired speed word, signed.
inline int speed_of(const test_support::ScenarioBullet& b) { return static_cast<std::int16_t>(b.speed); }
// The signed turn from direction `from` to `to`.
inline int turn(int from, int to) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(to - from)); }

// The twin form reached through forms 1 and 2, then every mode, attack and movement stopped and
// the twins left standing; no escalation into the jet or the rage. With `scroll_still` the side
// scroll stops too. With `open` the twin-form speed limit is lifted and thinning off before every
// frame, and the bullets of each frame are kept with the speed they were fired at.
struct TwinBench : FinalBossBench {
    std::map<int, std::vector<test_support::ScenarioBullet>> volleys;  // by frame

    TwinBench(bool open, bool scroll_still) : FinalBossBench(0, 2, false, false) {
        for (int i = 0; i < 800 && !mode_running(6); ++i) s.run(1);
        beat(0);
        for (int i = 0; i < 400 && !mode_running(10); ++i) s.run(1);
        beat(10);
        for (int i = 0; i < 400 && !mode_running(21); ++i) s.run(1);
        EXPECT_TRUE(mode_running(21));
        s.run(1);
        boss_phase_stop_all();
        boss_attack_stop_all();
        boss_movement_stop();
        arcade_byte_write(s.entity(TWIN_CONTROL), 17, 2);  // no escalation into the jet or the rage
        if (scroll_still) g_side_scroll_step = 0;
        if (!open) return;
        s.add_probe([this](test_support::EnemyScenario& sc, int frame) {
            g_twin_boss_bullet_speed_limit = 255;
            g_twin_boss_bullets_halved = 0;
            // The speed as fired: less what every spawn adds (the type's 20, the rank's bonus).
            const int added = TWIN_TYPE_SPEED_ADD + g_bullet_speed_bonus + g_hyper_bullet_speed;
            for (auto b : sc.bullets)
                if (b.frame == frame) {
                    b.speed = static_cast<std::uint16_t>(static_cast<std::int8_t>(b.speed - added));
                    volleys[frame].push_back(b);
                }
            sc.bullets_empty();  // the pool never fills
        });
        s.run(1);
        volleys.clear();
    }
    void beat(std::size_t entity) {
        set_hp(10);
        s.damage(s.frame() + 1, entity, 100);
        s.run(1);
    }
    static void start_attack(std::uint16_t index) {
        reg_set_w(reg_d0, index);
        boss_attack_start();
    }
    std::uint32_t body(std::size_t entity) { return at(s.entity(entity)->y, s.entity(entity)->x); }
};

}  // namespace final_boss_test
#endif
