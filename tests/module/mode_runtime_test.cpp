// The frame loop of pc_run_mode with recorders in place of the platform services and a scripted
// game: start-up and clean-up order, the ways a run ends, the quick-state hotkeys and
// fast-forward. Time is a manual clock, so no test waits for real fields.
#include "module/mode_runtime.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "game/edition/edition.hpp"
#include "platform/frame/mode.hpp"
#include "platform/pad/pad.hpp"
#include "platform/frame/vblank.hpp"
#include "tests/module/mode_runtime_fakes.hpp"
#include "tests/support/temp_folder.hpp"

namespace fs = std::filesystem;

namespace {

using Calls = std::vector<std::string>;

// The failed start-up test takes the first few entries of this list as its expectation, so the
// order matters as well as the contents. The disc name is the one run() passes.
const Calls start_up_calls = {
    "pad_open_connected", "cdvd_mount disc.iso", "sfx_load disc.iso", "sfx_open_device",
    "bgm_open disc.iso",  "gs_bind_game renderer", "boot_begin",
};
struct LogLine {
    SDL_LogPriority priority;
    std::string text;
};
// Global because SDL's log callback is a plain function; SetUp empties it for each test.
std::vector<LogLine> g_log;

void SDLCALL record_log(void*, int, SDL_LogPriority priority, const char* message) {
    // The text is copied into a string, so it can be read after the callback has returned.
    g_log.push_back({priority, message});
}

bool g_tab_held;
bool fake_key_held(int scancode) { return scancode == SDL_SCANCODE_TAB && g_tab_held; }

// A shown window (on the dummy video driver it takes the keyboard focus) with a software
// renderer. Every presented frame is saved by the driver as a picture in the test's folder,
// which is how the tests count presents.
class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override {
        previous_folder = fs::current_path();
        // Has to happen before anything is presented: the dummy driver writes its pictures to the
        // current folder, and presented_frames looks for them in this one.
        fs::current_path(folder.path());
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_VIDEO_DUMMY_SAVE_FRAMES, "1");
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("frame loop", 32, 24, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, "software");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        // The window's own events (shown, focus) are not part of any test.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);

        reset_world();
        // Zero means that no identity has been read yet. It is cleared here and not in
        // reset_world, so the runs within one test share the identity once it is known.
        build = 0;
        module_path = folder.file("module.bin");
        write_file(module_path, "module bytes");
        quick_state_path = folder.file("quick.state");
        pc_field_clock_install(&clock);
        g_tab_held = false;
        pc_key_held_install(&fake_key_held);
        g_log.clear();
        // The old function must be fetched before it is replaced, or TearDown would have nothing
        // to put back.
        SDL_GetLogOutputFunction(&previous_output, &previous_userdata);
        SDL_SetLogOutputFunction(record_log, nullptr);
    }
    void TearDown() override {
        SDL_SetLogOutputFunction(previous_output, previous_userdata);
        pc_key_held_install(nullptr);
        // The clock is a member of the fixture, so the pacing must let go of it before the fixture
        // is destroyed.
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
        // TearDown also runs when an assertion in SetUp has failed, in which case either pointer
        // may still be null. The renderer goes first because it belongs to the window.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        // The current folder belongs to the whole process, and later tests would otherwise start
        // in this one's.
        fs::current_path(previous_folder);
    }

    // What a fresh load of the module starts with, and a fresh recorder.
    void reset_world() {
        // Drops the hooks together with the recorded calls and counters, so a test has to set its
        // script after this call. Tests that loop over cases call it at the start of each.
        g_fake = FakeWorld{};
        // The assignment above cleared it; left null, the bound renderer would be recorded as
        // "other".
        g_fake.renderer = renderer;
        requested_mode = 0;
        pc_field_pacing_reset();
        // Key presses queued behind a quit, for example, could otherwise be handed to the next
        // run.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }

    static void write_file(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete on
        // return. Binary mode keeps the bytes as given, which matters because the identity is made
        // from the size and CRC.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    bool run(int mode_index = 1, bool with_quick_state = true) {
        // Cleared so that the value of an earlier run in the same test cannot pass for this one's
        // result.
        next_mode = 0;
        return pc_run_mode(renderer, "disc.iso", module_path.c_str(),
                           with_quick_state ? quick_state_path.c_str() : nullptr, mode_index, &next_mode);
    }

    // The pictures are never removed during a test, so the count covers all its runs so far. Tests
    // with several runs subtract the count taken before.
    int presented_frames() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            if (entry.path().extension() == ".bmp") ++count;
        }
        return count;
    }

    // Keeps only the lines that start with the savestate prefix, so other logging does not upset a
    // comparison, and checks on the way that each was logged as an error.
    static std::vector<std::string> savestate_log() {
        std::vector<std::string> lines;
        for (const LogLine& line : g_log) {
            if (line.text.rfind("Savestate: ", 0) == 0) {
                EXPECT_EQ(line.priority, SDL_LOG_PRIORITY_ERROR) << line.text;
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    // Mirrors the text the fake save and load record. It uses the path that run() hands over by
    // default, so it fits only runs with a quick-state path.
    std::string state_call(const char* name, int mode, std::uint64_t identity) const {
        char text[64];
        std::snprintf(text, sizeof text, " %d %016llx", mode, static_cast<unsigned long long>(identity));
        return std::string(name) + " " + quick_state_path + text;
    }

    TempFolder folder;
    fs::path previous_folder;
    ManualClock clock;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string module_path;
    std::string quick_state_path;
    int next_mode = 0;
    SDL_LogOutputFunction previous_output = nullptr;
    void* previous_userdata = nullptr;
};

TEST_F(FrameLoop, StartsInOrderRunsEachPassInOrderAndCleansUpInOrder) {
    // The clip and the logical presentation are set before the run to show that it clears the
    // first and leaves the second as the caller had it.
    const SDL_Rect clip{1, 2, 3, 4};
    ASSERT_TRUE(SDL_SetRenderClipRect(renderer, &clip));
    ASSERT_TRUE(SDL_SetRenderLogicalPresentation(renderer, 64, 48, SDL_LOGICAL_PRESENTATION_LETTERBOX));
    g_fake.boot_frames = 2;
    g_fake.on_run_frame = [](int frame) {
        if (frame == 2) push_quit();
    };

    EXPECT_TRUE(run()) << SDL_GetError();
    EXPECT_EQ(next_mode, 0);

    Calls expected = start_up_calls;
    for (const char* step : {"boot_frame", "boot_frame", "run_frame", "run_frame"}) {
        // Each pass decides about skipping, captures the pads and then steps the game. The whole
        // list is 7 start-up calls, 4 passes of 3 and 7 clean-up calls, 26 in all.
        expected.insert(expected.end(), {"gs_skip 0", "pad_capture", step});
    }
    expected.insert(expected.end(), clean_up_calls.begin(), clean_up_calls.end());
    EXPECT_EQ(g_fake.calls, expected);
    // Two boot frames and two run frames. The quit is pushed inside the last of them and does not
    // keep that frame from being presented.
    EXPECT_EQ(presented_frames(), 4);

    EXPECT_FALSE(SDL_RenderClipEnabled(renderer));
    int width = 0, height = 0;
    SDL_RendererLogicalPresentation mode{};
    ASSERT_TRUE(SDL_GetRenderLogicalPresentation(renderer, &width, &height, &mode));
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    EXPECT_EQ(mode, SDL_LOGICAL_PRESENTATION_LETTERBOX);
}

TEST_F(FrameLoop, AFailedStartUpStepReturnsFalseAfterTheWholeCleanUp) {
    struct Case {
        const char* step;
        // A pointer to member lets the table name the flag to raise; the loop applies it to the
        // fresh g_fake.
        bool FakeWorld::*fail;
        const char* error;
        std::size_t started;  // start-up calls made, the failing one included
    };
    const Case cases[] = {
        {"disc", &FakeWorld::fail_cdvd_mount, "fake disc failed", 2},
        {"sound banks", &FakeWorld::fail_sfx_load, "fake sound banks failed", 3},
        {"audio device", &FakeWorld::fail_sfx_device, "fake audio device failed", 4},
        {"music", &FakeWorld::fail_bgm_open, "fake music failed", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Also lowers the flag raised by the case before, so exactly one step fails in each run.
        reset_world();
        const SDL_Rect clip{1, 2, 3, 4};
        ASSERT_TRUE(SDL_SetRenderClipRect(renderer, &clip));
        g_fake.*c.fail = true;

        EXPECT_FALSE(run());
        // The failure's own text, not what the clean-up left behind.
        EXPECT_STREQ(SDL_GetError(), c.error);

        // Takes the calls up to and including the failing one. For the sound banks that is the
        // first 3, followed by all 7 clean-up calls, although music and drawing were never
        // started.
        Calls expected(start_up_calls.begin(), start_up_calls.begin() + static_cast<std::ptrdiff_t>(c.started));
        expected.insert(expected.end(), clean_up_calls.begin(), clean_up_calls.end());
        EXPECT_EQ(g_fake.calls, expected);
        EXPECT_FALSE(SDL_RenderClipEnabled(renderer));
    }
    // The count covers all four runs, as they share the folder: a failed start-up presents
    // nothing.
    EXPECT_EQ(presented_frames(), 0);
}

TEST_F(FrameLoop, ClosingTheWindowEndsTheRunWithNextModeZero) {
    struct Case {
        const char* when;
        int boot_frames;     // 0: the boot never completes
        int quit_boot_frame;  // 0: not during the boot
        int quit_run_frame;   // 0: not during play
        int boot_calls, run_calls;
    };
    // A quit pushed inside a frame lets that frame finish, so its number is also the number of
    // calls: boot frame 3 gives 3 boot calls, and run frame 4 after a boot of 2 gives 2 and 4.
    const Case cases[] = {
        {"before the first frame", 1, 0, 0, 0, 0},
        {"during the boot", 0, 3, 0, 3, 0},
        {"during play", 2, 0, 4, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        reset_world();
        g_fake.boot_frames = c.boot_frames;
        // Events before the quit reach the pads (the hotkeys too); the quit and what follows it
        // in the queue do not.
        const auto close_window = [] {
            push_key_down(SDL_SCANCODE_F1);
            push_quit();
            push_key_down(SDL_SCANCODE_F2);
        };
        // With neither frame number set, the events are already queued when the run starts, and it
        // must end before the first boot frame.
        if (c.quit_boot_frame == 0 && c.quit_run_frame == 0) close_window();
        g_fake.on_boot_frame = [&](int frame) {
            if (frame == c.quit_boot_frame) close_window();
        };
        g_fake.on_run_frame = [&](int frame) {
            if (frame == c.quit_run_frame) close_window();
        };

        EXPECT_TRUE(run()) << SDL_GetError();
        EXPECT_EQ(next_mode, 0);
        EXPECT_EQ(g_fake.boot_frame_calls, c.boot_calls);
        EXPECT_EQ(g_fake.run_frame_calls, c.run_calls);
        EXPECT_EQ(last_calls(clean_up_calls.size()), clean_up_calls);
        // The F1 ahead of the quit has asked for a save by then, yet no save may be made.
        EXPECT_TRUE(calls_starting_with({"game_"}).empty()) << "a pending hotkey is dropped with the run";
        // One event shows both halves of the rule: F1 arrived, while the quit and the F2 behind it
        // did not.
        ASSERT_EQ(g_fake.pad_events.size(), 1u);
        EXPECT_EQ(g_fake.pad_events[0].type, SDL_EVENT_KEY_DOWN);
        EXPECT_EQ(g_fake.pad_events[0].key.scancode, SDL_SCANCODE_F1);
    }
}

TEST_F(FrameLoop, AModeRequestIsReturnedAfterItsFrameHasBeenPresented) {
    struct Case {
        const char* when;
        int boot_frames;
        int request_boot_frame, request_run_frame;
        int boot_calls, run_calls;
    };
    // In the first case the boot would never complete by itself, so the request alone has to end
    // the run.
    const Case cases[] = {
        {"during the boot", 0, 2, 0, 2, 0},
        {"during play", 2, 0, 3, 2, 3},
    };
    int presented_before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        reset_world();
        g_fake.boot_frames = c.boot_frames;
        // A later request in the same frame replaces an earlier one.
        const auto request = [] {
            game_request_mode(2);
            game_request_mode(3);
        };
        g_fake.on_boot_frame = [&](int frame) {
            if (frame == c.request_boot_frame) request();
        };
        g_fake.on_run_frame = [&](int frame) {
            if (frame == c.request_run_frame) request();
        };

        EXPECT_TRUE(run()) << SDL_GetError();
        EXPECT_EQ(next_mode, 3);
        EXPECT_EQ(g_fake.boot_frame_calls, c.boot_calls);
        EXPECT_EQ(g_fake.run_frame_calls, c.run_calls);
        const int frames = c.boot_calls + c.run_calls;
        // For the request in run frame 3 after a boot of 2 this is 5 pictures, taken as a
        // difference because the first case left its own 2 in the folder.
        EXPECT_EQ(presented_frames() - presented_before, frames) << "the requesting frame is presented too";
        presented_before = presented_frames();
        EXPECT_EQ(game_take_mode_request(), 0) << "the request was taken";
        EXPECT_EQ(last_calls(clean_up_calls.size()), clean_up_calls);
    }
}

TEST_F(FrameLoop, ADrawingFailureEndsTheRunWithoutPresentingThatFrame) {
    g_fake.on_run_frame = [](int frame) {
        if (frame == 2) {
            // Raised inside the frame, so the loop has to ask pc_gs_ok after the game's step and
            // before it presents.
            g_fake.gs_failed = true;
            SDL_SetError("fake drawing failed");
        }
    };
    EXPECT_FALSE(run());
    // The fake music leaves other text in SDL's error when it is closed, so this holds only if the
    // run keeps the reason across the clean-up.
    EXPECT_STREQ(SDL_GetError(), "fake drawing failed");
    EXPECT_EQ(g_fake.run_frame_calls, 2);
    EXPECT_EQ(presented_frames(), 2);  // the boot frame and the first run frame
    EXPECT_EQ(last_calls(clean_up_calls.size()), clean_up_calls);
}

TEST_F(FrameLoop, AStopRequestedByTheGameEndsTheRunWithItsMessage) {
    g_fake.on_run_frame = [](int frame) {
        if (frame == 2) {
            // The stop does not leave the function it is called from: the rest of the frame still
            // runs, and the error set next must not take the place of this message.
            pc_mode_stop("Could not find a file on the disc: \\DATA\\FONT.GF;1");
            SDL_SetError("a later error that must not replace the stop's message");
        }
    };
    EXPECT_FALSE(run());
    EXPECT_STREQ(SDL_GetError(), "Could not find a file on the disc: \\DATA\\FONT.GF;1");
    EXPECT_EQ(g_fake.run_frame_calls, 2);
    EXPECT_EQ(presented_frames(), 2);  // the stopping frame is not presented
    EXPECT_EQ(last_calls(clean_up_calls.size()), clean_up_calls);

    // The next run starts with the flag lowered.
    reset_world();
    // A mode request ends a run with true, while a stop still in force would make it return false.
    g_fake.on_run_frame = [](int frame) {
        if (frame == 1) game_request_mode(1);
    };
    EXPECT_TRUE(run()) << SDL_GetError();
}

// Hotkeys.

TEST_F(FrameLoop, OfF1AndF2InOnePassOnlyTheLaterIsServed) {
    struct Case {
        SDL_Scancode first, second;
        const char* served;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F1, SDL_SCANCODE_F2, "game_load"},
        {SDL_SCANCODE_F2, SDL_SCANCODE_F1, "game_save"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        reset_world();
        g_fake.on_run_frame = [&](int frame) {
            // Both keys are pushed within one frame, so the next pass finds them in the queue
            // together. The two cases swap the order to show that position decides and not the
            // key.
            if (frame == 1) {
                push_key_down(c.first);
                push_key_down(c.second);
            }
            if (frame == 3) push_quit();
        };
        EXPECT_TRUE(run(2)) << SDL_GetError();
        // Built after the run on purpose: build is zero until the first hotkey of the test is
        // served, and the expected text needs its final value. The call stands between run frames
        // 1 and 2, and the earlier key leaves no trace.
        const Calls expected = {"run_frame", state_call(c.served, 2, build), "run_frame", "run_frame"};
        EXPECT_EQ(calls_starting_with({"run_frame", "game_"}), expected);
        EXPECT_NE(build, 0u);
        EXPECT_TRUE(savestate_log().empty());
    }
}

TEST_F(FrameLoop, F1DuringTheBootIsServedAtTheFirstRunFrame) {
    g_fake.boot_frames = 3;
    g_fake.on_boot_frame = [](int frame) {
        if (frame == 1) push_key_down(SDL_SCANCODE_F1);
    };
    g_fake.on_run_frame = [](int frame) {
        if (frame == 2) push_quit();
    };
    EXPECT_TRUE(run()) << SDL_GetError();
    // The key is pressed in boot frame 1 but has to stay pending through frames 2 and 3, since the
    // state is saved only once the boot is complete.
    const Calls expected = {"boot_frame", "boot_frame", "boot_frame", state_call("game_save", 1, build),
                            "run_frame",  "run_frame"};
    EXPECT_EQ(calls_starting_with({"boot_frame", "run_frame", "game_"}), expected);
}

TEST_F(FrameLoop, AHeldF1RequestsOneSaveOnly) {
    g_fake.on_run_frame = [](int frame) {
        if (frame == 1) {
            push_key_down(SDL_SCANCODE_F1);
            push_key_down(SDL_SCANCODE_F1, true);
            push_key_down(SDL_SCANCODE_F1, true);
        }
        // Repeats that arrive in later passes, after the save has been served, must not ask for
        // another one either.
        if (frame == 2 || frame == 3) push_key_down(SDL_SCANCODE_F1, true);
        if (frame == 4) push_quit();
    };
    EXPECT_TRUE(run()) << SDL_GetError();
    EXPECT_EQ(calls_starting_with({"game_"}), Calls{state_call("game_save", 1, build)});
    // The repeats still reach the pads.
    EXPECT_EQ(g_fake.pad_events.size(), 5u);
}

TEST_F(FrameLoop, WhileTheCardIsBusyTheHotkeyWaitsAndIsServedBeforeTheNextStep) {
    g_fake.card_busy = true;
    g_fake.on_run_frame = [](int frame) {
        if (frame == 1) push_key_down(SDL_SCANCODE_F2);
        // The card is free from the middle of frame 3, so the load comes before frame 4. With an
        // idle card it would have come before frame 2.
        if (frame == 3) g_fake.card_busy = false;
        if (frame == 5) push_quit();
    };
    EXPECT_TRUE(run()) << SDL_GetError();
    const Calls expected = {"run_frame", "run_frame", "run_frame", state_call("game_load", 1, build),
                            "run_frame", "run_frame"};
    EXPECT_EQ(calls_starting_with({"run_frame", "game_"}), expected);
}

TEST_F(FrameLoop, WithoutAQuickStatePathAHotkeyIsLoggedAndPlayGoesOn) {
    g_fake.on_run_frame = [](int frame) {
        if (frame == 1) push_key_down(SDL_SCANCODE_F1);
        if (frame == 4) push_quit();
    };
    EXPECT_TRUE(run(1, false)) << SDL_GetError();
    // Without a path the hotkey is turned down before the game is asked to save.
    EXPECT_TRUE(calls_starting_with({"game_"}).empty());
    EXPECT_EQ(savestate_log(), std::vector<std::string>{"Savestate: Could not locate the savestate directory"});
    EXPECT_EQ(g_fake.run_frame_calls, 4);
}

TEST_F(FrameLoop, AFailedSaveIsLoggedAndPlayGoesOn) {
    g_fake.save_result = false;
    g_fake.state_error = "the disk is full";
    g_fake.on_run_frame = [](int frame) {
        if (frame == 1) push_key_down(SDL_SCANCODE_F1);
        if (frame == 3) push_quit();
    };
    EXPECT_TRUE(run()) << SDL_GetError();
    // The save is tried once, after frame 1. The request is used up by the failure and not tried
    // again after frame 2.
    EXPECT_EQ(calls_starting_with({"game_"}).size(), 1u);
    EXPECT_EQ(savestate_log(), std::vector<std::string>{"Savestate: the disk is full"});
    EXPECT_EQ(g_fake.run_frame_calls, 3);
}

TEST_F(FrameLoop, TheBuildIdentityIsTheModuleFilesSizeAndCrc32ReadOnce) {
    // "123456789" is the CRC-32 check input: its CRC is 0xCBF43926.
    write_file(module_path, "123456789");
    // The size fills the upper 32 bits and the CRC the lower: 9 bytes give 0x00000009, followed by
    // CBF43926.
    constexpr std::uint64_t identity = 0x00000009'CBF43926;
    g_fake.on_run_frame = [&](int frame) {
        if (frame == 1) push_key_down(SDL_SCANCODE_F1);
        // Once known, the identity is not read again.
        if (frame == 2) {
            // The save has been served before this frame, so the identity is known by now. If the
            // load read the file again it would find none, and a log line would appear instead of
            // the game_load call.
            fs::remove(module_path);
            push_key_down(SDL_SCANCODE_F2);
        }
        if (frame == 3) push_quit();
    };
    EXPECT_TRUE(run(4)) << SDL_GetError();
    const Calls expected = {state_call("game_save", 4, identity), state_call("game_load", 4, identity)};
    EXPECT_EQ(calls_starting_with({"game_"}), expected);
    EXPECT_EQ(build, identity);
    EXPECT_TRUE(savestate_log().empty());
}

TEST_F(FrameLoop, AnUnreadableModuleFileFailsTheHotkeyWithSdlsError) {
    // Nothing creates this file, so reading the identity fails before the game is asked to save.
    module_path = folder.file("missing-module.so");
    g_fake.on_run_frame = [](int frame) {
        if (frame == 1) push_key_down(SDL_SCANCODE_F1);
        if (frame == 3) push_quit();
    };
    EXPECT_TRUE(run()) << SDL_GetError();
    EXPECT_TRUE(calls_starting_with({"game_"}).empty());
    const std::vector<std::string> lines = savestate_log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("missing-module.so"), std::string::npos) << lines[0];
    // A failed read leaves no identity behind.
    EXPECT_EQ(build, 0u);
    EXPECT_EQ(g_fake.run_frame_calls, 3);
}

// Fast-forward.

TEST_F(FrameLoop, TabFastForwardsOnlyWhileTheGameWindowHasTheKeyboardFocus) {
    ASSERT_EQ(SDL_GetKeyboardFocus(), window);
    struct Case {
        const char* name;
        bool tab_held;
        bool focus_elsewhere;
        Calls skips;  // per pass
    };
    // Eight passes: the single boot frame and seven run frames, the last of which pushes the quit.
    const Calls normal(8, "gs_skip 0");
    // While Tab is held, one pass in four is drawn, starting with the first: passes 1 and 5 out of
    // 8. The other two cases draw all 8.
    const Case cases[] = {
        {"Tab held", true, false,
         {"gs_skip 0", "gs_skip 1", "gs_skip 1", "gs_skip 1", "gs_skip 0", "gs_skip 1", "gs_skip 1", "gs_skip 1"}},
        {"Tab not held", false, false, normal},
        {"Tab held in another window", true, true, normal},
    };
    SDL_Window* other = nullptr;
    int presented_before = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.focus_elsewhere) {
            // Creating a second window moves the keyboard focus to it, which the check below
            // confirms. This case comes last because the window stays open until the loop is over.
            other = SDL_CreateWindow("other", 16, 16, 0);
            ASSERT_NE(other, nullptr) << SDL_GetError();
            ASSERT_NE(SDL_GetKeyboardFocus(), window);
        }
        reset_world();
        // Set after reset_world, which does not touch it, so each case must give its own value.
        g_tab_held = c.tab_held;
        g_fake.on_run_frame = [](int frame) {
            if (frame == 7) push_quit();
        };
        EXPECT_TRUE(run()) << SDL_GetError();

        Calls skips = calls_starting_with({"gs_skip"});
        // One entry for each of the 8 passes and one from the clean-up, which is removed before
        // the comparison.
        ASSERT_EQ(skips.size(), 9u);
        EXPECT_EQ(skips.back(), "gs_skip 0") << "the clean-up turns skipping off";
        skips.pop_back();
        EXPECT_EQ(skips, c.skips);
        // A skipped pass presents nothing, so the pictures must match the drawn passes: 2 with Tab
        // held in the game's window and 8 otherwise.
        const int presented = static_cast<int>(std::count(skips.begin(), skips.end(), "gs_skip 0"));
        EXPECT_EQ(presented_frames() - presented_before, presented);
        presented_before = presented_frames();
    }
    if (other) SDL_DestroyWindow(other);
}

#if !EMBER_EDITION
TEST_F(FrameLoop, ModeIndexFourRunsTheIvoryCrownEdition) {
    for (int mode_index = 1; mode_index <= 4; ++mode_index) {
        SCOPED_TRACE(mode_index);
        reset_world();
        // A value that the checks below accept for no mode, so they pass only if the run itself
        // has set it, to 0 as well as to 1.
        g_ivory_crown_active = 7;
        // Checked inside the boot, because the edition has to be chosen before the game's first
        // frame runs.
        g_fake.on_boot_frame = [&](int) { EXPECT_EQ(ivory_crown_active(), mode_index == 4); };
        g_fake.on_run_frame = [](int) { push_quit(); };
        EXPECT_TRUE(run(mode_index)) << SDL_GetError();
        // The choice outlasts the run; the clean-up does not put the old value back.
        EXPECT_EQ(g_ivory_crown_active, mode_index == 4 ? 1u : 0u);
    }
}
#endif

}  // namespace
