#pragma once
// The stop of a program fault: a broken invariant of the program itself (a routine-table index
// past its table, a packed arcade address outside the module image), never bad outside input,
// which is refused with an error instead. Shared by the platform layer and the game.

// Writes the printf-formatted message to stderr (the format ends its own line) and nothing else,
// then aborts.
[[noreturn]] void pc_fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));
