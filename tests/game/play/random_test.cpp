#include "game/play/random.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/registers.hpp"
#include "tests/game/support/random_tables.hpp"
#include "tests/game/support/register_image.hpp"

namespace random_test_cases {

using test_support::RegisterImage;

template <std::size_t N>
bool is_permutation_of_range(const std::uint8_t* first) {
    std::array<std::uint8_t, N> sorted{};
    std::copy(first, first + N, sorted.begin());
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t i = 0; i < N; ++i) {
        if (sorted[i] != i) return false;
    }
    return true;
}

TEST(RandomTables, HoldTheirInvariants) {
    std::map<int, int> counts;
    for (const std::int8_t v : rng_values) ++counts[v];
    for (int v = -7; v <= 7; ++v) EXPECT_EQ(counts[v], v == 0 ? 32 : 16) << v;
    EXPECT_EQ(counts.size(), 15u);

    EXPECT_TRUE(is_permutation_of_range<256>(rng_unsigned_values.data()));
    EXPECT_TRUE(is_permutation_of_range<64>(rng_masked_values.data()));
    EXPECT_TRUE(is_permutation_of_range<64>(rng_masked_values.data() + 64));
    for (const std::uint8_t v : rng_values_0_2) EXPECT_LE(v, 2);
    for (const std::uint8_t v : rng_values_0_3) EXPECT_LE(v, 3);

    for (std::size_t i = 0; i < 128; ++i) {
        SCOPED_TRACE(i);
        const int word = rng_word_values[i];
        ASSERT_EQ(word % 1024, 0);
        const int k = word / 1024;
        EXPECT_GE(k, -6);
        EXPECT_LE(k, 6);
    }
}

TEST(RandomTables, SpotEntries) {
    struct Entry { const char* table; std::size_t index; int value; };
    auto at = [](const std::string& table, std::size_t i) -> int {
        if (table == "values") return rng_values.at(i);
        if (table == "unsigned") return rng_unsigned_values.at(i);
        if (table == "masked") return rng_masked_values.at(i);
        if (table == "0_2") return rng_values_0_2.at(i);
        if (table == "0_3") return rng_values_0_3.at(i);
        if (table == "word") return rng_word_values.at(i);
        if (table == "small") return rng_pair_values_small.at(i);
        if (table == "large") return rng_pair_values_large.at(i);
        return -1000;
    };
    const Entry entries[] = {
        {"values", 0, 7}, {"values", 7, -7}, {"values", 95, 5}, {"values", 143, 0},
        {"values", 160, -4}, {"values", 255, -5},
        {"unsigned", 0, 195}, {"unsigned", 16, 0}, {"unsigned", 79, 255}, {"unsigned", 118, 1},
        {"unsigned", 201, 74}, {"unsigned", 255, 79},
        {"masked", 0, 5}, {"masked", 63, 29}, {"masked", 64, 36}, {"masked", 73, 41},
        {"masked", 127, 60},
        {"0_2", 1, 2}, {"0_2", 63, 0}, {"0_2", 80, 2}, {"0_2", 127, 1},
        {"0_3", 3, 3}, {"0_3", 11, 3}, {"0_3", 63, 0},
        {"word", 0, 2048}, {"word", 111, 4096}, {"word", 127, -5120},
        {"small", 0, 204}, {"small", 1, 409}, {"large", 127, -1706},
    };
    for (const Entry& e : entries) EXPECT_EQ(at(e.table, e.index), e.value) << e.table << " " << e.index;
}

// The tables whole, against the copies written out by hand that the other tests work their
// draws out with: the signed table and its word twin, the unsigned bytes and their low bits, the
// masked, 0..2, 0..3 and word draws, and the three pair tables, each the k of the word draws in
// order times 512 / 5, 256 and 1024 / 3, cut toward zero (k = 2: 204, 512, 682; k = -5: -512,
// -1280, -1706).
TEST(RandomTables, EqualTheWrittenOutTables) {
    namespace written = test_support::written;
    for (std::size_t i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(int{rng_values[i]}, int{written::SIGNED[i]});
        EXPECT_EQ(int{rng_signed_word_values[i]}, int{written::SIGNED[i]});
        EXPECT_EQ(int{rng_unsigned_values[i]}, int{written::UNSIGNED[i]});
        EXPECT_EQ(int{rng_values_0_1[i]}, written::UNSIGNED[i] & 1);
    }
    // k x 512 / 5, k x 256 and k x 1024 / 3 for k = -6..6, cut toward zero.
    const auto small = [](int k) {
        constexpr int by_k[13] = {-614, -512, -409, -307, -204, -102, 0, 102, 204, 307, 409, 512, 614};
        return by_k[k + 6];
    };
    const auto large = [](int k) {
        constexpr int by_k[13] = {-2048, -1706, -1365, -1024, -682, -341, 0, 341, 682, 1024, 1365, 1706, 2048};
        return by_k[k + 6];
    };
    for (std::size_t i = 0; i < 128; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(int{rng_masked_values[i]}, int{written::MASKED[i]});
        EXPECT_EQ(int{rng_values_0_2[i]}, int{written::ZERO_TO_2[i]});
        EXPECT_EQ(rng_word_values[i], written::WORD_K[i] * 1024);
        const int k = written::WORD_K[i];
        EXPECT_EQ(rng_pair_values_small[i], small(k));
        EXPECT_EQ(rng_pair_values_medium[i], k * 256);
        EXPECT_EQ(rng_pair_values_large[i], large(k));
    }
    for (std::size_t i = 0; i < 64; ++i) EXPECT_EQ(int{rng_values_0_3[i]}, int{written::ZERO_TO_3[i]}) << i;
}

class RandomDraws : public testing::Test {
protected:
    void SetUp() override { rng_cursor = 0; }
    void TearDown() override { rng_cursor = 0; }
};

TEST_F(RandomDraws, FirstDrawsAfterAResetReadFromEntryOne) {
    const std::uint16_t expected[] = {0x0004, 0x0000, 0x0003, 0x0005, 0x00FD};
    for (const std::uint16_t value : expected) {
        rng_next();
        ASSERT_EQ(reg_w(reg_d0), value);
    }
    EXPECT_EQ(rng_cursor, 5);

    rng_cursor = 0;
    rng_next_unsigned();
    EXPECT_EQ(reg_w(reg_d0), 16);
}

TEST_F(RandomDraws, TheCursorWrapsAfter256DrawsWithoutCarrying) {
    for (int i = 0; i < 255; ++i) rng_next_bit();
    ASSERT_EQ(rng_cursor, 0xFF);
    rng_next();  // the 256th draw reads entry 0
    EXPECT_EQ(reg_w(reg_d0), 0x0007);
    EXPECT_EQ(rng_cursor, 0);
}

TEST_F(RandomDraws, EveryDrawAdvancesTheCursorByOne) {
    using Draw = void (*)();
    const Draw draws[] = {rng_next, rng_next_d1, rng_next_d5, rng_next_wide, rng_next_unsigned,
                          rng_next_bit, rng_next_bit_d5, rng_next_masked, rng_next_0_to_2,
                          rng_next_0_to_3, rng_next_0_to_3_d1, rng_next_word,
                          rng_next_pair_small_d1, rng_next_pair_medium_d4, rng_next_pair_large_d1};
    std::uint16_t cursor = 0xFE;
    rng_cursor = cursor;
    for (const Draw draw : draws) {
        draw();
        cursor = static_cast<std::uint16_t>((cursor + 1) & 0xFF);
        ASSERT_EQ(rng_cursor, cursor);
    }
}

// One row per draw: the cursor before it, and the result cells it changes with their values.
struct DrawCase {
    const char* name;
    void (*draw)();
    std::uint16_t cursor;
    std::vector<std::pair<std::string, std::uint32_t>> results;
};

const std::uint32_t kD0 = 0xA5015A00u, kD1 = 0xA5025A01u, kD4 = 0xA5055A04u, kD5 = 0xA5065A05u;

TEST_F(RandomDraws, EachDrawWritesOnlyItsResultCell) {
    const DrawCase cases[] = {
        // The word results keep the high word; entry 5 is -3.
        {"rng_next", rng_next, 4, {{"reg_d0", (kD0 & 0xFFFF0000u) | 0x00FD}}},
        {"rng_next_d1", rng_next_d1, 4, {{"reg_d1", (kD1 & 0xFFFF0000u) | 0x00FD}}},
        {"rng_next_d5", rng_next_d5, 0, {{"reg_d5", (kD5 & 0xFFFF0000u) | 0x0004}}},
        {"rng_next_wide", rng_next_wide, 4, {{"reg_d0", (kD0 & 0xFFFF0000u) | 0xFFFD}}},
        {"rng_next_unsigned", rng_next_unsigned, 200, {{"reg_d0", (kD0 & 0xFFFF0000u) | 74}}},
        {"rng_next_bit", rng_next_bit, 2, {{"reg_d0", (kD0 & 0xFFFF0000u) | 1}}},  // 233
        {"rng_next_bit_d5", rng_next_bit_d5, 2, {{"reg_d5", (kD5 & 0xFFFF0000u) | 1}}},
        // The whole-register results; cursor 200 reads entry 201 & 0x7F = 73.
        {"rng_next_masked", rng_next_masked, 200, {{"reg_d0", 41}}},
        {"rng_next_0_to_2", rng_next_0_to_2, 200, {{"reg_d0", 1}}},
        {"rng_next_0_to_3", rng_next_0_to_3, 202, {{"reg_d0", 3}}},  // entry 203 & 0x3F = 11
        {"rng_next_0_to_3_d1", rng_next_0_to_3_d1, 202, {{"reg_d1", 3}}},
        {"rng_next_word", rng_next_word, 4, {{"reg_d0", 0x0000F400}}},  // k = -3
        // The word index keeps the cursor's low seven bits: entry 64 (k = 5) from position 0x40,
        // and again from 0xC0, past the table's end.
        {"rng_next_word, entry 64", rng_next_word, 0x3F, {{"reg_d0", 0x00001400}}},
        {"rng_next_word, position 0xC0", rng_next_word, 0xBF, {{"reg_d0", 0x00001400}}},
        // Pair 0x42 & 0x3F = 2 holds k = 5, -3: first in the high word.
        {"rng_next_pair_small_d1", rng_next_pair_small_d1, 0x41, {{"reg_d1", 0x0200FECD}}},
        {"rng_next_pair_medium_d4", rng_next_pair_medium_d4, 0x41, {{"reg_d4", 0x0500FD00}}},
        {"rng_next_pair_large_d1", rng_next_pair_large_d1, 0x41, {{"reg_d1", 0x06AAFC00}}},
        // An odd pair: cursor 5 reads pair 5, k = -4, 1 (-1365, 341).
        {"rng_next_pair_large_d1, pair 5", rng_next_pair_large_d1, 4, {{"reg_d1", 0xFAAB0155}}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::fill_register_sentinels();
        ASSERT_EQ(reg_d0, kD0);
        ASSERT_EQ(reg_d1, kD1);
        ASSERT_EQ(reg_d4, kD4);
        ASSERT_EQ(reg_d5, kD5);
        rng_cursor = c.cursor;
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        c.draw();
        const RegisterImage after = RegisterImage::capture();
        std::vector<std::string> names;
        for (const auto& [name, value] : c.results) {
            names.push_back(name);
            for (const auto& cell : test_support::data_cells) {
                if (cell.name == name) {
                    EXPECT_EQ(*cell.cell, value) << std::hex << name;
                }
            }
        }
        EXPECT_EQ(test_support::changed_cells(before, after), names);
    }
}

// The two small-range tables have no rule to check them by: every entry, one draw each, with
// the digits of each table in order.
TEST_F(RandomDraws, TheSmallRangeDrawsReadEveryEntryInOrder) {
    const std::string values_0_2 =
        "0210212101021202011021202010101221020212012102100122101020102120"
        "0210212101021202210121202010102101212012012102100112120120102021";
    const std::string values_0_3 = "0213120230131203210021233031302203130312003102230121320312311320";
    ASSERT_EQ(values_0_2.size(), 128u);
    ASSERT_EQ(values_0_3.size(), 64u);
    for (std::uint16_t entry = 0; entry < 128; ++entry) {
        rng_cursor = static_cast<std::uint16_t>(entry + 127);  // the draw after lands on 128 + entry
        rng_next_0_to_2();
        EXPECT_EQ(reg_d0, static_cast<std::uint32_t>(values_0_2[entry] - '0')) << "0..2 entry " << entry;
    }
    for (std::uint16_t entry = 0; entry < 64; ++entry) {
        rng_cursor = static_cast<std::uint16_t>(entry + 63);  // the draw after lands on 64 + entry
        rng_next_0_to_3();
        EXPECT_EQ(reg_d0, static_cast<std::uint32_t>(values_0_3[entry] - '0')) << "0..3 entry " << entry;
        rng_cursor = static_cast<std::uint16_t>(entry + 63);
        rng_next_0_to_3_d1();
        EXPECT_EQ(reg_d1, static_cast<std::uint32_t>(values_0_3[entry] - '0')) << "0..3 entry " << entry;
    }
}

TEST_F(RandomDraws, ARestoredCursorWithAHighByteStaysInsideTheTables) {
    // A saved state may carry any 16-bit value; the position byte alone picks the entry.
    rng_cursor = 0xFFFF;
    rng_next_unsigned();
    EXPECT_EQ(reg_w(reg_d0), 195);  // entry 0
    EXPECT_EQ(rng_cursor, 0xFF00);
    rng_next();
    EXPECT_EQ(reg_w(reg_d0), 0x0004);  // entry 1, a zero-extended byte
    rng_cursor = 0x8004;
    rng_next_wide();
    EXPECT_EQ(reg_w(reg_d0), 0xFFFD);
}

}  // namespace random_test_cases
