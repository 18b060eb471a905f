#pragma once
// The staff roll after the ending of a completed second loop: a script of timed entries, each of
// which places one line of characters that then moves along the long axis with all the others
// until it has left the screen. The stop marker halts every line where it stands: the roll's end.
// The staff-roll task (15) begins the roll and updates it once a frame until it has stopped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/edition/edition.hpp"

// Script offset (bytes), frame counter, speed (32 while the roll runs, 0 once it has stopped).
extern std::uint16_t g_credits_roll[3];
namespace credits_roll {
inline constexpr std::size_t offset = 0, counter = 1, speed = 2;  // word indexes
}
inline constexpr std::uint16_t CREDITS_ROLL_SPEED = 32;

// A script entry (10 bytes): delay, short axis, font (0 large), text link (ArcadeLong packed
// address of a NUL-terminated ASCII text; 0xFFFFFFFF: the stop marker). A delay of 0xFFFF ends
// the script.
inline constexpr std::size_t CREDITS_ENTRY_BYTES = 10, CREDITS_ENTRY_WORDS = 5;
inline constexpr std::size_t CREDITS_TEXT_LINK = 6;
inline constexpr std::uint16_t CREDITS_SCRIPT_END = 0xFFFF;
inline constexpr std::uint32_t CREDITS_STOP_MARKER = 0xFFFFFFFF;
#if EMBER_EDITION
// The edition's own roll: its own texts in entries 31-33 and five more entries after them
// (34-38), before the stop marker.
inline constexpr std::size_t CREDITS_ENTRIES = 40;
inline constexpr std::size_t CREDITS_TEXTS = 39;           // entries 0-38 have a text
#else
inline constexpr std::size_t CREDITS_ENTRIES = 35;
inline constexpr std::size_t CREDITS_TEXTS = 34;           // entries 0-33 have a text
#endif
inline constexpr std::size_t CREDITS_CHECKED_TEXTS = 31;   // the boot checks the first 31 links
inline constexpr std::size_t CREDITS_SCRIPT_WORDS = CREDITS_ENTRIES * CREDITS_ENTRY_WORDS + 1;
extern std::array<std::uint16_t, CREDITS_SCRIPT_WORDS> g_credits_script;
// The texts of the entries with a text (credits_text_00 onwards), NUL-terminated one after
// another in one pool; the boot links entry e to credits_text_pool at credits_text_offsets[e].
// The staff members' names and the maker's line come with the game's release: the names are
// empty and the maker's line is 14 spaces, the length of the other closing lines. ember-mode
// closes with its own lines from entry 31 on; no screen of that edition shows the roll.
namespace credits_detail {
inline constexpr std::string_view texts[CREDITS_TEXTS] = {
    "<STAFF>", "PRODUCER", "", "DIRECTOR", "", "CHIEF PROGRAMMER", "", "PROGRAMMER", "",
    "CHIEF DESIGNER", "", "CHARACTER DESIGNER", "", "MECHANIC DESIGNER", "", "", "",
    "BACKGROUND DESIGNER", "", "", "MUSIC PRODUCER", "", "MUSIC COMPOSER", "", "KING OF DEBUGGER", "",
    "SUPER ADVISER", "", "SPECIAL ASSIST", "", "",
#if EMBER_EDITION
    "<EMBER STAFF>", "PLANNER", "", "PROGRAMMER", "", "DESIGNER", "", "              ",
#else
    "2002 DEVELOPER", "      BY      ", "              ",
#endif
};
consteval std::size_t pool_size() {
    std::size_t n = 0;
    for (std::string_view t : texts) n += t.size() + 1;
    return n;
}
consteval std::array<char, pool_size()> pool() {
    std::array<char, pool_size()> out{};
    std::size_t n = 0;
    for (std::string_view t : texts) {
        for (char c : t) out[n++] = c;
        out[n++] = 0;
    }
    return out;
}
consteval std::array<std::uint32_t, CREDITS_TEXTS> offsets() {
    std::array<std::uint32_t, CREDITS_TEXTS> out{};
    std::uint32_t n = 0;
    for (std::size_t i = 0; i < CREDITS_TEXTS; ++i) {
        out[i] = n;
        n += static_cast<std::uint32_t>(texts[i].size() + 1);
    }
    return out;
}
}  // namespace credits_detail
inline constexpr std::array<char, credits_detail::pool_size()> credits_text_pool = credits_detail::pool();
inline constexpr std::array<std::uint32_t, CREDITS_TEXTS> credits_text_offsets = credits_detail::offsets();
#if !EMBER_EDITION
// The Ivory Crown roll, built by credits_roll_begin: 47 entries and the end word in 480 bytes.
inline constexpr std::size_t IVORY_CROWN_CREDITS_ENTRIES = 47;
inline constexpr std::size_t IVORY_CROWN_CREDITS_WORDS = 240;
extern std::uint16_t ivory_crown_credits[IVORY_CROWN_CREDITS_WORDS];
#endif

// Line slots: 50 of 32 bytes over the first 1,600 bytes of g_spare_entities: +0 flags (0x8000 in
// use), +2 long axis (0xF800 when placed), +4 short axis, +6 font, +16 text link.
inline constexpr std::size_t CREDITS_LINE_SLOTS = 50, CREDITS_LINE_SLOT_BYTES = 32;
inline constexpr std::uint16_t CREDITS_LINE_IN_USE = 0x8000;
inline constexpr std::uint16_t CREDITS_LINE_START = 0xF800;

// Sprite codes of the characters 0x20-0x7F.
inline constexpr std::size_t CREDITS_FONT_CHARS = 96;
extern const std::array<std::uint32_t, CREDITS_FONT_CHARS> g_credits_small_font, g_credits_large_font;

// Prepares a roll: frees the line slots, builds the Ivory Crown script in that edition, offset
// and counter 0, speed 32.
void credits_roll_begin();
#if !EMBER_EDITION
// One frame: takes the next entry when due, then moves and draws every line.
void credits_roll_update();
#endif
