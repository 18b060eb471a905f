// One frame step for both loops: the module entry (pc_run_mode) and the headless runner's
// stepping entry are built here from their own sources, but module/frame_step.cpp is not: the
// recording stand-in below is the only pc_frame_step. A loop with a private copy of the step
// would never reach it, and these tests fail. The stand-in also reaches each loop's host through
// the run it is given, so the hosts' differences are checked where they are installed.
#include "module/frame_step.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "module/mode_runtime.hpp"
#include "module/quick_state.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/pad/pad.hpp"
#include "platform/sound/sound_virtual.hpp"
#include "tests/module/mode_runtime_fakes.hpp"
#include "tools/headless_runner/runner_entry.hpp"

namespace {

// Each call of the step: the run it was given (its address shows whether the state is carried
// from pass to pass), a copy of the run as it came in and its paths, which the runner frees when
// it stops.
struct Pass {
    FrameRun* run;
    FrameRun seen;
    std::string module_path, quick_state_path;
};
std::vector<Pass> g_passes;
// What the step does and returns, by pass number (1-based).
std::function<int(FrameRun& run, int pass)> g_step;

// A loop that never ends is a failure of its own; it is cut short here.
constexpr int pass_limit = 50;

}  // namespace

int pc_frame_step(FrameRun& run) {
    g_passes.push_back({&run, run, run.module_path ? run.module_path : "(none)",
                        run.quick_state_path ? run.quick_state_path : "(none)"});
    const int pass = static_cast<int>(g_passes.size());
    if (pass == pass_limit) {
        ADD_FAILURE() << "the loop did not end after " << pass_limit << " passes";
        return frame_step_closed;
    }
    return g_step ? g_step(run, pass) : frame_step_go_on;
}

// Stand-ins for what the runner's entry reaches besides the services of mode_runtime_fakes.
int sceCdSync(int mode) {
    g_fake.calls.push_back("cd_sync " + std::to_string(mode));
    return 0;
}
void pc_sound_use_virtual_device(bool on) { g_fake.calls.push_back(on ? "sound_virtual 1" : "sound_virtual 0"); }
void pc_sound_virtual_field() { g_fake.calls.push_back("sound_field"); }
void pc_pad_script(int, std::uint16_t) {}
int sceMcInit() { return 0; }
int sceMcSync(int, int*, int*) { return 0; }
int sceMcGetDir(int, int, const char*, unsigned, int, McDirEntry*) { return 0; }
int sceMcMkdir(int, int, const char*) { return 0; }
int sceMcOpen(int, int, const char*, int) { return 0; }
int sceMcClose(int) { return 0; }
int sceMcRead(int, void*, int) { return 0; }
int sceMcWrite(int, const void*, int) { return 0; }
std::size_t pc_snapshot_fixed_size() { return 0; }
bool pc_snapshot_write(SDL_IOStream*, std::uint8_t*, std::size_t) { return false; }

namespace {

using Calls = std::vector<std::string>;

class SharedFrameStep : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("frame step", 32, 24, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, "software");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        SDL_PumpEvents();
        reset_world();
    }
    void TearDown() override {
        g_step = nullptr;
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    void reset_world() {
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        g_fake = FakeWorld{};
        g_fake.renderer = renderer;
        g_passes.clear();
        g_step = nullptr;
        requested_mode = 0;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(SharedFrameStep, TheModuleEntryRunsEveryPassThroughTheStep) {
    struct Case {
        const char* name;
        int last_result;  // of the third pass; the first two go on
        bool returned;
        int next_mode;
        const char* error;  // after a failed run: the step's, not the clean-up's
    };
    const Case cases[] = {
        {"window closed", frame_step_closed, true, 0, nullptr},
        {"mode asked for", 2, true, 2, nullptr},
        {"step failed", frame_step_failed, false, 0, "fake step failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset_world();
        g_step = [&](FrameRun& run, int pass) {
            if (pass == 1) run.booted = true;  // state that later passes must see
            if (pass < 3) return frame_step_go_on;
            if (c.last_result == frame_step_failed) SDL_SetError("fake step failed");
            return c.last_result;
        };
        int next_mode = 0;
        const bool returned = pc_run_mode(renderer, "disc.iso", "module.so", "quick.state", 4, &next_mode);
        EXPECT_EQ(returned, c.returned);
        EXPECT_EQ(next_mode, c.next_mode);
        if (c.error) {
            EXPECT_STREQ(SDL_GetError(), c.error);
        }
        EXPECT_EQ(last_calls(clean_up_calls.size()), clean_up_calls);

        ASSERT_EQ(g_passes.size(), 3u);
        for (std::size_t i = 0; i < g_passes.size(); ++i) {
            SCOPED_TRACE(i);
            const FrameRun& seen = g_passes[i].seen;
            EXPECT_EQ(g_passes[i].run, g_passes[0].run) << "one run, carried from pass to pass";
            EXPECT_EQ(seen.renderer, renderer);
            EXPECT_NE(seen.host, nullptr);
            EXPECT_EQ(g_passes[i].module_path, "module.so");
            EXPECT_EQ(g_passes[i].quick_state_path, "quick.state");
            EXPECT_EQ(seen.mode_index, 4);
            EXPECT_EQ(seen.booted, i > 0);
        }
    }
}

TEST_F(SharedFrameStep, TheRunnerRunsEveryStepThroughTheStep) {
    runner_set_quick_state("runner.so", "quick.state");
    ASSERT_TRUE(runner_start(renderer, "disc.iso", 3)) << SDL_GetError();
    EXPECT_FALSE(runner_booted());
    EXPECT_EQ(runner_key_result(), -1);

    g_step = [](FrameRun& run, int pass) {
        run.booted = true;
        run.key_result = pass == 2 ? 0 : -1;
        if (run.hotkey != 0) run.hotkey = 0;
        return pass == 3 ? 4 : frame_step_go_on;
    };
    EXPECT_EQ(runner_step(), frame_step_go_on);
    EXPECT_TRUE(runner_booted());
    runner_press_key(SDL_SCANCODE_F2);
    runner_press_key(SDL_SCANCODE_A);  // not a savestate key: the F2 stays
    EXPECT_EQ(runner_step(), frame_step_go_on);
    EXPECT_EQ(runner_key_result(), 0);
    EXPECT_EQ(runner_step(), 4) << "the step's mode request is the runner's result";
    EXPECT_EQ(runner_key_result(), -1);
    runner_stop();

    ASSERT_EQ(g_passes.size(), 3u) << "every runner step is one pass of the shared step";
    for (std::size_t i = 0; i < g_passes.size(); ++i) {
        SCOPED_TRACE(i);
        const FrameRun& seen = g_passes[i].seen;
        EXPECT_EQ(g_passes[i].run, g_passes[0].run);
        EXPECT_EQ(seen.renderer, renderer);
        EXPECT_NE(seen.host, nullptr);
        EXPECT_EQ(g_passes[i].module_path, "runner.so");
        EXPECT_EQ(g_passes[i].quick_state_path, "quick.state");
        EXPECT_EQ(seen.mode_index, 3);
        EXPECT_EQ(seen.hotkey, i == 1 ? SDL_SCANCODE_F2 : 0);
    }
    EXPECT_EQ(last_calls(clean_up_calls.size()), clean_up_calls);
}

// The hosts are the only difference between the loops: the player's drains SDL's events and
// leaves the field to the threads and devices, the runner's has no events and ends each field
// itself, waiting for the drive before it plays one field of sound.
TEST_F(SharedFrameStep, EachLoopInstallsItsOwnHost) {
    struct Seen {
        bool events_taken = false;
        int hotkey = 0;
        bool closed_taken = true;
        bool fast = true;
        Calls end_field;
    };
    const auto probe_host = [](FrameRun& run, Seen& seen) {
        seen.fast = run.host->fast_forward();
        int hotkey = 0;
        push_key_down(SDL_SCANCODE_F1);
        seen.events_taken = run.host->take_events(&hotkey);
        seen.hotkey = hotkey;
        push_quit();
        seen.closed_taken = run.host->take_events(&hotkey);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        const std::size_t before = g_fake.calls.size();
        run.host->end_field();
        seen.end_field.assign(g_fake.calls.begin() + static_cast<std::ptrdiff_t>(before), g_fake.calls.end());
    };

    Seen player;
    g_step = [&](FrameRun& run, int) {
        probe_host(run, player);
        return frame_step_closed;
    };
    int next_mode = 0;
    ASSERT_TRUE(pc_run_mode(renderer, "disc.iso", "module.so", nullptr, 1, &next_mode));
    EXPECT_FALSE(player.fast) << "Tab is not held";
    EXPECT_TRUE(player.events_taken);
    EXPECT_EQ(player.hotkey, SDL_SCANCODE_F1);
    EXPECT_FALSE(player.closed_taken) << "a quit closes the run";
    EXPECT_TRUE(player.end_field.empty());
    ASSERT_EQ(g_fake.pad_events.size(), 1u) << "the events reach the pads";
    EXPECT_EQ(g_fake.pad_events[0].key.scancode, SDL_SCANCODE_F1);
    EXPECT_EQ(std::count(g_fake.calls.begin(), g_fake.calls.end(), "sound_virtual 1"), 0);

    reset_world();
    Seen runner;
    g_step = [&](FrameRun& run, int) {
        probe_host(run, runner);
        return frame_step_go_on;
    };
    ASSERT_TRUE(runner_start(renderer, "disc.iso", 1)) << SDL_GetError();
    EXPECT_EQ(g_fake.calls.front(), "sound_virtual 1") << "the virtual sound device, before the services start";
    EXPECT_EQ(runner_step(), frame_step_go_on);
    runner_stop();
    EXPECT_FALSE(runner.fast);
    EXPECT_TRUE(runner.events_taken);
    EXPECT_EQ(runner.hotkey, 0) << "the runner's keys come from runner_press_key alone";
    EXPECT_TRUE(runner.closed_taken) << "the runner has no window to close";
    EXPECT_EQ(runner.end_field, (Calls{"cd_sync 0", "sound_field"}));
    EXPECT_TRUE(g_fake.pad_events.empty());
}

}  // namespace
