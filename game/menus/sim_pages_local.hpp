#pragma once
// Steps shared by the simulation pages.

#include <cstddef>
#include <cstdint>

#include "game/menus/sim_pages.hpp"

// Rows of a page, title included.
int sim_page_count(int page);
// The pad that entered simulation mode (0 or 1).
std::size_t sim_menu_pad();
// One frame of a page's cursor and choice: up/down move (the remembered row follows), cross takes
// the last row (EXIT) and chooses it, circle chooses the cursor's row; otherwise the remembered
// row takes the cursor.
enum class SimChoice { none, moved, chosen };
SimChoice sim_page_input(int page, MenuPageState& rec);
// Opens a page at its step 0 with this remembered row.
void sim_page_back(MenuPageState& to, int page, std::uint8_t row);
// The page fade: 1 adds 4 up to 128, 2 takes 4 down to 0; each ends the fade.
void sim_page_fade_step(MenuPageState& rec);
