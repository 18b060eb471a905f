// The quad queue's packets and flush, and the text layer, background layer and splash draws that
// fill it: the packet words of one rectangle per texture layout, six rectangles to a packet in
// alternating halves, the tile positions and texels the layers produce.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/video/gfx.hpp"
#if !EMBER_EDITION
#include "game/frontend/splash.hpp"
#endif
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/quad_queue.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/runtime/video/tile_draw.hpp"
#include "platform/gs/gs.hpp"
#include "tests/game/runtime/video/gs_memory_probe.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/gif_recorder.hpp"

namespace quad_queue_test_cases {

// A packet is made of 16-byte quadwords, and half 0 or 1 picks the low or high 8 bytes of one, so
// word(buffer, 16, 0) starts at byte 256. The copy through memcpy reads the bytes without needing
// the pointer to be a 64-bit one.
std::uint64_t word(const std::uint8_t* at, int qword, int half) {
    std::uint64_t w = 0;
    std::memcpy(&w, at + 16 * qword + 8 * half, 8);
    return w;
}

// The entry starts zeroed, so whatever quad_set_rect does not write stays 0 until the test sets
// it. The corners are passed in drawing order and may run backwards, which is how a mirrored
// rectangle is written.
QuadQueueEntry entry(int x0, int y0, int x1, int y1, int u0, int v0, int u1, int v1) {
    QuadQueueEntry e{};
    quad_set_rect(e, x0, y0, x1, y1, u0, v0, u1, v1);
    return e;
}

// Each test begins with a reset video state, uploaded textures and an empty queue. The count is
// cleared last, so nothing the uploads may do can leave rectangles behind for the test.
class QuadQueue : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(probe_.ready());
        game_video_reset();
        upload_video_textures();
        g_quad_count = 0;
    }
    void TearDown() override { EXPECT_TRUE(pc_gs_ok()) << SDL_GetError(); }
    GsMemoryProbe probe_;
};

TEST(QuadPacket, OneRectangleOfEachLayout) {
    struct Case {
        std::uint16_t mode;
        std::uint32_t tex, clut;
        std::uint64_t tex0;
    };
    // The expected texture word is built from the same two values the entry gets: tex in the low
    // bits and clut from bit 37 up. The remaining bits depend on the mode alone. In the second row
    // the table base 0x36B0 + 8 becomes 0x36B8 in both places.
    const Case cases[] = {
        {QUAD_MODE_TILES4, 0x1E40, 0x37B3,
         0x2010000680000000ull | 0x29440000 | 0x1E40 | std::uint64_t{0x37B3} << 37},
        {QUAD_MODE_PICTURE8, 0x1A40, 0x36B0 + 8,
         0x2010000640000000ull | 0x25320000 | 0x1A40 | std::uint64_t{0x36B8} << 37},
        {QUAD_MODE_EXPLOSION8, 0x2A40, 0x3750,
         0x2010000640000000ull | 0x29340000 | 0x2A40 | std::uint64_t{0x3750} << 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Entry 3, not 0, proves that the first index passed to quad_build_packet is honoured. The
        // rectangle starts at x = -1 and its u runs down from 1016 to 1008, so a negative position
        // and a mirrored texture are covered together.
        g_quad_queue[3] = entry(-1, 16, 7, 24, 1016, 8, 1008, 16);
        g_quad_queue[3].z = 20;
        g_quad_queue[3].tex = c.tex;
        g_quad_queue[3].clut = c.clut;
        g_quad_queue[3].mode = c.mode;
        g_quad_queue[3].alpha = 0x40;
        g_quad_queue[3].brightness = 0x70;
        // Seventeen quadwords: the leading tag, 15 of data and the end tag. The returned size is
        // 16 quadwords because the end tag is not counted, though it is written.
        alignas(16) std::uint8_t buffer[16 * 17] = {};
        ASSERT_EQ(quad_build_packet(buffer, 3, 1), 16u * 16u);
        EXPECT_EQ(word(buffer, 0, 0), 0x1000000Fu);  // cnt, 15 quadwords
        // The first row is a tag for seven register writes, which are the next seven rows. The
        // ninth row is a tag for one loop of six registers: colour, texel and position for each of
        // the two corners. That gives 1 + 7 + 1 + 6 = 15. Positions and texels have four fraction
        // bits, and positions also get half a pixel: x = -1 becomes (-1 + 1792) * 16 + 8 = 28664,
        // while u = 1016 becomes 16256.
        const std::uint64_t want[15][2] = {
            {0x1000000000008007ull, 0x0E},
            {0, 0x3F},
            {c.tex0, 0x06},
            {0, 0x14},
            {0, 0x08},
            {0x3000F, 0x47},
            {0x8000000000ull, 0x3B},
            {0x44, 0x42},
            {0x60AB400000008001ull, 0x431431},
            {0x70 | std::uint64_t{0x70} << 32, 0x70 | std::uint64_t{0x40} << 32},
            {1016 * 16 | std::uint64_t{8 * 16} << 32, 0},
            {((-1 + 1792) * 16 + 8) | std::uint64_t{(16 + 1936) * 16 + 8} << 32, 20 << 4},
            {0x70 | std::uint64_t{0x70} << 32, 0x70 | std::uint64_t{0x40} << 32},
            {1008 * 16 | std::uint64_t{16 * 16} << 32, 0},
            {((7 + 1792) * 16 + 8) | std::uint64_t{(24 + 1936) * 16 + 8} << 32, 20 << 4},
        };
        // Data row q is at quadword q + 1, behind the leading tag.
        for (int q = 0; q < 15; ++q) {
            EXPECT_EQ(word(buffer, q + 1, 0), want[q][0]) << "quadword " << q;
            EXPECT_EQ(word(buffer, q + 1, 1), want[q][1]) << "quadword " << q;
        }
        EXPECT_EQ(word(buffer, 16, 0), 0x70000000u);  // the end tag follows
    }
}

TEST(QuadPacket, NoRectanglesIsAnEmptyTagAndTheEnd) {
    // The 0xAA fill makes sure that both tags were really written and are not just memory that
    // happened to hold the right value.
    alignas(16) std::uint8_t buffer[64];
    std::memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(quad_build_packet(buffer, 0, 0), 16u);
    // A negative count gives the same packet as zero.
    EXPECT_EQ(quad_build_packet(buffer, 0, -3), 16u);
    EXPECT_EQ(word(buffer, 0, 0), 0x10000000u);
    EXPECT_EQ(word(buffer, 1, 0), 0x70000000u);
    GifRecorder gif;
    EXPECT_TRUE(gif.decode(buffer + 16, 0));
}

// A packet takes at most six rectangles, so 13 make three sends. The halves are 65536 bytes apart
// and take turns, starting with half 0, so the third packet lands on top of the first. What stays
// in the buffer after the flush shows which rectangles went where.
TEST_F(QuadQueue, ThirteenRectanglesGoAsSixSixAndOneInHalvesZeroOneZero) {
    for (int i = 0; i < 13; ++i) {
        // Each rectangle sits at x = 8 * i, so the x in a packet tells which queue entry it came
        // from.
        g_quad_queue[i] = entry(8 * i, 0, 8 * i + 8, 8, 8, 8, 16, 16);
        g_quad_queue[i].tex = 0x1E40;
        g_quad_queue[i].clut = 0x37B0;
        g_quad_queue[i].alpha = 0x80;
        g_quad_queue[i].brightness = 0x80;
    }
    g_quad_count = 13;
    // Clearing the buffer first rules out matches with words left by earlier sends.
    std::memset(g_gif_buf, 0, GIF_BUF_BYTES);
    quad_flush();
    EXPECT_EQ(g_quad_count, 0u);
    const std::uint8_t* half0 = g_gif_buf;
    const std::uint8_t* half1 = g_gif_buf + 65536;
    // Half 1 holds the second packet: rectangles 6 to 11.
    EXPECT_EQ(word(half1, 0, 0), 0x10000000u + 90);
    // Six rectangles of 15 quadwords follow the leading tag, so the end tag is at quadword 1 + 90
    // = 91.
    EXPECT_EQ(word(half1, 91, 0), 0x70000000u);
    // Within a rectangle's 15 quadwords the first corner's position is number 11, and the tag adds
    // one. The low 16 bits are x: rectangle 6 gives (48 + 1792) * 16 + 8 = 29448.
    EXPECT_EQ(word(half1, 1 + 11, 0) & 0xFFFF, (8u * 6 + 1792) * 16 + 8);
    // Half 0 holds the last packet (rectangle 12) over the first, whose rectangles 1 to 5 are
    // still there behind the new end tag.
    EXPECT_EQ(word(half0, 0, 0), 0x10000000u + 15);
    EXPECT_EQ(word(half0, 1 + 11, 0) & 0xFFFF, (8u * 12 + 1792) * 16 + 8);
    EXPECT_EQ(word(half0, 16, 0), 0x70000000u);
    // Rectangle 1 of the first packet begins 15 quadwords after rectangle 0. The short last packet
    // covered only rectangle 0 and put its end tag on the first quadword of rectangle 1, so the
    // position further on survives.
    EXPECT_EQ(word(half0, 1 + 15 + 11, 0) & 0xFFFF, (8u * 1 + 1792) * 16 + 8);
    EXPECT_EQ(word(half0, 1 + 5 * 15 + 11, 0) & 0xFFFF, (8u * 5 + 1792) * 16 + 8);
}

// The last free entry is still handed out. After that the caller gets a null pointer and the count
// stays at the capacity, so callers have to check the result before writing to it.
TEST_F(QuadQueue, AFullQueueCountsNoMore) {
    g_quad_count = QUAD_QUEUE_CAPACITY - 1;
    EXPECT_EQ(quad_queue_next(), &g_quad_queue[QUAD_QUEUE_CAPACITY - 1]);
    EXPECT_EQ(quad_queue_next(), nullptr);
    EXPECT_EQ(g_quad_count, QUAD_QUEUE_CAPACITY);
    // The count is put back to zero so that the made-up full queue is never sent.
    g_quad_count = 0;
}

// ---- Text layer ----

class TextLayerDraw : public QuadQueue {
protected:
    // The base set-up runs first, so the layer is cleared after the video reset and the test sees
    // only the cells it writes itself.
    void SetUp() override {
        QuadQueue::SetUp();
        std::memset(g_text_layer, 0, sizeof g_text_layer);
    }
    void TearDown() override {
        std::memset(g_text_layer, 0, sizeof g_text_layer);
        QuadQueue::TearDown();
    }
    // Draws the layer and returns the rectangles it queued (the queue keeps them after the send).
    std::vector<QuadQueueEntry> draw(std::uint32_t& last) {
        g_quad_count = 77;  // the draw starts from entry 0 whatever was queued
        // The 0xEE fill marks entries the draw did not touch: their mode reads 0xEEEE, which ends
        // the copy loop below. The loop looks at 40 entries at most, so a test that queues more
        // must raise both numbers.
        std::memset(g_quad_queue, 0xEE, sizeof(QuadQueueEntry) * 40);
        text_layer_draw();
        // The draw leaves a cell word in this register, so it is saved before anything else can
        // run.
        last = reg_d0;
        std::vector<QuadQueueEntry> out;
        for (int i = 0; i < 40 && g_quad_queue[i].mode != 0xEEEE; ++i) out.push_back(g_quad_queue[i]);
        return out;
    }
};

// The expected values follow from the cell index and the code. The index gives x = 8 * (index %
// 64) - 1 and y = 8 * (index / 64). The texture holds 126 tiles in a row behind an 8-texel border:
// code 125 is at u = 8 + 8 * 125 = 1008, v = 8, and code 126 wraps to u = 8, v = 16.
TEST_F(TextLayerDraw, EmptyCellsDrawNothingAndTileCodesFindTheirTexels) {
    g_text_layer[0] = 0xC0000000;              // empty, like 0
    g_text_layer[64 * 2 + 5] = 0x007E0006;     // code 126, table 3: column 2, row 5
    g_text_layer[64 * 31 + 63] = 0x007D0000;   // code 125: the last cell
    g_text_layer[64 * 1 + 0] = 0x40000000;     // code 0 (bit 30 is not part of the code)
    std::uint32_t last = 0;
    const std::vector<QuadQueueEntry> q = draw(last);
    EXPECT_EQ(last, 0x007D0000u);
    // This must stop the test on failure, since the entries are indexed below.
    ASSERT_EQ(q.size(), 3u);
    // In index order: cell 64 (tile 0), then 133, then 2047.
    EXPECT_EQ(q[0].u[0], 8);
    EXPECT_EQ(q[0].v[0], 8);
    EXPECT_EQ(q[0].x[0], -1);
    EXPECT_EQ(q[0].y[0], 8);
    const QuadQueueEntry& t126 = q[1];
    EXPECT_EQ((std::vector<int>{t126.x[0], t126.x[1], t126.y[0], t126.y[1]}),
              (std::vector<int>{8 * 5 - 1, 8 * 5 + 7, 16, 24}));
    EXPECT_EQ((std::vector<int>{t126.u[0], t126.u[1], t126.v[0], t126.v[1]}),
              (std::vector<int>{8, 16, 16, 24}));
    EXPECT_EQ(t126.clut, 0x37B3u);
    EXPECT_EQ(t126.tex, 0x1E40u);
    EXPECT_EQ(t126.z, 20);
    EXPECT_EQ(t126.mode, QUAD_MODE_TILES4);
    EXPECT_EQ(t126.alpha, 0x80);
    EXPECT_EQ(t126.brightness, 0x80);
    const QuadQueueEntry& t125 = q[2];
    EXPECT_EQ((std::vector<int>{t125.u[0], t125.u[1], t125.v[0], t125.v[1]}),
              (std::vector<int>{1008, 1016, 8, 16}));
    EXPECT_EQ((std::vector<int>{t125.x[0], t125.y[0]}), (std::vector<int>{8 * 63 - 1, 8 * 31}));
    // The draw sends its own rectangles, so the queue is empty again when it returns.
    EXPECT_EQ(g_quad_count, 0u);
}

// Bit 0x40 swaps the two u values and bit 0x80 the two v values, while the position is not
// involved. Code 1 covers u 16 to 24 and v 8 to 16, so with both bits set it runs from (24, 16) to
// (16, 8).
TEST_F(TextLayerDraw, MirrorBitsSwapTheCorners) {
    struct Case {
        std::uint32_t flips;
        int u0, u1, v0, v1;
    };
    const Case cases[] = {{0x00, 16, 24, 8, 16}, {0x40, 24, 16, 8, 16},
                          {0x80, 16, 24, 16, 8}, {0xC0, 24, 16, 16, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flips);
        // The same cell is overwritten in each round, so one rectangle is expected every time.
        g_text_layer[10] = 0x00010000 | c.flips;
        std::uint32_t last = 0;
        const std::vector<QuadQueueEntry> q = draw(last);
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ((std::vector<int>{q[0].u[0], q[0].u[1], q[0].v[0], q[0].v[1]}),
                  (std::vector<int>{c.u0, c.u1, c.v0, c.v1}));
    }
}

#if !EMBER_EDITION
// The cell index is 64 * column + row in the test's terms. The top call clears column 13 but
// leaves 14. The bottom call then clears 14 and 26 and leaves 27. Row 53 is the neighbour that
// must survive both.
TEST_F(TextLayerDraw, EdgeClearsEmptyRows54And55OfTheirColumns) {
    for (TileCell& c : g_text_layer) c = 0x00200000;
    text_layer_clear_edge_top();
    EXPECT_EQ(g_text_layer[13 * 64 + 54], 0u);
    EXPECT_EQ(g_text_layer[13 * 64 + 55], 0u);
    EXPECT_EQ(g_text_layer[14 * 64 + 54], 0x00200000u);
    text_layer_clear_edge_bottom();
    EXPECT_EQ(g_text_layer[14 * 64 + 54], 0u);
    EXPECT_EQ(g_text_layer[26 * 64 + 55], 0u);
    EXPECT_EQ(g_text_layer[27 * 64 + 55], 0x00200000u);
    EXPECT_EQ(g_text_layer[0 * 64 + 53], 0x00200000u);
}
#endif

// ---- Background layer ----

class BgLayerDraw : public QuadQueue {
protected:
    // The glyph cache is initialised again so that no tile from an earlier test still owns a slot.
    // With the offsets cleared, codes above 7 point at offset 0, which is tile 0's data.
    void SetUp() override {
        QuadQueue::SetUp();
        glyph_cache_init();
        std::memset(g_bg_layer, 0, sizeof g_bg_layer);
        std::memset(g_bg_tile_offsets, 0, sizeof g_bg_tile_offsets);
        // Tile code c's raw pixels at 1024 c, every pixel c.
        for (std::size_t c = 0; c < 8; ++c) {
            g_bg_tile_offsets[c] = static_cast<std::int32_t>(1024 * c);
            // A tile is 32 x 32 pixels of one byte, 1024 in all. Filling it with its own code lets
            // a single texel tell which tile was uploaded.
            std::memset(g_bg_tile_pixels + 1024 * c, static_cast<int>(c), 1024);
        }
        g_bg_scroll_x = 0;
        g_bg_scroll_y = 0;
    }
    void TearDown() override {
        std::memset(g_bg_layer, 0, sizeof g_bg_layer);
        g_bg_scroll_x = g_bg_scroll_y = 0;
        QuadQueue::TearDown();
    }
    std::vector<QuadQueueEntry> draw() {
        std::memset(g_quad_queue, 0xEE, sizeof(QuadQueueEntry) * 140);
        bg_layer_draw();
        std::vector<QuadQueueEntry> out;
        for (int i = 0; i < 140 && g_quad_queue[i].mode != 0xEEEE; ++i) out.push_back(g_quad_queue[i]);
        return out;
    }
};

// 2047 is 63 * 32 + 31, so the first column drawn is 63, with 31 of its pixels off the left edge.
// Fifteen columns are needed: the last spans x = 417 to 449 and so reaches past 448. A vertical
// scroll of -5 moves row 2 from y = 64 down to 69.
TEST_F(BgLayerDraw, ScrollOf2047StartsAtColumn63AndWraps) {
    // The codes run from 1 to 7 and repeat, so no cell of this row is empty and several columns
    // share a cached tile.
    for (std::uint32_t col = 0; col < 64; ++col) g_bg_layer[2 * 64 + col] = ((col % 7) + 1) << 16 | 4;
    g_bg_scroll_x = 2047;
    g_bg_scroll_y = static_cast<std::uint16_t>(-5);
    const std::vector<QuadQueueEntry> q = draw();
    ASSERT_EQ(q.size(), 15u);
    for (int k = 0; k < 15; ++k) {
        SCOPED_TRACE(k);
        // k = 0 is column 63 and k = 1 wraps to column 0.
        const int column = (63 + k) % 64;
        const int code = column % 7 + 1;
        // The map turns a code into a slot number, and the slot gives the texel position. The test
        // looks it up because the slot a code gets is the cache's choice.
        const GlyphCacheCell& slot = glyph_cache_sub_cell(g_glyph_cache_sub_map[code]);
        EXPECT_EQ(q[k].x[0], 32 * k - 31);
        EXPECT_EQ(q[k].x[1], 32 * k + 1);
        EXPECT_EQ(q[k].y[0], 64 + 5);
        EXPECT_EQ(q[k].y[1], 96 + 5);
        EXPECT_EQ(q[k].u[0], slot.u);
        EXPECT_EQ(q[k].v[1], slot.v + 32);
        EXPECT_EQ(q[k].clut, 0x36B0u + 4 * 2);
        EXPECT_EQ(q[k].tex, 0x1A40u);
        EXPECT_EQ(q[k].mode, QUAD_MODE_PICTURE8);
        EXPECT_EQ(q[k].z, 1);
    }
    // Each code was uploaded into its cache slot once.
    const auto images = probe_.images();
    ASSERT_EQ(images.count(0x1A40), 1u);
    const GsImage& page = images.at(0x1A40);
    for (int code = 1; code <= 7; ++code) {
        const GlyphCacheCell& slot = glyph_cache_sub_cell(g_glyph_cache_sub_map[code]);
        // The last texel of the slot is checked, so the tile must have arrived up to its far
        // corner.
        EXPECT_EQ(page.index_at(slot.u + 31, slot.v + 31), code);
    }
}

// Of the five cells set, two are drawn: code 4095 in column 0 and code 5 in column 3. The skipped
// ones leave no gap in the queue, so column 3 is the second entry.
TEST_F(BgLayerDraw, CodesBeyondTheCacheOrWithBadDataDrawNothing) {
    g_bg_layer[0] = 4095u << 16;    // beyond the offsets with data: offset 0, tile 0's pixels
    g_bg_layer[1] = 4096u << 16;    // beyond the cache's keys
    g_bg_layer[2] = 8191u << 16;
    g_bg_layer[3] = 5u << 16;
    g_bg_tile_offsets[6] = -4;      // outside the pixel area
    g_bg_layer[4] = 6u << 16;
    const std::vector<QuadQueueEntry> q = draw();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].x[0], 0);
    EXPECT_EQ(q[1].x[0], 3 * 32);
    EXPECT_LT(g_glyph_cache_sub_map[6], 0) << "a tile with bad data keeps no cache slot";
}

#if !EMBER_EDITION
TEST_F(QuadQueue, SplashCoversTheGamePictureWhileVisible) {
    g_splash_visible = 0;
    // The entry is zeroed so that a draw while hidden would show up as a non-zero right edge.
    std::memset(g_quad_queue, 0, sizeof(QuadQueueEntry));
    splash_image_draw();
    EXPECT_EQ(g_quad_queue[0].x[1], 0);
    g_splash_visible = 1;
    splash_image_draw();
    g_splash_visible = 0;
    const QuadQueueEntry& e = g_quad_queue[0];
    EXPECT_EQ((std::vector<int>{e.x[0], e.y[0], e.x[1], e.y[1], e.u[1], e.v[1]}),
              (std::vector<int>{0, 0, 448, 224, 448, 224}));
    EXPECT_EQ(e.clut, 0x3836u);
    EXPECT_EQ(e.tex, 0x2240u);
    EXPECT_EQ(e.z, 1);
}
#endif

}  // namespace quad_queue_test_cases
