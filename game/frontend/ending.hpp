#pragma once
// The ending.

#include <cstdint>

// 1 while the ending runs; cleared at the staff roll's end.
extern std::uint8_t g_ending_started;

// Clears the ending-started flag and the game-flow debug values. Clears nothing yet: no ending
// state is kept.
void ending_state_clear();
