#pragma once
// The scrolling ground of the stage.

#include <cstdint>

// Scroll position of the current stage in map lines.
extern std::uint16_t g_scroll_line;
// A column base of the enemy paths that the game flow clears and nothing else writes.
extern std::uint16_t g_scroll_line_step;
// Short-axis offset of the field that the side scroll has reached; the bounds tests add it to x.
extern std::uint16_t g_side_scroll_x;
// 1 while the current stage's data is loaded and play runs (set by the ground task).
extern std::uint8_t g_stage_load_finished;

// Task callback of type 1 (reg_a5 = its slot; work word +6 = the map line to start at). The
// ground does not scroll yet: the task holds its place and does nothing.
void ground_task();
// Puts the side scroll back to its start after a ship is lost. Nothing to reset yet.
void side_scroll_reset();
// Short-axis shift of this frame's side scroll, subtracted from every playfield object's short
// axis. The side scroll does not run yet: it stays 0.
extern std::uint16_t g_side_scroll_step;
// A ship pushes against a short-axis field limit (reg_a6 = the ship): the side scroll follows.
// Does nothing yet.
void side_scroll_follow_at_limit();
