// The headless runner's picture: the PNG writer (read back here chunk by chunk: signature, CRCs,
// the stored deflate blocks and their Adler-32) and the runner's --png option on the test disc.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/headless_runner/png_writer.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 120;

std::uint32_t u32be(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows without their filter bytes
};

// Reads a PNG that png_encode wrote: RGBA, 8 bits, unfiltered rows in stored deflate blocks.
// Fails the test on anything else.
Png decode(const std::vector<std::uint8_t>& bytes) {
    Png png;
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(bytes.size() > 8 && std::equal(signature, signature + 8, bytes.begin()));
    std::vector<std::uint8_t> z;
    std::size_t at = 8;
    bool ended = false;
    while (at + 12 <= bytes.size() && !ended) {
        const std::uint32_t length = u32be(&bytes[at]);
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (at + 12 + length > bytes.size()) break;
        const std::uint8_t* data = &bytes[at + 8];
        EXPECT_EQ(u32be(data + length), SDL_crc32(0, &bytes[at + 4], length + 4)) << type;
        if (type == "IHDR") {
            png.width = static_cast<int>(u32be(data));
            png.height = static_cast<int>(u32be(data + 4));
            EXPECT_EQ((std::vector<int>{data[8], data[9], data[10], data[11], data[12]}),
                      (std::vector<int>{8, 6, 0, 0, 0}));
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(at, bytes.size());
    // zlib header, stored blocks, Adler-32.
    std::vector<std::uint8_t> raw;
    if (z.size() < 6 || z[0] != 0x78) {
        ADD_FAILURE() << "no zlib stream";
        return png;
    }
    std::size_t p = 2;
    for (bool last = false; !last && p + 5 <= z.size();) {
        last = (z[p] & 1) != 0;
        EXPECT_EQ(z[p] & 6, 0) << "not a stored block";
        const std::size_t n = z[p + 1] | z[p + 2] << 8;
        EXPECT_EQ(n ^ 0xFFFF, static_cast<std::size_t>(z[p + 3] | z[p + 4] << 8));
        p += 5;
        if (p + n > z.size()) break;
        raw.insert(raw.end(), z.begin() + static_cast<std::ptrdiff_t>(p), z.begin() + static_cast<std::ptrdiff_t>(p + n));
        p += n;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(p + 4, z.size());
    if (p + 4 <= z.size()) {
        EXPECT_EQ(u32be(&z[p]), b << 16 | a);
    }
    const std::size_t row = static_cast<std::size_t>(png.width) * 4;
    EXPECT_EQ(raw.size(), (row + 1) * static_cast<std::size_t>(png.height));
    for (int y = 0; y < png.height && (row + 1) * (y + 1) <= raw.size(); ++y) {
        const std::size_t start = (row + 1) * static_cast<std::size_t>(y);
        EXPECT_EQ(raw[start], 0) << "row " << y << " is filtered";
        png.rgba.insert(png.rgba.end(), raw.begin() + static_cast<std::ptrdiff_t>(start + 1),
                        raw.begin() + static_cast<std::ptrdiff_t>(start + 1 + row));
    }
    return png;
}

TEST(PngWriter, WritesTheRowsAsTheyAreInStoredBlocks) {
    // 200 x 100 RGBA: more than one 65535-byte stored block.
    std::vector<std::uint8_t> rgba(200 * 100 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 800);
    const Png png = decode(png_encode(rgba.data(), 200, 100));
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
    const Png png = decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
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
    const Png png = decode(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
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

}  // namespace
