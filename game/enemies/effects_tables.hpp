#pragma once
// The effects' constant and link tables: explosion scripts, debris patterns, spark and wreck
// setups and their frame lists. The setups and script tables are arcade-layout tables whose link
// slots ship their placeholders and are filled by the boot's link stores (game/tables/); the
// frame lists they link are constant. The quick-state check reads the list bounds from here.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/enemies/effects.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/tables/table_checks.hpp"

// ---- Explosion scripts ----
//
// A frame list is read with a cursor: an item whose first word is 0xFFFF is a header (size word,
// long and short sprite offsets), one with another negative first word a shift (words 2-3 one
// 32-bit value added to the position pair), one with a first word of 0 or more a frame entry of
// two words. A timing list holds one word per frame entry (shown for timing + 1 updates) and ends
// with 0xFFFF.

// One distinct script: its start header and shift, its frames as runs of rising sprite codes,
// an optional second header and shift after the first three frames, and its timings as runs.
struct ExplosionScriptDesc {
    std::uint16_t size;
    std::int16_t offset_y, offset_x, shift;
    std::uint16_t first_codes[2][2];  // {first, last} of up to two runs; {0, 0} for none
    std::uint16_t second_size;        // 0: no second header
    std::int16_t second_offset_y, second_offset_x, second_shift;
    std::uint16_t timings[4][2];      // {count, timing} of up to four runs
};

inline constexpr std::size_t EXPLOSION_SCRIPT_COUNT = 23;
// Scripts 0-16 are the first table's entries 0-16; scripts 17-22 the second table's entries 0-5.
inline constexpr std::array<ExplosionScriptDesc, EXPLOSION_SCRIPT_COUNT> explosion_script_descs{{
    {0x0618, -1536, -768, 0, {{4742, 4753}, {0, 0}}, 0, 0, 0, 0, {{12, 0}}},
    {0x0828, -2048, -1280, 0, {{4754, 4765}, {0, 0}}, 0, 0, 0, 0, {{12, 1}}},
    {0x0A38, -2560, -1792, 0, {{4818, 4829}, {0, 0}}, 0, 0, 0, 0, {{12, 1}}},
    {0x0C40, -3072, -2048, 1024, {{4794, 4817}, {0, 0}}, 0, 0, 0, 0, {{24, 0}}},
    {0x1060, -4096, -3072, 2048, {{4682, 4709}, {0, 0}}, 0, 0, 0, 0, {{28, 1}}},
    {0x1470, -5120, -3584, 3072, {{4710, 4741}, {0, 0}}, 0, 0, 0, 0, {{32, 1}}},
    {0x0828, -2048, -1280, 768, {{4578, 4601}, {0, 0}}, 0, 0, 0, 0, {{1, 1}, {10, 0}, {13, 1}}},
    {0x0E50, -3584, -2560, 1536, {{4602, 4633}, {0, 0}}, 0, 0, 0, 0, {{22, 1}, {7, 2}, {3, 3}}},
    {0x0E50, -3584, -2560, 1536, {{4766, 4793}, {0, 0}}, 0, 0, 0, 0, {{2, 0}, {3, 1}, {17, 2}, {6, 3}}},
    {0x1470, -5120, -3584, 3584, {{4637, 4669}, {0, 0}}, 0, 0, 0, 0, {{9, 0}, {18, 1}, {6, 2}}},
    {0x0A38, -2560, -1792, 768, {{4830, 4846}, {0, 0}}, 0, 0, 0, 0, {{17, 1}}},
    {0x1470, -5120, -3584, 2560, {{4634, 4636}, {4602, 4633}}, 0x0E50, -3584, -2560, -1024,
     {{3, 0}, {22, 1}, {7, 2}, {3, 3}}},
    {0x1470, -5120, -3584, 2560, {{4634, 4636}, {4766, 4793}}, 0x0E50, -3584, -2560, -1024,
     {{5, 0}, {3, 1}, {17, 2}, {6, 3}}},
    {0x1470, -5120, -3584, 3584, {{4634, 4669}, {0, 0}}, 0, 0, 0, 0, {{12, 0}, {18, 1}, {6, 2}}},
    {0x0828, -2048, -1280, 0, {{4670, 4681}, {0, 0}}, 0, 0, 0, 0, {{12, 1}}},
    {0x1470, -5120, -3584, 2560, {{4634, 4636}, {4578, 4601}}, 0x0828, -2048, -1280, -2048,
     {{3, 0}, {1, 1}, {10, 0}, {13, 1}}},
    {0x0A38, -2560, -1792, 512, {{4833, 4846}, {0, 0}}, 0, 0, 0, 0, {{14, 1}}},
    {0x0A38, -2560, -1792, 512, {{4830, 4832}, {4742, 4753}}, 0x0618, -1536, -768, -512, {{15, 0}}},
    {0x0A38, -2560, -1792, 512, {{4830, 4832}, {4754, 4765}}, 0x0828, -2048, -1280, -512,
     {{3, 0}, {12, 1}}},
    {0x0A38, -2560, -1792, 512, {{4830, 4832}, {4818, 4829}}, 0x0A38, -2560, -1792, -512,
     {{3, 0}, {12, 1}}},
    {0x1470, -5120, -3584, 2560, {{4634, 4636}, {4794, 4817}}, 0x0C40, -3072, -2048, -1536, {{27, 0}}},
    {0x1470, -5120, -3584, 2560, {{4634, 4636}, {4682, 4709}}, 0x1060, -4096, -3072, -512,
     {{3, 0}, {28, 1}}},
    {0x1470, -5120, -3584, 3072, {{4634, 4636}, {4710, 4741}}, 0, 0, 0, 0, {{3, 0}, {32, 1}}},
}};

constexpr std::size_t explosion_frame_count(const ExplosionScriptDesc& d) {
    std::size_t n = 0;
    for (const auto& run : d.first_codes)
        if (run[0] != 0) n += static_cast<std::size_t>(run[1] - run[0] + 1);
    return n;
}
constexpr std::size_t explosion_timing_count(const ExplosionScriptDesc& d) {
    std::size_t n = 0;
    for (const auto& run : d.timings) n += run[0];
    return n;
}
// Words of a script's frame list and timing list.
constexpr std::size_t explosion_frame_words(const ExplosionScriptDesc& d) {
    return 4 + (d.shift != 0 ? 4 : 0) + (d.second_size != 0 ? 8 : 0) + 2 * explosion_frame_count(d);
}
constexpr std::size_t explosion_timing_words(const ExplosionScriptDesc& d) { return explosion_timing_count(d) + 1; }

// Word index of each script's lists in the concatenated tables, and the tables' sizes.
constexpr std::size_t explosion_frame_list_start(std::size_t script) {
    std::size_t at = 0;
    for (std::size_t s = 0; s < script; ++s) at += explosion_frame_words(explosion_script_descs[s]);
    return at;
}
constexpr std::size_t explosion_timing_list_start(std::size_t script) {
    std::size_t at = 0;
    for (std::size_t s = 0; s < script; ++s) at += explosion_timing_words(explosion_script_descs[s]);
    return at;
}
inline constexpr std::size_t EXPLOSION_FRAME_WORDS = explosion_frame_list_start(EXPLOSION_SCRIPT_COUNT);
inline constexpr std::size_t EXPLOSION_TIMING_WORDS = explosion_timing_list_start(EXPLOSION_SCRIPT_COUNT);

// Every frame list and every timing list, one after the other in script order.
extern const std::array<std::uint16_t, EXPLOSION_FRAME_WORDS> explosion_frame_lists;
extern const std::array<std::uint16_t, EXPLOSION_TIMING_WORDS> explosion_timing_lists;

// The script of an entry (0-33) of the first or second script table: entries 17-33 repeat 0-16;
// the second table's entries 6-9 play the first table's 10-13, its entries 10-16 the first
// table's 10-16.
constexpr std::size_t explosion_entry_script(bool second_table, std::size_t entry) {
    const std::size_t e = entry % 17;
    if (!second_table) return e;
    if (e < 6) return 17 + e;
    if (e < 10) return e + 4;
    return e;
}

// The script tables: per entry a frame list link, then a timing list link.
inline constexpr std::size_t EXPLOSION_SCRIPT_LINKS = 2 * EXPLOSION_SCRIPT_ENTRIES;
using ExplosionScriptTable = std::array<ArcadeLong, EXPLOSION_SCRIPT_LINKS>;
extern ExplosionScriptTable explosion_scripts, explosion_scripts_b;

// Ships the placeholders of a table of links 4 bytes apart.
template <std::size_t N>
consteval std::array<ArcadeLong, N> link_slots_shipped() {
    std::array<ArcadeLong, N> slots{};
    for (std::size_t i = 0; i < N; ++i) slots[i] = slot_placeholder(4 * i);
    return slots;
}

// ---- Debris ----

inline constexpr std::size_t DEBRIS_PATTERN_COUNT = 5;
inline constexpr std::size_t DEBRIS_FRAME_ENTRIES = 32;
using DebrisFrameList = std::array<std::uint16_t, 2 * DEBRIS_FRAME_ENTRIES>;
extern const DebrisFrameList debris_pattern_0, debris_pattern_1, debris_pattern_2, debris_pattern_3,
    debris_pattern_4;
// Four links to the frame lists that pattern 0 draws from at random (debris_pattern_0, _2, _3,
// _4); "hah_random_tbl".
extern std::array<ArcadeLong, 4> debris_random_patterns;
// The pattern records, eight words each: sprite offsets, size word, frame list link (words 3-4,
// its slot at +6), word 5, blink countdown, start and restart frame offset.
using DebrisPattern = std::array<std::uint16_t, 8>;
inline constexpr std::size_t DEBRIS_PATTERN_LINK = 6;
extern DebrisPattern debris_random_patterns_8, debris_random_patterns_9, debris_random_patterns_10,
    debris_random_patterns_11, debris_random_patterns_12;
// By pattern index (0-4).
extern const std::array<DebrisPattern*, DEBRIS_PATTERN_COUNT> debris_pattern_records;
// The start routines of a piece being set up (reg_a0 = the piece), by pattern index: index 0
// debris_pattern_random (a random frame list and start frame), 1-4 debris_delay_random (a random
// start frame).
void debris_pattern_random();
void debris_delay_random();
extern const std::array<Routine, DEBRIS_PATTERN_COUNT> debris_start_routines;
// The frame lists a live piece may link, for the quick-state check.
extern const std::array<const DebrisFrameList*, DEBRIS_PATTERN_COUNT> debris_frame_lists;

// ---- Sparks ----

// The setups, eleven words: timer mode, y and x offsets, size word, attribute (negative: the
// source's), unused, frame timers, first frame offset, frame list link (words 8-9, its slot at
// +0x10), second timers.
using SparkSetup = std::array<std::uint16_t, 11>;
inline constexpr std::size_t SPARK_SETUP_LINK = 0x10;
inline constexpr std::size_t SPARK_SHOT_SETUP_COUNT = 15;
extern SparkSetup spark_setup_laser, spark_setup_bomb_0, spark_setup_bomb_1, spark_setup_bomb_2;
extern SparkSetup spark_setup_shot_00, spark_setup_shot_01, spark_setup_shot_02, spark_setup_shot_03,
    spark_setup_shot_04, spark_setup_shot_05, spark_setup_shot_06, spark_setup_shot_07, spark_setup_shot_08,
    spark_setup_shot_09, spark_setup_shot_10, spark_setup_shot_11, spark_setup_shot_12, spark_setup_shot_13,
    spark_setup_shot_14;
// The shot setups by the random cursor's low byte: 16 entries each in order, setup 07 32.
extern const std::array<SparkSetup*, 256> spark_setups_shot;
extern const std::array<SparkSetup*, 3> spark_setups_bomb;

using SparkFrames36 = std::array<std::uint16_t, 72>;
extern const SparkFrames36 spark_frames_long_0, spark_frames_long_1;
extern const std::array<std::uint16_t, 16> spark_frames_small_0;
extern const std::array<std::uint16_t, 32> spark_frames_small_1;
extern const std::array<std::uint16_t, 48> spark_frames_small_2;

// The velocity routines of a spark being set up (reg_a0 = the spark, reg_a6 = the source, reg_d7
// as the spawn entry leaves it): they write its velocity and may move its start.
void spark_velocity_spread();
void spark_velocity_none();
void spark_velocity_random64();
void spark_velocity_random256();
void spark_velocity_forward64();
void spark_velocity_forward256();
void spark_velocity_sideways64();
void spark_velocity_backward256();
// The velocity routines by code / 4, the random direction offsets (64 steps and 256 steps) and
// the laser spans by laser power / 2.
extern const std::array<Routine, 8> spark_velocity_routines;
extern const std::array<std::int8_t, 64> spark_random_dirs64;
extern const std::array<std::int8_t, 64> spark_random_dirs256;
extern const std::array<std::int16_t, 5> spark_spans_by_laser_power;

// ---- Wrecks ----

// The setups, fourteen words: word 0 of the record, sprite offsets, size word, word 4, restart
// offset, release line, frame list choice (negative one of two, 0 one of three, positive one of
// four), three frame list links (words 8-13, slots at +0x10, +0x14, +0x18).
using WreckSetup = std::array<std::uint16_t, 14>;
inline constexpr std::size_t WRECK_SETUP_LINKS = 0x10;
inline constexpr std::size_t WRECK_FRAME_LIST_COUNT = 12;
extern WreckSetup wreck_setup_0, wreck_setup_1, wreck_setup_2, wreck_setup_3;
extern const std::array<WreckSetup*, 4> wreck_setups;
using WreckFrameList = std::array<std::uint16_t, 8>;
extern const WreckFrameList wreck_frames_00, wreck_frames_01, wreck_frames_02, wreck_frames_03,
    wreck_frames_04, wreck_frames_05, wreck_frames_06, wreck_frames_07, wreck_frames_08, wreck_frames_09,
    wreck_frames_10, wreck_frames_11;
extern const std::array<const WreckFrameList*, WRECK_FRAME_LIST_COUNT> wreck_frame_lists;

// ---- Drawing ----

// The entity draws by draw code / 4: explosions, debris and wrecks.
extern const std::array<Routine, 5> effect_draw_routines;
