// The image store and its texture caches: transfers in every pixel format, conversion read back
// through SDL's software renderer, cache reuse and eviction, dirty regions, and the snapshot.

#include <array>
#include <cstring>
#include <functional>
#include <numeric>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include "platform/gs/gs_texture.hpp"
#include "platform/gs/gs_texture_local.hpp"
#include "tests/platform/gs/gs_test_support.hpp"

namespace {

// Runs the image store and its texture caches through the calls the renderer side uses and checks
// the result as pixels and as bookkeeping. A test uploads index, colour or table data into
// numbered blocks, asks for a texture by a TEX0 value, and reads that texture back through the
// software canvas. The store and the caches are global, so they are reset before and after a test,
// and block numbers can be reused freely between tests. Slots, cache entries and the clock are
// read directly where pixels alone would not show whether work was repeated or skipped.
class ImageStore : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(canvas.renderer(), nullptr) << SDL_GetError();
        pc_gs_textures_reset();
    }
    // Googletest calls TearDown before it destroys the fixture's members, so the caches are reset
    // while the canvas and its renderer still exist.
    void TearDown() override { pc_gs_textures_reset(); }

    // Passes no vertices, so the lookup goes to the whole-texture cache, which is where cached()
    // searches. A lookup also counts as a use: it converts what is dirty and moves the entry to
    // the recent end of the eviction order.
    SDL_Texture* get(std::uint64_t t0, std::uint64_t ta = 0) {
        return pc_gs_texture_get(canvas.renderer(), t0, ta, nullptr, 0, false);
    }
    // A missing texture is recorded as a failure and gives an empty vector. That is why several
    // callers assert the size before they index the result.
    std::vector<Rgba> texels(std::uint64_t t0, int w, int h, std::uint64_t ta = 0) {
        SDL_Texture* t = get(t0, ta);
        if (!t) {
            ADD_FAILURE() << "no texture: " << SDL_GetError();
            return {};
        }
        return canvas.texels(t, w, h);
    }
    // The texture cache entry holding key, or none.
    static const TextureCacheEntry* cached(std::uint64_t key) {
        for (int i = 0; i < gs_texture_cache_size; ++i) {
            const TextureCacheEntry& e = pc_gs_texture_cache_entry(i);
            // The key does not include TEXA, so two entries can match the same key; the first one
            // found is returned. A test that needs to tell them apart has to walk the entries
            // itself.
            if (e.texture && e.key == key) return &e;
        }
        return nullptr;
    }

    SoftwareCanvas canvas;
};

// Byte i is seed + 7i modulo 256, so seed 1 gives 1, 8, 15, 22 and so on. Neighbouring bytes
// differ, which lets a comparison notice a row copied to the wrong offset. The alpha bytes follow
// the same pattern and can exceed 0x80.
std::vector<std::uint8_t> ct32_pixels(int count, std::uint8_t seed) {
    std::vector<std::uint8_t> p(static_cast<std::size_t>(count) * 4);
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<std::uint8_t>(seed + i * 7);
    return p;
}

// A 16 x 16 colour table whose entry at position p is recognisable: (p, 255 - p, p ^ 0x5A, 0x80).
std::vector<std::uint8_t> clut256() {
    std::vector<std::uint8_t> c(256 * 4);
    for (int p = 0; p < 256; ++p) {
        c[4 * p] = static_cast<std::uint8_t>(p);
        c[4 * p + 1] = static_cast<std::uint8_t>(255 - p);
        c[4 * p + 2] = static_cast<std::uint8_t>(p ^ 0x5A);
        // 0x80 is full alpha on the console and converts to 255, the value clut256_at expects.
        c[4 * p + 3] = 0x80;
    }
    return c;
}

// Takes a position in the table, not a texel's index. For a 16-wide table the caller passes
// csm1(index): index 9 has bit 3 set, so it reads position 17. Position 5 gives (5, 250, 95, 255).
Rgba clut256_at(int p) {
    return Rgba{static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(255 - p), static_cast<std::uint8_t>(p ^ 0x5A), 255};
}

// The position of index i in a 16-wide colour table: bits 3 and 4 swapped.
int csm1(int i) { return (i & ~0x18) | ((i & 8) << 1) | ((i & 0x10) >> 1); }

TEST_F(ImageStore, TransfersGrowTheImageToPowersOfTwoKeepingEarlierRows) {
    const std::vector<std::uint8_t> first = ct32_pixels(100, 1);
    ASSERT_TRUE(upload({.dbp = 5, .psm = 0, .w = 10, .h = 10}, first.data()));
    // The reference is kept across the later transfers: the slot stays where it is while its size,
    // format and pixels change under it.
    const GsImageSlot& slot = pc_gs_image_slot(5);
    EXPECT_EQ(slot.width, 16u);
    EXPECT_EQ(slot.height, 16u);

    const std::vector<std::uint8_t> second = ct32_pixels(80, 99);
    // Columns up to 20 need a width of 32, while rows 12 to 15 still fit in 16. The row stride
    // doubles, so the rows stored earlier have to be moved and not merely kept in place.
    ASSERT_TRUE(upload({.dbp = 5, .psm = 0, .x = 0, .y = 12, .w = 20, .h = 4}, second.data()));
    EXPECT_EQ(slot.width, 32u);
    EXPECT_EQ(slot.height, 16u);
    EXPECT_EQ(slot.last_x, 0u);
    EXPECT_EQ(slot.last_y, 12u);
    EXPECT_EQ(slot.last_w, 20u);
    EXPECT_EQ(slot.last_h, 4u);
    for (int r = 0; r < 10; ++r) {
        // Row r now begins at r * 32 pixels in the image but at r * 10 in the source. The 40 bytes
        // are the 10 pixels that were uploaded; the rest of the row was not part of the first
        // transfer.
        EXPECT_EQ(std::memcmp(slot.pixels + r * 32 * 4, first.data() + r * 10 * 4, 40), 0) << "row " << r;
    }
    EXPECT_EQ(std::memcmp(slot.pixels + 12 * 32 * 4, second.data(), 80), 0);

    // Another format in the same block starts a new image.
    const std::uint8_t index = 7;
    ASSERT_TRUE(upload({.dbp = 5, .psm = gs_psm_t8, .w = 1, .h = 1}, &index));
    EXPECT_EQ(slot.psm, gs_psm_t8);
    // The size starts again from the new transfer as well: 1 x 1, not the 32 x 16 of the image it
    // replaces.
    EXPECT_EQ(slot.width, 1u);
    EXPECT_EQ(slot.height, 1u);
    EXPECT_EQ(slot.pixels[0], 7);
}

TEST_F(ImageStore, RefusesTransfersOutsideTheBufferOrFormat) {
    const std::vector<std::uint8_t> pixels(64 * 64 * 4, 0xAB);
    struct Case {
        const char* what;
        Transfer t;
        bool with_pixels;
    };
    // A buffer width counts in units of 64 pixels. With width 1, x 60 plus 8 ends at 68, past 64.
    // With width 32 the buffer is 2048 pixels wide, so 1020 + 8 = 1028 is refused by the 1024
    // limit alone. The y case ends at 1028 in the same way. The other rows break one thing each:
    // an empty size, a format the store does not take, or absent pixels.
    const Case cases[] = {
        {"buffer width 0", {.dbp = 9, .dbw = 0, .w = 4, .h = 4}, true},
        {"width 0", {.dbp = 9, .w = 0, .h = 4}, true},
        {"height 0", {.dbp = 9, .w = 4, .h = 0}, true},
        {"past the buffer width", {.dbp = 9, .dbw = 1, .x = 60, .w = 8, .h = 1}, true},
        {"past x 1024", {.dbp = 9, .dbw = 32, .x = 1020, .w = 8, .h = 1}, true},
        {"past y 1024", {.dbp = 9, .y = 1020, .w = 1, .h = 8}, true},
        {"PSMCT16S", {.dbp = 9, .psm = 10, .w = 4, .h = 4}, true},
        {"format 21", {.dbp = 9, .psm = 21, .w = 4, .h = 4}, true},
        {"no pixels", {.dbp = 9, .w = 4, .h = 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(upload(c.t, c.with_pixels ? pixels.data() : nullptr));
        // A refusal has to come before the slot is touched. The cases share block 9, so one that
        // stored something would also fail the ones after it.
        EXPECT_EQ(pc_gs_image_slot(9).pixels, nullptr);
    }
    // 56 + 8 is exactly 64, the last column that fits. This has to follow the loop, since it fills
    // the block the loop expects to be empty.
    EXPECT_TRUE(upload({.dbp = 9, .dbw = 1, .x = 56, .w = 8, .h = 1}, pixels.data())) << "up to the edge is fine";
}

TEST_F(ImageStore, FourBitTransfersRunOnAcrossRowsLowNibbleFirst) {
    const std::uint8_t packed[] = {0x21, 0x43, 0x65};
    // The bytes hold the nibbles 1, 2, 3, 4, 5, 6, low one first. Three go to a row, so the second
    // row begins in the middle of a byte without any padding.
    ASSERT_TRUE(upload({.dbp = 3, .psm = gs_psm_t4, .w = 3, .h = 2}, packed));
    const GsImageSlot& slot = pc_gs_image_slot(3);
    // Width 3 is rounded up to 4 and the store keeps one byte per index, so the second row starts
    // at p[4]. The check is fatal because the reads below depend on that stride.
    ASSERT_EQ(slot.width, 4u);
    const std::uint8_t* p = slot.pixels;
    EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), (std::array<int, 3>{1, 2, 3}));
    EXPECT_EQ((std::array<int, 3>{p[4], p[5], p[6]}), (std::array<int, 3>{4, 5, 6})) << "row 2 starts at byte 1's high nibble";
}

TEST_F(ImageStore, AnIdenticalTransferChangesNothing) {
    std::vector<std::uint8_t> indices(64);
    std::iota(indices.begin(), indices.end(), 0);
    const std::vector<std::uint8_t> clut = clut256();
    ASSERT_TRUE(upload({.dbp = 20, .psm = gs_psm_t8, .w = 8, .h = 8}, indices.data()));
    ASSERT_TRUE(upload({.dbp = 40, .psm = 0, .w = 16, .h = 16}, clut.data()));
    const std::uint64_t key = tex0({.tbp0 = 20, .psm = gs_psm_t8, .tw = 3, .th = 3, .cbp = 40});
    // The texture has to exist before the transfers are repeated; otherwise there would be no
    // cached entry whose dirty rectangle could show a needless conversion.
    ASSERT_NE(get(key), nullptr) << SDL_GetError();

    const GsImageSlot& slot = pc_gs_image_slot(20);
    const std::uint64_t stamp = slot.stamp;
    const std::uint32_t hash = slot.hash;
    const std::uint64_t clock = pc_gs_cache_clock();
    // The slot's hash is SDL's 32-bit murmur3 of the transferred bytes with seed 0.
    EXPECT_EQ(hash, SDL_murmur3_32(indices.data(), indices.size(), 0));
    EXPECT_TRUE(upload({.dbp = 20, .psm = gs_psm_t8, .w = 8, .h = 8}, indices.data()));
    EXPECT_TRUE(upload({.dbp = 40, .psm = 0, .w = 16, .h = 16}, clut.data()));
    EXPECT_EQ(slot.stamp, stamp);
    EXPECT_EQ(slot.hash, hash);
    // The clock standing still covers both repeats, the indices and the colour table. A table
    // wrongly taken as new would also have marked the indexed texture dirty below.
    EXPECT_EQ(pc_gs_cache_clock(), clock);
    const TextureCacheEntry* e = cached(key);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(SDL_RectEmpty(&e->dirty));
}

TEST_F(ImageStore, ThirtyTwoAndTwentyFourBitTexelsMapTheConsoleAlpha) {
    const std::uint8_t ct32[] = {10, 20, 30, 0x00, 40, 50, 60, 0x40, 70, 80, 90, 0x7F, 1, 2, 3, 0x80, 4, 5, 6, 0xFF};
    ASSERT_TRUE(upload({.dbp = 1, .psm = 0, .w = 5, .h = 1}, ct32));
    // Alpha a becomes (min(a, 128) * 255 + 64) >> 7. So 0x40 gives 16384 >> 7 = 128, 0x7F gives
    // 32449 >> 7 = 253, and both 0x80 and 0xFF give 255.
    const std::vector<Rgba> want_tcc{{10, 20, 30, 0}, {40, 50, 60, 128}, {70, 80, 90, 253}, {1, 2, 3, 255}, {4, 5, 6, 255}};
    EXPECT_EQ(texels(tex0({.tbp0 = 1, .psm = 0, .tw = 3, .th = 0}), 5, 1), want_tcc);
    const std::vector<Rgba> want_opaque{{10, 20, 30, 255}, {40, 50, 60, 255}, {70, 80, 90, 255}, {1, 2, 3, 255}, {4, 5, 6, 255}};
    EXPECT_EQ(texels(tex0({.tbp0 = 1, .psm = 0, .tw = 3, .th = 0, .tcc = false}), 5, 1), want_opaque);

    const std::uint8_t ct24[] = {0, 0, 0, 9, 8, 7};
    ASSERT_TRUE(upload({.dbp = 2, .psm = gs_psm_ct24, .w = 2, .h = 1}, ct24));
    const std::uint64_t t24 = tex0({.tbp0 = 2, .psm = gs_psm_ct24, .tw = 1, .th = 0});
    // Texels of 24 bits carry no alpha, so it comes from the first TEXA value: 0x40 becomes 128.
    // With the middle flag set a black texel becomes fully transparent instead; the next line
    // clears the flag and black gets 128 too. With tcc off TEXA is ignored and alpha is 255.
    EXPECT_EQ(texels(t24, 2, 1, texa(0x40, true, 0)), (std::vector<Rgba>{{0, 0, 0, 0}, {9, 8, 7, 128}}));
    EXPECT_EQ(texels(t24, 2, 1, texa(0x40, false, 0)), (std::vector<Rgba>{{0, 0, 0, 128}, {9, 8, 7, 128}}));
    EXPECT_EQ(texels(tex0({.tbp0 = 2, .psm = gs_psm_ct24, .tw = 1, .th = 0, .tcc = false}), 2, 1, texa(0x40, true, 0)),
              (std::vector<Rgba>{{0, 0, 0, 255}, {9, 8, 7, 255}}));
}

TEST_F(ImageStore, SixteenBitTexelsHaveNoLowBitFill) {
    const std::uint16_t ct16[] = {0x8000, 0x0000, 0x7FFF, 0x0421, 0x801F};
    ASSERT_TRUE(upload({.dbp = 4, .psm = gs_psm_ct16, .w = 5, .h = 1}, ct16));
    const std::uint64_t key = tex0({.tbp0 = 4, .psm = gs_psm_ct16, .tw = 3, .th = 0});
    // Five-bit channels are shifted left by 3 and nothing is filled in below, so 31 becomes 248
    // and not 255, and 0x0421, with 1 in each channel, becomes 8. The top bit selects the second
    // TEXA alpha. The black rule applies to 0x0000 but not to 0x8000, whose top bit is set: it
    // stays opaque.
    EXPECT_EQ(texels(key, 5, 1, texa(0x40, true, 0x80)),
              (std::vector<Rgba>{{0, 0, 0, 255}, {0, 0, 0, 0}, {248, 248, 248, 128}, {8, 8, 8, 128}, {248, 0, 0, 255}}));
    // Without the black rule 0x0000 takes the first alpha like the other texels with a clear top
    // bit: 0x20 becomes 64, and 0x40 for the set top bit becomes 128.
    EXPECT_EQ(texels(key, 5, 1, texa(0x20, false, 0x40)),
              (std::vector<Rgba>{{0, 0, 0, 128}, {0, 0, 0, 64}, {248, 248, 248, 64}, {8, 8, 8, 64}, {248, 0, 0, 128}}));
    EXPECT_EQ(texels(tex0({.tbp0 = 4, .psm = gs_psm_ct16, .tw = 3, .th = 0, .tcc = false}), 5, 1, texa(0x40, true, 0x80)),
              (std::vector<Rgba>{{0, 0, 0, 255}, {0, 0, 0, 255}, {248, 248, 248, 255}, {8, 8, 8, 255}, {248, 0, 0, 255}}));
}

TEST_F(ImageStore, EightBitTexelsReadTheColourTableInTheConsoleOrder) {
    std::vector<std::uint8_t> indices(256);
    // Texel i holds index i, so the picture read back is the whole table in index order.
    std::iota(indices.begin(), indices.end(), 0);
    ASSERT_TRUE(upload({.dbp = 10, .psm = gs_psm_t8, .w = 16, .h = 16}, indices.data()));
    const std::vector<std::uint8_t> clut = clut256();
    ASSERT_TRUE(upload({.dbp = 30, .psm = 0, .w = 16, .h = 16}, clut.data()));

    const std::vector<Rgba> got = texels(tex0({.tbp0 = 10, .psm = gs_psm_t8, .cbp = 30}), 16, 16);
    ASSERT_EQ(got.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(got[i], clut256_at(csm1(i))) << "index " << i;
    // Written out as plain numbers so that the swap is also checked without csm1, which the loop
    // above relies on.
    EXPECT_EQ(got[8], clut256_at(16));
    EXPECT_EQ(got[16], clut256_at(8));

    // A 16-bit table converts like a 16-bit texel.
    std::vector<std::uint16_t> clut16(256);
    // The top bit is set in each entry, so alpha comes from the second TEXA value, 0x40, which
    // becomes 128. Position p puts its low five bits in red and the next three in green: index 8
    // reads position 16 and gives red 128, while index 255 gives red 248 and green 56.
    for (int p = 0; p < 256; ++p) clut16[p] = static_cast<std::uint16_t>(p | 0x8000);
    ASSERT_TRUE(upload({.dbp = 31, .psm = gs_psm_ct16, .w = 16, .h = 16}, clut16.data()));
    const std::vector<Rgba> got16 =
        texels(tex0({.tbp0 = 10, .psm = gs_psm_t8, .cbp = 31, .cpsm = gs_psm_ct16}), 16, 16, texa(0, false, 0x40));
    ASSERT_EQ(got16.size(), 256u);
    for (int i : {0, 8, 16, 31, 255}) {
        const int p = csm1(i);
        EXPECT_EQ(got16[i], (Rgba{static_cast<std::uint8_t>((p & 0x1F) << 3), static_cast<std::uint8_t>(((p >> 5) & 0x1F) << 3), 0, 128}))
            << "index " << i;
    }

    // Eight-bit textures need the full 16-wide table.
    ASSERT_TRUE(upload({.dbp = 32, .psm = 0, .w = 8, .h = 32}, std::vector<std::uint8_t>(8 * 32 * 4).data()));
    // This table has 8 * 32 = 256 entries, as many as a 16 x 16 one. It is refused for its width,
    // not for lack of entries.
    EXPECT_EQ(get(tex0({.tbp0 = 10, .psm = gs_psm_t8, .cbp = 32})), nullptr);
}

TEST_F(ImageStore, FourBitTexelsReadSixteenEntriesFromEitherTableWidth) {
    std::uint8_t packed[8];
    // Byte i packs indices 2i and 2i + 1, low nibble first, so byte 3 is 0x76 and the row reads 0
    // to 15.
    for (int i = 0; i < 8; ++i) packed[i] = static_cast<std::uint8_t>((2 * i) | ((2 * i + 1) << 4));
    ASSERT_TRUE(upload({.dbp = 11, .psm = gs_psm_t4, .w = 16, .h = 1}, packed));
    const std::vector<std::uint8_t> clut = clut256();
    ASSERT_TRUE(upload({.dbp = 33, .psm = 0, .w = 16, .h = 2}, clut.data()));
    // The 8-wide table takes the first 16 entries in order, so its second row starts with entry 8.
    // In the 16-wide table above, the second row starts with entry 16.
    ASSERT_TRUE(upload({.dbp = 34, .psm = 0, .w = 8, .h = 2}, clut.data()));

    const std::vector<Rgba> wide = texels(tex0({.tbp0 = 11, .psm = gs_psm_t4, .th = 0, .cbp = 33}), 16, 1);
    const std::vector<Rgba> narrow = texels(tex0({.tbp0 = 11, .psm = gs_psm_t4, .th = 0, .cbp = 34}), 16, 1);
    ASSERT_EQ(wide.size(), 16u);
    ASSERT_EQ(narrow.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(wide[i], clut256_at(i < 8 ? i : i + 8)) << "16 wide: entries 8-15 sit at 16-23, index " << i;
        EXPECT_EQ(narrow[i], clut256_at(i)) << "8 wide, index " << i;
    }
}

TEST_F(ImageStore, ServesOnlyTheFirstTableLayoutAndTheStoredFormat) {
    std::vector<std::uint8_t> indices(256, 1);
    ASSERT_TRUE(upload({.dbp = 12, .psm = gs_psm_t8, .w = 16, .h = 16}, indices.data()));
    ASSERT_TRUE(upload({.dbp = 35, .psm = 0, .w = 16, .h = 16}, clut256().data()));
    // The case that works. The lookups below change one field of it at a time, so a null there can
    // be put down to that field. In the T4 one the image exists but was stored as T8: indices are
    // not reinterpreted in another format.
    EXPECT_NE(get(tex0({.tbp0 = 12, .psm = gs_psm_t8, .cbp = 35})), nullptr);
    EXPECT_EQ(get(tex0({.tbp0 = 12, .psm = gs_psm_t8, .cbp = 35, .csm = 1})), nullptr);
    EXPECT_EQ(get(tex0({.tbp0 = 12, .psm = gs_psm_t8, .cbp = 35, .csa = 1})), nullptr);
    EXPECT_EQ(get(tex0({.tbp0 = 12, .psm = gs_psm_t4, .cbp = 35})), nullptr);
    EXPECT_EQ(get(tex0({.tbp0 = 13, .psm = gs_psm_t8, .cbp = 35})), nullptr) << "empty image";
    EXPECT_EQ(get(tex0({.tbp0 = 12, .psm = gs_psm_t8, .cbp = 36})), nullptr) << "empty colour table";
}

TEST_F(ImageStore, TheTextureCacheReusesAndEvictsTheLeastRecentlyUsed) {
    const std::vector<std::uint8_t> pixels = ct32_pixels(64, 3);
    auto key_of = [](int i) { return tex0({.tbp0 = static_cast<std::uint64_t>(100 + i), .psm = 0, .tw = 3, .th = 3}); };
    // Uploads one image more than the cache has entries, so that the last lookup has to push
    // something out.
    for (int i = 0; i <= gs_texture_cache_size; ++i) {
        ASSERT_TRUE(upload({.dbp = 100 + i, .psm = 0, .w = 8, .h = 8}, pixels.data()));
    }
    // Looking the images up in order fills the cache and leaves entry 0 the oldest. The hit that
    // follows moves it to the recent end, which makes entry 1 the next to go.
    for (int i = 0; i < gs_texture_cache_size; ++i) ASSERT_NE(get(key_of(i)), nullptr) << SDL_GetError();
    // CLD does not take part in the key.
    const std::uint64_t with_cld = key_of(0) | (std::uint64_t{1} << 61);
    EXPECT_EQ(get(with_cld), cached(key_of(0))->texture) << "a hit, which also makes entry 0 the most recent";

    ASSERT_NE(get(key_of(gs_texture_cache_size)), nullptr);
    EXPECT_NE(cached(key_of(gs_texture_cache_size)), nullptr);
    EXPECT_NE(cached(key_of(0)), nullptr) << "used last but one: kept";
    EXPECT_EQ(cached(key_of(1)), nullptr) << "the least recently used was replaced";
    for (int i = 2; i < gs_texture_cache_size; ++i) EXPECT_NE(cached(key_of(i)), nullptr) << i;

    // Another TEXA is another entry; it takes the place of the least recently used, entry 2.
    const int last = gs_texture_cache_size - 1;
    ASSERT_NE(get(key_of(last), texa(0x80, false, 0)), nullptr);
    int entries = 0;
    for (int i = 0; i < gs_texture_cache_size; ++i) {
        // Counts over the whole cache because cached() stops at the first match and could not show
        // that both TEXA variants are held.
        entries += pc_gs_texture_cache_entry(i).texture && pc_gs_texture_cache_entry(i).key == key_of(last);
    }
    EXPECT_EQ(entries, 2);
    EXPECT_EQ(cached(key_of(2)), nullptr);
}

// A 4-bit image drawn under one colour table after another, as a fade through palettes draws
// it: each table makes a full-size texture of its own. Beyond its budget the cache frees the
// least recently used of them, never one that the current frame draws with.
TEST_F(ImageStore, TheTextureCacheHoldsItsBudgetButKeepsWhatTheFrameDrawsWith) {
    constexpr int w = 1024, h = 512;
    // 1024 * 512 * 4 bytes is 2 MiB, so 16 such textures fill the budget exactly. The assertion
    // below pins that number, since the table counts and the eviction ranges in this test are
    // worked out from it.
    constexpr std::size_t texture_bytes = std::size_t{w} * h * 4;  // 2 MiB
    constexpr int kept = static_cast<int>(gs_texture_cache_budget_bytes / texture_bytes);
    static_assert(kept == 16);
    // Index x % 16 along the rows; table k gives index i the colour (4k, 16i, 0x40).
    std::vector<std::uint8_t> packed(std::size_t{w} * h / 2);
    for (std::size_t i = 0; i < packed.size(); ++i) packed[i] = static_cast<std::uint8_t>(((2 * i) % 16) | (((2 * i + 1) % 16) << 4));
    ASSERT_TRUE(upload({.dbp = 0, .psm = gs_psm_t4, .w = w, .h = h}, packed.data()));
    // 45 tables: 0 to 23 for the single-table frames, 24 to 43 for the crowded frame, and 44 for
    // the frame after it. The highest red value is 4 * 44 = 176, which still fits a byte.
    constexpr int tables = 2 * kept + 13;
    for (int k = 0; k < tables; ++k) {
        std::vector<std::uint8_t> clut(16 * 4);
        for (int i = 0; i < 16; ++i) {
            clut[4 * i] = static_cast<std::uint8_t>(4 * k);
            clut[4 * i + 1] = static_cast<std::uint8_t>(16 * i);
            clut[4 * i + 2] = 0x40;
            clut[4 * i + 3] = 0x80;
        }
        // Uploaded 8 wide, so index i reads entry i without the swap a 16-wide table would bring.
        ASSERT_TRUE(upload({.dbp = 2000 + k, .psm = 0, .w = 8, .h = 2}, clut.data()));
    }
    const auto key = [](int k) {
        return tex0({.tbp0 = 0, .psm = gs_psm_t4, .tw = 10, .th = 9, .cbp = static_cast<std::uint64_t>(2000 + k)});
    };
    // Checking a table is also a lookup: it makes the table the most recently used, and it creates
    // the texture if it had been freed. The order of these calls therefore decides what is evicted
    // later.
    const auto expect_table = [&](int k) {
        const std::vector<Rgba> row = texels(key(k), 16, 1);
        ASSERT_EQ(row.size(), 16u);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(row[i], (Rgba{static_cast<std::uint8_t>(4 * k), static_cast<std::uint8_t>(16 * i), 0x40, 255}))
                << "table " << k << ", index " << i;
        }
    };
    const auto held = [] {
        std::size_t bytes = 0;
        for (int i = 0; i < gs_texture_cache_size; ++i) {
            const TextureCacheEntry& e = pc_gs_texture_cache_entry(i);
            if (e.texture) bytes += static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height) * 4;
        }
        return bytes;
    };
    // Covers tables from up to but not including to. It inspects the entries without a lookup, so
    // unlike expect_table it leaves the eviction order alone.
    const auto expect_cached = [&](int from, int to, bool is) {
        for (int k = from; k < to; ++k) EXPECT_EQ(cached(key(k)) != nullptr, is) << "table " << k;
    };

    // One table a frame, kept + 8 frames: the 8 least recently used go.
    for (int k = 0; k < kept + 8; ++k) {
        // Starts a new frame, which releases the hold on textures drawn in the previous one.
        // Without this call the 24 tables would belong to one frame and stay cached together, past
        // the budget.
        pc_gs_textures_frame();
        ASSERT_NE(get(key(k)), nullptr) << SDL_GetError();
    }
    EXPECT_EQ(held(), gs_texture_cache_budget_bytes);
    expect_cached(0, 8, false);
    expect_cached(8, kept + 8, true);
    expect_table(kept + 7);
    // A freed table comes back whole, in place of the least recently used.
    pc_gs_textures_frame();
    // Tables 8 to 23 fill the budget at this point and 8 was used longest ago, so bringing table 0
    // back costs table 8.
    expect_table(0);
    EXPECT_EQ(cached(key(8)), nullptr);
    EXPECT_LE(held(), gs_texture_cache_budget_bytes);

    // One frame draws with kept + 4 tables: past the budget, all stay while the frame lasts.
    pc_gs_textures_frame();
    const int first = kept + 8, last = first + kept + 4;
    std::vector<SDL_Texture*> drawn;
    for (int k = first; k < last; ++k) drawn.push_back(get(key(k)));
    for (int k = first; k < last; ++k) {
        ASSERT_NE(cached(key(k)), nullptr) << "table " << k;
        // Comparing the pointers shows that no texture was freed and made again within the frame;
        // a draw already queued may still refer to it.
        EXPECT_EQ(cached(key(k))->texture, drawn[static_cast<std::size_t>(k - first)]) << "table " << k;
    }
    EXPECT_EQ(held(), std::size_t(kept + 4) * texture_bytes);
    expect_table(first);  // drawn with last, after the others
    // The next frame's new table brings the cache back within its budget, freeing the least
    // recently used.
    pc_gs_textures_frame();
    ASSERT_NE(get(key(last)), nullptr);
    EXPECT_EQ(held(), gs_texture_cache_budget_bytes);
    expect_cached(first, first + 1, true);
    // Before the new table 20 textures are held. With it there would be 21, so 5 have to go to get
    // back to 16. Table 24 was read last and is safe, which leaves 25 to 29 as the oldest; 24 and
    // 30 to 44 remain.
    expect_cached(first + 1, first + 6, false);
    expect_cached(first + 6, last + 1, true);
    expect_table(last);
}

TEST_F(ImageStore, TransfersMarkCachedTexturesDirtyAndOnlyThatRegionIsConverted) {
    const std::vector<std::uint8_t> base(16 * 16 * 4, 0x10);
    ASSERT_TRUE(upload({.dbp = 50, .psm = 0, .w = 16, .h = 16}, base.data()));
    const std::uint64_t key = tex0({.tbp0 = 50, .psm = 0, .tcc = false});
    SDL_Texture* texture = get(key);
    ASSERT_NE(texture, nullptr);

    const std::vector<std::uint8_t> patch(4 * 4 * 4, 0xC0);
    const std::vector<std::uint8_t> dot(2 * 2 * 4, 0x70);
    ASSERT_TRUE(upload({.dbp = 50, .psm = 0, .x = 4, .y = 4, .w = 4, .h = 4}, patch.data()));
    ASSERT_TRUE(upload({.dbp = 50, .psm = 0, .x = 10, .y = 9, .w = 2, .h = 2}, dot.data()));
    // The smallest rectangle around both transfers: x from 4 to 12 and y from 4 to 11. The second
    // patch ends at 10 + 2 and 9 + 2.
    const SDL_Rect want{4, 4, 8, 7};
    EXPECT_TRUE(SDL_RectsEqual(&cached(key)->dirty, &want));

    const std::vector<Rgba> got = texels(key, 16, 16);
    EXPECT_EQ(get(key), texture) << "the same texture, converted in place";
    EXPECT_TRUE(SDL_RectEmpty(&cached(key)->dirty));
    ASSERT_EQ(got.size(), 256u);
    EXPECT_EQ(got[0], (Rgba{0x10, 0x10, 0x10, 255}));
    EXPECT_EQ(got[5 * 16 + 5], (Rgba{0xC0, 0xC0, 0xC0, 255}));
    EXPECT_EQ(got[10 * 16 + 11], (Rgba{0x70, 0x70, 0x70, 255}));

    // A new colour table marks every indexed texture that uses it dirty in full.
    std::vector<std::uint8_t> indices(64, 5);
    ASSERT_TRUE(upload({.dbp = 51, .psm = gs_psm_t8, .w = 8, .h = 8}, indices.data()));
    std::vector<std::uint8_t> clut = clut256();
    ASSERT_TRUE(upload({.dbp = 52, .psm = 0, .w = 16, .h = 16}, clut.data()));
    const std::uint64_t indexed = tex0({.tbp0 = 51, .psm = gs_psm_t8, .tw = 3, .th = 3, .cbp = 52});
    EXPECT_EQ(texels(indexed, 8, 8)[0], clut256_at(5));
    // Changes the red of entry 5 alone. Position 5 is below 8, so the swap leaves it in place, and
    // the texels of the indexed image all use it.
    clut[4 * 5] = 0xEE;
    ASSERT_TRUE(upload({.dbp = 52, .psm = 0, .x = 5, .y = 0, .w = 1, .h = 1}, &clut[4 * 5]));
    const SDL_Rect whole{0, 0, 8, 8};
    EXPECT_TRUE(SDL_RectsEqual(&cached(indexed)->dirty, &whole));
    // The last texel is read to show that the conversion reached the far corner of the image, not
    // just the place of the changed table entry.
    EXPECT_EQ(texels(indexed, 8, 8)[63], (Rgba{0xEE, 250, 5 ^ 0x5A, 255}));
}

TEST_F(ImageStore, AnImageStartedAfreshIsConvertedWholeIntoItsCachedTextures) {
    // Block 0 holds 8-bit indices of 1, then a 32-bit pixel (a new image), then 8-bit indices
    // again (a new, zeroed image): only the transfer's rectangle holds anything but index 0.
    const std::vector<std::uint8_t> clut = clut256();
    ASSERT_TRUE(upload({.dbp = 70, .psm = 0, .w = 16, .h = 16}, clut.data()));
    const std::vector<std::uint8_t> ones(16 * 16, 1);
    ASSERT_TRUE(upload({.dbp = 0, .psm = gs_psm_t8, .w = 16, .h = 16}, ones.data()));
    const std::uint64_t key = tex0({.tbp0 = 0, .psm = gs_psm_t8, .cbp = 70});
    ASSERT_EQ(texels(key, 16, 16)[0], clut256_at(csm1(1)));

    const std::uint8_t pixel[4] = {9, 9, 9, 0x80};
    // One pixel at (8, 8) already needs a 16 x 16 image, so the size is the same before, during
    // and after the change of format. The size alone cannot tell the cache that the image was
    // replaced.
    ASSERT_TRUE(upload({.dbp = 0, .psm = 0, .x = 8, .y = 8, .w = 1, .h = 1}, pixel));
    const std::vector<std::uint8_t> twos(8 * 8, 2);
    ASSERT_TRUE(upload({.dbp = 0, .psm = gs_psm_t8, .x = 8, .y = 8, .w = 8, .h = 8}, twos.data()));
    // Confirms the premise: outside the transfer the new image is zero, where the cached texture
    // still shows index 1. Converting just the transferred rectangle would leave those old colours
    // behind.
    ASSERT_EQ(pc_gs_image_slot(0).pixels[0], 0);

    const std::vector<Rgba> got = texels(key, 16, 16);
    ASSERT_EQ(got.size(), 256u);
    EXPECT_EQ(got[0], clut256_at(csm1(0))) << "outside the transfer: index 0 of the new image";
    // Column 15 of row 7, directly above the transferred rectangle.
    EXPECT_EQ(got[7 * 16 + 15], clut256_at(csm1(0)));
    EXPECT_EQ(got[9 * 16 + 9], clut256_at(csm1(2)));
}

TEST_F(ImageStore, SmallSpritesReuploadedIntoOneBlockKeepATextureEach) {
    const std::vector<std::uint8_t> clut = clut256();
    ASSERT_TRUE(upload({.dbp = 60, .psm = 0, .w = 16, .h = 16}, clut.data()));
    std::vector<std::uint8_t> sprite_a(8 * 8, 3);
    std::vector<std::uint8_t> sprite_b(8 * 8, 9);
    // The key describes a 64 x 64 texture although the image is 16 x 8. It stays the same for both
    // sprites, so the key cannot be what tells them apart.
    const std::uint64_t key = tex0({.tbp0 = 61, .psm = gs_psm_t8, .tw = 6, .th = 6, .cbp = 60});
    // Two vertices span texel columns u0 to u1 and rows 0 to 8. The lookup uses that range to
    // choose the cache: inside the last transfer it takes the sprite cache, otherwise the
    // whole-texture one.
    auto draw_texture = [&](float u0, float u1) {
        SDL_Vertex v[2]{};
        v[0].tex_coord = {u0, 0};
        v[1].tex_coord = {u1, 8};
        return pc_gs_texture_get(canvas.renderer(), key, 0, v, 2, false);
    };
    auto sprite_entries = [] {
        int n = 0;
        for (int i = 0; i < gs_sprite_groups * gs_sprite_group_size; ++i) n += pc_gs_sprite_cache_entry(i).texture != nullptr;
        return n;
    };

    ASSERT_TRUE(upload({.dbp = 61, .dbw = 1, .psm = gs_psm_t8, .x = 8, .w = 8, .h = 8}, sprite_a.data()));
    SDL_Texture* a = draw_texture(8, 16);
    ASSERT_NE(a, nullptr) << SDL_GetError();
    EXPECT_EQ(sprite_entries(), 1);
    const SpriteCacheEntry* entry = nullptr;
    for (int i = 0; i < gs_sprite_groups * gs_sprite_group_size; ++i) {
        if (pc_gs_sprite_cache_entry(i).texture == a) entry = &pc_gs_sprite_cache_entry(i);
    }
    ASSERT_NE(entry, nullptr);
    // The sprite covers columns 8 to 16 and rows 0 to 8. A border fits on its left, giving x 7 and
    // width 9; the other three sides lie on the edge of the texture.
    const SDL_Rect sub{7, 0, 9, 8};  // one texel of border where the 16 x 8 texture has room
    EXPECT_TRUE(SDL_RectsEqual(&entry->sub, &sub));
    float w = 0, h = 0;
    SDL_GetTextureSize(a, &w, &h);
    EXPECT_EQ(w, 16.0f);
    EXPECT_EQ(h, 8.0f);
    EXPECT_EQ(canvas.texels(a, 16, 8)[8], clut256_at(3));

    ASSERT_TRUE(upload({.dbp = 61, .dbw = 1, .psm = gs_psm_t8, .x = 8, .w = 8, .h = 8}, sprite_b.data()));
    SDL_Texture* b = draw_texture(8, 16);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    // Texel 8 is the sprite's first column. Index 9 is swapped to position 17, while the 3 of the
    // first sprite needed no swap.
    EXPECT_EQ(canvas.texels(b, 16, 8)[8], clut256_at(csm1(9)));
    EXPECT_EQ(sprite_entries(), 2);

    ASSERT_TRUE(upload({.dbp = 61, .dbw = 1, .psm = gs_psm_t8, .x = 8, .w = 8, .h = 8}, sprite_a.data()));
    EXPECT_EQ(draw_texture(8, 16), a) << "found again by hash and content";
    EXPECT_EQ(sprite_entries(), 2);

    // Texel coordinates outside the last transfer take the whole-texture cache.
    SDL_Texture* whole = draw_texture(0, 16);
    ASSERT_NE(whole, nullptr);
    EXPECT_NE(cached(key), nullptr);
}

// ---- Snapshot ----

std::vector<std::uint8_t> save_store() {
    SDL_IOStream* io = SDL_IOFromDynamicMem();
    // This cannot be a fatal assertion, because googletest allows those just in functions that
    // return void.
    EXPECT_TRUE(pc_gs_textures_save(io)) << SDL_GetError();
    const Sint64 size = SDL_GetIOSize(io);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // Saving leaves the stream's position behind the written data, so it has to be rewound before
    // reading. The bytes are copied out before the close, which frees the stream's memory.
    SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
    SDL_ReadIO(io, bytes.data(), bytes.size());
    SDL_CloseIO(io);
    return bytes;
}

bool load_store(const std::vector<std::uint8_t>& bytes) { return pc_gs_textures_load(bytes); }

// Overwrites a 16-bit field of a snapshot, low byte first, at byte offset at. An image record
// starts with 20 bytes: block at 0, format at 2, width at 4, height at 6, and the last transfer's
// x, y, width and height at 8, 10, 12 and 14. The pixels follow.
void put_u16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

TEST_F(ImageStore, SnapshotRoundTripRestoresEveryImage) {
    const std::vector<std::uint8_t> ct32 = ct32_pixels(12 * 5, 9);
    std::vector<std::uint8_t> t8(8 * 8);
    std::iota(t8.begin(), t8.end(), 100);
    const std::uint8_t t4[] = {0x21, 0x43, 0x65, 0x87};
    const std::uint16_t ct16[] = {0x8001, 0x7C00};
    // Placed off the origin so that the saved transfer position is not zero. It reaches column 14
    // and row 6, which makes a 16 x 8 image.
    ASSERT_TRUE(upload({.dbp = 0, .psm = 0, .x = 2, .y = 1, .w = 12, .h = 5}, ct32.data()));
    ASSERT_TRUE(upload({.dbp = 77, .psm = gs_psm_t8, .w = 8, .h = 8}, t8.data()));
    ASSERT_TRUE(upload({.dbp = 0x3FFF, .psm = gs_psm_t4, .w = 4, .h = 2}, t4));
    ASSERT_TRUE(upload({.dbp = 300, .psm = gs_psm_ct16, .w = 2, .h = 1}, ct16));
    const std::vector<std::uint8_t> saved = save_store();
    std::vector<GsImageSlot> before;
    std::vector<std::vector<std::uint8_t>> before_pixels;
    for (std::uint32_t block : {0u, 77u, 0x3FFFu, 300u}) {
        const GsImageSlot& s = pc_gs_image_slot(block);
        before.push_back(s);
        // The copied slot still points at the store's own pixels, which the reset below takes
        // away, so the pixels are copied separately.
        before_pixels.emplace_back(s.pixels, s.pixels + s.width * s.height * s.bytes_per_pixel);
    }

    pc_gs_textures_reset();
    ASSERT_TRUE(load_store(saved)) << SDL_GetError();
    EXPECT_EQ(pc_gs_cache_clock(), 1u);
    std::size_t i = 0;
    for (std::uint32_t block : {0u, 77u, 0x3FFFu, 300u}) {
        SCOPED_TRACE(block);
        const GsImageSlot& s = pc_gs_image_slot(block);
        const GsImageSlot& b = before[i];
        EXPECT_EQ((std::array<std::uint32_t, 9>{s.width, s.height, s.psm, s.bytes_per_pixel, s.last_x, s.last_y, s.last_w,
                                                 s.last_h, s.hash}),
                  (std::array<std::uint32_t, 9>{b.width, b.height, b.psm, b.bytes_per_pixel, b.last_x, b.last_y, b.last_w,
                                                 b.last_h, b.hash}));
        // A load restarts the clock at 1 and stamps the images with it; the saved stamps are not
        // restored.
        EXPECT_EQ(s.stamp, 1u);
        ASSERT_NE(s.pixels, nullptr);
        EXPECT_EQ(std::vector<std::uint8_t>(s.pixels, s.pixels + s.width * s.height * s.bytes_per_pixel), before_pixels[i]);
        ++i;
    }
    // Saving the loaded store gives the same bytes, so the snapshot holds no trace of stamps or of
    // the clock.
    EXPECT_EQ(save_store(), saved);
}

TEST_F(ImageStore, ASnapshotLoadKeepsTexturesOfImagesOfTheSameShapeAndConvertsWhatChanged) {
    // A 32-bit picture and an 8-bit one with its table, each drawn once.
    const std::vector<std::uint8_t> base(16 * 16 * 4, 0x10);
    ASSERT_TRUE(upload({.dbp = 50, .psm = 0, .w = 16, .h = 16}, base.data()));
    const std::vector<std::uint8_t> indices(8 * 8, 5);
    ASSERT_TRUE(upload({.dbp = 51, .psm = gs_psm_t8, .w = 8, .h = 8}, indices.data()));
    std::vector<std::uint8_t> clut = clut256();
    ASSERT_TRUE(upload({.dbp = 52, .psm = 0, .w = 16, .h = 16}, clut.data()));
    const std::uint64_t direct = tex0({.tbp0 = 50, .psm = 0, .tcc = false});
    const std::uint64_t indexed = tex0({.tbp0 = 51, .psm = gs_psm_t8, .tw = 3, .th = 3, .cbp = 52});
    SDL_Texture* direct_texture = get(direct);
    SDL_Texture* indexed_texture = get(indexed);
    ASSERT_NE(direct_texture, nullptr);
    ASSERT_NE(indexed_texture, nullptr);
    std::vector<std::uint8_t> store = save_store();

    // The same store again: both textures stay, with nothing to convert.
    ASSERT_TRUE(load_store(store)) << SDL_GetError();
    ASSERT_NE(cached(direct), nullptr);
    EXPECT_EQ(cached(direct)->texture, direct_texture);
    EXPECT_TRUE(SDL_RectEmpty(&cached(direct)->dirty));
    EXPECT_EQ(cached(indexed)->texture, indexed_texture);
    EXPECT_TRUE(SDL_RectEmpty(&cached(indexed)->dirty));
    EXPECT_EQ(pc_gs_cache_clock(), 1u);

    // Rows 3 and 6 of the picture changed, and one table entry: the picture's texture converts
    // rows 3 to 6, the indexed one all of it, each into the texture it had.
    store[20 + 3 * 16 * 4] = 0xC0;
    store[20 + 6 * 16 * 4 + 4 * 15] = 0x70;
    // Skips the records of blocks 50 and 51 and the header of 52: 20 + 1024 + 20 + 64 + 20 = 1148.
    // This counts on the records being saved in that order.
    const std::size_t table_at = 20 + 16 * 16 * 4 + 20 + 8 * 8 + 20;
    store[table_at + 4 * csm1(5)] = 0xEE;
    ASSERT_TRUE(load_store(store)) << SDL_GetError();
    // Starts at row 3 and is 4 rows high, so it includes rows 4 and 5, which did not change. Texel
    // (0, 5) is checked below to keep its old colour.
    const SDL_Rect rows{0, 3, 16, 4};
    EXPECT_TRUE(SDL_RectsEqual(&cached(direct)->dirty, &rows));
    const SDL_Rect whole{0, 0, 8, 8};
    EXPECT_TRUE(SDL_RectsEqual(&cached(indexed)->dirty, &whole));
    const std::vector<Rgba> picture = texels(direct, 16, 16);
    EXPECT_EQ(get(direct), direct_texture);
    ASSERT_EQ(picture.size(), 256u);
    EXPECT_EQ(picture[3 * 16], (Rgba{0xC0, 0x10, 0x10, 255}));
    EXPECT_EQ(picture[6 * 16 + 15], (Rgba{0x70, 0x10, 0x10, 255}));
    EXPECT_EQ(picture[5 * 16], (Rgba{0x10, 0x10, 0x10, 255}));
    EXPECT_EQ(texels(indexed, 8, 8)[0].r, 0xEE);
    EXPECT_EQ(get(indexed), indexed_texture);

    // An image of another shape takes its textures with it.
    ASSERT_TRUE(upload({.dbp = 50, .psm = 0, .x = 16, .w = 16, .h = 16}, base.data()));
    ASSERT_TRUE(load_store(store)) << SDL_GetError();
    EXPECT_EQ(cached(direct), nullptr);
    EXPECT_NE(cached(indexed), nullptr);
}

TEST_F(ImageStore, SnapshotLoadChecksEveryValueAndKeepsTheStoreOnFailure) {
    std::vector<std::uint8_t> t8(16 * 16, 4);
    ASSERT_TRUE(upload({.dbp = 7, .psm = gs_psm_t8, .w = 16, .h = 16}, t8.data()));
    const std::vector<std::uint8_t> one = save_store();
    // One 20-byte header, one byte for each of the 256 indices, and a two-byte end marker: 0x4000
    // low byte first, one more than the highest block these tests store, 0x3FFF.
    ASSERT_EQ(one.size(), 20u + 256u + 2u);
    EXPECT_EQ(one[one.size() - 2], 0x00);
    EXPECT_EQ(one[one.size() - 1], 0x40);

    std::vector<std::uint8_t> t4(4 * 4 * 1, 0);
    pc_gs_textures_reset();
    ASSERT_TRUE(upload({.dbp = 8, .psm = gs_psm_t4, .w = 4, .h = 4}, t4.data()));
    // The snapshot keeps a byte per index even for 4-bit images, so a byte can hold a value above
    // 15. Two of the cases below do just that.
    const std::vector<std::uint8_t> four = save_store();  // 20 + 16 + 2 bytes

    // The store the failed loads must leave alone.
    const std::vector<std::uint8_t> keep(4 * 4 * 4, 0x5C);
    pc_gs_textures_reset();
    ASSERT_TRUE(upload({.dbp = 2, .psm = 0, .w = 4, .h = 4}, keep.data()));
    const std::uint64_t clock = pc_gs_cache_clock();

    struct Case {
        const char* what;
        std::function<std::vector<std::uint8_t>()> make;
    };
    // Each case edits a copy of a valid snapshot. The two transfer cases move a 16-wide or 16-high
    // rectangle by 1, so it ends at 17 in a 16 x 16 image. The doubled block inserts the whole
    // record again ahead of the end marker, so each record is valid by itself. The cut one stops
    // 100 bytes into the pixels, and the last two show that the marker has to be present and has
    // to be the end of the data.
    const Case cases[] = {
        {"height 24", [&] { auto b = one; put_u16(b, 6, 24); return b; }},
        {"a 4-bit index above 15", [&] { auto b = four; b[20 + 5] = 16; return b; }},
        {"a 4-bit byte of 0xFF", [&] { auto b = four; b[20 + 15] = 0xFF; return b; }},
        {"block 0x4001", [&] { auto b = one; put_u16(b, 0, 0x4001); return b; }},
        {"a block twice", [&] { auto b = one; b.insert(b.end() - 2, one.begin(), one.end() - 2); return b; }},
        {"format 3", [&] { auto b = one; put_u16(b, 2, 3); return b; }},
        {"format 21", [&] { auto b = one; put_u16(b, 2, 21); return b; }},
        {"transfer width 0", [&] { auto b = one; put_u16(b, 12, 0); return b; }},
        {"transfer height 0", [&] { auto b = one; put_u16(b, 14, 0); return b; }},
        {"transfer past the width", [&] { auto b = one; put_u16(b, 8, 1); return b; }},
        {"transfer past the height", [&] { auto b = one; put_u16(b, 10, 1); return b; }},
        {"width 2048", [&] { auto b = one; put_u16(b, 4, 2048); return b; }},
        {"width not a power of two", [&] { auto b = one; put_u16(b, 4, 24); put_u16(b, 12, 8); return b; }},
        {"pixels cut short", [&] { return std::vector<std::uint8_t>(one.begin(), one.begin() + 20 + 100); }},
        {"no end marker", [&] { return std::vector<std::uint8_t>(one.begin(), one.end() - 2); }},
        {"a byte after the end marker", [&] { auto b = one; b.push_back(0); return b; }},
        {"empty", [] { return std::vector<std::uint8_t>{}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(load_store(c.make()));
        // Blocks 7 and 8 are the ones the snapshots carry. Finding them empty and block 2 intact
        // shows that a load checks the data before it replaces anything, even when the fault lies
        // at the very end.
        EXPECT_EQ(pc_gs_image_slot(7).pixels, nullptr);
        EXPECT_EQ(pc_gs_image_slot(8).pixels, nullptr);
        ASSERT_NE(pc_gs_image_slot(2).pixels, nullptr);
        EXPECT_EQ(pc_gs_image_slot(2).pixels[0], 0x5C);
        EXPECT_EQ(pc_gs_cache_clock(), clock);
    }
    // The unedited snapshot loads, so the refusals of its two altered copies above come from the
    // altered bytes.
    EXPECT_TRUE(load_store(four)) << "indices up to 15 load";
    EXPECT_EQ(pc_gs_image_slot(2).pixels, nullptr) << "a load replaces the whole store";
}

}  // namespace
