#pragma once
// The console clock as the replays date their sessions.

#include <cstdint>

// Reads the clock into out[0-4]: month, day, hour, minute, second as plain numbers. Returns 0,
// or the clock record's status byte (non-zero, out untouched) when the clock could not be read.
int clock_read(std::uint8_t* out);
