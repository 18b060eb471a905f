// The staff roll's tables: the normal script (its text links stored at boot) and the two fonts.
#include "game/frontend/staff_roll.hpp"

#include "game/tables/table_checks.hpp"

namespace {

// The font word of an entry: headings and closing lines use 0, job titles and names use 1.
constexpr std::uint16_t LARGE = 0, SMALL = 1;
// Delay words by kind of line. A job with three names takes 128 + 48 + 32 + 32 = 240 in all.
constexpr std::uint16_t TITLE_DELAY = 128, NAME_DELAY = 48, NAME_NEXT_DELAY = 32;
// A name stands 0x0E00 - 0x0C00 = 512 further along the short axis than its title.
constexpr std::uint16_t TITLE_AT = 0x0C00, NAME_AT = 0x0E00;

// The part of an entry that is known at compile time. The text link is absent because an address
// cannot be turned into script words in a constant expression; script() stamps a placeholder for
// it instead.
struct Entry {
    std::uint16_t delay, short_axis, font;
};
// The last entry is the stop marker; the rest link their own text.
constexpr Entry entries[CREDITS_ENTRIES] = {
    {16, NAME_AT, LARGE},                                                              // <STAFF>
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // producer
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // director
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // chief programmer
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // programmer
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // chief designer
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // character designer
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // mechanic designer,
    {NAME_NEXT_DELAY, NAME_AT, SMALL}, {NAME_NEXT_DELAY, NAME_AT, SMALL},              //   three names
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // background designer,
    {NAME_NEXT_DELAY, NAME_AT, SMALL},                                                 //   two names
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // music producer
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // music composer
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // king of debugger
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // super adviser
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // special assist,
    {NAME_NEXT_DELAY, NAME_AT, SMALL},                                                 //   two names
#if EMBER_EDITION
    {448, NAME_AT, LARGE},                                                             // <EMBER STAFF>
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // planner
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // programmer
    {TITLE_DELAY, TITLE_AT, SMALL}, {NAME_DELAY, NAME_AT, SMALL},                      // designer
    {448, 0, LARGE},                                                                   // closing line
#else
    {448, 0, LARGE}, {48, 0, LARGE}, {48, 0, LARGE},                                   // closing lines
#endif
    {512, 0, LARGE},                                                                   // stop marker
};

// Builds the script in three steps: the fixed words, the link placeholders, then the end marks.
// Being consteval, it turns an index outside the array into a compile error.
consteval std::array<std::uint16_t, CREDITS_SCRIPT_WORDS> script() {
    std::array<std::uint16_t, CREDITS_SCRIPT_WORDS> w{};
    for (std::size_t e = 0; e < CREDITS_ENTRIES; ++e) {
        const std::size_t at = e * CREDITS_ENTRY_WORDS;
        w[at] = entries[e].delay;
        w[at + 1] = entries[e].short_axis;
        w[at + 2] = entries[e].font;
    }
    // The stamp takes the array by its link offset and stride in bytes, unlike the word indices
    // used above.
    w = slot_placeholders_stamp(w, {CREDITS_TEXT_LINK, CREDITS_ENTRY_BYTES, CREDITS_TEXTS});
    // CREDITS_TEXT_LINK is a byte offset, so it is halved to index 16-bit words. The last entry's
    // link becomes 0xFFFFFFFF, written as two words.
    const std::size_t stop = (CREDITS_ENTRIES - 1) * CREDITS_ENTRY_WORDS + CREDITS_TEXT_LINK / 2;
    w[stop] = 0xFFFF;
    w[stop + 1] = 0xFFFF;
    w[CREDITS_SCRIPT_WORDS - 1] = CREDITS_SCRIPT_END;
    return w;
}

consteval std::array<std::uint32_t, CREDITS_FONT_CHARS> font(std::uint32_t first_code) {
    std::array<std::uint32_t, CREDITS_FONT_CHARS> codes{};
    for (std::uint32_t i = 0; i < CREDITS_FONT_CHARS; ++i) codes[i] = first_code + i;
    return codes;
}
}  // namespace

// Writable because the links are stored in it at boot. constinit has it filled before any code
// runs, so no start-up initialiser can overwrite a stored link.
constinit std::array<std::uint16_t, CREDITS_SCRIPT_WORDS> g_credits_script = script();

// Codes run on from 32 + 96 = 128, so index 5 gives 133; the large font starts at 32 + 192 = 224
// and gives 229.
const std::array<std::uint32_t, CREDITS_FONT_CHARS> g_credits_small_font = font(0x20 + 96);
const std::array<std::uint32_t, CREDITS_FONT_CHARS> g_credits_large_font = font(0x20 + 192);
