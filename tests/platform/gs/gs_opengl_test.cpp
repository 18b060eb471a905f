// The blend modes that SDL's software renderer refuses (the console's subtractive blend) drawn by
// the "opengl" renderer on Mesa under a private X server, in a child process with that display.
// A machine without Xvfb fails this test: CI installs it through tools/setup.sh.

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

TEST(OpenGlDrawing, SubtractiveBlendOnARealGlRenderer) {
    XvfbServer server;
    ASSERT_TRUE(server.running()) << server.error();

    TempFolder home;
    // The probe's own leaks are not what it checks (the drawing code's are, in the software
    // renderer's tests).
    const std::vector<std::string> environment =
        opengl_child_environment(headless_child_environment(home.path().string()), server.display());

    const ProcessResult result = run_process({GS_OPENGL_PROBE}, environment, home.path().string(), guard_seconds);
    ASSERT_TRUE(result.started);
    ASSERT_FALSE(result.timed_out);
    ASSERT_EQ(result.exit_code, 0) << result.out << result.err;

    std::map<std::string, Rgba> probes;
    std::string renderer;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name;
        words >> kind >> name;
        if (kind == "renderer") renderer = name;
        if (kind == "probe") {
            int r = 0, g = 0, b = 0, a = 0;
            words >> r >> g >> b >> a;
            probes[name] = Rgba{static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b),
                                static_cast<std::uint8_t>(a)};
        }
    }
    EXPECT_EQ(renderer, "opengl");

    struct Case {
        const char* probe;
        Rgba want;
    };
    // Background (200, 150, 100); each rectangle's colour and mode as the probe draws it.
    const Case cases[] = {
        {"subtract", {150, 50, 0, 255}},           // destination - (50, 100, 150), clamped; alpha kept
        {"blend", {100, 75, 50, 255}},             // black at half alpha
        {"add", {240, 190, 140, 255}},             // + (40, 40, 40)
        {"subtract_texture", {180, 120, 60, 255}}, // destination - texels (20, 30, 40)
        {"untouched", {200, 150, 100, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.probe);
        ASSERT_EQ(probes.count(c.probe), 1u) << result.out;
        const Rgba got = probes[c.probe];
        EXPECT_NEAR(got.r, c.want.r, 2);
        EXPECT_NEAR(got.g, c.want.g, 2);
        EXPECT_NEAR(got.b, c.want.b, 2);
        EXPECT_NEAR(got.a, c.want.a, 2);
    }
}

}  // namespace
