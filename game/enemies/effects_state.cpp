// The effect pools in the gameplay snapshot's combat block: copied byte for byte, and checked
// before a restore so that every stored index, offset and frame-list link the updates follow
// stays inside its table.
#include "game/enemies/effects.hpp"

#include <cstring>

#include "game/enemies/effects_local.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/runtime/snapshot/snapshot.hpp"

namespace {

// These asserts tie each global's size to the gap between its block offset and the next one. A
// record that grows past its place stops the build, where the copies below would otherwise spill
// into the neighbouring section.
static_assert(sizeof(g_explosion_pool.records) == SNAPSHOT_COMBAT_EXPLOSION_SPARE - SNAPSHOT_COMBAT_EXPLOSIONS);
static_assert(sizeof(Explosion) <= SNAPSHOT_COMBAT_SPARKS - SNAPSHOT_COMBAT_EXPLOSION_SPARE);
static_assert(sizeof g_sparks + sizeof g_spark_count <= SNAPSHOT_COMBAT_WRECKS - SNAPSHOT_COMBAT_SPARKS);
static_assert(sizeof g_wrecks == SNAPSHOT_COMBAT_WRECK_COUNTS - SNAPSHOT_COMBAT_WRECKS);
// The three wreck counters are packed as 16-bit words at +0, +2 and +4 of this section, as the
// table below places them.
static_assert(3 * sizeof(std::int16_t) <= SNAPSHOT_COMBAT_DEBRIS - SNAPSHOT_COMBAT_WRECK_COUNTS);
static_assert(sizeof g_debris == SNAPSHOT_COMBAT_DEBRIS_COUNT - SNAPSHOT_COMBAT_DEBRIS);
static_assert(sizeof debris_spawn_state == 4 && SNAPSHOT_COMBAT_DEBRIS_SPAWN_STATE + 4 <= SNAPSHOT_COMBAT_BYTES);

// The spark count has no offset constant of its own; it sits directly behind the last spark
// record.
constexpr std::size_t SPARK_COUNT_AT = SNAPSHOT_COMBAT_SPARKS + sizeof g_sparks;

// The effect globals and their places in the block.
struct EffectRange {
    void* global;
    std::size_t size;
    std::size_t offset;
};
// Capture and restore both walk this table, so the two directions cannot disagree about a place or
// a size. A new entry also needs its room asserted above.
const EffectRange effect_ranges[] = {
    {g_explosion_pool.records, sizeof g_explosion_pool.records, SNAPSHOT_COMBAT_EXPLOSIONS},
    {&g_explosion_pool.spare, sizeof g_explosion_pool.spare, SNAPSHOT_COMBAT_EXPLOSION_SPARE},
    {g_sparks, sizeof g_sparks, SNAPSHOT_COMBAT_SPARKS},
    {&g_spark_count, sizeof g_spark_count, SPARK_COUNT_AT},
    {g_wrecks, sizeof g_wrecks, SNAPSHOT_COMBAT_WRECKS},
    {&g_wreck_count, 2, SNAPSHOT_COMBAT_WRECK_COUNTS},
    {&g_wreck_same_x_allowance, 2, SNAPSHOT_COMBAT_WRECK_COUNTS + 2},
    {&g_wreck_kind1_allowance, 2, SNAPSHOT_COMBAT_WRECK_COUNTS + 4},
    {g_debris, sizeof g_debris, SNAPSHOT_COMBAT_DEBRIS},
    {&g_debris_count, 2, SNAPSHOT_COMBAT_DEBRIS_COUNT},
    {&debris_spawn_state, 4, SNAPSHOT_COMBAT_DEBRIS_SPAWN_STATE},
};

// Copies the value out, because the block is plain bytes with no promised alignment for T. The
// checks thus work on copies and leave the live pools alone.
template <class T>
T stored(const std::uint8_t* block, std::size_t offset) {
    T value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}

// Divides as effect_draw does, so codes 0 to 19 give indices 0 to 4 and pass, while 20 gives 5 and
// fails.
bool draw_code_valid(std::uint16_t code) { return code / 4u < effect_draw_routines.size(); }
// A count equal to the pool size passes: that is a full pool.
bool count_valid(std::int16_t count, std::size_t pool) { return count >= 0 && static_cast<std::size_t>(count) <= pool; }

// Word index of `link` inside `words`, or -1 when it lies outside them or between two words.
template <std::size_t N>
long word_index(ArcadeLong link, const std::array<std::uint16_t, N>& words, std::size_t first, std::size_t count) {
    const std::uintptr_t address = effect_link_address(link);
    const auto begin = reinterpret_cast<std::uintptr_t>(words.data() + first);
    // The address just past the last word is accepted and yields `count`, so each caller must
    // decide whether an end position is allowed. A link that resolves to 0 falls below `begin` and
    // gives -1.
    if (address < begin || address > begin + 2 * count || (address - begin) % 2 != 0) return -1;
    return static_cast<long>((address - begin) / 2);
}

// A started explosion's cursors: the timing cursor inside its timing list before the end mark,
// the frame cursor on an item boundary of its frame list with a frame entry left for every
// timing left.
bool explosion_cursors_valid(const Explosion& e) {
    // Bit 7 of the kind picks the script table and the low seven bits the entry: 0x87 is entry 7
    // of the second table, script 11. The caller has already bounded the entry.
    const std::size_t script = explosion_entry_script((e.kind & 0x80) != 0, e.kind & 0x7F);
    const ExplosionScriptDesc& d = explosion_script_descs[script];
    const std::size_t timing_words = explosion_timing_words(d);
    const long timing =
        word_index(e.timing_cursor, explosion_timing_lists, explosion_timing_list_start(script), timing_words);
    // With 12 timings the list has 13 words: cursors 1 to 12 pass, 12 being the end mark itself
    // with no timings left. Cursor 0 is refused for a started explosion.
    if (timing < 1 || static_cast<std::size_t>(timing) >= timing_words) return false;
    const std::size_t timings_left = timing_words - 1 - static_cast<std::size_t>(timing);
    const std::size_t frame_words = explosion_frame_words(d);
    const std::size_t first = explosion_frame_list_start(script);
    const long cursor = word_index(e.frame_cursor, explosion_frame_lists, first, frame_words);
    if (cursor < 0) return false;
    std::size_t at = 0, frames_left = 0;
    bool boundary = false;
    // Items differ in length, so only a walk from the list's start can tell whether the cursor is
    // on a boundary. In script 0 (28 words, a 4-word header first) cursor 6 leaves 11 frames,
    // while cursor 5 is never met and fails.
    while (at <= frame_words) {
        // Tested before the end-of-list break, so a cursor at the very end counts as a boundary
        // with no frames left.
        if (at == static_cast<std::size_t>(cursor)) boundary = true;
        if (at == frame_words) break;
        const bool command = static_cast<std::int16_t>(explosion_frame_lists[first + at]) < 0;
        if (boundary && !command) ++frames_left;
        at += command ? 4 : 2;
    }
    return boundary && frames_left >= timings_left;
}

bool explosions_valid(const std::uint8_t* block) {
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
        const auto e = stored<Explosion>(block, SNAPSHOT_COMBAT_EXPLOSIONS + i * sizeof(Explosion));
        // A free record's other fields are not looked at, so stale contents do not refuse a
        // snapshot.
        if (e.kind == 0) continue;
        if ((e.kind & 0x7F) >= EXPLOSION_SCRIPT_ENTRIES || !draw_code_valid(e.draw_code)) return false;
        // The entry test above must come first, since the cursor check indexes the script
        // descriptions with it.
        if ((e.kind & EXPLOSION_STARTED) != 0 && !explosion_cursors_valid(e)) return false;
    }
    return true;
}

// An offset into a list of `bytes` bytes of two-word entries.
bool entry_offset_valid(std::uint16_t offset, std::size_t bytes) { return offset % 4 == 0 && offset < bytes; }

bool debris_valid(const std::uint8_t* block) {
    if (!count_valid(stored<std::int16_t>(block, SNAPSHOT_COMBAT_DEBRIS_COUNT), DEBRIS_COUNT)) return false;
    for (std::size_t i = 0; i < DEBRIS_COUNT; ++i) {
        const auto d = stored<Debris>(block, SNAPSHOT_COMBAT_DEBRIS + i * sizeof(Debris));
        if (d.flags == 0) continue;
        bool named = false;
        // The link must be the exact start of a listed frame list; an address inside one is
        // refused, as position is carried by the offsets.
        for (const DebrisFrameList* list : debris_frame_lists) named = named || effect_link_names(d.frames, *list);
        const std::size_t bytes = sizeof(DebrisFrameList);
        // A list is 64 words, or 128 bytes, so both offsets may be 0 to 124 in steps of 4.
        if (!named || !draw_code_valid(d.draw_code) || !entry_offset_valid(d.frame_offset, bytes) ||
            !entry_offset_valid(d.frame_restart, bytes)) {
            return false;
        }
    }
    return true;
}

// The bytes of the spark frame list that `link` names, 0 when it names none.
std::size_t spark_list_bytes(ArcadeLong link) {
    // The spark lists differ in length, so the offset limit depends on which one is linked: 144
    // bytes for the long lists, 32, 64 and 96 for the small ones.
    if (effect_link_names(link, spark_frames_long_0) || effect_link_names(link, spark_frames_long_1))
        return sizeof(SparkFrames36);
    if (effect_link_names(link, spark_frames_small_0)) return sizeof spark_frames_small_0;
    if (effect_link_names(link, spark_frames_small_1)) return sizeof spark_frames_small_1;
    if (effect_link_names(link, spark_frames_small_2)) return sizeof spark_frames_small_2;
    return 0;
}

bool sparks_valid(const std::uint8_t* block) {
    if (!count_valid(stored<std::int16_t>(block, SPARK_COUNT_AT), std::size(g_sparks))) return false;
    for (std::size_t i = 0; i < std::size(g_sparks); ++i) {
        const auto k = stored<Spark>(block, SNAPSHOT_COMBAT_SPARKS + i * sizeof(Spark));
        if (k.flags == 0) continue;
        const std::size_t bytes = spark_list_bytes(k.frames);
        // Timer modes 0, 4, 8 and 12 pass. An unknown list has 0 bytes and is refused.
        if (k.timer_mode > 12 || k.timer_mode % 4 != 0 || bytes == 0 || !entry_offset_valid(k.frame_offset, bytes))
            return false;
    }
    return true;
}

bool wrecks_valid(const std::uint8_t* block) {
    if (!count_valid(stored<std::int16_t>(block, SNAPSHOT_COMBAT_WRECK_COUNTS), WRECK_COUNT)) return false;
    for (std::size_t i = 0; i < WRECK_COUNT; ++i) {
        const auto w = stored<Wreck>(block, SNAPSHOT_COMBAT_WRECKS + i * sizeof(Wreck));
        // Only the live bit decides here, so a record with other flag bits set but not this one is
        // skipped.
        if ((w.flags & WRECK_LIVE) == 0) continue;
        bool named = false;
        for (const WreckFrameList* list : wreck_frame_lists) named = named || effect_link_names(w.frames, *list);
        const std::size_t bytes = sizeof(WreckFrameList);
        // The draw code is the single byte at +31, read through the byte accessor. Wreck lists are
        // 16 bytes, which allows offsets 0, 4, 8 and 12.
        if (!named || !draw_code_valid(arcade_byte_read(&w, 31)) || !entry_offset_valid(w.frame_offset, bytes) ||
            !entry_offset_valid(w.frame_restart, bytes)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Writes the listed ranges only; other bytes of the block keep what they held.
void effects_state_capture(std::uint8_t* block) {
    for (const EffectRange& range : effect_ranges) std::memcpy(block + range.offset, range.global, range.size);
}

// Reads the block without changing any global, and stops at the first pool that fails.
bool effects_state_check(const std::uint8_t* block) {
    return explosions_valid(block) && debris_valid(block) && sparks_valid(block) && wrecks_valid(block);
}

// Overwrites the globals without checking anything, so effects_state_check must have accepted the
// same block first.
void effects_state_apply(const std::uint8_t* block) {
    for (const EffectRange& range : effect_ranges) std::memcpy(range.global, block + range.offset, range.size);
}
