/*
 * Runs the entries of the two 64-entry multiply tables on register cells with known contents and
 * compares both the product and the set of cells that changed. The sweep derives each expected
 * factor from the index, while the later tests call single routines to pin wrapping at 16 bits and
 * the copy some of them leave in reg_d0. The registers are globals, so the fixture captures them
 * before each test and restores them afterwards.
 */
#include "game/runtime/multiply_routines.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/support/register_image.hpp"

namespace multiply_routines_test_cases {

using test_support::changed_cells;
using test_support::RegisterImage;

struct TableCase {
    const char* table;
    const std::array<Routine, 64>* routines;
    std::uint32_t* cell;
    const char* cell_name;
    bool entry_56_multiplies;
};

const TableCase tables[] = {
    {"multiply_d1_routines", &multiply_d1_routines, &reg_d1, "reg_d1", false},
    {"multiply_d7_routines", &multiply_d7_routines, &reg_d7, "reg_d7", true},
};

std::uint32_t factor_of_entry(std::size_t i, bool entry_56_multiplies) {
    if (i >= 2 && i <= 31) return static_cast<std::uint32_t>(i);
    if (i == 56 && entry_56_multiplies) return 56;
    return 1;  // entries 0, 1 and 32-63 leave the value alone (0 is not a multiplication by 0)
}

class MultiplyRoutines : public testing::Test {
protected:
    RegisterImage saved = RegisterImage::capture();
    void TearDown() override { saved.restore(); }
};

// Run on a low word of 1, every entry shows its factor; the contract says which cells change.
TEST_F(MultiplyRoutines, EveryEntryMultipliesTheLowWordByItsFactor) {
    for (const TableCase& t : tables) {
        for (std::size_t i = 0; i < 64; ++i) {
            SCOPED_TRACE(testing::Message() << t.table << "[" << i << "]");
            // The sentinels go in before the start value and the snapshot comes after both, so the
            // comparison below reports only what the routine wrote.
            test_support::fill_register_sentinels();
            *t.cell = 0xBEEF0001;
            const test_support::RegisterImage before = test_support::RegisterImage::capture();
            call_routine((*t.routines)[i]);
            const std::uint32_t factor = factor_of_entry(i, t.entry_56_multiplies);
            EXPECT_EQ(*t.cell, 0xBEEF0000u | factor);
            EXPECT_EQ(reg_call_target, (*t.routines)[i]);

            std::vector<std::string> expected;
            // Entries 3 and 5 of the reg_d1 table leave the old low word in reg_d0 and keep its
            // high half. That name is pushed before reg_d1 because the vectors compare in order.
            const bool copies_to_d0 = t.cell == &reg_d1 && (factor == 3 || factor == 5);
            if (copies_to_d0) {
                EXPECT_EQ(reg_d0, (before.data[0] & 0xFFFF0000u) | 0x0001u);
                expected.push_back("reg_d0");
            }
            // Multiplying by 1 leaves the value equal, so the cell must not be listed.
            if (factor != 1) expected.push_back(t.cell_name);
            EXPECT_EQ(changed_cells(before, test_support::RegisterImage::capture()), expected);
        }
    }
}

struct ProductCase {
    Routine routine;
    const char* name;
    std::uint32_t* cell;
    std::uint32_t before, after;
};

// For example, 0x1000 times 31 is 0x1F000, of which 0xF000 stays under the untouched high word
// 0x7777.
const ProductCase products[] = {
    {multiply_d1_by_31, "d1 by 31 wraps at 16 bits", &reg_d1, 0x77771000, 0x7777F000},
    {multiply_d7_by_56, "d7 by 56", &reg_d7, 0x00000123, 0x00003FA8},
    {multiply_d7_by_31, "d7 by 31 wraps at 16 bits", &reg_d7, 0xFFFFFFFF, 0xFFFFFFE1},
    {multiply_d1_by_2, "d1 by 2 drops the carry", &reg_d1, 0x00018000, 0x00010000},
};

TEST_F(MultiplyRoutines, ProductsWrapAtSixteenBits) {
    for (const ProductCase& c : products) {
        SCOPED_TRACE(c.name);
        *c.cell = c.before;
        c.routine();
        EXPECT_EQ(*c.cell, c.after);
    }
}

TEST_F(MultiplyRoutines, ByThreeAndByFiveLeaveTheMultiplicandInD0) {
    for (Routine r : {multiply_d1_by_3, multiply_d1_by_5}) {
        reg_d1 = 0x00050007;
        reg_d0 = 0x00090000;
        r();
        EXPECT_EQ(reg_d1, r == multiply_d1_by_3 ? 0x00050015u : 0x00050023u);
        EXPECT_EQ(reg_d0, 0x00090007u);
    }
    // The reg_d7 routine makes no such copy: 7 times 3 gives 0x15 and reg_d0 keeps its zero low
    // word.
    reg_d7 = 0x00050007;
    reg_d0 = 0x00090000;
    multiply_d7_by_3();
    EXPECT_EQ(reg_d7, 0x00050015u);
    EXPECT_EQ(reg_d0, 0x00090000u);
}

}  // namespace multiply_routines_test_cases
