// The headless runner's picture: the PNG writer (read back here chunk by chunk: signature, CRCs,
// the stored deflate blocks and their Adler-32) and the runner's --png option on the test disc.
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "tests/support/png_reader.hpp"
#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/headless_runner/png_writer.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 120;

TEST(PngWriter, WritesTheRowsAsTheyAreInStoredBlocks) {
    // 200 x 100 RGBA: more than one 65535-byte stored block.
    std::vector<std::uint8_t> rgba(200 * 100 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 800);
    const Png png = png_decode(png_encode(rgba.data(), 200, 100));
    EXPECT_EQ(png.width, 200);
    EXPECT_EQ(png.height, 100);
    EXPECT_EQ(png.rgba, rgba);
}

TEST(HeadlessRunnerPng, WritesThePresentedFrame) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string picture = temp.file("frame.png");
    const ProcessResult result =
        run_headless_runner({"--edition", "play", "--disc", disc, "--frames", "5", "--png", picture},
                            temp.path().string(), temp.path().string(), guard_seconds);
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string bytes = read_file(picture);
    const Png png = png_decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_EQ(png.width, 768);
    EXPECT_EQ(png.height, 576);
    // The screen modes clear the display to opaque black before anything is drawn.
    ASSERT_EQ(png.rgba.size(), 768u * 576u * 4u);
    EXPECT_EQ(png.rgba[3], 255);

    // A picture that cannot be written ends the run with a message.
    const ProcessResult bad = run_headless_runner(
        {"--edition", "play", "--disc", disc, "--frames", "1", "--png", temp.file("missing/frame.png")},
        temp.path().string(), temp.path().string(), guard_seconds);
    EXPECT_EQ(bad.exit_code, 1);
    EXPECT_NE(bad.err.find("could not write"), std::string::npos) << bad.err;
}

// The ship select as the runner's picture shows it: the menu's road to it (see
// menu_runner_test.cpp), one player, and the picture some frames into the ship choice. The
// select's pieces are drawn from the test disc's pictures in the screen's palette, the neutral
// grey ramp, so the picture's rows of clear and set code bits (indices 4 and 20) show as greys
// 80 and 184 over large parts of the window.
TEST(HeadlessRunnerPng, TheShipSelectDrawsItsPiecesFromTheDiscsPictures) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("select.txt");
    {
        std::ofstream out(script, std::ios::binary);
        out << "830 0 0800\n832 0 0000\n900 0 0800\n902 0 0000\n980 0 0020\n982 0 0000\n1060 0 0020\n1062 0 0000\n";
    }
    const std::string picture = temp.file("select.png");
    const ProcessResult result = run_headless_runner(
        {"--edition", "play", "--disc", disc, "--frames", "1110", "--script", script, "--png", picture},
        temp.path().string(), temp.path().string(), guard_seconds);
    ASSERT_TRUE(result.started);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string bytes = read_file(picture);
    const Png png = png_decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(png.rgba.size(), 768u * 576u * 4u);
    const auto share_of_grey = [&](int level) {
        std::size_t n = 0;
        for (std::size_t i = 0; i + 3 < png.rgba.size(); i += 4) {
            if (png.rgba[i] == level && png.rgba[i + 1] == level && png.rgba[i + 2] == level) ++n;
        }
        return static_cast<double>(n) / (768.0 * 576.0);
    };
    // Index i (1 to 30) of the grey ramp is level 8 + 23 (i - 1) / 29 of 31, grey 8 times that.
    EXPECT_GT(share_of_grey(8 * (8 + 23 * 3 / 29)), 0.05) << "clear code bits: level 10";
    EXPECT_GT(share_of_grey(8 * (8 + 23 * 19 / 29)), 0.05) << "set code bits: level 23";
    EXPECT_GT(share_of_grey(8 * (8 + 23 * 9 / 29)), 0.01) << "the sprite data's marker row: level 15";
}

// --png-at: pictures of several frames from one run, each the frame that --png writes when the
// run ends there; the main page's rows slide in at these frames, so every frame differs. Frames
// out of order and a run that ends before a picture's frame are refused.
TEST(HeadlessRunnerPng, PicturesAtFramesAreThoseOfRunsEndingThere) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("menu.txt");
    std::ofstream(script, std::ios::binary) << "830 0 0800\n832 0 0000\n900 0 0800\n902 0 0000\n";
    const auto run = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--edition", "play", "--disc", disc, "--script", script});
        return run_headless_runner(arguments, temp.path().string(), temp.path().string(), guard_seconds);
    };
    const ProcessResult both = run({"--frames", "960", "--png-at", "948:" + temp.file("a.png"), "--png-at",
                                    "949:" + temp.file("b.png")});
    ASSERT_EQ(both.exit_code, 0) << both.err;
    for (const char* frames : {"949", "950"}) {
        const ProcessResult last = run({"--frames", frames, "--png", temp.file(std::string("last-") + frames + ".png")});
        ASSERT_EQ(last.exit_code, 0) << last.err;
    }
    const std::string a = read_file(temp.file("a.png")), b = read_file(temp.file("b.png"));
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(a, read_file(temp.file("last-949.png")));
    EXPECT_EQ(b, read_file(temp.file("last-950.png")));

    const ProcessResult unordered =
        run({"--frames", "10", "--png-at", "5:" + temp.file("c.png"), "--png-at", "5:" + temp.file("d.png")});
    EXPECT_EQ(unordered.exit_code, 1);
    EXPECT_NE(unordered.err.find("bad value for --png-at"), std::string::npos) << unordered.err;
    const ProcessResult short_run = run({"--frames", "10", "--png-at", "10:" + temp.file("e.png")});
    EXPECT_EQ(short_run.exit_code, 1);
    EXPECT_NE(short_run.err.find("ended before frame 10"), std::string::npos) << short_run.err;
}

// The main menu as the player sees it on the test disc: the row labels are drawn in the label
// font of the disc's common texture, and the word "ARCADE" of the first row can be read in the
// picture. Each letter is 8 x 16 texels (its 5 x 7 shape from texel column 1 and row 1, a shape
// row two texel rows high), eight texels from the next; the search tries the picture's scales
// (texels of 1 to 3 pixels across, 1 to 3 pixels down in steps of 1/16) and every place, and
// wants every stroke of the six letters light and every other shape pixel dark.
TEST(HeadlessRunnerPng, TheMainMenuCanBeRead) {
    using Rows = std::array<const char*, 7>;
    const Rows a = {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"};
    const Rows r = {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
    const Rows c = {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."};
    const Rows d = {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."};
    const Rows e = {"#####", "#....", "#....", "####.", "#....", "#....", "#####"};
    const std::array<const Rows*, 6> word = {&a, &r, &c, &a, &d, &e};

    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("menu.txt");
    // START on the ranking (the title), START on the title (the menu); its rows have slid in by
    // frame 990.
    std::ofstream(script, std::ios::binary) << "830 0 0800\n832 0 0000\n900 0 0800\n902 0 0000\n";
    const std::string picture = temp.file("menu.png");
    const ProcessResult result = run_headless_runner(
        {"--edition", "play", "--disc", disc, "--script", script, "--frames", "990", "--png", picture},
        temp.path().string(), temp.path().string(), guard_seconds);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    const std::string bytes = read_file(picture);
    const Png png = png_decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    ASSERT_EQ(png.rgba.size(), 768u * 576u * 4u);

    const auto light = [&](int x, int y) {
        const std::uint8_t* p = png.at(x, y);
        return p[0] > 150 && p[1] > 150 && p[2] > 150;
    };
    const auto dark = [&](int x, int y) {
        const std::uint8_t* p = png.at(x, y);
        return p[0] + p[1] + p[2] < 150;
    };
    // Whether the letter's shape lies at (x0, y0) with texels of sx x sy pixels.
    const auto letter_at = [&](const Rows& shape, double x0, double y0, int sx, double sy) {
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                const int x = static_cast<int>(x0 + (column + 1.5) * sx);
                const int y = static_cast<int>(y0 + (2 * row + 2) * sy);
                if (shape[row][column] == '#' ? !light(x, y) : !dark(x, y)) return false;
            }
        }
        return true;
    };
    bool found = false;
    for (int sx = 1; sx <= 3 && !found; ++sx) {
        for (int sy16 = 16; sy16 <= 48 && !found; ++sy16) {
            const double sy = sy16 / 16.0;
            for (int y = 0; y + 16 * sy < 576 && !found; ++y) {
                for (int x = 0; x + 48 * sx < 768 && !found; ++x) {
                    bool all = true;
                    for (std::size_t i = 0; i < word.size() && all; ++i) {
                        all = letter_at(*word[i], x + 8.0 * sx * static_cast<double>(i), y, sx, sy);
                    }
                    found = all;
                }
            }
        }
    }
    EXPECT_TRUE(found) << "no ARCADE in the menu's picture";
}

}  // namespace
