#pragma once
// Processing slowdown: the per-frame decision that the frame end turns into extra fields. Every
// third game frame the load (enemy bullets, player shots, twice the laser parts) is held against
// the stage's threshold; a budget keeps the slowdown a while after the load drops, a hyper start
// forces a run of slow decisions, and bosses switch it off unless they allow it.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"

// This frame's decision: 1 none, 2 slow, 0 a slow decision while no stage runs (no extra field);
// in the Ivory Crown edition 3 or more make the frame last that many fields. The frame end reads
// it and sets it to 0.
extern std::uint8_t g_slowdown_frame_state;
// Frames of forced slowdown left, set by big explosions and bosses; the frame end counts it down.
extern std::uint8_t g_slowdown_timer;
// Decisions still forced to slow (a hyper start sets 20), and the permission of second-loop
// slowdown that a bomb or a ship loss gives.
extern std::uint16_t g_slowdown_forced_frames;
extern std::uint16_t g_slowdown_loop2_allowed;
// Slow decisions still owed after the load has dropped; grows by 2 per overloaded decision up to
// the stage's limit.
extern std::uint16_t g_slowdown_budget;
// While a second-pool enemy exists: 0 no slowdown, 1 the load rules. In the Ivory Crown edition a
// value above 4 is the frame state itself (the boss burst sets 6).
extern std::uint16_t g_slowdown_boss_allowed;
// 1: no load-based slowdown at all (boss defeats, the end of the shake).
extern std::uint16_t g_slowdown_off;
extern std::uint8_t slowdown_init_state;
#if !EMBER_EDITION
// The Ivory Crown boss burst: decisions left (20 at its start), and the shake step (0 none, else
// index + 1 into the shake table).
extern std::uint16_t burst_wait;
extern std::uint16_t shake_frame;
// The Ivory Crown boss shake: screen offsets in pixels (x the short axis, y the long axis), each a
// sign-extended byte of the shake table; 0 while no shake runs. The layer scroll and the sprite
// list build add them.
extern std::int16_t g_boss_shake_x, g_boss_shake_y;

// The shake table: (y, x) byte pairs, ended by the pair with y = 0.
struct ShakeOffset {
    std::int8_t y, x;
};
inline constexpr std::size_t SHAKE_TABLE_SIZE = 43;
extern const std::array<ShakeOffset, SHAKE_TABLE_SIZE> g_shake_offsets;
#endif

// Stages that the per-stage tables cover; a later stage index reads the last row.
inline constexpr std::size_t SLOWDOWN_STAGE_COUNT = 5;
// A stage's load threshold and what the raised bullet limit adds to it.
struct SlowdownThreshold {
    std::int16_t threshold, raise;
};
extern const std::array<SlowdownThreshold, SLOWDOWN_STAGE_COUNT> slowdown_load_thresholds;
extern const std::array<SlowdownThreshold, SLOWDOWN_STAGE_COUNT> slowdown_load_thresholds_loop2;
extern const std::array<std::int16_t, SLOWDOWN_STAGE_COUNT> slowdown_budget_limits;
extern const std::array<std::int16_t, SLOWDOWN_STAGE_COUNT> slowdown_budget_limits_loop2;

// All the slowdown state to 0, the frame decision too (boot and the attract sequence).
void slowdown_init();
// The burst wait, forced frames, budget, boss allowance, off flag and second-loop allowance to 0
// (new game, stage clear).
void slowdown_reset();
// Bosses that let the load rules run while they are present. Registers kept.
void slowdown_allow_with_boss();
// Boss defeats and form changes: no load-based slowdown until the next reset. Registers kept.
void slowdown_turn_off();
#if !EMBER_EDITION
// Starts the Ivory Crown boss shake (the boss burst and the final boss's first form explosion):
// 20 burst decisions, then the boss allowance 6 as the frame state. Registers kept.
void ivory_crown_shake_start();
// One shake step, once per ground step: the offsets of the table's pair at the step; the ending
// pair stops the shake and switches slowdown off.
void ivory_crown_shake_step();
// Stops the shake (stage clear begin).
void ivory_crown_shake_stop();
#endif
// The frame's flush alone: the coin switches and coin intake (so that coins count in paused
// frames too), palette banks, layer A scroll, deferred text, score cells, display-control pulse.
void frame_layers_flush();
// Once per game step, paused or not, before the frame end: the frame's flush, then, unless the
// pause menu is up, the slowdown decision into g_slowdown_frame_state.
void slowdown_update();
