/*
 * Assigns glyph and tile numbers to texture cells, replacing the least recently used cell, and
 * converts Shift-JIS codes to JIS codes and glyph numbers. Each cache joins a key-to-cell map with
 * a doubly linked list threaded through its storage by index, and one lookup routine serves both.
 * Map and list change together: a resident key's map entry names the cell whose key field holds
 * that key. glyph_cache_init must run before the first lookup, because a zeroed map would report
 * each key as resident in cell 0.
 */
#include "game/runtime/text/glyph_cache.hpp"

#include <cstring>

GlyphCacheCell g_glyph_cache_storage[GLYPH_CACHE_SENTINELS + GLYPH_CACHE_RECORDS];
std::int16_t g_glyph_cache_map[GLYPH_CACHE_KEYS];
GlyphCacheCell g_glyph_cache_sub_storage[GLYPH_CACHE_SENTINELS + TILE_CACHE_RECORDS];
std::int16_t g_glyph_cache_sub_map[TILE_CACHE_KEYS];

namespace {

// Record i of a storage (-2 tail sentinel, -1 head sentinel, 0.. the cells).
GlyphCacheCell& record(GlyphCacheCell* storage, int i) {
    return storage[i + GLYPH_CACHE_SENTINELS];
}
GlyphCacheCell& head(GlyphCacheCell* storage) { return record(storage, GLYPH_CACHE_HEAD); }
GlyphCacheCell& tail(GlyphCacheCell* storage) { return record(storage, GLYPH_CACHE_TAIL); }

// The cell must already be out of the list. In an empty list old_head is the tail sentinel, so the
// prev write lands there and needs no special case.
void link_at_head(GlyphCacheCell* storage, int cell) {
    GlyphCacheCell& c = record(storage, cell);
    const int old_head = head(storage).next;
    record(storage, old_head).prev = static_cast<std::int16_t>(cell);
    c.next = static_cast<std::int16_t>(old_head);
    c.prev = GLYPH_CACHE_HEAD;
    head(storage).next = static_cast<std::int16_t>(cell);
}

// What differs between the two caches, so that lookup needs no separate code for them.
struct CacheShape {
    GlyphCacheCell* storage;
    std::int16_t* map;
    int keys;
    int grid;    // cells per row of the page
    int origin;  // pixels before the first cell on each axis
};

const CacheShape glyph_cache{g_glyph_cache_storage, g_glyph_cache_map, GLYPH_CACHE_KEYS,
                             GLYPH_CACHE_GRID, 0};
const CacheShape tile_cache{g_glyph_cache_sub_storage, g_glyph_cache_sub_map, TILE_CACHE_KEYS,
                            TILE_CACHE_GRID, TILE_CACHE_ORIGIN};

int lookup(const CacheShape& cache, int argument) {
    // A negative argument wraps to a large key: -1 becomes 65535, past both maps, and is refused.
    const int key = argument & 0xFFFF;
    if (key >= cache.keys) return GLYPH_CACHE_NO_CELL;
    GlyphCacheCell* storage = cache.storage;
    int cell = cache.map[key];
    if (cell >= 0) {
        GlyphCacheCell& c = record(storage, cell);
        // The neighbours may be sentinels, which are ordinary records here, so a cell at either
        // end unlinks the same way.
        record(storage, c.next).prev = c.prev;
        record(storage, c.prev).next = c.next;
        link_at_head(storage, cell);
        return cell;
    }
    cell = tail(storage).prev;
    GlyphCacheCell& c = record(storage, cell);
    // The old key has to be unmapped before c.key is overwritten, or it would still point at a
    // cell holding another key's texels. A free cell has key -1 and nothing to unmap.
    if (c.key >= 0) cache.map[c.key] = -1;
    c.key = static_cast<std::int16_t>(key);
    cache.map[key] = static_cast<std::int16_t>(cell);
    tail(storage).prev = c.prev;
    record(storage, c.prev).next = GLYPH_CACHE_TAIL;
    link_at_head(storage, cell);
    // Glyph cell 33 lies in column 1, row 1, giving (32, 32); tile cell 16 also lies in column 1,
    // row 1, but the origin moves it to (48, 48).
    c.u = static_cast<std::int16_t>((cell % cache.grid) * GLYPH_CELL_SIZE + cache.origin);
    c.v = static_cast<std::int16_t>((cell / cache.grid) * GLYPH_CELL_SIZE + cache.origin);
    c.spare = 0;
    return cell | GLYPH_CACHE_NEW;
}

void reset(GlyphCacheCell* storage, int usable) {
    // A prev field equal to the cell's own index marks it as unlinked, which is what
    // glyph_cache_free_range looks for.
    for (int i = 0; i < usable; ++i) {
        record(storage, i).next = static_cast<std::int16_t>(i);
        record(storage, i).prev = static_cast<std::int16_t>(i);
    }
    head(storage).next = GLYPH_CACHE_TAIL;
    tail(storage).prev = GLYPH_CACHE_HEAD;
    // The last record is scanned too; its prev field never holds its own index, so it stays out.
    glyph_cache_free_range(0, usable, storage);
}

}  // namespace

void glyph_cache_clear_maps() {
    // Filling with 0xFF bytes makes each 16-bit entry -1.
    glyph_cache_fill(g_glyph_cache_map, 0xFF, sizeof g_glyph_cache_map);
    glyph_cache_fill(g_glyph_cache_sub_map, 0xFF, sizeof g_glyph_cache_sub_map);
}

void glyph_cache_fill(void* buffer, int byte, std::size_t length) {
    if (length == 0) return;
    std::memset(buffer, byte, length);
}

// Cells already in the list are skipped, since a linked cell's prev names another record. The
// links of a cell that is taken in are rewritten, so a repeated call does not add it twice.
void glyph_cache_free_range(int first, int last, GlyphCacheCell* storage) {
    for (int i = first; i <= last; ++i) {
        GlyphCacheCell& c = record(storage, i);
        if (c.prev != i) continue;
        const int previous_tail = tail(storage).prev;
        record(storage, previous_tail).next = static_cast<std::int16_t>(i);
        c.prev = static_cast<std::int16_t>(previous_tail);
        c.next = GLYPH_CACHE_TAIL;
        c.key = -1;
        tail(storage).prev = static_cast<std::int16_t>(i);
    }
}

void glyph_cache_init() {
    glyph_cache_clear_maps();
    reset(g_glyph_cache_storage, GLYPH_CACHE_CELLS);
    reset(g_glyph_cache_sub_storage, TILE_CACHE_CELLS);
}

int glyph_cache_lookup(int key) { return lookup(glyph_cache, key); }

int glyph_cache_sub_lookup(int key) { return lookup(tile_cache, key); }

// The modulo keeps the index inside the storage, but GLYPH_CACHE_NO_CELL still yields a real
// record: -1 masks to 32767, and 32767 % 1025 = 992. Callers must test for it first.
const GlyphCacheCell& glyph_cache_cell(int cell) {
    return record(g_glyph_cache_storage, (cell & GLYPH_CACHE_CELL_MASK) % GLYPH_CACHE_RECORDS);
}

const GlyphCacheCell& glyph_cache_sub_cell(int cell) {
    return record(g_glyph_cache_sub_storage, (cell & GLYPH_CACHE_CELL_MASK) % TILE_CACHE_RECORDS);
}

namespace {

struct JisPair {
    int j1, j2;
};

// Each lead byte covers two JIS rows, and a trail byte from 0x9F up selects the second. For
// 0x889F, pair is 7 and j1 starts at 0x2F; the trail byte gives j2 = 0x21 and raises j1 to 0x30,
// so the JIS code is 0x3021 and the glyph number 15 * 94 = 1410.
JisPair sjis_to_jis_pair(std::uint16_t code) {
    const int s1 = code >> 8;
    const int s2 = code & 0xFF;
    int pair = s1;
    if (s1 >= 0x81 && s1 <= 0x9F) {
        pair = s1 - 0x81;
    } else if (s1 >= 0xE0 && s1 <= 0xEF) {
        // Continues the numbering across the gap in lead bytes: 0x9F gives 30 and 0xE0 gives 31.
        pair = s1 - 0xC1;
    }
    int j1 = 2 * pair + 0x21;
    int j2;
    if (s2 >= 0x40 && s2 <= 0x7E) {
        j2 = s2 - 0x1F;
    } else if (s2 >= 0x80 && s2 <= 0x9E) {
        // Trail byte 0x7F is unused, so the offset grows by one to keep j2 continuous: 0x7E gives
        // 0x5F, 0x80 gives 0x60.
        j2 = s2 - 0x20;
    } else if (s2 >= 0x9F && s2 <= 0xFC) {
        j2 = s2 - 0x7E;
        j1 += 1;
    } else {
        j2 = s2 + 0x21;
    }
    return {j1, j2};
}

}  // namespace

int sjis_to_jis(std::uint16_t code) {
    const JisPair jis = sjis_to_jis_pair(code);
    return jis.j1 * 256 + jis.j2;
}

int sjis_to_glyph_index(std::uint16_t code) {
    const JisPair jis = sjis_to_jis_pair(code);
    return (jis.j1 - 0x21) * 94 + (jis.j2 - 0x21);
}
