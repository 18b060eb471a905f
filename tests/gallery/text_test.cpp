// The Shift-JIS text queue: where a text ends, glyphs outside the font, the upload limit of one
// text and a full queue.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/text/glyph_cache.hpp"
#include "gallery/gallery_local.hpp"
#include "platform/gs/gs_texture_local.hpp"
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

// The exit question's answers on a font whose every glyph is solid (index 15 everywhere): a word
// shows its palette's last colour, 64 pixels right of its x. "はい" / "いいえ" at x 320, y 368,
// spread 64: the plain word at palette 0 (white) and size 24, the chosen one at palette 4
// ((255, 224, 64)) growing from 26 to 28 and moved up and left by half its growth, "／" at x 232,
// palette 0, size 24. The canvas's x is 1.2 window pixels: a word starting at canvas x lights
// window pixel x x 1.2 (rounded down), never the one before it.
TEST_F(GalleryText, TheExitQuestionsAnswersWhereAndInWhichColour) {
    std::fill(font_.begin(), font_.end(), std::uint8_t{0xFF});
    SDL_Renderer* renderer = canvas_->renderer();
    const int row = static_cast<int>(380.5 * 576 / 448);  // inside every word's lines
    auto window = [&](int wx) {
        const ::Rgba p = canvas_->pixel(wx, row);
        return std::array<int, 3>{p.r, p.g, p.b};
    };
    auto near = [](const std::array<int, 3>& c, std::array<int, 3> want) {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(c[i] - want[i]) > 4) return false;
        }
        return true;
    };
    const std::array<int, 3> black{0, 0, 0};
    const std::array<int, 3> white{255, 255, 255};
    const std::array<int, 3> yellow{255, 224, 64};
    struct Word {
        int x;       // where it starts on the canvas
        int inside;  // a canvas x inside it
        std::array<int, 3> colour;
    };
    struct Case {
        const char* name;
        int choice;
        std::vector<Word> words;  // はい, ／, いいえ
        std::vector<int> gaps;    // canvas x where nothing is drawn
    };
    const Case cases[] = {
        // The question opens on "no": はい 220-268, ／ 296-320, いいえ 346-430 (lifted 2, size 28).
        {"no chosen", 1, {{220, 232, white}, {296, 308, white}, {346, 360, yellow}}, {210, 282, 325, 440}},
        // Then "yes": はい 219-271 (lifted 1, size 26), いいえ 348-420 at size 24.
        {"yes chosen", 0, {{219, 232, yellow}, {296, 308, white}, {348, 360, white}}, {210, 282, 325, 430}},
    };
    viewer_draw_yes_no_dialog(-1, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        viewer_draw_yes_no_dialog(c.choice, 320, 368, 64);
        ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
        for (const Word& w : c.words) {
            SCOPED_TRACE(w.x);
            const int first = w.x * 6 / 5;
            EXPECT_TRUE(near(window(first - 1), black));
            EXPECT_FALSE(near(window(first), black));
            const std::array<int, 3> seen = window(w.inside * 6 / 5);
            EXPECT_TRUE(near(seen, w.colour)) << seen[0] << ", " << seen[1] << ", " << seen[2];
        }
        for (int x : c.gaps) EXPECT_TRUE(near(window(x * 6 / 5), black)) << "x " << x;
    }
}

// The palettes the boot uploads: the glyphs' colours as the player sees them. Entries are read
// back from graphics memory (32-bit R, G, B, A or 16-bit words), in upload order.
TEST_F(GalleryText, TheBootPalettesHoldTheirColours) {
    using Rgba = std::array<int, 4>;
    auto rgba = [](int cbp, int i) {
        const GsImageSlot& slot = pc_gs_image_slot(static_cast<std::uint32_t>(cbp));
        const std::uint8_t* p = slot.pixels + 4 * ((i / 8) * slot.width + i % 8);
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    auto word = [](int cbp, int i) {
        const GsImageSlot& slot = pc_gs_image_slot(static_cast<std::uint32_t>(cbp));
        const std::uint8_t* p = slot.pixels + 2 * ((i / 8) * slot.width + i % 8);
        return p[0] | p[1] << 8;
    };
    struct Case {
        const char* name;
        int cbp;
        std::vector<Rgba> entries;  // from entry 0
        int first = 0;
    };
    const Case cases[] = {
        {"palette 0", 14312,
         {{0, 0, 0, 0}, {0, 0, 0, 25}, {0, 0, 0, 51}, {0, 0, 0, 76}, {0, 0, 0, 102}, {51, 51, 51, 51},
          {51, 51, 51, 76}, {51, 51, 51, 102}, {51, 51, 51, 128}, {102, 102, 102, 128}, {102, 102, 102, 128},
          {102, 102, 102, 128}, {153, 153, 153, 128}, {153, 153, 153, 128}, {204, 204, 204, 128},
          {255, 255, 255, 128}}},
        // (0, 224, 96) times 2, 3, 3, 3, 4, 4, 5, 6 sixths on the fixed dark edge.
        {"palette 2", 14314,
         {{0, 0, 0, 0}, {0, 0, 0, 25}, {0, 0, 0, 51}, {0, 0, 0, 76}, {0, 0, 0, 102}, {32, 32, 32, 51},
          {48, 48, 48, 76}, {48, 48, 48, 102}, {0, 74, 32, 128}, {0, 112, 48, 128}, {0, 112, 48, 128},
          {0, 112, 48, 128}, {0, 149, 64, 128}, {0, 149, 64, 128}, {0, 186, 80, 128}, {0, 224, 96, 128}}},
        {"palette 6, full colour", 14318, {{255, 144, 176, 128}}, 15},
        // (255, 144, 176) glowing at 0, 4, 4, 4, 4, 5, 6, 6 sixths around a grey-white body.
        {"palette 14", 14326,
         {{0, 0, 0, 0}, {170, 96, 117, 64}, {170, 96, 117, 80}, {170, 96, 117, 96}, {170, 96, 117, 112},
          {212, 120, 146, 128}, {255, 144, 176, 128}, {255, 144, 176, 128}, {170, 170, 170, 128},
          {170, 170, 170, 128}, {170, 170, 170, 128}, {170, 170, 170, 128}, {170, 170, 170, 128},
          {170, 170, 170, 128}, {212, 212, 212, 128}, {255, 255, 255, 128}}},
        {"text palette 20", 14330,
         {{0, 0, 0, 0}, {48, 48, 50, 128}, {56, 56, 64, 128}, {104, 104, 104, 128}, {136, 248, 224, 128},
          {0, 104, 88, 128}, {0, 72, 72, 128}, {224, 128, 184, 128}, {216, 48, 104, 128}, {144, 48, 48, 128},
          {176, 168, 224, 128}, {112, 104, 200, 128}, {248, 176, 240, 128}, {200, 96, 176, 128},
          {96, 96, 104, 128}, {255, 255, 255, 128}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(pc_gs_image_slot(static_cast<std::uint32_t>(c.cbp)).pixels, nullptr);
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(rgba(c.cbp, c.first + static_cast<int>(i)), c.entries[i]) << "entry " << c.first + i;
        }
    }
    struct Words {
        const char* name;
        int cbp;
        std::array<int, 16> entries;
    };
    const Words words[] = {
        {"the glyph sprites' 16-bit palette", 14386,
         {0x0000, 0x910A, 0xC2D9, 0xD39F, 0x8485, 0x8CC8, 0xBED9, 0xCF5D, 0xBAB8, 0xAE34, 0xB276, 0xA1D1, 0xA5F2,
          0xC71B, 0x994D, 0xFFFF}},
        {"the ASCII font's 16-bit palette", 14384,
         {0x94CA, 0x950D, 0x9110, 0x8913, 0x8516, 0x8119, 0x813C, 0x815F, 0x89DF, 0x8E5F, 0x92DF, 0x973F, 0xAF5F,
          0xC77F, 0xDB9F, 0x8000}},
    };
    for (const Words& c : words) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(pc_gs_image_slot(static_cast<std::uint32_t>(c.cbp)).pixels, nullptr);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(word(c.cbp, i), c.entries[i]) << "entry " << i;
    }
}

}  // namespace
