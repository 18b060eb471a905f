#pragma once
// Ship, doll and join selection.

#include <cstdint>

// 1 while the second selection step runs.
extern std::uint16_t g_select_screen_active;
