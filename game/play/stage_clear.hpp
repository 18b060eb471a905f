#pragma once
// The stage clear and its colour doors. Nothing runs yet: no stage clear state is kept.

// Clears the stage clear state; the game task calls it when a game begins.
void stage_clear_state_clear();
// Shuffles the colour orders of the stage clear doors.
void stage_clear_color_orders_shuffle();
