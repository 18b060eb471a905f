#pragma once
// Shift-JIS conversion and the two least-recently-used caches of 32 x 32 texture cells: the glyph
// cache (kanji glyphs in the 4-bit glyph page) and the tile cache (background tiles in the 8-bit
// tile page). This unit stands alone: the picture gallery links it without the rest of the
// runtime, so it includes nothing of the game and keeps no other runtime state.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One cache record. The storage of a cache is two sentinel records followed by its cells; the
// head sentinel (index -1) uses only next, the tail sentinel (index -2) only prev. The layout
// belongs to the gameplay snapshot, which copies the storages byte for byte.
struct GlyphCacheCell {
    std::int16_t next;   // toward the least recently used end; -2 = the tail sentinel
    std::int16_t prev;   // toward the most recently used end; -1 = the head sentinel
    std::int16_t key;    // glyph or tile number held; -1 = none
    std::int16_t u;      // left edge in the page, pixels
    std::int16_t v;      // top edge in the page, pixels
    std::int16_t spare;  // 0 once assigned
};
static_assert(sizeof(GlyphCacheCell) == 12 && offsetof(GlyphCacheCell, key) == 4 &&
              offsetof(GlyphCacheCell, spare) == 10);
static_assert(std::is_trivially_copyable_v<GlyphCacheCell> &&
              std::is_standard_layout_v<GlyphCacheCell>);

inline constexpr int GLYPH_CACHE_HEAD = -1;
inline constexpr int GLYPH_CACHE_TAIL = -2;
// Storage records before cell 0: the tail sentinel, then the head sentinel.
inline constexpr int GLYPH_CACHE_SENTINELS = 2;

// Glyph cache: 1025 cell records of which 1024 are used, a 32 x 32 grid of cells covering the
// 1024 x 1024 4-bit glyph page exactly; keys are glyph numbers below 8900.
inline constexpr int GLYPH_CACHE_CELLS = 1024;
inline constexpr int GLYPH_CACHE_RECORDS = GLYPH_CACHE_CELLS + 1;
inline constexpr int GLYPH_CACHE_KEYS = 8900;
inline constexpr int GLYPH_CACHE_GRID = 32;
inline constexpr int GLYPH_CELL_SIZE = 32;
// Tile cache: 226 cell records of which 225 are used, a 15 x 15 grid starting 16 pixels into the
// 8-bit tile page; keys are background tile codes below 4096.
inline constexpr int TILE_CACHE_CELLS = 225;
inline constexpr int TILE_CACHE_RECORDS = TILE_CACHE_CELLS + 1;
inline constexpr int TILE_CACHE_KEYS = 4096;
inline constexpr int TILE_CACHE_GRID = 15;
inline constexpr int TILE_CACHE_ORIGIN = 16;
static_assert(GLYPH_CACHE_GRID * GLYPH_CACHE_GRID == GLYPH_CACHE_CELLS &&
              GLYPH_CACHE_GRID * GLYPH_CELL_SIZE == 1024);
static_assert(TILE_CACHE_GRID * TILE_CACHE_GRID == TILE_CACHE_CELLS);

// A lookup result: the cell index in the low 15 bits, GLYPH_CACHE_NEW set when the cell was just
// assigned to the key and the caller must upload the key's texels into it.
inline constexpr int GLYPH_CACHE_NEW = 0x8000;
inline constexpr int GLYPH_CACHE_CELL_MASK = 0x7FFF;
// Returned for a key at or beyond the cache's map: nothing is assigned, the caller draws nothing.
inline constexpr int GLYPH_CACHE_NO_CELL = -1;

// Storages (sentinels first, so record i of the cache is element i + GLYPH_CACHE_SENTINELS) and
// the maps from key to cell index (-1 = not resident).
extern GlyphCacheCell g_glyph_cache_storage[GLYPH_CACHE_SENTINELS + GLYPH_CACHE_RECORDS];
extern std::int16_t g_glyph_cache_map[GLYPH_CACHE_KEYS];
extern GlyphCacheCell g_glyph_cache_sub_storage[GLYPH_CACHE_SENTINELS + TILE_CACHE_RECORDS];
extern std::int16_t g_glyph_cache_sub_map[TILE_CACHE_KEYS];

// Resets both caches: every map entry -1, every usable cell unassigned and linked in index order
// (cell 0 most recent), so the first miss takes the last usable cell. Every glyph and tile is
// uploaded again on first use afterwards.
void glyph_cache_init();
// The pieces of glyph_cache_init: set both maps to -1; fill length bytes at buffer with byte
// (nothing for length 0); link every cell of first..last (both included) whose prev field equals
// its own index at the tail of storage's list as a free cell. storage is the start of a storage
// array (its tail sentinel).
void glyph_cache_clear_maps();
void glyph_cache_fill(void* buffer, int byte, std::size_t length);
void glyph_cache_free_range(int first, int last, GlyphCacheCell* storage);

// Glyph key (the low 16 bits of key) to its cell, moving the cell to the most recent end; on a
// miss the least recently used cell is taken over, its old key unmapped, its place set, and the
// result carries GLYPH_CACHE_NEW. No cell is pinned: a later miss in the same frame can take a
// cell looked up earlier. A key of GLYPH_CACHE_KEYS or more gives GLYPH_CACHE_NO_CELL and
// changes nothing.
int glyph_cache_lookup(int key);
// The same on the tile cache (keys below TILE_CACHE_KEYS).
int glyph_cache_sub_lookup(int key);
// The record of cell (the low 15 bits of a lookup result) of the glyph / tile cache.
const GlyphCacheCell& glyph_cache_cell(int cell);
const GlyphCacheCell& glyph_cache_sub_cell(int cell);

// Shift-JIS code (lead byte in the high byte) to its JIS X 0208 code (first byte in the high
// byte). Nothing is rejected: a byte pair outside the Shift-JIS ranges gives a number outside the
// JIS grid, possibly past 16 bits.
int sjis_to_jis(std::uint16_t code);
// The same code to its glyph number, (j1 - 0x21) x 94 + (j2 - 0x21); never negative.
int sjis_to_glyph_index(std::uint16_t code);

// The font start-up and its asynchronous read belong with the text palettes (text_font.cpp);
// declared here as well because the boot reaches them through this header. The gallery, which
// links only this unit, does not call them.
void font_init();
void font_load_async();
