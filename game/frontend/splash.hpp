#pragma once
// The splash screen: the full-screen picture read at boot, faded in and out with the full-screen
// fade around a 240-frame hold.

#include <cstdint>

// Set while the splash screen shows its picture; the frame end draws it then.
extern std::uint8_t g_splash_visible;
// 0 fading in, 1 shown, 2 fading out, 3 done; frames left while shown.
extern std::uint16_t g_splash_step;
extern std::uint16_t g_splash_timer;
inline constexpr std::uint16_t SPLASH_FRAMES = 240;

// The picture to its texture page, the fade-in requested.
void splash_begin();
// One frame. out: cond_flag 1 running, 0 finished (the picture hidden, the fade off).
void splash_update();
