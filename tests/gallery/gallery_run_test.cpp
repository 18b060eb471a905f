// Whole runs of album-mode. In process, the test stands where the launcher stands: it makes the
// window and renderer, loads the module and calls pc_run_mode, while a virtual gamepad plays the
// player. The gamepad's update runs once per pass of the module's event drain, between frames,
// so it sees the frame just presented: it probes pixels there and presses buttons when the
// screen shows what the player waits for. Through the album-launcher program, headless, the
// runs that end on a damaged archive or a closed window.
//
// The gallery's fades use the console's subtractive blend, a custom blend mode that the "opengl"
// renderer takes and SDL's software renderer refuses (the drawing then subtracts by hand). The
// in-process runs are made on both: "opengl" (Mesa's software rasterizer) on a private X server,
// and the renderer the launcher ends up with on a machine without any GL, its default given up
// for "software", with no render driver named. A machine without Xvfb fails the "opengl" runs: CI
// installs it through tools/setup.sh.
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "launcher/presentation.hpp"
#include "tests/support/subprocess.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/video_fixture.hpp"
#include "tests/support/virtual_pads.hpp"
#include "tests/support/x_windows.hpp"
#include "tests/support/xvfb.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/gallery_archive.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace fs = std::filesystem;

namespace {

using RunMode = bool (*)(SDL_Renderer*, const char*, const char*, const char*, int, int*);
using Rgb = std::array<std::uint8_t, 3>;

constexpr int guard_seconds = 120;

// One X server for the whole test program, stopped when the program exits.
const XvfbServer& x_server() {
    static const XvfbServer server;
    return server;
}

// The environment of a run on the X server: x11 video, the "opengl" renderer, Mesa in software.
std::vector<std::string> gl_environment(std::vector<std::string> environment) {
    return opengl_child_environment(std::move(environment), x_server().display());
}
// Waiting for a screen longer than this many frames is a failure (the gallery needs a few
// hundred for a whole visit).
constexpr int wait_limit = 2400;

// A canvas point and the colour it must show.
struct Probe {
    int x, y;
    Rgb rgb;
};

Rgb quadrant(int entry, int q) { return test_disc::gallery_quadrant_color(entry, q); }
// Picture p is archive entry p + 4; items 0, 1 and 2 show pictures 12, 13 and 14.
int entry_of_picture(int picture) { return picture + 4; }

// One step of the player's script.
struct Step {
    enum Kind { wait_for, wait_for_fade, settle, press, quit } kind;
    std::vector<Probe> probes;  // wait_for, wait_for_fade
    int frames = 0;             // settle
    int button = 0;             // press: an SDL_GamepadButton
    const char* name = "";
};

struct Player {
    SDL_Renderer* renderer = nullptr;
    SDL_Joystick* joystick = nullptr;
    std::vector<Step> script;
    std::size_t step = 0;
    int step_frames = 0;
    int frames = 0;
    std::string failure;
    std::string last_seen;  // what the probes saw at the last failed check
};

bool near(std::uint8_t a, std::uint8_t b) { return (a > b ? a - b : b - a) <= 3; }

// Reads the frame presented last and checks every probe; the canvas is 640 x 448 scaled into
// the whole window.
bool screen_shows(Player& p, const std::vector<Probe>& probes) {
    const RgbaImage shot = read_rgba(p.renderer);
    if (shot.pixels.empty()) return false;
    bool all = true;
    p.last_seen.clear();
    for (const Probe& probe : probes) {
        const int x = probe.x * shot.width / 640;
        const int y = probe.y * shot.height / 448;
        const Rgba px = shot.pixels[static_cast<std::size_t>(y * shot.width + x)];
        char seen[96];
        std::snprintf(seen, sizeof seen, "(%d,%d)=%d,%d,%d want %d,%d,%d; ", probe.x, probe.y, px.r, px.g, px.b,
                      probe.rgb[0], probe.rgb[1], probe.rgb[2]);
        p.last_seen += seen;
        if (!near(px.r, probe.rgb[0]) || !near(px.g, probe.rgb[1]) || !near(px.b, probe.rgb[2])) all = false;
    }
    return all;
}

// The probes' colours darkened by one amount on every channel, clamped at zero, as the gallery's
// subtractive fade darkens the canvas: an amount well inside the fade, not its ends. A fade that
// blended toward black would scale the channels instead, and fail.
bool screen_shows_fade(Player& p, const std::vector<Probe>& probes) {
    const RgbaImage shot = read_rgba(p.renderer);
    if (shot.pixels.empty()) return false;
    std::vector<Rgb> seen;
    int amount = -1;
    for (const Probe& probe : probes) {
        const Rgba px = shot.pixels[static_cast<std::size_t>(probe.y * shot.height / 448 * shot.width +
                                                             probe.x * shot.width / 640)];
        seen.push_back({px.r, px.g, px.b});
        for (int c = 0; c < 3; ++c) {
            if (seen.back()[c] > 8) amount = std::max(amount, probe.rgb[c] - seen.back()[c]);
        }
    }
    p.last_seen = "darkened by " + std::to_string(amount);
    if (amount < 24 || amount > 200) return false;
    for (std::size_t i = 0; i < probes.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const int want = std::max(0, probes[i].rgb[c] - amount);
            if (!near(seen[i][c], static_cast<std::uint8_t>(want))) return false;
        }
    }
    return true;
}

// A screen that never came: the failure is kept and the window closed, so that the run ends now
// and the test reports it instead of waiting for its guard.
void give_up(Player& p, const char* name) {
    p.failure = std::string("timed out waiting for ") + name + ": " + p.last_seen;
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&event);
}

void next_step(Player& p) {
    std::fprintf(stderr, "gallery player: %s done at frame %d\n", p.script[p.step].name, p.frames);
    ++p.step;
    p.step_frames = 0;
}

// The virtual gamepad's update: one call per drain of the event queue, that is per frame.
void play(void* userdata) {
    Player& p = *static_cast<Player*>(userdata);
    ++p.frames;
    if (p.step >= p.script.size() || !p.failure.empty()) return;
    const Step& s = p.script[p.step];
    const int f = ++p.step_frames;
    switch (s.kind) {
    case Step::wait_for:
        if (screen_shows(p, s.probes)) {
            next_step(p);
        } else if (f > wait_limit) {
            give_up(p, s.name);
        }
        break;
    case Step::wait_for_fade:
        if (screen_shows_fade(p, s.probes)) {
            next_step(p);
        } else if (f > wait_limit) {
            give_up(p, s.name);
        }
        break;
    case Step::settle:
        if (f >= s.frames) next_step(p);
        break;
    case Step::press:
        // Held for three frames, released for three: one newly-pressed edge.
        if (f == 1) SDL_SetJoystickVirtualButton(p.joystick, s.button, true);
        if (f == 4) SDL_SetJoystickVirtualButton(p.joystick, s.button, false);
        if (f == 6) next_step(p);
        break;
    case Step::quit: {
        SDL_Event event{};
        event.type = SDL_EVENT_QUIT;
        SDL_PushEvent(&event);
        next_step(p);
        break;
    }
    }
}

// The renderer a run draws with.
enum class Renderer { opengl, without_gl };

std::string renderer_label(const testing::TestParamInfo<Renderer>& info) {
    return info.param == Renderer::opengl ? "OpenGl" : "WithoutGl";
}

class GalleryRun : public testing::TestWithParam<Renderer> {
protected:
    void SetUp() override {
        if (GetParam() == Renderer::opengl) {
            ASSERT_TRUE(x_server().running()) << x_server().error();
            setenv("DISPLAY", x_server().display().c_str(), 1);
            setenv("SDL_VIDEO_DRIVER", "x11", 1);
            setenv("SDL_RENDER_DRIVER", "opengl", 1);
            setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        } else {
            // A machine without GL: the dummy video driver has none, and no driver is named.
            setenv("SDL_VIDEO_DRIVER", "dummy", 1);
            unsetenv("SDL_RENDER_DRIVER");
        }
        // What the launcher starts before it loads a module.
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_GAMEPAD)) << SDL_GetError();
        window_ = SDL_CreateWindow("album-mode test", 768, 576, 0);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        renderer_ = pc_create_renderer(window_);
        ASSERT_NE(renderer_, nullptr) << SDL_GetError();
        EXPECT_STREQ(SDL_GetRendererName(renderer_), GetParam() == Renderer::opengl ? "opengl" : "software");
        player_.renderer = renderer_;

        pad_.emplace(VirtualPad::Options{.name = "album-mode test player", .update = play, .userdata = &player_});
        ASSERT_TRUE(pad_->attached()) << SDL_GetError();
        player_.joystick = pad_->joystick();

        module_ = SDL_LoadObject(ALBUM_MODE_MODULE);
        ASSERT_NE(module_, nullptr) << SDL_GetError();
        run_mode_ = reinterpret_cast<RunMode>(SDL_LoadFunction(module_, "pc_run_mode"));
        ASSERT_NE(run_mode_, nullptr);
    }
    void TearDown() override {
        if (module_) SDL_UnloadObject(module_);
        pad_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    std::string write_disc(const iso::Image& image) {
        const std::string path = folder_.file("gallery.iso");
        EXPECT_TRUE(iso::save_file(path, iso::build_image(image)));
        return path;
    }
    bool run(const std::string& disc, int* next_mode) {
        *next_mode = 0;
        return run_mode_(renderer_, disc.c_str(), ALBUM_MODE_MODULE, nullptr, 3, next_mode);
    }

    TempFolder folder_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::optional<VirtualPad> pad_;
    SDL_SharedObject* module_ = nullptr;
    RunMode run_mode_ = nullptr;
    Player player_;
};

Step wait_for(const char* name, std::vector<Probe> probes) { return {Step::wait_for, std::move(probes), 0, 0, name}; }
Step wait_for_fade(const char* name, std::vector<Probe> probes) {
    return {Step::wait_for_fade, std::move(probes), 0, 0, name};
}
Step settle(int frames) { return {Step::settle, {}, frames, 0, "settle"}; }
Step press(int button, const char* name) { return {Step::press, {}, 0, button, name}; }

// The thumbnail in slot j of the page shows picture's top-left quadrant at its top-left.
Probe thumbnail(int slot, int picture) {
    return {112 + 144 * (slot % 3) + 24, 94 + 106 * (slot / 3) + 20, quadrant(entry_of_picture(picture), 0)};
}

TEST_P(GalleryRun, GridViewerNextBackAndLeave) {
    const int p12 = entry_of_picture(12);
    const int p13 = entry_of_picture(13);
    player_.script = {
        // The background (archive entry 1) fading in from black after loading: its four
        // quadrants' corners, each channel less the same amount.
        wait_for_fade("the background fading in", {{100, 40, quadrant(1, 0)},
                                                   {540, 40, quadrant(1, 1)},
                                                   {100, 420, quadrant(1, 2)},
                                                   {540, 420, quadrant(1, 3)}}),
        // Then the grid: items 1 and 2 (the cursor rests on item 0).
        wait_for("the grid", {thumbnail(1, 13), thumbnail(2, 14), thumbnail(4, 18)}),
        settle(10),
        press(SDL_GAMEPAD_BUTTON_EAST, "circle: open item 0"),
        // Picture 12, 640 x 448, fills the canvas: its four quadrants, clear of the help panel.
        wait_for("picture 12",
                 {{100, 60, quadrant(p12, 0)}, {540, 60, quadrant(p12, 1)}, {100, 400, quadrant(p12, 2)},
                  {540, 400, quadrant(p12, 3)}}),
        settle(10),
        press(SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, "R1: next picture"),
        // Picture 13, 1024 x 448, fitted by its width: 640 x 280 from line 84; the background
        // shows above it.
        wait_for("picture 13",
                 {{100, 150, quadrant(p13, 0)}, {540, 150, quadrant(p13, 1)}, {100, 300, quadrant(p13, 2)},
                  {540, 300, quadrant(p13, 3)}, {100, 40, quadrant(1, 0)}, {540, 420, quadrant(1, 3)}}),
        settle(10),
        press(SDL_GAMEPAD_BUTTON_SOUTH, "cross: back to the grid"),
        // Back on the first page with the cursor on item 1: item 0 shows again.
        wait_for("the grid again", {thumbnail(0, 12), thumbnail(2, 14)}),
        settle(10),
        press(SDL_GAMEPAD_BUTTON_SOUTH, "cross: the exit question"),
        settle(5),
        press(SDL_GAMEPAD_BUTTON_DPAD_LEFT, "left: yes"),
        press(SDL_GAMEPAD_BUTTON_EAST, "circle: answer"),
    };
    const std::string disc = write_disc(test_disc::build_test_disc());
    int next_mode = 0;
    const bool result = run(disc, &next_mode);
    EXPECT_EQ(player_.failure, "");
    EXPECT_EQ(player_.step, player_.script.size()) << "the run ended at step " << player_.step;
    EXPECT_TRUE(result) << SDL_GetError();
    EXPECT_EQ(next_mode, 1) << "leaving the gallery starts play-mode";
}

TEST_P(GalleryRun, ClosingTheWindowDuringLoadingEndsTheRun) {
    player_.script = {{Step::quit, {}, 0, 0, "quit"}};
    const std::string disc = write_disc(test_disc::build_test_disc());
    int next_mode = 0;
    EXPECT_TRUE(run(disc, &next_mode)) << SDL_GetError();
    EXPECT_EQ(next_mode, 0);
    // The quit came with the gamepad's first update, long before loading could end.
    EXPECT_LE(player_.frames, 3);
}

// The disc with one byte of an archive entry's stored bytes changed.
iso::Image disc_with_damaged_entry(int entry, std::size_t at) {
    iso::Image image = test_disc::build_test_disc();
    for (iso::File& file : image.files) {
        if (file.path != "GALLERY/GALLERY.DA;1") continue;
        const std::uint32_t start = file.data[4 * entry] | file.data[4 * entry + 1] << 8 |
                                    file.data[4 * entry + 2] << 16 | std::uint32_t(file.data[4 * entry + 3]) << 24;
        file.data[start + at] ^= 0x40;
    }
    return image;
}

TEST_P(GalleryRun, ADamagedEntryEndsTheRunWithItsReason) {
    // Entry 2's output size (byte 2 of the stream) grows past the picture area.
    const std::string disc = write_disc(disc_with_damaged_entry(2, 2));
    int next_mode = 0;
    EXPECT_FALSE(run(disc, &next_mode));
    EXPECT_EQ(std::string(SDL_GetError()), "Gallery: a picture entry has a bad compressed-stream header");
}

INSTANTIATE_TEST_SUITE_P(Renderers, GalleryRun, testing::Values(Renderer::opengl, Renderer::without_gl),
                         renderer_label);

class AlbumLauncher : public testing::Test {
protected:
    ProcessResult launch(const iso::Image& image, const SignalOnOutput* signal = nullptr) {
        const fs::path program = folder_.path() / "album-launcher";
        fs::copy_file(ALBUM_LAUNCHER_PROGRAM, program);
        fs::copy_file(ALBUM_MODE_MODULE, folder_.path() / fs::path(ALBUM_MODE_MODULE).filename());
        EXPECT_TRUE(iso::save_file(folder_.file("game.iso"), iso::build_image(image)));
        EXPECT_TRUE(x_server().running()) << x_server().error();
        ProcessResult result =
            run_process({program.string(), "game.iso"}, gl_environment(headless_child_environment(folder_.path().string())),
                        folder_.path().string(), guard_seconds, signal);
        EXPECT_TRUE(result.started);
        EXPECT_FALSE(result.timed_out);
        return result;
    }
    TempFolder folder_;
};

TEST_F(AlbumLauncher, ADamagedThumbnailSheetStopsTheGameWithAMessage) {
    // The player reads the reason in the message box over the gallery's window, then closes it.
    // The server starts here, not on the player's thread: it ends with the thread that started it.
    const std::string display = x_server().display();
    std::atomic<bool> box_seen{false};
    std::thread player([&] {
        XLook look(display);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(guard_seconds / 2);
        while (!box_seen && std::chrono::steady_clock::now() < end) {
            for (const XWindowSeen& seen : look.titled_windows()) {
                if (seen.title == "Quellmarch Ilk-Ro-Van - Gallery" && seen.transient && seen.viewable) {
                    box_seen = true;
                    look.request_close(seen.id);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    // The thumbnail sheet's output size (byte 2 of its stream) grows past the picture area.
    const ProcessResult result = launch(disc_with_damaged_entry(3, 2));
    player.join();
    EXPECT_TRUE(box_seen);
    EXPECT_EQ(result.exit_code, 1) << result.err;
    EXPECT_NE(result.err.find("Game stopped. Gallery: a picture entry has a bad compressed-stream header"),
              std::string::npos)
        << result.err;
}

TEST_F(AlbumLauncher, ClosingTheWindowEndsTheLauncher) {
    const SignalOnOutput close_when_ready{"Presentation:", SIGTERM};
    const ProcessResult result = launch(test_disc::build_test_disc(), &close_when_ready);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(result.err.find("Game stopped."), std::string::npos) << result.err;
}

}  // namespace
