#pragma once
// Steps shared by the front-end menu pages.

#include <cstdint>

#include "game/runtime/input.hpp"

// One page's state globals: step, remembered cursor, fade state and alpha.
struct MenuPageRefs {
    std::uint8_t& step;
    std::int8_t& cursor;
    std::uint8_t& fade;
    std::int32_t& alpha;
};

// Buttons of both pads merged: newly pressed / repeated.
bool menu_newly_pressed(PadButtons buttons);
bool menu_repeated(PadButtons buttons);
// Opens another page at its step 0 with its cursor memory 0.
void menu_open_page(int page, std::uint8_t& step, std::int8_t& cursor);
// Step 0 of an option page: its rows slide in and fade in with the help box.
void menu_page_enter(int page, MenuPageRefs p);
// Step 1: once the rows have arrived, input on row 1 with the highlight and help fading in.
void menu_page_slide(int page, MenuPageRefs p);
// Back to the main page, which fades in, runs the autosave check and takes input again on the row
// it left from. own_fade may be null for a page without rows.
void menu_back_to_main(std::uint8_t& own_step, std::uint8_t* own_fade, bool stop_streams);
// Right adds 1 and left takes 1 from value, wrapping over 0 to count - 1, with the tick. True
// when it changed.
bool menu_value_step(std::uint8_t& value, int count);
