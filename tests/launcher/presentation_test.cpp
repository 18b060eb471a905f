/*
 * Runs pc_create_renderer on a hidden window and checks which render drivers it asks for, what it
 * logs and what it leaves behind on failure. RendererCalls lets the tests slip in two wrappers
 * that note or refuse a request and otherwise pass it on to SDL. The wrappers and the log recorder
 * get no test object, so they share this file's globals with the tests, and SetUp resets those
 * globals. A test sets its hint and refusals first, makes the call, then reads the globals.
 */
#include "launcher/presentation.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

namespace {

struct LogLine {
    SDL_LogPriority priority;
    std::string text;
};
std::vector<LogLine> g_log_lines;

// The text is copied into a std::string, because SDL's message buffer need not outlive the
// callback.
void SDLCALL record_log(void*, int, SDL_LogPriority priority, const char* message) {
    g_log_lines.push_back({priority, message});
}

std::vector<std::string> lines_of(SDL_LogPriority priority) {
    std::vector<std::string> out;
    for (const LogLine& line : g_log_lines) {
        if (line.priority == priority) out.push_back(line.text);
    }
    return out;
}

// The drivers asked for, in order; a driver named in g_refused is refused as a missing one would be.
std::vector<std::string> g_tried;
std::string g_refused;
bool g_refuse_vsync;

SDL_Renderer* SDLCALL recording_create(SDL_Window* window, const char* driver) {
    // Noted before the refusal below, so g_tried also holds the drivers that failed.
    g_tried.emplace_back(driver ? driver : "(none)");
    if (driver && g_refused == driver) {
        SDL_SetError("%s is not in this build", driver);
        return nullptr;
    }
    return SDL_CreateRenderer(window, driver);
}

bool SDLCALL refusing_vsync(SDL_Renderer* renderer, int interval) {
    // SDL_SetError returns false, so this one line both leaves the message and reports the
    // failure.
    if (g_refuse_vsync) return SDL_SetError("vertical sync cannot be turned off");
    return SDL_SetRenderVSync(renderer, interval);
}

// Tells whether SDL was built with the driver, not whether it can start on the current video
// driver.
bool sdl_has_driver(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        if (SDL_strcmp(SDL_GetRenderDriver(i), name) == 0) return true;
    }
    return false;
}

constexpr RendererCalls recording_calls{recording_create, refusing_vsync};

// A hidden window on the dummy video driver (which needs no system graphics library), with the
// render-driver hint under the test's control (the environment's value is taken away first).
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        // The variable must go before the reset, since SDL_ResetHint falls back to the
        // environment's value, and a value there would also block a plain SDL_SetHint.
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        // Reset so that a value set by an earlier test cannot satisfy the checks on this hint.
        SDL_ResetHint(SDL_HINT_GPU_DRIVER);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("renderer", 768, 576, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        g_log_lines.clear();
        g_tried.clear();
        g_refused.clear();
        g_refuse_vsync = false;
        // The recorder goes in last, so messages from SDL_Init and the window's creation stay out
        // of g_log_lines.
        SDL_GetLogOutputFunction(&previous_output, &previous_userdata);
        SDL_SetLogOutputFunction(record_log, nullptr);
    }
    void TearDown() override {
        SDL_SetLogOutputFunction(previous_output, previous_userdata);
        // The renderer belongs to the window, so it is destroyed first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_LogOutputFunction previous_output = nullptr;
    void* previous_userdata = nullptr;
};

#ifdef SDL_PLATFORM_WINDOWS
constexpr const char* platform_default = "direct3d11";
constexpr const char* platform_gpu = "direct3d12";
#else
constexpr const char* platform_default = "opengl";
constexpr const char* platform_gpu = "vulkan";
#endif

TEST_F(RendererTest, TheHintChoosesTheDriverAndVsyncIsOff) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    renderer = pc_create_renderer(window, recording_calls);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    EXPECT_EQ(g_tried, std::vector<std::string>{"software"});
    EXPECT_STREQ(SDL_GetRendererName(renderer), "software");
    // Starts at a value other than the expected 0, so the check needs a real answer from SDL.
    int vsync = -1;
    ASSERT_TRUE(SDL_GetRenderVSync(renderer, &vsync));
    EXPECT_EQ(vsync, 0);
    EXPECT_EQ(lines_of(SDL_LOG_PRIORITY_INFO), std::vector<std::string>{"Presentation: software (swap interval 0)"});
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_GPU_DRIVER), platform_gpu);
}

TEST_F(RendererTest, AHintedDriverIsTheOnlyOneTried) {
    // The first name is unknown to SDL itself, the second is refused by recording_create. Both
    // must end after one try, without a fallback. The log is not cleared between rounds, so the
    // last check covers both.
    for (const char* hint : {"no-such-renderer", platform_default}) {
        SCOPED_TRACE(hint);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, hint);
        g_tried.clear();
        g_refused = platform_default;
        renderer = pc_create_renderer(window, recording_calls);
        EXPECT_EQ(renderer, nullptr);
        EXPECT_EQ(g_tried, std::vector<std::string>{hint});
        EXPECT_STRNE(SDL_GetError(), "");
        EXPECT_TRUE(g_log_lines.empty());
    }
}

TEST_F(RendererTest, WithoutTheHintThePlatformDefaultComesFirstThenTheFallbacks) {
    ASSERT_EQ(SDL_GetHint(SDL_HINT_RENDER_DRIVER), nullptr);
    g_refused = platform_default;
    renderer = pc_create_renderer(window, recording_calls);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    // OpenGL, where this SDL has it and it is not the default, comes between the two.
    std::vector<std::string> want{platform_default};
    // With opengl as the default the list is opengl, software. With direct3d11 it is direct3d11,
    // opengl, software, or without the middle one if SDL lacks it.
    if (std::string(platform_default) != "opengl" && sdl_has_driver("opengl")) want.push_back("opengl");
    want.push_back("software");
    ASSERT_EQ(g_tried, want);
    EXPECT_STREQ(SDL_GetRendererName(renderer), "software");
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_GPU_DRIVER), platform_gpu);

    const std::vector<std::string> warnings = lines_of(SDL_LOG_PRIORITY_WARN);
    // One warning for each driver that failed; the last one tried succeeded. The ASSERT on g_tried
    // above also guarantees the second entry read below.
    ASSERT_EQ(warnings.size(), g_tried.size() - 1);
    EXPECT_EQ(warnings.front(), std::string("Render driver ") + platform_default + " is unavailable (" +
                                    platform_default + " is not in this build); trying " + g_tried[1]);
    EXPECT_EQ(lines_of(SDL_LOG_PRIORITY_INFO), std::vector<std::string>{"Presentation: software (swap interval 0)"});
}

TEST_F(RendererTest, OnTheDummyVideoDriverTheRealCallsEndOnSoftware) {
    // The dummy video driver has no OpenGL and no Direct3D: only the software renderer comes up.
    renderer = pc_create_renderer(window);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    EXPECT_STREQ(SDL_GetRendererName(renderer), "software");
    const std::vector<std::string> warnings = lines_of(SDL_LOG_PRIORITY_WARN);
    ASSERT_FALSE(warnings.empty());
    // rfind from position 0 can match only at the start, so this tests the prefix. The reason in
    // the brackets is SDL's own wording and is left open.
    EXPECT_EQ(warnings.front().rfind(std::string("Render driver ") + platform_default + " is unavailable (", 0), 0u)
        << warnings.front();
    EXPECT_NE(warnings.back().find("; trying software"), std::string::npos) << warnings.back();
}

TEST_F(RendererTest, ARendererWhoseVsyncStaysOnIsDestroyedAndRefused) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    g_refuse_vsync = true;
    EXPECT_EQ(pc_create_renderer(window, recording_calls), nullptr);
    // Destroying the refused renderer must not replace the error that explains the refusal.
    EXPECT_STREQ(SDL_GetError(), "vertical sync cannot be turned off");
    EXPECT_TRUE(lines_of(SDL_LOG_PRIORITY_INFO).empty());

    // The window can take a renderer again: the refused one is gone.
    g_refuse_vsync = false;
    // SDL gives a window one renderer at a time, so this call would fail if the first were still
    // attached.
    renderer = pc_create_renderer(window, recording_calls);
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
}

}  // namespace
