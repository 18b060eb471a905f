// Quick savestates in a running game module: F1 and F2 served between game steps, as the headless
// runner and the module entry serve them, on the synthetic test disc.
//
// Game states are compared through state digests (a hash of a gameplay snapshot): a run that
// loads a state saved at frame k continues with exactly the digests that an uninterrupted run has
// from frame k on.
#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <SDL3/SDL.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/headless_runner/runner_entry.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 300;
// The boot's asynchronous loads take a number of frames that grows with what the boot loads; the
// tests place their keys after the boot's end, which a plain run finds first.
constexpr std::uint32_t boot_frame_bound = 3000;
constexpr int key_f1 = 58, key_f2 = 59;

using Digests = std::map<std::uint32_t, std::string>;

struct RunnerRun {
    ProcessResult process;
    Digests digests;              // state digests by frame
    std::vector<std::string> keys;  // the "quick-state ..." lines
    std::uint32_t booted = boot_frame_bound;  // "booted FRAME" of an --until-boot run
};

class QuickStateRunner : public ::testing::Test {
protected:
    void SetUp() override {
        disc = temp.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    }

    RunnerRun run(const char* edition, const std::string& script_text, std::uint32_t frames, const std::string& state,
                  const char* digests_or_boot = "--state-digests") {
        const std::string script = temp.file("script.txt");
        std::ofstream(script, std::ios::binary) << script_text;
        const std::vector<std::string> arguments = {"--edition", edition, "--disc", disc,
                                                    "--frames", std::to_string(frames), "--script", script,
                                                    "--quick-state", state, digests_or_boot};
        RunnerRun result;
        result.process = run_headless_runner(arguments, temp.path().string(), temp.path().string(), guard_seconds);
        std::istringstream lines(result.process.out);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream fields(line);
            std::string word;
            fields >> word;
            if (word == "state-digest") {
                std::uint32_t frame = 0;
                std::string digest;
                fields >> frame >> digest;
                result.digests[frame] = digest;
            } else if (word == "quick-state") {
                result.keys.push_back(line);
            } else if (word == "booted") {
                fields >> result.booted;
            }
        }
        return result;
    }

    // The frame in which the edition's boot ends, from a plain run that stops there (snapshot
    // digests of every frame up to the bound would cost minutes under the sanitizers).
    std::uint32_t boot_end(const char* edition) {
        const RunnerRun probe = run(edition, "", boot_frame_bound, temp.file("boot.state"), "--until-boot");
        EXPECT_EQ(probe.process.exit_code, 0) << probe.process.err;
        return probe.booted;
    }

    TempFolder temp;
    std::string disc;
};

void expect_success(const RunnerRun& r) {
    EXPECT_FALSE(r.process.timed_out);
    ASSERT_EQ(r.process.exit_code, 0) << r.process.err;
}


std::string keys_at(std::uint32_t f1, std::uint32_t f2) {
    return std::to_string(f1) + " key F1\n" + std::to_string(f2) + " key F2\n";
}

TEST_F(QuickStateRunner, F1ThenF2ContinuesAsTheUninterruptedRun) {
    for (const char* edition : {"play", "ember"}) {
        SCOPED_TRACE(edition);
        const std::string state = temp.file(std::string(edition) + ".state");
        const std::uint32_t booted = boot_end(edition);
        ASSERT_LT(booted, boot_frame_bound) << "the boot did not end";
        const std::uint32_t f1 = booted + 20, f2 = booted + 50;
        const RunnerRun plain = run(edition, "", f2 + 60, state + ".unused");
        expect_success(plain);
        ASSERT_FALSE(plain.digests.empty());
        EXPECT_EQ(plain.digests.begin()->first, booted);
        const RunnerRun loaded = run(edition, keys_at(f1, f2), f2 + 60, state);
        expect_success(loaded);
        EXPECT_EQ(loaded.keys, (std::vector<std::string>{"quick-state " + std::to_string(f1) + " F1 ok",
                                                         "quick-state " + std::to_string(f2) + " F2 ok"}));

        // The state changes every frame, so an offset or a missed restore shows at once.
        EXPECT_NE(plain.digests.at(f1), plain.digests.at(f1 + 1));
        for (std::uint32_t frame = booted; frame < f2 + 60; ++frame) {
            if (frame < f2) {
                EXPECT_EQ(loaded.digests.at(frame), plain.digests.at(frame)) << "frame " << frame << ": a save changes nothing";
            } else {
                EXPECT_EQ(loaded.digests.at(frame), plain.digests.at(frame - (f2 - f1))) << "frame " << frame;
            }
        }
    }
}

TEST_F(QuickStateRunner, CaptureAfterARestoreIsByteEqualToTheOriginalCapture) {
    // F1 at 61 in a plain run, and F1 at 91 after loading the state of frame 60 at frame 90: both
    // capture the state after step 60, and the files must be equal byte for byte.
    const std::string plain_state = temp.file("plain.state"), loaded_state = temp.file("loaded.state");
    const std::uint32_t booted = boot_end("play");
    ASSERT_LT(booted, boot_frame_bound) << "the boot did not end";
    const std::uint32_t f1 = booted + 20, f2 = booted + 50;
    expect_success(run("play", std::to_string(f1 + 1) + " key F1\n", f1 + 5, plain_state));
    const RunnerRun loaded =
        run("play", keys_at(f1, f2) + std::to_string(f2 + 1) + " key F1\n", f2 + 5, loaded_state);
    expect_success(loaded);
    ASSERT_EQ(loaded.keys.size(), 3u);
    const std::string plain_bytes = read_file(plain_state), loaded_bytes = read_file(loaded_state);
    ASSERT_GT(plain_bytes.size(), 32u);
    EXPECT_TRUE(plain_bytes == loaded_bytes);
}

TEST_F(QuickStateRunner, F2WithoutAStateFileLogsAndPlays) {
    const std::uint32_t booted = boot_end("play");
    ASSERT_LT(booted, boot_frame_bound) << "the boot did not end";
    const RunnerRun plain = run("play", "", booted + 40, temp.file("none.state"));
    const RunnerRun r = run("play", std::to_string(booted + 10) + " key F2\n", booted + 40, temp.file("none.state"));
    expect_success(r);
    ASSERT_EQ(r.keys.size(), 1u);
    EXPECT_EQ(r.keys[0].rfind("quick-state " + std::to_string(booted + 10) + " F2 failed: ", 0), 0u) << r.keys[0];
    EXPECT_NE(r.process.err.find("Savestate: "), std::string::npos) << r.process.err;
    EXPECT_EQ(r.digests, plain.digests);
}

TEST_F(QuickStateRunner, ScriptKeysOtherThanF1AndF2AreRefused) {
    const RunnerRun r = run("play", "10 key F3\n", 20, temp.file("q.state"));
    EXPECT_EQ(r.process.exit_code, 1);
    EXPECT_NE(r.process.err.find("the key must be F1 or F2"), std::string::npos) << r.process.err;
}

// A runner module loaded into this process through its own file name: two copies of one module
// lie at different addresses, with the same build identity.
struct LoadedRunner {
    void* handle = nullptr;
    std::string path;
    RunnerStartFunction start = nullptr;
    RunnerStepFunction step = nullptr;
    RunnerStopFunction stop = nullptr;
    RunnerSetQuickStateFunction set_quick_state = nullptr;
    RunnerPressKeyFunction press_key = nullptr;
    RunnerKeyResultFunction key_result = nullptr;
    RunnerStateDigestFunction state_digest = nullptr;
    RunnerBootedFunction booted = nullptr;

    bool load(const std::string& file) {
        path = file;
        handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return false;
        start = reinterpret_cast<RunnerStartFunction>(dlsym(handle, "runner_start"));
        step = reinterpret_cast<RunnerStepFunction>(dlsym(handle, "runner_step"));
        stop = reinterpret_cast<RunnerStopFunction>(dlsym(handle, "runner_stop"));
        set_quick_state = reinterpret_cast<RunnerSetQuickStateFunction>(dlsym(handle, "runner_set_quick_state"));
        press_key = reinterpret_cast<RunnerPressKeyFunction>(dlsym(handle, "runner_press_key"));
        key_result = reinterpret_cast<RunnerKeyResultFunction>(dlsym(handle, "runner_key_result"));
        state_digest = reinterpret_cast<RunnerStateDigestFunction>(dlsym(handle, "runner_state_digest"));
        booted = reinterpret_cast<RunnerBootedFunction>(dlsym(handle, "runner_booted"));
        // No picture is read here: SDL's rasterising is left out, as in the runner's runs.
        const auto leave_out_pixels =
            reinterpret_cast<RunnerLeaveOutPixelsFunction>(dlsym(handle, "runner_leave_out_pixels"));
        if (leave_out_pixels) leave_out_pixels(true);
        return leave_out_pixels && start && step && stop && set_quick_state && press_key && key_result &&
               state_digest && booted;
    }
    ~LoadedRunner() {
        if (handle) dlclose(handle);
    }

    std::uintptr_t address() const { return reinterpret_cast<std::uintptr_t>(reinterpret_cast<void*>(step)); }

    // Steps until the boot has ended; returns the number of frames stepped (boot_frame_bound when
    // it did not end).
    std::uint32_t boot() {
        std::uint32_t frames = 0;
        for (; frames < boot_frame_bound && !booted(); ++frames) {
            if (step() != 0) break;
        }
        return booted() ? frames : boot_frame_bound;
    }

    // Steps frames [from, to) after the boot, pressing key before frame key_frame; returns the
    // digest after each frame, and the key's result and SDL's error string after it.
    Digests steps(std::uint32_t from, std::uint32_t to, int key = 0, std::uint32_t key_frame = 0,
                  int* result = nullptr, std::string* error = nullptr) {
        Digests digests;
        for (std::uint32_t frame = from; frame < to; ++frame) {
            if (key != 0 && frame == key_frame) press_key(key);
            EXPECT_EQ(step(), 0) << SDL_GetError();
            if (key != 0 && frame == key_frame && result) *result = key_result();
            if (key != 0 && frame == key_frame && error) *error = SDL_GetError();
            std::uint64_t digest = 0;
            EXPECT_TRUE(state_digest(&digest)) << SDL_GetError();
            digests[frame] = std::to_string(digest);
        }
        return digests;
    }
};

class QuickStateModules : public QuickStateRunner {
protected:
    void SetUp() override {
#if QUICK_STATE_SANITIZED
        // Under AddressSanitizer with its slow unwinder, a malloc inside libgcc's frame
        // registration of a module loaded into this process deadlocks on libgcc's own lock. The
        // same loads run in the plain build; the headless-runner tests above cover the sanitized one.
        GTEST_SKIP() << "in-process module loads deadlock in the sanitizer runtime's unwinder";
#endif
        QuickStateRunner::SetUp();
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO)) << SDL_GetError();
        window = SDL_CreateWindow("quick state", 768, 576, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = SDL_CreateRenderer(window, "software");
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // A copy of a runner module under a name of its own.
    std::string module_copy(const char* edition, const char* name) const {
        const std::string to = temp.file(name);
        std::filesystem::copy_file(std::string(RUNNER_MODULE_FOLDER) + "/game-runner-" + edition + ".so", to);
        return to;
    }

    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(QuickStateModules, AStateLoadsIntoTheSameModuleAtAnotherAddress) {
    const std::string state = temp.file("quick.state");
    LoadedRunner first, second;
    ASSERT_TRUE(first.load(module_copy("play", "first.so"))) << dlerror();
    first.set_quick_state(first.path.c_str(), state.c_str());
    ASSERT_TRUE(first.start(renderer, disc.c_str(), 1)) << SDL_GetError();
    ASSERT_LT(first.boot(), boot_frame_bound) << "the boot did not end";
    int saved = -1;
    const Digests reference = first.steps(0, 90, key_f1, 60, &saved);
    first.stop();
    ASSERT_EQ(saved, 1) << SDL_GetError();

    // The first copy stays loaded, so the second lies elsewhere.
    ASSERT_TRUE(second.load(module_copy("play", "second.so"))) << dlerror();
    ASSERT_NE(first.address(), second.address());
    second.set_quick_state(second.path.c_str(), state.c_str());
    ASSERT_TRUE(second.start(renderer, disc.c_str(), 1)) << SDL_GetError();
    ASSERT_LT(second.boot(), boot_frame_bound) << "the boot did not end";
    int loaded = -1;
    const Digests after = second.steps(0, 70, key_f2, 40, &loaded);
    second.stop();
    ASSERT_EQ(loaded, 1) << SDL_GetError();
    for (std::uint32_t frame = 40; frame < 70; ++frame) {
        EXPECT_EQ(after.at(frame), reference.at(frame + 20)) << "frame " << frame;
    }
}

TEST_F(QuickStateModules, AStateOfOneModuleIsRefusedByTheOther) {
    struct Case {
        const char* writer;
        int writer_mode;
        const char* reader;
        int reader_mode;
    };
    // Mode 1 on both sides of the second case: the build identity alone refuses the file.
    const Case cases[] = {{"play", 1, "ember", 2}, {"play", 1, "ember", 1}, {"ember", 2, "play", 1},
                          {"play", 1, "play", 4}};
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + " to " + c.reader + " mode " + std::to_string(c.reader_mode));
        const std::string state = temp.file("cross" + std::to_string(index) + ".state");
        {
            LoadedRunner writer;
            ASSERT_TRUE(writer.load(module_copy(c.writer, ("w" + std::to_string(index) + ".so").c_str())));
            writer.set_quick_state(writer.path.c_str(), state.c_str());
            ASSERT_TRUE(writer.start(renderer, disc.c_str(), c.writer_mode)) << SDL_GetError();
            ASSERT_LT(writer.boot(), boot_frame_bound) << "the boot did not end";
            int saved = -1;
            writer.steps(0, 30, key_f1, 20, &saved);
            writer.stop();
            ASSERT_EQ(saved, 1);
        }
        Digests plain, refused;
        for (bool press : {false, true}) {
            LoadedRunner reader;
            ASSERT_TRUE(reader.load(module_copy(c.reader, ("r" + std::to_string(index) + (press ? "b" : "a") + ".so").c_str())));
            reader.set_quick_state(reader.path.c_str(), state.c_str());
            ASSERT_TRUE(reader.start(renderer, disc.c_str(), c.reader_mode)) << SDL_GetError();
            ASSERT_LT(reader.boot(), boot_frame_bound) << "the boot did not end";
            int result = -1;
            std::string error;
            (press ? refused : plain) = reader.steps(0, 40, press ? key_f2 : 0, 25, &result, &error);
            reader.stop();
            if (press) {
                EXPECT_EQ(result, 0);
                EXPECT_EQ(error, "Savestate format, build or game mode does not match");
            }
        }
        EXPECT_EQ(refused, plain) << "the refused load changed the game";
        ++index;
    }
}

}  // namespace
