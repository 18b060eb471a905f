#pragma once
// Placeholders of link slots and the check made before a checked link store.
//
// Every link slot ships in the module's initialised data holding its placeholder: the half-word
// pair k, k + 1, where k is the slot's half-word index in its arcade table (slot byte offset / 2,
// counted from where the arcade table begins, which may lie inside a larger table of this
// program). The owners of the tables write their initial data with slot_placeholder() or
// slot_placeholders_stamp(), so the boot's checks find what they expect. The four slots of
// option_offsets ship holding 0 instead and are never checked.
//
// A checked store first compares the slot's first half-word with k; on a mismatch it writes
// "error! NAME[k]" to standard output and stores the link anyway. Only the first half-word is
// compared, and the line names the expected index, not the value found.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/runtime/arcade_long.hpp"

// The content of a link slot as shipped: {k, k + 1}, high half-word first like every link.
using SlotPlaceholder = ArcadeLong;

// The half-word indexes of a slot's two half-words must fit in 16 bits: a slot lies below this
// byte offset of its arcade table.
inline constexpr std::size_t LINK_SLOT_OFFSET_LIMIT = 2 * 0xFFFF;

// The placeholder of the slot at `slot_offset` bytes from its arcade table's start.
inline constexpr SlotPlaceholder slot_placeholder(std::size_t slot_offset) {
    const auto k = static_cast<std::uint16_t>(slot_offset / 2);
    return {k, static_cast<std::uint16_t>(k + 1)};
}

// A run of link slots in a table kept as 16-bit words: `count` slots, `stride` bytes apart, the
// first at byte offset `first` of the program table; k counts from `arcade_start`, the byte
// offset at which the arcade table begins inside the program table.
struct SlotRun {
    std::size_t first;
    std::size_t stride;
    std::size_t count;
    std::size_t arcade_start = 0;
};

// Returns `words` with the placeholders of `run` written into it, for a table's initial data:
//   constinit std::array<std::uint16_t, 56> g_some_fade_list =
//       slot_placeholders_stamp(std::array<std::uint16_t, 56>{...}, {8, 14, 4});
// A run that leaves the table, starts at an odd offset or before its arcade table does not
// compile.
template <std::size_t N>
consteval std::array<std::uint16_t, N> slot_placeholders_stamp(std::array<std::uint16_t, N> words,
                                                               SlotRun run) {
    for (std::size_t i = 0; i < run.count; ++i) {
        const std::size_t slot = run.first + i * run.stride;
        if (slot % 2 != 0 || run.arcade_start % 2 != 0 || slot < run.arcade_start ||
            slot - run.arcade_start >= LINK_SLOT_OFFSET_LIMIT || slot / 2 + 1 >= N) {
            throw "link slot run outside its table";
        }
        const SlotPlaceholder p = slot_placeholder(slot - run.arcade_start);
        words[slot / 2] = p.hi;
        words[slot / 2 + 1] = p.lo;
    }
    return words;
}

// The check of one checked store: true when the first half-word of the slot at `slot_offset`
// bytes from `arcade_table` holds the slot's k; otherwise writes "error! <table_name>[<k>]" and
// a line feed to standard output and returns false. Changes nothing else.
bool link_slot_check(const void* arcade_table, std::size_t slot_offset,
                     std::string_view table_name);

// Step 2 of the boot's link stores: the bullet, explosion, debris, ending, staff-roll, stage-map
// and scroll-event, name-entry, selection-screen and stage-5 boss tables, every slot checked but
// the last three of the staff roll. Runs debris_frame_addresses_init after the explosion tables
// and spark_and_wreck_frame_addresses_init after the debris table.
void checked_pointers_store();

// Sub-steps of step 1 (pointer_tables_init) whose every store is checked.
void stage3_midboss_pointers_store();
void player_shot_7_tables_init();
