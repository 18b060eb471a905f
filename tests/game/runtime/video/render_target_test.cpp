// Video modes, the display buffers and the screen-position offset, and the register packets of
// the render target, the frame starts and the presentations, read back from the packet buffer
// that each function sends from.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/menu_values.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/render_target.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/video/wallpaper.hpp"
#include "platform/gs/gs.hpp"
#include "platform/gs/gs_state.hpp"
#include "tests/game/runtime/video/gs_memory_probe.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/gif_recorder.hpp"

namespace render_target_test_cases {

// The display mode is global, so the fixture saves it in SetUp and puts it back in TearDown. The
// offsets are zeroed at both ends, because display_reset applies whatever is stored in them.
class Display : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(probe_.ready());
        game_video_reset();
        game_render_target_init();
        upload_video_textures();
        saved_mode_ = g_screen_mode;
        saved_wide_ = g_screen_wide;
        g_display_offset_x = g_display_offset_y = 0;
    }
    void TearDown() override {
        EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
        g_screen_mode = saved_mode_;
        g_screen_wide = saved_wide_;
        g_display_offset_x = g_display_offset_y = 0;
    }
    // The two globals have to be set before display_reset, which works out the width, margin and
    // buffers from them.
    void use(int mode, int wide) {
        g_screen_mode = mode;
        g_screen_wide = static_cast<std::uint8_t>(wide);
        display_reset();
    }
    // The register writes of the packet at the start of g_gif_buf, bytes long.
    static std::vector<GifWrite> sent(std::size_t bytes) {
        // The writes are returned as a copy, since the next packet is built over the same buffer.
        // The byte count must be the exact length of the packet that the tested function sends.
        GifRecorder gif;
        EXPECT_TRUE(gif.decode(g_gif_buf, bytes));
        return gif.writes;
    }
    GsMemoryProbe probe_;
    std::int32_t saved_mode_ = 0;
    std::uint8_t saved_wide_ = 0;
};

using W = GifWrite;

// In these rows the margin is half of what the picture leaves free: (640 - 448) / 2 = 96, or (384
// - 224) / 2 = 80 where the picture is turned and 224 wide. The second buffer starts at the width
// in units of 64 pixels times the lines over 32: 7 * 224 / 32 = 49 and 6 * 448 / 32 = 84.
TEST_F(Display, ModeRowsGiveWidthMarginAndBufferPages) {
    struct Case {
        int mode, wide;
        int width, margin;
        std::uint32_t second_page, buffer_width;
        int factor;  // lines drawn twice on the 224-line displays
    };
    const Case cases[] = {
        {0, 0, 448, 0, 49, 7, 2},   {1, 0, 448, 0, 49, 7, 2},   {2, 0, 384, 80, 84, 6, 1},
        {3, 0, 384, 80, 84, 6, 1},  {4, 0, 448, 0, 49, 7, 2},   {5, 0, 448, 0, 49, 7, 2},
        {0, 1, 640, 96, 70, 10, 2}, {3, 1, 512, 144, 112, 8, 1}, {5, 1, 640, 96, 70, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " wide " << c.wide);
        use(c.mode, c.wide);
        EXPECT_EQ(g_screen_width, c.width);
        EXPECT_EQ(g_screen_margin, c.margin);
        // The buffer word holds the first page in its low 9 bits, the width in units of 64 pixels
        // from bit 16 and the pixel format from bit 24.
        EXPECT_EQ(g_gs_dbuff[0] & 0x1FF, 0u);
        EXPECT_EQ(g_gs_dbuff[1] & 0x1FF, c.second_page);
        EXPECT_EQ((g_gs_dbuff[1] >> 16) & 0x3F, c.buffer_width);
        EXPECT_EQ((g_gs_dbuff[1] >> 24) & 0x3F, 2u);
        EXPECT_EQ(gs.window_factor, c.factor);
    }
    EXPECT_EQ(g_video_modes[2].short_display, 0);
    EXPECT_EQ(g_video_modes[0].short_display, 1);
    EXPECT_EQ(video_mode_row(9, 0), 0u) << "a mode outside the table is read as mode 0";
}

// A step is 8 units on the 448 and 640 wide displays and 2 on the 384 and 512 wide ones. The
// product is kept as a signed byte, so 16 steps of 8 give 128, which becomes -128.
TEST_F(Display, OffsetStepsFollowTheDisplayWidth) {
    struct Case {
        int mode, wide, x, y;
        int dx, dy;  // what reaches the platform
    };
    const Case cases[] = {
        {0, 0, -3, 2, -24, 2},   // 448 wide: 8 pixels a step
        {3, 0, -3, 2, -6, 2},    // 384 wide: 2 pixels a step
        {0, 0, 16, 0, -128, 0},  // 128 wraps as a signed byte
        {0, 1, 5, 3, 40, 3},     // 640 wide
        {3, 1, 5, -8, 10, -8},   // 512 wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " on mode " << c.mode);
        use(c.mode, c.wide);
        display_set_offset(c.x, c.y);
        const int w = g_screen_width;
        // The divisor is 2560 / w rounded up: 6 for 448, 7 for 384, 4 for 640 and 5 for 512. With
        // dx = -24 on a 448 wide display the result is -384 / 6 = -64. The division truncates
        // toward zero, so -96 / 7 gives -13.
        EXPECT_EQ(gs.window_adjust_x, (c.dx * 16) / ((w + 2559) / w));
        EXPECT_EQ(gs.window_adjust_y, c.dy * 16);
    }
    // The stored offset is applied by a reset.
    g_display_offset_x = -3;
    g_display_offset_y = 2;
    use(0, 0);
    EXPECT_EQ(gs.window_adjust_x, (-24 * 16) / 6);
}

// Both calls set up the target and clear it with one rectangle. They differ in two ways: begin
// also writes gs_tex1_1, which makes its packet 16 bytes longer, and its clear colour has alpha
// 0x80 where init uses 0.
TEST_F(Display, RenderTargetInitAndBegin) {
    RenderTarget t{};
    render_target_init(&t, g_gif_buf, 0x12C0, 512, 256);
    EXPECT_EQ(t.width_exp, 9);
    EXPECT_EQ(t.height_exp, 8);
    EXPECT_EQ(t.pixel_format, 2);
    // Base 0x12C0 is 4800, and 4800 / 32 = 150. The width 512 is stored as 512 / 64 = 8, and the 2
    // is the pixel format.
    const std::uint64_t frame = 150 | 8 << 16 | 2 << 24;
    // The target is centred on coordinate 2048 with four fraction bits, so its left edge is (2048
    // - 256) * 16 = 28672. The offset register takes y from bit 32, while the vertex register
    // below takes it from bit 16.
    const std::uint64_t offset = std::uint64_t{(2048 - 256) * 16} | std::uint64_t{(2048 - 128) * 16} << 32;
    const std::uint64_t scissor = 511u << 16 | std::uint64_t{255} << 48;
    const std::uint64_t x0 = (2048 - 256) * 16, y0 = (2048 - 128) * 16;
    const std::uint64_t corner0 = x0 | y0 << 16, corner1 = (x0 + 512 * 16) | (y0 + 256 * 16) << 16;
    EXPECT_EQ(sent(16 * 6 + 48),
              (std::vector<W>{W::reg(gs_frame_1, frame), W::reg(gs_xyoffset_1, offset), W::reg(gs_scissor_1, scissor),
                              W::reg(gs_test_1, 0x3000F), W::reg(gs_zbuf_1, 0x100000000ull),
                              W::reg(gs_prim, 0x106), W::reg(gs_rgbaq, 0x3F80000000000000ull),
                              W::reg(gs_xyz2, corner0), W::reg(gs_xyz2, corner1)}));
    render_target_begin(&t, g_gif_buf);
    EXPECT_EQ(sent(16 * 7 + 48),
              (std::vector<W>{W::reg(gs_frame_1, frame), W::reg(gs_xyoffset_1, offset), W::reg(gs_scissor_1, scissor),
                              W::reg(gs_test_1, 0x3000F), W::reg(gs_zbuf_1, 0x100000000ull),
                              W::reg(gs_tex1_1, 0), W::reg(gs_prim, 0x106),
                              W::reg(gs_rgbaq, 0x3F80000080000000ull), W::reg(gs_xyz2, corner0),
                              W::reg(gs_xyz2, corner1)}));
    // A size that is not a power of two is rounded up: 448 gives exponent 9, the one for 512. A
    // height of 2 gives exponent 1.
    RenderTarget narrow{};
    render_target_init(&narrow, g_gif_buf, 0x12C0, 448, 2);
    EXPECT_EQ(narrow.width_exp, 9);
    EXPECT_EQ(narrow.height_exp, 1);
}

// An even frame number draws into the second buffer and an odd one into the first. The offset is
// moved left by the margin so that picture coordinates stay the same on a wide display. The
// scissor keeps x from 97 to 543, where 543 = 96 + 448 - 1, and leaves out the first column and
// the first line.
TEST_F(Display, FramebufferBeginOnA16By9DisplayAlternatesBuffers) {
    use(0, 1);  // 640 wide, margin 96
    for (std::uint32_t frame : {4u, 5u}) {
        g_frame_counter = frame;
        framebuffer_begin(g_gif_buf);
        const std::uint64_t buffer = frame % 2 == 0 ? g_gs_dbuff[1] : g_gs_dbuff[0];
        EXPECT_EQ(sent(16 * 4),
                  (std::vector<W>{W::reg(gs_frame_1, buffer),
                                  W::reg(gs_xyoffset_1, std::uint64_t{(1792 - 96) * 16} |
                                                   std::uint64_t{1936 * 16} << 32),
                                  W::reg(gs_scissor_1, 97 | 543u << 16 | std::uint64_t{1} << 32 |
                                                   std::uint64_t{223} << 48)}));
    }
    // The counter is global and picks the buffer, so it goes back to zero for the tests that
    // follow.
    g_frame_counter = 0;
}

// The picture is shown turned: its 448 texels of u cover the 448 lines and its 224 texels of v
// cover 224 columns. The first corner takes texel (448, 17) and the opposite one (0, 241), with
// 241 = 17 + 224.
TEST_F(Display, TurnedPresentationPutsTexel448And17AtThePictureCorner) {
    use(3, 0);  // 384 x 448, margin 80
    g_frame_counter = 1;
    framebuffer_begin_present(g_gif_buf);
    // The 384 x 448 display is centred on 2048 in both directions: 2048 - 192 = 1856 across and
    // 2048 - 224 = 1824 down.
    const std::uint64_t ox = (2048 - 192) * 16, oy = 1824 * 16;
    EXPECT_EQ(sent(16 * 7 + 48),
              (std::vector<W>{W::reg(gs_frame_1, g_gs_dbuff[0]), W::reg(gs_xyoffset_1, ox | oy << 32),
                              W::reg(gs_scissor_1, 383u << 16 | std::uint64_t{447} << 48),
                              W::reg(gs_tex1_1, 0x60), W::reg(gs_test_1, 0x3000E), W::reg(gs_texflush, 0),
                              W::reg(gs_prim, 0x106), W::reg(gs_rgbaq, 0x3F80000080000000ull),
                              W::reg(gs_xyz2, ox | oy << 16),
                              W::reg(gs_xyz2, (ox + 384 * 16) | (oy + 448 * 16) << 16)}));
    render_target_present(&g_render_target, g_gif_buf);
    GifRecorder gif;
    ASSERT_TRUE(gif.decode(g_gif_buf, 16 * 3 + 16 * 6));
    ASSERT_EQ(gif.writes.size(), 12u);
    EXPECT_EQ(gif.writes[0], W::reg(gs_scissor_1, 383u << 16 | std::uint64_t{446} << 48));
    const std::vector<GifVertex> v = gif.vertices();
    ASSERT_EQ(v.size(), 4u);
    // The picture starts after the margin of 80 pixels, and the 8 is half a pixel. That half is
    // added to x alone; y starts exactly at the top edge.
    const std::uint32_t left = ox + 80 * 16 + 8;
    EXPECT_EQ((std::vector<std::uint32_t>{v[0].u, v[0].v, v[0].x, v[0].y}),
              (std::vector<std::uint32_t>{448 * 16, 17 * 16, left, static_cast<std::uint32_t>(oy)}));
    EXPECT_EQ((std::vector<std::uint32_t>{v[2].u, v[2].v, v[2].x, v[2].y}),
              (std::vector<std::uint32_t>{0, 241 * 16, left + 224 * 16,
                                          static_cast<std::uint32_t>(oy + 448 * 16)}));
    EXPECT_EQ(v[0].prim, 0x115u);
    g_frame_counter = 0;
}

TEST_F(Display, NarrowedPresentationAndScissor) {
    use(5, 0);
    render_target_present_wide(&g_render_target, g_gif_buf);
    GifRecorder gif;
    ASSERT_TRUE(gif.decode(g_gif_buf, 16 * 8 + 16 * 6));
    // The writes are indexed up to 5 below, so a short packet has to end the test here.
    ASSERT_GE(gif.writes.size(), 7u);
    EXPECT_EQ(gif.writes[0], W::reg(gs_tex1_1, 0x60));
    EXPECT_EQ(gif.writes[4], W::reg(gs_xyoffset_1, std::uint64_t{(2048 - 224) * 16} |
                                              std::uint64_t{1936 * 16} << 32));
    EXPECT_EQ(gif.writes[5], W::reg(gs_scissor_1, 1 | 447u << 16 | std::uint64_t{1} << 32 |
                                              std::uint64_t{223} << 48));
    const std::vector<GifVertex> v = gif.vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].u, 449u * 16);
    // The corner lies 432 pixels into the display: 1824 * 16 + 432 * 16 + 8 = 36104. Its texel is
    // u = 449.
    EXPECT_EQ(v[0].x, (2048u - 224) * 16 + 432 * 16 + 8);
    EXPECT_EQ(v[0].y, 1936u * 16 + 8);
    // The arguments are a corner and a size, while the register holds inclusive limits: x = 10
    // with width 16 ends at 25, and y = 1 with height 223 ends at 223.
    scissor_set(g_gif_buf, 10, 1, 16, 223);
    EXPECT_EQ(sent(32), (std::vector<W>{W::reg(gs_scissor_1, 10 | 25u << 16 | std::uint64_t{1} << 32 |
                                                          std::uint64_t{223} << 48)}));
}

// ---- Wallpaper ----

class Wallpaper : public Display {
protected:
    // The picture table and pixel area are replaced by small ones owned by the fixture. Two
    // pictures can be loaded, one raw and one packed, and two cannot. The globals point into the
    // vectors, so a test that reallocates one has to set its pointer again.
    void SetUp() override {
        Display::SetUp();
        pixels_.assign(200000, 0);
        // Each row is a byte offset, a width and a height. Picture 1 takes the last 20 bytes of
        // the 200000. Picture 2 is too large, and picture 3 needs 32 bytes where 25 are left.
        images_ = {{0, 8, 4}, {199980, 448, 224}, {64, 1024, 1024}, {199975, 8, 4}};
        // Picture 0: 8 x 4 raw pixels of value 3.
        for (int i = 0; i < 32; ++i) pixels_[static_cast<std::size_t>(i)] = 3;
        // Picture 1: packed, runs of 16384 and 8704 words (448 x 224 / 4 in all), then a run
        // header without its word: reading on would find the stream cut short.
        const std::uint32_t stream[] = {0xC0000000u | 16383, 0x05050505, 0x40000000u | 8703,
                                        0x05050505, 0x40000000u | 5};
        // Offset 199980 plus these 20 bytes is exactly the end of the pixel area. A longer stream
        // would be copied past the vector.
        static_assert(sizeof stream == 20);
        std::memcpy(pixels_.data() + 199980, stream, sizeof stream);
        g_sprite_images = images_.data();
        g_sprite_image_count = images_.size();
        g_sprite_pixels = pixels_.data();
        g_sprite_pixels_bytes = pixels_.size();
        // Each colour equals its own index, so an uploaded colour tells which entry it came from.
        for (int i = 0; i < 32; ++i) palette_[i] = static_cast<ArcadeColor>(i);
    }
    // The globals are cleared here because the vectors they point into are destroyed along with
    // the fixture.
    void TearDown() override {
        g_sprite_images = nullptr;
        g_sprite_image_count = 0;
        g_sprite_pixels = nullptr;
        g_sprite_pixels_bytes = 0;
        Display::TearDown();
    }
    std::vector<std::uint8_t> pixels_;
    std::vector<SpriteImage> images_;
    ArcadeColor palette_[32];
};

// The colour table is uploaded 16 to a row with its two middle groups of eight exchanged: entries
// 16 to 23 go to positions 8 to 15, and entries 8 to 15 to positions 16 to 23. Bit 15 is set on
// the way, so entry 8 arrives as 0x8008.
TEST_F(Wallpaper, LoadUploadsThePictureAndItsTableInTableOrder) {
    wallpaper_load(0, palette_);
    auto images = probe_.images();
    ASSERT_EQ(images.count(0x16C0), 1u);
    // The picture is placed 16 texels in from the left and the top, so the last pixel of the 8 x 4
    // picture is at (23, 19).
    EXPECT_EQ(images.at(0x16C0).index_at(16 + 7, 16 + 3), 3);
    ASSERT_EQ(images.count(0x18C0), 1u);
    const GsImage& table = images.at(0x18C0);
    EXPECT_EQ(table.color_at(0, 0), 0x8000);
    EXPECT_EQ(table.color_at(15, 0), 0x8017);  // entry 23 at position 15
    EXPECT_EQ(table.color_at(0, 1), 0x8008);   // entry 8 at position 16
    EXPECT_EQ(table.color_at(8, 0), 0x8010);   // entry 16 at position 8
    EXPECT_EQ(table.color_at(15, 1), 0x801F);  // entry 31 too has bit 15 set
    EXPECT_EQ(g_clut_upload_cbp, 0x18C0u + 4);

    // A packed 448 x 224 picture stops after 25088 words.
    wallpaper_load(1, palette_);
    images = probe_.images();
    EXPECT_EQ(images.at(0x16C0).last_w, 448u);
    EXPECT_EQ(images.at(0x16C0).index_at(16 + 447, 16 + 223), 5);
    const std::uint32_t* unpacked = reinterpret_cast<const std::uint32_t*>(g_image_unpack_buf);
    // Index 25087 is the last word of the picture, so both runs were unpacked in full.
    EXPECT_EQ(unpacked[25087], 0x05050505u);
}

// Picture 2 is too large, picture 3 would read up to byte 200007 of 200000, and 4 and -1 are
// outside the table of four. A refused load must leave both the texture and the table address
// alone.
TEST_F(Wallpaper, PicturesThatDoNotFitAreRefused) {
    wallpaper_load(0, palette_);
    // This made-up address shows whether a load got as far as the colour table. Picture 3 is 8
    // wide like picture 0, so the width alone could not tell them apart.
    g_clut_upload_cbp = 0x1234;
    for (int image : {2, 3, 4, -1}) {
        SCOPED_TRACE(image);
        wallpaper_load(image, palette_);
        EXPECT_EQ(probe_.images().at(0x16C0).last_w, 8u) << "nothing uploaded";
        EXPECT_EQ(g_clut_upload_cbp, 0x1234u);
    }
}

// The menu's wallpapers 0 to 4 are sprite pictures 5301 to 5305; 5 (none) uploads nothing.
TEST_F(Wallpaper, TheMenuWallpapersArePictures5301To5305) {
    // The table needs 5306 entries for 5305 to be a valid index. The five pictures get 32 bytes
    // each from offset 1000 and are filled with 10 to 14, so a texel names its wallpaper.
    images_.assign(5306, SpriteImage{0, 8, 4});
    for (int k = 0; k < 5; ++k) {
        const std::size_t at = 1000 + 32 * static_cast<std::size_t>(k);
        images_[static_cast<std::size_t>(5301 + k)] = {static_cast<std::uint32_t>(at), 8, 4};
        for (std::size_t i = 0; i < 32; ++i) pixels_[at + i] = static_cast<std::uint8_t>(10 + k);
    }
    // The assign above may have moved the table, so the pointer and the count are set again. The
    // pixel vector keeps its size, and its pointer stays good.
    g_sprite_images = images_.data();
    g_sprite_image_count = images_.size();
    for (unsigned n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        menu_wallpaper_load(n);
        EXPECT_EQ(probe_.images().at(0x16C0).index_at(16 + 7, 16 + 3), static_cast<int>(10 + n));
    }
    g_clut_upload_cbp = 0x1234;
    menu_wallpaper_load(5);
    // 14 is the value of wallpaper 4, the last one loaded in the loop.
    EXPECT_EQ(probe_.images().at(0x16C0).index_at(16 + 7, 16 + 3), 14) << "nothing uploaded";
    EXPECT_EQ(g_clut_upload_cbp, 0x1234u);
}

// The display is 512 wide and the turned picture 224, which leaves 144 on each side. The first
// band has a corner at the picture's left edge, 144, and the second one at its right edge, 144 +
// 224 = 368.
TEST_F(Wallpaper, DrawsTwoTurnedBandsOfTheDisplayShape) {
    use(3, 1);  // 512 x 448
    wallpaper_draw(g_gif_buf);
    GifRecorder gif;
    ASSERT_TRUE(gif.decode(g_gif_buf, 32 + 2 * 16 * 6));
    EXPECT_EQ(gif.writes[0], W::reg(gs_tex0_1, 0x20131806253216C0ull));
    const std::vector<GifVertex> v = gif.vertices();
    ASSERT_EQ(v.size(), 8u);
    const std::uint32_t ox = (2048 - 256) * 16 + 8, oy = 1824 * 16;
    // The wallpaper starts at texel 16, so u = 463 is its last column, 16 + 447. Across the band v
    // moves with x: 160 is 16 + 144, and 96 is 144 short of 240, the wallpaper's end in v.
    EXPECT_EQ((std::vector<std::uint32_t>{v[1].x, v[1].y, v[1].u, v[1].v}),
              (std::vector<std::uint32_t>{ox + 144 * 16, oy, 463 * 16, 160 * 16}));
    EXPECT_EQ((std::vector<std::uint32_t>{v[4].x, v[4].y, v[4].u, v[4].v}),
              (std::vector<std::uint32_t>{ox + 368 * 16, oy, 463 * 16, 96 * 16}));
}

}  // namespace render_target_test_cases
