// The tile-font glyph queue and the replay label: normal and two-tile strings, the capacity,
// the rectangles a flush queues, and the label's fade-in, slide and blink cycle.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_queue.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/registers.hpp"
#include "platform/gs/gs.hpp"
#include "tests/game/runtime/video/gs_memory_probe.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/gif_recorder.hpp"

namespace glyph_queue_test_cases {

// Brings the video model up afresh before each test and empties the glyph and rectangle queues,
// because these, the label state and the registers are globals that outlive a test. TearDown also
// checks that the GS emulation reported no error.
class GlyphQueue : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(probe_.ready());
        game_video_reset();
        game_render_target_init();
        upload_video_textures();
        glyph_queue_clear();
        g_quad_count = 0;
        g_paused = 0;
        // A null text sets g_label_fade and g_label_timer back to 0. The fade test counts its
        // frames from there.
        label_draw(nullptr, 0, 0, nullptr);
        saved_mode_ = g_screen_mode;
    }
    void TearDown() override {
        EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
        glyph_queue_clear();
        g_paused = 0;
        g_screen_mode = saved_mode_;
    }
    // The string does not travel as an argument: glyph_queue_add takes it from reg_a0, so that
    // register must be set first. The fixed 7, 99 and 0x60 arrive in the entry as z, extra and
    // brightness.
    void add(const char* text, int x, int y, int two_tile, int alpha = 0x80) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
        glyph_queue_add(x, y, 7, 99, 0x60, alpha, two_tile);
    }
    GsMemoryProbe probe_;
    std::int32_t saved_mode_ = 0;
};

TEST_F(GlyphQueue, NormalFormIsOneGlyphPerCharacterAlongY) {
    static char text[] = "A\x7F\xE0";
    std::uint8_t* const a0 = reinterpret_cast<std::uint8_t*>(text);
    // Marker values: the writer must leave these registers, and reg_a0 itself, as it found them.
    reg_a1 = reinterpret_cast<std::uint8_t*>(0x1234);
    reg_d4 = 0xDEADBEEF;
    reg_a0 = a0;
    glyph_queue_add(10, 20, 7, 99, 0x60, 0x50, 0);
    EXPECT_EQ(reg_a0, a0);
    EXPECT_EQ(reg_a1, reinterpret_cast<std::uint8_t*>(0x1234));
    EXPECT_EQ(reg_d4, 0xDEADBEEFu);
    ASSERT_EQ(g_glyph_queue_count, 3);
    // 0xE0 must arrive as 224. A byte read as a signed char would give a negative code.
    const int codes[] = {'A', 0x7F, 0xE0};
    for (int i = 0; i < 3; ++i) {
        const GlyphQueueEntry& g = g_glyph_queue[i];
        EXPECT_EQ((std::vector<int>{g.x, g.y, g.extra, g.code, g.z, g.alpha, g.brightness}),
                  (std::vector<int>{10, 20 + 8 * i, 99, codes[i], 7, 0x50, 0x60}));
    }
    add("", 0, 0, 0);
    EXPECT_EQ(g_glyph_queue_count, 3) << "an empty string adds nothing";
}

TEST_F(GlyphQueue, TwoTileFormTakesTheWideCodes) {
    add("REPLAY", 50, 30, 1);
    ASSERT_EQ(g_glyph_queue_count, 12);
    // 'R' = 82: k = 50, 128 + 32 x 3 + 2 = 226.
    EXPECT_EQ(g_glyph_queue[0].code, 226);
    // The second tile's code is 16 further on, 226 + 16 = 242, and it sits 8 lower in x, at 42.
    // The next character moves on by 8 in y, as in the normal form.
    EXPECT_EQ(g_glyph_queue[1].code, 242);
    EXPECT_EQ((std::vector<int>{g_glyph_queue[0].x, g_glyph_queue[0].y, g_glyph_queue[1].x,
                                g_glyph_queue[1].y, g_glyph_queue[2].y}),
              (std::vector<int>{50, 30, 42, 30, 38}));
    EXPECT_EQ(g_wide_font_codes[0], 0x80);
    // The last of the 96 entries by the same rule: k = 95 is 5 x 16 + 15, so 128 + 32 x 5 + 15 =
    // 303 = 0x12F.
    EXPECT_EQ(g_wide_font_codes[95], 0x12F);
    glyph_queue_clear();
    // The literal is split because B is a hex digit and would otherwise be read as part of the
    // \x80 escape. B is character 3, so its y is 3 x 8 = 24, and its first tile is entry 2, right
    // after the two of A.
    add("A\x1F\x80" "B", 0, 0, 1);  // characters outside 32-127 take their place, add nothing
    ASSERT_EQ(g_glyph_queue_count, 4);
    EXPECT_EQ(g_glyph_queue[2].y, 24);
}

TEST_F(GlyphQueue, GlyphsPastTheCapacityAreDropped) {
    const std::string text(600, 'x');
    // 600 characters ask for 1200 entries. At two per character, the last entry kept belongs to
    // character 511, which is where its y comes from.
    add(text.c_str(), 0, 0, 1);
    EXPECT_EQ(g_glyph_queue_count, static_cast<int>(GLYPH_QUEUE_CAPACITY));
    EXPECT_EQ(g_glyph_queue[GLYPH_QUEUE_CAPACITY - 1].y, 511 * 8);
}

TEST_F(GlyphQueue, FlushQueuesOneRectanglePerGlyphAndKeepsThem) {
    add("\x7E\x7D", 3, 4, 0, 0x30);
    glyph_queue_flush();
    // The rectangle count is back at 0 after the flush, but the entries remain in g_quad_queue, so
    // the test can still read them.
    EXPECT_EQ(g_quad_count, 0u);
    EXPECT_EQ(g_glyph_queue_count, 2);
    const QuadQueueEntry& e0 = g_quad_queue[0];
    EXPECT_EQ((std::vector<int>{e0.x[0], e0.y[0], e0.x[1], e0.y[1], e0.u[0], e0.v[0], e0.u[1],
                                e0.v[1]}),
              (std::vector<int>{3, 4, 11, 12, 8, 16, 16, 24}));
    // The two codes straddle a row end: 125 gives u = 8 + 125 x 8 = 1008, while 126 is back at u =
    // 8 with v = 16.
    EXPECT_EQ(g_quad_queue[1].u[0], 1008);
    EXPECT_EQ(e0.clut, 0x3830u);
    EXPECT_EQ(e0.tex, 0x1E40u);
    EXPECT_EQ(e0.mode, QUAD_MODE_TILES4);
    EXPECT_EQ(e0.alpha, 0x30);
    EXPECT_EQ(e0.brightness, 0x60);
    EXPECT_EQ(e0.z, 7);
    // A second flush without a clear draws the same glyphs again.
    std::memset(g_quad_queue, 0, sizeof(QuadQueueEntry) * 2);
    glyph_queue_flush();
    EXPECT_EQ(g_quad_queue[1].u[0], 1008);
    glyph_queue_clear();
    // Zeroed again so that a missing glyph shows: drawing 0x7E would put 8 in u[0].
    std::memset(g_quad_queue, 0, sizeof(QuadQueueEntry));
    glyph_queue_flush();
    EXPECT_EQ(g_quad_queue[0].u[0], 0) << "an empty queue draws nothing";
}

// The label's box is the first packet of each frame, at the start of the packet buffer.
std::vector<GifVertex> box_vertices() {
    GifRecorder gif;
    // The box chain: DMA tag, 12 quadwords, end tag.
    EXPECT_TRUE(gif.decode(g_gif_buf + 16, 12 * 16));
    return gif.vertices();
}

TEST_F(GlyphQueue, LabelFadesInItsBoxBeforeAnyText) {
    g_screen_mode = 3;
    for (int frame = 0; frame < 96; ++frame) {
        glyph_queue_clear();
        label_draw(&g_render_target, 2, 144, "REPLAY");
        EXPECT_EQ(g_label_fade, frame + 1);
        EXPECT_EQ(g_glyph_queue_count, 0) << frame;
    }
    // Taken before the next label_draw, since the packet buffer is reused. The 96th call left the
    // fade at 96 and the box at alpha 95, one less.
    const std::vector<GifVertex> box = box_vertices();
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(box[0].a, 95);
    // 17 x 64: from (2, 128) to (19, 192) (the shaded box reaches 8 further at its low-Y edge).
    EXPECT_EQ(box[0].x, (2u + 1792) * 16 + 8);
    EXPECT_EQ(box[0].y, (128u + 1936) * 16 + 8);
    EXPECT_EQ(box[2].x, (19u + 1792) * 16 + 8);
    EXPECT_EQ(box[1].y, (128u + 64 + 8 + 1936) * 16 + 8);
    EXPECT_EQ(g_label_timer, 0);
    label_draw(&g_render_target, 2, 144, "REPLAY");
    // With the fade complete, this 97th call is the first to advance the cycle and to queue text:
    // six characters of two tiles each.
    EXPECT_EQ(g_label_timer, 1);
    EXPECT_EQ(g_glyph_queue_count, 12);
}

TEST_F(GlyphQueue, LabelCycleSlidesThenBlinksOver256Frames) {
    g_screen_mode = 0;
    // Starts with the fade complete, so the first call already draws text and call t is step t of
    // the cycle.
    g_label_fade = 96;
    struct Seen {
        int x, alpha;
    };
    std::vector<Seen> seen;
    for (int frame = 1; frame <= 257; ++frame) {
        label_draw(&g_render_target, 2, 144, "OVERRIDE");
        // The loop never clears the glyph queue. Entry 0 has to be this call's first glyph, so
        // label_draw must not append behind the glyphs of the call before.
        seen.push_back({g_glyph_queue[0].x, g_glyph_queue[0].alpha});
    }
    const auto at = [&](int t) { return seen[static_cast<std::size_t>(t - 1)]; };
    EXPECT_EQ(at(1).x, 2 + 8 + 0 - 15);
    // The slide moves one pixel every two frames: 63 / 2 rounds down to 31, giving x = 26, and at
    // 64 it is back at -5.
    EXPECT_EQ(at(63).x, 2 + 8 + 31 - 15);
    EXPECT_EQ(at(64).x, 2 + 8 + 0 - 15);  // the second slide
    EXPECT_EQ(at(127).alpha, 0x80);
    EXPECT_EQ(at(128).alpha, 0);          // turns from opaque to 0, then fades in
    EXPECT_EQ(at(128).x, 10);
    // Alpha changes by 2 a frame: (191 - 128) x 2 = 126 on the way up, and 127 - (255 - 192) x 2 =
    // 1 on the way down.
    EXPECT_EQ(at(191).alpha, 126);
    EXPECT_EQ(at(192).alpha, 127);        // fades out to 1
    EXPECT_EQ(at(255).alpha, 1);
    EXPECT_EQ(at(256).alpha, 0x80);       // the cycle starts again
    EXPECT_EQ(at(256).x, 2 + 8 - 15);
    EXPECT_EQ(at(257).x, 2 + 8 + 0 - 15);
    EXPECT_EQ(g_label_timer, 1);

    // Paused: drawn, but the cycle stands still.
    g_paused = 1;
    label_draw(&g_render_target, 2, 144, "OVERRIDE");
    EXPECT_EQ(g_label_timer, 1);
    EXPECT_EQ(g_glyph_queue_count, 16);
    // A null text restarts the fade and the cycle.
    label_draw(nullptr, 2, 144, nullptr);
    EXPECT_EQ(g_label_timer, 0);
    EXPECT_EQ(g_label_fade, 0);
}

TEST_F(GlyphQueue, LabelClipsToItsBandAndRestoresTheScissor) {
    g_screen_mode = 0;
    g_screen_wide = 1;
    display_reset();  // margin 96
    g_label_fade = 96;
    label_draw(&g_render_target, 2, 144, "REPLAY");
    // The last packet restores the game's scissor.
    GifRecorder gif;
    // These 32 bytes are one GIF tag and a single register write.
    ASSERT_TRUE(gif.decode(g_gif_buf, 32));
    // Register 0x40 is the scissor: x from 97 to 543 and y from 1 to 223. The margin shifts both x
    // limits, 1 + 96 and 447 + 96.
    EXPECT_EQ(gif.writes, (std::vector<GifWrite>{GifWrite::reg(
                              0x40, 97 | 543u << 16 | std::uint64_t{1} << 32 |
                                        std::uint64_t{223} << 48)}));
    // TearDown restores only the screen mode, so the wide flag is put back here. In mode 3 the
    // scissor becomes the render target's full 512 x 256.
    g_screen_wide = 0;
    g_screen_mode = 3;
    display_reset();
    label_draw(&g_render_target, 2, 144, "REPLAY");
    GifRecorder target;
    ASSERT_TRUE(target.decode(g_gif_buf, 32));
    EXPECT_EQ(target.writes, (std::vector<GifWrite>{GifWrite::reg(
                                 0x40, 511u << 16 | std::uint64_t{255} << 48)}));

    // A screen mode outside the table draws as mode 0, straight into the display (margin 0).
    g_screen_mode = 9;
    display_reset();
    label_draw(&g_render_target, 2, 144, "REPLAY");
    GifRecorder outside;
    ASSERT_TRUE(outside.decode(g_gif_buf, 32));
    EXPECT_EQ(outside.writes, (std::vector<GifWrite>{GifWrite::reg(
                                  0x40, 1 | 447u << 16 | std::uint64_t{1} << 32 | std::uint64_t{223} << 48)}));
}

}  // namespace glyph_queue_test_cases
