/*
 * Plays a timed script as moving lines of text. credits_roll_begin clears the line slots and the
 * roll state and, when ivory_crown_active() holds, assembles a second script from g_credits_script
 * and a local block. credits_roll_update then places at most one entry a frame in a free slot,
 * moves the used slots by one shared speed and draws them. Begin has to run first, because the
 * slots lie in borrowed entity memory. Under EMBER_EDITION only the begin half is compiled.
 */
#include "game/frontend/staff_roll.hpp"

#include "game/enemies/enemies.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "platform/host/arcade_address.hpp"

std::uint16_t g_credits_roll[3];
#if !EMBER_EDITION
std::uint16_t ivory_crown_credits[IVORY_CROWN_CREDITS_WORDS];
#endif

static_assert(sizeof(g_spare_entities) >= CREDITS_LINE_SLOTS * CREDITS_LINE_SLOT_BYTES,
              "the line slots lie inside the spare entities");

namespace {

// The slots are raw bytes over g_spare_entities, so other writes to those entities during a roll
// would corrupt its lines. The index is not checked and must stay below CREDITS_LINE_SLOTS.
std::uint8_t* line_slot(std::size_t i) {
    return reinterpret_cast<std::uint8_t*>(g_spare_entities) + i * CREDITS_LINE_SLOT_BYTES;
}
constexpr std::size_t SLOT_FLAGS = 0, SLOT_LONG = 2, SLOT_SHORT = 4, SLOT_FONT = 6, SLOT_TEXT = 16;

#if !EMBER_EDITION
constexpr std::uint16_t SMALL_SIZE = 0x0208, LARGE_SIZE = 0x0210, SMALL_STEP = 0x0200, LARGE_STEP = 0x0400;
constexpr std::uint16_t LINE_ATTRIBUTE = 2;
// Compared as a signed value: a line starts at 0xF800 (-2048) and gains 32 a frame, so its 1024th
// move reaches 0x7800 and frees the slot before the position can wrap to negative.
constexpr std::int16_t LINE_GONE_ABOVE = 0x77FF;

// The edition's own block: its texts and the entries 31 to 42 of its script.
const char ivory_crown_title[] = "   < IVORY CROWN STAFF >    ";
const char ivory_crown_planning[] = "PLANNING";
const char ivory_crown_system_program[] = "SYSTEM PROGRAM";
const char ivory_crown_title_arrange[] = "TITLE ARRANGE";
const char ivory_crown_special_assist[] = "SPECIAL ASSIST";
// The names and the seller's line come with the edition's release: the names are empty, the
// seller's line is 14 spaces, the length of the other closing lines.
const char ivory_crown_name[] = "";
const char ivory_crown_seller[] = "              ";

// Holds a plain pointer; ivory_crown_credits_build encodes it into the two link words of a script
// entry.
struct BlockEntry {
    std::uint16_t delay, short_axis, font;
    const char* text;
};
constexpr std::uint16_t SMALL = 1, LARGE = 0;
const BlockEntry ivory_crown_block[] = {
    {448, 0x0100, SMALL, ivory_crown_title},
    {256, 0x0C00, SMALL, ivory_crown_planning},
    {64, 0x0E00, SMALL, ivory_crown_name},
    {256, 0x0C00, SMALL, ivory_crown_system_program},
    {64, 0x0E00, SMALL, ivory_crown_name},
    {256, 0x0C00, SMALL, ivory_crown_title_arrange},
    {64, 0x0E00, SMALL, ivory_crown_name},
    {256, 0x0C00, SMALL, ivory_crown_special_assist},
    {64, 0x0E00, SMALL, ivory_crown_name},
    {40, 0x0E00, SMALL, ivory_crown_name},
    {40, 0x0E00, SMALL, ivory_crown_name},
    {448, 0x0200, LARGE, ivory_crown_seller},
};
constexpr std::size_t NORMAL_HEAD = 31;  // entries 0-30 open both rolls
// 31 head entries, 12 block entries and 4 tail entries make 47.
static_assert(NORMAL_HEAD + std::size(ivory_crown_block) + (CREDITS_ENTRIES - NORMAL_HEAD) ==
              IVORY_CROWN_CREDITS_ENTRIES);
static_assert(IVORY_CROWN_CREDITS_ENTRIES * CREDITS_ENTRY_WORDS < IVORY_CROWN_CREDITS_WORDS);

// The slower timing of the edition's copy of the normal entries 0-30.
std::uint16_t ivory_crown_delay(std::uint16_t delay) {
    switch (delay) {
        case 16: return 80;
        case 32: return 40;
        case 48: return 64;
        case 128: return 256;
        default: return delay;
    }
}

// The text links are copied as they stand, so g_credits_script must already be linked when this
// runs.
void ivory_crown_credits_build() {
    std::uint16_t* out = ivory_crown_credits;
    auto copy_entry = [&out](std::size_t entry, std::uint16_t delay) {
        const std::uint16_t* in = g_credits_script.data() + entry * CREDITS_ENTRY_WORDS;
        out[0] = delay;
        for (std::size_t w = 1; w < CREDITS_ENTRY_WORDS; ++w) out[w] = in[w];
        out += CREDITS_ENTRY_WORDS;
    };
    for (std::size_t e = 0; e < NORMAL_HEAD; ++e) {
        copy_entry(e, ivory_crown_delay(g_credits_script[e * CREDITS_ENTRY_WORDS]));
    }
    for (const BlockEntry& b : ivory_crown_block) {
        out[0] = b.delay;
        out[1] = b.short_axis;
        out[2] = b.font;
        arcade_long_write(out, CREDITS_TEXT_LINK, pc_arcade_address_encode(b.text));
        out += CREDITS_ENTRY_WORDS;
    }
    // The tail has its own timing rule: only 48 changes, to 64, while 16, 32 and 128 stay as they
    // are, unlike in the head.
    for (std::size_t e = NORMAL_HEAD; e < CREDITS_ENTRIES; ++e) {
        const std::uint16_t delay = g_credits_script[e * CREDITS_ENTRY_WORDS];
        copy_entry(e, delay == 48 ? 64 : delay);
    }
    out[0] = CREDITS_SCRIPT_END;
}

// Draws one line: a sprite per character up to the NUL. Only the characters 0x20-0x7F have a
// glyph; any other byte is skipped with its place.
void line_draw(const std::uint8_t* slot) {
    const bool small = arcade_word_read(slot, SLOT_FONT) != 0;
    const std::uint32_t* font = small ? g_credits_small_font.data() : g_credits_large_font.data();
    const auto* text = static_cast<const unsigned char*>(pc_arcade_address_decode(arcade_long_read(slot, SLOT_TEXT)));
    if (text == nullptr) return;
    const std::uint16_t long_axis = arcade_word_read(slot, SLOT_LONG);
    std::uint16_t short_axis = arcade_word_read(slot, SLOT_SHORT);
    for (; *text != 0; ++text) {
        const unsigned c = *text;
        if (c >= 0x20 && c - 0x20 < CREDITS_FONT_CHARS) {
            reg_d1 = static_cast<std::uint32_t>(long_axis) << 16 | short_axis;
            reg_d2 = font[c - 0x20];
            reg_set_w(reg_d3, small ? SMALL_SIZE : LARGE_SIZE);
            reg_set_w(reg_d4, LINE_ATTRIBUTE);
            sprite_draw_keep();
        }
        // The step also runs for a byte without a glyph, which leaves a gap. A small line at
        // 0x0C00 has its third character at 0x1000.
        short_axis = static_cast<std::uint16_t>(short_axis + (small ? SMALL_STEP : LARGE_STEP));
    }
}
#endif

}  // namespace

void credits_roll_begin() {
    // Clearing the flags is enough, as the other fields are written when a slot is taken.
    for (std::size_t i = 0; i < CREDITS_LINE_SLOTS; ++i) arcade_word_write(line_slot(i), SLOT_FLAGS, 0);
#if !EMBER_EDITION
    if (ivory_crown_active()) ivory_crown_credits_build();
#endif
    g_credits_roll[credits_roll::offset] = 0;
    g_credits_roll[credits_roll::counter] = 0;
    g_credits_roll[credits_roll::speed] = CREDITS_ROLL_SPEED;
}

#if !EMBER_EDITION
void credits_roll_update() {
    // line_draw overwrites reg_d1 to reg_d4, so the caller's registers are kept here and restored
    // at the end.
    const RegisterImage kept;
    // The edition must not change between begin and the last update, since the Ivory Crown script
    // is built only in begin.
    const std::uint16_t* script = ivory_crown_active() ? ivory_crown_credits : g_credits_script.data();
    const std::size_t script_words = ivory_crown_active() ? IVORY_CROWN_CREDITS_WORDS : g_credits_script.size();
    const std::size_t at = g_credits_roll[credits_roll::offset] / 2;
    // The normal script ends through this bound: its end word is at 175 of 176 words, too late for
    // a whole entry. The Ivory Crown end word at 235 still fits in 240 and is read.
    const std::uint16_t* entry = at + CREDITS_ENTRY_WORDS <= script_words ? script + at : nullptr;
    if (entry != nullptr && entry[0] != CREDITS_SCRIPT_END) {
        // The counter is tested before it is raised, so a delay of 40 places the entry on the 41st
        // frame after the previous one.
        if (g_credits_roll[credits_roll::counter] == entry[0]) {
            // Reset even when no slot is free; the offset then stays put and the same entry waits
            // its full delay again.
            g_credits_roll[credits_roll::counter] = 0;
            for (std::size_t i = 0; i < CREDITS_LINE_SLOTS; ++i) {
                std::uint8_t* slot = line_slot(i);
                if (arcade_word_read(slot, SLOT_FLAGS) != 0) continue;
                arcade_word_write(slot, SLOT_FLAGS, CREDITS_LINE_IN_USE);
                arcade_word_write(slot, SLOT_LONG, CREDITS_LINE_START);
                arcade_word_write(slot, SLOT_SHORT, entry[1]);
                arcade_word_write(slot, SLOT_FONT, entry[2]);
                arcade_long_write(slot, SLOT_TEXT, arcade_long_read(entry, CREDITS_TEXT_LINK));
                g_credits_roll[credits_roll::offset] =
                    static_cast<std::uint16_t>(g_credits_roll[credits_roll::offset] + CREDITS_ENTRY_BYTES);
                break;
            }
        } else {
            ++g_credits_roll[credits_roll::counter];
        }
    }
    // A line placed above is moved in the same frame, so it is first drawn at 0xF820.
    for (std::size_t i = 0; i < CREDITS_LINE_SLOTS; ++i) {
        std::uint8_t* slot = line_slot(i);
        if (arcade_word_read(slot, SLOT_FLAGS) == 0) continue;
        const auto position = static_cast<std::uint16_t>(arcade_word_read(slot, SLOT_LONG) + g_credits_roll[credits_roll::speed]);
        arcade_word_write(slot, SLOT_LONG, position);
        if (static_cast<std::int16_t>(position) > LINE_GONE_ABOVE) {
            arcade_word_write(slot, SLOT_FLAGS, 0);
            continue;
        }
        if (arcade_long_read(slot, SLOT_TEXT) == CREDITS_STOP_MARKER) {
            // Slots before the marker's have already moved this frame, later ones stand still at
            // once. The marker keeps its slot, and lines already placed are still drawn each
            // frame.
            g_credits_roll[credits_roll::speed] = 0;
            continue;
        }
        line_draw(slot);
    }
    kept.restore();
}
#endif
