// Gallery boot: the archive's table of contents, the files it needs and what it builds.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "gallery/gallery_local.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "tests/gallery/gallery_fixture.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/video_fixture.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

using namespace gallery;

// A table of 38 offsets: entry k at 2048 x k, the last ending at the end of a 1 MiB entry 37.
std::vector<std::uint32_t> good_toc() {
    std::vector<std::uint32_t> toc(512, 0);
    toc[0] = 38;
    for (std::uint32_t k = 1; k <= 37; ++k) toc[k] = 2048 * k;
    toc[38] = toc[37] + 1'050'625;
    return toc;
}

TEST(GalleryToc, RejectTable) {
    struct Case {
        const char* name;
        void (*change)(std::vector<std::uint32_t>&, std::uint32_t&);
        bool accepted;
    };
    const Case cases[] = {
        {"as built", [](auto&, auto&) {}, true},
        {"37 offsets", [](auto& t, auto&) { t[0] = 37; }, false},
        {"39 offsets", [](auto& t, auto&) { t[0] = 39; }, false},
        {"entry 1 inside the table", [](auto& t, auto&) { t[1] = 0; }, false},
        {"entry 5 off its sector", [](auto& t, auto&) { t[5] += 1; }, false},
        {"entry 37 off its sector", [](auto& t, auto&) { t[37] += 2; }, false},
        {"the end off a sector", [](auto& t, auto& size) { t[38] -= 1, size = t[38]; }, true},
        {"two equal offsets", [](auto& t, auto&) { t[3] = t[2]; }, false},
        {"offsets going back", [](auto& t, auto&) { t[3] = t[2] - 2048; }, false},
        {"a gap of 1,050,626 bytes", [](auto& t, auto& size) { t[38] += 1, size = t[38]; }, false},
        {"an archive shorter than its end", [](auto& t, auto& size) { size = t[38] - 1; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> toc = good_toc();
        std::uint32_t size = toc[38];
        c.change(toc, size);
        SDL_ClearError();
        EXPECT_EQ(gallery_validate_toc(toc.data(), size), c.accepted);
        if (!c.accepted) {
            EXPECT_NE(std::string(SDL_GetError()).find("Gallery: "), std::string::npos);
        }
    }
}

// The test disc mounted, the drawing bound to a software renderer, and the gallery booted on it.
class GalleryBoot : public testing::Test {
protected:
    void TearDown() override {
        gallery_end_frames();
        pc_cdvd_unmount();
        canvas_.reset();
    }
    // Builds the disc with the font cut to font_size bytes, mounts it and binds the drawing.
    // ascii_fill, when given, fills the ASCII font picture with one byte (every character cell solid).
    void start(std::size_t font_size, int ascii_fill = -1) {
        iso::Image image = test_disc::build_test_disc();
        for (iso::File& file : image.files) {
            if (file.path == "DATA/FONT.GF;1") file.data.resize(font_size);
            if (file.path == "DATA/QMRC3_02.DAT;1" && ascii_fill >= 0) {
                file.data.assign(262'144, static_cast<std::uint8_t>(ascii_fill));
            }
        }
        const std::string path = folder_.file("gallery.iso");
        ASSERT_TRUE(iso::save_file(path, iso::build_image(image)));
        ASSERT_TRUE(pc_cdvd_mount(path.c_str())) << SDL_GetError();
        canvas_.emplace(768, 576, CanvasBinding::gallery);
        ASSERT_TRUE(canvas_->ready()) << SDL_GetError();
    }
    TempFolder folder_;
    std::optional<SoftwareCanvas> canvas_;
};

TEST_F(GalleryBoot, RefusesAFontOneByteShort) {
    start(2'989'271);
    SDL_ClearError();
    EXPECT_EQ(gallery_boot(), 0);
    EXPECT_EQ(g_gallery, nullptr) << "nothing stays allocated";
    EXPECT_EQ(g_vram_load_buf, nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("font"), std::string::npos) << SDL_GetError();
}

TEST_F(GalleryBoot, BuildsTheItemTablesAndTheFontTextures) {
    start(2'989'272);
    ASSERT_EQ(gallery_boot(), 1) << SDL_GetError();
    ASSERT_NE(g_gallery, nullptr);
    const GalleryWork& w = *g_gallery;
    EXPECT_EQ(w.item_count, 33);
    EXPECT_EQ(w.help_shown, 1);
    for (int k = 0; k < 33; ++k) EXPECT_EQ(w.item_state[k], k == 17 ? 0 : 2) << k;
    // Item k shows picture item_map[k]: the grid's order of pictures.
    const int order[33] = {12, 13, 14, 17, 18, 24, 30, 29, 28, 27, 26, 25, 8, 7, 6, 4, 5,
                           16, 15, 11, 10, 33, 32, 31, 19, 20, 21, 22, 23, 2, 0, 1, 3};
    for (int k = 0; k < 33; ++k) EXPECT_EQ(w.item_map[k], order[k]) << "item " << k;
    EXPECT_EQ(g_archive_toc[0], 38u);
    EXPECT_EQ(g_data_files[data_file_font].size, 2'989'272u);
    EXPECT_EQ(g_cd_io_error, 0);
    EXPECT_TRUE(pc_gs_ok());
    // A second boot while the first holds its work area is refused.
    EXPECT_EQ(gallery_boot(), 0);
    gallery_end_frames();
    EXPECT_EQ(g_gallery, nullptr);
    EXPECT_EQ(g_vram_load_buf, nullptr);
}

// The interface sprites cut from the interface picture: where each is taken from and where it lands
// on the 640 x 448 canvas. The picture's own origin here is (10, 20).
class GalleryUiSprites : public GalleryWorkArea {};

TEST_F(GalleryUiSprites, CutFromTheInterfacePictureAndPlaced) {
    struct Case {
        int u, v, w, h, x1, y1, x2, y2;
        bool page_arrow;
    };
    const Case cases[6] = {
        {0, 0, 374, 107, 128, -27, 502, 80, false},   {0, 109, 512, 235, 0, 72, 640, 307, false},
        {1, 347, 491, 94, 14, 317, 627, 411, false},  {99, 450, 95, 23, 218, 40, 411, 63, false},
        {216, 450, 36, 32, 172, 21, 208, 53, true},   {270, 450, 36, 32, 424, 21, 459, 53, true},
    };
    work().ui_textures[1].u = 10;
    work().ui_textures[1].v = 20;
    work().ui_load_step = 30;
    ASSERT_EQ(gallery_load_ui_assets(), 1);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const UiSprite& s = work().ui_sprites[i];
        EXPECT_EQ(s.texture.u, 10 + c.u);
        EXPECT_EQ(s.texture.v, 20 + c.v);
        EXPECT_EQ(s.texture.width, c.w);
        EXPECT_EQ(s.texture.height, c.h);
        EXPECT_EQ(s.x1, c.x1);
        EXPECT_EQ(s.y1, c.y1);
        EXPECT_EQ(s.x2, c.x2);
        EXPECT_EQ(s.y2, c.y2);
        EXPECT_EQ(s.page_arrow != 0, c.page_arrow);
    }
}

// The loading screen starts with an opaque black box over the whole 640 x 448 canvas, whatever
// was drawn there before.
TEST_F(GalleryBoot, TheLoadingScreenBlacksOutTheCanvas) {
    start(2'989'272);
    ASSERT_EQ(gallery_boot(), 1) << SDL_GetError();
    SDL_Renderer* r = canvas_->renderer();
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);
    g_frame_count = 0;  // no dots
    g_gallery->step = 6;
    gallery_state_loading();
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 0}, {0, 447}, {639, 447}, {320, 224}, {320, 0}, {0, 224}}) {
        const ::Rgba p = canvas_->pixel(x, y);
        EXPECT_EQ((std::array<int, 3>{p.r, p.g, p.b}), (std::array<int, 3>{0, 0, 0})) << x << ", " << y;
    }
}

// "NOW LOADING" is followed by (frame / 32) mod 4 dots, 16 pixels apart from x 560 at y 416, while
// the frame count has bit 5 or bit 6 set. With every character cell solid, a dot is a lit 16 x 16
// cell; the 640 x 448 canvas fills the 768 x 576 window.
TEST_F(GalleryBoot, TheLoadingDotsFollowTheFrameCount) {
    start(2'989'272, 0x11);
    ASSERT_EQ(gallery_boot(), 1) << SDL_GetError();
    struct Case {
        std::uint32_t frame;
        int dots;
    };
    const Case cases[] = {{31, 0}, {32, 1}, {64, 2}, {96, 3}, {128, 0}, {160, 1}, {224, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        g_frame_count = c.frame;
        g_gallery->step = 6;
        gallery_init_frame_gs();  // the frame's register set-up
        gallery_state_loading();
        for (int i = 0; i < 4; ++i) {
            const ::Rgba p = canvas_->pixel((568 + 16 * i) * 768 / 640, 424 * 576 / 448);
            EXPECT_EQ(p.r + p.g + p.b != 0, i < c.dots) << "dot " << i;
        }
    }
    // The last letter, "G", ends at x 560 (its cell lit), where the first dot starts.
    const ::Rgba g = canvas_->pixel(552 * 768 / 640, 424 * 576 / 448);
    EXPECT_NE(g.r + g.g + g.b, 0);
}

}  // namespace
