// Sprite files under "\SPRITE\": the two fixed texture pages, the sprite image records and
// pixels, and the packed sprite stream of each stage, in their real formats (little-endian). The
// stage backgrounds are the picture family's (textures.cpp).
//
// Every picture names its code: rows of a bit each (sprite_picture_pixel), so a screenshot or a
// read-back of graphics memory shows which code reached it and from where (the sprite data, a
// stage stream or a texture page).
#include "tools/test_disc/test_disc_local.hpp"

#include <string>

#include "platform/host/byte_io.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr int stage_count = 5;
constexpr std::uint32_t last_data_code = 6493;
constexpr std::uint32_t first_stage_code = last_data_code + 1;
constexpr std::uint32_t record_count = 8192;
constexpr std::uint32_t picture_bytes = sprite_side * sprite_side;
constexpr int bullet_page_side = 512;
constexpr int explosion_page_width = 1024, explosion_page_height = 512;

// The codes whose place on a fixed page the game knows, with the size of their pictures there
// (the step between their places).
struct PagePlace {
    std::uint32_t code;
    int u, v, side;
    bool explosions;
};
constexpr PagePlace page_places[] = {
    {320, 2, 2, 8, false},       {321, 2, 10, 8, false},      {322, 2, 18, 8, false},
    {3007, 18, 354, 16, false},  {3008, 18, 370, 16, false},  {3071, 290, 290, 24, false},
    {3072, 290, 314, 24, false}, {4928, 2, 354, 16, false},   {4929, 2, 370, 16, false},
    {5088, 114, 98, 8, false},   {5089, 114, 106, 8, false},  {4578, 2, 2, 40, true},
    {4579, 2, 42, 40, true},     {4670, 130, 2, 40, true},    {4671, 130, 42, 40, true},
    {4742, 802, 2, 24, true},    {4743, 802, 26, 24, true},   {4794, 418, 2, 64, true},
    {4795, 418, 66, 64, true},
};

const PagePlace* page_place(std::uint32_t code) {
    for (const PagePlace& p : page_places) {
        if (p.code == code) return &p;
    }
    return nullptr;
}

std::string stage_path(int stage) { return "\\SPRITE\\ST" + std::to_string(stage) + "SP.PRS;1"; }

// The sprite data's layout: each code's offset, in code order (even codes packed, odd raw).
std::vector<std::uint32_t> data_offsets(std::vector<std::uint8_t>* file) {
    std::vector<std::uint8_t> bytes;
    ByteWriter w{bytes};
    std::vector<std::uint32_t> offsets;
    for (std::uint32_t code = 0; code <= last_data_code; ++code) {
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        const int side = sprite_picture_side(code);
        const std::vector<std::uint8_t> pixels = sprite_picture(0, code);
        if (code % 2 != 0) {
            w.bytes(pixels.data(), pixels.size());
            continue;
        }
        // Packed: per row a literal word (the first one marked with bit 31, which the decoder
        // masks off), then a run of the row's remaining words.
        for (int y = 0; y < side; ++y) {
            const std::uint8_t* row = &pixels[static_cast<std::size_t>(y * side)];
            std::uint32_t first = static_cast<std::uint32_t>(row[0] | row[1] << 8 | row[2] << 16 | row[3] << 24);
            if (y == 0) first |= 0x80000000u;
            w.u32le(first);
            const int rest = side / 4 - 1;
            if (rest > 0) w.u32le(0x40000000u | static_cast<std::uint32_t>(rest - 1)).u32le(row[4] * 0x01010101u);
        }
    }
    if (file) *file = std::move(bytes);
    return offsets;
}

}  // namespace

int sprite_picture_side(std::uint32_t code) {
    const PagePlace* p = page_place(code);
    return p ? p->side : sprite_side;
}

std::uint8_t sprite_picture_pixel(int variant, std::uint32_t code, int x, int y) {
    const int side = sprite_picture_side(code);
    if (y == 0 || y == side - 1) return 31;
    if (x == 0) return 12;
    if (y == side - 2) return static_cast<std::uint8_t>(10 + variant);
    // Codes have 13 bits; the rows of a taller picture past them show clear bits.
    return y - 1 < 13 && ((code >> (y - 1)) & 1) != 0 ? 20 : 4;
}

std::vector<std::uint8_t> sprite_picture(int variant, std::uint32_t code) {
    const int side = sprite_picture_side(code);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) pixels[static_cast<std::size_t>(y * side + x)] = sprite_picture_pixel(variant, code, x, y);
    }
    return pixels;
}

std::vector<std::uint8_t> sprite_header_file() {
    const std::vector<std::uint32_t> offsets = data_offsets(nullptr);
    std::vector<std::uint8_t> bytes;
    ByteWriter w{bytes};
    for (std::uint32_t code = 0; code < record_count; ++code) {
        const auto side = static_cast<std::uint16_t>(sprite_picture_side(code));
        const std::uint32_t offset = code <= last_data_code ? offsets[code] : (code - first_stage_code) * picture_bytes;
        w.u32le(offset).u16le(side).u16le(side);
    }
    return bytes;
}

std::vector<std::uint8_t> sprite_pixel_file() {
    std::vector<std::uint8_t> bytes;
    data_offsets(&bytes);
    return bytes;
}

std::vector<std::uint8_t> sprite_page_file(bool explosions) {
    const int width = explosions ? explosion_page_width : bullet_page_side;
    const int height = explosions ? explosion_page_height : bullet_page_side;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height));
    for (const PagePlace& p : page_places) {
        if (p.explosions != explosions) continue;
        const int variant = explosions ? sprite_variant_explosions : sprite_variant_bullets;
        for (int y = 0; y < p.side; ++y) {
            for (int x = 0; x < p.side; ++x) {
                bytes[static_cast<std::size_t>((p.v + y) * width + p.u + x)] = sprite_picture_pixel(variant, p.code, x, y);
            }
        }
    }
    return bytes;
}

std::vector<std::uint8_t> stage_sprites_unpacked(int stage) {
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t code = first_stage_code; code < record_count; ++code) {
        const std::vector<std::uint8_t> pixels = sprite_picture(stage, code);
        bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    }
    return bytes;
}

std::vector<std::uint8_t> stage_sprite_file(int stage) {
    // Each row: its literal first pixel and second pixel, then copies of the byte before (an
    // overlapping copy): one short copy of 2 on the row above the last, long copies elsewhere.
    const std::vector<std::uint8_t> unpacked = stage_sprites_unpacked(stage);
    std::vector<std::uint8_t> bytes;
    for (std::size_t row = 0; row < unpacked.size(); row += sprite_side) {
        const std::size_t y = row / sprite_side % sprite_side;
        bytes.push_back(unpacked[row]);
        bytes.push_back(unpacked[row + 1]);
        std::size_t left = sprite_side - 2;
        if (y == sprite_side - 2) {
            bytes.push_back(0x41);
            left -= 2;
        }
        bytes.push_back(0x81);
        bytes.push_back(static_cast<std::uint8_t>(left - 1));
    }
    return bytes;
}

std::vector<std::string> sprite_paths() {
    std::vector<std::string> paths{"\\SPRITE\\BULLET.DAT;1", "\\SPRITE\\EXP.DAT;1", "\\SPRITE\\SPDAT.PRS;1",
                                   "\\SPRITE\\SPHED.PRS;1"};
    for (int stage = 1; stage <= stage_count; ++stage) paths.push_back(stage_path(stage));
    return paths;
}

void add_sprite_files(iso::Image& image) {
    add_file(image, "\\SPRITE\\BULLET.DAT;1", sprite_page_file(false));
    add_file(image, "\\SPRITE\\EXP.DAT;1", sprite_page_file(true));
    add_file(image, "\\SPRITE\\SPDAT.PRS;1", sprite_pixel_file());
    add_file(image, "\\SPRITE\\SPHED.PRS;1", sprite_header_file());
    for (int stage = 1; stage <= stage_count; ++stage) add_file(image, stage_path(stage), stage_sprite_file(stage));
}

}  // namespace test_disc
