// The Shift-JIS text queue: where a text ends, glyphs outside the font, the upload limit of one
// text and a full queue.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/text/glyph_cache.hpp"
#include "gallery/gallery_local.hpp"
#include "tests/gallery/gallery_fixture.hpp"

namespace {

using namespace gallery;

class GalleryText : public GalleryWorkArea {
protected:
    void SetUp() override {
        GalleryWorkArea::SetUp();
        bind_renderer();
        font_.assign(font_buffer_bytes, 0x21);
        g_vram_load_buf = font_.data();
        font_upload_default_cluts();  // the palettes, the glyph cache and g_font_glyph_buf
        sprite_clear_queue();
    }
    void TearDown() override {
        g_font_glyph_buf = nullptr;
        g_vram_load_buf = nullptr;
        GalleryWorkArea::TearDown();
    }
    // The x of every queued entry.
    static std::vector<int> queued_x() {
        std::vector<int> xs;
        for (int i = 0; i < g_sprite_queue_count; ++i) xs.push_back(g_sprite_queue[i].x);
        return xs;
    }
    std::vector<std::uint8_t> font_;
};

TEST_F(GalleryText, WhereATextEndsAndWhatItSkips) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<int> xs;
    };
    const Case cases[] = {
        {"two characters", "\x82\xA0\x82\xA2", {10, 34}},
        {"a lone lead byte before the end", std::string("\x82\xA0\x82", 3), {10}},
        {"the end mark 81 8F", "\x82\xA0\x81\x8F\x82\xA2", {10}},
        {"a glyph outside the font keeps its place", "\x82\xA0\xF0\x40\x82\xA2", {10, 58}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite_clear_queue();
        sprite_queue_sjis_text(10, 20, c.text.c_str(), 0, 24, 24, 128, 0);
        EXPECT_EQ(queued_x(), c.xs);
    }
    EXPECT_TRUE(pc_gs_ok());
}

TEST_F(GalleryText, OneTextUploadsAtMostThirtyGlyphs) {
    std::string text;
    for (int i = 0; i < 31; ++i) text += std::string{'\x88', static_cast<char>(0x9F + i)};  // 31 distinct kanji
    sprite_queue_sjis_text(0, 0, text.c_str(), 0, 0, 0, 128, 0);
    EXPECT_EQ(g_sprite_queue_count, 30);
    EXPECT_EQ(g_sprite_queue[0].width, 26) << "width 0 means 26 x 26";
    EXPECT_EQ(g_sprite_queue[0].depth, 1) << "depth 0 means 1";
    // The same glyphs again are in the cache: no uploads, so the whole text is queued.
    sprite_clear_queue();
    std::string again = text.substr(0, 60);
    sprite_queue_sjis_text(0, 0, again.c_str(), 0, 0, 0, 128, 0);
    EXPECT_EQ(g_sprite_queue_count, 30);
}

TEST_F(GalleryText, AFullQueueKeepsTheLayout) {
    for (int i = 0; i < sprite_queue_capacity - 1; ++i) sprite_queue_glyph(0, 0, 1, 128, 0);
    ASSERT_EQ(g_sprite_queue_count, sprite_queue_capacity - 1);
    sprite_queue_sjis_text(100, 0, "\x82\xA0\x82\xA2\x82\xA4", 0, 24, 24, 128, 0);
    EXPECT_EQ(g_sprite_queue_count, sprite_queue_capacity);
    EXPECT_EQ(g_sprite_queue[sprite_queue_capacity - 1].x, 100);
    // Font glyphs draw as quads (their palette is the 16-bit frame palette).
    sprite_flush_quads();
    EXPECT_EQ(g_sprite_queue_count, 0);
    EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
}

}  // namespace
