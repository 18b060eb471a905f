#pragma once
// The stage clear and its colour doors. Nothing runs yet: no stage clear state is kept.

#include <cstdint>

// Frames the stage clear waits after the boss bonus tally before it starts.
extern std::uint16_t g_stage_clear_wait_timer;

// Clears the stage clear state; the game task calls it when a game begins.
void stage_clear_state_clear();
// Shuffles the colour orders of the stage clear doors.
void stage_clear_color_orders_shuffle();
