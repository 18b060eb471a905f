#pragma once
// The mode request: how the game asks the launcher's module loop for another mode. The frame
// loop takes it after the frame has been presented, so the switch happens between frames.

#include <cstdint>

// The next mode asked for (1 to 4), 0 for none. Zero at load.
extern std::int32_t requested_mode;

// Stores mode as the request; a later call replaces an earlier one.
void game_request_mode(int mode);

// Returns the request (0 for none) and clears it.
int game_take_mode_request();
