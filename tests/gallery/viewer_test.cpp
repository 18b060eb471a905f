// The viewer's fit arithmetic, zoom and scrolling.
#include <gtest/gtest.h>

#include "gallery/gallery_local.hpp"
#include "tests/gallery/gallery_fixture.hpp"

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

}  // namespace
