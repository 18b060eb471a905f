// The console's blend modes drawn by the graphics synthesiser on two renderers, each in a child
// process: "opengl" on Mesa under a private X server, which takes the subtractive blend as a
// custom blend mode, and "software", which refuses it and is subtracted for by hand. Both show
// the colours worked out below, and the same pixels. A machine without Xvfb fails the "opengl"
// runs: CI installs it through tools/setup.sh.

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/gs/gs_test_support.hpp"
#include "tests/support/subprocess.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/xvfb.hpp"

namespace {

constexpr int guard_seconds = 60;

struct ProbeRun {
    std::string renderer;
    std::map<std::string, Rgba> probes;
};

ProbeRun run_probe(const std::vector<std::string>& environment, const std::string& folder) {
    const ProcessResult result = run_process({GS_OPENGL_PROBE}, environment, folder, guard_seconds);
    EXPECT_TRUE(result.started);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ProbeRun run;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if (kind == "renderer") run.renderer = name;
        if (kind == "probe") {
            int r = 0, g = 0, b = 0, a = 0;
            words >> r >> g >> b >> a;
            run.probes[name] = Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                    static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(a)};
        }
    }
    return run;
}

ProbeRun run_on_opengl(const TempFolder& home) {
    XvfbServer server;
    EXPECT_TRUE(server.running()) << server.error();
    if (!server.running()) return {};
    return run_probe(opengl_child_environment(headless_child_environment(home.path().string()), server.display()),
                     home.path().string());
}

// The software renderer as the launcher falls back to it: the dummy video driver, no GL.
ProbeRun run_on_software(const TempFolder& home) {
    return run_probe(headless_child_environment(home.path().string()), home.path().string());
}

struct Case {
    const char* probe;
    Rgba want;
};
// Render target background (200, 150, 100); each rectangle's colour and mode as the probe draws it.
// The gallery's window: background (200, 150, 100), less (20, 20, 20) over the whole canvas, less
// (50, 100, 150) over canvas (100, 100) to (300, 200).
const Case cases[] = {
    {"subtract", {150, 50, 0, 255}},           // destination - (50, 100, 150), clamped; alpha kept
    {"blend", {100, 75, 50, 255}},             // black at half alpha
    {"add", {240, 190, 140, 255}},             // + (40, 40, 40)
    {"subtract_texture", {180, 120, 60, 255}}, // destination - texels (20, 30, 40)
    {"subtract_once", {180, 120, 60, 255}},    // one of two overlapping sprites
    {"subtract_twice", {160, 90, 20, 255}},    // both
    {"clipped_in", {150, 50, 0, 255}},         // inside the scissor
    {"clipped_out", {200, 150, 100, 255}},     // outside it
    {"untouched", {200, 150, 100, 255}},
    {"window_fade", {180, 130, 80, 255}},
    {"window_subtract", {130, 30, 0, 255}},
    {"window_inside_corner", {130, 30, 0, 255}},
    {"window_outside_corner", {180, 130, 80, 255}},
    {"window_inside_far_corner", {130, 30, 0, 255}},
    {"window_outside_far_corner", {180, 130, 80, 255}},
};

void expect_near(const Rgba& got, const Rgba& want) {
    EXPECT_NEAR(got.r, want.r, 2);
    EXPECT_NEAR(got.g, want.g, 2);
    EXPECT_NEAR(got.b, want.b, 2);
    EXPECT_NEAR(got.a, want.a, 2);
}

void expect_cases(const ProbeRun& run) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        ASSERT_EQ(run.probes.count(c.probe), 1u);
        expect_near(run.probes.at(c.probe), c.want);
    }
}

TEST(BlendModesOnRenderers, OpenGlShowsTheConsolesColours) {
    TempFolder home;
    const ProbeRun run = run_on_opengl(home);
    EXPECT_EQ(run.renderer, "opengl");
    expect_cases(run);
}

TEST(BlendModesOnRenderers, TheSoftwareRendererShowsWhatOpenGlShows) {
    TempFolder home;
    const ProbeRun software = run_on_software(home);
    EXPECT_EQ(software.renderer, "software");
    expect_cases(software);
    const ProbeRun opengl = run_on_opengl(home);
    ASSERT_EQ(opengl.probes.size(), software.probes.size());
    for (const auto& [name, rgba] : opengl.probes) {
        SCOPED_TRACE(name);
        ASSERT_EQ(software.probes.count(name), 1u);
        expect_near(software.probes.at(name), rgba);
    }
}

}  // namespace
