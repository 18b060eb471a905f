// The arcade sprite renderer: the stage stream decoder and its steps, the record checks, the
// quads and pictures a sprite list yields, and the boot loads and a stage's unpacking on the test
// disc.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/arcade_sprites.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/zoom.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/game.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/host/arcade_address.hpp"
#include "platform/state/state_slot.hpp"
#include "tests/game/runtime/snapshot/snapshot_bytes.hpp"
#include "tests/support/video_fixture.hpp"
#include "tests/game/runtime/video/gs_memory_probe.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace arcade_sprites_test_cases {

// ---- The stage stream decoder ----

struct DecodeCase {
    // One stream and the bytes it must unpack to. An empty expected list stands for a refusal,
    // which works because none of the accepted streams here unpacks to nothing.
    const char* name;
    std::vector<std::uint8_t> stream;
    std::vector<std::uint8_t> expected;  // empty: refused
};

// The cases show three token forms. A small byte is a literal; 0x40 | n copies two bytes from n
// back; 0x80 | n takes a count byte and copies count + 1 bytes from n back. So 1 2 3 0x83 6 copies
// 7 bytes from 3 back and ends 10 bytes long, reading bytes that the same copy has just written.
TEST(StageSpriteDecode, Tokens) {
    const DecodeCase cases[] = {
        {"literal first", {0x05, 0x3F}, {0x05, 0x3F}},
        {"short copy of two from two back", {1, 2, 0x42}, {1, 2, 1, 2}},
        {"short copy from one back repeats the byte", {9, 0x41}, {9, 9, 9}},
        {"long copy, count byte 0, copies one", {4, 0x81, 0}, {4, 4}},
        {"overlapping long copy", {1, 2, 3, 0x83, 6}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}},
        {"copy from 0 back leaves the output byte as it is", {6, 0x40}, {6, 0xAA, 0xAA}},
        {"back-reference before the output start", {1, 0x42}, {}},
        {"long back-reference before the start", {1, 2, 0x83, 1}, {}},
        {"count byte missing", {1, 0x81}, {}},
        {"output over the input not yet read", {1, 0x81, 40}, {}},
    };
    // Input and output share one buffer, as in a stage's unpacking: the output grows from 0 while
    // the input is read from 16, so a short stream leaves a gap between the two.
    constexpr std::size_t input_at = 16;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0xAA fill is part of a case: a copy from 0 back reads the byte it is about to write,
        // so 6 0x40 must leave two bytes of this fill after the 6.
        std::vector<std::uint8_t> buffer(input_at + c.stream.size(), 0xAA);
        std::copy(c.stream.begin(), c.stream.end(), buffer.begin() + input_at);
        std::size_t out = 0, in = input_at;
        // Both the input's end and the output limit are the buffer's size. No case passes that
        // limit and is still accepted, so one call must give the final result, never a request for
        // more.
        const StageUnpackResult result =
            stage_sprite_decode(buffer.data(), buffer.size(), out, in, buffer.size(), buffer.size());
        // For a refused stream only the result is checked; the cursors and the output bytes are
        // left unspecified here.
        if (c.expected.empty()) {
            EXPECT_EQ(result, StageUnpackResult::malformed);
            continue;
        }
        // These two stop the test when they fail, because the comparison below reads as many bytes
        // as the expected list holds and means something only when the output has that length.
        ASSERT_EQ(result, StageUnpackResult::done);
        EXPECT_EQ(in, buffer.size());
        ASSERT_EQ(out, c.expected.size());
        EXPECT_TRUE(std::equal(c.expected.begin(), c.expected.end(), buffer.begin()));
    }
}

// The decoder checks its limit between tokens, so a token is never split. The cursors come back
// through out and in, and a second call with the same two variables carries on where the first one
// stopped.
TEST(StageSpriteDecode, StopsAfterTheTokenThatPassesTheLimitAndAtTheInputEnd) {
    std::vector<std::uint8_t> buffer(64, 0);
    const std::uint8_t stream[] = {1, 0x81, 4, 2, 3, 0x4F};  // 6 bytes out, then 2, then a byte past the end
    // The stream lies at 32 to 37 and the input end passed below is 37, so its last byte, 0x4F, is
    // outside the input.
    std::copy(std::begin(stream), std::end(stream), buffer.begin() + 32);
    std::size_t out = 0, in = 32;
    // With a limit of 3 the literal gives 1 byte and the copy 5 more. The output stands at 6, past
    // the limit, with three input bytes used, so the input cursor is 32 + 3 = 35.
    EXPECT_EQ(stage_sprite_decode(buffer.data(), buffer.size(), out, in, 37, 3), StageUnpackResult::more);
    EXPECT_EQ(out, 6u);
    EXPECT_EQ(in, 35u);
    // The token at 37 lies past the input's end and is never read (it would be refused).
    EXPECT_EQ(stage_sprite_decode(buffer.data(), buffer.size(), out, in, 37, 100), StageUnpackResult::done);
    // The two literals at 35 and 36 bring the output from 6 to 8. Reaching the input's end gives
    // done even though the limit of 100 is far off.
    EXPECT_EQ(out, 8u);
    EXPECT_EQ(in, 37u);
}

// The steps of a stage's unpacking over the stage sprite buffer, stage 1's stream of the given
// bytes with its file size as given.
class StageSpriteSteps : public testing::Test {
protected:
    // The unpacker finds its file through g_stage: stage 0 uses entry 5 of g_data_files. Both are
    // program-wide, so they are saved here and put back in TearDown, and an earlier stop is
    // cleared so that pc_mode_stopped() speaks for this test alone.
    void SetUp() override {
        saved_file_ = g_data_files[5];
        saved_stage_ = g_stage;
        g_stage_sprite_buf = g_stage_sprite_area;
        g_stage = 0;
        pc_mode_stop_reset();
    }
    void TearDown() override {
        g_data_files[5] = saved_file_;
        g_stage = saved_stage_;
        pc_mode_stop_reset();
    }
    // Puts a packed stream where a stage's file would be read to, at STAGE_SPRITE_PACKED_AT, and
    // gives its file size apart from the bytes, so that a test can place bytes beyond the file's
    // end. The 0xEE fill keeps output of an earlier test from passing as this one's. Call it
    // before stage_sprite_unpack_begin.
    void stream(std::vector<std::uint8_t> bytes, std::uint32_t file_size) {
        std::memset(g_stage_sprite_area, 0xEE, 64);
        std::copy(bytes.begin(), bytes.end(), g_stage_sprite_area + STAGE_SPRITE_PACKED_AT);
        g_data_files[5].size = file_size;
    }
    DiscFileEntry saved_file_{};
    std::uint16_t saved_stage_ = 0;
};

// Covers the boundary of a step's limit. A step ends early only when the output is past its limit,
// not when it is equal to it, so the same chunk of 4 takes one step for four bytes and two steps
// for five.
TEST_F(StageSpriteSteps, TheLastTokenAtTheExactLengthFinishesInTheSameStep) {
    // Four bytes out with a chunk of 4: not past the limit, and the input is consumed.
    stream({1, 2, 3, 4, 0x90}, 4);
    stage_sprite_unpack_begin(4);
    // The step returns 1 when the unpacking is over and 0 when another step is needed. A fifth
    // byte read here would be 0x90, a copy from 16 back with only 4 bytes written, which would
    // stop the run.
    EXPECT_EQ(stage_sprite_unpack_step(), 1);
    EXPECT_EQ(g_unpack_step, 1u);
    EXPECT_EQ(g_unpack_dst, g_stage_sprite_area + 4);
    EXPECT_EQ(g_unpack_src, g_stage_sprite_area + STAGE_SPRITE_PACKED_AT + 4);
    EXPECT_FALSE(pc_mode_stopped()) << "the byte after the file's size is not read";

    // Five bytes: the fifth passes the first step's limit; the next step finds the input consumed.
    stream({1, 2, 3, 4, 5}, 5);
    stage_sprite_unpack_begin(4);
    EXPECT_EQ(stage_sprite_unpack_step(), 0);
    EXPECT_EQ(stage_sprite_unpack_step(), 1);
    EXPECT_EQ(g_stage_sprite_area[4], 5);
}

// Each group is a literal and a copy of 9, so 300 packed bytes give 1000. With a chunk of 64 the
// first step goes 60, 61, 70 and stops at 70, the first total past 64.
TEST_F(StageSpriteSteps, EachStepWritesAboutOneChunk) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 100; ++i) bytes.insert(bytes.end(), {7, 0x81, 8});  // 10 bytes each
    stream(bytes, static_cast<std::uint32_t>(bytes.size()));
    stage_sprite_unpack_begin(64);
    std::vector<std::size_t> written;
    // The bound of 100 steps turns an unpacker that never finishes into a failure instead of a
    // hang. The last step returns 1 and so is not recorded.
    for (int steps = 0; steps < 100 && stage_sprite_unpack_step() == 0; ++steps) {
        written.push_back(static_cast<std::size_t>(g_unpack_dst - g_stage_sprite_area));
    }
    // 1000 / 64 is 15: fifteen steps stop past their limits of 64, 128 and so on up to 960, and
    // the sixteenth, whose limit is 1024, reaches the end of the input.
    ASSERT_EQ(written.size(), 1000u / 64);
    // The limits are fixed multiples of the chunk and do not start again from where the last step
    // ended. After a first step to 70 the next limit is 128, not 134, so the overrun does not add
    // up. The longest token writes 9 bytes, hence the upper bound.
    for (std::size_t i = 0; i < written.size(); ++i) {
        // Past the step's share by less than the last token's bytes.
        EXPECT_GT(written[i], 64 * (i + 1)) << i;
        EXPECT_LE(written[i], 64 * (i + 1) + 9) << i;
    }
    EXPECT_EQ(g_unpack_dst, g_stage_sprite_area + 1000);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(g_stage_sprite_area[i], 7) << i;
}

// Each stage's stream ends at its known packed length however long its file: a stream of
// literal zeros unpacks byte for byte up to there, and the copy token after it is not decoded.
TEST_F(StageSpriteSteps, TheKnownPackedLengthBoundsALongerFile) {
    const std::uint32_t lengths[] = {1355321, 2475303, 2619780, 2787147, 1251844};
    // The fixture keeps only entry 5, and this test changes entries 5 to 9, so all five are copied
    // here.
    const DiscFileEntry saved[5] = {g_data_files[5], g_data_files[6], g_data_files[7], g_data_files[8],
                                    g_data_files[9]};
    for (std::uint16_t stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage + 1);
        const std::uint32_t length = lengths[stage];
        g_stage = stage;
        // A size far beyond the known length, so that the file's size cannot be what ends the
        // input.
        g_data_files[5 + stage].size = 0xFFFFFFF0u;
        std::memset(g_stage_sprite_area + STAGE_SPRITE_PACKED_AT, 0, length);
        // If this token were decoded it would copy two more zeros, leaving the output at length +
        // 2 and the input at length + 1. The two cursor checks below would show it, though the
        // bytes themselves are valid.
        g_stage_sprite_area[STAGE_SPRITE_PACKED_AT + length] = 0x41;
        // The chunk is larger than any of the five streams, so a single step must run through to
        // the input's end.
        stage_sprite_unpack_begin(1 << 30);
        EXPECT_EQ(stage_sprite_unpack_step(), 1);
        EXPECT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
        EXPECT_EQ(g_unpack_src, g_stage_sprite_area + STAGE_SPRITE_PACKED_AT + length);
        EXPECT_EQ(g_unpack_dst, g_stage_sprite_area + length);
    }
    // The checks in the loop are EXPECTs, which do not leave the test, so this restore is reached
    // after a failed check too. Changing one of them to an ASSERT would leave the huge sizes in
    // place for later tests.
    for (int i = 0; i < 5; ++i) g_data_files[5 + i] = saved[i];
}

// The copy asks for 5 back with one byte written. The step answers 1, the same as for a finished
// stream, so that a caller's loop ends; pc_mode_stopped() is what tells the two apart.
TEST_F(StageSpriteSteps, AMalformedStreamStopsTheRunNamingItsFile) {
    stream({1, 0x45}, 2);
    stage_sprite_unpack_begin(81920);
    EXPECT_EQ(stage_sprite_unpack_step(), 1);
    ASSERT_TRUE(pc_mode_stopped());
    EXPECT_NE(std::string(pc_mode_stop_message()).find("ST1SP.PRS"), std::string::npos) << pc_mode_stop_message();
}

// ---- Records and drawing, on synthetic sprite data ----

struct Record {
    // A picture record together with the code it is filed under. install() writes it into the
    // record table at that index, and codes not listed keep a zeroed record.
    std::uint32_t code, offset;
    std::int16_t width, height;
};

// Packs an entry's five words. Words 0 and 1 hold a zoom in the top five bits above a position;
// word 2 holds the code's upper seven bits, the palette from bit 8 and the mirror bits from bit
// 13; word 3 holds the code's low half; word 4 holds the size, axis 0 in units of 16 pixels and
// axis 1 in pixels. Zoom 16 is natural size, so word 0 for x = 100 is 0x8064.
ArcadeSpriteEntry sprite(int x, int y, std::uint32_t code, int units0, int size1, std::uint32_t zoom0 = 16,
                         std::uint32_t zoom1 = 16, std::uint32_t palette = 0, std::uint32_t flip = 0) {
    return ArcadeSpriteEntry{static_cast<std::uint16_t>(zoom0 << 11 | (x & 0x7FF)),
                             static_cast<std::uint16_t>(zoom1 << 11 | (y & 0x3FF)),
                             static_cast<std::uint16_t>((code >> 16 & 0x7F) | palette << 8 | flip << 13),
                             static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(units0 << 9 | size1)};
}

// Appends words lowest byte first, the order in which the packed decoder takes pixels from a word:
// 0x01020304 becomes the pixels 4, 3, 2, 1.
void put_words(std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint32_t> words) {
    for (std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
}

// Draws lists made by hand from small pictures made by hand. A test may replace the records with
// install(), then calls draw(), and checks the result in g_quad_queue or, through the probe, in
// the uploaded picture area.
class SpriteDrawing : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(probe_.ready()) << SDL_GetError();
        game_video_reset();
        upload_video_textures();
        const std::vector<std::uint8_t> page(1024 * 512, 0);
        // A blank explosion page, so that the explosion codes have a texture to draw from without
        // the disc's files.
        gfx_image_upload(GS_EXPLOSION_PICTURE_BLOCK, 16, gs_psm_t8, 0, 0, 1024, 512, page.data());
        const std::vector<std::uint16_t> table(256, 0x801F);
        // The 32 sprite palettes lie 4 blocks apart, which is where the expected clut values come
        // from: palette 3 is GS_SPRITE_CLUT_BLOCK + 12 and palette 20 is + 80.
        for (std::uint32_t p = 0; p < 32; ++p) {
            gfx_image_upload(GS_SPRITE_CLUT_BLOCK + 4 * p, 1, gs_psm_ct16, 0, 0, 16, 16, table.data());
        }
        gfx_image_upload(GS_WHITE_CLUT_BLOCK, 1, gs_psm_ct16, 0, 0, 16, 16, table.data());
        g_stage_sprite_buf = g_stage_sprite_area;
        std::memset(g_arcade_sprites, 0, sizeof g_arcade_sprites);
        install_default();
    }
    void TearDown() override {
        EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
        // The records, pixels and flags are globals. With the counts at 0 a later test has no
        // pictures until it installs its own.
        g_sprite_image_count = 0;
        g_sprite_pixels_bytes = 0;
        std::memset(g_sprite_image_ok, 0, sizeof g_sprite_image_ok);
    }

    // Image 0 is 8 x 4 of value 3; image 1 16 x 16 raw of 1; image 2 4 x 2 packed; image 6500 a
    // stage picture 8 x 8 of value 9; the bullet and explosion codes 16 x 16 and 40 x 40.
    void install_default() {
        // The offsets follow from the sizes: image 0 takes bytes 0 to 31, the raw picture starts
        // at 32, the packed one at 288, the sixteen 2s at 308 and the cut-short run at 324, for
        // 328 bytes in all. Later tests rely on the 32 and on what the last 20 bytes hold, so a
        // change here must be carried over to them.
        pixels_.assign(8 * 4, 3);
        const auto raw_at = static_cast<std::uint32_t>(pixels_.size());
        pixels_.insert(pixels_.end(), 16 * 16, 1);
        const auto packed_at = static_cast<std::uint32_t>(pixels_.size());
        // A marked literal first, a run with count 0, then a word that lies past the picture.
        put_words(pixels_, {0x9F030201u, 0x40000000u, 0x05050505u, 0xC0003FFFu, 0x1F1F1F1Fu});
        pixels_.insert(pixels_.end(), 16, 2);  // raw bytes at the data's end
        const auto short_at = static_cast<std::uint32_t>(pixels_.size());
        put_words(pixels_, {0xC0000010u});  // a run whose value word is missing
        // Kept for the record checks, which need an offset where a packed picture begins.
        packed_at_ = packed_at;
        std::memset(g_stage_sprite_area, 9, 64);
        install({{0, 0, 8, 4},
                 {1, raw_at, 16, 16},
                 {2, packed_at, 4, 2},
                 {3, short_at, 8, 8},
                 {320, raw_at, 16, 16},
                 {323, raw_at, 16, 16},
                 {4266, raw_at, 16, 16},
                 {4578, raw_at, 40, 40},
                 {6500, 0, 8, 8}},
                7000);
    }
    // Replaces the whole record table, copies pixels_ into the sprite data and runs the check that
    // sets g_sprite_image_ok. The check comes last because it judges the records against the data
    // size and the count set just before it. The count is the code limit, not the number of
    // records listed.
    void install(const std::vector<Record>& records, std::size_t count) {
        std::memset(g_sprite_image_area, 0, sizeof g_sprite_image_area);
        for (const Record& r : records) g_sprite_image_area[r.code] = SpriteImage{r.offset, r.width, r.height};
        std::memcpy(g_sprite_pixel_area, pixels_.data(), pixels_.size());
        g_sprite_images = g_sprite_image_area;
        g_sprite_image_count = count;
        g_sprite_pixels = g_sprite_pixel_area;
        g_sprite_pixels_bytes = pixels_.size();
        sprite_images_check();
    }
    void draw(const std::vector<ArcadeSpriteEntry>& list) {
        // The entries after the list stay zero. They add no quad and load no picture, which the
        // section mark test relies on when it looks at the picture loaded last.
        std::memset(g_arcade_sprites, 0, sizeof g_arcade_sprites);
        std::copy(list.begin(), list.end(), g_arcade_sprites);
        // A count no test expects, so that the drawing has to start its own count at 0 for a check
        // to pass.
        g_quad_count = 12345;
        arcade_sprite_draw();
    }
    // The picture area's texel (16 + x, 16 + y).
    std::uint8_t picture_texel(int x, int y) {
        const auto images = probe_.images();
        const auto it = images.find(GS_PICTURE_AREA_BLOCK);
        // 0xFF means the picture area was never uploaded. The pictures made here hold no such
        // value, so it cannot be taken for a texel.
        if (it == images.end()) return 0xFF;
        return it->second.index_at(static_cast<std::uint32_t>(16 + x), static_cast<std::uint32_t>(16 + y));
    }
    GsMemoryProbe probe_;
    std::vector<std::uint8_t> pixels_;
    std::uint32_t packed_at_ = 0;
};

struct QuadCase {
    // An entry and the quad it must give. The screen corners always run from top left to bottom
    // right; a mirrored sprite shows in its texture corners instead, with u0 above u1 or v0 above
    // v1.
    const char* name;
    ArcadeSpriteEntry entry;
    int x0, y0, x1, y1, u0, v0, u1, v1;
    std::uint32_t tex, clut;
    std::uint16_t mode;
};

TEST_F(SpriteDrawing, EachEntryBecomesItsQuad) {
    constexpr std::uint32_t pic = GS_PICTURE_AREA_BLOCK, clut0 = GS_SPRITE_CLUT_BLOCK;
    // The screen size comes from the entry and its zoom, the texture size from the picture's
    // record. Image 1 is 16 x 16, so its corners stay 16 to 32 even where the sprite is 32 x 32 on
    // the screen. Pictures loaded for one sprite sit at (16, 16) of the picture area; page
    // pictures have a place of their own, such as (2, 2).
    const QuadCase cases[] = {
        {"natural size", sprite(100, 50, 1, 1, 16, 16, 16, 3), 100, 50, 116, 66, 16, 16, 32, 32, pic, clut0 + 12,
         QUAD_MODE_PICTURE8},
        {"zoom 15 on 32", sprite(0, 0, 1, 2, 32, 15, 15), 0, 0, 31, 31, 16, 16, 32, 32, pic, clut0, QUAD_MODE_PICTURE8},
        {"zoom 16 on 32", sprite(0, 0, 1, 2, 32, 16, 16), 0, 0, 32, 32, 16, 16, 32, 32, pic, clut0, QUAD_MODE_PICTURE8},
        {"zoom 17 on 32", sprite(0, 0, 1, 2, 32, 17, 17), 0, 0, 33, 33, 16, 16, 32, 32, pic, clut0, QUAD_MODE_PICTURE8},
        {"each axis its own zoom", sprite(0, 0, 1, 2, 32, 1, 31), 0, 0, 17, 48, 16, 16, 32, 32, pic, clut0,
         QUAD_MODE_PICTURE8},
        {"mirror along axis 0", sprite(10, 20, 1, 1, 16, 16, 16, 0, 1), 10, 20, 26, 36, 32, 16, 16, 32, pic, clut0,
         QUAD_MODE_PICTURE8},
        {"mirror along axis 1", sprite(10, 20, 1, 1, 16, 16, 16, 0, 2), 10, 20, 26, 36, 16, 32, 32, 16, pic, clut0,
         QUAD_MODE_PICTURE8},
        {"long-axis sign in bit 10", sprite(0x7FE, 0, 1, 1, 16), -2, 0, 14, 16, 16, 16, 32, 32, pic, clut0,
         QUAD_MODE_PICTURE8},
        {"short axis 0x100 is -256", sprite(0, 0x100, 1, 1, 16), 0, -256, 16, -240, 16, 16, 32, 32, pic, clut0,
         QUAD_MODE_PICTURE8},
        {"short axis 0x200 is 512", sprite(0, 0x200, 1, 1, 16), 0, 512, 16, 528, 16, 16, 32, 32, pic, clut0,
         QUAD_MODE_PICTURE8},
        {"code 8041 draws image 0 with its palette", sprite(5, 5, 8041, 1, 4, 16, 16, 7), 5, 5, 21, 9, 16, 16, 24, 20,
         pic, clut0 + 28, QUAD_MODE_PICTURE8},
        {"attribute 0x54: palette 20, mirrored along axis 1", sprite(0, 0, 1, 1, 16, 16, 16, 20, 2), 0, 0, 16, 16, 16,
         32, 32, 16, pic, clut0 + 80, QUAD_MODE_PICTURE8},
        {"white table code", sprite(0, 0, 4266, 1, 16, 16, 16, 5), 0, 0, 16, 16, 16, 16, 32, 32, pic,
         GS_WHITE_CLUT_BLOCK, QUAD_MODE_PICTURE8},
        {"bullet page", sprite(0, 0, 320, 1, 16), 0, 0, 16, 16, 2, 2, 18, 18, GS_BULLET_PICTURE_BLOCK, clut0,
         QUAD_MODE_PICTURE8},
        {"bullet range, place not known", sprite(0, 0, 323, 1, 16), 0, 0, 16, 16, 16, 16, 32, 32, pic, clut0,
         QUAD_MODE_PICTURE8},
        {"explosion page", sprite(0, 0, 4578, 3, 40), 0, 0, 48, 40, 2, 2, 42, 42, GS_EXPLOSION_PICTURE_BLOCK, clut0,
         QUAD_MODE_EXPLOSION8},
        {"stage picture", sprite(0, 0, 6500, 1, 8), 0, 0, 16, 8, 16, 16, 24, 24, pic, clut0, QUAD_MODE_PICTURE8},
        {"failed record draws as code 0", sprite(0, 0, 100, 1, 4), 0, 0, 16, 4, 16, 16, 24, 20, pic, clut0,
         QUAD_MODE_PICTURE8},
    };
    std::vector<ArcadeSpriteEntry> list;
    for (const QuadCase& c : cases) list.push_back(c.entry);
    draw(list);
    // The queue is compared with the cases by index, so each entry must have given one quad, in
    // list order. A wrong count ends the test here, before the indexes go out of step.
    ASSERT_EQ(g_quad_count, std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const QuadCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const QuadQueueEntry& q = g_quad_queue[i];
        EXPECT_EQ((std::vector<int>{q.x[0], q.y[0], q.x[1], q.y[1]}), (std::vector<int>{c.x0, c.y0, c.x1, c.y1}));
        EXPECT_EQ((std::vector<int>{q.u[0], q.v[0], q.u[1], q.v[1]}), (std::vector<int>{c.u0, c.v0, c.u1, c.v1}));
        EXPECT_EQ(q.tex, c.tex);
        EXPECT_EQ(q.clut, c.clut);
        EXPECT_EQ(q.mode, c.mode);
        // Depth, alpha and brightness are the same for all the cases; nothing in an entry changes
        // them here.
        EXPECT_EQ(q.z, 10);
        EXPECT_EQ(q.alpha, 0x80);
        EXPECT_EQ(q.brightness, 0x80);
    }
}

// Each fixed-page range: its first codes at their known places on the page; the code before it
// and the codes of the range whose place is not known drawn from their own pictures at the
// scratch place (16, 16).
TEST_F(SpriteDrawing, EachFixedPageRangeHoldsItsKnownPlaces) {
    struct Uv {
        int u, v;
    };
    struct Range {
        std::uint32_t first, last;
        bool explosions;
        // The places of the range's first codes, in code order; the second one in the range from
        // 3007 belongs to code 3008.
        std::vector<Uv> known;
    };
    const Range ranges[] = {
        {320, 718, false, {{2, 2}, {2, 10}, {2, 18}}},  {3007, 3022, false, {{18, 354}, {18, 370}}},
        {3071, 3086, false, {{290, 290}, {290, 314}}},  {4928, 5055, false, {{2, 354}, {2, 370}}},
        {5088, 5195, false, {{114, 98}, {114, 106}}},   {4578, 4601, true, {{2, 2}, {2, 42}}},
        {4670, 4681, true, {{130, 2}, {130, 42}}},      {4742, 4765, true, {{802, 2}, {802, 26}}},
        {4794, 4847, true, {{418, 2}, {418, 66}}},
    };
    struct Expected {
        std::uint32_t code;
        int u, v;
        std::uint32_t tex;
        std::uint16_t mode;
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.first);
        // The code just below the range comes first, which catches a range that begins one code
        // too early.
        std::vector<Expected> expected{{r.first - 1, 16, 16, GS_PICTURE_AREA_BLOCK, QUAD_MODE_PICTURE8}};
        for (std::uint32_t code = r.first; code <= r.last; ++code) {
            const std::size_t k = code - r.first;
            if (k < r.known.size()) {
                // Only the corner is kept. The pictures are all 16 x 16, so code 3008 at (18, 370)
                // must give the texture corners 18 to 34 and 370 to 386.
                expected.push_back({code, r.known[k].u, r.known[k].v,
                                    r.explosions ? GS_EXPLOSION_PICTURE_BLOCK : GS_BULLET_PICTURE_BLOCK,
                                    r.explosions ? QUAD_MODE_EXPLOSION8 : QUAD_MODE_PICTURE8});
            } else {
                expected.push_back({code, 16, 16, GS_PICTURE_AREA_BLOCK, QUAD_MODE_PICTURE8});
            }
        }
        // Every code a 16 x 16 raw picture (the one at byte 32 of the data).
        std::vector<Record> records{{0, 0, 8, 4}};
        for (const Expected& e : expected) records.push_back({e.code, 32, 16, 16});
        install(records, 8192);
        std::vector<ArcadeSpriteEntry> list;
        for (const Expected& e : expected) list.push_back(sprite(0, 0, e.code, 1, 16));
        draw(list);
        ASSERT_EQ(g_quad_count, expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Expected& e = expected[i];
            const QuadQueueEntry& q = g_quad_queue[i];
            EXPECT_EQ((std::vector<int>{q.u[0], q.v[0], q.u[1], q.v[1]}),
                      (std::vector<int>{e.u, e.v, e.u + 16, e.v + 16}))
                << e.code;
            EXPECT_EQ(q.tex, e.tex) << e.code;
            EXPECT_EQ(q.mode, e.mode) << e.code;
        }
    }
}

// The values asked for follow 10000 + 333 * (zoom - 16), in ten-thousandths of natural size: 15
// steps below 16 give 5005 and 15 above give 14995. Zoom 0 is outside the rule and holds 0, the
// value that marks an entry not to be drawn.
TEST_F(SpriteDrawing, ZoomTable) {
    EXPECT_EQ(g_sprite_zoom_table[0], 0);
    EXPECT_EQ(g_sprite_zoom_table[1], 5005);
    EXPECT_EQ(g_sprite_zoom_table[15], 9667);
    EXPECT_EQ(g_sprite_zoom_table[16], 10000);
    EXPECT_EQ(g_sprite_zoom_table[17], 10333);
    EXPECT_EQ(g_sprite_zoom_table[31], 14995);

    // The arcade zoom table and port of the boot, which the drawing does not read.
    std::fill(std::begin(g_arcade_zoom_table), std::end(g_arcade_zoom_table), std::uint16_t{0xEEEE});
    reg_d0 = 0;
    zoom_init();
    EXPECT_EQ(reg_d0, 528u);
    EXPECT_EQ(g_arcade_zoom_port, 528);
    EXPECT_EQ(g_arcade_zoom_table[0], 0x5555);
    EXPECT_EQ(g_arcade_zoom_table[31], 0);
}

TEST_F(SpriteDrawing, SectionMarksAreSkippedButTheirPicturesLoad) {
    // Image 2 is loaded for the mark (zoom 0 along axis 1), though nothing is drawn for it.
    draw({sprite(0, 0, 1, 1, 16), sprite(0, 0, 2, 1, 2, 16, 0), sprite(0, 0, 2, 1, 2, 0, 16)});
    EXPECT_EQ(g_quad_count, 1u);
    EXPECT_EQ(picture_texel(0, 0), 1);
    EXPECT_EQ(picture_texel(3, 0), 31);
}

TEST_F(SpriteDrawing, PackedPicturesDecodeToTheirEnd) {
    // The marked literal keeps its four pixels without bit 31, the run of count 0 writes one word,
    // and decoding stops there: the huge run after it is never reached.
    draw({sprite(0, 0, 2, 1, 2)});
    ASSERT_EQ(g_quad_count, 1u);
    const std::uint8_t expected[2][4] = {{1, 2, 3, 31}, {5, 5, 5, 5}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(picture_texel(x, y), expected[y][x]) << x << "," << y;
    }
    // A packed picture cut short by the data's end draws nothing.
    draw({sprite(0, 0, 3, 1, 8)});
    EXPECT_EQ(g_quad_count, 0u);
    // One whose fourth word, all that 4 x 4 pixels take, ends the data draws whole.
    pixels_.clear();
    put_words(pixels_, {0x8A0B0C0Du, 0x01020304u, 0x40000001u, 0x05060708u});
    install({{2, 0, 4, 4}}, 8);
    draw({sprite(0, 0, 2, 1, 4)});
    ASSERT_EQ(g_quad_count, 1u);
    const std::uint8_t whole[4][4] = {{13, 12, 11, 10}, {4, 3, 2, 1}, {8, 7, 6, 5}, {8, 7, 6, 5}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(picture_texel(x, y), whole[y][x]) << x << "," << y;
    }
}

TEST_F(SpriteDrawing, CodesFromTheLimitUpDrawImageZero) {
    install({{0, 0, 8, 4}, {1, 32, 16, 16}}, 2);
    draw({sprite(0, 0, 5, 1, 16), sprite(0, 0, 1, 1, 16)});
    EXPECT_EQ(g_quad_count, 1u);
    // The code the stage-1 boss's entrance part queues every frame after its entrance,
    // 0xA201FE00 (code 0x1FE00, palette 2, mirrored along axis 0), the codes past the 8192 records
    // and the last code of the records all draw image 0 (8 x 4) with their own palette, mirror and
    // place; so does code 0x400001, whose word 2 holds bit 6 alone (4194305, not code 1).
    install({{0, 0, 8, 4}, {1, 32, 16, 16}}, SPRITE_IMAGE_RECORDS);
    // The first entry is written as raw words. 0xA201 and 0xFE00 join to code 0x1FE00, bits 8 to
    // 12 of 0xA201 give palette 2, and 0x0204 is a size of 16 x 4.
    draw({ArcadeSpriteEntry{0x8000 | 30, 0x8000 | 40, 0xA201, 0xFE00, 0x0204},
          sprite(7, 9, SPRITE_IMAGE_RECORDS - 1, 1, 4, 16, 16, 5), sprite(11, 13, SPRITE_IMAGE_RECORDS, 1, 4),
          sprite(0, 0, 0x7FFFFF, 1, 4, 16, 16, 31), sprite(3, 5, 0x400001, 1, 4, 16, 16, 9)});
    ASSERT_EQ(g_quad_count, 5u);
    struct Expected {
        int x0, y0, x1, y1, u0, u1;
        std::uint32_t clut;
    };
    // The mirrored first sprite has its u corners swapped, 24 then 16. The clut offsets are 4
    // times the palette, so palette 31 gives 124.
    const Expected expected[] = {{30, 40, 46, 44, 24, 16, GS_SPRITE_CLUT_BLOCK + 8},
                                 {7, 9, 23, 13, 16, 24, GS_SPRITE_CLUT_BLOCK + 20},
                                 {11, 13, 27, 17, 16, 24, GS_SPRITE_CLUT_BLOCK},
                                 {0, 0, 16, 4, 16, 24, GS_SPRITE_CLUT_BLOCK + 124},
                                 {3, 5, 19, 9, 16, 24, GS_SPRITE_CLUT_BLOCK + 36}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        const QuadQueueEntry& q = g_quad_queue[i];
        const Expected& e = expected[i];
        EXPECT_EQ((std::vector<int>{q.x[0], q.y[0], q.x[1], q.y[1]}), (std::vector<int>{e.x0, e.y0, e.x1, e.y1}));
        EXPECT_EQ((std::vector<int>{q.u[0], q.v[0], q.u[1], q.v[1]}), (std::vector<int>{e.u0, 16, e.u1, 20})) << "image 0";
        EXPECT_EQ(q.clut, e.clut);
        EXPECT_EQ(q.tex, GS_PICTURE_AREA_BLOCK);
    }
    // No record at all: nothing is drawn, whatever the code.
    install({}, 0);
    draw({sprite(0, 0, 0, 1, 16), ArcadeSpriteEntry{0x8000, 0x8000, 0xA201, 0xFE00, 0x0204}});
    EXPECT_EQ(g_quad_count, 0u);
}

// A raw picture needs width * height bytes from its offset. The data is 328 bytes long: a 4 x 4
// picture at 308 ends at 324 and fits, while one at 313 would end at 329. Both offsets begin among
// the sixteen 2s, so both are read as raw.
TEST_F(SpriteDrawing, RecordsAreCheckedAgainstTheirBufferAndPage) {
    const auto bytes = static_cast<std::uint32_t>(pixels_.size());
    struct Case {
        const char* name;
        Record record;
        bool ok;
    };
    // The limits come from each picture's place. At (16, 16) a side of 496 ends at 512 and 497
    // does not. Code 321 lies at (2, 10) on the bullet page, so 510 x 502 just fits. Code 4743
    // lies at row 26 of the explosion page, where a height of 487 would end at 513.
    const Case cases[] = {
        {"raw picture inside the data", {10, bytes - 20, 4, 4}, true},
        {"raw picture past the data's end", {10, bytes - 15, 4, 4}, false},
        {"offset past the data", {10, bytes, 1, 1}, false},
        {"width 0", {10, 0, 0, 4}, false},
        {"negative height", {10, 0, 4, -4}, false},
        {"wider than the picture area", {10, packed_at_, 497, 1}, false},
        {"taller than the picture area", {10, packed_at_, 1, 497}, false},
        {"packed picture as large as the area (checked when drawn)", {10, packed_at_, 496, 496}, true},
        {"stage picture inside the buffer", {7000, STAGE_SPRITE_BUF_BYTES - 64, 8, 8}, true},
        {"stage picture past the buffer", {7000, STAGE_SPRITE_BUF_BYTES - 63, 8, 8}, false},
        {"bullet page place fits", {321, 0, 510, 502}, true},
        {"bullet page place runs off the page", {321, 0, 511, 8}, false},
        {"explosion page place runs off the page", {4743, 0, 8, 487}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is rebuilt for each case, so the flag read below belongs to this record and
        // not to the one before it.
        install({c.record}, 8192);
        EXPECT_EQ(g_sprite_image_ok[c.record.code], c.ok ? 1 : 0);
    }
}

// ---- The boot loads and a stage's unpacking on the test disc ----

class SpriteFiles : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        const std::string path = folder_->file("disc.iso");
        ASSERT_TRUE(iso::save_file(path, iso::build_image(test_disc::build_test_disc())));
    }
    static void TearDownTestSuite() { delete folder_; }
    // The order matters: the disc is mounted before its files are located, and the files are
    // located before the two loaders run. The final check stops a test whose loading has failed,
    // instead of letting it compare stale data.
    void SetUp() override {
        ASSERT_TRUE(probe_.ready());
        game_video_reset();
        upload_video_textures();
        pc_cdvd_unmount();
        ASSERT_TRUE(pc_cdvd_mount(folder_->file("disc.iso").c_str())) << SDL_GetError();
        pc_mode_stop_reset();
        g_cd_async_state = 0;
        g_cd_async_busy = 0;
        disc_files_locate();
        arcade_sprite_init();
        read_async(sprite_header_load_async);
        read_async(sprite_pixels_load_async);
        ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
    }
    void TearDown() override {
        // Unmounting after each test also lets go of the image before the suite deletes its
        // folder.
        pc_cdvd_unmount();
        pc_mode_stop_reset();
    }
    // Drives one asynchronous loader to its end. The loader is a state machine that starts at
    // state 0, is called once a frame and clears g_cd_async_busy when it has finished;
    // sceCdSync(0) lets the drive's read complete between calls. After 100 calls the loop gives up
    // and the check below fails.
    static void read_async(void (*step)()) {
        g_cd_async_state = 0;
        g_cd_async_busy = 1;
        for (int frame = 0; frame < 100 && g_cd_async_busy; ++frame) {
            step();
            sceCdSync(0);
        }
        EXPECT_EQ(g_cd_async_busy, 0);
    }
    static TempFolder* folder_;
    GsMemoryProbe probe_;
};
TempFolder* SpriteFiles::folder_ = nullptr;

TEST_F(SpriteFiles, TheBootLoadsEveryRecordAndBothPages) {
    EXPECT_EQ(g_sprite_image_count, 8192u);
    EXPECT_EQ(g_sprite_pixels_bytes, test_disc::sprite_pixel_file().size());
    for (std::size_t code = 0; code < 8192; ++code) ASSERT_EQ(g_sprite_image_ok[code], 1) << code;
    EXPECT_EQ(g_sprite_images[321].width, 8);

    const auto images = probe_.images();
    for (const bool explosions : {false, true}) {
        SCOPED_TRACE(explosions ? "explosions" : "bullets");
        const auto it = images.find(explosions ? GS_EXPLOSION_PICTURE_BLOCK : GS_BULLET_PICTURE_BLOCK);
        ASSERT_NE(it, images.end());
        const std::vector<std::uint8_t> page = test_disc::sprite_page_file(explosions);
        const std::uint32_t width = explosions ? 1024 : 512;
        // Steps of 3 and 5 share no factor with a power of two, so the samples move through all
        // the positions within a block of 16 instead of falling on the same columns and rows each
        // time.
        for (std::uint32_t y = 0; y < 512; y += 3) {
            for (std::uint32_t x = 0; x < width; x += 5) ASSERT_EQ(it->second.index_at(x, y), page[y * width + x]) << x << "," << y;
        }
    }
    // The frame picture stays in memory with its table at 0x3834.
    const auto frame = images.find(GS_WAKU_CLUT_BLOCK);
    ASSERT_NE(frame, images.end());
    const std::vector<std::uint8_t> waku = test_disc::picture_file_contents("\\DATA\\WAKU.8;1");
    EXPECT_EQ(std::memcmp(g_frame_file_buf, waku.data(), waku.size()), 0);
    // Colour 1 of the table is the file's second 16-bit entry, low byte first, so it is made of
    // bytes 2 and 3.
    EXPECT_EQ(frame->second.color_at(1, 0), waku[2] | waku[3] << 8);
}

// Calls the stage loader once a frame, as the running game would, until g_loaded_stage equals the
// stage asked for. The stage number 0 goes with the first stage's data, which the test disc calls
// stage 1.
TEST_F(SpriteFiles, AStageStreamUnpacksOverFramesAndItsPicturesDraw) {
    // 255 is no stage's number, so the loader has a load to do and the loop below cannot end
    // before it has begun.
    g_loaded_stage = 255;
    g_stage = 0;
    g_stage_load_state = 0;
    testing::internal::CaptureStdout();
    int unpack_frames = 0;
    for (int frame = 0; frame < 200 && g_loaded_stage != 0 && !pc_mode_stopped(); ++frame) {
        // State 5 is the unpacking. The frame is counted before the call because the call may move
        // on to another state.
        if (g_stage_load_state == 5) ++unpack_frames;
        stage_load_step();
        sceCdSync(0);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
    ASSERT_EQ(g_loaded_stage, 0);
    const std::vector<std::uint8_t> unpacked = test_disc::stage_sprites_unpacked(1);
    EXPECT_EQ(std::memcmp(g_stage_sprite_area, unpacked.data(), unpacked.size()), 0);
    // A step ends once it is past its share, so each full chunk takes one step and the rest takes
    // a last one. For 1000 bytes and a chunk of 64 that would be 15 + 1.
    EXPECT_EQ(unpack_frames, static_cast<int>(unpacked.size() / STAGE_SPRITE_UNPACK_CHUNK) + 1);

    // A stage code, a packed and a raw code of the sprite data, each from its own source.
    const std::uint32_t upload_upper = GS_PICTURE_AREA_BLOCK;
    const struct {
        std::uint32_t code;
        int variant;
    } pictures[] = {{7000, 1}, {1234 * 2, 0}, {1234 * 2 + 1, 0}};
    // Each picture is drawn in a list of its own, because the picture area holds one loaded
    // picture at a time and the next one would replace it before the texels were read.
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.code);
        std::memset(g_arcade_sprites, 0, sizeof g_arcade_sprites);
        g_arcade_sprites[0] = sprite(10, 10, p.code, 1, 16);
        arcade_sprite_draw();
        ASSERT_EQ(g_quad_count, 1u);
        const auto images = probe_.images();
        const GsImage& area = images.at(upload_upper);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(area.index_at(static_cast<std::uint32_t>(16 + x), static_cast<std::uint32_t>(16 + y)),
                          test_disc::sprite_picture_pixel(p.variant, p.code, x, y))
                    << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
}

TEST_F(SpriteFiles, TheFramePictureDrawsFromThePictureArea) {
    frame_image_draw(128);
    EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
    const auto images = probe_.images();
    const GsImage& area = images.at(GS_PICTURE_AREA_BLOCK);
    const std::vector<std::uint8_t> waku = test_disc::picture_file_contents("\\DATA\\WAKU.8;1");
    // The file is a table of 256 two-byte colours, 512 bytes, and then rows of 320 pixels. Unlike
    // a sprite's picture, the frame starts at (0, 0) of the picture area, not at (16, 16).
    for (std::uint32_t y = 0; y < 208; y += 7) {
        for (std::uint32_t x = 0; x < 320; x += 11) ASSERT_EQ(area.index_at(x, y), waku[512 + y * 320 + x]) << x << "," << y;
    }
}

// ---- The unpacker's cursors in a quick state ----

// A quick state carries the cursors as links; one that points outside the stage sprite buffer,
// or a set of them that is not whole or has the output ahead of the input, is refused and the
// game is left as it was.
TEST(StageSpriteState, CursorsOutsideTheBufferAreRefused) {
    // The links are made by pc_arcade_address_encode, so the address table is set up before the
    // state is captured.
    pc_arcade_address_init();
    TempFolder temp;
    const std::string path = temp.file("quick.state");
    constexpr std::uint64_t build = 0x0000'2000'BEEF'F00Dull;
    g_stage_sprite_buf = g_stage_sprite_area;
    // A state in the middle of an unpacking: the input is at its start and the output is at 100.
    // None of the refused cases below has 100 as its output, so a load that changed the cursor
    // before refusing would be noticed.
    g_unpack_src_start = g_unpack_src = g_stage_sprite_area + STAGE_SPRITE_PACKED_AT;
    g_unpack_dst = g_stage_sprite_area + 100;
    const SnapshotBytes good = capture_bytes();
    ASSERT_FALSE(good.empty());
    const auto link = [](const void* at) { return pc_arcade_address_encode(at); };
    const std::uint32_t area = link(g_stage_sprite_area);
    struct Case {
        const char* name;
        std::uint32_t start, src, dst;
    };
    const Case cases[] = {
        {"input outside the buffer", link(g_stage_sprite_area + STAGE_SPRITE_PACKED_AT), link(g_sprite_image_area),
         area},
        {"output outside the buffer", area, area + 10, link(g_sprite_pixel_area)},
        {"output ahead of the input", area + 10, area + 10, area + 11},
        {"input before its start", area + 10, area + 9, area},
        {"only some set", 0, area, area},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotBytes bytes = good;
        // Only the three links in the captured bytes are changed, each of them 4 bytes wide; the
        // rest of the state stays as captured. A refusal must therefore come from the cursors, and
        // the two accepted loads at the end use the same slot number and build.
        std::memcpy(bytes.data() + payload_offset_of(&g_unpack_src_start), &c.start, 4);
        std::memcpy(bytes.data() + payload_offset_of(&g_unpack_src), &c.src, 4);
        std::memcpy(bytes.data() + payload_offset_of(&g_unpack_dst), &c.dst, 4);
        ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, bytes.data(), bytes.size())) << SDL_GetError();
        EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
        EXPECT_EQ(g_unpack_dst, g_stage_sprite_area + 100);
    }
    // All three links at 0 mean that no unpacking is under way. That is a whole set and must load,
    // unlike the case above where only the start is 0.
    SnapshotBytes idle = good;
    std::memset(idle.data() + payload_offset_of(&g_unpack_src_start), 0, 4);
    std::memset(idle.data() + payload_offset_of(&g_unpack_src), 0, 4);
    std::memset(idle.data() + payload_offset_of(&g_unpack_dst), 0, 4);
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, idle.data(), idle.size()));
    EXPECT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
    EXPECT_EQ(g_unpack_dst, nullptr);
    // The live cursors are null after the idle load, so finding 100 again shows that the accepted
    // state really wrote them.
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, good.data(), good.size()));
    EXPECT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
    EXPECT_EQ(g_unpack_dst, g_stage_sprite_area + 100);
    EXPECT_EQ(g_unpack_src, g_stage_sprite_area + STAGE_SPRITE_PACKED_AT);
    // The cursors are globals; left set, they would look like a half-done unpacking to the tests
    // that follow.
    g_unpack_src_start = g_unpack_src = g_unpack_dst = nullptr;
}

// ---- A boot on the test disc, and a sprite on the screen ----

// Sprite palette 3: bit rows red (set) and blue (clear), the border white, the marker column
// green, the source row yellow; everything else transparent.
constexpr std::uint32_t shown_code = 7000;  // a stage-1 picture
constexpr int shown_x = 200, shown_y = 80, shown_side = 64, shown_palette = 3;
// At namespace scope because the task is a plain function with no argument through which the
// fixture could hand it the colours.
ArcadeColor shown_colours[32];
// Runs in place of one of the game's tasks and passes its arguments in the emulated registers,
// which must be set just before each call. Positions are in 64ths of a pixel: 200 and 80 become
// 0x3200 and 0x1400, joined in reg_d1 as 0x32001400. The size word is 4 units of 16 along axis 0
// and 64 pixels along axis 1, 0x840.
void shown_sprite_task() {
    reg_d0 = shown_palette;
    reg_a0 = reinterpret_cast<std::uint8_t*>(shown_colours);
    sprite_palette_load();
    reg_d1 = static_cast<std::uint32_t>(shown_x * 64) << 16 | static_cast<std::uint32_t>(shown_y * 64);
    reg_d2 = shown_code;
    reg_d3 = (shown_side / 16) << 9 | shown_side;
    reg_d4 = shown_palette;
    sprite_draw_keep();
}

class SpriteBoot : public testing::Test {
protected:
    // Prepares a whole boot: a canvas the game draws on, the test disc, a clock that the test
    // controls in place of real time, and the task that shows the sprite. The colours are set
    // before the override, so the task never runs with an empty palette.
    void SetUp() override {
        ASSERT_TRUE(canvas_.ready()) << SDL_GetError();
        const std::string disc = folder_.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
        ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
        pc_mode_stop_reset();
        pc_field_clock_install(&clock_);
        pc_field_pacing_reset();
        const auto colour = [](int r, int g, int b) { return static_cast<ArcadeColor>(0x8000 | r | g << 5 | b << 10); };
        std::fill(std::begin(shown_colours), std::end(shown_colours), ArcadeColor{0});
        shown_colours[20] = colour(31, 0, 0);
        shown_colours[4] = colour(0, 0, 31);
        shown_colours[31] = colour(31, 31, 31);
        shown_colours[12] = colour(0, 31, 0);
        shown_colours[11] = colour(31, 31, 0);
        task_routine_override(8, shown_sprite_task);
    }
    void TearDown() override {
        task_routine_override(8, nullptr);
        pc_cdvd_unmount();
        pc_mode_stop_reset();
        // The clock is a member of the fixture, so it has to be taken out before the fixture is
        // destroyed, or the pacing would keep a pointer to it.
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
    }
    // Where game point (x, y) lands on the 768 x 576 canvas in screen mode 0: the 448 x 224
    // display, each line drawn twice, scaled to the canvas.
    static Rgba at(const SoftwareCanvas& canvas, double x, double y) {
        return canvas.pixel(static_cast<int>((x + 1) * 768 / 448), static_cast<int>((2 * y + 2) * 576 / 448));
    }
    SoftwareCanvas canvas_{768, 576, CanvasBinding::game};
    TempFolder folder_;
    ManualClock clock_;
};

TEST_F(SpriteBoot, TheStageSpritesUnpackDuringTheBootAndASpriteShowsAtItsPlace) {
    testing::internal::CaptureStdout();
    game_boot_begin();
    int boot_frames = 0;
    int unpack_frames = 0;
    // The boot advances one frame per call and reports when it is done. The limit of 200 frames
    // turns a boot that hangs into a failed check below.
    for (bool booted = false; !booted && boot_frames < 200; ++boot_frames) {
        if (g_stage_load_state == 5) ++unpack_frames;
        booted = game_boot_frame();
        sceCdSync(0);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
    ASSERT_EQ(g_loaded_stage, 0);
    EXPECT_GT(unpack_frames, 1) << "the stream is unpacked over several frames";
    const std::vector<std::uint8_t> unpacked = test_disc::stage_sprites_unpacked(1);
    ASSERT_EQ(std::memcmp(g_stage_sprite_area, unpacked.data(), unpacked.size()), 0);

    // The positions worked out below hold for this screen mode only, so it is set before the
    // display is reset and the frames are run.
    g_screen_mode = 0;
    g_screen_wide = 0;
    display_reset();
    for (int frame = 0; frame < 2; ++frame) game_run_frame();
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();

    // Down the sprite's middle column: the picture's rows in order, from the sprite's top edge.
    // The rows are compared as runs of one colour, so that the rasteriser's rounding of a
    // stretched row's edges does not matter; its last row may fall past the bottom edge.
    const auto colour_of = [](std::uint8_t index) {
        const ArcadeColor c = shown_colours[index];
        // Spreads five bits over eight and drops the lowest three: 31 becomes 255 and then 248.
        // The canvas pixels are masked the same way below, so small differences in how the
        // renderer widens colours do not count.
        return Rgba{static_cast<std::uint8_t>((c & 31) * 255 / 31 & 0xF8), static_cast<std::uint8_t>((c >> 5 & 31) * 255 / 31 & 0xF8),
                    static_cast<std::uint8_t>((c >> 10 & 31) * 255 / 31 & 0xF8), 255};
    };
    std::vector<Rgba> expected;
    for (int row = 0; row < 16; ++row) {
        const Rgba c = colour_of(test_disc::sprite_picture_pixel(1, shown_code, 8, row));
        // Neighbouring rows of one colour are joined, because on the canvas they cannot be told
        // apart.
        if (expected.empty() || !(expected.back() == c)) expected.push_back(c);
    }
    const int column = static_cast<int>((shown_x + shown_side / 2 + 1) * 768 / 448);
    const int top = (2 * shown_y + 2) * 576 / 448, bottom = (2 * (shown_y + shown_side) + 2) * 576 / 448;
    std::vector<Rgba> seen;
    int first = -1, last = -1;
    for (int y = 0; y < 576; ++y) {
        Rgba p = canvas_.pixel(column, y);
        p = Rgba{static_cast<std::uint8_t>(p.r & 0xF8), static_cast<std::uint8_t>(p.g & 0xF8), static_cast<std::uint8_t>(p.b & 0xF8), 255};
        // Black is the empty background here, since none of the colours in use is black. Skipping
        // it leaves just the sprite's lines.
        if (p.r + p.g + p.b == 0) continue;
        if (first < 0) first = y;
        last = y;
        if (seen.empty() || !(seen.back() == p)) seen.push_back(p);
    }
    EXPECT_NEAR(first, top, 2);
    // One picture row covers 576 * 2 * 64 / 16 / 448, about 10 canvas lines. That is added to the
    // 2 lines of rounding because the last row may be missing at the bottom edge.
    EXPECT_NEAR(last, bottom, 2 + 576 * 2 * shown_side / 16 / 448);
    // The missing last row may cost one colour run, so one fewer is accepted, but never one more.
    // The loop then compares only the runs that were seen.
    ASSERT_GE(seen.size(), expected.size() - 1);
    ASSERT_LE(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], expected[i]) << "colour run " << i;

    // The marker column at the left edge, and nothing beside the sprite.
    const Rgba marker = at(canvas_, shown_x + 1, shown_y + shown_side / 2);
    EXPECT_GT(marker.g, 200);
    EXPECT_LT(marker.r, 50);
    const Rgba beside = at(canvas_, shown_x - 6, shown_y + shown_side / 2);
    EXPECT_LT(beside.r + beside.g + beside.b, 30);
}

}  // namespace arcade_sprites_test_cases
