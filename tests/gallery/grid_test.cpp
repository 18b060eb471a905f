// The grid as drawn: the interface pictures and the thumbnail sheet of the test disc uploaded,
// the page of the first six items built, and the grid's packet and texts drawn on a black canvas.
// Every glyph of the font is solid (index 15 everywhere), so a text of palette 0 is white boxes.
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
using Rgb = std::array<int, 3>;

class GalleryGridDrawing : public GalleryWorkArea {
protected:
    void SetUp() override {
        GalleryWorkArea::SetUp();
        bind_renderer();
        font_.assign(font_buffer_bytes, 0xFF);
        g_vram_load_buf = font_.data();
        font_upload_default_cluts();
        upload(1, &work().ui_textures[0], tbp_interface_1, cbp_interface_1);
        upload(2, &work().ui_textures[1], tbp_interface_2, cbp_interface_2);
        work().ui_load_step = 30;
        ASSERT_EQ(gallery_load_ui_assets(), 1);
        const std::vector<std::uint8_t> sheet = test_disc::gallery_bmp(3);
        std::memcpy(work().thumbnail_sheet, sheet.data(), sheet.size());
        work().sheet_decoded_size = static_cast<std::uint32_t>(sheet.size());
        work().mode = mode_grid;
        work().step = 0;
        ASSERT_EQ(gallery_state_grid(), 1);  // the page is built
        ASSERT_EQ(work().error_flag, 0);
        work().step = 20;
    }
    void TearDown() override {
        g_font_glyph_buf = nullptr;
        g_vram_load_buf = nullptr;
        GalleryWorkArea::TearDown();
    }
    // Draws the grid on a black canvas.
    void draw() {
        SDL_SetRenderDrawColor(canvas_->renderer(), 0, 0, 0, 255);
        SDL_RenderClear(canvas_->renderer());
        gallery_init_frame_gs();
        gallery_draw_grid_and_ui();
        ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
    }
    // The window pixel under canvas point (x, y): 1.2 window pixels a canvas pixel across, 9/7 down.
    Rgb at(double x, double y) const {
        const ::Rgba p = canvas_->pixel(static_cast<int>(x * 6 / 5), static_cast<int>(y * 9 / 7));
        return {p.r, p.g, p.b};
    }
    static bool near(const Rgb& a, const Rgb& b, int tolerance = 3) {
        for (int i = 0; i < 3; ++i) {
            if (std::abs(a[i] - b[i]) > tolerance) return false;
        }
        return true;
    }
    static Rgb quadrant(int entry, int q) {
        const auto c = test_disc::gallery_quadrant_color(entry, q);
        return {c[0], c[1], c[2]};
    }
    std::vector<std::uint8_t> font_;
};

// The cursor adds (192, 192, 192) at alpha 96 - 2 x pulse over the thumbnail it is on, exactly
// its 128 x 90 box: (112 + 144 c, 94 + 106 r) to (240 + 144 c, 184 + 106 r). Only fade kind 1
// draws it; kind 3 draws the same grid without it.
TEST_F(GalleryGridDrawing, TheCursorLightsExactlyItsThumbnail) {
    struct Case {
        int position;
        int x1, y1, x2, y2;
    };
    const Case cases[] = {{0, 112, 94, 240, 184}, {4, 256, 200, 384, 290}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        work().cursor.position = c.position;
        work().step_frames = 0;  // pulse 0: alpha 96
        work().fade_kind = 3;
        draw();
        const double mid_x = (c.x1 + c.x2) / 2.0;
        const double mid_y = (c.y1 + c.y2) / 2.0;
        // Its first column and row and a point a pixel or two before its far edges; the columns
        // and rows just outside, its far edges themselves included.
        const std::vector<std::array<double, 2>> inside = {{c.x1 + 0.0, mid_y}, {c.x2 - 1.0, mid_y},
                                                           {mid_x, c.y1 + 0.0}, {mid_x, c.y2 - 2.0}};
        const std::vector<std::array<double, 2>> outside = {{c.x1 - 1.0, mid_y}, {c.x2 + 0.0, mid_y},
                                                            {mid_x, c.y1 - 1.0}, {mid_x, c.y2 + 0.0}};
        std::vector<Rgb> plain_inside;
        std::vector<Rgb> plain_outside;
        for (const auto& p : inside) plain_inside.push_back(at(p[0], p[1]));
        for (const auto& p : outside) plain_outside.push_back(at(p[0], p[1]));
        work().fade_kind = 1;
        draw();
        for (std::size_t i = 0; i < inside.size(); ++i) {
            SCOPED_TRACE(testing::Message() << inside[i][0] << ", " << inside[i][1]);
            const Rgb lit = at(inside[i][0], inside[i][1]);
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(lit[k], std::min(255, plain_inside[i][k] + 192 * 96 / 128), 3);
        }
        for (std::size_t i = 0; i < outside.size(); ++i) {
            SCOPED_TRACE(testing::Message() << outside[i][0] << ", " << outside[i][1]);
            EXPECT_EQ(at(outside[i][0], outside[i][1]), plain_outside[i]);
        }
    }
}

// While the grid fades (kind 2: a page turn or the exit question) a thumbnail is blended at
// alpha 4 x countdown over the interface picture under it. Slot 0 shows picture 12
// (thumbnail cell 12, entry 16's colours); at canvas (130, 110) its top-left quadrant lies over
// the interface picture's top-left quadrant (entry 2), which sprite 1 stretches there.
TEST_F(GalleryGridDrawing, AFadingThumbnailBlendsAtFourTimesTheCountdown) {
    work().fade_kind = 2;
    for (int countdown : {16, 24}) {
        SCOPED_TRACE(countdown);
        work().countdown = countdown;
        draw();
        const Rgb under = quadrant(2, 0);
        const Rgb thumb = quadrant(16, 0);
        Rgb want{};
        for (int k = 0; k < 3; ++k) want[k] = under[k] + (thumb[k] - under[k]) * 4 * countdown / 128;
        const Rgb seen = at(130, 110);
        EXPECT_TRUE(near(seen, want)) << seen[0] << ", " << seen[1] << ", " << seen[2];
    }
}

// The help lines, size 24 in palette 0, at (ax - 32, ay + 19) and (ax - 32, ay + 43) from sprite
// 2's corner (14, 317), drawn 64 pixels right: from canvas x 46, lines 336-360 and 360-384. The
// interface picture under them is never white.
TEST_F(GalleryGridDrawing, TheHelpLinesUnderTheThumbnails) {
    work().dialog_state = 0;
    work().fade_kind = 1;
    draw();
    const Rgb white{253, 253, 253};
    struct Probe {
        double x, y;
        bool text;
    };
    const Probe probes[] = {
        {45.5, 348, false}, {46.5, 348, true},   // the first line's left edge
        {46.5, 335.5, false}, {46.5, 336.5, true},  // its top
        {46.5, 364, true}, {46.5, 382, true}, {46.5, 384.5, false},  // the second line, to its bottom
        {45.5, 372, false},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        const Rgb seen = at(p.x, p.y);
        EXPECT_EQ(near(seen, white), p.text) << seen[0] << ", " << seen[1] << ", " << seen[2];
    }
}

}  // namespace
