// Packed pictures: the input's first byte chooses the limits of one of the decoder's readers, the
// rest is the picture. Even: a background tile (1024 pixels into the tile's room: the picture and
// a run's slack); odd: a wallpaper picture (the next two 16-bit values give a width up to 496 and
// a height up to 240; the whole unpack buffer is the room). Each output area is a buffer of exactly
// the room, so the sanitizer sees any write past it. A raw picture is copied as it is when the
// input holds it; a packed one that decodes has 5-bit pixels.
#include <cstring>
#include <vector>

#include "game/runtime/video/packed_image.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/runtime/video/wallpaper.hpp"
#include "tests/fuzz/support/fuzz_target.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr std::size_t tile_room = BG_TILE_PIXEL_COUNT + 4 * PACKED_IMAGE_RUN_SLACK_WORDS;
std::vector<std::uint8_t> tile_out;
std::vector<std::uint8_t> picture_out;

void put_word(std::vector<std::uint8_t>& bytes, std::uint32_t word) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * i)));
}

// Runs of equal words, each as a run header and its word.
std::vector<std::uint8_t> packed(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < words.size();) {
        std::size_t n = 1;
        while (i + n < words.size() && words[i + n] == words[i] && n <= PACKED_IMAGE_RUN_COUNT) ++n;
        put_word(bytes, PACKED_IMAGE_FLAG | PACKED_IMAGE_RUN | static_cast<std::uint32_t>(n - 1));
        put_word(bytes, words[i]);
        i += n;
    }
    return bytes;
}

std::vector<std::uint8_t> with_limits(std::vector<std::uint8_t> limits, const std::vector<std::uint8_t>& picture) {
    limits.insert(limits.end(), picture.begin(), picture.end());
    return limits;
}

}  // namespace

void fuzz_setup() {
    tile_out.resize(tile_room);
    picture_out.resize(IMAGE_UNPACK_BUF_BYTES);
}

void fuzz_write_seeds(FuzzSeeds& seeds) {
    const std::vector<std::uint8_t> tiles = test_disc::stage_tile_file(1);
    const std::vector<std::uint8_t> offsets = test_disc::stage_tile_offsets_file(1);
    const auto offset = [&](std::size_t code) {
        std::uint32_t at = 0;
        std::memcpy(&at, offsets.data() + 4 * code, 4);
        return static_cast<std::ptrdiff_t>(at);
    };
    seeds.add("packed-tile", with_limits({0}, {tiles.begin() + offset(0), tiles.begin() + offset(1)}));
    seeds.add("raw-tile", with_limits({0}, {tiles.begin() + offset(1), tiles.begin() + offset(2)}));

    // A 64 x 48 picture of horizontal bands, and the widest, tallest one in two colours.
    std::vector<std::uint32_t> bands(64 * 48 / 4);
    for (std::size_t i = 0; i < bands.size(); ++i) bands[i] = static_cast<std::uint32_t>((i / 64) % 32) * 0x01010101u;
    seeds.add("bands-64x48", with_limits({1, 63, 0, 47, 0}, packed(bands)));
    std::vector<std::uint32_t> halves(496 * 240 / 4, 0x03030303u);
    std::fill(halves.begin() + static_cast<std::ptrdiff_t>(halves.size() / 2), halves.end(), 0x1D1D1D1Du);
    seeds.add("halves-496x240", with_limits({1, 239, 1, 239, 0}, packed(halves)));
    std::vector<std::uint8_t> raw(20 * 10);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i);
    seeds.add("raw-20x10", with_limits({1, 19, 0, 9, 0}, raw));
}

void fuzz_one_input(FuzzBytes input) {
    FuzzCursor cursor(input);
    const bool tile = cursor.u8() % 2 == 0;
    std::size_t pixels = BG_TILE_PIXEL_COUNT;
    if (!tile) {
        const std::size_t w = 1 + cursor.u16() % WALLPAPER_MAX_WIDTH;
        const std::size_t h = 1 + cursor.u16() % WALLPAPER_MAX_HEIGHT;
        pixels = w * h / 4 * 4;
    }
    const FuzzBytes picture = cursor.rest();
    std::vector<std::uint8_t>& out = tile ? tile_out : picture_out;
    const PackedImageResult result = packed_image_unpack(picture.data(), picture.size(), out.data(), out.size(), pixels);
    FUZZ_REQUIRE(result != PackedImageResult::overlong || packed_image_is_packed(picture.data(), picture.size()),
                 "only a packed picture runs past its room");
    if (!packed_image_is_packed(picture.data(), picture.size())) {
        FUZZ_REQUIRE((result == PackedImageResult::ok) == (picture.size() >= pixels), "a raw picture is taken when whole");
        if (result == PackedImageResult::ok) {
            FUZZ_REQUIRE(std::memcmp(out.data(), picture.data(), pixels) == 0, "a raw picture is copied as it is");
        }
    } else if (result == PackedImageResult::ok) {
        FUZZ_REQUIRE(fuzz_all_at_most(out.data(), pixels, 0x1F), "a packed picture gives 5-bit pixels");
    }
}
