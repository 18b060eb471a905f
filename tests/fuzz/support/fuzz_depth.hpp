#pragma once
// How deep a target's inputs reach: a target marks each check an input has passed with
// FUZZ_REACHED("what"), and the replay program (replay_main.cpp) run with --depth prints, after
// the inputs, each mark with the number of inputs that reached it, in the order first reached:
//
//   fuzz_replay_replay_file --depth build/fuzz/corpus/replay_file
//   reached 412 of 1030 inputs: the file image check accepts
//
// A mark is a string literal; the count is kept per process and costs a compare per mark.

#include <cstddef>

void fuzz_reached(const char* mark);
#define FUZZ_REACHED(mark) fuzz_reached(mark)

// Prints the marks and their counts to standard output, with the number of inputs replayed.
void fuzz_depth_report(std::size_t inputs);
