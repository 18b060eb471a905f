// What every score pickup, every bee value step and every item pays, each list as one table: a
// row per pickup kind, per bee step and per item, each taken by a ship and paid in the walk that
// finds it touched.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/hyper.hpp"
#include "tests/game/play/pickups_fixture.hpp"

namespace pickup_values_table_test_cases {

class PickupValues : public PickupsTest {
protected:
    static std::uint16_t word(const std::uint8_t* r, std::size_t off) { return arcade_word_read(r, off); }
    static void touch(std::uint8_t* r, std::uint16_t bit) {
        arcade_word_write(r, 0, static_cast<std::uint16_t>(word(r, 0) | bit));
    }
};

// Each star kind touched by the side it pays (either side for the air and ground stars): the
// value of its size and the count it adds to that side's stage tally of small or large stars. Kind 4 becomes a small air star, kinds 17 to 19
// become the medium, large and huge ones; the homing stars count into the small tally.
TEST_F(PickupValues, EveryStarKindPaysItsSizesValueAndTally) {
    struct Row {
        const char* name;
        std::uint16_t kind;
        std::uint16_t touch;
        std::uint32_t value;
        std::uint16_t small, large;  // the touching side's tallies after
    };
    const Row rows[] = {
        {"0 air star, small", 0, PICKUP_TOUCHED_P1, 0x50, 1, 0},
        {"2 ground star, small", 2, PICKUP_TOUCHED_P1, 0x50, 0, 1},
        {"3 ground star, large", 3, PICKUP_TOUCHED_P2, 0x1000, 0, 2},
        {"4 air star, small", 4, PICKUP_TOUCHED_P1, 0x50, 1, 0},
        {"5 air star, medium", 5, PICKUP_TOUCHED_P2, 0x100, 2, 0},
        {"6 air star, large", 6, PICKUP_TOUCHED_P1, 0x500, 4, 0},
        {"7 air star, huge", 7, PICKUP_TOUCHED_P2, 0x1000, 8, 0},
        {"8 player 1's homing star, small", 8, PICKUP_TOUCHED_P1, 0x50, 1, 0},
        {"9 player 1's homing star, medium", 9, PICKUP_TOUCHED_P1, 0x100, 2, 0},
        {"10 player 1's homing star, large", 10, PICKUP_TOUCHED_P1, 0x500, 4, 0},
        {"11 player 1's homing star, huge", 11, PICKUP_TOUCHED_P1, 0x1000, 8, 0},
        {"12 player 2's homing star, small", 12, PICKUP_TOUCHED_P2, 0x50, 1, 0},
        {"13 player 2's homing star, medium", 13, PICKUP_TOUCHED_P2, 0x100, 2, 0},
        {"14 player 2's homing star, large", 14, PICKUP_TOUCHED_P2, 0x500, 4, 0},
        {"15 player 2's homing star, huge", 15, PICKUP_TOUCHED_P2, 0x1000, 8, 0},
        {"17 scattered star, medium", 17, PICKUP_TOUCHED_P1, 0x100, 2, 0},
        {"18 scattered star, large", 18, PICKUP_TOUCHED_P2, 0x500, 4, 0},
        {"19 scattered star, huge", 19, PICKUP_TOUCHED_P1, 0x1000, 8, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        std::uint8_t* r = spawn(row.kind, 0x3000, 0x1000);
        ASSERT_NE(r, nullptr);
        touch(r, row.touch);
        walk(1);
        const bool p1 = row.touch == PICKUP_TOUCHED_P1;
        EXPECT_EQ(g_p1_score_pending, p1 ? row.value : 0u);
        EXPECT_EQ(g_p2_score_pending, p1 ? 0u : row.value);
        EXPECT_EQ(p1 ? g_p1_stage_stars_small : g_p2_stage_stars_small, row.small);
        EXPECT_EQ(p1 ? g_p1_stage_stars_large : g_p2_stage_stars_large, row.large);
        const int other = p1 ? g_p2_stage_stars_small + g_p2_stage_stars_large
                             : g_p1_stage_stars_small + g_p1_stage_stars_large;
        EXPECT_EQ(other, 0) << "the other side counts nothing";
    }
}

// A plain bee (no chain, not the stage's tenth) pays the value of the bee step, the whole table
// of sixteen steps: 0x100 to 0x900 and 0x1000, then six steps that pay nothing; the ground bees
// taken by player 1, the flying ones by player 2.
TEST_F(PickupValues, EveryBeeStepPaysItsValue) {
    struct Row {
        std::uint16_t step;
        std::uint32_t value;
    };
    const Row rows[] = {{0, 0x100},  {4, 0x200},  {8, 0x300},  {12, 0x400}, {16, 0x500}, {20, 0x600},
                        {24, 0x700}, {28, 0x800}, {32, 0x900}, {36, 0x1000}, {40, 0},     {44, 0},
                        {48, 0},     {52, 0},     {56, 0},     {60, 0}};
    for (const std::uint16_t kind : {PICKUP_KIND_GROUND_BEE, PICKUP_KIND_FLYING_BEE}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "bee kind " << kind << ", step " << row.step);
            SetUp();
            g_bee_value_step = row.step;
            std::uint8_t* r = spawn(kind, 0x3000, 0x1800);
            ASSERT_NE(r, nullptr);
            const bool p1 = kind == PICKUP_KIND_GROUND_BEE;
            touch(r, p1 ? PICKUP_TOUCHED_P1 : PICKUP_TOUCHED_P2);
            walk(1);
            EXPECT_NE(word(r, 0) & PICKUP_BEE_COLLECTED, 0);
            EXPECT_EQ(p1 ? g_p1_score_pending : g_p2_score_pending, row.value);
            EXPECT_EQ(p1 ? g_p2_score_pending : g_p1_score_pending, 0u) << "the other side";
            EXPECT_EQ(g_bee_value_step, row.step) << "a plain bee leaves the step";
        }
    }
}

// Every item taken pays 10 points (0x10) to the side that took it; a power-up or maximum
// power-up that a ship at full power cannot use pays 1000 (0x1000) instead.
TEST_F(PickupValues, EveryItemPaysItsTakeOrItsRefusal) {
    struct Row {
        const char* name;
        std::uint16_t code, touch, laser_power;
        std::uint32_t value;
        bool refused;
    };
    const Row rows[] = {
        {"power-up", ITEM_POWER_UP, ITEM_TAKEN_P1, 6, 0x10, false},
        {"maximum power-up", ITEM_MAX_POWER_UP, ITEM_TAKEN_P2, 6, 0x10, false},
        {"bomb", ITEM_BOMB, ITEM_TAKEN_P1, 8, 0x10, false},
        {"player 1's hyper item", ITEM_HYPER_P1, ITEM_TAKEN_P1, 8, 0x10, false},
        {"extend", ITEM_EXTEND, ITEM_TAKEN_P2, 8, 0x10, false},
        {"player 2's hyper item", ITEM_HYPER_P2, ITEM_TAKEN_P2, 8, 0x10, false},
        {"power-up at full power", ITEM_POWER_UP, ITEM_TAKEN_P2, 8, 0x1000, true},
        {"maximum power-up at full power", ITEM_MAX_POWER_UP, ITEM_TAKEN_P1, 8, 0x1000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        for (std::uint16_t* rec : {g_player1, g_player2}) {
            arcade_word_write(rec, 32, 8);
            arcade_word_write(rec, 34, row.laser_power);
        }
        Source source{0x3000, 0x1000};
        reg_a6 = source.bytes();
        reg_d0 = row.code;
        item_spawn();
        ASSERT_EQ(cond_flag, 0);
        std::uint8_t* r = reg_a0 - 32;
        frame_set(1);
        sprite_lists_reset();
        items_update();
        touch(r, row.touch);
        frame_set(2);
        sprite_lists_reset();
        items_update();
        const bool p1 = row.touch == ITEM_TAKEN_P1;
        EXPECT_EQ(g_p1_score_pending, p1 ? row.value : 0u);
        EXPECT_EQ(g_p2_score_pending, p1 ? 0u : row.value);
        EXPECT_EQ(word(r, 0) >> 8, 0x80) << "taken";
        EXPECT_EQ((word(r, 0) & ITEM_REFUSED) != 0, row.refused);
    }
}

}  // namespace pickup_values_table_test_cases
