/*
 * Checks the GIF packet writer and the stream decoder, first the writer alone and then the two
 * together. Writer tests fill a marked buffer and compare its words, the returned pointers and the
 * padding counts. Decoder tests mostly build a packet with the writer, close its tags so that the
 * loop counts are stored, copy out exactly the written bytes and compare what the recorder
 * received with a list of expected writes. Malformed blocks are put together word by word instead,
 * because their counts must disagree with their data.
 */
#include "platform/gs/gif_packet.hpp"
#include "platform/gs/gif_stream.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/gif_recorder.hpp"

namespace {

using W = GifWrite;

// A packet buffer pre-filled with a marker, so that padding and untouched bytes show.
struct Buffer {
    // Room for 64 quadwords. The largest packet here, two loops of sixteen packed descriptors
    // behind one tag, takes 33.
    alignas(16) std::array<std::uint8_t, 1024> bytes;
    Buffer() { bytes.fill(0xAA); }
    std::uint64_t word(std::size_t index) const {
        std::uint64_t w = 0;
        // The copy reads a word from the byte array without an aliasing cast. Index 3 covers bytes
        // 24 to 31.
        std::memcpy(&w, bytes.data() + 8 * index, 8);
        return w;
    }
};

// Copies the written part of the packet into a vector of exactly that size: a decoder that reads
// past its end trips the address sanitizer.
std::vector<std::uint8_t> finished(const GifPacket& p) {
    // The length comes from the current pointer alone, so call this after the last tag is closed
    // or the packet terminated. Earlier, the loop count and the padding would still be absent from
    // the copy.
    const auto* start = reinterpret_cast<const std::uint8_t*>(p.buffer_start);
    const auto* end = reinterpret_cast<const std::uint8_t*>(p.current);
    return {start, end};
}

// ---------------------------------------------------------------------------------------------
// Writer

TEST(GifPacketWriter, StoresWordsAndPairsInOrder) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    EXPECT_EQ(p.current, p.buffer_start);
    EXPECT_EQ(p.open_tag, nullptr);

    std::uint64_t* w0 = sceGifPkAddGsData(&p, 0x0123456789ABCDEFull);
    std::uint64_t* w1 = sceGifPkAddGsData(&p, 0x1111);
    std::uint64_t* ad = sceGifPkAddGsAD(&p, 0x4C, 0xFEDCBA9876543210ull);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(w0), buf.bytes.data());
    EXPECT_EQ(w1, w0 + 1);
    EXPECT_EQ(ad, w0 + 2);
    EXPECT_EQ(buf.bytes[0], 0xEF);  // little-endian
    EXPECT_EQ(buf.word(0), 0x0123456789ABCDEFull);
    EXPECT_EQ(buf.word(1), 0x1111u);
    EXPECT_EQ(buf.word(2), 0xFEDCBA9876543210ull);
    EXPECT_EQ(buf.word(3), 0x4Cu);  // address widened with zeros up to bit 127
    // Two single words and one pair fill words 0 to 3, so the marker must survive from word 4 on.
    EXPECT_EQ(buf.word(4), 0xAAAAAAAAAAAAAAAAull);
    EXPECT_EQ(sceGifPkSize(&p), 2);

    // Leaves a tag pending on purpose, so that the reset below has an open tag to forget as well
    // as a position to rewind.
    sceGifPkOpenGifTag(&p, GifTag{1, 2});
    EXPECT_NE(p.open_tag, nullptr);
    EXPECT_EQ(sceGifPkReset(&p), p.buffer_start);
    EXPECT_EQ(p.current, p.buffer_start);
    EXPECT_EQ(p.open_tag, nullptr);
    EXPECT_EQ(sceGifPkSize(&p), 0);
}

TEST(GifPacketWriter, AQuadwordIsTwoWordsLowFirstAndOpensNoTag) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    sceGifPkAddGsData(&p, 0x55);  // off the quadword grid: the quadword follows where the words end
    std::uint64_t* at = pc_gif_pk_add_quadword(&p, GifQuadword{0x1122334455667788ull, 0x99AABBCCDDEEFF00ull});
    EXPECT_EQ(at, p.buffer_start + 1);
    EXPECT_EQ(buf.word(1), 0x1122334455667788ull);
    EXPECT_EQ(buf.word(2), 0x99AABBCCDDEEFF00ull);
    EXPECT_EQ(buf.word(3), 0xAAAAAAAAAAAAAAAAull);
    EXPECT_EQ(p.current, p.buffer_start + 3);
    EXPECT_EQ(p.open_tag, nullptr);
}

TEST(GifPacketWriter, TerminatePadsToWholeQuadwords) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    // An empty packet already ends on a quadword boundary, so nothing is added.
    EXPECT_EQ(sceGifPkTerminate(&p), 0);
    EXPECT_EQ(p.current, p.buffer_start);

    sceGifPkAddGsData(&p, 0x55);
    EXPECT_EQ(sceGifPkSize(&p), 0);  // rounded toward zero
    // The return value is the padding in bytes: one word written leaves 8 bytes to fill, and they
    // are zeroed. Nothing beyond them is touched.
    EXPECT_EQ(sceGifPkTerminate(&p), 8);
    EXPECT_EQ(buf.word(1), 0u);
    EXPECT_EQ(buf.word(2), 0xAAAAAAAAAAAAAAAAull);
    EXPECT_EQ(sceGifPkSize(&p), 1);
    // A second call finds the packet aligned and adds nothing, so terminating twice is harmless.
    EXPECT_EQ(sceGifPkTerminate(&p), 0);
    EXPECT_EQ(sceGifPkSize(&p), 1);
}

TEST(GifPacketWriter, SizeAfterTagAndFourPairs) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    // The tag starts with NLOOP 0; closing it stores the count. The returned pointer stays valid
    // for looking at the tag afterwards because the packet is written straight into the buffer.
    std::uint64_t* tag = sceGifPkOpenGifTag(&p, gif_tag({.nreg = 1, .regs = 0xE}));
    for (std::uint32_t i = 0; i < 4; ++i) sceGifPkAddGsAD(&p, 0x40 + i, i);
    EXPECT_EQ(sceGifPkSize(&p), 5);
    EXPECT_EQ(sceGifPkCloseGifTag(&p), 0);
    EXPECT_EQ(p.open_tag, nullptr);
    // NLOOP is the low 15 bits of the tag. Four pairs at one register a loop make 4 loops.
    EXPECT_EQ(tag[0] & 0x7FFF, 4u);
    EXPECT_EQ(sceGifPkSize(&p), 5);
}

TEST(GifPacketWriter, CloseCountsLoopsByMode) {
    // Closing divides the units written by NREG and rounds up. REGLIST counts words, so five words
    // at NREG 4 give 2 loops; PACKED counts quadwords, so 14 words are 7 quadwords and at NREG 3
    // give 3. IMAGE counts quadwords and ignores NREG. NREG 0 stands for 16.
    struct Case {
        const char* name;
        GifTagFields tag;
        int words;            // 64-bit words written after the tag
        std::uint64_t loops;  // added to NLOOP
        // Bytes added by the close. They only reach the next quadword boundary and do not fill up
        // an incomplete last loop. With PACKED the count is taken before padding: five words are
        // two whole quadwords, so 2 loops.
        int padding;
    };
    const Case cases[] = {
        {"reglist nreg 4, five words", {.flg = gif_flg_reglist, .nreg = 4, .regs = 0x5431}, 5, 2, 8},
        {"reglist nreg 4, eight words", {.flg = gif_flg_reglist, .nreg = 4, .regs = 0x5431}, 8, 2, 0},
        {"reglist nreg 0 is 16", {.flg = gif_flg_reglist, .nreg = 0}, 17, 2, 8},
        {"packed nreg 3, six quadwords", {.flg = gif_flg_packed, .nreg = 3, .regs = 0x531}, 12, 2, 0},
        {"packed nreg 3, seven quadwords", {.flg = gif_flg_packed, .nreg = 3, .regs = 0x531}, 14, 3, 0},
        {"packed nreg 0 is 16", {.flg = gif_flg_packed, .nreg = 0}, 34, 2, 0},
        {"packed counts whole quadwords", {.flg = gif_flg_packed, .nreg = 1, .regs = 0xE}, 5, 2, 8},
        {"image counts quadwords", {.flg = gif_flg_image, .nreg = 3}, 10, 5, 0},
        {"flg 3 counts as packed", {.flg = gif_flg_bad, .nreg = 2}, 8, 2, 0},
        {"existing nloop is added to", {.nloop = 3, .flg = gif_flg_image}, 4, 2, 0},
        {"nothing written", {.flg = gif_flg_packed, .nreg = 2}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffer buf;
        GifPacket p{};
        sceGifPkInit(&p, buf.bytes.data());
        sceGifPkAddGsData(&p, 0);  // a tag need not open the packet
        sceGifPkAddGsData(&p, 0);
        GifTagFields f = c.tag;
        // With EOP set in each case, the comparison of the low word below also shows that closing
        // leaves the bit next to NLOOP alone.
        f.eop = true;
        const GifTag opened = gif_tag(f);
        std::uint64_t* tag = sceGifPkOpenGifTag(&p, opened);
        EXPECT_EQ(tag, p.buffer_start + 2);
        for (int i = 0; i < c.words; ++i) sceGifPkAddGsData(&p, 0x100u + static_cast<unsigned>(i));
        EXPECT_EQ(sceGifPkCloseGifTag(&p), c.padding);
        EXPECT_EQ(p.open_tag, nullptr);
        // NLOOP sits in the lowest bits, so a plain addition gives the expected word. In the case
        // that starts at 3, two more quadwords make it 5.
        EXPECT_EQ(buf.word(2), opened.lo + c.loops);  // only NLOOP changes
        EXPECT_EQ(buf.word(3), opened.hi);
        // In words: two leading, two for the tag, then data and padding. The first case gives 4 +
        // 5 + 1 = 10, which is 5 quadwords.
        EXPECT_EQ(sceGifPkSize(&p) * 2, 4 + c.words + c.padding / 8);
    }
}

// ---------------------------------------------------------------------------------------------
// Decoder: writer -> decoder round trips

TEST(GifDecode, PackedDeliversEveryDescriptorInOrder) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    // Every descriptor once, NOP and A+D included; two loops so the descriptors repeat.
    const std::uint64_t regs = 0xFEDCBA9876543210ull;
    // NREG 0 means sixteen descriptors, and nibble n of regs holds n, so the position in a loop
    // equals the descriptor number.
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_packed, .nreg = 0, .regs = regs, .eop = true,
                                    .pre = true, .prim = 0x7FF}));
    for (std::uint64_t loop = 0; loop < 2; ++loop) {
        for (std::uint64_t d = 0; d < 16; ++d) {
            if (d == 0xE) {
                // Only bits 64-71 name the register: the rest of the high word is ignored.
                sceGifPkAddGsData(&p, 0xA0D0000 + loop);
                sceGifPkAddGsData(&p, 0xFFFFFFFFFFFFFF42ull);
            } else {
                // The loop number in the upper half and the descriptor in the lower make each
                // value distinct, so a swapped or repeated quadword shows up in the comparison.
                sceGifPkAddGsData(&p, (loop << 32) | d);
                sceGifPkAddGsData(&p, 0xB000 + d);
            }
        }
    }
    sceGifPkCloseGifTag(&p);
    EXPECT_EQ(buf.word(0) & 0x7FFF, 2u);

    std::vector<W> expected{W::reg(0x00, 0x7FF)};  // PRE: PRIM before the data
    for (std::uint64_t loop = 0; loop < 2; ++loop) {
        for (std::uint8_t d = 0; d < 16; ++d) {
            // NOP uses up its quadword but reaches no sink, so each loop yields 15 writes and the
            // whole stream 1 + 2 * 15 = 31.
            if (d == 0xF) continue;
            // A+D arrives as a plain register write to the address in its high word, while the
            // other descriptors hand over both words undecoded.
            if (d == 0xE) {
                expected.push_back(W::reg(0x42, 0xA0D0000 + loop));
            } else {
                expected.push_back(W::packed(d, (loop << 32) | d, 0xB000u + d));
            }
        }
    }
    const std::vector<std::uint8_t> data = finished(p);
    GifRecorder rec;
    ASSERT_TRUE(rec.decode(data.data(), data.size()));
    EXPECT_EQ(rec.writes, expected);
}

TEST(GifDecode, PackedWithoutPreWritesNoPrim) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    // Descriptors are read from the lowest nibble up, so 0x31 means 1 and then 3. The tag carries
    // a PRIM value but no PRE, and that value must not appear among the writes.
    sceGifPkOpenGifTag(&p, gif_tag({.nreg = 2, .regs = 0x31, .prim = 0x156}));
    for (std::uint64_t i = 0; i < 4; ++i) sceGifPkAddGsData(&p, i);
    sceGifPkCloseGifTag(&p);
    const std::vector<std::uint8_t> data = finished(p);
    GifRecorder rec;
    ASSERT_TRUE(rec.decode(data.data(), data.size()));
    EXPECT_EQ(rec.writes, (std::vector<W>{W::packed(1, 0, 1), W::packed(3, 2, 3)}));
}

TEST(GifDecode, ReglistWritesDescriptorAsAddressAndSkipsPadding) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    // Three descriptors, one loop: 3 words take 32 bytes. PRE is not applied in REGLIST.
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_reglist, .nreg = 3, .regs = 0xFE6, .pre = true,
                                    .prim = 6}));
    sceGifPkAddGsData(&p, 0x600);
    sceGifPkAddGsData(&p, 0xE00);
    sceGifPkAddGsData(&p, 0xF00);
    // The decoder has to step over these 8 bytes, or it would take the padding for the low word of
    // the next tag.
    EXPECT_EQ(sceGifPkCloseGifTag(&p), 8);
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_reglist, .nreg = 0, .regs = 0x0123456789ABCDEFull}));
    for (std::uint64_t i = 0; i < 16; ++i) sceGifPkAddGsData(&p, 0x1000 + i);
    sceGifPkCloseGifTag(&p);
    // One tag, three words padded to two quadwords, a second tag and sixteen words: 12 quadwords.
    ASSERT_EQ(sceGifPkSize(&p), 1 + 2 + 1 + 8);

    // In REGLIST the descriptor 0xE is an ordinary address and not A+D, so its word goes to
    // register 0xE. The third descriptor, 0xF, is a NOP and its word is dropped.
    std::vector<W> expected{W::reg(0x6, 0x600), W::reg(0xE, 0xE00)};
    for (std::uint8_t i = 1; i < 16; ++i) {  // NREG 0: sixteen descriptors, the first is NOP
        // The nibbles run downwards from 0xF, so word i goes to address 0xF - i: word 1 to 0xE and
        // word 15 to 0.
        expected.push_back(W::reg(static_cast<std::uint8_t>(0xF - i), 0x1000u + i));
    }
    const std::vector<std::uint8_t> data = finished(p);
    GifRecorder rec;
    ASSERT_TRUE(rec.decode(data.data(), data.size()));
    EXPECT_EQ(rec.writes, expected);
}

TEST(GifDecode, ImageHandsOverTheDataInPlace) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    sceGifPkOpenGifTag(&p, gif_tag({.nreg = 1, .regs = 0xE}));  // A+D set-up before the image
    sceGifPkAddGsAD(&p, 0x50, 0x1234);
    sceGifPkCloseGifTag(&p);
    // The register list and PRE are set to show that an IMAGE tag uses neither: no PRIM write is
    // expected below.
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_image, .nreg = 5, .regs = 0xEEEEE, .pre = true}));
    for (std::uint64_t i = 0; i < 6; ++i) sceGifPkAddGsData(&p, 0xC0DE0000 + i);
    sceGifPkCloseGifTag(&p);
    // An empty image tag is accepted and calls no sink, then a last register write.
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_image, .eop = true}));
    sceGifPkCloseGifTag(&p);
    sceGifPkOpenGifTag(&p, gif_tag({.nreg = 1, .regs = 0xE}));
    sceGifPkAddGsAD(&p, 0x53, 0);
    sceGifPkCloseGifTag(&p);

    // The recorded image write refers to bytes inside this vector, so it has to stay alive and
    // unchanged until the comparisons are done.
    const std::vector<std::uint8_t> block = finished(p);
    GifRecorder rec;
    ASSERT_TRUE(rec.decode(block.data(), block.size()));
    // The image data starts after three quadwords (A+D tag, pair, image tag), at byte 48. Its six
    // words are 48 bytes long.
    EXPECT_EQ(rec.writes, (std::vector<W>{W::reg(0x50, 0x1234), W::image(block.data() + 48, 48),
                                          W::reg(0x53, 0)}));
    EXPECT_EQ(std::memcmp(rec.writes[1].data, buf.bytes.data() + 48, 48), 0);
}

TEST(GifDecode, EmptyLoopsAndEndOfPacketDoNotStopTheWalk) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    // NLOOP 0 with PRE: only the tag is consumed, not even PRIM is written.
    sceGifPkOpenGifTag(&p, gif_tag({.nreg = 1, .regs = 0xE, .pre = true, .prim = 0x156}));
    sceGifPkCloseGifTag(&p);
    // An empty REGLIST tag must likewise take up one quadword and nothing more, or the walk would
    // miss the next tag.
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_reglist, .nreg = 2, .regs = 0x10}));
    sceGifPkCloseGifTag(&p);
    // EOP set, then further tags in the same block.
    sceGifPkOpenGifTag(&p, gif_tag({.nreg = 1, .regs = 0xE, .eop = true}));
    sceGifPkAddGsAD(&p, 0x42, 0x44);
    sceGifPkCloseGifTag(&p);
    sceGifPkOpenGifTag(&p, gif_tag({.nreg = 1, .regs = 0xE, .eop = true}));
    sceGifPkAddGsAD(&p, 0x00, 0x6);
    sceGifPkCloseGifTag(&p);

    const std::vector<std::uint8_t> data = finished(p);
    // Four tags and two pairs. The empty tags add no data or padding.
    ASSERT_EQ(data.size(), 6u * 16);
    GifRecorder rec;
    ASSERT_TRUE(rec.decode(data.data(), data.size()));
    EXPECT_EQ(rec.writes, (std::vector<W>{W::reg(0x42, 0x44), W::reg(0x00, 0x6)}));
}

// The rectangle packet of the quad queue: an A+D block of GS state, then one sprite given by
// colour, texel coordinate and position twice. The recorder's vertex view is what later GS tests
// compare against.
TEST(GifDecode, QuadRectangleKicksTwoVertices) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    // The tags are raw words here, which checks the decoder against fixed bits and not against
    // gif_tag. This one has NLOOP 7, EOP and NREG 1; the second, below, has NLOOP 1, EOP, PRE,
    // PRIM 0x156 and NREG 6.
    sceGifPkAddGsData(&p, 0x1000000000008007ull);
    sceGifPkAddGsData(&p, 0x0E);
    const std::uint32_t ad_regs[] = {0x3F, 0x06, 0x14, 0x08, 0x47, 0x3B, 0x42};
    // Only the last pair has a non-zero value, so the check of write 6 depends on the seventh pair
    // arriving in its place.
    for (std::uint32_t r : ad_regs) sceGifPkAddGsAD(&p, r, r == 0x42 ? 0x44 : 0);
    sceGifPkAddGsData(&p, 0x60AB400000008001ull);
    // Read from the lowest nibble: 1, 3, 4 and again 1, 3, 4, which is colour, texel coordinate
    // and position for each corner.
    sceGifPkAddGsData(&p, 0x431431);
    for (int corner = 0; corner < 2; ++corner) {
        const std::uint64_t k = static_cast<std::uint64_t>(corner);
        sceGifPkAddGsData(&p, 0x80 | (std::uint64_t{0x80} << 32));  // R, G
        sceGifPkAddGsData(&p, 0x80 | (std::uint64_t{0x40} << 32));  // B, A
        // U is in the low half and V in the high half, both with four fraction bits. Corner 0
        // gives 0x80 and 0x80; corner 1 gives 16 * 16 = 0x100 and 16 * 24 = 0x180.
        sceGifPkAddGsData(&p, (16 * (8 + 8 * k)) | ((16 * (8 + 16 * k)) << 32));
        sceGifPkAddGsData(&p, 0);
        sceGifPkAddGsData(&p, (0x7008 + 0x80 * k) | ((0x7908 + 0x100 * k) << 32));
        sceGifPkAddGsData(&p, 10);  // depth, fog 0
    }
    // No tag was opened through the writer, so terminate ends the packet in place of a close, and
    // there is nothing to pad.
    ASSERT_EQ(sceGifPkTerminate(&p), 0);
    ASSERT_EQ(sceGifPkSize(&p), 15);

    const std::vector<std::uint8_t> data = finished(p);
    GifRecorder rec;
    ASSERT_TRUE(rec.decode(data.data(), data.size()));
    // Seven pairs, the PRIM write caused by PRE, then six packed quadwords.
    ASSERT_EQ(rec.writes.size(), 7u + 1 + 6);
    EXPECT_EQ(rec.writes[6], W::reg(0x42, 0x44));
    EXPECT_EQ(rec.writes[7], W::reg(0x00, 0x156));
    EXPECT_EQ(rec.vertices(), (std::vector<GifVertex>{
                                  {0x156, 0x80, 0x80, 0x80, 0x40, 0x80, 0x80, 0x7008, 0x7908},
                                  {0x156, 0x80, 0x80, 0x80, 0x40, 0x100, 0x180, 0x7088, 0x7A08}}));
}

TEST(GifRecorderVertices, PackedAdcAddsNoVertex) {
    GifRecorder rec;
    // The writes are set by hand, without decoding. Bit 47 of the high word is the ADC flag, so
    // the first position is left out. The second comes through the other position descriptor, and
    // the third through a register write with X in the low 16 bits and Y above.
    rec.writes = {W::reg(0x00, 4), W::packed(0x5, 0x10 | (0x20ull << 32), 1ull << 47),
                  W::packed(0x4, 0x30 | (0x40ull << 32), 0), W::reg(0x05, 0x50 | (0x60 << 16))};
    EXPECT_EQ(rec.vertices(), (std::vector<GifVertex>{{4, 0, 0, 0, 0, 0, 0, 0x30, 0x40},
                                                      {4, 0, 0, 0, 0, 0, 0, 0x50, 0x60}}));
}

// ---------------------------------------------------------------------------------------------
// Decoder: malformed blocks

std::vector<std::uint8_t> block_of(std::initializer_list<std::uint64_t> words) {
    std::vector<std::uint8_t> out(words.size() * 8);
    std::size_t i = 0;
    for (std::uint64_t w : words) std::memcpy(out.data() + 8 * i++, &w, 8);
    return out;
}

// Gives only the low word, so each block states its register list explicitly as the next word, or
// leaves it out to end in the middle of a tag.
std::uint64_t lo_of(const GifTagFields& f) { return gif_tag(f).lo; }

TEST(GifDecode, RefusesMalformedBlocks) {
    const std::uint64_t ad = 0xE;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
    };
    // Each block is short of what its tag announces or has a bad format. NREG 0 needs 16 quadwords
    // and gets 4; REGLIST with three words lacks the fourth that completes the quadword. Format 3
    // is refused even with NLOOP 0, and 0x7FFF image loops announce 524272 bytes where none
    // follow.
    const Case cases[] = {
        {"half a quadword", block_of({lo_of({})})},
        {"a quadword and a half", block_of({lo_of({}), 0, 0})},
        {"packed data missing", block_of({lo_of({.nloop = 1, .nreg = 1}), ad})},
        {"packed data short", block_of({lo_of({.nloop = 1, .nreg = 2}), 0xEE, 1, 0x42})},
        {"nreg 0 is sixteen quadwords",
         block_of({lo_of({.nloop = 1, .nreg = 0}), ~0ull, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"reglist padding missing",
         block_of({lo_of({.nloop = 1, .flg = gif_flg_reglist, .nreg = 3}), 0x456, 1, 2})},
        {"image short", block_of({lo_of({.nloop = 2, .flg = gif_flg_image}), 0, 1, 2})},
        {"flg 3", block_of({lo_of({.flg = gif_flg_bad}), 0})},
        {"flg 3 after a good tag",
         block_of({lo_of({.nloop = 1, .nreg = 1}), ad, 5, 0x42, lo_of({.flg = gif_flg_bad}), 0})},
        {"nloop at its largest", block_of({lo_of({.nloop = 0x7FFF, .flg = gif_flg_image}), 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifRecorder rec;
        EXPECT_FALSE(rec.decode(c.block.data(), c.block.size()));
    }
}

TEST(GifDecode, EmptyAndMissingData) {
    GifRecorder rec;
    EXPECT_TRUE(rec.decode(nullptr, 0));
    // A null pointer is accepted only with size 0. Neither call may reach the recorder, as the
    // last check shows.
    EXPECT_FALSE(rec.decode(nullptr, 16));
    EXPECT_TRUE(rec.writes.empty());
}

TEST(GifDecode, EarlierTagsKeepTheirWritesWhenALaterOneFails) {
    const std::vector<std::uint8_t> block =
        block_of({lo_of({.nloop = 1, .nreg = 1}), 0xE, 7, 0x42,
                  lo_of({.nloop = 2, .flg = gif_flg_image}), 0, 1, 2});
    GifRecorder rec;
    EXPECT_FALSE(rec.decode(block.data(), block.size()));
    // The walk delivers as it goes and does not take back finished tags. The failing image has one
    // of its two quadwords present, yet none of it is handed over.
    EXPECT_EQ(rec.writes, std::vector<W>{W::reg(0x42, 7)});
}

// Every cut of a good stream at a whole quadword: true exactly at tag boundaries, and each cut is
// decoded from a buffer of exactly that size, so a read past the end shows under the sanitizer.
TEST(GifDecode, TruncatedStreamsAreRefused) {
    Buffer buf;
    GifPacket p{};
    sceGifPkInit(&p, buf.bytes.data());
    std::vector<int> boundaries{0};
    // Call this only after a close. With the five REGLIST words still unpadded, the size would
    // round down to 10 quadwords instead of 11.
    auto mark = [&] { boundaries.push_back(sceGifPkSize(&p)); };
    // The three tags end at quadwords 7, 11 and 15. This one holds two loops of three, so a cut at
    // quadword 4 falls between loops and must still be refused.
    sceGifPkOpenGifTag(&p, gif_tag({.nreg = 3, .regs = 0x541, .pre = true, .prim = 6}));
    for (int i = 0; i < 12; ++i) sceGifPkAddGsData(&p, static_cast<std::uint64_t>(i));
    sceGifPkCloseGifTag(&p);
    mark();
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_reglist, .nreg = 5, .regs = 0x54310}));
    for (int i = 0; i < 5; ++i) sceGifPkAddGsData(&p, static_cast<std::uint64_t>(i));
    sceGifPkCloseGifTag(&p);
    mark();
    sceGifPkOpenGifTag(&p, gif_tag({.flg = gif_flg_image}));
    for (int i = 0; i < 6; ++i) sceGifPkAddGsData(&p, static_cast<std::uint64_t>(i));
    sceGifPkCloseGifTag(&p);
    mark();
    const std::vector<std::uint8_t> whole = finished(p);
    // Guards the loop below: the last mark has to be the end of the stream, or some cuts would go
    // untested.
    ASSERT_EQ(static_cast<int>(whole.size()) / 16, boundaries.back());

    for (int qw = 0; qw <= boundaries.back(); ++qw) {
        SCOPED_TRACE(qw);
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 16 * qw);
        const bool at_boundary =
            std::find(boundaries.begin(), boundaries.end(), qw) != boundaries.end();
        GifRecorder rec;
        // The cut at 0 passes a null pointer with size 0, which counts as a boundary and must
        // succeed. Of the 16 cuts, only 0, 7, 11 and 15 do.
        EXPECT_EQ(rec.decode(cut.empty() ? nullptr : cut.data(), cut.size()), at_boundary);
    }
}

}  // namespace
