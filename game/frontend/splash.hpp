#pragma once
// The splash screen.

#include <cstdint>

// Set while the splash screen shows its picture; the frame end draws it then.
extern std::uint8_t g_splash_visible;
