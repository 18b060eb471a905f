/*
 * Checks the global register cells and their helpers: zero at load, separate storage, partial
 * reads and writes, loop counting, recorded calls and typed pointer views. The load-time values
 * are copied during static initialisation, because tests that run earlier in the same program may
 * already have changed the cells. After that, each test sets up for itself the cells it reads.
 */
#include "game/runtime/registers.hpp"

#include <cstdint>
#include <set>

#include <gtest/gtest.h>

#include "tests/game/support/register_image.hpp"

namespace registers_test_cases {

using test_support::RegisterImage;

// Taken before main, when only load-time values can be there.
const RegisterImage at_load = RegisterImage::capture();
const Routine call_target_at_load = reg_call_target;

TEST(RegisterFile, EveryCellIsZeroAtLoad) {
    EXPECT_EQ(test_support::changed_cells(RegisterImage{}, at_load), std::vector<std::string>{});
    EXPECT_EQ(call_target_at_load, nullptr);
}

TEST(RegisterFile, EveryNamedCellIsItsOwnStorage) {
    const RegisterImage saved = RegisterImage::capture();
    test_support::fill_register_sentinels();
    const RegisterImage filled = RegisterImage::capture();
    // A set drops duplicates, so two cells sharing storage would read the same sentinel and make
    // it smaller than the array. This relies on the sentinels being distinct.
    std::set<std::uint32_t> data(filled.data.begin(), filled.data.end());
    std::set<std::uint8_t*> address(filled.address.begin(), filled.address.end());
    EXPECT_EQ(data.size(), filled.data.size());
    EXPECT_EQ(address.size(), filled.address.size());
    saved.restore();
}

struct SizeCase {
    const char* what;
    std::uint32_t before;
    void (*write)(std::uint32_t&);
    std::uint32_t after;
};

// Wraps stay inside the written part: 0x12FF plus 1 in the byte gives 0x1200, and subtracting 1
// from the low word of 0x00010000 gives 0xFFFF there without borrowing from the high word.
const SizeCase size_cases[] = {
    {"word write", 0xAAAA5555, [](std::uint32_t& c) { reg_set_w(c, 0x1234); }, 0xAAAA1234},
    {"byte write", 0xAAAA5555, [](std::uint32_t& c) { reg_set_b(c, 0x12); }, 0xAAAA5512},
    {"high word write", 0xAAAA5555, [](std::uint32_t& c) { reg_set_hi(c, 0x1234); }, 0x12345555},
    {"word add wraps", 0x0001FFFF,
     [](std::uint32_t& c) { reg_set_w(c, static_cast<std::uint16_t>(reg_w(c) + 1)); }, 0x00010000},
    {"word subtract wraps", 0x00010000,
     [](std::uint32_t& c) { reg_set_w(c, static_cast<std::uint16_t>(reg_w(c) - 1)); }, 0x0001FFFF},
    {"byte add wraps", 0x000012FF,
     [](std::uint32_t& c) { reg_set_b(c, static_cast<std::uint8_t>(reg_b(c) + 1)); }, 0x00001200},
    {"long write", 0xAAAA5555, [](std::uint32_t& c) { c = 0x01020304; }, 0x01020304},
};

TEST(RegisterFile, WordAndByteWritesKeepTheRestOfTheCell) {
    for (const SizeCase& c : size_cases) {
        SCOPED_TRACE(c.what);
        reg_d0 = c.before;
        c.write(reg_d0);
        EXPECT_EQ(reg_d0, c.after);
    }
}

TEST(RegisterFile, PartReadsTakeTheirBits) {
    const std::uint32_t cell = 0x89ABCDEF;
    EXPECT_EQ(reg_w(cell), 0xCDEF);
    EXPECT_EQ(reg_b(cell), 0xEF);
    EXPECT_EQ(reg_hi(cell), 0x89AB);
}

// The counter starts one below the pass count and steps past zero: for 2 passes the low word goes
// 1, 0, 0xFFFF and the body runs twice, with the high word 0x1234 kept.
TEST(RegisterFile, LoopCounterEndsAtAllOnesInItsLowWord) {
    for (std::uint32_t passes : {1u, 2u, 32u, 0x8000u}) {
        SCOPED_TRACE(passes);
        reg_d7 = 0x12340000;
        std::uint32_t ran = 0;
        reg_loop_start(reg_d7, passes);
        EXPECT_EQ(reg_w(reg_d7), passes - 1);
        do {
            ++ran;
        } while (reg_loop_next(reg_d7));
        EXPECT_EQ(ran, passes);
        EXPECT_EQ(reg_d7, 0x1234FFFFu);
    }
}

// A Routine takes no arguments, so the count is kept in a global that the test zeroes first.
std::uint32_t calls_seen;
void count_call() { ++calls_seen; }

TEST(RegisterFile, ComputedCallRecordsItsTarget) {
    calls_seen = 0;
    call_routine(count_call);
    EXPECT_EQ(calls_seen, 1u);
    EXPECT_EQ(reg_call_target, &count_call);
    EXPECT_EQ(reg_call_target_as_fn(), &count_call);
    EXPECT_EQ(reg_call_target_as_u8_p(), reinterpret_cast<const std::uint8_t*>(&count_call));
}

TEST(RegisterFile, PointerViewsNameTheSameCells) {
    std::uint8_t bytes[4] = {};
    reg_a0 = bytes;
    reg_a4 = bytes + 2;
    EXPECT_EQ(static_cast<void*>(reg_a0_as_s8_p()), static_cast<void*>(bytes));
    EXPECT_EQ(static_cast<void*>(reg_a4_as_u16_p()), static_cast<void*>(bytes + 2));
    // The array ends with this test, so the cells must not keep pointing into it.
    reg_a0 = reg_a4 = nullptr;
}

}  // namespace registers_test_cases
