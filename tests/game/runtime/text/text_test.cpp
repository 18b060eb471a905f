// The font palettes and set-up packet, the font load, the text and overlay queues and their
// flushes, against a recorder of the GS entry points (text_gs_recorder.hpp) and the test disc's
// font, in which every glyph carries its own number.
#include "game/runtime/text/text.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/cd_io.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/text/text_font.hpp"
#include "platform/frame/mode.hpp"
#include "tests/game/runtime/text/text_gs_recorder.hpp"
#include "tools/test_disc/font.hpp"

namespace {

using Events = std::vector<std::string>;

constexpr std::uint64_t prim_quad = 0x154, prim_sprite = 0x1D6;

std::vector<std::uint8_t> glyph_bytes(int n) {
    const auto glyph = test_disc::font_glyph(n);
    return {glyph.begin(), glyph.end()};
}

// The glyph number held by the cell whose place an entry records.
int glyph_of(const TextQueueEntry& e) {
    return glyph_cache_cell(e.v / GLYPH_CELL_SIZE * GLYPH_CACHE_GRID + e.u / GLYPH_CELL_SIZE).key;
}

// Register writes of one address in a send, in order.
std::vector<std::uint64_t> writes_of(const text_gs::Send& send, std::uint8_t address) {
    std::vector<std::uint64_t> values;
    for (const GifWrite& w : send.gif.writes) {
        if (w.kind == GifWrite::Kind::reg && w.address == address) values.push_back(w.low);
    }
    return values;
}

// The depth of every XYZF2 written in a send.
std::vector<std::uint32_t> depths_of(const text_gs::Send& send) {
    std::vector<std::uint32_t> z;
    for (const GifWrite& w : send.gif.writes) {
        if (w.kind == GifWrite::Kind::packed && w.address == gif_desc_xyzf2) {
            z.push_back(static_cast<std::uint32_t>((w.high >> 4) & 0xFFFFFF));
        }
    }
    return z;
}

class Text : public testing::Test {
protected:
    static void SetUpTestSuite() {
        font_init();
        const std::vector<std::uint8_t> font = test_disc::font_file();
        ASSERT_EQ(font.size(), FONT_FILE_BYTES);
        std::memcpy(g_font_file_buf, font.data(), font.size());
    }
    void SetUp() override {
        glyph_cache_init();
        text_queue_clear_all();
        text_gs::clear();
    }
};

// ---- Palettes and the set-up packet ----

struct PaletteCase {
    int palette, entry;
    FontColor color;
};
constexpr PaletteCase palette_cases[] = {
    {0, 0, {0, 0, 0, 0}},          {0, 5, {0x33, 0x33, 0x33, 0x33}},
    {0, 15, {0xFF, 0xFF, 0xFF, 0x80}},
    {1, 8, {0x55, 0x21, 0x21, 0x80}},  // 2/6 of FF 64 64
    {1, 15, {0xFF, 0x64, 0x64, 0x80}}, {1, 5, {0x20, 0x20, 0x20, 0x33}},
    {2, 12, {0x00, 0x95, 0x40, 0x80}},  // 4/6 of 00 E0 60
    {8, 14, {0xD4, 0x96, 0x35, 0x80}},  // 5/6 of FF B4 40
    {9, 1, {0xAA, 0x42, 0x42, 0x40}},  {9, 15, {0xFF, 0xFF, 0xFF, 0x80}},
    {9, 8, {0xAA, 0xAA, 0xAA, 0x80}},  {9, 0, {0, 0, 0, 0}},
    {16, 6, {0xFF, 0xB4, 0x40, 0x80}},  // highlight 8: the colour of tint 8 again
};

TEST_F(Text, PalettesFollowTheirTables) {
    for (const PaletteCase& c : palette_cases) {
        SCOPED_TRACE(testing::Message() << "palette " << c.palette << " entry " << c.entry);
        EXPECT_EQ(g_font_palettes[c.palette][c.entry], c.color);
    }
    EXPECT_EQ(g_font_alt_palette[0], (FontColor{0, 0, 0, 0})) << "fully transparent";
    EXPECT_EQ(g_font_alt_palette[4], (FontColor{0x88, 0xF8, 0xE0, 0x80}));
    EXPECT_EQ(g_font_alt_palette[15], (FontColor{0xFF, 0xFF, 0xFF, 0x80}));
}

TEST_F(Text, PalettesUploadAsEightByTwoTablesAtTheirBlocks) {
    font_upload_palettes();
    ASSERT_EQ(text_gs::uploads.size(), 18u);
    for (int p = 0; p < 18; ++p) {
        SCOPED_TRACE(p);
        const text_gs::Upload& u = text_gs::uploads[static_cast<std::size_t>(p)];
        const bool alt = p == 17;
        EXPECT_EQ(u.block, alt ? 14330 : 14312 + p);
        EXPECT_EQ(u.psm, 0);
        EXPECT_EQ(u.buffer_width, 1);
        EXPECT_EQ(u.w * 100 + u.h, 802);
        const void* expected = alt ? g_font_alt_palette : g_font_palettes[p];
        ASSERT_EQ(u.pixels.size(), 64u);
        EXPECT_EQ(std::memcmp(u.pixels.data(), expected, 64), 0);
    }
    Events expected;
    for (int p = 0; p < 18; ++p) expected.insert(expected.end(), {"upload", "sync"});
    EXPECT_EQ(text_gs::events, expected);
}

TEST_F(Text, SetUpPacketSetsTheGlyphPageAndBlending) {
    alignas(16) std::uint64_t packet[20];
    std::memset(packet, 0xEE, sizeof packet);
    font_build_gs_setup_packet(packet);
    EXPECT_EQ(packet[0], 0x10000008u);
    EXPECT_EQ(packet[18], 0x70000000u);
    GifRecorder gif;
    ASSERT_TRUE(gif.decode(packet + 2, 8 * 16));
    const std::vector<GifWrite> expected{
        GifWrite::reg(gs_texflush, 0),
        GifWrite::reg(gs_tex0_1, 0x2006FD06A9443800),
        GifWrite::reg(gs_tex1_1, 0x60),
        GifWrite::reg(gs_clamp_1, 0),
        GifWrite::reg(gs_test_1, 0x3000F),
        GifWrite::reg(gs_texa, 0x8000008080),
        GifWrite::reg(gs_alpha_1, 0x44),
    };
    EXPECT_EQ(gif.writes, expected);
}

// ---- The font load ----

// The start-up builds and uploads the palettes, resets the caches and then brings the default
// colour tables (the menu-frame table among them); the font bytes arrive later.
TEST_F(Text, FontInitUploadsPalettesThenTheDefaultTables) {
    glyph_cache_lookup(5);
    testing::internal::CaptureStdout();
    font_init();
    const std::string printed = testing::internal::GetCapturedStdout();
    Events expected;
    for (int p = 0; p < 18; ++p) expected.insert(expected.end(), {"upload", "sync"});
    expected.push_back("clut_upload_defaults");
    EXPECT_EQ(text_gs::events, expected);
    EXPECT_EQ(g_glyph_cache_map[5], -1);
    EXPECT_NE(g_font_file_buf, nullptr);
    EXPECT_EQ(g_font_glyph_data, g_font_file_buf);
    EXPECT_EQ(printed.rfind("mozi buf[", 0), 0u) << printed;
    EXPECT_NE(printed.find("] size[2986568]\n"), std::string::npos) << printed;
}

// The test disc's font has the retail layout and size, and each glyph without letters (the
// kanji, the menu-frame tiles) shows its own number; the letters are test_disc_font_test's.
TEST_F(Text, TestDiscFontGlyphsCarryTheirNumbers) {
    const std::vector<std::uint8_t> font = test_disc::font_file();
    ASSERT_EQ(font.size(), 2989272u);
    for (int n : {1410, 1411, 7807, 8836, 8843}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(std::equal(font.begin() + n * 338, font.begin() + (n + 1) * 338,
                               glyph_bytes(n).begin()));
        const auto pixels = test_disc::font_glyph_pixels(n);
        int decoded = 0;
        for (int bit = 0; bit < 14; ++bit) {
            const int row = 1 + (bit / 7) * 4, column = 1 + (bit % 7) * 3;
            if (pixels[static_cast<std::size_t>(row * 26 + column)] == 15) decoded |= 1 << bit;
        }
        EXPECT_EQ(decoded, n);
        // The left pixel is the low nibble.
        EXPECT_EQ(font[static_cast<std::size_t>(n) * 338] & 0xF, pixels[0]);
    }
}


TEST_F(Text, FontLoadReadsDataFileZeroIntoTheFontBuffer) {
    pc_mode_stop_reset();
    g_data_files[0] = {static_cast<std::uint32_t>(FONT_FILE_BYTES), 1234};
    font_load_async();
    ASSERT_EQ(text_gs::reads.size(), 1u);
    EXPECT_EQ(text_gs::reads[0].buffer, g_font_file_buf);
    EXPECT_EQ(text_gs::reads[0].capacity, FONT_BUFFER_BYTES);
    EXPECT_EQ(text_gs::reads[0].size, FONT_FILE_BYTES);
    EXPECT_EQ(text_gs::reads[0].sector, 1234u);
    EXPECT_EQ(g_font_glyph_data, g_font_file_buf);
    EXPECT_FALSE(pc_mode_stopped());
}

// A font that lacks some of the glyphs the game draws is refused before anything is read.
TEST_F(Text, FontSmallerThanItsGlyphsIsRefusedAtLoad) {
    pc_mode_stop_reset();
    g_data_files[0] = {static_cast<std::uint32_t>(FONT_FILE_BYTES - 1), 1234};
    font_load_async();
    EXPECT_TRUE(text_gs::reads.empty());
    EXPECT_TRUE(pc_mode_stopped());
    EXPECT_NE(std::string(pc_mode_stop_message()).find("\\DATA\\FONT.GF;1"), std::string::npos)
        << pc_mode_stop_message();
    pc_mode_stop_reset();
}

// ---- Queue writers ----

TEST_F(Text, ShiftJisStringQueuesOneEntryPerCharacterAndUploadsNewGlyphs) {
    text_queue_sjis(100, 50, "\x88\x9F\x88\xA0\x88\x9F", 3, 0, 99, 0x80, 0);
    ASSERT_EQ(g_text_queue_count, 3);
    const int xs[] = {100, 126, 152};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TextQueueEntry& e = g_text_queue[i];
        EXPECT_EQ(e.x, xs[i]);
        EXPECT_EQ(e.y, 50);
        EXPECT_EQ(e.w, 26);
        EXPECT_EQ(e.h, 26) << "width 0 gives a 26 x 26 box whatever the height";
        EXPECT_EQ(e.z, 1);
        EXPECT_EQ(e.palette, 3);
        EXPECT_EQ(e.alpha, 0x80);
    }
    EXPECT_EQ(glyph_of(g_text_queue[0]), 1410);
    EXPECT_EQ(glyph_of(g_text_queue[1]), 1411);
    EXPECT_EQ(g_text_queue[2].u, g_text_queue[0].u) << "resident: the same cell";
    // Two uploads (the third character was resident), waited for once at the end.
    EXPECT_EQ(text_gs::events, (Events{"upload", "upload", "sync"}));
    ASSERT_EQ(text_gs::uploads.size(), 2u);
    const text_gs::Upload& first = text_gs::uploads[0];
    EXPECT_EQ(first.block, 0x3800);
    EXPECT_EQ(first.buffer_width, 16);
    EXPECT_EQ(first.psm, 20);
    EXPECT_EQ(first.x, 992);
    EXPECT_EQ(first.y, 992);
    EXPECT_EQ(first.w * 100 + first.h, 2626);
    EXPECT_EQ(first.pixels, glyph_bytes(1410));
    EXPECT_EQ(text_gs::uploads[1].pixels, glyph_bytes(1411));
    EXPECT_EQ(std::memcmp(g_glyph_upload_buf + 512, glyph_bytes(1411).data(), 338), 0)
        << "the second upload is staged in slot 1";
}

struct EndCase {
    const char* name;
    std::vector<std::uint8_t> text;  // exactly the bytes given: nothing is read past them
    std::vector<int> xs;
};

// The end of a Shift-JIS text is looked for where a code begins. A pair outside the font is a
// blank (the position advances); a text that ends inside a code stops at its NUL.
TEST_F(Text, ShiftJisTextEnds) {
    const EndCase cases[] = {
        {"NUL", {0x88, 0x9F, 0x88, 0xA0, 0}, {0, 26}},
        {"0x818F", {0x88, 0x9F, 0x81, 0x8F, 0x88, 0xA0, 0}, {0}},
        {"empty", {0}, {}},
        {"odd length", {0x88, 0x9F, 0x88, 0}, {0}},
        {"NUL inside the first code", {0x88, 0}, {}},
        {"pair outside the font", {0x88, 0x9F, 0xFF, 0xFF, 0x88, 0xA0, 0}, {0, 52}},
        {"full-width space", {0x81, 0x40, 0x88, 0x9F, 0}, {0, 26}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        text_queue_clear();
        text_gs::clear();
        text_queue_sjis(0, 0, reinterpret_cast<const char*>(c.text.data()), 0, 0, 0, 0x80, 0);
        std::vector<int> xs;
        for (int i = 0; i < g_text_queue_count; ++i) xs.push_back(g_text_queue[i].x);
        EXPECT_EQ(xs, c.xs);
    }
}

TEST_F(Text, VerticalTextAdvancesDownByTheHeight) {
    text_queue_sjis_vertical(10, 20, "\x88\x9F\x88\xA0", 0, 30, 40, 0x80, 7);
    ASSERT_EQ(g_text_queue_count, 2);
    EXPECT_EQ(g_text_queue[1].x, 10);
    EXPECT_EQ(g_text_queue[1].y, 60);
    EXPECT_EQ(g_text_queue[1].w, 30);
    EXPECT_EQ(g_text_queue[1].h, 40);
    EXPECT_EQ(g_text_queue[1].z, 7);
}

TEST_F(Text, SingleByteTextUsesHalfWidthGlyphsAndEndsAtTheAtSign) {
    text_queue_ascii(10, 5, "AB@C", 0, 0, 0, 0x80, 0);
    ASSERT_EQ(g_text_queue_count, 2);
    EXPECT_EQ(g_text_queue[0].x, 10);
    EXPECT_EQ(g_text_queue[1].x, 23);
    EXPECT_EQ(glyph_of(g_text_queue[0]), 8333 + 'A');
    EXPECT_EQ(glyph_of(g_text_queue[1]), 8333 + 'B');
    EXPECT_EQ(text_gs::events, (Events{"upload", "upload", "sync"}));
    text_queue_clear();
    text_queue_ascii(0, 0, "\xFF", 0, 40, 0, 0x80, 0);
    ASSERT_EQ(g_text_queue_count, 1);
    EXPECT_EQ(glyph_of(g_text_queue[0]), 8333 + 0xFF) << "the byte counts unsigned";
}

// One call uploads at most 30 glyphs: the rest of the string is cut, not queued.
TEST_F(Text, AStringStopsAfterThirtyUploads) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += {'\x88', static_cast<char>(0x9F + i)};
    text_queue_sjis(0, 0, text.c_str(), 0, 0, 0, 0x80, 0);
    EXPECT_EQ(g_text_queue_count, 30);
    ASSERT_EQ(text_gs::uploads.size(), 30u);
    EXPECT_EQ(text_gs::uploads[29].pixels, glyph_bytes(1410 + 29));
    EXPECT_EQ(std::memcmp(g_glyph_upload_buf + 29 * 512, glyph_bytes(1410 + 29).data(), 338), 0);
    EXPECT_EQ(text_gs::events.back(), "sync");
    EXPECT_EQ(std::count(text_gs::events.begin(), text_gs::events.end(), "sync"), 1);

    // Resident glyphs cost no upload: the same string again needs only the ten left out, so it
    // is queued whole.
    text_queue_clear();
    text_gs::clear();
    text_queue_sjis(0, 0, text.c_str(), 0, 0, 0, 0x80, 0);
    EXPECT_EQ(g_text_queue_count, 40);
    EXPECT_EQ(text_gs::uploads.size(), 10u);
}

// A full queue skips characters without looking them up; positions still advance.
TEST_F(Text, FullQueueTakesNoMoreGlyphs) {
    for (int i = 0; i < 510; ++i) text_queue_glyph(i, 0, 1410, 0, 0, 0, 0x80, 0);
    ASSERT_EQ(g_text_queue_count, 510);
    text_gs::clear();
    text_queue_sjis(1000, 0, "\x88\xA0\x88\xA1\x88\xA2\x88\xA3", 0, 0, 0, 0x80, 0);
    EXPECT_EQ(g_text_queue_count, 512);
    EXPECT_EQ(g_text_queue[511].x, 1026);
    EXPECT_EQ(g_glyph_cache_map[1413], -1) << "the skipped characters were not looked up";
    text_queue_glyph(0, 0, 1500, 0, 0, 0, 0x80, 0);
    text_queue_tile(0, 0, 8836, 0x80, 0);
    text_queue_ascii(0, 0, "A", 0, 0, 0, 0x80, 0);
    EXPECT_EQ(g_text_queue_count, 512);
    EXPECT_EQ(g_glyph_cache_map[1500], -1);
    EXPECT_EQ(text_gs::uploads.size(), 2u);
}

TEST_F(Text, SingleGlyphIsUploadedWithoutWaiting) {
    text_queue_glyph(5, 6, 8843, 20, 30, 31, 0x40, 0);
    ASSERT_EQ(g_text_queue_count, 1);
    EXPECT_EQ(text_gs::events, (Events{"upload"}));
    EXPECT_EQ(text_gs::uploads[0].pixels, glyph_bytes(8843));
    EXPECT_EQ(g_text_queue[0].w, 30);
    EXPECT_EQ(g_text_queue[0].h, 31);
    EXPECT_EQ(g_text_queue[0].palette, 20);
    // Numbers outside the font are blanks: nothing is read, looked up or queued.
    for (int glyph : {8844, 8899, 8900, -1, 0x10000}) {
        SCOPED_TRACE(glyph);
        text_queue_glyph(0, 0, glyph, 0, 0, 0, 0x80, 0);
        overlay_queue_glyph(0, 0, glyph, 0, 0, 0, 0x80, 0);
    }
    EXPECT_EQ(g_text_queue_count, 1);
    EXPECT_EQ(g_overlay_queue_count, 0);
    EXPECT_EQ(text_gs::uploads.size(), 1u);
}

// The overlay writers fill only the overlay queue; clearing the text queue leaves it.
TEST_F(Text, OverlayWritersFillTheOverlayQueue) {
    overlay_queue_sjis(0, 0, "\x88\x9F", 0, 0, 0, 0x80, 0);
    overlay_queue_sjis_vertical(0, 0, "\x88\x9F", 0, 0, 0, 0x80, 0);
    overlay_queue_ascii(0, 0, "A", 0, 0, 0, 0x80, 0);
    overlay_queue_glyph(0, 0, 12, 0, 0, 0, 0x80, 0);
    EXPECT_EQ(g_overlay_queue_count, 4);
    EXPECT_EQ(g_text_queue_count, 0);
    text_queue_clear();
    EXPECT_EQ(g_overlay_queue_count, 4);
    text_queue_clear_all();
    EXPECT_EQ(g_overlay_queue_count, 0);
}

// ---- Flushes ----

TEST_F(Text, FlushSendsTheSetUpThenBatchesOfSixInAlternateHalves) {
    for (int i = 0; i < 13; ++i) text_queue_glyph(i * 30, 0, 100 + i, 0, 0, 0, 0x80, 0);
    text_gs::clear();
    text_flush();
    EXPECT_EQ(g_text_queue_count, 0);
    ASSERT_EQ(text_gs::sends.size(), 4u);
    EXPECT_EQ(text_gs::events, (Events{"send", "sync", "sync", "send", "sync", "send", "sync", "send"}));
    const std::uint8_t* halves[] = {g_gif_buf, g_gif_buf, g_gif_buf + 65536, g_gif_buf};
    const std::size_t vertices[] = {0, 24, 24, 4};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(text_gs::sends[k].decoded);
        EXPECT_EQ(text_gs::sends[k].address, halves[k]);
        EXPECT_EQ(text_gs::sends[k].gif.vertices().size(), vertices[k]);
    }
    EXPECT_EQ(writes_of(text_gs::sends[0], gs_tex0_1), (std::vector<std::uint64_t>{0x2006FD06A9443800}));
    // The last batch holds entry 12, drawn last.
    EXPECT_EQ(text_gs::sends[3].gif.vertices()[2].x, static_cast<std::uint32_t>((12 * 30 + 1792) * 16));
    // An empty queue sends nothing, not even the set-up packet.
    text_gs::clear();
    text_flush();
    overlay_flush();
    text_flush_rects();
    EXPECT_TRUE(text_gs::events.empty());
}

TEST_F(Text, QuadTurnsTheGlyphAQuarterTurn) {
    text_queue_glyph(100, 50, 1410, 0, 0, 0, 0x70, 0);
    g_text_queue[0].z = 9;
    text_gs::clear();
    text_flush();
    ASSERT_EQ(text_gs::sends.size(), 2u);
    const auto v = text_gs::sends[1].gif.vertices();
    ASSERT_EQ(v.size(), 4u);
    const std::uint32_t x0 = (100 + 1792) * 16, x1 = (126 + 1792) * 16;
    const std::uint32_t y0 = (50 + 1936) * 16, y1 = (76 + 1936) * 16;
    const std::uint32_t u0 = 992 * 16, u1 = 1018 * 16, v0 = 992 * 16, v1 = 1018 * 16;
    const GifVertex expected[] = {
        {prim_quad, 0x7F, 0x7F, 0x7F, 0x70, u0, v0, x1, y0},
        {prim_quad, 0x7F, 0x7F, 0x7F, 0x70, u1, v0, x1, y1},
        {prim_quad, 0x7F, 0x7F, 0x7F, 0x70, u0, v1, x0, y0},
        {prim_quad, 0x7F, 0x7F, 0x7F, 0x70, u1, v1, x0, y1},
    };
    for (int i = 0; i < 4; ++i) EXPECT_EQ(v[static_cast<std::size_t>(i)], expected[i]) << i;
    EXPECT_EQ(depths_of(text_gs::sends[1]), (std::vector<std::uint32_t>(4, 9)));
    EXPECT_EQ(text_gs::sends[1].chain.size(), (16u + 2u) * 16u);
}

// The palette number chooses the colour table; the menu-frame table has two numbers, and only
// the text quads sample its tiles 9/16 texel inside along U.
TEST_F(Text, PaletteNumbersChooseTheColourTable) {
    const int palettes[] = {0, 5, 20, 74, 14386};
    for (int p : palettes) {
        text_queue_glyph(0, 0, 1410, p, 0, 0, 0x80, 0);
        overlay_queue_glyph(0, 0, 1410, p, 0, 0, 0x80, 0);
    }
    text_gs::clear();
    text_flush();
    overlay_flush();
    ASSERT_EQ(text_gs::sends.size(), 4u);
    const std::vector<std::uint64_t> tex0{
        0x2006FD06A9443800, 0x20000006A9443800 | std::uint64_t{14317} << 37, 0x2006FF46A9443800,
        0x20170646A9443800, 0x20170646A9443800};
    EXPECT_EQ(writes_of(text_gs::sends[1], gs_tex0_1), tex0);
    EXPECT_EQ(writes_of(text_gs::sends[3], gs_tex0_1), tex0);
    const auto text_v = text_gs::sends[1].gif.vertices();
    const auto overlay_v = text_gs::sends[3].gif.vertices();
    for (std::size_t entry = 0; entry < 5; ++entry) {
        SCOPED_TRACE(entry);
        const bool frame = entry >= 3;
        EXPECT_EQ(text_v[entry * 4].u, 992u * 16 + (frame ? 9 : 0));
        EXPECT_EQ(text_v[entry * 4 + 1].u, frame ? 992u * 16 + 407 : 1018u * 16);
        EXPECT_EQ(overlay_v[entry * 4].u, 992u * 16);
        EXPECT_EQ(overlay_v[entry * 4 + 1].u, 1018u * 16);
    }
}

// What the text queue still holds at frame end is drawn upright, full width, at half height.
TEST_F(Text, FrameEndDrawsUprightHalfHeightSprites) {
    text_queue_glyph(100, 51, 1410, 20, 0, 0, 0x80, 0);
    text_queue_glyph(0, 0, 1411, 3, 40, 30, 0x80, 5);
    text_gs::clear();
    text_flush_rects();
    EXPECT_EQ(g_text_queue_count, 0);
    ASSERT_EQ(text_gs::sends.size(), 2u);
    const auto v = text_gs::sends[1].gif.vertices();
    ASSERT_EQ(v.size(), 4u);
    const GifVertex first[] = {
        {prim_sprite, 0x7F, 0x7F, 0x7F, 0x80, 992 * 16, 992 * 16, 1892 * 16, 51 * 8 + 1936 * 16},
        {prim_sprite, 0x7F, 0x7F, 0x7F, 0x80, 1018 * 16, 1018 * 16, 1918 * 16, 51 * 8 + 1949 * 16},
    };
    EXPECT_EQ(v[0], first[0]);
    EXPECT_EQ(v[1], first[1]);
    EXPECT_EQ(v[3].x, (40u + 1792) * 16);
    EXPECT_EQ(v[3].y, (15u + 1936) * 16);
    EXPECT_EQ(writes_of(text_gs::sends[1], gs_tex0_1),
              (std::vector<std::uint64_t>{0x2006FF46A9443800,
                                          0x20000006A9443800 | std::uint64_t{14315} << 37}));
    EXPECT_EQ(text_gs::sends[1].chain.size(), (2 * 10u + 2u) * 16u);
}

// Each builder's length reaches up to its end tag, which lies right there; the flush sends the
// half, so only a caller that walks packets by their lengths depends on it.
TEST_F(Text, BuildersReturnTheLengthUpToTheEndTag) {
    for (int i = 0; i < 6; ++i) {
        text_queue_glyph(i * 30, 0, 1410 + i, 0, 0, 0, 0x80, 0);
        overlay_queue_glyph(i * 30, 0, 1410 + i, 0, 0, 0, 0x80, 0);
    }
    struct Case {
        const char* name;
        std::size_t (*build)(void*, int, int);
        std::size_t quadwords_per_entry;
    };
    const Case cases[] = {{"text quads", text_build_quad_packet, 16},
                          {"overlay quads", overlay_build_quad_packet, 16},
                          {"frame-end sprites", text_build_rect_packet, 10}};
    constexpr std::uint64_t dma_end = 0x70000000;
    for (const Case& c : cases) {
        for (int n : {1, 6}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << n << " entries");
            alignas(16) std::uint64_t packet[2 * (16 * 6 + 2)];
            std::memset(packet, 0xEE, sizeof packet);
            const std::size_t length = c.build(packet, 0, n);
            EXPECT_EQ(length, (c.quadwords_per_entry * static_cast<std::size_t>(n) + 1) * 16);
            ASSERT_LT(length / 8 + 1, std::size(packet));
            EXPECT_EQ(packet[length / 8], dma_end);
            EXPECT_EQ(packet[length / 8 + 1], 0u);
        }
    }
}

}  // namespace
