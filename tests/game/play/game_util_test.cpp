/*
 * Checks two register routines that convert between binary and packed BCD: each case fills the
 * registers with sentinels, sets the low word of reg_d0, runs the routine, then compares reg_d2
 * and the list of registers that changed.
 */
#include "game/play/game_util.hpp"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/registers.hpp"
#include "tests/game/support/register_image.hpp"

namespace game_util_test_cases {

using test_support::RegisterImage;

TEST(BinaryToBcd, PacksEveryDecimalDigit) {
    // The result needs more than 16 bits, since a word can have five digits: 65535 packs to
    // 0x65535.
    struct Case { std::uint16_t value; std::uint32_t bcd; };
    const Case cases[] = {
        {0, 0x0}, {9, 0x9}, {10, 0x10}, {99, 0x99}, {100, 0x100}, {1005, 0x1005},
        {10000, 0x10000}, {20304, 0x20304}, {9999, 0x9999}, {65535, 0x65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        test_support::fill_register_sentinels();
        reg_set_w(reg_d0, c.value);  // the high word must not count
        // Captured after the input is set, so reg_d0 is listed only if the routine itself changes
        // it.
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        binary_to_bcd();
        EXPECT_EQ(reg_d2, c.bcd);
        EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()),
                  std::vector<std::string>{"reg_d2"});
    }
}

TEST(BcdToBinary, AddsTheFourDigitsAtFaceValue) {
    // digits holds the four nibbles spread one to a byte, thousands highest.
    struct Case { std::uint16_t bcd; std::uint32_t value; std::uint32_t digits; };
    // Nibbles above 9 keep their weight: 0xFFFF gives 15 x 1111 = 16665.
    const Case cases[] = {
        {0x0000, 0, 0x00000000}, {0x1234, 1234, 0x01020304}, {0x9999, 9999, 0x09090909},
        {0x0010, 10, 0x00000100},
        {0x00A0, 100, 0x00000A00},         // an unchecked nibble counts as ten tens
        {0xFFFF, 16665, 0x0F0F0F0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bcd);
        test_support::fill_register_sentinels();
        reg_set_w(reg_d0, c.bcd);
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        bcd_to_binary();
        EXPECT_EQ(reg_d2, c.value);
        EXPECT_EQ(reg_tmp, c.digits);
        EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()),
                  (std::vector<std::string>{"reg_d2", "reg_tmp"}));
    }
}

}  // namespace game_util_test_cases
