#pragma once
// The frame around every game step: the system start-up, the frame's opening and its close
// (the fixed draw order, the Start-button pause, the per-frame sound and vibration service, the
// field wait and the extra fields of processing slowdown), the full-screen fade to and from
// dark, and the replay label. Game thread only; none of these reads or writes the register file.

#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"

// Full-screen fade: state 0 idle, 1 fade-in requested, 2 fade-out requested, 3 running; alpha 0
// (clear) to 128 (opaque); step -8 while fading in, +8 while fading out.
extern std::uint8_t g_fade_state;
extern std::int16_t g_fade_alpha;
extern std::int16_t g_fade_step;

// Start-button pause lock: 255 locks the pause; 1-127 are frames still to wait (counted down one
// per frame end, no check meanwhile); 0 and 128-254 let the check run (the value becomes 0).
// The sound layer sets it: 70 when music starts, 255 when music stops or fades out.
extern std::uint8_t g_pause_lock_timer;
// The pad that paused the game: 0 or 1.
extern std::uint16_t g_pause_player;

// 1 = slowdown fields apply. The frame end stores 1 before every field wait, so a 0 loaded from
// a memory card lasts until the next frame end.
extern std::uint8_t g_slowdown_setting;
// +1 at every frame end, boot frames too; 0 after sys_start.
extern std::uint32_t g_frame_counter;
// The furthest scroll line reached; 0 after sys_start, raised at each frame end.
extern std::int32_t g_stage_map_progress;
// 1 once a game frame has run with the stage loaded; the replay label needs it.
extern std::uint8_t g_game_frame_ran;
// Cleared by the system start-up.
extern std::uint32_t sys_init_state;

#if !EMBER_EDITION
// Scratch cleared by an attract step; nothing reads it.
inline constexpr std::size_t BOOT_SCRATCH_BYTES = 36;
extern std::uint8_t g_boot_scratch[BOOT_SCRATCH_BYTES];
#endif

// The fade box: flat, over the whole game picture, just off black (white during the second
// edition's white fade).
inline constexpr int FADE_BOX_WIDTH = 450, FADE_BOX_HEIGHT = 224, FADE_BOX_DEPTH = 500;
inline constexpr std::int16_t FADE_ALPHA_OPAQUE = 128;
inline constexpr std::int16_t FADE_SPEED = 8;

// System start (a boot step): the graphics, pads, disc tables, font and card start-up.
void sys_start();
// Opens one frame: text queue, pads and input words, a pending display reset, the drawing.
void sys_begin_frame();
// Closes one frame: draws in the fixed order, presents by screen mode, checks the Start-button
// pause, serves the stage map, text, sound and vibration, waits for the field and for the
// extra fields of processing slowdown.
void sys_end_frame();

// Fade off: state 0, alpha 0, the box dark again.
void fade_reset();
// Requests a fade-in (from dark) / a fade-out (to dark); it begins at the next frame end. A fade
// after a white one is dark from its first frame.
void fade_start_in();
void fade_start_out();
// Steps the fade and draws its box; the last draw of every frame.
void fade_update_and_draw();

// Draws "REPLAY" or "OVERRIDE" while a replay plays in a game frame with the stage loaded.
void sys_draw_replay_label();

#if !EMBER_EDITION
// Zeroes g_boot_scratch.
void boot_scratch_clear();
#endif
