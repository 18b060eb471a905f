// Sprite files under "\SPRITE\": the two fixed texture pages, the sprite image records and
// pixels, and the packed sprite stream of each stage. The stage backgrounds are the picture
// family's (textures.cpp).
//
// Their content is a placeholder that names the file. The sizes are chosen to fit the areas the
// game reads them into, in whole sectors; where the real size follows from the format (the two
// texture pages, the record table) the placeholder has that size.
#include "tools/test_disc/test_disc_local.hpp"

#include <string>

#include "tools/test_disc/test_disc.hpp"

namespace test_disc {
namespace {

constexpr int stage_count = 5;

std::string stage_path(const char* stem, int stage, const char* extension) {
    return "\\SPRITE\\ST" + std::to_string(stage) + stem + "." + extension + ";1";
}

// Stage n's packed sprite stream, read behind the unpacked sprites (2789376 bytes of room).
std::uint32_t stage_sprites_size(int stage) { return 98304 + 4096 * static_cast<std::uint32_t>(stage) - 123; }

// The fixed sprite files, in the data file table's order (entries 1 to 4).
const PlaceholderFile sprite_set[] = {
    // The bullet texture page: 512 x 512 8-bit pixels, uploaded as one picture.
    {"\\SPRITE\\BULLET.DAT;1", 512 * 512},
    // The explosion texture page: 1024 x 512 8-bit pixels, uploaded in two halves.
    {"\\SPRITE\\EXP.DAT;1", 1024 * 512},
    // Sprite pixel data: packed or raw 8-bit pictures at the offsets the records give (the
    // buffer holds 12713984 bytes; half a megabyte keeps the disc small).
    {"\\SPRITE\\SPDAT.PRS;1", 524288 - 1000},
    // Sprite image records: 8192 records of 8 bytes (offset, width, height), the whole table.
    {"\\SPRITE\\SPHED.PRS;1", 8192 * 8},
};

}  // namespace

std::vector<std::string> sprite_paths() {
    std::vector<std::string> paths;
    for (const PlaceholderFile& file : sprite_set) paths.emplace_back(file.path);
    for (int stage = 1; stage <= stage_count; ++stage) paths.push_back(stage_path("SP", stage, "PRS"));
    return paths;
}

void add_sprite_files(iso::Image& image) {
    for (const PlaceholderFile& file : sprite_set) add_placeholder(image, file);
    for (int stage = 1; stage <= stage_count; ++stage) {
        const std::string path = stage_path("SP", stage, "PRS");
        add_placeholder(image, {path, stage_sprites_size(stage)});
    }
}

}  // namespace test_disc
