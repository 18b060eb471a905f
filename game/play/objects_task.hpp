#pragma once
// The objects task (task type 5): once a game frame it updates and draws every object pool of
// play in one fixed order, then runs the collision pass of one side. The order binds: later
// steps see what earlier ones wrote in the same frame, and the collision pass sees every object
// after it moved, so a hit takes effect in the next frame's updates.

#include <array>
#include <cstddef>

#include "game/runtime/registers.hpp"

// The frame's updates in their order (both sides' twins in player 1's, player 2's order).
inline constexpr std::size_t OBJECTS_FRAME_STEP_COUNT = 23;
extern const std::array<Routine, OBJECTS_FRAME_STEP_COUNT> objects_frame_steps;

// Task callback of type 5 (reg_a5 = its slot). Phase byte +3: 0 = the first call, which empties
// the pools and updates nothing; then every frame the steps and the collision pass.
void objects_task();
// The work of the first call on its own.
void objects_task_begin();

// Which collision pass the frame runs.
enum class CollisionPass { none, p1_full, p2_full, p1_bullets, p2_bullets };
// The pass for this frame, from the sides in play, the frame parity, the edition and the loop.
CollisionPass objects_collision_pass();

// Test seam: runs `steps` (OBJECTS_FRAME_STEP_COUNT routines) instead of objects_frame_steps,
// and `collisions(pass)` instead of the collision routines; nullptr puts the own back. Only tests
// call it.
void objects_task_override(const Routine* steps, void (*collisions)(CollisionPass));
