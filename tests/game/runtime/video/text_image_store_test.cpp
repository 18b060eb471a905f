// The text path through the real graphics synthesiser: glyphs queued by the text writers land in
// the image store's glyph page as the font file holds them, and the palettes at their blocks.
#include "game/runtime/text/text.hpp"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/video/gfx.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/text/text_font.hpp"
#include "platform/gs/gs.hpp"
#include "platform/gs/gs_texture_local.hpp"
#include "tests/support/game_video.hpp"
#include "tests/support/video_fixture.hpp"
#include "tools/test_disc/font.hpp"

namespace text_image_store_test_cases {

class TextImageStore : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(canvas_.ready()) << SDL_GetError();
        game_video_reset();
        font_init();
        const std::vector<std::uint8_t> font = test_disc::font_file();
        std::memcpy(g_font_file_buf, font.data(), font.size());
        text_queue_clear_all();
    }
    SoftwareCanvas canvas_{256, 256, CanvasBinding::game};
};

TEST_F(TextImageStore, CachedGlyphTexelsMatchTheFontFile) {
    text_queue_sjis(10, 20, "\x88\x9F\x88\xA0", 1, 0, 0, 0x80, 0);
    text_queue_ascii(10, 60, "Q", 0, 0, 0, 0x80, 0);
    text_queue_tile(0, 0, 8838, 0x80, 0);
    ASSERT_EQ(g_text_queue_count, 4);
    ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    const GsImageSlot& page = pc_gs_image_slot(GS_GLYPH_PAGE_BLOCK);
    ASSERT_NE(page.pixels, nullptr);
    EXPECT_EQ(page.psm, gs_psm_t4);
    const int glyphs[] = {1410, 1411, 8333 + 'Q', 8838};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(glyphs[i]);
        const TextQueueEntry& e = g_text_queue[i];
        ASSERT_LE(e.u + 26u, page.width);
        ASSERT_LE(e.v + 26u, page.height);
        const auto expected = test_disc::font_glyph_pixels(glyphs[i]);
        int differing = 0;
        for (int y = 0; y < 26; ++y) {
            for (int x = 0; x < 26; ++x) {
                const std::uint8_t texel = page.pixels[(e.v + y) * page.width + e.u + x];
                if (texel != expected[static_cast<std::size_t>(y * 26 + x)]) ++differing;
            }
        }
        EXPECT_EQ(differing, 0);
    }
    // The palettes are where the text packets name them.
    const GsImageSlot& palette1 = pc_gs_image_slot(FONT_PALETTE_BLOCK + 1);
    ASSERT_NE(palette1.pixels, nullptr);
    EXPECT_EQ(palette1.psm, gs_psm_ct32);
    EXPECT_EQ(std::memcmp(palette1.pixels, g_font_palettes[1], sizeof g_font_palettes[1]), 0);
    const GsImageSlot& alt = pc_gs_image_slot(FONT_ALT_PALETTE_BLOCK);
    ASSERT_NE(alt.pixels, nullptr);
    EXPECT_EQ(std::memcmp(alt.pixels, g_font_alt_palette, sizeof g_font_alt_palette), 0);

    // The queue draws through the real decoder without an error.
    text_flush();
    EXPECT_TRUE(pc_gs_ok()) << SDL_GetError();
    EXPECT_EQ(g_text_queue_count, 0);
}

}  // namespace text_image_store_test_cases
