// The end-to-end scene (see scene.hpp) on a test disc, drawn by the scene probe in screen modes
// 0, 3 and 5 on the software renderer and on "opengl" under a private Xvfb. Pixel probes at
// positions computed from the coordinate rules check that every element arrived where it should,
// in its colour: background tile rows, sprites, the text-layer string, the menu text, the label
// box, and the black of what lies outside the picture.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "tests/game/scene/scene.hpp"
#include "tests/support/subprocess.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/xvfb.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 120;
constexpr int window_w = 768, window_h = 576;

struct Rgb {
    int r, g, b;
};
Rgb expand(scene::Rgb5 c) { return {c.r * 255 / 31, c.g * 255 / 31, c.b * 255 / 31}; }
constexpr Rgb black{0, 0, 0};

// Where game point (x, y) lands in the 768 x 576 window. The runtime's packets place a rectangle
// edge at game x + 1/2, which the platform's pixel centre moves by another half pixel; a
// 224-line display draws each line twice, and the logical presentation scales the display to
// 768 x 576.
struct Point {
    int x, y;
};
Point window_point(int mode, double x, double y) {
    double dx = 0, dy = 0, width = 0, height = 448;
    switch (mode) {
    case 0:  // straight into the 448 x 224 display, margin 0
        width = 448;
        dx = x + 1;
        dy = 2 * y + 2;
        break;
    case 3: {  // into the target at (x, y + 16), turned onto the 384 x 448 display, margin 80
        width = 384;
        const double tu = x + 1, tv = y + 17;
        dx = 80 + 1 + (tv - 17);
        dy = 0.5 + (448 - tu);
        break;
    }
    case 5: {  // into the target, narrowed: texels 1-449 onto 416 pixels from 16.5
        width = 448;
        const double tu = x + 1, tv = y + 17;
        dx = 17 + (tu - 1) * 416.0 / 448.0;
        dy = 2 + 2 * (tv - 17);
        break;
    }
    default: break;
    }
    return {static_cast<int>(std::floor(dx * window_w / width)),
            static_cast<int>(std::floor(dy * window_h / height))};
}

class Frame {
public:
    explicit Frame(const std::string& path) {
        SDL_Surface* loaded = SDL_LoadBMP(path.c_str());
        surface_ = loaded ? SDL_ConvertSurface(loaded, SDL_PIXELFORMAT_ABGR8888) : nullptr;
        SDL_DestroySurface(loaded);
    }
    ~Frame() { SDL_DestroySurface(surface_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    bool ok() const { return surface_ && surface_->w == window_w && surface_->h == window_h; }
    Rgb at(Point p) const {
        if (p.x < 0 || p.y < 0 || p.x >= surface_->w || p.y >= surface_->h) {
            ADD_FAILURE() << "probe outside the window: " << p.x << ", " << p.y;
            return {-1, -1, -1};
        }
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + p.y * surface_->pitch;
        return {row[4 * p.x], row[4 * p.x + 1], row[4 * p.x + 2]};
    }

private:
    SDL_Surface* surface_ = nullptr;
};

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
std::string show(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

struct Probe {
    std::string what;
    double x, y;  // game coordinates
    Rgb want;
};

std::vector<Probe> probes() {
    std::vector<Probe> out;
    // Background tile 2 of stage 1: its row t holds pixel (2 + t + 1) mod 32, blue below 16,
    // green from 16. Rows 1-6 of the layer (the picture is 224 high), column 5: x 160-192.
    for (int r = 1; r <= 6; ++r) {
        const double y0 = 32.0 * r;
        out.push_back({"tile row " + std::to_string(r) + " blue", 176, y0 + 6, expand(scene::bg_low)});
        out.push_back({"tile row " + std::to_string(r) + " green", 176, y0 + 21, expand(scene::bg_high)});
    }
    // Column 0 of rows 4-8 is empty: black where the label's box does not reach.
    out.push_back({"empty tile", 27, 210, black});
    for (int i = 0; i < scene::sprite_count; ++i) {
        out.push_back({"sprite " + std::to_string(i), scene::sprite_x[i] + 16.0,
                       scene::sprite_y[i] + 16.0, expand(scene::sprite_colour)});
    }
    // "HELLO": one 8 x 8 cell per character from layer column 2 along y, row 20: x 159-167.
    for (int i = 0; i < 5; ++i) {
        out.push_back({std::string("text ") + scene::text_string[i], 8.0 * scene::text_row + 3,
                       8.0 * (scene::text_column + i) + 4, expand(scene::text_colour)});
    }
    // Beside it, tile row 20 of layer row 0: green.
    out.push_back({"beside the text", 8.0 * scene::text_row + 12, 8.0 * scene::text_column + 4,
                   expand(scene::bg_high)});
    return out;
}

// Runs the scene probe with the environment given and checks its three frames.
void check_scene(const std::vector<std::string>& environment, const std::string& want_renderer) {
    TempFolder folder;
    const std::string disc = folder.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const ProcessResult result =
        run_process({SCENE_PROBE, folder.path().string(), disc}, environment, folder.path().string(),
                    guard_seconds);
    ASSERT_TRUE(result.started);
    ASSERT_FALSE(result.timed_out);
    // The probe exits 0 only when the platform's drawing reported no error in any frame.
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("renderer " + want_renderer + "\n"), std::string::npos) << result.out;

    for (int mode : {0, 3, 5}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const Frame frame(folder.file("mode-" + std::to_string(mode) + ".bmp"));
        ASSERT_TRUE(frame.ok()) << SDL_GetError();
        for (const Probe& p : probes()) {
            const Point at = window_point(mode, p.x, p.y);
            const Rgb got = frame.at(at);
            EXPECT_TRUE(near(got, p.want, 24)) << p.what << " at window (" << at.x << ", " << at.y
                                               << "): " << show(got) << ", want " << show(p.want);
        }
        // The label's box: red fading from 0x7F to 0x5F at three quarters alpha over black.
        const Rgb box = frame.at(window_point(mode, 8, 165));
        EXPECT_TRUE(box.r >= 55 && box.r <= 105 && box.g <= 8 && box.b <= 8) << "label box " << show(box);
        // The menu text: the first glyph's box (40-66, 60-86) holds the font's pixels, not the
        // background; a glyph-sized box past the second glyph does not.
        const auto not_background = [&](double x0, double y0) {
            int count = 0, total = 0;
            for (double y = y0 + 2; y < y0 + 24; y += 2) {
                for (double x = x0 + 2; x < x0 + 24; x += 2) {
                    const Rgb c = frame.at(window_point(mode, x, y));
                    ++total;
                    if (!near(c, expand(scene::bg_low), 40) && !near(c, expand(scene::bg_high), 40)) ++count;
                }
            }
            return count * 100 / total;
        };
        EXPECT_GT(not_background(scene::menu_x, scene::menu_y), 40);
        EXPECT_GT(not_background(scene::menu_x + 26, scene::menu_y), 40);
        EXPECT_LT(not_background(scene::menu_x + 60, scene::menu_y), 5);
        // Outside the picture: the wallpaper bands (none set) of mode 3 and the margin of mode 5.
        if (mode == 3) {
            EXPECT_TRUE(near(frame.at({40, 300}), black, 4)) << show(frame.at({40, 300}));
            EXPECT_TRUE(near(frame.at({700, 300}), black, 4)) << show(frame.at({700, 300}));
        }
        if (mode == 5) {
            EXPECT_TRUE(near(frame.at({10, 300}), black, 4)) << show(frame.at({10, 300}));
        }
    }
}

TEST(Scene, SoftwareRendererInThreeScreenModes) {
    TempFolder home;
    std::vector<std::string> environment;
    for (const std::string& entry : headless_child_environment(home.path().string())) {
        if (entry.rfind("SDL_RENDER_DRIVER=", 0) != 0) environment.push_back(entry);
    }
    environment.push_back("SDL_RENDER_DRIVER=software");
    check_scene(environment, "software");
}

TEST(Scene, OpenGlRendererUnderXvfbInThreeScreenModes) {
    XvfbServer server;
    ASSERT_TRUE(server.running()) << server.error();
    TempFolder home;
    std::vector<std::string> environment;
    // Under the sanitizers, Mesa's many allocations with full-depth stacks for the leak check
    // take minutes, and what Mesa and X keep at exit is not ours: this run checks drawing only;
    // the software run keeps the leak check.
    for (const std::string& entry : headless_child_environment(home.path().string())) {
        bool kept = true;
        for (const char* dropped : {"SDL_VIDEO_DRIVER=", "SDL_RENDER_DRIVER=", "ASAN_OPTIONS=", "LSAN_OPTIONS="}) {
            if (entry.rfind(dropped, 0) == 0) kept = false;
        }
        if (kept) environment.push_back(entry);
    }
    environment.push_back("ASAN_OPTIONS=detect_leaks=0");
    environment.push_back("DISPLAY=" + server.display());
    environment.push_back("SDL_VIDEO_DRIVER=x11");
    environment.push_back("SDL_RENDER_DRIVER=opengl");
    environment.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    check_scene(environment, "opengl");
}

}  // namespace
