// The debris patterns and their frame lists.
#include "game/enemies/effects_tables.hpp"

namespace {

// 32 frame entries whose codes fall by one from `first`.
consteval DebrisFrameList debris_frames(std::uint16_t first) {
    // The first word of each entry stays 0 and the second holds the code. As debris_step walks the
    // offsets downwards, the codes shown rise: from 5055, offset 124 shows 5024 and offset 0 shows
    // 5055.
    DebrisFrameList words{};
    for (std::size_t i = 0; i < DEBRIS_FRAME_ENTRIES; ++i) words[2 * i + 1] = static_cast<std::uint16_t>(first - i);
    return words;
}

consteval DebrisPattern pattern(std::int16_t offset_y, std::int16_t offset_x, std::uint16_t size) {
    // The word order is the one debris_init reads: offsets, size, two link words, rise, blink and
    // frame offset. 124 is the byte offset of the last of 32 four-byte entries.
    DebrisPattern words{static_cast<std::uint16_t>(offset_y), static_cast<std::uint16_t>(offset_x), size, 0, 0,
                        0x70, 30, 124};
    const SlotPlaceholder link = slot_placeholder(DEBRIS_PATTERN_LINK);
    words[3] = link.hi;
    words[4] = link.lo;
    return words;
}

}  // namespace

constinit const DebrisFrameList debris_pattern_0 = debris_frames(5055);
constinit const DebrisFrameList debris_pattern_1 = debris_frames(4927);
constinit const DebrisFrameList debris_pattern_2 = debris_frames(4959);
constinit const DebrisFrameList debris_pattern_3 = debris_frames(5023);
constinit const DebrisFrameList debris_pattern_4 = debris_frames(4991);

// debris_pattern_random picks one of these four for a pattern 0 piece, replacing the link copied
// from its record.
constinit std::array<ArcadeLong, 4> debris_random_patterns = link_slots_shipped<4>();

constinit DebrisPattern debris_random_patterns_8 = pattern(-512, -512, 0x0210);
constinit DebrisPattern debris_random_patterns_9 = pattern(-1024, -768, 0x0418);
constinit DebrisPattern debris_random_patterns_10 = pattern(-512, -512, 0x0210);
constinit DebrisPattern debris_random_patterns_11 = pattern(-512, -512, 0x0210);
constinit DebrisPattern debris_random_patterns_12 = pattern(-512, -512, 0x0210);

// The position here is the pattern index from the spawn word, so reordering must be matched in
// debris_start_routines.
constinit const std::array<DebrisPattern*, DEBRIS_PATTERN_COUNT> debris_pattern_records{
    &debris_random_patterns_8, &debris_random_patterns_9, &debris_random_patterns_10,
    &debris_random_patterns_11, &debris_random_patterns_12};

constinit const std::array<const DebrisFrameList*, DEBRIS_PATTERN_COUNT> debris_frame_lists{
    &debris_pattern_0, &debris_pattern_1, &debris_pattern_2, &debris_pattern_3, &debris_pattern_4};
