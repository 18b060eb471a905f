#include "game/runtime/arcade_long.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace arcade_long_test_cases {

struct Case {
    std::uint16_t hi, lo;
    std::uint32_t value;
};
constexpr Case cases[] = {
    {0x0000, 0x0000, 0x00000000}, {0x1234, 0x5678, 0x12345678},
    {0x0000, 0x8001, 0x00008001},  // the low word's sign must not leak
    {0x8000, 0xFFFF, 0x8000FFFF}, {0xFFFF, 0x0000, 0xFFFF0000},
};

TEST(ArcadeLong, HighWordFirst) {
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value);
        EXPECT_EQ(arcade_long_get(ArcadeLong{c.hi, c.lo}), c.value);
        const ArcadeLong made = arcade_long_make(c.value);
        EXPECT_EQ(made.hi, c.hi);
        EXPECT_EQ(made.lo, c.lo);
    }
}

// The offsets of real link slots: 4-byte aligned, 2 more than that, and deep in a record.
constexpr std::size_t offsets[] = {0, 2, 6, 0x12, 0x1E};

TEST(ArcadeLong, AnyEvenOffsetHoldsTheSameBytes) {
    for (std::size_t offset : offsets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "offset " << offset << " value " << std::hex << c.value);
            alignas(4) std::array<std::uint8_t, 0x28> record;
            record.fill(0xEE);
            arcade_long_write(record.data(), offset, c.value);
            const std::uint8_t expected[4] = {
                static_cast<std::uint8_t>(c.hi), static_cast<std::uint8_t>(c.hi >> 8),
                static_cast<std::uint8_t>(c.lo), static_cast<std::uint8_t>(c.lo >> 8)};
            EXPECT_EQ(std::memcmp(record.data() + offset, expected, 4), 0);
            for (std::size_t i = 0; i < record.size(); ++i) {
                if (i < offset || i >= offset + 4) {
                    ASSERT_EQ(record[i], 0xEE) << "byte " << i;
                }
            }
            EXPECT_EQ(arcade_long_read(record.data(), offset), c.value);
            EXPECT_EQ(arcade_word_read(record.data(), offset), c.hi);
            EXPECT_EQ(arcade_word_read(record.data(), offset + 2), c.lo);
        }
    }
}

TEST(ArcadeLong, FieldInARecordMatchesTheByteAccessors) {
    struct Record {
        std::uint16_t flags, routine, timer;
        ArcadeLong link;  // at +6
    };
    static_assert(offsetof(Record, link) == 6 && sizeof(Record) == 10);
    Record r{};
    arcade_long_set(r.link, 0x12345678);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&r);
    const std::uint8_t expected[4] = {0x34, 0x12, 0x78, 0x56};
    EXPECT_EQ(std::memcmp(bytes + 6, expected, 4), 0);
    EXPECT_EQ(arcade_long_read(&r, 6), 0x12345678u);
}

TEST(ArcadeLong, ARecordByteLiesWhereItsLayoutPutsItInTheNativeWord) {
    alignas(2) std::uint8_t record[16] = {};
    // Flag bit 15 of a word is bit 7 of the byte at the word's offset + 1.
    arcade_word_write(record, 4, 0x8000);
    EXPECT_EQ(arcade_byte_read(record, 5) & 0x80, 0x80);
    EXPECT_EQ(arcade_byte_read(record, 4), 0x00);

    // Bits 9-13 of the word at +14 (here 0b10101) are the byte at +15 masked with 0x3E, whatever
    // the bits around them hold.
    arcade_word_write(record, 14, 0xC1FF | (0b10101 << 9));
    EXPECT_EQ(arcade_byte_read(record, 15) & 0x3E, 0b10101 << 1);

    // A direction and speed word (an entity keeps it at +26): 0x1000 is direction 0, speed 16.
    arcade_word_write(record, 10, 0x1000);
    EXPECT_EQ(arcade_byte_read(record, 10), 0);
    EXPECT_EQ(arcade_byte_read(record, 11), 16);
    EXPECT_EQ(arcade_byte_pair(0, 16), 0x1000);

    arcade_byte_write(record, 0, 0xAB);  // the low half of the word at 0
    arcade_byte_write(record, 1, 0xCD);
    EXPECT_EQ(arcade_word_read(record, 0), 0xCDAB);
}

}  // namespace arcade_long_test_cases
