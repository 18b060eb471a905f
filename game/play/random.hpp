#pragma once
// The table random generator.

#include <cstdint>

// Cursor: low byte the position (one step per draw), high byte the table page. The frame counter
// resets set it to 0, so replays and demos start from the same draws.
extern std::uint16_t rng_cursor;
