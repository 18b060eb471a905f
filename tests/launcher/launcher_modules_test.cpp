// The launcher with the real game modules beside it, as a player starts it: headless, closed by
// the system's termination request once the window and renderer exist, or once it has shown its
// screens on SDL's software renderer for some seconds.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"
#include "tests/support/subprocess.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/gallery_archive.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int guard_seconds = 60;

std::vector<std::string> headless_environment(const TempFolder& folder) {
    return headless_child_environment(folder.path().string());
}

TEST(LauncherWithModules, TheInstallationCheckFindsTheGameModules) {
    TempFolder folder;
    for (const char* program : {LAUNCHER_PROGRAM, EMBER_LAUNCHER_PROGRAM}) {
        SCOPED_TRACE(program);
        const ProcessResult result =
            run_process({program, "--check-install"}, headless_environment(folder), folder.path().string(), guard_seconds);
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }
}

TEST(LauncherWithModules, ClosingTheGameEndsTheRunAndTheLauncher) {
    TempFolder folder;
    ASSERT_TRUE(iso::save_file(folder.file("game.iso"), iso::build_image(test_disc::build_test_disc())));
    for (const char* program : {LAUNCHER_PROGRAM, EMBER_LAUNCHER_PROGRAM}) {
        SCOPED_TRACE(program);
        const fs::path placement = folder.path() / "IlkRoVan" / "IlkRoVan" / "window-placement";
        fs::remove(placement);
        // SDL turns the termination signal into a quit event, which the module's frame loop sees.
        const SignalOnOutput close_when_ready{"Presentation:", SIGTERM};
        const ProcessResult result = run_process({program, "game.iso"}, headless_environment(folder),
                                                 folder.path().string(), guard_seconds, &close_when_ready);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err.find("Game stopped."), std::string::npos) << result.err;
        EXPECT_TRUE(fs::exists(placement));
    }
}

// ---- Smoke runs: the screens each launcher shows on the software renderer ----

using Rgb = std::array<std::uint8_t, 3>;

struct Frame {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Frame load_frame(const fs::path& path) {
    Frame frame;
    SDL_Surface* loaded = SDL_LoadBMP(path.string().c_str());
    SDL_Surface* rgb = loaded ? SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_RGB24) : nullptr;
    SDL_DestroySurface(loaded);
    if (!rgb) return frame;
    frame.width = rgb->w;
    frame.height = rgb->h;
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) + static_cast<std::ptrdiff_t>(y) * rgb->pitch;
        for (int x = 0; x < rgb->w; ++x) frame.pixels.push_back({row[3 * x], row[3 * x + 1], row[3 * x + 2]});
    }
    SDL_DestroySurface(rgb);
    return frame;
}

struct SampledRun {
    bool started = false;
    bool timed_out = false;
    int exit_code = -1;
    std::string output;
    std::map<int, Frame> frames;  // by frame number
};

// Runs program on game.iso in folder with SDL's dummy video driver saving every presented frame
// there ("SDL_window<id>-<frame>.bmp"). Every sample_every-th frame is kept, the others deleted
// as they come; once frame `frames` has been presented the program is asked to end (SIGTERM).
SampledRun run_sampled(const std::string& program, const TempFolder& folder, int frames, int sample_every) {
    SampledRun run;
    std::vector<std::string> environment = headless_child_environment(folder.path().string());
    environment.push_back("SDL_VIDEO_DUMMY_SAVE_FRAMES=1");
    std::vector<char*> env;
    for (std::string& e : environment) env.push_back(e.data());
    env.push_back(nullptr);
    std::string path = program;
    std::string disc = "game.iso";
    char* argv[] = {path.data(), disc.data(), nullptr};

    const std::string output = folder.file("output.txt");
    const std::string working_folder = folder.path().string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, working_folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    run.started = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!run.started) return run;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds);
    bool asked = false;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            run.timed_out = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        // Frames below the newest are complete.
        std::map<int, fs::path> saved;
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            int window = 0, number = 0;
            if (std::sscanf(name.c_str(), "SDL_window%d-%d.bmp", &window, &number) == 2) saved[number] = entry.path();
        }
        if (!saved.empty()) {
            const int newest = saved.rbegin()->first;
            for (const auto& [number, file] : saved) {
                if (number >= newest) break;
                if (number % sample_every == 0 && number <= frames) run.frames[number] = load_frame(file);
                fs::remove(file);
            }
            if (newest > frames && !asked) {
                kill(pid, SIGTERM);
                asked = true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.output = read_file(output);
    return run;
}

// The share of a frame's pixels that are not black, in percent.
int lit_percent(const Frame& frame) {
    if (frame.pixels.empty()) return 0;
    std::size_t lit = 0;
    for (const Rgb& p : frame.pixels) lit += (p[0] > 16 || p[1] > 16 || p[2] > 16) ? 1 : 0;
    return static_cast<int>(lit * 100 / frame.pixels.size());
}

// A small window spares the disc the frames' bytes: 384 x 288 holds the logical 768 x 576 at half.
void write_small_window_placement(const TempFolder& folder) {
    const fs::path preferences = folder.path() / "IlkRoVan" / "IlkRoVan";
    fs::create_directories(preferences);
    ASSERT_TRUE(write_file(preferences / "window-placement", "0 0 384 288 0 0\n"));
}

constexpr int smoke_frames = 420;  // seven seconds of fields
constexpr int smoke_sample = 30;

// Runs `program` on the test disc in a small window for the smoke fields, sampled, into `run`:
// it started, ran on the software renderer and ended cleanly without stopping the game.
void run_smoke(const char* program, SampledRun& run) {
    TempFolder folder;
    ASSERT_TRUE(iso::save_file(folder.file("game.iso"), iso::build_image(test_disc::build_test_disc())));
    write_small_window_placement(folder);
    run = run_sampled(program, folder, smoke_frames, smoke_sample);
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("Presentation: software"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Game stopped."), std::string::npos) << run.output;
}

// Both editions from the launcher: the boot and the attract's screens, drawn and changing, and a
// clean end when the window is closed.
TEST(LauncherWithModules, EachEditionRunsItsScreensOnTheSoftwareRenderer) {
    for (const char* program : {LAUNCHER_PROGRAM, EMBER_LAUNCHER_PROGRAM}) {
        SCOPED_TRACE(program);
        SampledRun run;
        ASSERT_NO_FATAL_FAILURE(run_smoke(program, run));
        ASSERT_EQ(run.frames.size(), static_cast<std::size_t>(smoke_frames / smoke_sample));
        // Screens with something on them, and more than one picture over the run.
        std::set<std::vector<Rgb>> pictures;
        int most_lit = 0;
        for (const auto& [number, frame] : run.frames) {
            EXPECT_EQ(frame.width, 384);
            EXPECT_EQ(frame.height, 288);
            most_lit = std::max(most_lit, lit_percent(frame));
            pictures.insert(frame.pixels);
        }
        EXPECT_GE(most_lit, 25) << "a screen covers a quarter of the window";
        EXPECT_GE(pictures.size(), 4u) << "the screens move on";
    }
}

// The gallery from album-launcher: after its loading screen and the fade-in, the grid's
// thumbnails, each showing its picture's top-left quadrant colour.
TEST(LauncherWithModules, TheGalleryRunsItsScreensOnTheSoftwareRenderer) {
    SampledRun run;
    ASSERT_NO_FATAL_FAILURE(run_smoke(ALBUM_LAUNCHER_PROGRAM, run));
    ASSERT_FALSE(run.frames.empty());
    const Frame& last = run.frames.rbegin()->second;
    ASSERT_EQ(last.width, 384);
    ASSERT_EQ(last.height, 288);
    // Thumbnail slot j's top-left corner region at canvas (136 + 144 (j mod 3), 114 + 106 (j div 3)),
    // as the gallery's own runs see it: slots 1, 2 and 4 show pictures 13, 14 and 18 (picture p is
    // archive entry p + 4). The 640 x 448 canvas fills the window: x x 0.6, y x 288 / 448.
    const std::pair<int, int> shown[] = {{1, 13}, {2, 14}, {4, 18}};
    for (const auto& [slot, picture] : shown) {
        SCOPED_TRACE(slot);
        const int x = (136 + 144 * (slot % 3)) * 384 / 640;
        const int y = (114 + 106 * (slot / 3)) * 288 / 448;
        const Rgb want = test_disc::gallery_quadrant_color(picture + 4, 0);
        const Rgb got = last.at(x, y);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], 3) << "channel " << c;
    }
}

}  // namespace
