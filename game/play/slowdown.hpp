#pragma once
// Processing slowdown: the per-frame decision that the frame end turns into extra fields.

#include <cstdint>

#include "game/edition/edition.hpp"

// This frame's decision: 0 or 1 none, 2 slow (larger counts in the Ivory Crown edition). The
// frame end reads it and sets it to 0.
extern std::uint8_t g_slowdown_frame_state;
// Frames of forced slowdown left, set by big explosions and bosses; the frame end counts it down.
extern std::uint8_t g_slowdown_timer;
// Frames of slowdown asked for by a hyper start, and the permission of second-loop slowdown that
// a bomb or a ship loss gives. Nothing reads them yet.
extern std::uint16_t g_slowdown_forced_frames;
extern std::uint16_t g_slowdown_loop2_allowed;
#if !EMBER_EDITION
// The Ivory Crown boss shake: screen offsets in pixels (x the short axis, y the long axis), each a
// sign-extended byte of the shake table; 0 while no shake runs. The sprite list build adds them
// to every sprite. Nothing starts a shake yet.
extern std::int16_t g_boss_shake_x, g_boss_shake_y;
#endif

#if !EMBER_EDITION
// Starts the Ivory Crown boss shake (the boss burst and the final boss's first form explosion).
// The shake does not run yet: nothing starts.
void ivory_crown_shake_start();
#endif
// Zeroes the slowdown state. Only the frame decision and the forced frames exist yet.
void slowdown_init();
// Zeroes the slowdown state but the frame decision. Only the forced frames exist yet.
void slowdown_reset();
// Once per game step, paused or not, before the frame end: the frame's flush step, then the
// slowdown decision. Runs the flush steps that exist (the coin switches and coin intake first,
// so that coins count in paused frames too, then palette banks, layer A scroll, deferred text,
// score cells, display-control pulse); no decision is made yet, so no slowdown field is ever
// added.
void slowdown_update();
