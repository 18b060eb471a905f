// What a kill pays on the ground kinds that die in steps or show no hit score: the small tanks'
// turret and hull, the hatch gunner, the two containers, and the second kill of a broken turret
// c or water flower. With no chain running a kill's value is the chain's first score.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "game/play/scores.hpp"
#include "tests/game/enemies/midsize_bench.hpp"

namespace kill_values_test_cases {

using namespace midsize_bench;

constexpr std::uint8_t SMALL_TANK_A = 16, SMALL_TANK_B = 17, HATCH_GUNNER = 27, TURRET_C = 143, FLOWER = 141,
                       BEE_CONTAINER = 138, STAR_CONTAINER = 139;

// Each kill of the kind, in order: the frame, the damage that kills, and the kill's value.
struct Kill {
    int frame;
    std::int16_t damage;
    std::uint32_t value;
};

TEST(KillValues, EachKillOfTheKindPaysItsValue) {
    struct Case {
        std::uint8_t kind;
        std::initializer_list<Kill> kills;
    };
    const Case cases[] = {
        {SMALL_TANK_A, {{10, 193, 0x08}, {300, 225, 0x10}}},   // turret, then hull
        {SMALL_TANK_B, {{10, 57, 0x08}, {300, 113, 0x10}}},
        {HATCH_GUNNER, {{20, 3585, 0x130}}},
        {BEE_CONTAINER, {{8, 11, 0x01}}},
        {STAR_CONTAINER, {{8, 33, 0x01}}},
        {TURRET_C, {{5, 1000, 0x08}, {306, 1000, 0x08}}},     // breaks, then goes
        {FLOWER, {{5, 1000, 0x11}, {306, 1000, 0x08}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.objects();
        if (c.kind == HATCH_GUNNER) {
            s.place(c.kind, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00})).player1(0x7000, 0x1800);
        } else {
            s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        }
        int at = 0;
        for (const Kill& k : c.kills) {
            SCOPED_TRACE(k.frame);
            s.run(k.frame - 1 - at);
            chain_states_clear();
            s.damage(k.frame, 0, k.damage).run(1);
            at = k.frame;
            EXPECT_EQ(g_p1_chain_first_score, k.value) << std::hex << g_p1_chain_first_score;
        }
        EXPECT_EQ(s.removal_frame(), at) << "gone with the last kill";
    }
}

}  // namespace kill_values_test_cases
