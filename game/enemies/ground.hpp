#pragma once
// The scrolling ground of the stage.

#include <cstdint>

// Scroll position of the current stage in map lines.
extern std::uint16_t g_scroll_line;
// Short-axis offset of the field that the side scroll has reached; the bounds tests add it to x.
extern std::uint16_t g_side_scroll_x;
// 1 while the current stage's data is loaded and play runs (set by the ground task).
extern std::uint8_t g_stage_load_finished;
