// A quick state's graphics memory against the draws of the game it restores: every image that the
// drawing names without uploading it first is there, in the format and colour-table shape that
// the draw reads; nothing lies at a block that the game never writes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/game.hpp"
#include "game/runtime/snapshot/snapshot.hpp"
#include "game/runtime/text/glyph_cache.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/gfx.hpp"
#include "platform/state/quick_state_hooks.hpp"
#include "tests/game/runtime/snapshot/snapshot_bytes.hpp"
#if !EMBER_EDITION
#include "game/frontend/splash.hpp"
#endif

namespace snapshot_images_test_cases {

constexpr std::uint16_t ct32 = 0, ct16 = 2, t8 = 0x13, t4 = 0x14;

// The graphics memory of a booted game, by the layout's blocks: the pictures that stay from the
// boot on, the 32 background and 32 sprite tables (16 x 16), the 16 text tables (8 x 2), the 17
// font palettes and the alternate one (32-bit, 8 x 2), the default tables, the frame, splash, map
// and white tables; without the glyph page, the tile cache and the picture area, which the boot
// has not filled.
std::vector<SnapshotImage> booted_memory() {
    std::vector<SnapshotImage> m(SNAPSHOT_IMAGE_BLOCKS, SnapshotImage{0, 0, 0});
    m[0x16C0] = {t8, 32, 32};       // wallpaper
    m[0x18C0] = {ct16, 16, 16};     // its table
    m[0x1E40] = {t4, 1024, 512};    // common tile texture
    m[0x2640] = {t8, 512, 512};     // bullets
    m[0x2A40] = {t8, 1024, 512};    // explosions
    for (std::uint32_t p = 0; p < 32; ++p) m[0x36B0 + 4 * p] = {ct16, 16, 16};
    for (std::uint32_t p = 0; p < 32; ++p) m[0x3730 + 4 * p] = {ct16, 16, 16};
    for (std::uint32_t p = 0; p < 16; ++p) m[0x37B0 + p] = {ct16, 8, 2};
    for (std::uint32_t p = 0; p < 17; ++p) m[0x37E8 + p] = {ct32, 8, 2};
    m[0x37FA] = {ct32, 8, 2};
    m[0x3830] = {ct16, 8, 2};
    m[0x3832] = {ct16, 8, 2};
    for (const std::uint32_t block : {0x3834u, 0x3836u, 0x3838u, 0x383Au}) m[block] = {ct16, 16, 16};
    if (edition::ember) m[0x383C] = {ct16, 16, 16};
    return m;
}

class SnapshotImages : public ::testing::Test {
protected:
    void SetUp() override {
        glyph_cache_init();  // as the boot leaves both caches: nothing resident
        const SnapshotBytes payload = capture_bytes();
        ASSERT_GT(payload.size(), pc_snapshot_fixed_size());
        fixed.assign(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(pc_snapshot_fixed_size()));
    }
    bool accepted(const std::vector<SnapshotImage>& images) const {
        return pc_snapshot_images_check(images.data(), fixed.data(), fixed.size());
    }
    template <class T>
    void put(const void* global, std::size_t at, T value) {
        std::memcpy(fixed.data() + payload_offset_of(global) + at, &value, sizeof value);
    }

    std::vector<std::uint8_t> fixed;
};

TEST_F(SnapshotImages, TheBootedMemoryPasses) { EXPECT_TRUE(accepted(booted_memory())); }

TEST_F(SnapshotImages, AMissingWrongOrStrayImageIsRefused) {
    struct Case {
        const char* name;
        std::function<void(std::vector<SnapshotImage>&)> change;
    };
    const Case cases[] = {
        {"an empty store", [](auto& m) { m.assign(SNAPSHOT_IMAGE_BLOCKS, SnapshotImage{0, 0, 0}); }},
        {"the last sprite table missing", [](auto& m) { m[0x3730 + 4 * 31] = {0, 0, 0}; }},
        {"the first background table missing", [](auto& m) { m[0x36B0] = {0, 0, 0}; }},
        {"the last text table missing", [](auto& m) { m[0x37BF] = {0, 0, 0}; }},
        {"a font palette missing", [](auto& m) { m[0x37E8 + 16] = {0, 0, 0}; }},
        {"the white table missing", [](auto& m) { m[0x383A] = {0, 0, 0}; }},
        {"the common texture missing", [](auto& m) { m[0x1E40] = {0, 0, 0}; }},
        {"a background table of 16 entries", [](auto& m) { m[0x36B4] = {ct16, 8, 2}; }},
        {"a sprite table one row short", [](auto& m) { m[0x3734] = {ct16, 16, 8}; }},
        {"a text table of 256 entries", [](auto& m) { m[0x37B3] = {ct16, 16, 16}; }},
        {"a font palette of 16-bit colours", [](auto& m) { m[0x37E9] = {ct16, 8, 2}; }},
        {"a 256-entry table of 32-bit colours", [](auto& m) { m[0x3838] = {ct32, 16, 16}; }},
        {"the common texture of 8-bit indices", [](auto& m) { m[0x1E40] = {t8, 1024, 512}; }},
        {"the bullet picture of 4-bit indices", [](auto& m) { m[0x2640] = {t4, 512, 512}; }},
        {"a wallpaper wider than its buffer", [](auto& m) { m[0x16C0] = {t8, 1024, 32}; }},
        {"a picture at a block the game never writes", [](auto& m) { m[0x0100] = {t8, 16, 16}; }},
        {"a table between the text tables and the font palettes", [](auto& m) { m[0x37C0] = {ct16, 8, 2}; }},
    };
    for (const Case& c : cases) {
        std::vector<SnapshotImage> m = booted_memory();
        c.change(m);
        EXPECT_FALSE(accepted(m)) << c.name;
    }
}

TEST_F(SnapshotImages, AnImageFilledLaterIsNeededOnceTheStateUsesIt) {
    std::vector<SnapshotImage> m = booted_memory();
    ASSERT_TRUE(accepted(m)) << "no glyph or tile resident, no splash shown";

    put(g_glyph_cache_map, 2 * 40, std::int16_t{3});  // glyph 40 in cell 3 of the page
    EXPECT_FALSE(accepted(m)) << "a resident glyph without the glyph page";
    m[0x3800] = {t4, 1024, 1024};
    EXPECT_TRUE(accepted(m));
    m[0x3800] = {t8, 1024, 1024};
    EXPECT_FALSE(accepted(m)) << "a glyph page of 8-bit indices";
    m[0x3800] = {t4, 1024, 1024};

    put(g_glyph_cache_sub_map, 2 * 7, std::int16_t{0});  // tile 7 in the first cell of the cache
    EXPECT_FALSE(accepted(m)) << "a resident tile without the tile cache";
    m[0x1A40] = {t8, 512, 512};
    EXPECT_TRUE(accepted(m));

#if !EMBER_EDITION
    put(&g_splash_visible, 0, std::uint8_t{1});
    EXPECT_FALSE(accepted(m)) << "the splash shown without the picture area";
    m[0x2240] = {t8, 512, 256};
    EXPECT_TRUE(accepted(m));
#endif
}

TEST_F(SnapshotImages, ATextCellNamesOneOfTheSixteenTextTables) {
    const std::vector<SnapshotImage> m = booted_memory();
    // Tile 5, palette in bits 1-5.
    put(g_text_layer, sizeof(TileCell) * 100, TileCell{5u << 16 | 15u << 1});
    EXPECT_TRUE(accepted(m)) << "palette 15";
    put(g_text_layer, sizeof(TileCell) * 100, TileCell{5u << 16 | 16u << 1});
    EXPECT_FALSE(accepted(m)) << "palette 16 names block 0x37C0, which holds no table";
    put(g_text_layer, sizeof(TileCell) * 100, TileCell{0xC0000000u | 16u << 1});
    EXPECT_FALSE(accepted(m)) << "a flipped cell with a palette is not the empty cell";
}

}  // namespace snapshot_images_test_cases
