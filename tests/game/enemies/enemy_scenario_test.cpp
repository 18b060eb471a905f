// The scenario harness itself: a kind of the test's own that takes damage, raises a signal, plays
// a sound and leaves, checked as the table form every kind's scenario test uses.
#include <gtest/gtest.h>

#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_path.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace enemy_scenario_test_cases {

using test_support::EnemyScenario;

void target_first() { enemy_set_entity_count(0); }
void target_start() {
    reinterpret_cast<EnemyEntity*>(reg_a6)->hp = 10;
    enemy_path_start();
}
void target_frame() {
    auto& entity = *reinterpret_cast<EnemyEntity*>(reg_a6);
    if (entity.hp < 0) {
        g_enemy_signal_3 = (entity.flags & 0x1000) != 0 ? 1 : 2;
        sfx_explosion_air_small();
        enemy_remove();
        return;
    }
    enemy_path_step();
}
constexpr EnemyKindRoutines target{target_first, target_start, target_frame};
constexpr std::uint8_t TARGET = 230;

TEST(EnemyScenario, DamageSignalsSoundsAndRemoval) {
    struct Case {
        int damage_frame;
        std::int16_t amount;
        int side;
        int removal_frame;
        std::uint16_t signal;
    };
    const Case cases[] = {
        {5, 11, 0, 5, 1},   // destroyed by player 1 in the frame its damage arrives
        {5, 10, 0, 21, 0},  // 0 hit points left: alive until its path ends
        {9, 40, 1, 9, 2},   // player 2's credit bit
        {30, 11, 0, 21, 0}, // gone by its path's end before the damage comes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage_frame);
        EnemyScenario s;
        s.kind(TARGET, target).player1(0x1000, 0x1C00);
        s.place(TARGET, s.path({0x40, 0x00, 0x1C, 0x00, 0xC0, 16, 0x20, 20, 0x8A}));
        s.damage(c.damage_frame, 0, c.amount, c.side).run(25);
        EXPECT_EQ(s.removal_frame(), c.removal_frame);
        if (c.signal != 0) {
            ASSERT_EQ(s.signals().size(), 1u);
            EXPECT_EQ(s.signals()[0].frame, c.removal_frame);
            EXPECT_EQ(s.signals()[0].value, c.signal);
            EXPECT_FALSE(s.sounds()[c.removal_frame - 1].empty());
        } else {
            EXPECT_TRUE(s.signals().empty());
        }
        EXPECT_EQ(s.positions()[0].y, 0x4000 - 179);
    }
}

}  // namespace enemy_scenario_test_cases
