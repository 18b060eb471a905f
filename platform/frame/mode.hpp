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

// Ends the mode run from game code: records message as SDL's error string and raises the stop
// flag, which the frame loop checks after every game step (the run then ends with false and the
// launcher reports the message). For failures the game cannot get past, such as a file missing
// from the disc image. The first message is kept; later stops change nothing.
void pc_mode_stop(const char* message);
// True once pc_mode_stop was called in this run.
bool pc_mode_stopped();
// The message of the stop ("" when none): SDL's error string may have changed since, so the
// frame loop sets it again from here when it ends the run.
const char* pc_mode_stop_message();
// Lowers the stop flag; every run starts with it lowered.
void pc_mode_stop_reset();
