// The wallpaper picture loader: the input is a sprite header table (a record count, then records
// of a 32-bit offset, a 16-bit width and a 16-bit height) and the sprite pixel data after it, each
// in a buffer of exactly its size. Every record (and one index on either side of the table) is
// loaded as the wallpaper: the loader reads only inside the records and the pixel data, and takes
// a picture (writes its colour table) only when its size fits the wallpaper area and its pixels
// lie inside the data.
#include <cstring>
#include <vector>

#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/wallpaper.hpp"
#include "platform/gs/gs.hpp"
#include "tests/fuzz/support/fuzz_game.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"

namespace {

constexpr std::uint8_t untouched = 0xEE;
constexpr std::size_t table_bytes = 64;  // 32 16-bit colours
ArcadeColor palette[32];

struct Record {
    std::uint32_t offset;
    std::int16_t width, height;
};

void put_record(std::vector<std::uint8_t>& bytes, Record r) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(SpriteImage));
    SpriteImage image{r.offset, r.width, r.height};
    std::memcpy(bytes.data() + at, &image, sizeof image);
}

void put_word(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

}  // namespace

void fuzz_setup() {
    fuzz_game_bind_drawing();
    for (std::size_t i = 0; i < 32; ++i) palette[i] = static_cast<ArcadeColor>(0x0421 * i);
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    // A raw 64 x 32 picture, a packed 496 x 240 one in two runs, a 1 x 1 picture on the last byte
    // and a record past the data.
    std::vector<std::uint8_t> pixels(64 * 32);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 31);
    const auto packed_at = static_cast<std::uint32_t>(pixels.size());
    put_word(pixels, PACKED_IMAGE_FLAG | PACKED_IMAGE_RUN | (496 * 120 / 4 - 1));
    put_word(pixels, 0x05050505);
    put_word(pixels, PACKED_IMAGE_FLAG | PACKED_IMAGE_RUN | (496 * 120 / 4 - 1));
    put_word(pixels, 0x1A1A1A1A);
    pixels.push_back(7);
    std::vector<std::uint8_t> seed{4};
    put_record(seed, {0, 64, 32});
    put_record(seed, {packed_at, 496, 240});
    put_record(seed, {static_cast<std::uint32_t>(pixels.size() - 1), 1, 1});
    put_record(seed, {static_cast<std::uint32_t>(pixels.size()), 8, 8});
    seed.insert(seed.end(), pixels.begin(), pixels.end());
    seeds.add("four-pictures", seed);
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    const std::size_t count = cursor.u8();
    const FuzzBytes table = cursor.take(count * sizeof(SpriteImage));
    const std::vector<SpriteImage> records = [&] {
        std::vector<SpriteImage> r(table.size() / sizeof(SpriteImage));
        if (!r.empty()) std::memcpy(r.data(), table.data(), r.size() * sizeof(SpriteImage));
        return r;
    }();
    const FuzzBytes rest = cursor.rest();
    const std::vector<std::uint8_t> data(rest.begin(), rest.end());
    g_sprite_images = records.data();
    g_sprite_image_count = records.size();
    g_sprite_pixels = data.data();
    g_sprite_pixels_bytes = data.size();

    std::uint8_t* colours = g_clut_storage + CLUT_STORAGE_SPRITE;
    for (int image = -1; image <= static_cast<int>(records.size()); ++image) {
        std::memset(colours, untouched, table_bytes);
        wallpaper_load(image, palette);
        if (fuzz_all_bytes(colours, table_bytes, untouched)) continue;  // refused
        FUZZ_REQUIRE(image >= 0 && static_cast<std::size_t>(image) < records.size(), "only a record is taken");
        const SpriteImage& r = records[static_cast<std::size_t>(image)];
        FUZZ_REQUIRE(r.width > 0 && r.height > 0 && r.width <= WALLPAPER_MAX_WIDTH && r.height <= WALLPAPER_MAX_HEIGHT,
                     "a taken picture fits the wallpaper area");
        FUZZ_REQUIRE(r.offset < data.size(), "a taken picture starts inside the pixel data");
        if (!packed_image_is_packed(data.data() + r.offset, data.size() - r.offset)) {
            FUZZ_REQUIRE(std::size_t{r.offset} + std::size_t(r.width) * std::size_t(r.height) <= data.size(),
                         "a taken raw picture lies inside the pixel data");
        }
        FUZZ_REQUIRE(pc_gs_ok(), "a taken picture uploads");
    }
    g_sprite_images = nullptr;
    g_sprite_image_count = 0;
    g_sprite_pixels = nullptr;
    g_sprite_pixels_bytes = 0;
}
