// Graphics memory and stage assets: the fixed layout and the upload table, the common texture's
// two strips, colour-table uploads and the default tables, the picture files, the packed-picture
// decoder, and the stage loader on the synthetic test disc.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "game/play/arcade_sprites.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "tests/game/runtime/video/gs_memory_probe.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace gfx_upload_test_cases {

// Pins the block addresses and upload rectangles as literal numbers. The other tests look up
// uploaded images by these same literals, for example 0x1E40 or 0x2240, so moving a block means
// changing both this table and those lookups.
TEST(GraphicsMemory, FixedLayout) {
    struct Block {
        const char* what;
        std::uint32_t block, expected;
    };
    const Block blocks[] = {
        {"render target", GS_RENDER_TARGET_BLOCK, 0x12C0},
        {"wallpaper", GS_WALLPAPER_BLOCK, 0x16C0},
        {"wallpaper table", GS_WALLPAPER_CLUT_BLOCK, 0x18C0},
        {"tile cache", GS_BG_TILE_CACHE_BLOCK, 0x1A40},
        {"common texture", GS_COMMON_TEXTURE_BLOCK, 0x1E40},
        {"picture area", GS_PICTURE_AREA_BLOCK, 0x2240},
        {"bullets", GS_BULLET_PICTURE_BLOCK, 0x2640},
        {"explosions", GS_EXPLOSION_PICTURE_BLOCK, 0x2A40},
        {"background tables", GS_BG_CLUT_BLOCK, 0x36B0},
        {"sprite tables", GS_SPRITE_CLUT_BLOCK, 0x3730},
        {"text tables", GS_TEXT_CLUT_BLOCK, 0x37B0},
        {"default text table", GS_DEFAULT_TEXT_CLUT_BLOCK, 0x3830},
        {"default table", GS_DEFAULT_CLUT_BLOCK, 0x3832},
        {"frame picture table", GS_WAKU_CLUT_BLOCK, 0x3834},
        {"splash table", GS_SPLASH_CLUT_BLOCK, 0x3836},
        {"stage map table", GS_STAGE_MAP_CLUT_BLOCK, 0x3838},
        {"white table", GS_WHITE_CLUT_BLOCK, 0x383A},
    };
    for (const Block& b : blocks) EXPECT_EQ(b.block, b.expected) << b.what;
    // A page of graphics memory holds 32 blocks, so the render target's block 0x12C0, which is
    // 4800, must give page 4800 / 32 = 150. The two constants have to move together.
    EXPECT_EQ(GS_RENDER_TARGET_PAGE, 150u);

    struct Row {
        std::int32_t format, width64, x, y, w, h;
    };
    // Buffer width is counted in units of 64 pixels: 16 stands for 1024 and 8 for 512. The loop
    // below indexes this array up to TEX_UPLOAD_ROWS, so a new row in the upload table needs a
    // matching row here.
    const Row rows[] = {{0, 16, 0, 0, 256, 128}, {1, 16, 0, 0, 256, 192}, {0, 16, 0, 0, 1024, 512},
                        {1, 8, 0, 0, 256, 192},  {1, 8, 0, 0, 512, 256},  {1, 8, 0, 0, 48, 416}};
    for (std::size_t i = 0; i < TEX_UPLOAD_ROWS; ++i) {
        const TexUploadRow& t = g_tex_upload_table[i];
        EXPECT_EQ(t.format, rows[i].format) << i;
        EXPECT_EQ(t.buffer_width, rows[i].width64) << i;
        EXPECT_EQ(t.x, rows[i].x) << i;
        EXPECT_EQ(t.y, rows[i].y) << i;
        EXPECT_EQ(t.width, rows[i].w) << i;
        EXPECT_EQ(t.height, rows[i].h) << i;
    }
}

// ---- The packed-picture decoder ----

std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> list) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : list) {
        // Writes the low byte first, so 0xC0000003 becomes 03 00 00 C0. The streams below can then
        // be written as whole words.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    return bytes;
}

// Covers both stream forms. A first word with bit 31 clear marks raw pixels, as with the bytes
// 0x70 to 0x7F here. With bit 31 set the stream is packed, and each word is either a literal or,
// with bit 30 set, a run header. A header's count is one less than the words written: 0xC0000003
// repeats the next word four times and gives 16 pixels.
TEST(PackedImage, RawRunAndMixedStreams) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        std::size_t pixels;
        std::vector<std::uint8_t> expected;
    };
    std::vector<std::uint8_t> raw(16);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(0x70 + i);
    const Case cases[] = {
        // Raw bytes are copied as they are: no mask.
        {"raw", raw, 16, raw},
        {"one run", words({0xC0000003, 0x04030201}), 16,
         {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
        // The first word is a literal with bit 31 set: output once, masked.
        {"literal first", words({0x81020304, 0x40000001, 0x0A0B0C0D, 0x1F1F1F1F}), 16,
         {4, 3, 2, 1, 0x0D, 0x0C, 0x0B, 0x0A, 0x0D, 0x0C, 0x0B, 0x0A, 0x1F, 0x1F, 0x1F, 0x1F}},
        // The 0x1F1F1F1F mask frees the top three bits of every byte for the marks (a literal
        // keeps bit 30 clear, or it would be a run header).
        {"mask", words({0xC0000000, 0xFFE0A0C5, 0xA5C5E585}), 8, {0x05, 0x00, 0x00, 0x1F, 0x05, 0x05, 0x05, 0x05}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The output has room for a run that ends beyond the picture, and 0xEE cannot come out of
        // the 0x1F mask, so untouched bytes stay recognisable.
        std::vector<std::uint8_t> out(c.pixels + 4 * PACKED_IMAGE_RUN_SLACK_WORDS, 0xEE);
        ASSERT_EQ(packed_image_unpack(c.stream.data(), c.stream.size(), out.data(), out.size(), c.pixels),
                  PackedImageResult::ok);
        EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.pixels)),
                  c.expected);
    }
}

TEST(PackedImage, DecodingStopsOnceThePictureIsComplete) {
    // A run may carry the output past the picture, into the slack; the words after it are unread.
    const auto stream = words({0xC0000009, 0x01010101, 0xDEADBEEF});
    // The header 0xC0000009 asks for ten words, 40 bytes, though the picture needs only 8. Bytes 0
    // to 39 are written and byte 40 keeps its filler. 0xDEADBEEF has bit 30 set, so reading it
    // would start a run with no value word after it, and the result would be truncated instead of
    // ok.
    std::vector<std::uint8_t> out(8 + 4 * PACKED_IMAGE_RUN_SLACK_WORDS, 0xEE);
    EXPECT_EQ(packed_image_unpack(stream.data(), stream.size(), out.data(), out.size(), 8), PackedImageResult::ok);
    EXPECT_EQ(out[39], 1) << "ten words written";
    EXPECT_EQ(out[40], 0xEE);
}

TEST(PackedImage, TruncatedAndOverlongStreamsAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> stream;
        std::size_t pixels, out_bytes;
        PackedImageResult result;
    };
    // Truncated means the input ran out before the picture was full: two words give 8 of 16
    // pixels, or a run header has no complete value word behind it. Overlong means the output
    // cannot hold the result: 0xC0003FFF asks for 16384 words against 64 bytes, and a 16-pixel
    // picture does not fit in 12.
    const Case cases[] = {
        {"raw too short", std::vector<std::uint8_t>(15, 1), 16, 64, PackedImageResult::truncated},
        {"packed ends early", words({0xC0000001, 0x01010101}), 16, 64, PackedImageResult::truncated},
        {"run header last", words({0x81010101, 0x40000003}), 16, 64, PackedImageResult::truncated},
        {"half a word", {0x01, 0x00, 0x00, 0xC0, 0x01, 0x01}, 16, 64, PackedImageResult::truncated},
        {"empty", {}, 16, 64, PackedImageResult::truncated},
        {"run past the output", words({0xC0003FFF, 0x01010101}), 16, 64, PackedImageResult::overlong},
        {"picture larger than the output", words({0xC0000003, 0x01010101}), 16, 12, PackedImageResult::overlong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decoder is told of out_bytes only. The 16 bytes behind them are a guard that must
        // still read 0xEE afterwards, whatever the result was.
        std::vector<std::uint8_t> out(c.out_bytes + 16, 0xEE);
        EXPECT_EQ(packed_image_unpack(c.stream.data(), c.stream.size(), out.data(), c.out_bytes, c.pixels), c.result);
        for (std::size_t i = c.out_bytes; i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "wrote past the output";
    }
}

// ---- Uploads and the stage loader on the test disc ----

class StageAssets : public ::testing::Test {
protected:
    // Builds the folder and the disc tree once per suite, as each test only needs a fresh mount.
    // Uploads inherits this function, so it runs again for that suite after the first suite's
    // objects are deleted.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        image_ = new iso::Image(test_disc::build_test_disc());
    }
    static void TearDownTestSuite() {
        delete image_;
        delete folder_;
    }
    void SetUp() override { mount(*image_, "disc.iso"); }
    // Clears the stop as well as the disc, because some tests end with the run stopped on purpose
    // and the next one must not inherit that.
    void TearDown() override {
        pc_cdvd_unmount();
        pc_mode_stop_reset();
    }
    void mount(const iso::Image& tree, const char* name) {
        // Unmounts before writing, since the new image may replace the very file that is mounted:
        // the oversized picture test reuses one file name on every pass of its loop.
        pc_cdvd_unmount();
        const std::string path = folder_->file(name);
        ASSERT_TRUE(iso::save_file(path, iso::build_image(tree)));
        ASSERT_TRUE(pc_cdvd_mount(path.c_str())) << SDL_GetError();
        pc_mode_stop_reset();
        // An earlier test may have left a read pending, so the reader is put back to idle before
        // the files of the new disc are located.
        g_cd_async_state = 0;
        g_cd_async_busy = 0;
        disc_files_locate();
        ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
        // Comes last because it needs the located files, and no assertion follows it. A stop
        // raised here, as by an oversized picture, is left for the caller to examine.
        arcade_sprite_init();
    }
    // Returns the expected bytes of a file from the shared tree, even while an altered copy is
    // mounted. The console path loses its leading backslash and the tree's slashes are turned
    // round, so "\SPRITE\ST1BG.PHD;1" matches "SPRITE/ST1BG.PHD;1". An unknown path records a
    // failure here, because comparing zero bytes later would pass.
    static std::vector<std::uint8_t> file(const std::string& console_path) {
        const std::string tree_path = console_path.substr(1);
        for (const auto& f : image_->files) {
            std::string p = f.path;
            std::replace(p.begin(), p.end(), '/', '\\');
            if (p == tree_path) return f.data;
        }
        ADD_FAILURE() << "no file " << console_path;
        return {};
    }

    // Calls the loader once a frame until the stage is in memory or the run stops, letting the
    // drive finish between frames; the loader's step after each call.
    std::vector<int> load_stage(std::uint16_t stage, int limit = 200) {
        std::vector<int> steps;
        g_stage = stage;
        g_stage_load_state = 0;
        // Callers must first set g_loaded_stage to something other than the wanted stage, or the
        // loop makes no call at all. The frame limit turns a loader that never finishes into a
        // failed assertion in the caller instead of a hang.
        for (int frame = 0; frame < limit && g_loaded_stage != g_stage && !pc_mode_stopped(); ++frame) {
            const int before = g_stage_load_state;
            stage_load_step();
            steps.push_back(g_stage_load_state);
            // Steps 2 and 3 start the next file in the call in which theirs completes; step 4
            // leaves the reader armed and the unpacking for the next call.
            if (before == 4 && g_stage_load_state == 5) {
                EXPECT_EQ(g_cd_async_busy, 1);
                EXPECT_EQ(g_cd_async_state, 0);
            }
            if (before == 2 && g_stage_load_state == 3) {
                EXPECT_NE(g_cd_async_state, 0);
            }
            sceCdSync(0);
        }
        return steps;
    }

    static TempFolder* folder_;
    static iso::Image* image_;
};
TempFolder* StageAssets::folder_ = nullptr;
iso::Image* StageAssets::image_ = nullptr;

TEST_F(StageAssets, TheLoaderStepsThroughItsFramesAndPrintsItsLines) {
    // 255 differs from the stages requested in these tests, so the loader has work to do.
    g_loaded_stage = 255;
    testing::internal::CaptureStdout();
    const std::vector<int> steps = load_stage(0);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
    ASSERT_EQ(g_loaded_stage, 0);
    EXPECT_EQ(g_stage_load_state, 0);

    const std::string start = edition::ember ? "stage load start\n" : "stage load start[0]\n";
    const std::size_t at_start = out.find(start);
    const std::size_t at_end = out.find("stage load end\n");
    ASSERT_NE(at_start, std::string::npos) << out;
    ASSERT_NE(at_end, std::string::npos) << out;
    EXPECT_LT(at_start, at_end);
    // Step 0, then 1, then the reads; the loader ends through steps 5 and 6.
    ASSERT_GE(steps.size(), 5u);
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[1], 2);
    EXPECT_EQ(steps[steps.size() - 2], 6);
    EXPECT_EQ(steps.back(), 0);

    // Stage numbers start at 0 while file names start at 1: stage 0 reads the ST1 files and stage
    // 3 the ST4 files. The sprite file is compared at STAGE_SPRITE_PACKED_AT, which shows that its
    // packed bytes are still intact once loading has ended.
    const auto offsets = file("\\SPRITE\\ST1BG.PHD;1");
    const auto tiles = file("\\SPRITE\\ST1BG.PRS;1");
    const auto sprites = file("\\SPRITE\\ST1SP.PRS;1");
    EXPECT_EQ(0, std::memcmp(g_bg_tile_offsets, offsets.data(), offsets.size()));
    EXPECT_EQ(0, std::memcmp(g_bg_tile_pixels, tiles.data(), tiles.size()));
    EXPECT_EQ(0, std::memcmp(g_stage_sprite_buf + STAGE_SPRITE_PACKED_AT, sprites.data(), sprites.size()));

    // Every tile, packed or raw, unpacks to its pixels.
    std::vector<std::uint8_t> tile(BG_TILE_PIXEL_COUNT);
    for (int code = 0; code < test_disc::stage_tile_count(1); ++code) {
        ASSERT_TRUE(bg_tile_unpack(static_cast<std::size_t>(code), tile.data())) << code;
        ASSERT_EQ(tile, test_disc::stage_tile_pixels(1, code)) << code;
    }

    // Loaded: a call only resets the step; nothing is read.
    testing::internal::CaptureStdout();
    // A step other than 0 is planted so that the reset can be seen; starting from 0 would prove
    // nothing.
    g_stage_load_state = 3;
    g_cd_async_state = 0;
    stage_load_step();
    EXPECT_EQ(g_stage_load_state, 0);
    EXPECT_EQ(g_cd_async_state, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(StageAssets, EachStageReadsItsOwnFiles) {
    g_loaded_stage = 255;
    testing::internal::CaptureStdout();
    load_stage(3);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(g_loaded_stage, 3);
    if (!edition::ember) {
        EXPECT_NE(out.find("stage load start[3]\n"), std::string::npos) << out;
    }
    const auto offsets = file("\\SPRITE\\ST4BG.PHD;1");
    EXPECT_EQ(0, std::memcmp(g_bg_tile_offsets, offsets.data(), offsets.size()));
    std::vector<std::uint8_t> tile(BG_TILE_PIXEL_COUNT);
    ASSERT_TRUE(bg_tile_unpack(6, tile.data()));
    EXPECT_EQ(tile, test_disc::stage_tile_pixels(4, 6));
}

TEST_F(StageAssets, AStageFileLargerThanItsAreaIsRefused) {
    // Works on a copy, because the shared tree supplies the discs and expected bytes of the other
    // tests.
    iso::Image tree = *image_;
    for (auto& f : tree.files) {
        // Resizing keeps the original contents and fills only the added tail with 0x11. Had the
        // file been read that far, the offset table would show 0x11111111, which the last loop
        // looks for.
        if (f.path == "SPRITE/ST1BG.PHD;1") f.data.resize(BG_TILE_OFFSETS_BYTES + 2048, 0x11);
    }
    mount(tree, "oversized.iso");
    g_loaded_stage = 255;
    testing::internal::CaptureStdout();
    load_stage(0);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(pc_mode_stopped());
    EXPECT_NE(std::string(pc_mode_stop_message()).find("ST1BG.PHD"), std::string::npos) << pc_mode_stop_message();
    EXPECT_NE(g_loaded_stage, 0);
    for (std::size_t i = 0; i < BG_TILE_CODES; ++i) ASSERT_NE(g_bg_tile_offsets[i], 0x11111111) << "nothing was read";
}

// A picture file larger than its buffer stops the run at boot with a message naming it, before
// anything is read into the buffer.
TEST_F(StageAssets, APictureLargerThanItsBufferStopsTheBoot) {
    std::vector<const char*> paths = {edition::ember ? "DATA/KEL.8;1" : "DATA/ZOLTE.8;1", "DATA/MAP2.8;1"};
    if (edition::ember) paths.push_back("DATA/NOIZU.8;1");
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        iso::Image tree = *image_;
        for (auto& f : tree.files) {
            // One byte over the limit is the smallest size that has to be refused.
            if (f.path == path) f.data.resize(SPLASH_FILE_BUF_BYTES + 1, 0x11);
        }
        // The mount in SetUp has already filled this buffer, so it is zeroed to make any new read
        // visible.
        std::memset(g_splash_file_buf, 0, sizeof g_splash_file_buf);
        testing::internal::CaptureStdout();
        mount(tree, "oversized picture.iso");
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(pc_mode_stopped());
        // Skips "DATA/" and takes the next four characters, such as "MAP2", which is enough to
        // tell which file the message names.
        EXPECT_NE(std::string(pc_mode_stop_message()).find(std::string(path).substr(5, 4)), std::string::npos)
            << pc_mode_stop_message();
        // Only the first path is the splash picture. For the others the splash file has its normal
        // size and may well have been loaded.
        if (path == paths[0]) {
            EXPECT_EQ(g_splash_file_buf[600], 0) << "nothing was read";
        }
    }
}

TEST_F(StageAssets, TileOffsetsAreCheckedAgainstTheTilePixelArea) {
    std::vector<std::uint8_t> out(BG_TILE_PIXEL_COUNT, 0xEE);
    const auto probe = [&](std::int32_t offset) {
        g_bg_tile_offsets[0] = offset;
        return bg_tile_unpack(0, out.data());
    };
    // 0x05050505 has bit 31 clear, so this is a raw tile that exactly fills the output, and offset
    // 0 is accepted.
    std::memset(g_bg_tile_pixels, 0x05, BG_TILE_PIXEL_COUNT);
    EXPECT_TRUE(probe(0));
    EXPECT_FALSE(probe(-4));
    EXPECT_FALSE(probe(static_cast<std::int32_t>(BG_TILE_PIXELS_BYTES)));
    EXPECT_FALSE(probe(static_cast<std::int32_t>(BG_TILE_PIXELS_BYTES - 1000))) << "raw tile cut by the area's end";
    // A packed tile that runs into the area's end.
    const auto packed = words({0xC0000010, 0x01010101});
    std::memcpy(g_bg_tile_pixels + BG_TILE_PIXELS_BYTES - 8, packed.data(), 8);
    EXPECT_FALSE(probe(static_cast<std::int32_t>(BG_TILE_PIXELS_BYTES - 8)));
    // The accepted probe has overwritten the buffer, so the filler is restored before checking
    // that a code one past the last is refused without writing.
    std::fill(out.begin(), out.end(), 0xEE);
    EXPECT_FALSE(bg_tile_unpack(BG_TILE_CODES, out.data()));
    EXPECT_EQ(out[0], 0xEE) << "a refused tile leaves the output alone";
}

// Each test starts from graphics memory without the boot's uploads of the mount.
class Uploads : public StageAssets {
protected:
    void SetUp() override {
        // The base set-up has to run first: its mount uploads the boot's tables, and clearing
        // before that would leave them among the images that the tests count.
        StageAssets::SetUp();
        ASSERT_TRUE(probe.ready()) << SDL_GetError();
        probe.clear();
    }
    GsMemoryProbe probe;
};

// The boot's pictures stay in memory whole, each colour table at its block: the splash buffer
// holds "\DATA\ZOLTE.8;1" in play-mode and "\DATA\KEL.8;1" in ember-mode, which also keeps the
// noise picture with its table at 0x383C.
TEST_F(Uploads, ArcadeSpriteInitKeepsThePicturesAndUploadsTheirTables) {
    // SetUp has already loaded these pictures once. Zeroing the buffers makes the comparison prove
    // that this call reads the files.
    std::memset(g_splash_file_buf, 0, sizeof g_splash_file_buf);
    std::memset(g_stage_map_file_buf, 0, sizeof g_stage_map_file_buf);
    arcade_sprite_init();
    ASSERT_FALSE(pc_mode_stopped()) << pc_mode_stop_message();
    const auto images = probe.images();

    struct Picture {
        const char* path;
        const std::uint8_t* buffer;
        std::size_t capacity;
        std::uint32_t table_block;
    };
    std::vector<Picture> pictures = {
        {edition::ember ? "\\DATA\\KEL.8;1" : "\\DATA\\ZOLTE.8;1", g_splash_file_buf, sizeof g_splash_file_buf, 0x3836},
        {"\\DATA\\MAP2.8;1", g_stage_map_file_buf, sizeof g_stage_map_file_buf, 0x3838},
    };
#if EMBER_EDITION
    // The images were captured after the first call, so the second serves only to refill the noise
    // buffer that has just been zeroed.
    std::memset(g_noise_file_buf, 0, sizeof g_noise_file_buf);
    arcade_sprite_init();
    pictures.push_back({"\\DATA\\NOIZU.8;1", g_noise_file_buf, sizeof g_noise_file_buf, 0x383C});
    EXPECT_EQ(sizeof g_noise_file_buf, 133120u);
#endif
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.path);
        const auto bytes = file(p.path);
        ASSERT_GT(bytes.size(), 512u);
        ASSERT_LE(bytes.size(), p.capacity);
        EXPECT_EQ(std::memcmp(p.buffer, bytes.data(), bytes.size()), 0) << "the whole file";
        const auto it = images.find(p.table_block);
        ASSERT_NE(it, images.end());
        const GsImage& table = it->second;
        EXPECT_EQ(table.psm, gs_psm_ct16);
        // Packs the size into one number: 16 wide and 16 high gives 1616.
        EXPECT_EQ(table.last_w * 100 + table.last_h, 1616u);
        for (std::uint32_t i = 0; i < 256; ++i) {
            // Entries lie in rows of 16 and are stored low byte first. Entry 37 is at column 5 of
            // row 2 and comes from bytes 74 and 75.
            ASSERT_EQ(table.color_at(i % 16, i / 16), bytes[2 * i] | bytes[2 * i + 1] << 8) << "entry " << i;
        }
    }
    if (edition::ember) {
        const auto splash = file("\\DATA\\ZOLTE.8;1");
        EXPECT_NE(std::memcmp(g_splash_file_buf, splash.data(), splash.size()), 0) << "located, never read";
    }
    EXPECT_EQ(images.count(0x383C), edition::ember ? 1u : 0u);
}

// The common texture reaches block 0x1E40 as 1024 x 512 4-bit pixels, sent as two strips of 256
// rows, the second from byte 131072 of the file.
TEST_F(Uploads, TheCommonTextureArrivesAsTwoStrips) {
    testing::internal::CaptureStdout();
    tex_load_common();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tex load end\n");
    const auto images = probe.images();
    const auto it = images.find(0x1E40);
    ASSERT_NE(it, images.end());
    const GsImage& t = it->second;
    EXPECT_EQ(t.psm, gs_psm_t4);
    ASSERT_EQ(t.width, 1024u);
    ASSERT_EQ(t.height, 512u);
    EXPECT_EQ(t.last_y, 256u) << "the last transfer is the second strip";
    EXPECT_EQ(t.last_h, 256u);
    EXPECT_EQ(t.last_w, 1024u);
    const std::vector<std::uint8_t> packed = test_disc::common_texture_contents();
    // Odd steps visit even and odd columns, hence both halves of a byte, and rows of both strips.
    // Even columns use the low four bits: x = 5, y = 7 reads the high half of byte (7168 + 5) / 2
    // = 3586.
    for (std::uint32_t y = 0; y < 512; y += 7) {
        for (std::uint32_t x = 0; x < 1024; x += 5) {
            const std::uint8_t b = packed[(y * 1024 + x) / 2];
            ASSERT_EQ(t.index_at(x, y), x % 2 == 0 ? (b & 15) : (b >> 4)) << x << "," << y;
        }
    }
    EXPECT_EQ(images.size(), 1u);
}

TEST_F(Uploads, ColourTablesByKindAndCount) {
    std::vector<std::uint16_t> tables(4 * 64 + 256);
    // Each colour equals its own index, so a colour read back tells which source entry it came
    // from.
    for (std::size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<std::uint16_t>(i);
    g_clut_upload_cbp = 0x3000;
    // Kind 0 uploads 16-colour tables, one block apart, and kind 1 uploads 256-colour tables, four
    // blocks apart. Two of each move the address from 0x3000 to 0x3002 and then to 0x300A.
    clut_upload(tables.data(), 0, 2);
    EXPECT_EQ(g_clut_upload_cbp, 0x3002u);
    clut_upload(tables.data(), 1, 2);
    EXPECT_EQ(g_clut_upload_cbp, 0x300Au);
    clut_upload(tables.data(), 2, 1);
    clut_upload(tables.data(), 1, 0);
    EXPECT_EQ(g_clut_upload_cbp, 0x300Au) << "other kinds and counts upload nothing";
    const auto images = probe.images();
    EXPECT_EQ(images.size(), 4u);
    EXPECT_EQ(images.at(0x3001).color_at(7, 1), 64 + 15) << "the source steps 128 bytes per table";
    // The source advances by 64 entries for the large tables too, so they overlap: the second one
    // starts at entry 64 and its last colour is 319.
    EXPECT_EQ(images.at(0x3006).color_at(15, 15), 64 + 255);
    EXPECT_EQ(images.at(0x3002).color_at(3, 2), 2 * 16 + 3);
}

TEST_F(Uploads, DefaultTables) {
    // The default palettes are globals shared with other tests, so they are copied here and put
    // back at the end.
    const auto kept_palette = g_default_palette;
    const auto kept_text_palette = g_default_text_palette;
    for (std::size_t i = 0; i < 16; ++i) {
        g_default_palette[i] = static_cast<ArcadeColor>(0x0100 + i);
        g_default_text_palette[i] = static_cast<ArcadeColor>(0x0200 + i);
    }
    g_default_palette[15] = 0x0000;
    g_default_text_palette[15] = 0x0000;  // a stored 0 stays transparent
    clut_upload_defaults();
    EXPECT_EQ(g_clut_upload_cbp, 0x383Eu);
    const auto images = probe.images();
    const GsImage& plain = images.at(0x3832);
    EXPECT_EQ(plain.color_at(0, 0), 0x0100) << "copied exactly as stored";
    EXPECT_EQ(plain.color_at(7, 1), 0x0000);
    const GsImage& text = images.at(0x3830);
    // Text colours gain bit 15 unless they are 0: 0x0200 becomes 0x8200, while the zero in entry
    // 15 is unchanged. With eight entries to a row, entry 14 is at column 6 of row 1.
    EXPECT_EQ(text.color_at(0, 0), 0x8200);
    EXPECT_EQ(text.color_at(6, 1), 0x820E);
    EXPECT_EQ(text.color_at(7, 1), 0x0000);
    const GsImage& white = images.at(0x383A);
    EXPECT_EQ(white.color_at(0, 0), 0xFFFF);
    EXPECT_EQ(white.color_at(8, 0), 0xFFFF);
    EXPECT_EQ(white.color_at(14, 1), 0xFFFF);
    EXPECT_EQ(white.color_at(15, 1), 0x7FFF) << "entry 31 keeps its stored bit 15";
    g_default_palette = kept_palette;
    g_default_text_palette = kept_text_palette;
}

TEST_F(Uploads, SplashAndStageMapPictures) {
    const auto splash = file("\\DATA\\ZOLTE.8;1");
    std::memcpy(g_splash_file_buf, splash.data(), splash.size());
    splash_image_upload();
    auto images = probe.images();
    const GsImage& s = images.at(0x2240);
    EXPECT_EQ(s.psm, gs_psm_t8);
    ASSERT_GE(s.width, 512u);
    ASSERT_GE(s.height, 256u);
    EXPECT_EQ(s.index_at(0, 0), splash[512]);
    // The pixels follow the 512-byte colour table in rows of 512, so the bottom right pixel is
    // byte 131583 of the file.
    EXPECT_EQ(s.index_at(511, 255), splash[512 + 511 + 255 * 512]);

    const auto map = file("\\DATA\\MAP2.8;1");
    std::memcpy(g_stage_map_file_buf, map.data(), map.size());
    // Both pictures go to block 0x2240, so the splash is cleared away before the map is uploaded
    // there.
    probe.clear();
    g_stage = 2;
    stage_map_image_upload();
    // This replaces the result that s refers into, so s must not be used from here on.
    images = probe.images();
    const GsImage& m = images.at(0x2240);
    EXPECT_EQ(m.last_w, 48u);
    EXPECT_EQ(m.last_h, 416u);
    // Stage 3's picture shows a bar of 96 rows at its bottom.
    EXPECT_EQ(m.index_at(10, 415), 255);
    // The bar covers rows 320 to 415, so row 320 has its colour and row 319 does not.
    EXPECT_EQ(m.index_at(10, 416 - 96), 255);
    EXPECT_NE(m.index_at(10, 416 - 97), 255);
    // Each picture takes 48 * 416 = 19968 bytes after the shared 512-byte table, and stage 2 uses
    // the third. The pixel at column 10 of row 5 is byte 512 + 39936 + 250 = 40698.
    EXPECT_EQ(m.index_at(10, 5), map[512 + 19968 * 2 + 5 * 48 + 10]);
}

}  // namespace gfx_upload_test_cases
