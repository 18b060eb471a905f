#include "launcher/presentation.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

namespace {

std::vector<std::string> g_log_lines;

void SDLCALL record_log(void*, int, SDL_LogPriority priority, const char* message) {
    if (priority == SDL_LOG_PRIORITY_INFO) g_log_lines.emplace_back(message);
}

// A hidden window on the dummy video driver (which needs no system graphics library), with the
// render-driver hint under the test's control (the environment's value is taken away first).
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_GPU_DRIVER);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("renderer", 768, 576, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        g_log_lines.clear();
        SDL_GetLogOutputFunction(&previous_output, &previous_userdata);
        SDL_SetLogOutputFunction(record_log, nullptr);
    }
    void TearDown() override {
        SDL_SetLogOutputFunction(previous_output, previous_userdata);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_LogOutputFunction previous_output = nullptr;
    void* previous_userdata = nullptr;
};

TEST_F(RendererTest, TheHintChoosesTheDriverAndVsyncIsOff) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    renderer = pc_create_renderer(window);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    EXPECT_STREQ(SDL_GetRendererName(renderer), "software");
    int vsync = -1;
    ASSERT_TRUE(SDL_GetRenderVSync(renderer, &vsync));
    EXPECT_EQ(vsync, 0);
    EXPECT_EQ(g_log_lines, std::vector<std::string>{"Presentation: software (swap interval 0)"});
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_GPU_DRIVER), gpu_render_device_driver);
}

TEST_F(RendererTest, AnUnknownDriverNameIsPassedOnAndFails) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "no-such-renderer");
    renderer = pc_create_renderer(window);
    EXPECT_EQ(renderer, nullptr);
    EXPECT_STRNE(SDL_GetError(), "");
    EXPECT_TRUE(g_log_lines.empty());
}

TEST_F(RendererTest, WithoutTheHintThePlatformDefaultIsUsed) {
    ASSERT_EQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), nullptr);
    renderer = pc_create_renderer(window);
    // The default driver may be missing on a headless machine; then creation fails rather than
    // falling back to another driver.
    if (renderer) {
        EXPECT_STREQ(SDL_GetRendererName(renderer), default_render_driver);
    } else {
        EXPECT_STRNE(SDL_GetError(), "");
    }
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_GPU_DRIVER), gpu_render_device_driver);
}

}  // namespace
