#pragma once
// Quick savestates: the running game written to and read back from one file, tied to the mode
// and to the exact module build that wrote it.

#include <cstdint>

// Writes the quick savestate to path. True when the file has been written; otherwise false with
// the reason in SDL's error string.
bool pc_game_save(const char* path, int mode, std::uint64_t build);
// Makes the quick savestate at path the running state. True when it is; otherwise false with
// the reason in SDL's error string.
bool pc_game_load(const char* path, int mode, std::uint64_t build);
