#pragma once
// Where the launcher's diagnostics go. console_win32.cpp and console_posix.cpp
// implement this header; CMake picks one.

// Called first thing by the program. On Windows the launcher is a windowed program, so a start
// from the desktop opens no console beside the game; one started from a console, or with its
// output streams redirected, still writes its log lines and the game's standard output there.
// Elsewhere the streams are the terminal's already. Either way the standard output is written
// line by line (or unbuffered), also when it is redirected to a file or a pipe.
void launcher_console_attach();
