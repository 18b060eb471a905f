// The platform services as the frame loop starts and stops them: each start is refused cleanly
// when it cannot work, and each stop is harmless when nothing was started.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

TEST(DiscDrive, MountsOneImageAtATime) {
    TempFolder folder;
    const std::string disc = folder.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));

    pc_cdvd_unmount();  // nothing mounted: harmless
    ASSERT_TRUE(pc_cdvd_mount(disc.c_str())) << SDL_GetError();
    // Emptied first, so that the text found after the refused second mount must come from that
    // refusal and not from an earlier call.
    SDL_ClearError();
    EXPECT_FALSE(pc_cdvd_mount(disc.c_str()));
    EXPECT_STRNE(SDL_GetError(), "");
    pc_cdvd_unmount();
    pc_cdvd_unmount();
    // Unmounting really released the drive.
    EXPECT_TRUE(pc_cdvd_mount(disc.c_str())) << SDL_GetError();
    // The mount calls take no handle: the drive is shared by the whole process, and a disc left in
    // it would still be there for the next test.
    pc_cdvd_unmount();
}

TEST(DiscDrive, AnImageThatDoesNotOpenIsRefusedWithItsPath) {
    TempFolder folder;
    const std::string missing = folder.file("missing.iso");
    const std::string not_a_disc = folder.file("not-a-disc.iso");
    // 64 KiB is 32 sectors of 2048 bytes, long enough to reach sector 16, where ISO 9660 puts its
    // first volume descriptor, but 0x5A stands there instead of the CD001 mark.
    ASSERT_TRUE(iso::save_file(not_a_disc, std::vector<std::uint8_t>(64 * 1024, 0x5A)));
    for (const std::string& path : {missing, not_a_disc}) {
        SCOPED_TRACE(path);
        SDL_ClearError();
        EXPECT_FALSE(pc_cdvd_mount(path.c_str()));
        EXPECT_NE(std::string(SDL_GetError()).find(path), std::string::npos) << SDL_GetError();
    }
    // Nothing stayed mounted.
    pc_cdvd_unmount();
}

class GsBinding : public ::testing::Test {
protected:
    void SetUp() override {
        // Must come before SDL_Init, which picks the video driver; the override priority also
        // beats a driver named in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("gs", 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, "software");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    // Runs even when an assertion in SetUp failed, hence the null checks. The binding is dropped
    // first, while the renderer still exists, and the renderer goes before its window.
    void TearDown() override {
        pc_gs_bind_gallery(nullptr);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(GsBinding, DrawingIsUsableOnlyWhileARendererIsBound) {
    pc_gs_bind_gallery(nullptr);
    EXPECT_FALSE(pc_gs_ok());
    pc_gs_bind_game(renderer);
    EXPECT_TRUE(pc_gs_ok());
    pc_gs_skip_window_draws(true);
    pc_gs_skip_window_draws(false);
    // The result is true on an error, so false is the good outcome here and in the gallery test
    // below.
    EXPECT_FALSE(pc_gs_bind_gallery(nullptr)) << "unbinding is no error";
    EXPECT_FALSE(pc_gs_ok());
}

TEST_F(GsBinding, TheGalleryBindingSetsItsCanvas) {
    EXPECT_FALSE(pc_gs_bind_gallery(renderer)) << SDL_GetError();
    EXPECT_TRUE(pc_gs_ok());
    int width = 0, height = 0;
    SDL_RendererLogicalPresentation mode{};
    ASSERT_TRUE(SDL_GetRenderLogicalPresentation(renderer, &width, &height, &mode));
    EXPECT_EQ(width, 768);
    EXPECT_EQ(height, 576);
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    // The scale maps 640 x 448 drawing units onto the canvas: 640 * 1.2 = 768 and 448 * 1.2857143
    // = 576. The 64 x 48 window has no part in these numbers.
    float scale_x = 0, scale_y = 0;
    ASSERT_TRUE(SDL_GetRenderScale(renderer, &scale_x, &scale_y));
    EXPECT_FLOAT_EQ(scale_x, 1.2f);
    EXPECT_FLOAT_EQ(scale_y, 1.2857143f);
}

}  // namespace
