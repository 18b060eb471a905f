// Each enemy kind's fire, one row a kind: the frame of its first shot from its start, every
// bullet of its first volley (type, direction, speed word, where it leaves from) and the frame
// its next volley opens with. The kind stands still at (0x5000, 0x1C00) unless its row says
// otherwise; player 1 stands far enough away to be fired at, off to one side so that a muzzle
// on the wrong side or a turret turned the wrong way shows. Directions are worked out by the
// aiming rule from the point each kind aims from, muzzles from the offset tables written out by
// hand; rank 0, so every countdown has its plain value.
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/enemies/midsize_bench.hpp"
#include "tests/game/support/enemy_fire_rows.hpp"

namespace enemy_fire_table_test_cases {

using test_support::fire::FireCase;
using test_support::fire::expect_fire;
using test_support::fire::join;
using test_support::fire::volley;

class EnemyFireTable : public testing::TestWithParam<FireCase> {
protected:
    void SetUp() override { midsize_bench::clean(); }
    void TearDown() override { midsize_bench::clean(); }
};

TEST_P(EnemyFireTable, FirstVolleyAndTheNext) { expect_fire(GetParam()); }

// The ground emplacements and carriers, player 1 at (0x1000, 0x2C00).
// Aims (64 steps): from (0x5000, 0x1C00) 28; from the carrier's turret (0x4900, 0x1C00) 28.
// The 20-pixel muzzle of direction 28 (entry 14) is (-1024, 384); the twin muzzles of entry 14
// are (-1472, 1024) and (-1856, 320).
const FireCase GROUND[] = {
    // Countdown 80 found 0 on the 81st frame; then every 5 frames (interval 4), shot counter 4
    // down to 0: five shots, then 68 + 1 frames. Type 6, speed +2, from the muzzle + 8 along:
    // (0x5000 - 0x400 + 8, 0x1C00 + 0x180).
    {"ground turret a", 142, {}, {0x1000, 0x2C00}, volley({81, 86, 91, 96, 101}, {{6, 112, 2, 0x4C081D80}}), 101, 170},
    // Countdown 80, shot counter 3: four twin shots 5 frames apart, then 72 + 1. Type 6, speed 0,
    // from (0x5000 - 0x5C0, 0x1C00 + 0x400) and (0x5000 - 0x740, 0x1C00 + 0x140).
    {"ground turret b", 137, {}, {0x1000, 0x2C00},
     volley({81, 86, 91, 96}, {{6, 112, 0, 0x4A402000}, {6, 112, 0, 0x48C01D40}}), 96, 169},
    // Countdown 68, shot counter 0: one shot, then 68 + 1. Type 13 along (28 + 2) AND 0x3C = 28,
    // from (0x5000 - 0x400, 0x1C00 + 0x180).
    {"ground turret c", 143, {}, {0x1000, 0x2C00}, volley({69}, {{13, 112, 0, 0x4C001D80}}), 69, 138},
    // Countdown 64, then 6: three shots 7 frames apart (shot counter 2), then 80 + 1. Type 13,
    // speed -1, from the turret (0x4900, 0x1C00) plus the muzzle: (0x4500, 0x1D80).
    {"item carrier", 133, {}, {0x1000, 0x2C00}, volley({65, 72, 79}, {{13, 112, -1, 0x45001D80}}), 79, 160},
    {"bomb carrier", 134, {}, {0x1000, 0x2C00}, volley({65, 72, 79}, {{13, 112, -1, 0x45001D80}}), 79, 160},
};
INSTANTIATE_TEST_SUITE_P(Ground, EnemyFireTable, testing::ValuesIn(GROUND), test_support::fire::case_name);

// The mid-size tanks.
// Horizontal tank b: its turret at (0x5440, 0x1980) aims 28 at (0x1000, 0x2C00); the muzzle
// entry 14 of the 0x540 table is (-704, 384): (0x5180, 0x1B00). Countdown 128, then 3: shot
// counters 8 down to 0 every 4 frames, one shot at the direction on even counters, two at -2
// and +2 on odd ones (type 12, speed +2), then 112 + 1.
// Horizontal tank: turret 1 at (0x5300, 0x21C0) aims 30, turret 2 at (0x5300, 0x15C0) aims 28
// at (0x1000, 0x2A00); muzzles of the 0x400 table: entry 15 (-768, 128) and entry 14 (-704,
// 256): (0x5000, 0x2240) and (0x5040, 0x16C0). Countdown 128, then 4, burst counter 1: two
// fires 5 frames apart, then 10 + 1; each turret three shots, type 4, speed +3: turret 1 at d,
// d - 5, d - 10, turret 2 at d, d + 5, d + 10.
const FireCase TANKS[] = {
    {"mid tank horizontal b", 151, {}, {0x1000, 0x2C00},
     join({volley({129, 137, 145, 153, 161}, {{12, 112, 2, 0x51801B00}}),
           volley({133, 141, 149, 157}, {{12, 104, 2, 0x51801B00}, {12, 120, 2, 0x51801B00}})}),
     161, 274},
    {"mid tank horizontal", 136, {}, {0x1000, 0x2A00},
     volley({129, 134},
            {{4, 120, 3, 0x50002240}, {4, 100, 3, 0x50002240}, {4, 80, 3, 0x50002240}, {4, 112, 3, 0x504016C0},
             {4, 132, 3, 0x504016C0}, {4, 152, 3, 0x504016C0}}),
     134, 145},
};
INSTANTIATE_TEST_SUITE_P(Tanks, EnemyFireTable, testing::ValuesIn(TANKS), test_support::fire::case_name);

}  // namespace enemy_fire_table_test_cases
