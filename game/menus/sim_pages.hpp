#pragma once
// The simulation (practice) pages' state records. Only the two that the practice ranking page
// uses exist here so far: page 7's, which it returns to, and its own.

#include <cstddef>
#include <cstdint>
#include <type_traits>

// A simulation page's state: step, fade (0 idle, 1 in, 2 out), remembered row, alpha 0-128.
struct MenuPageState {
    std::uint8_t step;    // 0x00
    std::uint8_t fade;    // 0x01
    std::uint8_t row;     // 0x02
    std::uint8_t pad_;    // 0x03
    std::int16_t alpha;   // 0x04
    std::uint8_t pad_2[2];
};
static_assert(sizeof(MenuPageState) == 8 && offsetof(MenuPageState, alpha) == 4);
static_assert(std::is_trivially_copyable_v<MenuPageState> && std::is_standard_layout_v<MenuPageState>);

// Page 7 and page 13.
extern MenuPageState g_menu_simulation, g_menu_practice_ranking;
