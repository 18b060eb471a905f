// Flat and shaded boxes and the menu frames, against the GS recorder of the text tests.
#include "game/runtime/text/boxes.hpp"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/text/menu_frames.hpp"
#include "game/runtime/text/text.hpp"
#include "game/runtime/text/text_font.hpp"
#include "tests/game/runtime/text/text_gs_recorder.hpp"

namespace {

using Events = std::vector<std::string>;
// The PRIM value expected on the vertices of both the flat and the shaded box.
constexpr std::uint64_t prim_box = 0x14C;

// 1/16 pixel, on the pixel centre.
constexpr std::uint32_t gs_x(int x) { return static_cast<std::uint32_t>((x + 1792) * 16 + 8); }
// Pixel 0 becomes (0 + 1936) * 16 + 8 = 30984, and pixel 20 becomes 31304.
constexpr std::uint32_t gs_y(int y) { return static_cast<std::uint32_t>((y + 1936) * 16 + 8); }

class Boxes : public testing::Test {
protected:
    static void SetUpTestSuite() { font_init(); }
    // The glyph cache is emptied so that a tile's first use in a test is an upload again. The
    // recorder is cleared last, so nothing from the setup can count as an event.
    void SetUp() override {
        glyph_cache_init();
        text_queue_clear_all();
        text_gs::clear();
    }
};

TEST_F(Boxes, ColorBoxIsOneFlatStripSentAndWaitedFor) {
    gfx_draw_color_box(0, 0, 10, 20, 1, 0x80, 255, 0, 0);
    EXPECT_EQ(text_gs::events, (Events{"send", "sync"}));
    ASSERT_EQ(text_gs::sends.size(), 1u);
    const text_gs::Send& send = text_gs::sends[0];
    EXPECT_TRUE(send.decoded);
    EXPECT_EQ(send.address, g_gif_buf);
    EXPECT_EQ(send.chain.size(), BOX_PACKET_BYTES);
    // Register state has to precede the vertices it applies to, so these three writes are expected
    // first and in this order.
    const std::vector<GifWrite> state{GifWrite::reg(gs_texflush, 0), GifWrite::reg(gs_alpha_1, 0x44),
                                      GifWrite::reg(gs_prim, prim_box)};
    ASSERT_GE(send.gif.writes.size(), 3u);
    EXPECT_EQ(std::vector<GifWrite>(send.gif.writes.begin(), send.gif.writes.begin() + 3), state);
    const auto v = send.gif.vertices();
    const GifVertex expected[] = {
        {prim_box, 255, 0, 0, 0x80, 0, 0, 28680, 30984},
        {prim_box, 255, 0, 0, 0x80, 0, 0, 28680, 31304},
        {prim_box, 255, 0, 0, 0x80, 0, 0, 28840, 30984},
        {prim_box, 255, 0, 0, 0x80, 0, 0, 28840, 31304},
    };
    ASSERT_EQ(v.size(), 4u);
    // The strip runs top left, bottom left, top right, bottom right; the box at 0,0 of 10 by 20
    // pixels ends at 28840, 31304.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], expected[i]) << i;
    for (const GifWrite& w : send.gif.writes) {
        if (w.kind == GifWrite::Kind::packed && w.address == gif_desc_xyzf2) {
            // The depth sits above the low four bits of the upper half, and equals the fifth
            // argument of the call.
            EXPECT_EQ(w.high >> 4, 1u) << "depth";
        }
    }
}

TEST_F(Boxes, ShadedBoxIsShearedAndShadedDownward) {
    gfx_draw_shaded_box(10, 10, 100, 20, 2, 0x60);
    ASSERT_EQ(text_gs::sends.size(), 1u);
    const auto v = text_gs::sends[0].gif.vertices();
    // The right edge lies 4 pixels lower than the left, and a height argument of 20 gives sides 28
    // pixels tall. Red falls from 0x7F at the top to 0x5F at the bottom.
    const GifVertex expected[] = {
        {prim_box, 0x7F, 0, 0, 0x60, 0, 0, gs_x(10), gs_y(10)},
        {prim_box, 0x5F, 0, 0, 0x60, 0, 0, gs_x(10), gs_y(38)},
        {prim_box, 0x7F, 0, 0, 0x60, 0, 0, gs_x(110), gs_y(14)},
        {prim_box, 0x5F, 0, 0, 0x60, 0, 0, gs_x(110), gs_y(42)},
    };
    ASSERT_EQ(v.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], expected[i]) << i;
}

// ---- Menu frames ----

struct Tile {
    int glyph, x, y;
    bool operator==(const Tile&) const = default;
};

// Queue entries hold texture positions, not glyph numbers. Dividing u and v by the cell size gives
// column and row, and the key of that cache cell names the glyph. This works only while the cells
// still hold the tiles that were queued.
std::vector<Tile> queued_tiles() {
    std::vector<Tile> tiles;
    for (int i = 0; i < g_text_queue_count; ++i) {
        const TextQueueEntry& e = g_text_queue[i];
        const int cell = e.v / GLYPH_CELL_SIZE * GLYPH_CACHE_GRID + e.u / GLYPH_CELL_SIZE;
        tiles.push_back({glyph_cache_cell(cell).key, e.x, e.y});
    }
    return tiles;
}

// A column of 14 tiles from y down: a corner, twelve sides, a corner.
void expect_column(const std::vector<Tile>& tiles, std::size_t at, int x, int y, int first,
                   int middle, int last) {
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_GE(tiles.size(), at + 14);
    EXPECT_EQ(tiles[at], (Tile{first, x, y}));
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(tiles[at + static_cast<std::size_t>(k)], (Tile{middle, x, y + 16 * k})) << k;
    }
    EXPECT_EQ(tiles[at + 13], (Tile{last, x, y + 208}));
}

// low_x and high_x are the two upright columns; sides lists the x positions shared by the top and
// bottom edges.
struct PanelCase {
    const char* name;
    void (*draw)();
    int low_x;
    std::vector<int> sides;
    int high_x, top;
};

TEST_F(Boxes, PanelsQueueTheirTilesInDrawingOrder) {
    const PanelCase cases[] = {
        {"left", [] { frame_draw_left_panel(0x80); }, -6, {10, 26, 42}, 58, 0},
        {"right", [] { frame_draw_right_panel(0x80); }, 218, {234, 250, 266}, 282, 0},
        {"wide", [] { frame_draw_wide_left_panel(0x80); }, -6, {10, 26, 42, 58, 74, 90}, 106, 0},
        {"column", [] { frame_draw_column(100, 20, 0x80); }, 90, {106}, 110, 20},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the queue is emptied between the cases; tiles already in the cache stay there.
        text_queue_clear();
        c.draw();
        const std::vector<Tile> tiles = queued_tiles();
        // Two columns of 14 plus a top and a bottom tile for each side position: the left panel
        // has 28 + 2 * 3 = 34.
        ASSERT_EQ(tiles.size(), 28 + 2 * c.sides.size());
        expect_column(tiles, 0, c.low_x, c.top, 8841, 8842, 8843);
        std::size_t at = 14;
        for (int x : c.sides) EXPECT_EQ(tiles[at++], (Tile{8839, x, c.top}));
        for (int x : c.sides) EXPECT_EQ(tiles[at++], (Tile{8840, x, c.top + 208}));
        // By now at is past the first column and both edges, 14 + 2 * 3 = 20 for the left panel.
        expect_column(tiles, at, c.high_x, c.top, 8836, 8837, 8838);
        for (int i = 0; i < g_text_queue_count; ++i) {
            const TextQueueEntry& e = g_text_queue[i];
            // Tiles are 27 pixels wide but mostly set 16 apart, so neighbours overlap and the
            // drawing order matters.
            ASSERT_EQ(e.w, 27);
            ASSERT_EQ(e.h, 27);
            ASSERT_EQ(e.z, 300);
            ASSERT_EQ(e.palette, 14386);
            ASSERT_EQ(e.alpha, 0x80);
        }
    }
}

// Each new frame tile is uploaded from slot 0 and waited for at once.
TEST_F(Boxes, FrameTileUploadsAndWaits) {
    text_queue_tile(1, 2, 8836, 0x40, 0);
    text_queue_tile(3, 4, 8836, 0x40, 0);
    // Two tiles but one upload: the second call finds the glyph in the cache.
    EXPECT_EQ(text_gs::events, (Events{"upload", "sync"}));
    ASSERT_EQ(g_text_queue_count, 2);
    EXPECT_EQ(g_text_queue[0].z, 1) << "depth 0 gives 1";
    EXPECT_EQ(text_gs::uploads[0].x, g_text_queue[0].u);
}

TEST_F(Boxes, PanelIntoANearlyFullQueueIsCutOff) {
    // Leaves room for 12 of the panel's 34 tiles in a queue that holds 512.
    for (int i = 0; i < 500; ++i) text_queue_glyph(0, 0, 1410, 0, 0, 0, 0x80, 0);
    frame_draw_left_panel(0x80);
    EXPECT_EQ(g_text_queue_count, 512);
    const std::vector<Tile> tiles = queued_tiles();
    EXPECT_EQ(tiles[500], (Tile{8841, -6, 0}));
    // The twelfth tile is the eleventh side piece of the first column, at y = 16 * 11 = 176.
    EXPECT_EQ(tiles[511], (Tile{8842, -6, 176})) << "the first 12 tiles";
}

}  // namespace
