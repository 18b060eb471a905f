// The glyph and tile caches and the Shift-JIS conversion. Linked with glyph_cache.cpp alone: the
// gallery module links that unit without the rest of the runtime, so it must stand by itself.
#include "game/runtime/text/glyph_cache.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct CacheCase {
    const char* name;
    int (*lookup)(int);
    const GlyphCacheCell& (*cell)(int);
    const std::int16_t* map;
    int cells, keys;
};
const CacheCase caches[] = {
    {"glyph", glyph_cache_lookup, glyph_cache_cell, g_glyph_cache_map, GLYPH_CACHE_CELLS,
     GLYPH_CACHE_KEYS},
    {"tile", glyph_cache_sub_lookup, glyph_cache_sub_cell, g_glyph_cache_sub_map, TILE_CACHE_CELLS,
     TILE_CACHE_KEYS},
};

class GlyphCache : public testing::TestWithParam<CacheCase> {
protected:
    void SetUp() override { glyph_cache_init(); }
};

// After a reset the last usable cell is taken first; a hit moves its cell to the most recent
// end, so the next miss takes the cell before the two in use.
TEST_P(GlyphCache, TakesCellsFromTheLeastRecentlyUsedEnd) {
    const CacheCase& c = GetParam();
    const int last = c.cells - 1;
    EXPECT_EQ(c.lookup(5), last | GLYPH_CACHE_NEW);
    EXPECT_EQ(c.lookup(6), (last - 1) | GLYPH_CACHE_NEW);
    EXPECT_EQ(c.lookup(5), last);
    EXPECT_EQ(c.lookup(7), (last - 2) | GLYPH_CACHE_NEW);
    EXPECT_EQ(c.map[5], last);
    EXPECT_EQ(c.map[6], last - 1);
    EXPECT_EQ(c.cell(last).key, 5);
    EXPECT_EQ(c.cell(last - 2).spare, 0);
}

// With every cell in use, a miss evicts the key looked up least recently, not the first one put
// in: key 0 was looked up again, so key 1 goes, and its map entry is cleared.
TEST_P(GlyphCache, FullCacheEvictsTheLeastRecentlyUsedKey) {
    const CacheCase& c = GetParam();
    std::set<int> cells;
    for (int key = 0; key < c.cells; ++key) {
        const int result = c.lookup(key);
        ASSERT_TRUE(result & GLYPH_CACHE_NEW);
        cells.insert(result & GLYPH_CACHE_CELL_MASK);
    }
    EXPECT_EQ(cells.size(), static_cast<std::size_t>(c.cells)) << "every usable cell once";
    EXPECT_EQ(*cells.rbegin(), c.cells - 1) << "the spare last record is never used";
    const int cell_of_0 = c.lookup(0);
    const int cell_of_1 = c.map[1];
    EXPECT_EQ(c.lookup(c.cells + 10), cell_of_1 | GLYPH_CACHE_NEW);
    EXPECT_EQ(c.map[1], -1);
    EXPECT_EQ(c.map[0], cell_of_0);
    EXPECT_EQ(c.lookup(0), cell_of_0) << "still resident";
    EXPECT_EQ(c.lookup(1) & GLYPH_CACHE_NEW, GLYPH_CACHE_NEW) << "uploaded again";
}

// Only the low 16 bits name the key; a key at or past the map's end is never looked up in it
// and leaves the cache as it was.
TEST_P(GlyphCache, KeysBeyondTheMapAreRefusedWithoutChange) {
    const CacheCase& c = GetParam();
    EXPECT_EQ(c.lookup(3), (c.cells - 1) | GLYPH_CACHE_NEW);
    EXPECT_EQ(c.lookup(0x10000 + 3), c.cells - 1) << "high bits ignored";
    const std::vector<std::uint8_t> before(
        reinterpret_cast<const std::uint8_t*>(c.map),
        reinterpret_cast<const std::uint8_t*>(c.map) + c.keys * sizeof(std::int16_t));
    for (int key : {c.keys, c.keys + 1, 0xFFFF, -1}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(c.lookup(key), GLYPH_CACHE_NO_CELL);
    }
    EXPECT_TRUE(std::equal(before.begin(), before.end(), reinterpret_cast<const std::uint8_t*>(c.map)));
    EXPECT_EQ(c.lookup(4), (c.cells - 2) | GLYPH_CACHE_NEW) << "the list was not disturbed";
}

// A reset forgets every key: each is uploaded again on first use, from the last cell on.
TEST_P(GlyphCache, ResetForgetsEveryKey) {
    const CacheCase& c = GetParam();
    for (int key = 0; key < 40; ++key) c.lookup(key);
    glyph_cache_init();
    for (int key = 0; key < c.keys; ++key) ASSERT_EQ(c.map[key], -1) << key;
    EXPECT_EQ(c.lookup(39), (c.cells - 1) | GLYPH_CACHE_NEW);
}

std::string cache_name(const testing::TestParamInfo<CacheCase>& param) { return param.param.name; }
INSTANTIATE_TEST_SUITE_P(BothCaches, GlyphCache, testing::ValuesIn(caches), cache_name);

TEST(GlyphCachePlaces, GlyphCellsTileTheWholePage) {
    glyph_cache_init();
    for (int n = 0; n < GLYPH_CACHE_CELLS; ++n) glyph_cache_lookup(n);
    const struct {
        int cell, u, v;
    } places[] = {{0, 0, 0}, {31, 992, 0}, {32, 0, 32}, {1023, 992, 992}, {1022, 960, 992}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.cell);
        EXPECT_EQ(glyph_cache_cell(p.cell).u, p.u);
        EXPECT_EQ(glyph_cache_cell(p.cell).v, p.v);
    }
}

TEST(GlyphCachePlaces, TileCellsStartSixteenPixelsIn) {
    glyph_cache_init();
    for (int n = 0; n < TILE_CACHE_CELLS; ++n) glyph_cache_sub_lookup(n);
    const struct {
        int cell, u, v;
    } places[] = {{0, 16, 16}, {14, 464, 16}, {15, 16, 48}, {224, 464, 464}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.cell);
        EXPECT_EQ(glyph_cache_sub_cell(p.cell).u, p.u);
        EXPECT_EQ(glyph_cache_sub_cell(p.cell).v, p.v);
    }
}

// The pieces of the reset on their own: a record whose prev field is not its own index stays
// out of the list, so the storage's last record never joins it.
TEST(GlyphCachePieces, FreeRangeLinksOnlyMarkedCells) {
    GlyphCacheCell storage[GLYPH_CACHE_SENTINELS + 4]{};
    GlyphCacheCell* cells = storage + GLYPH_CACHE_SENTINELS;
    storage[1].next = GLYPH_CACHE_TAIL;  // head: empty list
    storage[0].prev = GLYPH_CACHE_HEAD;  // tail
    for (int i = 0; i < 3; ++i) cells[i].next = cells[i].prev = static_cast<std::int16_t>(i);
    cells[1].prev = 7;  // not marked free
    cells[3].prev = 0;  // the last record, never its own index
    glyph_cache_free_range(0, 3, storage);
    EXPECT_EQ(storage[1].next, 0);
    EXPECT_EQ(cells[0].next, 2);
    EXPECT_EQ(cells[2].prev, 0);
    EXPECT_EQ(cells[2].next, GLYPH_CACHE_TAIL);
    EXPECT_EQ(storage[0].prev, 2);
    EXPECT_EQ(cells[0].key, -1);
    EXPECT_EQ(cells[1].prev, 7) << "left alone";

    std::uint8_t bytes[4] = {1, 2, 3, 4};
    glyph_cache_fill(bytes, 0xAB, 0);
    EXPECT_EQ(bytes[0], 1) << "length 0 fills nothing";
    glyph_cache_fill(bytes, 0xAB, 3);
    EXPECT_EQ(bytes[2], 0xAB);
    EXPECT_EQ(bytes[3], 4);
}

struct SjisCase {
    std::uint16_t sjis;
    int jis, glyph;
};
constexpr SjisCase sjis_cases[] = {
    {0x8140, 0x2121, 0},     // the full-width space
    {0x889F, 0x3021, 1410},  // the first level-1 kanji
    {0xEAA4, 0x7426, 7807},  // the last level-2 kanji
    {0x829F, 0x2421, 282},   // hiragana small a: trail byte 0x9F moves to the next JIS row
    {0x8180, 0x2160, 63},    // trail 0x80 (after the gap at 0x7F)
    {0x9FFC, 0x5E7E, 5827},  // the last code of the lower lead range
    {0xE040, 0x5F21, 5828},  // the first of the upper one
};

TEST(ShiftJis, ConvertsToJisAndGlyphNumbers) {
    for (const SjisCase& c : sjis_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.sjis);
        EXPECT_EQ(sjis_to_jis(c.sjis), c.jis);
        EXPECT_EQ(sjis_to_glyph_index(c.sjis), c.glyph);
    }
}

// Outside the Shift-JIS ranges nothing is rejected: the lead byte counts as itself and a bad
// trail byte is offset by 0x21, which lands outside the JIS grid and, for the glyph number,
// outside the font (8844 glyphs) and the cache map (8900 keys); the glyph number stays positive.
TEST(ShiftJis, PairsOutsideTheRangesGiveNumbersOutsideTheGrid) {
    const SjisCase cases[] = {
        {0x4142, 0xA323, 12222},   // two single-byte characters read as a pair
        {0xFFFF, 0x22020, 48195},  // j1 0x21F, j2 0x120: past 16 bits
        {0x817F, 0x21A0, 127},     // the hole at trail 0x7F
        {0x8100, 0x2121, 0},       // a NUL trail byte reads as the space: text writers stop first
    };
    for (const SjisCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.sjis);
        EXPECT_EQ(sjis_to_jis(c.sjis), c.jis);
        EXPECT_EQ(sjis_to_glyph_index(c.sjis), c.glyph);
    }
    EXPECT_EQ(glyph_cache_lookup(sjis_to_glyph_index(0xFFFF)), GLYPH_CACHE_NO_CELL);
}

}  // namespace
