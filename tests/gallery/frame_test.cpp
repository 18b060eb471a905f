// The gallery's frame: the screen fades that darken the whole canvas, the fade-in's length, a
// failure inside a frame and the frame that leaves.
#include <string>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "gallery/gallery_local.hpp"
#include "platform/frame/mode.hpp"
#include "tests/gallery/gallery_fixture.hpp"

namespace {

using namespace gallery;

// A white canvas after one frame of a mode that draws nothing else (the grid at a step that does
// nothing, no background): with t = min(8 x step frames, 255), fade kind 0 darkens by 255 - t,
// kinds above 8 by t, kinds 1 to 8 not at all.
class GalleryFrame : public GalleryWorkArea {};

TEST_F(GalleryFrame, TheScreenFadeDarkensTheCanvasByTheFrameCount) {
    bind_renderer();
    struct Case {
        int kind, frames;
        int grey;  // what is left of the white
    };
    const Case cases[] = {
        {0, 0, 0},    {0, 1, 8},    {0, 16, 128}, {0, 31, 248}, {0, 32, 255}, {0, 40, 255},
        {9, 1, 247},  {9, 16, 127}, {9, 31, 7},   {9, 32, 0},   {9, 40, 0},
        {1, 16, 255}, {2, 0, 255},  {8, 16, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", frame " << c.frames);
        SDL_SetRenderDrawColor(canvas_->renderer(), 255, 255, 255, 255);
        SDL_RenderClear(canvas_->renderer());
        work().mode = mode_grid;
        work().step = 200;
        work().background_shown = 0;
        work().fade_kind = static_cast<std::int16_t>(c.kind);
        work().step_frames = c.frames;
        gallery_init_frame_gs();
        gallery_tick_and_render();
        ASSERT_TRUE(pc_gs_ok()) << SDL_GetError();
        for (const auto& [x, y] : {std::pair{0, 0}, {767, 575}, {384, 288}}) {
            const ::Rgba p = canvas_->pixel(x, y);
            EXPECT_NEAR(p.r, c.grey, 1) << x << ", " << y;
            EXPECT_NEAR(p.g, c.grey, 1);
            EXPECT_NEAR(p.b, c.grey, 1);
        }
    }
}

// The fade-in after loading: its first frame sets frame counter 1 (the canvas darkened by 247),
// and the counter's reaching 32 on the 32nd frame hands over to the grid, with no screen fade.
TEST_F(GalleryFrame, TheFadeInLasts32Frames) {
    GalleryWork& w = work();
    w.mode = mode_fade_in;
    w.step = 0;
    w.step_frames = 1;  // as the loading screen's last frame leaves it
    gallery_state_fade_in();
    EXPECT_EQ(w.step_frames, 1);
    EXPECT_EQ(w.fade_kind, 0);
    int frames = 1;
    while (w.mode == mode_fade_in && frames < 100) {
        gallery_state_fade_in();
        ++frames;
    }
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(w.mode, mode_grid);
    EXPECT_EQ(w.step, 0);
    EXPECT_EQ(w.fade_kind, 1) << "the grid is not darkened";
}

// A drawing failure inside a frame ends the run as a failure: here the background names a block
// of graphics memory that holds no image.
TEST_F(GalleryFrame, ADrawingFailureEndsTheRun) {
    bind_renderer();
    work().mode = mode_grid;
    work().step = 200;
    work().background_shown = 1;
    work().ui_textures[0].tex0 = gs_tex0_value({100, 8, gs_psm_t8, 9, 9, 1, 0, 200, gs_psm_ct32, 0, 0, 1});
    SDL_ClearError();
    EXPECT_EQ(gallery_run_frame(), -1);
    EXPECT_NE(std::string(SDL_GetError()).find("Gallery: drawing failed"), std::string::npos) << SDL_GetError();
}

// The exit fade's last frame (counter 32, the canvas black) sets the exit flag, and that same
// frame asks for play-mode and ends the run: no further frame is shown.
TEST_F(GalleryFrame, LeavingEndsOnTheExitFadesLastFrame) {
    bind_renderer();
    work().mode = mode_exit;
    work().step = 1;
    work().step_frames = 31;
    game_take_mode_request();
    EXPECT_EQ(gallery_run_frame(), 1);
    EXPECT_EQ(work().step_frames, 32);
    EXPECT_EQ(game_take_mode_request(), 0) << "nothing asked yet";
    EXPECT_EQ(gallery_run_frame(), 0);
    EXPECT_EQ(work().exit_flag, 1);
    EXPECT_EQ(game_take_mode_request(), 1);
}

}  // namespace
