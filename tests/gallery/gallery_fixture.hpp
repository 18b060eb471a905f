#pragma once
// A booted-looking gallery for tests: a zeroed work area in g_gallery, the item tables as the
// boot builds them, and (on request) a software canvas of the window's size, 768 x 576, with the
// drawing bound in its gallery form.

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "gallery/gallery_local.hpp"
#include "platform/gs/gs.hpp"
#include "tests/support/video_fixture.hpp"
#include "tools/test_disc/gallery_archive.hpp"

class GalleryWorkArea : public testing::Test {
protected:
    void SetUp() override {
        gallery::g_gallery = static_cast<gallery::GalleryWork*>(std::calloc(1, sizeof(gallery::GalleryWork)));
        ASSERT_NE(gallery::g_gallery, nullptr);
        gallery::g_cd_io_error = 0;
        gallery::g_cd_last_read_size = 0;
        std::memset(gallery::g_pads, 0, sizeof gallery::g_pads);
        gallery::GalleryWork& w = *gallery::g_gallery;
        w.item_count = 33;
        for (int k = 0; k < 33; ++k) w.item_state[k] = 2;
        w.item_state[17] = 0;
        for (int k = 0; k < gallery::item_table_size; ++k) w.item_map[k] = gallery::g_gallery_image_order[k];
        w.cursor = gallery::GridCursor{0, 6, {-3, 3, -1, 1, 0}, {0, 0, 1, 0, 0}, 0};
        w.help_shown = 1;
    }
    void TearDown() override {
        canvas_.reset();
        std::free(gallery::g_gallery);
        gallery::g_gallery = nullptr;
    }
    // The software renderer on a 768 x 576 canvas, bound for the gallery.
    void bind_renderer() {
        canvas_.emplace(768, 576, CanvasBinding::gallery);
        ASSERT_TRUE(canvas_->ready()) << SDL_GetError();
    }
    gallery::GalleryWork& work() { return *gallery::g_gallery; }
    // Puts the disc archive's picture `entry` into the picture area and uploads it, as the gallery's
    // loading does, at texture base tbp and palette base cbp.
    void upload(int entry, gallery::GalleryTexture* texture, int tbp, int cbp) {
        const std::vector<std::uint8_t> bmp = test_disc::gallery_bmp(entry);
        std::memcpy(work().picture_area, bmp.data(), bmp.size());
        work().decoded_size = static_cast<std::uint32_t>(bmp.size());
        work().sub_state = 0;
        for (int call = 0; gallery::bmp_upload_texture(texture, tbp, cbp, work().picture_area, 0, 0) != 1; ++call) {
            ASSERT_EQ(work().error_flag, 0);
            ASSERT_LT(call, 40);
        }
    }

    std::optional<SoftwareCanvas> canvas_;
};
