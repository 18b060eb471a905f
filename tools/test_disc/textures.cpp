// Pictures and stage backgrounds in their real formats: the common tile texture (raw 4-bit
// pixels), the indexed ".8" pictures (a 256-colour table, then 8-bit pixels), and per stage the
// background tile offsets and the tiles themselves, packed and raw.
//
// The content is made to be recognised on screen and in a dump: every picture has its own colour
// table and pattern, a stage map picture shows its stage number as the height of a bar, and a
// background tile shows its code in its rows.
#include "tools/test_disc/test_disc_local.hpp"

#include <cstring>
#include <string>

#include "platform/host/byte_io.hpp"
#include "tools/test_disc/font_letters.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr int stage_count = 5;
constexpr std::uint32_t table_bytes = 512;

struct Picture {
    std::string_view path;
    std::uint32_t width, height;
    std::uint32_t count;  // pictures after the one table
    std::uint8_t seed;    // sets the file's colours and pattern apart
};

const Picture pictures[] = {
    // The frame picture, 320 x 208.
    {"\\DATA\\WAKU.8;1", 320, 208, 1, 1},
    // The splash picture, 512 x 256 (the splash buffer holds 133120 bytes).
    {"\\DATA\\ZOLTE.8;1", 512, 256, 1, 2},
    // One 48 x 416 stage map picture per stage after one table.
    {"\\DATA\\MAP2.8;1", stage_map_width, stage_map_height, stage_count, 3},
    // Second edition only: the speech scene's picture and the noise picture.
    {"\\DATA\\KEL.8;1", 512, 256, 1, 4},
    {"\\DATA\\NOIZU.8;1", 512, 256, 1, 5},
};

std::string stage_path(int stage, const char* extension) {
    return "\\SPRITE\\ST" + std::to_string(stage) + "BG." + extension + ";1";
}

// Tiles of stage n: a different number per stage so that a swapped file shows.
int tile_count(int stage) { return 48 + 16 * stage; }

}  // namespace

std::vector<std::uint8_t> common_texture_contents() {
    // 1024 x 512 4-bit pixels, two per byte, low nibble first: 32 x 32 cells of one index each
    // (the cell's column plus row, modulo 16), with index 15 on every cell's border; over them,
    // the 8 x 8 label font (font_letters.hpp).
    std::vector<std::uint8_t> bytes(common_texture_width * common_texture_height / 2);
    for (std::uint32_t y = 0; y < common_texture_height; ++y) {
        for (std::uint32_t x = 0; x < common_texture_width; ++x) {
            const bool border = x % 32 == 0 || y % 32 == 0;
            const std::uint8_t index = border ? 15 : static_cast<std::uint8_t>((x / 32 + y / 32) % 15);
            std::uint8_t& b = bytes[(y * common_texture_width + x) / 2];
            b = static_cast<std::uint8_t>(x % 2 == 0 ? (b & 0xF0) | index : (b & 0x0F) | (index << 4));
        }
    }
    // The label font's tiles over the cells: the menus' row labels can be read.
    label_font_draw(bytes.data(), common_texture_width);
    return bytes;
}

std::uint16_t picture_color(std::uint8_t seed, std::uint32_t index) {
    // Red climbs with the index, green with the seed, blue falls; all opaque.
    const std::uint32_t red = index & 31;
    const std::uint32_t green = (index / 8 + 6u * seed) & 31;
    const std::uint32_t blue = 31 - ((index + seed) & 31);
    return static_cast<std::uint16_t>(0x8000 | red | (green << 5) | (blue << 10));
}

std::uint8_t picture_pixel(std::uint8_t seed, std::uint32_t picture, std::uint32_t x, std::uint32_t y,
                           std::uint32_t height) {
    // A stage map picture shows a bar of index 255 whose height in rows is 32 x (picture + 1),
    // over diagonal stripes; other pictures show only the stripes, shifted by their seed.
    if (seed == 3 && y >= height - 32 * (picture + 1)) return 255;
    return static_cast<std::uint8_t>((x + y + 16u * seed) / 4 % 200);
}

std::vector<std::uint8_t> picture_file_contents(std::string_view console_path) {
    for (const Picture& p : pictures) {
        if (p.path != console_path) continue;
        std::vector<std::uint8_t> bytes;
        bytes.reserve(table_bytes + p.width * p.height * p.count);
        for (std::uint32_t i = 0; i < 256; ++i) {
            const std::uint16_t c = picture_color(p.seed, i);
            bytes.push_back(static_cast<std::uint8_t>(c));
            bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        }
        for (std::uint32_t n = 0; n < p.count; ++n) {
            for (std::uint32_t y = 0; y < p.height; ++y) {
                for (std::uint32_t x = 0; x < p.width; ++x) bytes.push_back(picture_pixel(p.seed, n, x, y, p.height));
            }
        }
        return bytes;
    }
    return {};
}

std::vector<std::uint8_t> stage_tile_pixels(int stage, int code) {
    // Row y of tile c of stage s holds (c + y + s) modulo 32; the even codes' last row has
    // (c + 7) modulo 32 in its first four pixels instead.
    std::vector<std::uint8_t> pixels(32 * 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) pixels[static_cast<std::size_t>(y * 32 + x)] = static_cast<std::uint8_t>((code + y + stage) % 32);
    }
    if (code % 2 == 0) {
        for (int x = 0; x < 4; ++x) pixels[31 * 32 + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((code + 7) % 32);
    }
    return pixels;
}

int stage_tile_count(int stage) { return tile_count(stage); }

std::vector<std::uint8_t> stage_tile_file(int stage) {
    // Even codes packed: each row a run of eight words, except the last row, which is one
    // literal word carrying mark bits in the top three bits of its bytes (which the decoder masks
    // off; bit 30 stays clear, or the word would be a run header) and a run of seven; odd codes
    // raw.
    std::vector<std::uint8_t> bytes;
    ByteWriter w{bytes};
    for (int code = 0; code < tile_count(stage); ++code) {
        const std::vector<std::uint8_t> pixels = stage_tile_pixels(stage, code);
        if (code % 2 != 0) {
            w.bytes(pixels);
            continue;
        }
        for (int y = 0; y < 32; ++y) {
            const std::uint32_t row = pixels[static_cast<std::size_t>(y * 32 + 8)] * 0x01010101u;
            if (y < 31) {
                w.u32le(0xC0000000u | 7).u32le(row);
            } else {
                w.u32le((pixels[31 * 32] * 0x01010101u) | 0x80E0C0A0u).u32le(0xC0000000u | 6).u32le(row);
            }
        }
    }
    return bytes;
}

std::vector<std::uint8_t> stage_tile_offsets_file(int stage) {
    // Each tile code's byte offset in the tile file, in code order.
    std::vector<std::uint8_t> bytes;
    ByteWriter w{bytes};
    std::uint32_t at = 0;
    for (int code = 0; code < tile_count(stage); ++code) {
        w.u32le(at);
        at += code % 2 != 0 ? 1024 : 4 * (31 * 2 + 3);
    }
    return bytes;
}

std::vector<std::string> stage_background_paths() {
    std::vector<std::string> paths;
    for (int stage = 1; stage <= stage_count; ++stage) {
        paths.push_back(stage_path(stage, "PHD"));
        paths.push_back(stage_path(stage, "PRS"));
    }
    return paths;
}

void add_stage_background_files(iso::Image& image) {
    for (int stage = 1; stage <= stage_count; ++stage) {
        add_file(image, stage_path(stage, "PHD"), stage_tile_offsets_file(stage));
        add_file(image, stage_path(stage, "PRS"), stage_tile_file(stage));
    }
}

std::vector<std::string> picture_paths() {
    std::vector<std::string> paths{"\\DATA\\QMRC3_02.DAT;1"};
    for (const Picture& p : pictures) paths.emplace_back(p.path);
    return paths;
}

void add_picture_files(iso::Image& image) {
    add_file(image, "\\DATA\\QMRC3_02.DAT;1", common_texture_contents());
    for (const Picture& p : pictures) add_file(image, p.path, picture_file_contents(p.path));
}

}  // namespace test_disc
