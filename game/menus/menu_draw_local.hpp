#pragma once
// Helpers shared by the menu's drawing and its pages' draw routines.

#include <cstddef>
#include <cstdint>

#include "game/runtime/registers.hpp"

// A compiled-in text as the register file carries it; the layouts only read through it.
inline std::uint8_t* menu_text_pointer(const char* text) {
    return reinterpret_cast<std::uint8_t*>(const_cast<char*>(text));
}
// Entry index of a text table; an index a quick state brought back outside the table gives the
// table's first entry (the title row's empty text).
template <std::size_t N>
const char* menu_text_at(const char* const (&table)[N], int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : table[0];
}
template <std::size_t N>
const char* menu_text_at(const char* (&table)[N], int index) {
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : table[0];
}

// The label at (x, y) in the tall label font.
void menu_label_draw(const char* text, int x, int y, int depth, int alpha);
// A page's fade: 1 adds 4 up to 128, 2 takes 4 down to 0; each ends the fade.
void menu_page_fade_step(std::uint8_t& state, std::int32_t& alpha);
// Every visible row of the page below its count: its label at the row's position; the row keeps
// the alpha it was drawn with.
void menu_page_rows_draw(int page, std::int32_t alpha, const char* const* labels, std::size_t label_count);
// A row's value at the page's value column (plus y_offset), with the arrows on the cursor's row of
// the current page.
void menu_value_draw(int page, int row, const char* value, int y_offset, std::int32_t alpha);
