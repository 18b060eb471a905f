// Picture decoding: the difference pass, the LZSS stream's edges, the BMP checks, the colour
// table, and whole archive entries decoded into graphics memory.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "gallery/gallery_local.hpp"
#include "platform/gs/gs_texture_local.hpp"
#include "tests/gallery/gallery_fixture.hpp"
#include "tools/test_disc/gallery_archive.hpp"

namespace {

using namespace gallery;

// Writes v in little-endian order over four bytes that must already exist: nothing here grows the
// vector or checks at. The value 35 becomes 23 00 00 00 in hex.
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(GalleryDifferencePass, RestoresWhatTheEncoderStored) {
    // The lengths sit on both sides of 10. With five bytes kept at either end, 11 is the shortest
    // length that has a byte left to change, so 10 and below must come out of the encoder
    // untouched.
    for (std::size_t n : {0u, 5u, 10u, 11u, 12u, 100u, 4096u}) {
        SCOPED_TRACE(n);
        std::vector<std::uint8_t> original(n);
        for (std::size_t i = 0; i < n; ++i) original[i] = static_cast<std::uint8_t>(i * 37 + 11);
        std::vector<std::uint8_t> stored = original;
        test_disc::gallery_difference_encode(stored);
        if (n > 10) {
            EXPECT_NE(stored, original);
            // The first five and last five bytes are stored as they are.
            EXPECT_TRUE(std::equal(stored.begin(), stored.begin() + 5, original.begin()));
            EXPECT_TRUE(std::equal(stored.end() - 5, stored.end(), original.end() - 5));
        } else {
            EXPECT_EQ(stored, original);
        }
        // The pass works in place on the encoder's output, so it has to be given the same length
        // that was encoded; the untouched last five bytes are found from that length.
        difference_pass(stored.data(), static_cast<std::uint32_t>(n));
        EXPECT_EQ(stored, original);
    }
}

// A hand-built LZSS stream: literals and references in order.
struct Token {
    bool reference;
    int value;     // literal byte, or distance
    // Read for references alone. It is stored as length - 3 in five bits, so a token can carry 3
    // to 34; a larger value would spill into the distance bits.
    int length;
};

// Lays out a 12-byte header (output size at 0, stream size at 4, number of flag bytes at 8), then
// the flag bytes, then the token bytes. output_size is written as given and not checked against
// the tokens, which lets a test declare a size the tokens do not produce.
std::vector<std::uint8_t> stream_of(std::uint32_t output_size, const std::vector<Token>& tokens,
                                    int extra_flag_bytes = 0) {
    // One flag bit per token, rounded up to whole bytes: 8 tokens take one byte, 9 take two.
    std::vector<std::uint8_t> flags((tokens.size() + 7) / 8 + static_cast<std::size_t>(extra_flag_bytes), 0);
    std::vector<std::uint8_t> body;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].reference) {
            // Flags run from the top bit down, and a set bit marks a reference. Token 0 sets 0x80
            // of byte 0; token 9 would set 0x40 of byte 1. A literal leaves its bit clear.
            flags[i / 8] = static_cast<std::uint8_t>(flags[i / 8] | 0x80 >> (i % 8));
            body.push_back(static_cast<std::uint8_t>(tokens[i].value >> 3));
            // The 11-bit distance is split: its upper eight bits fill the first byte, its lower
            // three the top of the second, above the length. Distance 2047 with length 3 gives FF
            // E0; distance 1 with length 34 gives 00 3F.
            body.push_back(static_cast<std::uint8_t>((tokens[i].value & 7) << 5 | (tokens[i].length - 3)));
        } else {
            body.push_back(static_cast<std::uint8_t>(tokens[i].value));
        }
    }
    std::vector<std::uint8_t> s(12);
    put32(s, 0, output_size);
    put32(s, 8, static_cast<std::uint32_t>(flags.size()));
    s.insert(s.end(), flags.begin(), flags.end());
    s.insert(s.end(), body.begin(), body.end());
    // The stream size counts the header too, so it can be filled in only once everything is in
    // place. One literal and one reference make 12 + 1 + 1 + 2 = 16 bytes.
    put32(s, 4, static_cast<std::uint32_t>(s.size()));
    return s;
}

class GalleryLzss : public GalleryWorkArea {
protected:
    // Runs the decoder to its end: 1 completed, 0 failed. The stream counts as one disc read.
    int decode(const std::vector<std::uint8_t>& stream, std::uint32_t read_size = 0) {
        // The stream goes where a disc read would have left it. A read_size of 0 stands for the
        // whole stream; another value lets a test claim that fewer bytes arrived than the header
        // declares.
        std::memcpy(work().entry_buffer, stream.data(), stream.size());
        g_cd_last_read_size = read_size ? read_size : static_cast<std::uint32_t>(stream.size());
        // Sub-state 0 makes the decoder begin with the header. The error flag is not cleared here,
        // so a test that decodes again after a failure must clear it first, or the old flag can be
        // taken for a new failure.
        work().sub_state = 0;
        // The bound turns a decoder that makes no progress into a failed test instead of a hang.
        for (int call = 0; call < 100; ++call) {
            if (lzss_decompress_step(work().picture_area, work().entry_buffer) == 1) return 1;
            if (work().error_flag) return 0;
        }
        ADD_FAILURE() << "the decoder never ended";
        return -1;
    }
    std::vector<std::uint8_t> output(std::size_t n) const {
        return {gallery::g_gallery->picture_area, gallery::g_gallery->picture_area + n};
    }
};

TEST_F(GalleryLzss, EdgesOfTheStream) {
    // 2047 is the largest distance 11 bits can hold, so this many literals put byte 0 exactly that
    // far back. The values run from 1 to 251 and repeat, so neighbouring bytes differ.
    std::vector<Token> literals_2047;
    for (int i = 0; i < 2047; ++i) literals_2047.push_back({false, i % 251 + 1, 0});
    std::vector<Token> far = literals_2047;
    far.push_back({true, 2047, 3});

    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        int result;
    };
    // The token lengths are chosen to land on the limits. A literal and a 34-byte reference give
    // 35 bytes, so a declared 36 leaves one missing. Three literals and 13 bytes give 16, where
    // distance 3 reaches byte 0 and distance 4 would reach before it. Output size 15 is refused
    // although its tokens add up to 15, while 16 is accepted in the same table.
    const std::vector<Case> cases = {
        {"ends exactly at full output", stream_of(35, {{false, 'A', 0}, {true, 1, 34}}), 1},
        {"input left with full output", stream_of(35, {{false, 'A', 0}, {true, 1, 34}, {false, 'B', 0}}), 0},
        {"output left when the input ends", stream_of(36, {{false, 'A', 0}, {true, 1, 34}}), 0},
        {"distance 2047", stream_of(2050, far), 1},
        {"distance back to byte 0", stream_of(16, {{false, 1, 0}, {false, 2, 0}, {false, 3, 0}, {true, 3, 13}}), 1},
        {"distance one past byte 0", stream_of(16, {{false, 1, 0}, {false, 2, 0}, {false, 3, 0}, {true, 4, 13}}), 0},
        {"distance 0", stream_of(16, {{false, 1, 0}, {true, 0, 15}}), 0},
        {"length past the output", stream_of(16, {{false, 1, 0}, {true, 1, 16}}), 0},
        {"output size 15", stream_of(15, {{false, 1, 0}, {true, 1, 14}}), 0},
        {"output size 1052673", stream_of(1'052'673, {{false, 1, 0}, {true, 1, 14}}), 0},
        // The reference's second byte lies one past the stream size (the bytes are there, read
        // from the disc): the stream ends inside the reference.
        {"a reference cut by the stream size",
         [] {
             // The stream is 16 bytes long and its header is changed to say 15. The read size
             // stays 16, so the check against the disc read passes and the refusal has to come
             // from the reference itself.
             std::vector<std::uint8_t> s = stream_of(16, {{false, 1, 0}, {true, 1, 15}});
             put32(s, 4, static_cast<std::uint32_t>(s.size() - 1));
             return s;
         }(),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        work().error_flag = 0;
        EXPECT_EQ(decode(c.stream), c.result);
        // A refusal must also raise the error flag, and a completed decode must leave it clear.
        EXPECT_EQ(work().error_flag != 0, c.result == 0);
    }
}

// Here the copy overlaps its own output: 34 bytes are taken from one byte back, so all but the
// first are bytes this same reference has just written. Copying the block in one go would read
// output that is not there yet.
TEST_F(GalleryLzss, DistanceOneRepeatsTheLastByte) {
    ASSERT_EQ(decode(stream_of(35, {{false, 0x5A, 0}, {true, 1, 34}})), 1);
    EXPECT_EQ(output(35), std::vector<std::uint8_t>(35, 0x5A));
}

TEST_F(GalleryLzss, Distance2047CopiesFromTheStart) {
    std::vector<Token> tokens;
    for (int i = 0; i < 2047; ++i) tokens.push_back({false, i % 251 + 1, 0});
    tokens.push_back({true, 2047, 3});
    ASSERT_EQ(decode(stream_of(2050, tokens)), 1);
    // The reference must yield 1, 2, 3, the first three literals. A distance wrong by one towards
    // the end would give 2, 3, 4.
    const auto out = output(2050);
    EXPECT_EQ(out[2047], out[0]);
    EXPECT_EQ(out[2048], out[1]);
    EXPECT_EQ(out[2049], out[2]);
}

TEST_F(GalleryLzss, FlagBytesRunOutWithInputLeft) {
    // Eight literals use the one flag byte; a ninth byte of input has no flag.
    std::vector<Token> tokens;
    for (int i = 0; i < 8; ++i) tokens.push_back({false, i + 1, 0});
    // The declared output of 32 is far from full after eight literals, so the decoder cannot stop
    // for lack of room and has to notice that the flags are used up.
    std::vector<std::uint8_t> s = stream_of(32, tokens);
    s.push_back(9);
    // Without the new size the ninth byte would lie outside the stream and would not be looked at
    // as input.
    put32(s, 4, static_cast<std::uint32_t>(s.size()));
    EXPECT_EQ(decode(s), 0);
}

TEST_F(GalleryLzss, HeaderRules) {
    const std::vector<std::uint8_t> good = stream_of(35, {{false, 'A', 0}, {true, 1, 34}});
    // The stream may not be longer than the bytes read from the disc.
    EXPECT_EQ(decode(good, static_cast<std::uint32_t>(good.size() - 1)), 0);
    work().error_flag = 0;
    std::vector<std::uint8_t> no_flags = good;
    put32(no_flags, 8, 0);
    EXPECT_EQ(decode(no_flags), 0);
    work().error_flag = 0;
    std::vector<std::uint8_t> flags_fill_stream = good;
    // The stream has 16 bytes, so this declares 5 flag bytes. After the 12-byte header they would
    // end at 17, one byte past the stream.
    put32(flags_fill_stream, 8, static_cast<std::uint32_t>(good.size() - 11));
    EXPECT_EQ(decode(flags_fill_stream), 0);
}

TEST_F(GalleryLzss, ASixteenthOfThePictureAFrame) {
    std::vector<std::uint8_t> picture(64 * 1024);
    // 65,536 bytes make a sixteenth of 4,096. Runs of 100 equal bytes give the encoder something
    // to refer back to.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>((i / 100) * 7);
    const std::vector<std::uint8_t> stream = test_disc::gallery_lzss_encode(picture);
    std::memcpy(work().entry_buffer, stream.data(), stream.size());
    g_cd_last_read_size = static_cast<std::uint32_t>(stream.size());
    int calls = 0;
    // Calls that return 1 are not counted, so the completing call is the seventeenth while the
    // counter stands at 16.
    while (lzss_decompress_step(work().picture_area, work().entry_buffer) != 1 && calls < 100) {
        ASSERT_EQ(work().error_flag, 0);
        ++calls;
    }
    // The header call, then fifteen calls that stop at a sixteenth; the last completes.
    EXPECT_EQ(calls, 16);
    EXPECT_EQ(output(picture.size()), picture);
}

// A BMP header with its fields; the pixels are zero.
struct BmpFields {
    std::uint32_t size = 0;  // 0: exactly what the pixels need
    char magic0 = 'B';
    std::uint32_t offset = 0;  // 0: right after the palette
    std::uint32_t header = 40;
    std::uint32_t width = 8;
    std::uint32_t height = 8;
    std::uint16_t planes = 1;
    std::uint16_t bits = 4;
    std::uint32_t compression = 0;
    int size_delta = 0;
};

std::vector<std::uint8_t> bmp_of(const BmpFields& f) {
    const std::uint32_t palette_bytes = f.bits == 4 ? 64 : 1024;
    const std::uint32_t offset = f.offset ? f.offset : 54 + palette_bytes;
    // Rows are rounded up to a multiple of four bytes. Nine 4-bit pixels are 36 bits: (36 + 31) /
    // 32 = 2 words, or 8 bytes.
    const std::uint32_t stride = (f.width * f.bits + 31) / 32 * 4;
    // The mask keeps a negative height from asking for gigabytes: 0xFFFFFFF8 counts as 65,528 rows
    // here, while the header below still gets the full value.
    const std::uint64_t size = f.size ? f.size : offset + std::uint64_t(stride) * (f.height & 0xFFFF);
    std::vector<std::uint8_t> b(static_cast<std::size_t>(static_cast<std::int64_t>(size) + f.size_delta), 0);
    // The header writes below need 54 bytes whatever size was asked for. A negative size_delta is
    // applied again at the end, after the fields are written.
    b.resize(std::max<std::size_t>(b.size(), 54));
    b[0] = static_cast<std::uint8_t>(f.magic0);
    b[1] = 'M';
    put32(b, 10, offset);
    put32(b, 14, f.header);
    put32(b, 18, f.width);
    put32(b, 22, f.height);
    // Only the low byte of planes and of bits is stored, which is enough for values below 256; the
    // high bytes stay zero.
    b[26] = static_cast<std::uint8_t>(f.planes);
    b[28] = static_cast<std::uint8_t>(f.bits);
    put32(b, 30, f.compression);
    if (f.size_delta < 0) b.resize(static_cast<std::size_t>(static_cast<std::int64_t>(size) + f.size_delta));
    return b;
}

class GalleryBmp : public GalleryWorkArea {
protected:
    // Validates file as the decoded picture; true when accepted.
    bool accepts(const std::vector<std::uint8_t>& file, std::uint32_t recorded_size = 0) {
        // The copy is capped at the size of the work area, whereas the recorded size is passed on
        // uncapped.
        std::memcpy(work().picture_area, file.data(), std::min(file.size(), area_bytes));
        work().decoded_size = recorded_size ? recorded_size : static_cast<std::uint32_t>(file.size());
        work().sub_state = 0;
        work().error_flag = 0;
        GalleryTexture texture{};
        // A single call from sub-state 0 does the validation. Moving on to sub-state 1 without an
        // error means accepted, and no pixels need to be uploaded for that.
        bmp_upload_texture(&texture, tbp_picture, cbp_picture, work().picture_area, 0, 0);
        return work().error_flag == 0 && work().sub_state == 1;
    }
};

TEST_F(GalleryBmp, AcceptsOnlyTheSupportedKinds) {
    struct Case {
        const char* name;
        BmpFields fields;
        bool accepted;
    };
    // Most refused cases sit just past a limit. The palette ends at 54 + 64 = 118 for 4 bits and
    // at 54 + 1024 = 1078 for 8, so pixels at 117 and 1077 would overlap it. Height 100 is below
    // 1024 but no multiple of 8; 1032 is a multiple of 8 but too tall.
    const Case cases[] = {
        {"4-bit 8 x 8", {}, true},
        {"8-bit 8 x 8", {.bits = 8}, true},
        {"width 1024, height 1024", {.width = 1024, .height = 1024, .bits = 8}, true},
        {"unaligned 4-bit width", {.width = 297, .height = 16}, true},
        {"not BM", {.magic0 = 'X'}, false},
        {"header size 41", {.header = 41}, false},
        {"width 0", {.width = 0}, false},
        {"width 1025", {.width = 1025}, false},
        {"height 100", {.height = 100}, false},
        {"top-down (negative height)", {.height = 0xFFFFFFF8u}, false},
        {"height 1032", {.height = 1032}, false},
        {"two planes", {.planes = 2}, false},
        {"24 bits", {.bits = 24}, false},
        {"compressed", {.compression = 1}, false},
        {"4-bit pixels at 117", {.offset = 117}, false},
        {"8-bit pixels at 1077", {.offset = 1077, .bits = 8}, false},
        {"one pixel byte short", {.size_delta = -1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(accepts(bmp_of(c.fields)), c.accepted);
    }
    EXPECT_FALSE(accepts(std::vector<std::uint8_t>(53, 'B'), 53)) << "shorter than a BMP header";
}

// The standard stride of a 4-bit row 8k + 1 pixels wide has a byte more than the short form
// (width x 4 / 8 + 3, rounded down to 4): a file sized by the standard stride must be accepted.
TEST_F(GalleryBmp, RowsUseTheStandardStride) {
    // Nine pixels need 8 bytes a row by the standard rule, but 9 x 4 / 8 + 3 = 7, rounded down to
    // 4, by the short form. The full file is 182 bytes and the cut one 150.
    BmpFields f{.width = 9, .height = 8};
    std::vector<std::uint8_t> file = bmp_of(f);
    EXPECT_EQ(file.size(), 54u + 64u + 8u * 8u);
    EXPECT_TRUE(accepts(file));
    file.resize(file.size() - 4 * 8);  // sized by the short form's stride of 4
    EXPECT_FALSE(accepts(file));
}

TEST_F(GalleryBmp, UploadsInChunksOfAtMostHalfAMegabyte) {
    bind_renderer();
    struct Case {
        BmpFields fields;
        int chunks;
    };
    // The expected number counts calls, two for each piece of pixel data. The first picture has
    // 1,048,576 bytes, two pieces of half a megabyte, hence 4; the others have 32 and 262,144
    // bytes, one piece and hence 2.
    const Case cases[] = {{{.width = 1024, .height = 1024, .bits = 8}, 4}, {{}, 2}, {{.width = 1024, .height = 512, .bits = 4}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunks);
        // The validation leaves the file in the picture area and the sub-state at 1, and the loop
        // below carries on from there. Its texture starts empty, so the width checked at the end
        // must come from one of these later calls.
        ASSERT_TRUE(accepts(bmp_of(c.fields)));
        GalleryTexture texture{};
        int chunk_calls = 0;
        for (int call = 0; call < 40; ++call) {
            // The call may change the sub-state, so the one it started in is read first. The call
            // that returns 1 leaves the loop before it is counted.
            const int before = work().sub_state;
            if (bmp_upload_texture(&texture, tbp_picture, cbp_picture, work().picture_area, 0, 0) == 1) break;
            if (before == 2 || before == 3) ++chunk_calls;
        }
        EXPECT_EQ(chunk_calls, c.chunks);
        EXPECT_EQ(texture.width, c.fields.width);
        EXPECT_TRUE(pc_gs_ok());
    }
}

TEST(GalleryClut, BlackIsTransparentAndRowsFollowTheGsOrder) {
    std::uint8_t palette[256 * 4] = {};
    // A BMP palette entry is stored blue, green, red and a fourth byte, left zero here; the 0x80
    // alpha expected below therefore cannot come from the palette.
    auto set = [&](int i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        palette[4 * i] = b;
        palette[4 * i + 1] = g;
        palette[4 * i + 2] = r;
    };
    set(1, 0, 0, 1);
    // Red equals the index, so a misplaced entry shows which one it was.
    for (int i = 2; i < 256; ++i) set(i, static_cast<std::uint8_t>(i), 7, 9);
    std::uint32_t table[256];
    bmp_build_clut(table, palette, 256);
    EXPECT_EQ(table[0], 0u) << "(0, 0, 0) is fully transparent";
    EXPECT_EQ(table[1], 0x80010000u) << "(0, 0, 1) stays opaque";
    auto entry = [](int i) { return std::uint32_t(i) | 7u << 8 | 9u << 16 | 0x80u << 24; };
    // Pairs of palette index and table position. In each group of 32, entries 8 to 15 change
    // places with 16 to 23 and the rest stay, which amounts to swapping bits 3 and 4 of the index:
    // 8 goes to 16, 40 to 48, and 24 stays.
    const int places[][2] = {{7, 7}, {8, 16}, {15, 23}, {16, 8}, {23, 15}, {24, 24}, {40, 48}, {48, 40}, {255, 255}};
    for (const auto& p : places) {
        SCOPED_TRACE(p[0]);
        EXPECT_EQ(table[p[1]], entry(p[0]));
    }
    // A 16-entry palette leaves the rest zero, entries 8 to 15 in the block's second row.
    bmp_build_clut(table, palette, 16);
    EXPECT_EQ(table[16], entry(8));
    EXPECT_EQ(table[8], 0u);
    EXPECT_EQ(table[40], 0u);
}

// Whole archive entries from the test disc's generator, through the stored form, the difference
// pass, the decoder and the upload: graphics memory holds the BMP's pixels, top row first.
class GalleryEntryDecode : public GalleryWorkArea {};

TEST_F(GalleryEntryDecode, TexturesInGraphicsMemoryEqualTheSourceBmp) {
    bind_renderer();
    for (int entry : {6, 7, 8, 1, 2}) {  // 4-bit 320 x 240, 8-bit 1024 x 1024, 4-bit 297 wide, ...
        const test_disc::GalleryPictureShape shape = test_disc::gallery_entry_shape(entry);
        SCOPED_TRACE(testing::Message() << "entry " << entry << ": " << shape.width << " x " << shape.height << " x "
                                        << shape.bits);
        const std::vector<std::uint8_t> bmp = test_disc::gallery_bmp(entry);
        std::vector<std::uint8_t> stored = test_disc::gallery_lzss_encode(bmp);
        // Padding to whole 2048-byte sectors comes before the difference encoding, because the
        // encoding leaves the last five bytes of its input alone and the pass below runs over the
        // padded length. A stream of 5,000 bytes becomes 6,144.
        stored.resize((stored.size() + 2047) / 2048 * 2048, 0);
        test_disc::gallery_difference_encode(stored);
        ASSERT_LE(stored.size(), area_bytes);
        std::memcpy(work().entry_buffer, stored.data(), stored.size());
        g_cd_last_read_size = static_cast<std::uint32_t>(stored.size());

        difference_pass(work().entry_buffer, static_cast<std::uint32_t>(stored.size()));
        work().sub_state = 0;
        int calls = 0;
        while (lzss_decompress_step(work().picture_area, work().entry_buffer) != 1) {
            ASSERT_EQ(work().error_flag, 0);
            ASSERT_LT(++calls, 40);
        }
        // Checking the decoded file here separates a decoder fault from an upload fault.
        ASSERT_TRUE(std::equal(bmp.begin(), bmp.end(), work().picture_area));
        // The decoder and the upload share this sub-state, so it must return to 0 or the upload
        // would start in the middle of its steps.
        work().sub_state = 0;
        GalleryTexture texture{};
        calls = 0;
        while (bmp_upload_texture(&texture, tbp_picture, cbp_picture, work().picture_area, 0, 0) != 1) {
            ASSERT_EQ(work().error_flag, 0);
            ASSERT_LT(++calls, 40);
        }
        ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
        EXPECT_EQ(texture.width, shape.width);
        EXPECT_EQ(texture.height, shape.height);
        // On the GS, pixel format 20 is the 4-bit indexed one (PSMT4) and 19 the 8-bit one
        // (PSMT8).
        EXPECT_EQ(gs_tex0_psm(texture.tex0), shape.bits == 4 ? 20u : 19u);
        EXPECT_EQ(gs_tex0_tbp0(texture.tex0), static_cast<std::uint32_t>(tbp_picture));
        EXPECT_EQ(gs_tex0_cbp(texture.tex0), static_cast<std::uint32_t>(cbp_picture));

        const GsImageSlot& image = pc_gs_image_slot(tbp_picture);
        ASSERT_NE(image.pixels, nullptr);
        // The slot may be larger than the picture, so the comparison below steps through it by the
        // slot's width and not the picture's.
        ASSERT_GE(image.width, shape.width);
        ASSERT_GE(image.height, shape.height);
        const std::uint32_t stride = (shape.width * shape.bits + 31) / 32 * 4;
        // Two bytes of the offset field are enough as long as the pixels start below 65,536.
        const std::uint32_t offset = bmp[10] | bmp[11] << 8;
        int mismatches = 0;
        for (std::uint32_t y = 0; y < shape.height; ++y) {
            // BMP rows are stored bottom first: for a height of 240, texture row 0 is compared
            // with file row 239.
            const std::uint8_t* row = bmp.data() + offset + (shape.height - 1 - y) * stride;
            for (std::uint32_t x = 0; x < shape.width; ++x) {
                // The slot holds one index per byte, but a 4-bit BMP packs two pixels in one, the
                // left pixel in the high half.
                const std::uint8_t want = shape.bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
                // The counter goes up on a mismatch alone, and just the first three are reported,
                // so a wholly wrong picture does not flood the log.
                if (image.pixels[y * image.width + x] != want && ++mismatches <= 3) {
                    ADD_FAILURE() << "texel (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_EQ(mismatches, 0);

        // The colour table: quadrant colours at indices 1 to 4, opaque; index 0 transparent.
        const GsImageSlot& clut = pc_gs_image_slot(cbp_picture);
        ASSERT_NE(clut.pixels, nullptr);
        ASSERT_EQ(clut.psm, 0u);
        for (int q = 0; q < 4; ++q) {
            const auto colour = test_disc::gallery_quadrant_color(entry, q);
            // Indices 1 to 4 lie below 8, where the table's reordering moves nothing, so they can
            // be read directly.
            const std::uint8_t* p = clut.pixels + 4 * (1 + q);
            EXPECT_EQ(p[0], colour[0]);
            EXPECT_EQ(p[1], colour[1]);
            EXPECT_EQ(p[2], colour[2]);
            EXPECT_EQ(p[3], 0x80);
        }
        EXPECT_EQ(clut.pixels[3], 0) << "index 0 is transparent";
    }
}

// The background (entry 1, 512 x 448, four quadrants) is stretched over the whole 640 x 448
// canvas: its texel column 256 falls on canvas x 320, its row 224 on canvas y 224. Each probe is
// a window pixel whose centre lies less than half a canvas pixel from a boundary (1.2 window
// pixels a canvas pixel across, 9/7 down); under bilinear filtering it is a blend of the two
// quadrants that is nearer to the one its centre lies in.
TEST_F(GalleryEntryDecode, TheBackgroundSpansTheCanvas) {
    bind_renderer();
    const std::vector<std::uint8_t> bmp = test_disc::gallery_bmp(1);
    std::memcpy(work().picture_area, bmp.data(), bmp.size());
    // No decoder runs in this test, so the size the upload checks the file against is set by hand.
    work().decoded_size = static_cast<std::uint32_t>(bmp.size());
    work().sub_state = 0;
    int calls = 0;
    while (bmp_upload_texture(&work().ui_textures[0], tbp_interface_1, cbp_interface_1, work().picture_area, 0, 0) != 1) {
        ASSERT_EQ(work().error_flag, 0);
        ASSERT_LT(++calls, 40);
    }
    gallery_init_frame_gs();
    gallery_draw_background(128);
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    struct Case {
        int x, y;  // window pixel
        // Quadrants are numbered 0 top left, 1 top right, 2 bottom left and 3 bottom right.
        int quadrant;
    };
    const Case cases[] = {
        {383, 100, 0}, {384, 100, 1},  // canvas x 319.6 and 320.4
        {383, 500, 2}, {384, 500, 3},
        {0, 0, 0},     {767, 0, 1},     {0, 575, 2}, {767, 575, 3},
        {100, 287, 0}, {100, 288, 2},  // canvas y 223.6 and 224.4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const Rgba p = canvas_->pixel(c.x, c.y);
        int nearest = -1;
        // Larger than the greatest possible squared distance, 3 x 255 x 255 = 195,075, so the
        // first quadrant always replaces it. On a tie the lower number stays.
        int best = 1 << 30;
        for (int q = 0; q < 4; ++q) {
            const auto colour = test_disc::gallery_quadrant_color(1, q);
            const int d = (p.r - colour[0]) * (p.r - colour[0]) + (p.g - colour[1]) * (p.g - colour[1]) +
                          (p.b - colour[2]) * (p.b - colour[2]);
            if (d < best) best = d, nearest = q;
        }
        EXPECT_EQ(nearest, c.quadrant) << int{p.r} << ", " << int{p.g} << ", " << int{p.b};
    }
}

}  // namespace
