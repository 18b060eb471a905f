#pragma once
// Reads back a PNG that the headless runner's writer made (RGBA, 8 bits, unfiltered rows in
// stored deflate blocks), checking its chunks, CRCs, block lengths and Adler-32 as it goes; any
// other form fails the calling test. For the test programs that link SDL (its CRC-32).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

struct Png {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows without their filter bytes

    // The pixel at (x, y) as R, G, B, A; a point outside the picture is transparent black.
    const std::uint8_t* at(int x, int y) const {
        static const std::uint8_t outside[4] = {0, 0, 0, 0};
        if (x < 0 || y < 0 || x >= width || y >= height) return outside;
        return &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    }
};

inline std::uint32_t png_u32be(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

inline Png png_decode(const std::vector<std::uint8_t>& bytes) {
    Png png;
    const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(bytes.size() > 8 && std::equal(signature, signature + 8, bytes.begin()));
    std::vector<std::uint8_t> z;
    std::size_t at = 8;
    bool ended = false;
    while (at + 12 <= bytes.size() && !ended) {
        const std::uint32_t length = png_u32be(&bytes[at]);
        const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
        if (at + 12 + length > bytes.size()) break;
        const std::uint8_t* data = &bytes[at + 8];
        EXPECT_EQ(png_u32be(data + length), SDL_crc32(0, &bytes[at + 4], length + 4)) << type;
        if (type == "IHDR") {
            png.width = static_cast<int>(png_u32be(data));
            png.height = static_cast<int>(png_u32be(data + 4));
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
        EXPECT_EQ(png_u32be(&z[p]), b << 16 | a);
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
