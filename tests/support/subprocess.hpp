#pragma once
// Runs a program as a child process with an environment and working folder of its own, its
// standard output and error captured, and a kill guard against a hang.

#include <string>
#include <vector>

struct ProcessResult {
    bool started = false;    // false when the program could not be started
    bool timed_out = false;  // killed by the guard
    int exit_code = -1;      // -1 unless it exited normally
    std::string out;         // standard output
    std::string err;         // standard error
};

// Sends a signal once the child's output (either stream) holds the text: a way to act on a
// running program at a known point of its start-up without guessing a delay.
struct SignalOnOutput {
    std::string text;
    int signal_number;
};

// `arguments[0]` is the program's path. `environment` is the whole environment ("NAME=value").
ProcessResult run_process(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                          const std::string& working_folder, int timeout_seconds,
                          const SignalOnOutput* signal_on_output = nullptr);

// The environment of a headless child program: no display or sound device, the preference folder
// (and HOME) at `home`, and the sanitizer and library-path settings of this process passed on.
// No search path and no session bus, so dialogs and message boxes fail at once.
std::vector<std::string> headless_child_environment(const std::string& home);
