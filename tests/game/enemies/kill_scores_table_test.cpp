// The kill score of every enemy kind, one row a kind (a kind killed in steps, a row of its
// kills), each kind killed on the kill bench the way play kills it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/game/enemies/kill_bench.hpp"
#include "tests/game/play/scoring_fixture.hpp"

namespace kill_scores_table_test_cases {

using namespace midsize_bench;
using kill_bench::kills_of;
using kill_bench::Paid;
using kill_bench::Row;

// ---- Where each kind is put ----
// Standing in the field's middle, player 1 below it.
void standing(EnemyScenario& s, std::uint8_t kind) { s.place(kind, still_path(s)).player1(0x1000, KIND_X); }
// Standing, placed at scroll line 100 (the stage-3 guns and the wing gunner read their line).
void standing_at_line_100(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, still_path(s), 0, 4, 100).player1(0x1000, KIND_X);
}
// Coming down the middle from the top (direction 32 from 0x7000), player 1 low.
void coming_down(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, s.path({0x70, 0x00, 0x1C, 0x00, 32, 0})).player1(0x0800, 0x1C00);
}
// Crossing down the field at speed 4 from 0x6000.
void crossing(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, s.path({0x60, 0x00, 0x1C, 0x00, 0xC0, 4, 32, 0})).player1(0x1000, KIND_X);
}
// The hatch gunner standing at (0x4000, 0x1000), player 1 above it.
void hatch_standing(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00})).player1(0x7000, 0x1800);
}
// The battleship sailing down from 0x6000 at speed 1 on stage index 2, placed at line 10.
void sailing(EnemyScenario& s, std::uint8_t kind) {
    s.stage(2).place(kind, s.path({0x60, 0x00, 0x1C, 0x00, 0xC0, 1, 32, 0}), 0, 4, 10).player1(0x1000, KIND_X);
}
// A launched battleship as its carrier queues it: at (0x7000, 0x1C00), heading down at speed 16.
void launched(EnemyScenario& s, std::uint8_t kind) {
    s.stage(2).player1(0x1000, KIND_X);
    s.request(kind, -1, kind == 24 ? 128 : 32);
    arcade_word_write(reg_a0, 22, 0x7000);
    arcade_word_write(reg_a0, 24, 0x1C00);
    arcade_word_write(reg_a0, 26, arcade_byte_pair(32, 16));
}
// A stage-2 installation standing at (0x3000, 0x1C00), player 1 far up at the side.
void stage2_ground(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, s.path({0x30, 0x00, 0x1C, 0x00, 0x40, 0x00})).player1(0x7000, 0x0400);
}
// A stage-4 turret standing at (0x5000, 0x0900) (the crane turret rides the ground).
void stage4_turret(EnemyScenario& s, std::uint8_t kind) {
    s.stage(3)
        .place(kind, s.path({0x50, 0x00, 0x09, 0x00, 0x40, 0}), kind == 162 ? 0x01 : 0x00)
        .player1(0x0400, 0x1C00);
}
// A lift at (0x5000, 0x3000) on layer 3 with its five tanks.
void lift(EnemyScenario& s, std::uint8_t kind) {
    s.stage(3).place(kind, s.path({0x50, 0x00, 0x30, 0x00, 0x81, 3, 0x40, 0})).player1(0x0400, 0x1C00);
}
// A mirrored lift (layer ~3) at (0x5000, 0x0800) with its two tanks.
void mirrored_lift(EnemyScenario& s, std::uint8_t kind) {
    s.stage(3)
        .place(kind, s.path({0x50, 0x00, 0x08, 0x00, 0x81, static_cast<std::uint8_t>(~3), 0x40, 0}))
        .player1(0x0400, 0x1C00);
}
// The heavy cannon standing at (0x5000, 0x2400).
void cannon(EnemyScenario& s, std::uint8_t kind) {
    s.stage(3).place(kind, s.path({0x50, 0x00, 0x24, 0x00, 0x40, 0})).player1(0x0400, 0x1C00);
}
// A casing as the cannon throws it, at (0x3000, 0x2000) while the cannon's signal is up.
void casing(EnemyScenario& s, std::uint8_t kind) {
    s.stage(3).player1(0x0400, 0x1C00);
    g_enemy_signal_0 = 1;
    s.request(kind, -1);
    arcade_word_write(reg_a0, 22, 0x3000);
    arcade_word_write(reg_a0, 24, 0x2000);
}
// The wave cannon coming down the field from above it for 190 frames and standing there.
void wave_cannon(EnemyScenario& s, std::uint8_t kind) {
    s.stage(3)
        .place(kind, s.path({0xB8, 0x00, 0x24, 0x00, 0xC0, 16, 0x20, 190, 0x40, 0}), 0x81)
        .player1(0x0400, 0x1C00);
}
// A stage-5 kind standing at (0x5000, 0x1C00), placed at line 208, player 1 above it.
void stage5_standing(EnemyScenario& s, std::uint8_t kind) {
    s.place(kind, still_path(s), 0, 4, 208).player1(0x7000, 0x1C00);
}
// A stage-5 kind as a hatch or head queues it, at (0x5000, 0x1C00).
void stage5_requested(EnemyScenario& s, std::uint8_t kind) {
    s.player1(0x7000, 0x1C00);
    s.request(kind, -1);
    arcade_word_write(reg_a0, 22, 0x5000);
    arcade_word_write(reg_a0, 24, 0x1C00);
}
// The mid test craft standing at (0x3000, 0x1C00).
void craft(EnemyScenario& s, std::uint8_t kind) { s.place(kind, still_path(s, 0x3000)).player1(0x6000, 0x1C00); }

// clang-format off
const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // Helicopters: both numbers of each of the eight kinds.
        {"5 heli_a", 5, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"6 heli_b", 6, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"7 heli_c", 7, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"8 heli_d", 8, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"9 heli_e", 9, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"10 heli_f", 10, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"11 heli_g", 11, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"12 heli_h", 12, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"37 heli_a", 37, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"38 heli_b", 38, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"39 heli_c", 39, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"40 heli_d", 40, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"41 heli_e", 41, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"42 heli_f", 42, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"43 heli_g", 43, coming_down, {{0, 33}}, {{1, 0x08}}},
        {"44 heli_h", 44, coming_down, {{0, 33}}, {{1, 0x08}}},
        // Small tanks: the turret, then the hull.
        {"16 small_tank_a", 16, standing, {{0, 225}}, {{1, 0x08}, {1, 0x10}}},
        {"17 small_tank_b", 17, standing, {{0, 113}}, {{1, 0x08}, {1, 0x10}}},
        // Small tank c: the first kill pays beside the chain and leaves it burning.
        {"61 small_tank_c", 61, standing, {{0, 0xC1}}, {{0, 0x08}, {1, 0x10}}},
        {"26 large_tank", 26, standing, {{0, 0x2000}}, {{1, 0x550}}, {{1, 0x350}}},
        {"27 hatch_gunner", 27, hatch_standing, {{0, 3585}}, {{1, 0x130}}},
        {"22 hover_gunner", 22, standing, {{0, 0x00C1}}, {{1, 0x31}}},
        {"60 wing_gunner", 60, standing_at_line_100, {{0, 0x0C01}}, {{1, 0x72}}},
        {"62 small_flyer_a", 62, crossing, {{0, 0x7FFF}}, {{1, 0x19}}},
        {"63 small_flyer_b", 63, crossing, {{0, 0x7FFF}}, {{1, 0x19}}},
        // The battleship's damage total starts at 0x3000 and loses 0x0600 a frame: the rear
        // turret at 0x2A00, the middle one at 0x1E00, the front pair at 0x0C00 (0x13 + 0x13 =
        // 0x26), the sinking below 0.
        {"54 battleship", 54, sailing, {{0, 0x0600}}, {{1, 0x11}, {1, 0x32}, {2, 0x26}, {1, 0x174}}},
        {"23 battleship_b", 23, launched, {{0, 0x2500}}, {{1, 0x234}}},
        {"24 battleship_c", 24, launched, {{0, 0x2500}}, {{1, 0x563}}},
        {"55 stage3_gun_a", 55, standing_at_line_100, {{0, 0x0800}}, {{1, 0x47}}},
        {"56 stage3_gun_b", 56, standing_at_line_100, {{0, 0x0800}}, {{1, 0x47}}},
        {"57 stage3_gun_c", 57, standing_at_line_100, {{0, 0x0800}}, {{1, 0x47}}},
        {"58 stage3_gun_d", 58, standing_at_line_100, {{0, 0x0800}}, {{1, 0x47}}},
        {"59 stage3_large_gun", 59, standing_at_line_100, {{0, 0x2000}}, {{1, 0x632}}},
        // Stage 4. The lift's five type-b tanks pay their first kills beside the chain (5 x 0x08
        // = 0x40 in packed decimal), their second kills through it (5 x 0x10 = 0x50); then the
        // lift can be hit.
        {"156 stage4_lift", 156, lift, {{1, 200}, {3, 200}, {5, 200}, {7, 200}, {9, 200}, {0, 0x1300}},
         {{0, 0x40}, {5, 0x50}, {1, 0x133}}},
        // The mirrored lift's two type-a tanks pay both kills through the chain (0x08 + 0x08 =
        // 0x16, 0x10 + 0x10 = 0x20).
        {"156 stage4_lift, mirrored", 156, mirrored_lift, {{1, 200}, {3, 200}, {0, 0x1300}},
         {{2, 0x16}, {2, 0x20}, {1, 0x133}}},
        // The heavy cannon's guns, one after the other, then its body.
        {"157 stage4_heavy_cannon", 157, cannon, {{1, 0x3000, 125}, {2, 0x3000, 126}, {0, 0x7001, 130}},
         {{1, 0x385}, {1, 0x385}, {1, 0x683}}},
        {"158 stage4_heavy_cannon_casing", 158, casing, {{0, 0x0401}}, {{1, 0x00}}},
        {"159 stage4_wave_cannon", 159, wave_cannon, {{0, 0x7900}}, {{1, 0x788}}, {}, 1500},
        {"162 crane_turret", 162, stage4_turret, {{0, 0x1601}}, {{1, 0x46}}},
        {"163 rail_turret", 163, stage4_turret, {{1, 0x1E01}}, {{1, 0x88}}},
        // Stage 5.
        {"69 stage5_small_turret", 69, stage5_standing, {{0, 0x0601}}, {{1, 0x34}}},
        {"72 stage5_small_spider_turret", 72, stage5_standing, {{0, 0x1801}}, {{1, 0x230}}, {{1, 0x130}}},
        {"73 stage5_small_spider_head", 73, stage5_standing, {{0, 0x2201}}, {{1, 0x350}}, {{1, 0x250}}},
        {"74 stage5_large_spider_turret", 74, stage5_standing, {{0, 0x2401}}, {{1, 0x280}}, {{1, 0x180}}},
        {"75 stage5_large_spider_head", 75, stage5_standing, {{0, 0x3E01}}, {{1, 0x390}}, {{1, 0x290}}},
        {"84 stage5_spiderling", 84, stage5_requested, {{0, 0x7FFF}}, {{1, 0x10}}},
        {"85 stage5_bee_drone", 85, stage5_requested, {{0, 0x1101}}, {{1, 0x213}}, {{1, 0x113}}},
        // The mid-size kinds.
        {"128 mid_flyer_a", 128, standing, {{0, 0x7FFF}}, {{1, 0x83}}},
        {"129 mid_flyer_b", 129, standing, {{0, 0x7FFF}}, {{1, 0x271}}},
        {"130 mid_flyer_c", 130, standing, {{0, 0x7FFF}}, {{1, 0x42}}},
        {"131 mid_flyer_d", 131, standing, {{0, 0x7FFF}}, {{1, 0x320}}},
        {"149 mid_flyer_e", 149, standing, {{0, 0x7FFF}}, {{1, 0x55}}},
        {"132 mid_tank_vertical", 132, standing, {{0, 20000}}, {{1, 0x162}}},
        {"136 mid_tank_horizontal", 136, standing, {{0, 20000}}, {{1, 0x115}}},
        {"151 mid_tank_horizontal_b", 151, standing, {{0, 20000}}, {{1, 0x88}}},
        {"133 item_carrier", 133, standing, {{1, 1800}}, {{1, 0x25}}},
        {"134 bomb_carrier", 134, standing, {{1, 1800}}, {{1, 0x25}}},
        {"138 bee_container", 138, standing, {{0, 33}}, {{1, 0x01}}},
        {"139 star_container", 139, standing, {{0, 33}}, {{1, 0x01}}},
        {"142 ground_turret_a", 142, standing, {{0, 1300}}, {{1, 0x20}}},
        {"137 ground_turret_b", 137, standing, {{0, 1300}}, {{1, 0x34}}},
        // Turret c and the water flower break first, then go.
        {"143 ground_turret_c", 143, standing, {{0, 1000}}, {{1, 0x08}, {1, 0x08}}},
        {"141 water_flower_turret", 141, standing, {{0, 1000}}, {{1, 0x11}, {1, 0x08}}},
        // The stage-2 installations.
        {"144 stage2_blooming_base", 144, stage2_ground, {{0, 0x7FFF}}, {{1, 0x32}}},
        {"145 stage2_long_warehouse", 145, stage2_ground, {{0, 0x7FFF}}, {{1, 0x13}}},
        {"146 stage2_square_warehouse", 146, stage2_ground, {{0, 0x7FFF}}, {{1, 0x14}}},
        {"147 stage2_gymnasium", 147, stage2_ground, {{0, 0x7FFF}}, {{1, 0x15}}},
        {"148 stage2_sliding_gun", 148, stage2_ground, {{0, 0x7FFF}}, {{1, 0x34}}},
        {"150 stage2_wrecker_gun", 150, stage2_ground, {{0, 0x7FFF}}, {{1, 0x256}}},
        {"165 mid_test", 165, craft, {{0, 113}}, {{1, 0x11}}},
    };
    return table;
}
// clang-format on

TEST(KillScoresTable, EveryKindPaysItsKillScores) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        ivory_crown_set(false);
        EXPECT_EQ(kills_of(row), row.paid);
    }
}

// The same kills by player 2's shots: each kind passes the hit bits on as the credit, so player
// 2's chain takes the kill values and player 1 is paid nothing.
TEST(KillScoresTable, EveryKindPaysPlayer2ForItsKills) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        ivory_crown_set(false);
        EXPECT_EQ(kills_of(row, 1), row.paid);
    }
}

#if !EMBER_EDITION
// Every kind in the Ivory Crown edition: its own scores where they differ, the same elsewhere.
TEST(KillScoresTable, TheIvoryCrownEditionPaysItsOwnScores) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        ivory_crown_set(true);
        Row ivory = row;
        if (!row.ivory.empty()) ivory.paid = row.ivory;
        EXPECT_EQ(kills_of(ivory), ivory.paid);
    }
    ivory_crown_set(false);
}
#endif

}  // namespace kill_scores_table_test_cases
