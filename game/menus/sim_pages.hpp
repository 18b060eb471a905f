#pragma once
// The simulation (practice) pages' shared records and the menu's closing for a run or a playback,
// as far as the replay list pages use them.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A simulation page's state: step, fade (0 idle, 1 in, 2 out), remembered row, alpha 0-128.
struct MenuPageState {
    std::uint8_t step;    // 0x00
    std::uint8_t fade;    // 0x01
    std::uint8_t cursor;  // 0x02
    std::uint8_t pad_;    // 0x03
    std::int16_t alpha;   // 0x04
    std::uint8_t pad2_[2];
};
static_assert(sizeof(MenuPageState) == 8 && offsetof(MenuPageState, alpha) == 4);
static_assert(std::is_trivially_copyable_v<MenuPageState> && std::is_standard_layout_v<MenuPageState>);

// Page 7 and pages 11, 20 and 22 (shared).
extern MenuPageState g_menu_simulation, g_menu_file_select;
// Every record above back to 0 (the menu's opening state).
void sim_menu_records_clear();

// Closes the menu for a run or a playback: exit code 3, phase 2, page 0, the screen fades out.
void menu_close_begin();
