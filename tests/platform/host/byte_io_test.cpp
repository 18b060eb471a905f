/*
 * Tests a bounds-checked byte reader and the matching writer, mostly by running tables of cases on
 * a fresh object each. Both keep a position and a failure state: an operation that does not fit
 * moves nothing, and from then on every further operation fails as well. The reader cases share
 * one eight-byte array, while the writer is tried on a growing vector and on a fixed buffer. One
 * test writes every kind of value, compares the raw bytes and reads them back.
 */
#include "platform/host/byte_io.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A size the compiler cannot see through, so that it does not warn about the copy the writer
// refuses.
volatile std::size_t opaque_huge = std::numeric_limits<std::size_t>::max();

// All bytes differ, so a wrong order or offset shows in the value. The first and last have their
// top bit set, which exercises the sign and the highest bit of the 64-bit reads.
constexpr std::array<std::uint8_t, 8> eight{0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};

// Every read of the reader at the start of eight: what it gives and how far it moves.
struct ReadCase {
    const char* name;
    // Every result is widened to 64 bits so that one table serves all widths. Signed results are
    // sign-extended on the way: 0x81 read as s8 is -127 and is compared as 0xFFFFFFFFFFFFFF81.
    std::function<std::uint64_t(ByteReader&)> read;
    std::uint64_t value;
    std::size_t width;
};

// The same bytes change sign with the order: s16le gives 0x0281, which is positive, while s16be
// gives 0x8102, which is 0x8102 - 0x10000 = -0x7EFE.
const ReadCase read_cases[] = {
    {"u8", [](ByteReader& r) { return r.u8(); }, 0x81, 1},
    {"u16le", [](ByteReader& r) { return r.u16le(); }, 0x0281, 2},
    {"u16be", [](ByteReader& r) { return r.u16be(); }, 0x8102, 2},
    {"u32le", [](ByteReader& r) { return r.u32le(); }, 0x04030281, 4},
    {"u32be", [](ByteReader& r) { return r.u32be(); }, 0x81020304, 4},
    {"u64le", [](ByteReader& r) { return r.u64le(); }, 0xF807060504030281, 8},
    {"u64be", [](ByteReader& r) { return r.u64be(); }, 0x81020304050607F8, 8},
    // Signed forms: the top bit of the first byte read last (little) or first (big) is the sign.
    {"s8", [](ByteReader& r) { return static_cast<std::uint64_t>(std::int64_t{r.s8()}); },
     static_cast<std::uint64_t>(std::int64_t{-127}), 1},
    {"s16le", [](ByteReader& r) { return static_cast<std::uint64_t>(std::int64_t{r.s16le()}); }, 0x0281, 2},
    {"s16be", [](ByteReader& r) { return static_cast<std::uint64_t>(std::int64_t{r.s16be()}); },
     static_cast<std::uint64_t>(std::int64_t{-0x7EFE}), 2},
    {"s32le", [](ByteReader& r) { return static_cast<std::uint64_t>(std::int64_t{r.s32le()}); }, 0x04030281, 4},
    {"s32be", [](ByteReader& r) { return static_cast<std::uint64_t>(std::int64_t{r.s32be()}); },
     static_cast<std::uint64_t>(std::int64_t{-0x7EFDFCFC}), 4},
};

TEST(ByteReader, ReadsEachWidthInBothByteOrders) {
    for (const ReadCase& c : read_cases) {
        SCOPED_TRACE(c.name);
        ByteReader r{eight};
        EXPECT_EQ(c.read(r), c.value);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.position(), c.width);
        EXPECT_EQ(r.remaining(), eight.size() - c.width);
    }
}

TEST(ByteReader, AReadPastTheEndFailsGivesZeroAndSticks) {
    for (const ReadCase& c : read_cases) {
        SCOPED_TRACE(c.name);
        // One byte short of the read's width: nothing of it may be taken.
        ByteReader r{std::span(eight).first(c.width - 1)};
        EXPECT_EQ(c.read(r), 0u);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.position(), 0u);
        // A failed reader reports nothing left, even though the bytes it refused to take are still
        // unread.
        EXPECT_EQ(r.remaining(), 0u);
        // Everything after the failure fails too, even what would fit.
        EXPECT_EQ(r.u8(), 0u);
        EXPECT_TRUE(r.view(0).empty());
        // Seeking to a valid position does not clear the failure.
        EXPECT_FALSE(r.seek(0).ok());
        // For the one-byte reads the span is empty, so position 0 is also its end. The answer is
        // still false, because a failed reader is never at the end.
        EXPECT_FALSE(r.at_end());
    }
}

TEST(ByteReader, OutParameterFormsAnswerOkAndZeroTheLocalOnFailure) {
    ByteReader r{eight};
    // The locals start with values other than zero so that the zeroing on failure can be seen.
    std::uint16_t count = 0xFFFF;
    std::uint32_t word = 0xFFFFFFFF;
    std::uint64_t wide = 1;
    EXPECT_TRUE(r.u16be(count));
    EXPECT_EQ(count, 0x8102);
    EXPECT_TRUE(r.u32le(word));
    // The first read took bytes 0 and 1, so this one takes 03 04 05 06, lowest byte first.
    EXPECT_EQ(word, 0x06050403u);
    EXPECT_FALSE(r.u64le(wide)) << "two bytes are left";
    EXPECT_EQ(wide, 0u);
    // Two bytes are still unread and would fit this read, so only the earlier failure can refuse
    // it.
    EXPECT_FALSE(r.u16be(count)) << "the failure sticks";
    EXPECT_EQ(count, 0u);
}

// Positions and sizes that overflow when added to the position must fail, not wrap.
TEST(ByteReader, SkipSeekAndViewStayInsideTheSpan) {
    // Added to a position of 1 or more, this wraps round to a small number: 3 + (huge - 1) comes
    // to 1, which a check on the sum would accept. The bound has to be tested against what
    // remains.
    constexpr std::size_t huge = std::numeric_limits<std::size_t>::max();
    struct Case {
        const char* name;
        std::function<void(ByteReader&)> act;
        bool ok;
        std::size_t position;
    };
    // The position column is where the last successful step ended. In the wrapping skip the first
    // skip moves to 3, and the refused one leaves it there.
    const Case cases[] = {
        {"skip to the end", [](ByteReader& r) { r.skip(8); }, true, 8},
        {"skip one past the end", [](ByteReader& r) { r.skip(9); }, false, 0},
        {"skip that wraps", [](ByteReader& r) { r.skip(3).skip(huge - 1); }, false, 3},
        {"seek to the end", [](ByteReader& r) { r.seek(8); }, true, 8},
        {"seek past the end", [](ByteReader& r) { r.seek(9); }, false, 0},
        {"seek back", [](ByteReader& r) { r.skip(6).seek(2); }, true, 2},
        {"view of the rest", [](ByteReader& r) { r.skip(5).view(3); }, true, 8},
        {"view one too many", [](ByteReader& r) { r.skip(5).view(4); }, false, 5},
        {"view that wraps", [](ByteReader& r) { r.skip(1).view(huge); }, false, 1},
        {"sub that wraps", [](ByteReader& r) { r.skip(7).sub(huge); }, false, 7},
        {"copy one too many", [](ByteReader& r) { std::uint8_t b[9]; r.bytes(b, 9); }, false, 0},
        {"empty view at the end", [](ByteReader& r) { r.skip(8).view(0); }, true, 8},
        {"fail on purpose", [](ByteReader& r) { r.skip(2).fail(); }, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteReader r{eight};
        c.act(r);
        EXPECT_EQ(r.ok(), c.ok);
        EXPECT_EQ(r.position(), c.position);
        EXPECT_EQ(r.at_end(), c.ok && c.position == 8);
    }
}

TEST(ByteReader, ViewsSubReadersCopiesAndTags) {
    // A four-byte tag, a big-endian 0x1000 and two trailing bytes, so that each part is taken in a
    // different way.
    const std::uint8_t bytes[] = {'V', 'A', 'G', 'p', 0x00, 0x00, 0x10, 0x00, 0xAA, 0xBB};
    ByteReader r{bytes, sizeof bytes};
    EXPECT_FALSE(r.tag("VAGx")) << "a mismatch";
    EXPECT_TRUE(r.ok()) << "a mismatch is an answer, not a failure";
    // Goes back to the first byte, so the next check does not depend on whether the mismatch moved
    // the reader.
    r.seek(0);
    EXPECT_TRUE(r.tag("VAGp"));

    // Taking the sub-reader moves the parent past the whole record at once, from 4 to 8, however
    // much of it is read later.
    ByteReader record = r.sub(4);
    EXPECT_EQ(r.position(), 8u);
    EXPECT_EQ(record.size(), 4u);
    EXPECT_EQ(record.u32be(), 0x1000u);
    EXPECT_EQ(record.u8(), 0u) << "the sub-reader ends with its record";
    EXPECT_FALSE(record.ok());
    EXPECT_TRUE(r.ok()) << "a sub-reader's failure is its own";

    const auto view = r.view(2);
    ASSERT_EQ(view.size(), 2u);
    EXPECT_EQ(view[1], 0xBB);
    EXPECT_TRUE(r.at_end());

    std::uint8_t copy[4] = {1, 2, 3, 4};
    // The reader is already at its end, so this copy fails and the reader stays failed for the tag
    // check below.
    EXPECT_FALSE(r.bytes(copy, sizeof copy));
    EXPECT_EQ((std::array<std::uint8_t, 4>{copy[0], copy[1], copy[2], copy[3]}), (std::array<std::uint8_t, 4>{}))
        << "a failed copy leaves zeros, not stale bytes";
    EXPECT_FALSE(r.tag("")) << "a failed reader matches nothing";
    // Four bytes asked of a three-byte reader give a sub-reader that has already failed, not a
    // shorter one.
    ByteReader short_sub = ByteReader{bytes, 3}.sub(4);
    EXPECT_FALSE(short_sub.ok());
    EXPECT_EQ(short_sub.u8(), 0u);
}

TEST(ByteWriter, WritesEachWidthInBothByteOrdersAndReadsBack) {
    std::vector<std::uint8_t> bytes;
    ByteWriter w{bytes};
    // The values are chosen so that the bytes count upwards within each group whatever the order:
    // u16le(0x0201) gives 01 02 and u16be(0x0304) gives 03 04.
    w.u8(0x81).u16le(0x0201).u16be(0x0304).u32le(0x08070605).u32be(0x090A0B0C);
    w.u64le(0x1817161514131211).u64be(0x2122232425262728).s16be(-2).s32le(-3).s8(-4);
    w.chars("KV").fill(0xEE, 2).bytes(eight.data(), 1);
    ASSERT_TRUE(w.ok());
    // The negative values appear in two's complement: -2 big-endian is FF FE, -3 little-endian is
    // FD FF FF FF and -4 is FC.
    const std::vector<std::uint8_t> expected{
        0x81, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C,
        0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
        0xFF, 0xFE, 0xFD, 0xFF, 0xFF, 0xFF, 0xFC, 'K', 'V', 0xEE, 0xEE, 0x81};
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(w.position(), expected.size());

    ByteReader r{bytes};
    EXPECT_EQ(r.u8(), 0x81);
    EXPECT_EQ(r.u16le(), 0x0201);
    EXPECT_EQ(r.u16be(), 0x0304);
    EXPECT_EQ(r.u32le(), 0x08070605u);
    EXPECT_EQ(r.u32be(), 0x090A0B0Cu);
    EXPECT_EQ(r.u64le(), 0x1817161514131211u);
    EXPECT_EQ(r.u64be(), 0x2122232425262728u);
    EXPECT_EQ(r.s16be(), -2);
    EXPECT_EQ(r.s32le(), -3);
    EXPECT_EQ(r.s8(), -4);
    EXPECT_TRUE(r.tag("KV"));
    // The three skipped bytes are the two 0xEE fills and the single byte copied from the array.
    EXPECT_TRUE(r.skip(3).at_end());
}

TEST(ByteWriter, AVectorWriterAppendsSeeksBackAndGrowsWithZeros) {
    std::vector<std::uint8_t> bytes{0xAA};
    ByteWriter w{bytes};
    EXPECT_EQ(w.position(), 1u) << "appends after what the vector holds";
    // The write fills positions 1 and 2, the skip adds zeros at 3 and 4, and 0x55 lands at 5.
    w.u16le(0x0302).skip(2).u8(0x55);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xAA, 0x02, 0x03, 0x00, 0x00, 0x55}));
    w.seek(1).u8(0x77);
    EXPECT_EQ(bytes[1], 0x77);
    EXPECT_EQ(bytes.size(), 6u) << "an overwrite does not grow";
    EXPECT_FALSE(w.seek(7).ok()) << "past what the vector holds";
    w.u8(1);
    EXPECT_EQ(bytes.size(), 6u) << "the failure sticks";
}

TEST(ByteWriter, AFixedBufferRefusesWhatDoesNotFitAndSticks) {
    constexpr std::size_t huge = std::numeric_limits<std::size_t>::max();
    struct Case {
        const char* name;
        std::function<void(ByteWriter&)> act;
        bool ok;
        std::size_t position;
    };
    // The wrapping cases add the largest size to a position of 2 or 1, which comes to 1 or 0 and
    // would look as if it fitted. In the case that writes two 32-bit values, the second needs
    // bytes 4 to 7 of a six-byte buffer, so none of it is written.
    const Case cases[] = {
        {"fill to the end", [](ByteWriter& w) { w.u32be(0x01020304).u16le(0x0605); }, true, 6},
        {"one byte over", [](ByteWriter& w) { w.u32be(0x01020304).u32le(0x0A0B0C0D); }, false, 4},
        {"skip that wraps", [](ByteWriter& w) { w.skip(2).skip(huge); }, false, 2},
        {"copy that wraps", [](ByteWriter& w) { w.u8(1).bytes(eight.data(), opaque_huge); }, false, 1},
        {"seek past the end", [](ByteWriter& w) { w.seek(7); }, false, 0},
        {"seek to the end", [](ByteWriter& w) { w.seek(6); }, true, 6},
        {"fill past the end", [](ByteWriter& w) { w.skip(5).fill(0, 2); }, false, 5},
        {"after a failure", [](ByteWriter& w) { w.fail().u8(0x99); }, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<std::uint8_t, 6> buffer{};
        // The marker differs from every byte the cases try to write, so a partly done write can be
        // seen.
        buffer.fill(0xEE);
        ByteWriter w{buffer};
        c.act(w);
        EXPECT_EQ(w.ok(), c.ok);
        EXPECT_EQ(w.position(), c.position);
        EXPECT_EQ(w.remaining(), c.ok ? buffer.size() - c.position : 0u);
        // A refused write leaves the buffer as the writes before it left it.
        if (!c.ok) {
            // Starts at the position, since the bytes before it belong to accepted steps. For the
            // fill of two from position 5, byte 5 must keep its marker although one of the two
            // would have fitted.
            for (std::size_t i = c.position; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
        }
    }
}

}  // namespace
