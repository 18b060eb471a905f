// Each enemy kind's fire, one row a kind (or a gun of a kind): the frame of its first shot from
// its start, every bullet of its first volley (type, direction, speed word, where it leaves from)
// and the frame its next volley opens with. The kind stands still at (0x5000, 0x1C00) unless its
// row says otherwise; player 1 stands far enough away to be fired at, mostly off to one side so
// that a muzzle on the wrong side or a turret turned the wrong way shows. Directions are worked
// out by the aiming rule from the point each kind aims from, muzzles from the offset tables
// written out by hand, draws from the random tables written out by hand; rank 0, so every
// countdown has its plain value. Further tables: the second loop's rows (what each fire entry
// adds there), the Ivory Crown edition's, and the shots kinds fire as they are destroyed.
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "game/frontend/attract.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/enemies/midsize_bench.hpp"
#include "tests/game/support/enemy_fire_rows.hpp"

namespace enemy_fire_table_test_cases {

using test_support::fire::FireCase;
using test_support::fire::expect_fire;
using test_support::fire::join;
using test_support::fire::volley;

class FireBench : public testing::Test {
protected:
    void SetUp() override {
        midsize_bench::clean();
        g_debug_number = 0;  // the shooter drone's bullet type
        g_layer_b_shift = 0;  // the ground kinds follow a ground that stands still
    }
    // The kinds leave signal words, raised bullet limits and the stage settings behind them.
    void TearDown() override {
        midsize_bench::clean();
        game_stage_signals_clear();
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
        g_stage = g_stage_x2 = g_stage_x4 = 0;
        g_loop = 0;
        g_scroll_line = 0;
    }
};

class EnemyFireTable : public FireBench, public testing::WithParamInterface<FireCase> {};

TEST_P(EnemyFireTable, FirstVolleyAndTheNext) { expect_fire(GetParam()); }

// The runner itself: a row that names no bullets is refused, and a kind that holds its fire (ground
// turret a with player 1 inside its firing distance, 0x400 ahead) fails the row of its volley.
const FireCase NO_BULLETS{"no bullets", 142, {}, {0x1000, 0x2C00}, {}, 101, 0};
const FireCase HELD_FIRE{"held fire", 142, {}, {0x5400, 0x1C00}, volley({81, 86, 91, 96, 101}, {{6, 0, 2, 0x54081C00}}), 101, 0};
TEST_F(FireBench, RunnerFailsARowWithoutBulletsOrWithTheKindSilent) {
    EXPECT_FATAL_FAILURE(expect_fire(NO_BULLETS), "names the bullets");
    EXPECT_NONFATAL_FAILURE(expect_fire(HELD_FIRE), "0 bullets seen, 5 expected");
}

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
// Vertical tank: countdown 200 + 1, its guns slide out in 10 frames (mode 2 from frame 212), then
// its countdown of 8 + 1: the aim 119 from (0xE00, 0x400) ahead plus the signed draw 4 (cursor 0
// on), a 2-way shot there and one 16 below it (the bit draw, the unsigned 118's low bit, is 0),
// type 19, speed +3, from the muzzle (0xA80, 0x400); the next shot 5 + 1 frames later.
const FireCase TANKS[] = {
    {"mid tank horizontal b", 151, {}, {0x1000, 0x2C00},
     join({volley({129, 137, 145, 153, 161}, {{12, 112, 2, 0x51801B00}}),
           volley({133, 141, 149, 157}, {{12, 104, 2, 0x51801B00}, {12, 120, 2, 0x51801B00}})}),
     161, 274},
    {"mid tank vertical", 132, {}, {0x1000, 0x2C00}, volley({220}, {{19, 123, 3, 0x5A802000}, {19, 107, 3, 0x5A802000}}),
     220, 226},
    {"mid tank horizontal", 136, {}, {0x1000, 0x2A00},
     volley({129, 134},
            {{4, 120, 3, 0x50002240}, {4, 100, 3, 0x50002240}, {4, 80, 3, 0x50002240}, {4, 112, 3, 0x504016C0},
             {4, 132, 3, 0x504016C0}, {4, 152, 3, 0x504016C0}}),
     134, 145},
};
INSTANTIATE_TEST_SUITE_P(Tanks, EnemyFireTable, testing::ValuesIn(TANKS), test_support::fire::case_name);

// Helicopters, stage index 0, flying along their path's direction 0 from (0x3400, 0x1C00) (h from
// (0x1000, 0x1C00)) at their speeds 20 (a, f, h) and 22 (b), a long step of 179 x speed / 16 a
// frame (223 and 246); player 1 straight ahead at (0x7800, 0x1C00), so every aim is 0 and no
// turn changes a heading. a: countdown 32 + 8 tested then counted, its shot on frame 41 from
// 0x3400 + 41 x 223 = 0x57B7 + the muzzle of entry 0 (896, 0); b flies from frame 2 (its path
// gives the free-flight byte on frame 1): 0x3400 + 40 x 246 + 896; f counts then tests, its shot
// on frame 40: 0x3400 + 40 x 223 + 896, speed 0; h counts 64 + 8 from frame 1 and flies from
// frame 2: 0x1000 + 72 x 223 + 896 on frame 73. Type 13, at speed +3 (a, b, h) or 0 (f). Their
// next countdowns run out beyond the firing window.
// c, d and e brake from speed 29: after each frame's flight the countdown (1, then reload 2) is
// tested, then counted, and at 0 the speed falls by 1 (frames 2, 5, 8, ...). c on stage index 2
// fires on frame 11 (countdown 10) at 0x3400 + 3363 + 896; d on frame 41 at 0x3400 + 10230 + 896,
// and stops firing when it stops (frame 86); e counts its 40 down first, on frame 40 at 0x3400 +
// 10051 + 896, speed 0, stops at 0x6B9B on frame 86 and fires again 48 frames later. g brakes from
// 36 every 2 frames (countdown 0), fires on frame 32 (its own countdown of 32) at 0x2000 + 10009 +
// 896, stops on frame 71 at 0x5882 and fires its burst of four 1, 5, 9 and 13 frames later along
// its facing 0.
const FireCase HELICOPTERS[] = {
    {"helicopter a", 5, {.y = 0x3400}, {0x7800, 0x1C00}, volley({41}, {{13, 0, 3, 0x5B371C00}}), 41, 0},
    {"helicopter b", 6, {.y = 0x3400}, {0x7800, 0x1C00}, volley({41}, {{13, 0, 3, 0x5DF01C00}}), 41, 0},
    {"helicopter c", 7, {.stage = 2, .y = 0x3400}, {0x7800, 0x1C00}, volley({11}, {{13, 0, 3, 0x44A31C00}}), 11, 0},
    {"helicopter d", 8, {.y = 0x3400}, {0x7800, 0x1C00}, volley({41}, {{13, 0, 3, 0x5F761C00}}), 41, 0},
    {"helicopter e", 9, {.y = 0x3400}, {0x7800, 0x1C00}, volley({40}, {{13, 0, 0, 0x5EC31C00}}), 40, 134},
    {"helicopter f", 10, {.y = 0x3400}, {0x7800, 0x1C00}, volley({40}, {{13, 0, 0, 0x5A581C00}}), 40, 0},
    {"helicopter h", 12, {.y = 0x1000}, {0x7800, 0x1C00}, volley({73}, {{13, 0, 3, 0x52381C00}}), 73, 0},
    {"helicopter g", 11, {.y = 0x2000}, {0x7800, 0x1C00},
     join({volley({32}, {{13, 0, 0, 0x4A991C00}}), volley({72, 76, 80, 84}, {{13, 0, 0, 0x5C021C00}})}), 84, 0},
};
INSTANTIATE_TEST_SUITE_P(Helicopters, EnemyFireTable, testing::ValuesIn(HELICOPTERS), test_support::fire::case_name);

// The mid-size flyers, stage index 0.
// Flyer a aims 113 (256 steps) from (0x4E00, 0x1C00) at (0x1000, 0x2C00). Its salvo countdown 80
// is found 0 on frame 81: eight shots, type 4, speed 0, at 113 - 28 + 8k, each from the 4-unit ring
// entry of its direction and 0x200 back (direction 85: ring (-332, 416), from (0x5000 - 0x14C -
// 0x200, 0x1C00 + 0x1A0)); the 7-shot fan follows 16 + 1 frames later.
// Flyer a's turrets, after its two salvos (phase 1 from frame 98): their countdown of 40 + 1, then
// a shot each every 4 + 1 frames, type 19, speed +2, along their directions 30 and 28 (aimed from
// (0x5680, 0x2100) and (0x5680, 0x1700)), from there + the 24-pixel muzzles of entries 15 (-1408,
// 256) and 14 (-1344, 448). Only the turrets' type.
// Flyer b's hatch: countdown 128 + 1, opening in 5 steps of 2 frames (open on frame 139), then its
// countdown of 16 + 1: four shots (type 5, speed -3) at its aim 111 from (0x4780, 0x1C00) + 10 and
// - 10, from (-0x880, 0x380) and (-0x880, -0x380); the next 16 + 1 frames later. Only the hatch's
// type.
// Flyer c at (0x1000, 0x3000): its left gun aims 104 from (0x47C0, 0x16C0), its right gun 112 from
// (0x47C0, 0x2100); side-gun countdown 64, a shot every 5 frames, four shots (type 12, speed +5);
// the turret at (0x5240, 0x1C00) aims 28 (64 steps) and fires from its muzzle (-1024, 384) on
// countdown 84, four shots 6 frames apart (type 7, speed +4); the next side-gun burst 108 + 1
// frames after the last.
// Flyer e's hatch: countdown 56 + 1, opening in 7 steps of 2 frames (open on frame 70), then its
// countdown of 16 + 1: shot counter 3, so both muzzles at (0, 0x700) and (0, -0x700) with no long
// offset, each aiming on its own (119 and 108): type 11 at speed +3 at the aim and at speed +6 at
// the aim + 2 x 3; the next shots 5 + 1 frames later (hatch shot interval 5 on this stage).
// Flyer c on stage index 3 opens each burst with fast pairs instead: the left gun at its aim + 2
// (speed -1) and + 7 (speed -3), the right gun at - 2 and - 7, type 13.
// Flyer d: fan countdown 48, five shots at 113 - 20 + 10k (type 11, speed -3), from the ring
// entries and 0x200 back; the next fan 24 + 1 frames later (the player 0x1000 across: far).
const FireCase FLYERS[] = {
    {"mid flyer a", 128, {}, {0x1000, 0x2C00},
     volley({81}, {{4, 85, 0, 0x4CB41DA0}, {4, 93, 0, 0x4C3C1D6C}, {4, 101, 0, 0x4BDC1D2C}, {4, 109, 0, 0x4B901CE0},
                   {4, 117, 0, 0x4B581C88}, {4, 125, 0, 0x4B3C1C2C}, {4, 133, 0, 0x4B3C1BD4}, {4, 141, 0, 0x4B581B78}}),
     81, 98},
    {"mid flyer a turrets", 128, {.from = 99}, {0x1000, 0x2C00},
     volley({139}, {{19, 120, 2, 0x51002200}, {19, 112, 2, 0x514018C0}}), 139, 144, {19}},
    {"mid flyer b hatch", 129, {}, {0x1000, 0x2C00},
     volley({156}, {{5, 121, -3, 0x47801F80}, {5, 101, -3, 0x47801F80}, {5, 121, -3, 0x47801880}, {5, 101, -3, 0x47801880}}),
     156, 173, {5}},
    {"mid flyer c", 130, {}, {0x1000, 0x3000},
     join({volley({65, 70, 75, 80}, {{12, 104, 5, 0x47C016C0}, {12, 112, 5, 0x47C02100}}),
           volley({85, 91, 97, 103}, {{7, 112, 4, 0x4E401D80}})}),
     103, 189},
    {"mid flyer e hatch", 149, {}, {0x1000, 0x2C00},
     volley({87}, {{11, 119, 3, 0x50002300}, {11, 125, 6, 0x50002300}, {11, 108, 3, 0x50001500}, {11, 114, 6, 0x50001500}}),
     87, 93, {11}},
    {"mid flyer c, stage index 3", 130, {.stage = 3}, {0x1000, 0x3000},
     join({volley({65}, {{13, 106, -1, 0x47C016C0}, {13, 111, -3, 0x47C016C0}, {13, 110, -1, 0x47C02100},
                         {13, 105, -3, 0x47C02100}}),
           volley({70, 75, 80}, {{12, 104, 5, 0x47C016C0}, {12, 112, 5, 0x47C02100}}),
           volley({85, 91, 97, 103}, {{7, 112, 4, 0x4E401D80}})}),
     103, 189},
    {"mid flyer d", 131, {}, {0x1000, 0x2C00},
     volley({49}, {{11, 93, -3, 0x4C3C1D6C}, {11, 103, -3, 0x4BB01D08}, {11, 113, -3, 0x4B6C1CB0},
                   {11, 123, -3, 0x4B3C1C2C}, {11, 133, -3, 0x4B3C1BD4}}),
     49, 74},
};
INSTANTIATE_TEST_SUITE_P(Flyers, EnemyFireTable, testing::ValuesIn(FLYERS), test_support::fire::case_name);

// The small and large tanks of stage index 0, player 1 at (0x1000, 0x2C00), the tanks' turrets
// turned from direction 0 to their aim 29 (64 steps) from (0x5200, 0x1C00) long before they fire.
// Tank a: countdown 80, lined up ((29 + 2) AND 0x3C both), a volley of 0 / 2 + 3 shots 7 frames
// apart, then 64; type 12 at 28, from the muzzle 15 (-0x600, 0x100) and 0x200 along: (0x4C00,
// 0x1D00). Tank b: countdown 96 + 34 / 2 (the masked draw after cursor 0 is 34), then 164; type 13
// at 28 from the muzzle 14 (-0x300, 0x140) and 0x200 along: (0x4F00, 0x1D40); speed -4 from stage
// index 3 on. On stage index 1 past scroll line 344 tank b's countdown is 42 instead, and 42 again
// after each shot; player 1 straight ahead at (0x7800, 0x1C00) keeps its turret on 0: type 13 at
// 0 from the muzzle 0 (0x580, 0) and 0x200 along: (0x5780, 0x1C00).
// Large tank: its turret aims 29 from (0x5B00, 0x1C00); main-gun countdown 64, a fan every 4
// frames, four fans, then 48. Fan base 29 x 4 + the signed draws 4, 0, 3, 5 (cursor 0 on); seven
// shots at base - 36 + 12k, type 5, speed 0, each from the 0x540 muzzle 14 (-704, 384) + (0xB00, 0)
// + the 4-unit ring entry of its direction, one 32-bit sum. Its side guns: countdown 96, then the
// volley aims 118 from (-0x600, +0x680) and 106 from (-0x600, -0x680) and fires its first pair
// after the shot interval of 4 + 1, each shot at its aim plus a signed draw shifted right by 2
// (the fifth and sixth draws: -3 and 0, so -1 and 0): type 22, speed +2, from (-0x600, 0x680) and
// (-0x601, -0x680); the next pair 4 + 1 frames later.
const FireCase SMALL_TANKS[] = {
    {"small tank a", 16, {}, {0x1000, 0x2C00}, volley({80, 87, 94}, {{12, 112, 0, 0x4C001D00}}), 94, 158},
    {"small tank b", 17, {}, {0x1000, 0x2C00}, volley({113}, {{13, 112, 0, 0x4F001D40}}), 113, 277},
    {"small tank b past line 344", 17, {.stage = 1, .line = 345}, {0x7800, 0x1C00},
     volley({42}, {{13, 0, 0, 0x57801C00}}), 42, 84},
    {"small tank b stage index 3", 17, {.stage = 3}, {0x1000, 0x2C00}, volley({113}, {{13, 112, -4, 0x4F001D40}}), 113,
     277},
    {"large tank main gun", 26, {}, {0x1000, 0x2C00},
     join({volley({64}, {{5, 84, 0, 0x56F41F20}, {5, 96, 0, 0x564C1ED0}, {5, 108, 0, 0x55D01E60}, {5, 120, 0, 0x55881DD8},
                         {5, 132, 0, 0x557D1D54}, {5, 144, 0, 0x55AD1CD0}, {5, 156, 0, 0x561D1C54}}),
           volley({68}, {{5, 80, 0, 0x57341F38}, {5, 92, 0, 0x567C1EEC}, {5, 104, 0, 0x55F01E88}, {5, 116, 0, 0x55981E08},
                         {5, 128, 0, 0x55741D80}, {5, 140, 0, 0x55991CF8}, {5, 152, 0, 0x55F11C78}}),
           volley({72}, {{5, 83, 0, 0x56F41F20}, {5, 95, 0, 0x564C1ED0}, {5, 107, 0, 0x55D01E60}, {5, 119, 0, 0x55881DD8},
                         {5, 131, 0, 0x557D1D54}, {5, 143, 0, 0x55AD1CD0}, {5, 155, 0, 0x561D1C54}}),
           volley({76}, {{5, 85, 0, 0x56F41F20}, {5, 97, 0, 0x564C1ED0}, {5, 109, 0, 0x55D01E60}, {5, 121, 0, 0x55881DD8},
                         {5, 133, 0, 0x557D1D54}, {5, 145, 0, 0x55AD1CD0}, {5, 157, 0, 0x561D1C54}})}),
     76, 124, {5}},
    {"large tank side guns", 26, {}, {0x1000, 0x2C00},
     volley({101}, {{22, 117, 2, 0x4A002280}, {22, 106, 2, 0x49FF1580}}), 101, 106, {22}},
};
INSTANTIATE_TEST_SUITE_P(SmallTanks, EnemyFireTable, testing::ValuesIn(SMALL_TANKS), test_support::fire::case_name);

// Stage index 2 at (0x5000, 0x1C00), player 1 at (0x1000, 0x2C00) unless the row says otherwise.
// Turning gun (57): started 1024 back, at (0x4C00, 0x1C00), its pivot (0x09C0, -0x240) away;
// player 1 ahead of the pivot at (0x7800, 0x1C00), the aim 1, which the barrel takes on frame 1. A
// pause of 16 frames, then a shot every 5 frames, four: d = 1 + 1, muzzle entry 1 (3008, 448) +
// the pivot = (0x1580, -0x80): from (0x6180, 0x1B80), type 22, speed +10, at (2 AND 0x3E) x 4 = 8
// and 2 to each side; then 24 + 1 frames of pause and the shot countdown.
// Turning guns 55 and 58: their start offsets (-128, -640) and (-1536, -1024) are pairs 0xFF80FD80
// and 0xFA00FC00 added to the start as one long, the short half's carry moving the long half:
// 0x50001C00 + 0xFF80FD80 = 0x4F811980, 0x50001C00 + 0xFA00FC00 = 0x4A011800. Their pivots
// (0x0A40, 0x00C0) and (0x0E00, 0x0280) put the barrels at (0x59C1, 0x1A40) and (0x5801, 0x1A80);
// player 1 at (0x7800, 0x1C00), the aim 1 from both, so d = 2, muzzle entry 1 (3008, 448) + the
// pivot: (0x1600, 0x0280) and (0x19C0, 0x0440), from (0x6581, 0x1C00) and (0x63C1, 0x1C40), at 8,
// 10 and 6 (256 steps). Gun 55 pauses 96 frames first (its shots on frames 101 to 116), gun 58 16.
// Small tank c: countdown 96 + 34 / 2, the turret lined up on 29 from (0x5200, 0x1C00): type 13 at
// (29 + 2) AND 0x3C = 28, from the muzzle of entry 7 (-0x300, 0x140) and 0x200 along; then 164.
// Wing gunner: waits 64 frames, opens 14, fires a volley every 9 frames: first the fixed fans (type
// 11, speed +6) at 168, 88, 164, 92, 160, 96 from its six muzzles, then an aimed volley (type 5,
// speed 1 + 3 + 4) at 27 and 29 (64 steps) from the muzzles left and right.
// Small flyer a, its path's speed entry 0 holding it at (0x5000, 0x1C00), player 1 straight ahead
// at (0x7800, 0x1C00), so its heading turns to 0 and stays: fire countdown 12, then 58: type 12,
// speed +2, at 0 and 8 to each side, from the 6-unit ring entry of its heading (1074, 0). Small
// flyer b from (0x6000, 0x1C00): the word draw 4 x 1024 (cursor 0 on) moves it 0x1000 across and
// it flies at direction 32, speed 40, 447 a frame back along, toward player 1 straight ahead of
// it; its countdown 8 fires on frame 9 at 0x6000 - 9 x 447 = 0x5049 (type 12, speed +1, at 32 x
// 4); its next shot, 65 frames later, would be past the firing window.
// Hover gunner: its turret on 28 from the start turns to 29, the aim from 0x3C0 ahead of its bobbed
// place; a burst of three at once and every 9 frames (type 12, speed +4 at (29 + 2) AND 0x3C = 28;
// type 13, speed -2 at (29 + 1) AND 0x3E = 30) from the bobbed place + muzzle 15 (-512, 128): the bob
// at angle 2 (f - 1), speed 40, adds 447, 400 and 282 along on frames 1, 10 and 19; then 10 + 1.
const FireCase STAGE3[] = {
    {"turning gun", 57, {.stage = 2}, {0x7800, 0x1C00},
     volley({21, 26, 31, 36}, {{22, 8, 10, 0x61801B80}, {22, 10, 10, 0x61801B80}, {22, 6, 10, 0x61801B80}}), 36, 65},
    {"turning gun b", 56, {.stage = 2}, {0x7800, 0x1C00},
     volley({21, 26, 31, 36}, {{22, 8, 10, 0x68401B80}, {22, 10, 10, 0x68401B80}, {22, 6, 10, 0x68401B80}}), 36, 65},
    {"turning gun a", 55, {.stage = 2}, {0x7800, 0x1C00},
     volley({101, 106, 111, 116}, {{22, 8, 10, 0x65811C00}, {22, 10, 10, 0x65811C00}, {22, 6, 10, 0x65811C00}}), 116, 145},
    {"turning gun d", 58, {.stage = 2}, {0x7800, 0x1C00},
     volley({21, 26, 31, 36}, {{22, 8, 10, 0x63C11C40}, {22, 10, 10, 0x63C11C40}, {22, 6, 10, 0x63C11C40}}), 36, 65},
    {"large gun", 59, {.stage = 2}, {0x1000, 0x2C00},
     volley({1}, {{4, 254, 2, 0x5F301C20}, {4, 190, 0, 0x5F301C20}, {4, 190, 2, 0x53C02370}, {4, 126, 0, 0x53C02370},
                  {4, 126, 2, 0x48D01BE0}, {4, 62, 0, 0x48D01BE0}, {4, 62, 2, 0x54401490}, {4, 254, 0, 0x54401490}}),
     1, 6},
    {"small tank c", 61, {.stage = 2}, {0x1000, 0x2C00}, volley({113}, {{13, 112, 0, 0x4F001D40}}), 113, 277},
    {"small flyer a", 62, {.stage = 2, .prefix = {0xC0, 0x00}}, {0x7800, 0x1C00},
     volley({13}, {{12, 0, 2, 0x54321C00}, {12, 8, 2, 0x54321C00}, {12, 248, 2, 0x54321C00}}), 13, 72},
    {"small flyer b", 63, {.stage = 2, .y = 0x6000}, {0x1000, 0x2C00}, volley({9}, {{12, 128, 1, 0x50492C00}}), 9, 0},
    {"wing gunner", 60, {.stage = 2}, {0x1000, 0x2C00},
     join({volley({80}, {{11, 168, 6, 0x4FFF1780}, {11, 88, 6, 0x50002080}, {11, 164, 6, 0x4C7F1840}, {11, 92, 6, 0x4C801FC0},
                         {11, 160, 6, 0x48FF19C0}, {11, 96, 6, 0x49001E40}}),
           volley({89}, {{5, 108, 8, 0x4FFF1780}, {5, 116, 8, 0x50002080}, {5, 108, 8, 0x4C7F1840}, {5, 116, 8, 0x4C801FC0},
                         {5, 108, 8, 0x48FF19C0}, {5, 116, 8, 0x49001E40}})}),
     89, 98},
    {"hover gunner", 22, {.stage = 2}, {0x1000, 0x2C00},
     join({volley({1}, {{12, 112, 4, 0x4FBF1C80}, {13, 120, -2, 0x4FBF1C80}}),
           volley({10}, {{12, 112, 4, 0x4F901C80}, {13, 120, -2, 0x4F901C80}}),
           volley({19}, {{12, 112, 4, 0x4F1A1C80}, {13, 120, -2, 0x4F1A1C80}})}),
     19, 30},
};
INSTANTIATE_TEST_SUITE_P(Stage3, EnemyFireTable, testing::ValuesIn(STAGE3), test_support::fire::case_name);

// The stage-2 ground kinds, stage index 1, player 1 at (0x1000, 0x2C00).
// Hatch gunner: closed 64 + 1 frames, open in 7 steps of 2 frames (frame 79), the first pair 17
// frames after: the aim 115 from (0x5A80, 0x1C00) plus the signed draws 4 and 0 (cursor 0 on)
// shifted right by 1, type 19 at speed -2, from (0xA80, 0x400) and (0xA7F, -0x400); the next pair
// 4 + 1 frames later. Its fan on frame 97 (countdown 96): type 4, speed -2, 107 to 156 in steps
// of 7, from 0x200 back.
// From stage index 2 on the hatch gunner's pairs come every frame (pair interval 0): the second
// pair on frame 97 with the draws 3 and 5 (1 and 2 added) at speed -1, the fan beside it.
// Sliding gun: hidden 96 + 1 frames, slides out in 15 steps of 2 frames (frame 126), then the
// countdown of 16 before the first shot and 6 + 1 frames between shots, five: type 12, speed +1, at
// the aim 114 from (0x5300, 0x1C00), from there. Then 16 frames and 15 steps of 2 frames back in
// (frame 217), hidden 64 + 1, out again (frame 312) and 16 + 1 to the next cycle's first shot.
// Wrecker gun: hidden 152 + 1 frames, rises in 15 steps of 2 frames (frame 182), then 24 + 1 frames
// to its first volley: volleys left 6 (even): seven shots, type 11, speed 0, at the aim 115 from
// (0x5A00, 0x1C00) - 48 + 16k, each from (0xA00, 0) + the 6-unit ring entry of its direction; the
// next volley 6 + 1 frames later.
const FireCase STAGE2[] = {
    {"hatch gunner", 27, {.stage = 1}, {0x1000, 0x2C00},
     join({volley({96}, {{19, 117, -2, 0x5A802000}, {19, 115, -2, 0x5A7F1800}}),
           volley({97}, {{4, 107, -2, 0x4E001C00}, {4, 114, -2, 0x4E001C00}, {4, 121, -2, 0x4E001C00},
                         {4, 128, -2, 0x4E001C00}, {4, 135, -2, 0x4E001C00}, {4, 142, -2, 0x4E001C00},
                         {4, 149, -2, 0x4E001C00}, {4, 156, -2, 0x4E001C00}})}),
     97, 101},
    {"hatch gunner, stage index 2", 27, {.stage = 2}, {0x1000, 0x2C00},
     join({volley({96}, {{19, 117, -2, 0x5A802000}, {19, 115, -2, 0x5A7F1800}}),
           volley({97}, {{19, 116, -1, 0x5A802000}, {19, 117, -1, 0x5A7F1800}, {4, 107, -2, 0x4E001C00}, {4, 114, -2, 0x4E001C00}, {4, 121, -2, 0x4E001C00},
                         {4, 128, -2, 0x4E001C00}, {4, 135, -2, 0x4E001C00}, {4, 142, -2, 0x4E001C00},
                         {4, 149, -2, 0x4E001C00}, {4, 156, -2, 0x4E001C00}})}),
     97, 98},
    {"sliding gun", 148, {.stage = 1}, {0x1000, 0x2C00}, volley({143, 150, 157, 164, 171}, {{12, 114, 1, 0x53001C00}}),
     171, 329},
    {"wrecker gun", 150, {.stage = 1}, {0x1000, 0x2C00},
     volley({207}, {{11, 67, 0, 0x59A01EC4}, {11, 83, 0, 0x580E1E70}, {11, 99, 0, 0x56CA1DC2}, {11, 115, 0, 0x56041CCC},
                    {11, 131, 0, 0x55DA1BBE}, {11, 147, 0, 0x56581AB0}, {11, 163, 0, 0x575A19DE}}),
     207, 214},
};
INSTANTIATE_TEST_SUITE_P(Stage2, EnemyFireTable, testing::ValuesIn(STAGE2), test_support::fire::case_name);

// The stage-5 ground kinds, stage index 4, at the scroll lines of their placements (which choose
// the mirrored variants and the heads' third stream), player 1 at (0x1000, 0x2C00).
// The small flyers as in stage index 2, with their stage-5 volleys: a at 0, 8 and -8 (type 12,
// speed +6) and at 4 and -4 (type 13, speed +4); b from 0x7400 (its stage-5 start), on frame 9 at
// 0x7400 - 9 x 447 = 0x6449, at 32, 34 and 30 (64 steps), type 12, speed -4.
// Bee drone, requested at (0x5000, 0x1C00), so standing at 0x5200: it emerges in 8 steps of 4
// frames (phase 2 on frame 32), rises in 7 more (phase 3 on frame 59), then its fire countdown of
// 16 + 1: on frame 75 its bob (angle 2 x (75 - 32) = 86, speed 40) is -225, so it stands at 0x511F
// and aims 112 from 0x600 behind: 5 clusters of 3 at 112 - 52 + 16k + {0, 4, 8}, type 5, speed -1,
// each from its place + the 4-unit ring entry of its direction + 0x200 along, one 32-bit sum; the
// second volley 16 + 1 frames later.
// Small turret: closed 32 + 1 frames, opens a step every 4 frames to frame 28 (frame 60), aims 28
// (64 steps), then the volley countdown of 8 and three shots 4 frames apart: type 6, speed -2, at
// (28 + 2) AND 0x3C = 28, from its place; the next volley after 8 + 1 more and the shot countdown
// of 3 + 1.
// With player 1 at (0x1000, 0x2800) the small turret's aim is 29: its first volley at (29 + 2) AND
// 0x3C = 28, the next, after the exact re-aim, at 29 x 4; a shot every 3 + 1 frames from there.
// Mid flyer a on stage index 4 (the row of stage index 0 otherwise): its salvo interval is 12, so
// its second salvo comes 12 + 1 frames after the first. Its salvo counter runs 5 down to 0: the
// second salvo is the same eight at speed -1, the four after it (frames 107, 120, 133 and 146)
// seven shots each, type 4, speed -2, at 113 - 36 + 12k, each from (0x4E00, 0x1C00) + the 6-unit
// ring entry of its direction (77: (-0x132, 0x2A6)); then the turrets' phase, no salvo in the
// 100 frames after. Only the salvos' type.
// Spider turrets: the first frame grants the fans, the next fires the first, then every 24 + 1
// frames, from their muzzle points (0x300, 0x100)
// and (0x600, 0x300) ahead: the small one 5 shots (type 11, speed -2) at its aim 115 - 10 + 5k, the
// large one 7 (type 11, speed -1) at its aim 117 - 9 + 3k.
// Heads: a volley every 3 + 1 frames (2 + 1 from line 640 on). The small head fires step 0: 154
// (mirrored 102) from (0x80, -0x300) (mirrored +0x300), one 32-bit sum: type 4 at speed 0, type 5 at
// -4 and, beyond line 615, type 3 at +4. The large head steps first and fires step 1: 168 (mirrored
// 88) from (0x380, -0x5C0) (mirrored +0x5C0): type 3 at +1 at d, type 4 at -3 at d + 2 and d - 2,
// type 5 at -7 at d + 1.
const FireCase STAGE5[] = {
    {"small turret", 69, {.stage = 4, .line = 208}, {0x1000, 0x2C00}, volley({68, 72, 76}, {{6, 112, -2, 0x50001C00}}), 76,
     88},
    {"small flyer a", 62, {.stage = 4, .prefix = {0xC0, 0x00}}, {0x7800, 0x1C00},
     volley({13}, {{12, 0, 6, 0x54321C00}, {12, 8, 6, 0x54321C00}, {12, 248, 6, 0x54321C00}, {13, 4, 4, 0x54321C00},
                   {13, 252, 4, 0x54321C00}}),
     13, 72},
    {"small flyer b", 63, {.stage = 4}, {0x1000, 0x2C00},
     volley({9}, {{12, 128, -4, 0x64492C00}, {12, 136, -4, 0x64492C00}, {12, 120, -4, 0x64492C00}}), 9, 0},
    {"bee drone", 85, {.stage = 4, .request = true}, {0x1000, 0x2C00},
     volley({75}, {{5, 60, -1, 0x535F1DD8}, {5, 64, -1, 0x531F1DDC}, {5, 68, -1, 0x52DF1DD8}, {5, 76, -1, 0x52531DC4},
                   {5, 80, -1, 0x52131DB8}, {5, 84, -1, 0x51D31DA0}, {5, 92, -1, 0x515B1D6C}, {5, 96, -1, 0x512B1D50},
                   {5, 100, -1, 0x50FB1D2C}, {5, 108, -1, 0x50AF1CE0}, {5, 112, -1, 0x508B1CB0}, {5, 116, -1, 0x50771C88},
                   {5, 124, -1, 0x505B1C2C}, {5, 128, -1, 0x50531C00}, {5, 132, -1, 0x505C1BD4}}),
     75, 92},
    {"small turret re-aimed", 69, {.stage = 4, .line = 208}, {0x1000, 0x2800},
     join({volley({68, 72, 76}, {{6, 112, -2, 0x50001C00}}), volley({88}, {{6, 116, -2, 0x50001C00}})}), 88, 92},
    {"mid flyer a", 128, {.stage = 4}, {0x1000, 0x2C00},
     volley({81}, {{4, 85, 0, 0x4CB41DA0}, {4, 93, 0, 0x4C3C1D6C}, {4, 101, 0, 0x4BDC1D2C}, {4, 109, 0, 0x4B901CE0},
                   {4, 117, 0, 0x4B581C88}, {4, 125, 0, 0x4B3C1C2C}, {4, 133, 0, 0x4B3C1BD4}, {4, 141, 0, 0x4B581B78}}),
     81, 94},
    {"mid flyer a later salvos", 128, {.stage = 4, .from = 82}, {0x1000, 0x2C00},
     join({volley({94}, {{4, 85, -1, 0x4CB41DA0}, {4, 93, -1, 0x4C3C1D6C}, {4, 101, -1, 0x4BDC1D2C}, {4, 109, -1, 0x4B901CE0},
                         {4, 117, -1, 0x4B581C88}, {4, 125, -1, 0x4B3C1C2C}, {4, 133, -1, 0x4B3C1BD4}, {4, 141, -1, 0x4B581B78}}),
           volley({107, 120, 133, 146}, {{4, 77, -2, 0x4CCE1EA6}, {4, 89, -2, 0x4BAE1E4C}, {4, 101, -2, 0x4ACA1DC2},
                                         {4, 113, -2, 0x4A221D08}, {4, 125, -2, 0x49DA1C42}, {4, 137, -2, 0x49EC1B7C},
                                         {4, 149, -2, 0x4A581AB0}})}),
     146, 0, {4}},
    {"small spider turret", 72, {.stage = 4, .line = 631}, {0x1000, 0x2C00},
     volley({2}, {{11, 105, -2, 0x53001D00}, {11, 110, -2, 0x53001D00}, {11, 115, -2, 0x53001D00},
                  {11, 120, -2, 0x53001D00}, {11, 125, -2, 0x53001D00}}),
     2, 27},
    {"large spider turret", 74, {.stage = 4, .line = 560}, {0x1000, 0x2C00},
     volley({2}, {{11, 108, -1, 0x56001F00}, {11, 111, -1, 0x56001F00}, {11, 114, -1, 0x56001F00},
                  {11, 117, -1, 0x56001F00}, {11, 120, -1, 0x56001F00}, {11, 123, -1, 0x56001F00},
                  {11, 126, -1, 0x56001F00}}),
     2, 27},
    {"small spider head", 73, {.stage = 4, .line = 617}, {0x1000, 0x2C00},
     volley({4}, {{4, 154, 0, 0x50811900}, {5, 154, -4, 0x50811900}, {3, 154, 4, 0x50811900}}), 4, 8},
    {"small spider head mirrored", 73, {.stage = 4, .line = 499}, {0x1000, 0x2C00},
     volley({4}, {{4, 102, 0, 0x50801F00}, {5, 102, -4, 0x50801F00}}), 4, 8},
    {"large spider head", 75, {.stage = 4, .line = 531}, {0x1000, 0x2C00},
     volley({4}, {{3, 168, 1, 0x53811640}, {4, 170, -3, 0x53811640}, {4, 166, -3, 0x53811640}, {5, 169, -7, 0x53811640}}), 4,
     8},
    {"large spider head mirrored", 75, {.stage = 4, .line = 665}, {0x1000, 0x2C00},
     volley({3}, {{3, 88, 1, 0x538021C0}, {4, 90, -3, 0x538021C0}, {4, 86, -3, 0x538021C0}, {5, 89, -7, 0x538021C0}}), 3, 6},
};
INSTANTIATE_TEST_SUITE_P(Stage5, EnemyFireTable, testing::ValuesIn(STAGE5), test_support::fire::case_name);

// The battleship (54) of stage index 2 at (0x5000, 0x1C00): its front turrets at (0x5A00, 0x1600) and
// (0x5A00, 0x2200), the middle one at (0x4D00, 0x1C00), the rear one at (0x4000, 0x1C00); the turrets
// turn a step a frame toward their aims. Front volley on frame 32 + 1: player 1 at (0x5A00, 0x3000),
// both front turrets on 16; each fires seven (type 5) at 16, 12, 8, 4, 20, 24, 28 (64 steps) from
// the turret + the 20-pixel muzzle of entry 8 (64, 960) + the 4-unit ring entry of the bullet's
// direction, at the speed of one unsigned draw each: 4, then 0 (cursor 0 on). The rear turret's
// burst follows on frame 40.
// Middle and rear turrets, player 1 straight behind at (0x1000, 0x1C00), both on 32: the rear
// turret aims 32 frames, then fires after its shot countdown of 8 + 1, two shots (type 5, speed +1)
// at (32 + 1) AND 0x3E = 32 from both muzzles of twin entry 16, (-1088, 320) and (-1088, -320),
// every 9 frames; the middle turret on frame 48 + 1: six shots (type 4) from the first muzzle at
// 32, 34 and 30, each at speeds +6 and +2.
// Bow gun: a hit of 0x2800 before frame 2 takes the damage total to 0x800, which wrecks all four
// turrets and leaves the ship afloat; the bow gun's pause of 16 runs out and its burst starts on
// frame 18: aim 16 (64 steps) from (0x5400, 0x1C00), player 1 at (0x5400, 0x3000); four shots
// (type 4, speed +2) at 16 + 2, + 6, - 2, - 6, each from the ship + the 4-unit ring entry of its
// direction + (0x400, 0); the five-way volley 16 + 1 frames later.
// Battleship b (23), requested at (0x5000, 0x1C00) with no motion of its own: it sails from frame
// 1, its forward speed rising by 1 every 5 frames from 1 (0x536A by frame 91); its deck opens in
// 15 steps of 5 frames (armed on frame 75), then its pause of 16 + 1 frames: gun a aims 114 from
// (-0x300, 0) and 111 from (-0xB00, 0) and fires at once: three shots (type 7, speed +4) at 114 - 64
// from (-0x300, 0), (-0x301, -0x100), (-0x300, 0x100) and three at 111 + 56 from (-0xB00, 0),
// (-0xB01, -0x100), (-0xB00, 0x100); the next volley 4 + 1 frames later. Battleship c opens in 15
// steps of 3 frames (armed on frame 45, at 0x5000 + 225 = 0x50E1) and starts its first side gun
// at once: type 5, speed 0, at 128 from (-5504, 1472); its second shot 4 + 1 frames later. Only
// the side guns' type. Its gun fires after the pause of 16 + 1 frames: at its aim 114 from where it
// has sailed to (0x5193), four fast shots (type 7, speed +4) from (0x133F, -0x300), (0x1340,
// 0x300), (0x1340, 0x640), (0x133F, -0x640); its next volley 2 + 1 frames later.
// Battleship b's gun b: gun a's eight volleys end on frame 126, the pause of 16 + 1 frames brings
// gun b's aim on frame 143, 115 from where the ship has sailed to (0x5845: 5 x (1 + ... + 28) +
// 3 x 29 on). Its volley countdown still holds the 4 gun a reloaded it with, so its first volley
// comes on frame 147, the ship at 0x58BB: both fans two steps in from 48 either side, type 7, speed
// +22: 115 - 46 and + 6 from (0x780, 0x5C0), 115 + 46 and - 6 from (0x77F, -0x5C0); the next
// volley 2 + 1 frames later.
// Battleship c's side guns after the first: a new gun every 8 + 1 frames, in record order, each
// four shots 4 + 1 frames apart, type 5, speed 0, along its direction from the ship + its muzzle:
// records 1 to 5 at 128 (-5504, -1472), 96 (-5312, 2688), 160 (-5312, -2688), 64 (-4160, 2688)
// and 192 (-4160, -2688), the ship sailing 10 to 18 a frame on these frames (0x5113 on frame 50).
const FireCase BATTLESHIPS[] = {
    {"battleship b", 23, {.stage = 2, .request = true}, {0x1000, 0x2C00},
     volley({91}, {{7, 50, 4, 0x506A1C00}, {7, 50, 4, 0x50691B00}, {7, 50, 4, 0x506A1D00}, {7, 167, 4, 0x486A1C00},
                   {7, 167, 4, 0x48691B00}, {7, 167, 4, 0x486A1D00}}),
     91, 96},
    {"battleship c side guns", 24, {.stage = 2, .request = true}, {0x1000, 0x2C00},
     volley({45}, {{5, 128, 0, 0x3B6121C0}}), 45, 50, {5}},
    {"battleship c gun", 24, {.stage = 2, .request = true}, {0x1000, 0x2C00},
     volley({61}, {{7, 114, 4, 0x64D21900}, {7, 114, 4, 0x64D31F00}, {7, 114, 4, 0x64D32240}, {7, 114, 4, 0x64D215C0}}), 61,
     64, {7}},
    {"battleship b gun b", 23, {.stage = 2, .from = 127, .request = true}, {0x1000, 0x2C00},
     volley({147}, {{7, 69, 22, 0x603B21C0}, {7, 75, 22, 0x603B21C0}, {7, 161, 22, 0x603A1640}, {7, 155, 22, 0x603A1640}}),
     147, 150, {7}},
    {"battleship c later side guns", 24, {.stage = 2, .from = 46, .request = true}, {0x1000, 0x2C00},
     join({volley({50}, {{5, 128, 0, 0x3B9321C0}}), volley({54}, {{5, 128, 0, 0x3BBF1640}}),
           volley({55}, {{5, 128, 0, 0x3BCA21C0}}), volley({59}, {{5, 128, 0, 0x3BFA1640}}),
           volley({60}, {{5, 128, 0, 0x3C0621C0}}), volley({63}, {{5, 96, 0, 0x3CED2680}}),
           volley({64}, {{5, 128, 0, 0x3C3A1640}}), volley({68}, {{5, 96, 0, 0x3D312680}}),
           volley({69}, {{5, 128, 0, 0x3C7F1640}}), volley({72}, {{5, 160, 0, 0x3D6B1180}}),
           volley({73}, {{5, 96, 0, 0x3D7A2680}}), volley({77}, {{5, 160, 0, 0x3DB81180}}),
           volley({78}, {{5, 96, 0, 0x3DC82680}}), volley({81}, {{5, 64, 0, 0x42792680}}),
           volley({82}, {{5, 160, 0, 0x3E0A1180}}), volley({86}, {{5, 64, 0, 0x42CF2680}}),
           volley({87}, {{5, 160, 0, 0x3E611180}}), volley({90}, {{5, 192, 0, 0x43171180}})}),
     90, 91, {5}},
    {"battleship bow gun", 54, {.stage = 2, .kill = 2, .hit = 0x2800}, {0x5400, 0x3000},
     volley({18}, {{4, 72, 2, 0x537C1DD0}, {4, 88, 2, 0x52741D88}, {4, 56, 2, 0x54841DD0}, {4, 40, 2, 0x558C1D88}}), 18, 35},
    {"battleship front turrets", 54, {.stage = 2}, {0x5A00, 0x3000},
     volley({33}, {{5, 64, 4, 0x5A401B9C}, {5, 48, 4, 0x5B4C1B78}, {5, 32, 4, 0x5C341B10}, {5, 16, 4, 0x5CD41A70},
                   {5, 80, 4, 0x59341B78}, {5, 96, 4, 0x584C1B10}, {5, 112, 4, 0x57AC1A70}, {5, 64, 0, 0x5A40279C},
                   {5, 48, 0, 0x5B4C2778}, {5, 32, 0, 0x5C342710}, {5, 16, 0, 0x5CD42670}, {5, 80, 0, 0x59342778},
                   {5, 96, 0, 0x584C2710}, {5, 112, 0, 0x57AC2670}}),
     33, 40},
    {"battleship middle and rear turrets", 54, {.stage = 2, .from = 34}, {0x1000, 0x1C00},
     join({volley({40, 49}, {{5, 128, 1, 0x3BC01D40}, {5, 128, 1, 0x3BC01AC0}}),
           volley({49}, {{4, 128, 6, 0x48C01D40}, {4, 128, 2, 0x48C01D40}, {4, 136, 6, 0x48C01D40},
                         {4, 136, 2, 0x48C01D40}, {4, 120, 6, 0x48C01D40}, {4, 120, 2, 0x48C01D40}})}),
     49, 58},
};
INSTANTIATE_TEST_SUITE_P(Battleships, EnemyFireTable, testing::ValuesIn(BATTLESHIPS), test_support::fire::case_name);

// The stage-4 kinds and the stage-4 side guns of flyer e, stage index 3.
// Lift (156) from a path at (0x5000, 0x3800): the platform stands at (0x3BC0, 0x1AC0). Its shot
// countdown 32 is found 0 on frame 33, then a shot every 3 + 1 frames: direction 0x7C + 3k, type
// 19, speed 0, from the platform + the 4-unit ring entry of the direction + (0x600, 0xC00): 124
// with ring (-708, 44), 127 with ring (-716, 0). The third shot comes on frame 41. Only the lift's
// own type; its five tanks fire type 13, and not yet.
// A mirrored lift (its path's layer byte 0xFE) from (0x5000, 0x1000) stands at (0x3BC0, 0x2D40)
// with two tanks a at + (0xE00, 0x200) and + (-0x80, 0x300); player 1 at (0x1000, 0x3800). Their
// turrets turn from 48 down to their aim 30 from 0x200 ahead; the fire countdown 80 runs out on
// frame 80 with the turrets lined up: a burst of 2 + 1 + 1 shots 7 frames apart, then 64. Type 12,
// speed 0, at (30 + 2) AND 0x3C = 32, from the tank + the muzzle of entry 15 (-0x600, 0x100) + 0x200
// along. Only the tanks' type.
// The normal lift's five tanks b, player 1 at (0x1000, 0x1780): each tank stands at the platform +
// its offset pair as one long, a negative short half carrying into the long half: (0x4BC1,
// 0x1440), (0x41C1, 0x14C0), (0x37C1, 0x13C0), (0x46C0, 0x1AC0), (0x3B00, 0x1B40). Their turrets
// turn from 16 to their aims from 0x200 ahead: 31, 31, 31, 33, 33; muzzle entries 16 (-0x380, 0)
// and 17 (-0x340, -0xC0), again one long each, then 0x200 along. Fire countdowns 96 + half the
// masked draws after the lift's unsigned one (53, 22, 2, 46, 14): 122, 107, 97, 119, 103. Type 13,
// speed 0, at (31 + 2) AND 0x3C = (33 + 2) AND 0x3C = 32. The shot reloads 164 and the frame's
// second pass takes one off, so the first tank fires again 163 frames later. Only the tanks' type.
// Heavy cannon (157) at (0x5000, 0x1C00), player 1 at (0x1000, 0x3380), right under its right gun
// and more than 0xBFF across from the left one. The side-gun clock of 28 runs out on frame 28: the
// right gun fires along its template direction 0, type 11, speed +6, from (-0x1F00, 0x1780), then
// twice more 4 + 1 frames apart; the next burst 39 frames after the first. The cannon waits 144 +
// 1 frames, opens a step every 2 frames from frame 146 and fires its aimed volley at the ninth
// step: a = 87, the aim from (-0x2A00, 0); for k = 0 to 6, d = a - 12 + 4k, from the cannon +
// (-0x2A00, 0) + the 6-unit ring entry of d: d at speed -10, d + 2 at -6, d at -2, d + 2 at +2
// (the last k only d at -10 and d at -2), type 4. Seven steps later the attack ends, the second
// opening runs a step a frame and brings the wide fan (type 3) on frame 185: the target below the
// muzzle, so 72 + 4k for k = 0 to 28, from the cannon + (-0x2A00, 0) + the ring entry of each, at
// speed -4 (a double shot) when 28 - k is even and -2 otherwise. Seven steps later the attack ends;
// the wait of 160 + 1, the next attack's slow opening (its step countdown now starting at 1, its
// aimed volley on frame 371) and its fast one bring the next wide fan on frame 394.
// Crane turret (162): waits 96 + 1 frames, rises 22 steps of 2 frames (frame 140), then 16 + 1
// frames to its first shot and a shot every 2 frames: six at angle step 0, direction 64, type 5,
// speed +4, alternating barrel A (-0xF00, 0x4C0) and barrel B (-0xD00, 0x300); the first shot of
// the next angle step 4 + 1 frames after the sixth.
// Rail turret (163), cursor 4: the word draw -3 x 1024 puts the turret -0x600 along the rail, the
// unsigned draw 135 makes it slide left by 128 a frame, the signed draw -7 leaves its first wait at
// 32 - (2 x -7 + 14) = 32. Its fan countdown 16 is found 0 on frame 17, after 16 slides: turret at
// -0xE00, the fan from the rail + (0, -0xE00 - 0x100) = (0x5000, 0x0D00): type 19, speed -3, at
// 117, 119, 121, 123, 135, 137, 139, 141. On frame 33 the turret opens instead of firing fans: 7
// steps of 2 frames, then 16 + 1 frames to the first shot of its volley. By then the turret has
// slid 46 times: 29 to the left, turned at -0x1480, 17 back: -0xC00. The first shot: d = 106, the
// aim from (0x800, -0xC00 - 0x100) ahead, the player below, so d - 12, d + 12, d + 27, d - 27
// (type 22, speed +8) from (0x800, -0x1080), (0x800, -0x980), (0x600, -0x980), (0x600, -0x1080);
// the next shot 2 + 1 frames later.
// Mid flyer e: side-gun countdown 32, a shot every 5 + 1 frames, five, then the other muzzle pair
// and the countdown of 32: type 7, speed +2, direction 32 (64 steps), first from (-0xE00, -0x6C0)
// and (-0xE00, 0x700), then from (-0xC00, -0x200) and (-0xC00, 0x240). Only the side guns' type.
const FireCase STAGE4[] = {
    {"lift", 156, {.stage = 3, .x = 0x3800}, {0x1000, 0x2C00},
     join({volley({33}, {{19, 124, 0, 0x3EFC26EC}}), volley({37}, {{19, 127, 0, 0x3EF426C0}})}), 37, 41, {19}},
    {"mirrored lift's mounted tanks a", 156, {.stage = 3, .x = 0x1000, .prefix = {0x81, 0xFE}}, {0x1000, 0x3800},
     volley({80, 87, 94, 101}, {{12, 128, 0, 0x45C03040}, {12, 128, 0, 0x37403140}}), 101, 165, {12}},
    {"lift's mounted tanks b", 156, {.stage = 3, .x = 0x3800}, {0x1000, 0x1780},
     join({volley({97}, {{13, 128, 0, 0x364113C0}}), volley({103}, {{13, 128, 0, 0x39C11A80}}),
           volley({107}, {{13, 128, 0, 0x404114C0}}), volley({119}, {{13, 128, 0, 0x45811A00}}),
           volley({122}, {{13, 128, 0, 0x4A411440}})}),
     122, 260, {13}},
    {"heavy cannon side gun", 157, {.stage = 3}, {0x1000, 0x3380}, volley({28, 33, 38}, {{11, 0, 6, 0x31003380}}), 38, 67,
     {11}},
    {"heavy cannon aimed volley", 157, {.stage = 3}, {0x1000, 0x3380},
     volley({162}, {{4, 75, -10, 0x24CE1EA6}, {4, 77, -6, 0x24CE1EA6}, {4, 75, -2, 0x24CE1EA6}, {4, 77, 2, 0x24CE1EA6},
                    {4, 79, -10, 0x246E1E94}, {4, 81, -6, 0x246E1E94}, {4, 79, -2, 0x246E1E94}, {4, 81, 2, 0x246E1E94},
                    {4, 83, -10, 0x240E1E70}, {4, 85, -6, 0x240E1E70}, {4, 83, -2, 0x240E1E70}, {4, 85, 2, 0x240E1E70},
                    {4, 87, -10, 0x23AE1E4C}, {4, 89, -6, 0x23AE1E4C}, {4, 87, -2, 0x23AE1E4C}, {4, 89, 2, 0x23AE1E4C},
                    {4, 91, -10, 0x235A1E22}, {4, 93, -6, 0x235A1E22}, {4, 91, -2, 0x235A1E22}, {4, 93, 2, 0x235A1E22},
                    {4, 95, -10, 0x23121DF8}, {4, 97, -6, 0x23121DF8}, {4, 95, -2, 0x23121DF8}, {4, 97, 2, 0x23121DF8},
                    {4, 99, -10, 0x22CA1DC2}, {4, 99, -2, 0x22CA1DC2}}),
     162, 185, {3, 4}},
    {"heavy cannon wide fan", 157, {.stage = 3}, {0x1000, 0x3380},
     volley({185}, {{3, 72, -4, 0x253A1EB8}, {3, 76, -2, 0x24CE1EA6}, {3, 80, -4, 0x246E1E94}, {3, 84, -2, 0x240E1E70},
                    {3, 88, -4, 0x23AE1E4C}, {3, 92, -2, 0x235A1E22}, {3, 96, -4, 0x23121DF8}, {3, 100, -2, 0x22CA1DC2},
                    {3, 104, -4, 0x22881D8C}, {3, 108, -2, 0x22581D50}, {3, 112, -4, 0x22221D08}, {3, 116, -2, 0x22041CCC},
                    {3, 120, -4, 0x21EC1C84}, {3, 124, -2, 0x21DA1C42}, {3, 128, -4, 0x21CE1C00}, {3, 132, -2, 0x21DA1BBE},
                    {3, 136, -4, 0x21EC1B7C}, {3, 140, -2, 0x22041B34}, {3, 144, -4, 0x22221AF8}, {3, 148, -2, 0x22581AB0},
                    {3, 152, -4, 0x22881A74}, {3, 156, -2, 0x22CA1A3E}, {3, 160, -4, 0x23121A08}, {3, 164, -2, 0x235A19DE},
                    {3, 168, -4, 0x23AE19B4}, {3, 172, -2, 0x240E1990}, {3, 176, -4, 0x246E196C}, {3, 180, -2, 0x24CE195A},
                    {3, 184, -4, 0x253A1948}}),
     185, 394, {3}},
    {"crane turret", 162, {.stage = 3}, {0x1000, 0x2C00},
     join({volley({157, 161, 165}, {{5, 64, 4, 0x410020C0}}), volley({159, 163, 167}, {{5, 64, 4, 0x43001F00}})}), 167,
     172},
    {"rail turret", 163, {.stage = 3, .rng = 4}, {0x1000, 0x2C00},
     volley({17}, {{19, 117, -3, 0x50000D00}, {19, 119, -3, 0x50000D00}, {19, 121, -3, 0x50000D00},
                   {19, 123, -3, 0x50000D00}, {19, 135, -3, 0x50000D00}, {19, 137, -3, 0x50000D00},
                   {19, 139, -3, 0x50000D00}, {19, 141, -3, 0x50000D00}}),
     17, 63},
    {"rail turret volley", 163, {.stage = 3, .rng = 4, .from = 18}, {0x1000, 0x2C00},
     volley({63}, {{22, 94, 8, 0x58000B80}, {22, 118, 8, 0x58001280}, {22, 133, 8, 0x56001280}, {22, 79, 8, 0x56000B80}}),
     63, 66},
    {"mid flyer e side guns", 149, {.stage = 3}, {0x1000, 0x2C00},
     join({volley({33, 39, 45, 51, 57}, {{7, 128, 2, 0x42001540}, {7, 128, 2, 0x42002300}}),
           volley({90, 96, 102, 108, 114}, {{7, 128, 2, 0x44001A00}, {7, 128, 2, 0x44001E40}})}),
     114, 147, {7}},
};
INSTANTIATE_TEST_SUITE_P(Stage4, EnemyFireTable, testing::ValuesIn(STAGE4), test_support::fire::case_name);

// Test kinds at (0x5000, 0x1C00), stage index 0. The mid test craft fires on every frame of the
// formation pulse, here held: its gun on the aim 28 (64 steps), type 7, speed +3, from the muzzle
// entry 14 (-0x4C0, 0x180). The shooter drone stands at (0x3800, 0x1C00) and fires a bullet of the
// developer number's type (0) at speed 0 on the frames whose number is a multiple of 128, at the aim
// 27 from where it stands.
const FireCase TEST_KINDS[] = {
    {"mid test craft", 165, {.pulse = true}, {0x1000, 0x2C00}, volley({1}, {{7, 112, 3, 0x4B401D80}}), 1, 2},
    {"shooter drone", 135, {}, {0x1000, 0x2C00}, volley({128}, {{0, 108, 0, 0x38001C00}}), 128, 256},
};
INSTANTIATE_TEST_SUITE_P(TestKinds, EnemyFireTable, testing::ValuesIn(TEST_KINDS), test_support::fire::case_name);

// Parting shots, a deadly hit landing before frame 2. Small flyer b (stage index 2, from (0x6000,
// 0x1C00) with the word draw moving it to 0x2C00 across) has flown two steps of 447 back to
// 0x5C82 and fires along its heading 32: type 12, speed +1. The spiderling, requested at (0x5000,
// 0x1C00), not yet moving, fires at its aim 113 (type 6, speed -4) and at 113 + the signed draw 4
// (speed -1). The battleship, its damage total 0x3000 taken below zero at once, loses its four
// turrets and sinks: seven shots (type 4, speed +4) at its aim 16 (64 steps) from (0x5400, 0x1C00),
// + 2, 4, 6 and - 2, 4, 6, each from the ship + its 6-unit ring entry + (0x400, 0); nothing more
// before it is gone.
const FireCase PARTING_SHOTS[] = {
    {"small flyer b destroyed", 63, {.stage = 2, .y = 0x6000, .kill = 2}, {0x1000, 0x3400},
     volley({2}, {{12, 128, 1, 0x5C822C00}}), 2, 0},
    {"battleship sunk", 54, {.stage = 2, .kill = 2}, {0x5400, 0x3000},
     volley({2}, {{4, 64, 4, 0x54001ECA}, {4, 72, 4, 0x533A1EB8}, {4, 80, 4, 0x526E1E94}, {4, 88, 4, 0x51AE1E4C},
                  {4, 56, 4, 0x54C61EB8}, {4, 48, 4, 0x55921E94}, {4, 40, 4, 0x56521E4C}}),
     2, 0},
    {"spiderling destroyed", 84, {.stage = 4, .request = true, .kill = 2}, {0x1000, 0x2C00},
     volley({2}, {{6, 113, -4, 0x50001C00}, {6, 117, -1, 0x50001C00}}), 2, 0},
};
INSTANTIATE_TEST_SUITE_P(PartingShots, EnemyFireTable, testing::ValuesIn(PARTING_SHOTS), test_support::fire::case_name);

// The second loop: the rows above with what each kind's fire entry adds there. A fast shot is 4
// faster; a double shot adds a second at speed + 6; a 2-way shot becomes two at 256-step direction
// - 8 and + 8; a 64-step 3-way shot three, at 4 x direction at speed + 2 and at - 8 and + 8; a
// 256-step shot of a kind that is neither a ground object nor flagged for the 3-way fire (the
// wrecker gun) a double shot; a fixed shot stays one. Flyer e's side guns fire on every stage.
// The rail turret fans at 112 to 118 and 140 to 146.
// The rail turret destroyed (a deadly hit on its turret before frame 2, the turret then at -0x680
// along the rail): its wreck's chain, every 2 + 1 frames from frame 2, throws two bullets (type 19,
// speed -8, direction 128) at each explosion from the rail (0x5000, 0x1C00): left at -0x680 -
// 0x800 + 0x200 and - 0x200 (then 0x800 further left each time), right at -0x680 + 0x800 + 0x200
// and - 0x200 (then 0x800 further right).
const FireCase SECOND_LOOP[] = {
    {"small tank a", 16, {.loop = 1}, {0x1000, 0x2C00}, volley({80, 87, 94}, {{12, 112, 4, 0x4C001D00}}), 94, 158},
    {"mid tank horizontal b", 151, {.loop = 1}, {0x1000, 0x2C00},
     join({volley({129, 137, 145, 153, 161}, {{12, 112, 2, 0x51801B00}, {12, 112, 8, 0x51801B00}}),
           volley({133, 141, 149, 157}, {{12, 104, 2, 0x51801B00}, {12, 104, 8, 0x51801B00}, {12, 120, 2, 0x51801B00},
                                         {12, 120, 8, 0x51801B00}})}),
     161, 274},
    {"hover gunner", 22, {.stage = 2, .loop = 1}, {0x1000, 0x2C00},
     join({volley({1}, {{12, 112, 4, 0x4FBF1C80}, {13, 112, -2, 0x4FBF1C80}, {13, 128, -2, 0x4FBF1C80}}),
           volley({10}, {{12, 112, 4, 0x4F901C80}, {13, 112, -2, 0x4F901C80}, {13, 128, -2, 0x4F901C80}}),
           volley({19}, {{12, 112, 4, 0x4F1A1C80}, {13, 112, -2, 0x4F1A1C80}, {13, 128, -2, 0x4F1A1C80}})}),
     19, 30},
    {"turning gun", 57, {.stage = 2, .loop = 1}, {0x7800, 0x1C00},
     volley({21, 26, 31, 36}, {{22, 8, 10, 0x61801B80}, {22, 2, 10, 0x61801B80}, {22, 18, 10, 0x61801B80},
                               {22, 254, 10, 0x61801B80}, {22, 14, 10, 0x61801B80}}),
     36, 65},
    // The turret's countdown is 68 in the second loop: its shots on frames 69 to 87, the next 100
    // + 1 after them.
    {"mid flyer c", 130, {.loop = 1}, {0x1000, 0x3000},
     join({volley({65, 70, 75, 80},
                  {{12, 96, 5, 0x47C016C0}, {12, 112, 5, 0x47C016C0}, {12, 104, 5, 0x47C02100}, {12, 120, 5, 0x47C02100}}),
           volley({69, 75, 81, 87}, {{7, 112, 6, 0x4E401D80}, {7, 104, 4, 0x4E401D80}, {7, 120, 4, 0x4E401D80}})}),
     87, 188},
    {"small spider turret", 72, {.stage = 4, .line = 631, .loop = 1}, {0x1000, 0x2C00},
     volley({2}, {{11, 105, -2, 0x53001D00}, {11, 110, -2, 0x53001D00}, {11, 115, -2, 0x53001D00}, {11, 120, -2, 0x53001D00},
                  {11, 125, -2, 0x53001D00}, {11, 105, 4, 0x53001D00}, {11, 110, 4, 0x53001D00}, {11, 115, 4, 0x53001D00},
                  {11, 120, 4, 0x53001D00}, {11, 125, 4, 0x53001D00}}),
     2, 27},
    {"wrecker gun", 150, {.stage = 1, .loop = 1}, {0x1000, 0x2C00},
     volley({207}, {{11, 67, 0, 0x59A01EC4}, {11, 83, 0, 0x580E1E70}, {11, 99, 0, 0x56CA1DC2}, {11, 115, 0, 0x56041CCC},
                    {11, 131, 0, 0x55DA1BBE}, {11, 147, 0, 0x56581AB0}, {11, 163, 0, 0x575A19DE}, {11, 67, 6, 0x59A01EC4},
                    {11, 83, 6, 0x580E1E70}, {11, 99, 6, 0x56CA1DC2}, {11, 115, 6, 0x56041CCC}, {11, 131, 6, 0x55DA1BBE},
                    {11, 147, 6, 0x56581AB0}, {11, 163, 6, 0x575A19DE}}),
     207, 214},
    {"small spider head", 73, {.stage = 4, .line = 617, .loop = 1}, {0x1000, 0x2C00},
     volley({4}, {{4, 154, 0, 0x50811900}, {5, 146, -4, 0x50811900}, {5, 162, -4, 0x50811900}, {3, 154, 4, 0x50811900},
                  {3, 154, 10, 0x50811900}}),
     4, 8},
    {"mid flyer e side guns, stage index 0", 149, {.loop = 1}, {0x1000, 0x2C00},
     volley({33, 39, 45, 51, 57}, {{7, 128, 2, 0x42001540}, {7, 128, 2, 0x42002300}}), 57, 90, {7}},
    // The mid test craft's own speed is 5 in the second loop, and its fast shot adds 4.
    {"mid test craft", 165, {.loop = 1, .pulse = true}, {0x1000, 0x2C00}, volley({1}, {{7, 112, 9, 0x4B401D80}}), 1, 2},
    // The mid test craft destroyed in the second loop: a double shot (type 12, speed +1) at its aim
    // 113 from where it stands.
    {"mid test craft destroyed", 165, {.loop = 1, .kill = 2}, {0x1000, 0x2C00},
     volley({2}, {{12, 113, 1, 0x50001C00}, {12, 113, 7, 0x50001C00}}), 2, 0},
    {"rail turret", 163, {.stage = 3, .rng = 4, .loop = 1}, {0x1000, 0x2C00},
     volley({17}, {{19, 104, -3, 0x50000D00}, {19, 120, -3, 0x50000D00}, {19, 106, -3, 0x50000D00}, {19, 122, -3, 0x50000D00},
                   {19, 108, -3, 0x50000D00}, {19, 124, -3, 0x50000D00}, {19, 110, -3, 0x50000D00}, {19, 126, -3, 0x50000D00},
                   {19, 132, -3, 0x50000D00}, {19, 148, -3, 0x50000D00}, {19, 134, -3, 0x50000D00}, {19, 150, -3, 0x50000D00},
                   {19, 136, -3, 0x50000D00}, {19, 152, -3, 0x50000D00}, {19, 138, -3, 0x50000D00}, {19, 154, -3, 0x50000D00}}),
     17, 63},
    {"rail turret wreck", 163, {.stage = 3, .rng = 4, .loop = 1, .kill = 2, .hit_entity = 1}, {0x1000, 0x2C00},
     join({volley({2}, {{19, 128, -8, 0x50000F80}, {19, 128, -8, 0x50000B80}, {19, 128, -8, 0x50001F80},
                        {19, 128, -8, 0x50001B80}}),
           volley({5}, {{19, 128, -8, 0x50000780}, {19, 128, -8, 0x50000380}, {19, 128, -8, 0x50002780},
                        {19, 128, -8, 0x50002380}})}),
     5, 8},
};
INSTANTIATE_TEST_SUITE_P(SecondLoop, EnemyFireTable, testing::ValuesIn(SECOND_LOOP), test_support::fire::case_name);

#if !EMBER_EDITION
// The Ivory Crown edition's values, the rows above with what that edition changes.
// Ground turret c: speed -1. Mid flyer c: side guns at speed +3. Hover gunner: type 12 at +2, type
// 13 at -4, a pause of 16 + 1 after the burst. Sliding gun: three shots a cycle, so it slides back
// in from frame 158: in at frame 203, out again at frame 298, the next first shot on frame 315.
// Wrecker gun: volleys left 5 (odd): six shots at 115 - 50 + 20k. Horizontal tank b: shot counters
// 5 down to 0. Lift: speed -2. Crane turret: speed 0. Flyer e: side-gun countdown 40, a shot every
// 6 + 1 frames, four, then 40 + 1. Mid test craft: speed +1. Small flyer b's parting shot: at
// its aim 121 from (0x5C82, 0x2C00).
const FireCase IVORY_CROWN[] = {
    {"ground turret c", 143, {.ivory = true}, {0x1000, 0x2C00}, volley({69}, {{13, 112, -1, 0x4C001D80}}), 69, 138},
    {"mid flyer c", 130, {.ivory = true}, {0x1000, 0x3000},
     join({volley({65, 70, 75, 80}, {{12, 104, 3, 0x47C016C0}, {12, 112, 3, 0x47C02100}}),
           volley({85, 91, 97, 103}, {{7, 112, 4, 0x4E401D80}})}),
     103, 189},
    {"hover gunner", 22, {.stage = 2, .ivory = true}, {0x1000, 0x2C00},
     join({volley({1}, {{12, 112, 2, 0x4FBF1C80}, {13, 120, -4, 0x4FBF1C80}}),
           volley({10}, {{12, 112, 2, 0x4F901C80}, {13, 120, -4, 0x4F901C80}}),
           volley({19}, {{12, 112, 2, 0x4F1A1C80}, {13, 120, -4, 0x4F1A1C80}})}),
     19, 36},
    {"sliding gun", 148, {.stage = 1, .ivory = true}, {0x1000, 0x2C00}, volley({143, 150, 157}, {{12, 114, 1, 0x53001C00}}),
     157, 315},
    {"wrecker gun", 150, {.stage = 1, .ivory = true}, {0x1000, 0x2C00},
     volley({207}, {{11, 65, 0, 0x5A001ECA}, {11, 85, 0, 0x580E1E70}, {11, 105, 0, 0x56881D8C}, {11, 125, 0, 0x55DA1C42},
                    {11, 145, 0, 0x56221AF8}, {11, 165, 0, 0x575A19DE}}),
     207, 214},
    {"mid tank horizontal b", 151, {.ivory = true}, {0x1000, 0x2C00},
     join({volley({133, 141, 149}, {{12, 112, 2, 0x51801B00}}),
           volley({129, 137, 145}, {{12, 104, 2, 0x51801B00}, {12, 120, 2, 0x51801B00}})}),
     149, 262},
    {"lift", 156, {.stage = 3, .x = 0x3800, .ivory = true}, {0x1000, 0x2C00},
     join({volley({33}, {{19, 124, -2, 0x3EFC26EC}}), volley({37}, {{19, 127, -2, 0x3EF426C0}})}), 37, 41, {19}},
    {"crane turret", 162, {.stage = 3, .ivory = true}, {0x1000, 0x2C00},
     join({volley({157, 161, 165}, {{5, 64, 0, 0x410020C0}}), volley({159, 163, 167}, {{5, 64, 0, 0x43001F00}})}), 167,
     172},
    {"mid test craft", 165, {.ivory = true, .pulse = true}, {0x1000, 0x2C00}, volley({1}, {{7, 112, 1, 0x4B401D80}}), 1, 2},
    {"small flyer b destroyed", 63, {.stage = 2, .y = 0x6000, .ivory = true, .kill = 2}, {0x1000, 0x3400},
     volley({2}, {{12, 121, 1, 0x5C822C00}}), 2, 0},
    {"mid flyer e side guns", 149, {.stage = 3, .ivory = true}, {0x1000, 0x2C00},
     volley({41, 48, 55, 62}, {{7, 128, 2, 0x42001540}, {7, 128, 2, 0x42002300}}), 62, 103, {7}},
};
INSTANTIATE_TEST_SUITE_P(IvoryCrown, EnemyFireTable, testing::ValuesIn(IVORY_CROWN), test_support::fire::case_name);
#endif

}  // namespace enemy_fire_table_test_cases
