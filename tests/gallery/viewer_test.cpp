// The viewer's fit arithmetic, zoom and scrolling, and the picture, the previous picture's fade
// and the help panel as drawn.
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "gallery/gallery_local.hpp"
#include "tests/gallery/gallery_fixture.hpp"
#include "tools/test_disc/gallery_archive.hpp"

namespace {

using namespace gallery;

class GalleryViewerFit : public GalleryWorkArea {};

TEST_F(GalleryViewerFit, PicturesAreFittedToTheCanvas) {
    struct Case {
        int w, h;
        int scale;
        bool zoom;
        ViewerPlacement fitted;
    };
    const Case cases[] = {
        {1024, 448, 2560, true, {0, 84, 640, 280}},     // by its width
        {1280, 960, 1911, true, {22, 1, 597, 447}},     // by its height (2.142857 against 2.0)
        {800, 600, 3058, true, {22, 1, 597, 447}},      // by its height
        {1024, 1024, 1791, true, {97, 1, 447, 447}},    // single-precision ratio: 1791.99994
        {640, 448, 4096, false, {0, 0, 640, 448}},      // exactly the canvas
        {320, 240, 4096, false, {160, 104, 320, 240}},  // small: centred at full size
        {297, 200, 4096, false, {172, 124, 297, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        GalleryTexture texture{0, 0, static_cast<std::uint16_t>(c.w), static_cast<std::uint16_t>(c.h), 0};
        ViewerImage record{};
        viewer_init_image(&record, &texture, nullptr);
        EXPECT_EQ(record.fit_scale, c.scale);
        EXPECT_EQ(record.enable[enable_zoom] != 0, c.zoom);
        EXPECT_EQ(record.anim_mode, anim_fade_in);
        record.anim_mode = anim_none;
        const ViewerPlacement at = viewer_placement(record);
        EXPECT_EQ(at.x, c.fitted.x);
        EXPECT_EQ(at.y, c.fitted.y);
        EXPECT_EQ(at.w, c.fitted.w);
        EXPECT_EQ(at.h, c.fitted.h);
        // Texel coordinates stay below 1024: a 1024-texel side is kept as 1023.
        EXPECT_EQ(texture.width, c.w == 1024 ? 1023 : c.w);
        EXPECT_EQ(texture.height, c.h == 1024 ? 1023 : c.h);
    }
}

TEST_F(GalleryViewerFit, ZoomGoesFromFittedToFullSizeInSixteenFrames) {
    GalleryTexture texture{0, 0, 1024, 448, 0};
    ViewerImage& record = work().records[0];
    viewer_init_image(&record, &texture, nullptr);
    record.anim_mode = anim_none;
    g_pads[pad_merged].pressed = pad_button_triangle;
    viewer_update_and_draw(&record, 2);
    ASSERT_EQ(record.anim_mode, anim_zoom);
    ASSERT_EQ(record.enable[enable_full_size], 1);
    const ViewerPlacement start = viewer_placement(record);
    EXPECT_EQ(start.w, 640);
    record.anim_counter = 1;
    const ViewerPlacement last = viewer_placement(record);
    EXPECT_EQ(last.w, (1024 * ((4096 * 15 + 2560) / 16)) >> 12);
    record.anim_mode = anim_none;
    const ViewerPlacement full = viewer_placement(record);
    EXPECT_EQ(full.x, 320 - 512);
    EXPECT_EQ(full.w, 1024);
    EXPECT_EQ(full.h, 448);
}

// A 1280 x 960 picture (fit scale 1911) scrolled to (-100, -60) zooms about the scrolled centre:
// at counter u (v = 16 - u) zooming in the scale is (4096 v + 1911 u) / 16 and the offset the
// scroll x v / 16; zooming out (4096 u + 1911 v) / 16 and scroll x u / 16; x = 320 + offset x -
// (w x scale >> 13), y = 224 + offset y - (h x scale >> 13), size (w x scale >> 12, h x scale >> 12).
TEST_F(GalleryViewerFit, TheZoomMovesAboutTheScrolledCentre) {
    struct Case {
        bool in;
        int counter;
        ViewerPlacement at;
    };
    const Case cases[] = {
        {true, 12, {-88, -78, 767, 575}},     // scale 2457, offset (-25, -15)
        {false, 12, {-309, -236, 1109, 831}},  // scale 3549, offset (-75, -45)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in ? "in" : "out");
        GalleryTexture texture{0, 0, 1280, 960, 0};
        ViewerImage record{};
        viewer_init_image(&record, &texture, nullptr);
        ASSERT_EQ(record.fit_scale, 1911);
        record.scroll_x = -100;
        record.scroll_y = -60;
        record.enable[enable_full_size] = c.in ? 1 : 0;
        record.anim_mode = anim_zoom;
        record.anim_counter = c.counter;
        const ViewerPlacement at = viewer_placement(record);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
        EXPECT_EQ(at.w, c.at.w);
        EXPECT_EQ(at.h, c.at.h);
    }
}

TEST_F(GalleryViewerFit, OnlyAnAxisThatOverflowsScrolls) {
    GalleryTexture texture{0, 0, 1024, 448, 0};
    ViewerImage& record = work().records[0];
    viewer_init_image(&record, &texture, nullptr);
    record.anim_mode = anim_none;
    record.enable[enable_full_size] = 1;
    record.enable[enable_scroll] = 1;
    for (int frame = 0; frame < 100; ++frame) {
        g_pads[pad_merged].held = pad_button_right | pad_button_down;
        g_pads[pad_merged].pressed = 0;
        viewer_update_and_draw(&record, 2);
    }
    EXPECT_EQ(record.scroll_x, 320 - 512) << "stops where the right edge meets the canvas";
    EXPECT_EQ(record.scroll_y, 0) << "448 lines fit: nothing to scroll";
    const ViewerPlacement at = viewer_placement(record);
    EXPECT_EQ(at.x + at.w, 640);
    for (int frame = 0; frame < 200; ++frame) {
        g_pads[pad_merged].held = pad_button_left | pad_button_up;
        viewer_update_and_draw(&record, 2);
    }
    EXPECT_EQ(record.scroll_x, 1024 - 512 + 320 - 640);
    EXPECT_EQ(record.scroll_y, 0);
}

// Picture 0 (entry 4, 640 x 448, four quadrants) shown fitted over the background, on a font
// whose glyphs are solid: index 15 everywhere, but the help border's glyphs 8836 to 8843 each
// filled with an index of the border's 16-bit palette whose colours lie well apart (0 everywhere
// with no_border: transparent).
constexpr int border_index[8] = {15, 13, 10, 11, 14, 1, 5, 4};

class GalleryViewerDrawing : public GalleryWorkArea {
protected:
    void SetUp() override {
        GalleryWorkArea::SetUp();
        bind_renderer();
        upload(1, &work().ui_textures[0], tbp_interface_1, cbp_interface_1);
        upload(4, &work().picture_textures[0], tbp_picture, cbp_picture);
        GalleryWork& w = work();
        w.mode = mode_viewer;
        w.step = 200;  // a step that does nothing
        w.background_shown = 1;
        w.fade_kind = 1;
        viewer_init_image(&w.records[0], &w.picture_textures[0], nullptr);
        w.records[0].anim_mode = anim_none;
    }
    void TearDown() override {
        g_font_glyph_buf = nullptr;
        g_vram_load_buf = nullptr;
        GalleryWorkArea::TearDown();
    }
    void font(bool no_border) {
        font_.assign(font_buffer_bytes, 0xFF);
        for (int g = 8836; g <= 8843; ++g) {
            const int index = no_border ? 0 : border_index[g - 8836];
            std::memset(font_.data() + g * font_glyph_bytes, index * 0x11, font_glyph_bytes);
        }
        g_vram_load_buf = font_.data();
        font_upload_default_cluts();
    }
    void frame() {
        gallery_init_frame_gs();
        gallery_tick_and_render();
        ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    }
    // The window pixel under canvas point (x, y): 1.2 window pixels a canvas pixel across, 9/7 down.
    std::array<int, 3> at(double x, double y) const {
        const ::Rgba p = canvas_->pixel(static_cast<int>(x * 6 / 5), static_cast<int>(y * 9 / 7));
        return {p.r, p.g, p.b};
    }
    static std::array<int, 3> picture(int q) {
        const auto c = test_disc::gallery_quadrant_color(4, q);
        return {c[0], c[1], c[2]};
    }
    std::vector<std::uint8_t> font_;
};

void expect_near(const std::array<int, 3>& seen, const std::array<int, 3>& want, int tolerance = 2) {
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(seen[k], want[k], tolerance) << "channel " << k << ": " << seen[0] << ", " << seen[1] << ", "
                                                 << seen[2];
    }
}

// The help panel: the box (x1 + 8, y1 + 16)-(x2, y2 - 8) = (152, 144)-(496, 312) in (1, 1, 64)
// at alpha 64 over the picture, then the six lines at (x1 - 40, y1 + 24 + 24 i), drawn 64 pixels
// right: from canvas x 168, line 0 on lines 152 to 176 in white (R1 is enabled).
TEST_F(GalleryViewerDrawing, TheHelpPanelsBoxAndLines) {
    font(true);
    GalleryWork& w = work();
    w.current = w.help = &w.records[0];
    ASSERT_EQ(w.records[0].help_alpha, 128);
    frame();
    auto boxed = [](std::array<int, 3> c) {
        return std::array<int, 3>{(c[0] + 1) / 2, (c[1] + 1) / 2, (c[2] + 64) / 2};
    };
    expect_near(at(152, 200), boxed(picture(0)));
    expect_near(at(151, 200), picture(0));
    expect_near(at(494, 200), boxed(picture(1)));
    expect_near(at(496, 200), picture(1));
    expect_near(at(330, 145), boxed(picture(1)));
    expect_near(at(330, 142), picture(1));
    expect_near(at(170, 155), {253, 253, 253}, 3);  // line 0
    expect_near(at(170, 150), boxed(picture(0)));   // above it
}

// The border of font glyphs around the panel, in half-line units (canvas y = 2 y): the left
// column at x1 - 70 = 74 and the right one at x1 + (352 div 16) x 16 - 86 = 410, each glyph 27
// across drawn 64 pixels right and 54 lines down: corners 8841 / 8836 at y 64, middles 8842 /
// 8837 at 80 to 128, corners 8843 / 8838 at 144; the rows between them run from x 90 to 394.
// Each probe sees one glyph only: of the eight glyphs' colours (their index in the 16-bit
// palette, 5 bits a channel) the one nearest to the pixel.
TEST_F(GalleryViewerDrawing, TheHelpPanelsBorderGlyphs) {
    font(false);
    GalleryWork& w = work();
    w.current = w.help = &w.records[0];
    frame();
    constexpr std::uint16_t palette[16] = {0x0000, 0x910A, 0xC2D9, 0xD39F, 0x8485, 0x8CC8, 0xBED9, 0xCF5D,
                                           0xBAB8, 0xAE34, 0xB276, 0xA1D1, 0xA5F2, 0xC71B, 0x994D, 0xFFFF};
    auto colour = [&](int glyph) {
        const std::uint16_t c = palette[border_index[glyph - 8836]];
        std::array<int, 3> rgb{};
        for (int k = 0; k < 3; ++k) {
            const int five = (c >> (5 * k)) & 31;
            rgb[k] = (five << 3) | (five >> 2);
        }
        return rgb;
    };
    struct Case {
        double x, y;
        int glyph;
    };
    const Case cases[] = {
        {145, 330, 8843},  // left column, bottom corner (138-165, 288-342)
        {145, 230, 8842},  // left column, a middle
        {495, 330, 8838},  // right column, bottom corner (474-501)
        {495, 230, 8837},  // right column, a middle
        {495, 135, 8836},  // right column, top corner
        {300, 135, 8839},  // the top row
        {300, 335, 8840},  // the bottom row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const std::array<int, 3> seen = at(c.x, c.y);
        int nearest = 0;
        int best = 1 << 30;
        for (int g = 8836; g <= 8843; ++g) {
            const std::array<int, 3> want = colour(g);
            int d = 0;
            for (int k = 0; k < 3; ++k) d += (seen[k] - want[k]) * (seen[k] - want[k]);
            if (d < best) best = d, nearest = g;
        }
        EXPECT_EQ(nearest, c.glyph) << seen[0] << ", " << seen[1] << ", " << seen[2];
        EXPECT_LT(best, 3 * 16 * 16) << "near no glyph's colour";
    }
}

// Help on and off fades the panel by 4 a frame: 32 frames from 0 to 128 or back.
TEST_F(GalleryViewerDrawing, TheHelpFadesByFourAFrame) {
    font(true);
    ViewerImage& r = work().records[0];
    struct Case {
        int mode, from;
        std::vector<int> first;
        int last;
    };
    const Case cases[] = {{anim_help_in, 0, {4, 8, 12}, 128}, {anim_help_out, 128, {124, 120, 116}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        r.anim_mode = c.mode;
        r.help_alpha = c.from;
        std::vector<int> alphas;
        for (int frame = 0; frame < 40 && r.anim_mode != anim_none; ++frame) {
            viewer_update_and_draw(&r, 1);
            alphas.push_back(r.help_alpha);
        }
        ASSERT_EQ(alphas.size(), 32u);
        EXPECT_EQ(std::vector<int>(alphas.begin(), alphas.begin() + 3), c.first);
        EXPECT_EQ(alphas.back(), c.last);
    }
}

// After a picture change the old record fades out at alpha = counter, 128 down to 1, and is
// dropped after its 128th frame; the picture shows through as it fades (at (100, 100) its
// top-left quadrant over the background's).
TEST_F(GalleryViewerDrawing, ThePreviousPictureFadesOutOver128Frames) {
    font(true);
    GalleryWork& w = work();
    w.records[1] = w.records[0];
    w.records[1].anim_mode = anim_fade_out;
    w.records[1].anim_counter = 128;
    w.viewer_index = 0;  // record 1 is the old one
    w.previous_fading = 1;
    const auto bg = test_disc::gallery_quadrant_color(1, 0);
    for (int n = 1; n <= 128; ++n) {
        frame();
        if (n == 1) expect_near(at(100, 100), picture(0));
        if (n == 65) {
            const std::array<int, 3> p = picture(0);
            expect_near(at(100, 100), {(p[0] + bg[0]) / 2, (p[1] + bg[1]) / 2, (p[2] + bg[2]) / 2});
        }
        ASSERT_EQ(w.previous_fading, n < 128 ? 1 : 0) << "frame " << n;
    }
}

}  // namespace
