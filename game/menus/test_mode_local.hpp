#pragma once
// The operator test mode's internals shared by its files: the builders of its text tables and
// small printing helpers on top of the register-file printers.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/menus/test_mode.hpp"

namespace test_mode {

inline constexpr std::uint8_t RECORD_END = 0x7F, LIST_END = 0xFF, TEXT_END = 0xFF;
inline constexpr std::uint8_t BLANK = ' ';
inline constexpr std::uint16_t ATTR_NORMAL = 0, ATTR_HIGHLIGHT = 2;
// Start and shot 1 held together leave the input, output, sound, colour and cross hatch screens.
inline constexpr std::uint16_t EXIT_BUTTONS = 0x8010;
inline constexpr std::uint16_t UP = 0x1, DOWN = 0x2, LEFT = 0x4, RIGHT = 0x8, SHOT1 = 0x10, SHOT2 = 0x20,
                               SHOT3 = 0x40, START = 0x8000;
// The settings screens' EXIT item, and the column of their cursor.
inline constexpr std::uint8_t SETTING_EXIT = 4, SETTING_CURSOR_COLUMN = 3;

// One line of a text record list.
struct TextLine {
    std::uint8_t column, row;
    std::string_view text;
};

// Bytes of the record list of these lines: three header bytes, the characters and the record end
// for each, then the list end.
template <std::size_t N>
constexpr std::size_t record_list_bytes(const TextLine (&lines)[N]) {
    std::size_t size = 1;
    for (const TextLine& line : lines) size += 3 + line.text.size() + 1;
    return size;
}

template <std::size_t Size, std::size_t N>
constexpr std::array<std::uint8_t, Size> record_list(const TextLine (&lines)[N]) {
    std::array<std::uint8_t, Size> out{};
    std::size_t at = 0;
    for (const TextLine& line : lines) {
        out[at++] = line.column;
        out[at++] = line.row;
        out[at++] = 0;
        for (char c : line.text) out[at++] = static_cast<std::uint8_t>(c);
        out[at++] = RECORD_END;
    }
    out[at++] = LIST_END;
    return out;
}

// A value text: the name, blanks up to 31 characters, then the end byte.
constexpr TestName name(std::string_view text) {
    TestName out{};
    for (std::size_t i = 0; i + 1 < TEST_NAME_BYTES; ++i) {
        out[i] = i < text.size() ? static_cast<std::uint8_t>(text[i]) : BLANK;
    }
    out[TEST_NAME_BYTES - 1] = TEXT_END;
    return out;
}

// The entry of a name table, or the blank line for a value past its end: a setting that a card or
// a quick state brought in out of range never reads past the table.
template <std::size_t N>
const TestName& name_at(const std::array<TestName, N>& table, std::size_t value) {
    return value < N ? table[value] : test_blank_name;
}

// The printers with C arguments; each keeps the register file as it found it.
void print_lines(const std::uint8_t* list, std::uint16_t attribute);
void print_at(const std::uint8_t* text, std::uint32_t column, std::uint32_t row, std::uint16_t attribute);
void cursor_put(std::uint32_t column, std::uint32_t row, bool shown);
// Requests a screen (test_screen_request).
void request(std::uint8_t screen);
// What every begin does first: all layers cleared, the text palette loaded.
void begin_screen();
// Player 1's newly pressed and held input words.
std::uint16_t p1_pressed();
std::uint16_t p1_held();

}  // namespace test_mode
