#pragma once
// The headless runner as a child program, the way its tests run it: headless, with its
// preference folder in a home of the test's own, and the digest that its last line gives. For the
// test programs whose build names the runner in HEADLESS_RUNNER_PROGRAM.

#include <string>
#include <vector>

#include "tests/support/subprocess.hpp"

#ifndef HEADLESS_RUNNER_PROGRAM
#error "HEADLESS_RUNNER_PROGRAM must name the headless runner program"
#endif

// Runs the runner with `arguments` (those after the program) in `working_folder`, its home and
// preference folder at `home`; `extra_environment` adds "NAME=value" entries.
inline ProcessResult run_headless_runner(std::vector<std::string> arguments, const std::string& home,
                                         const std::string& working_folder, int guard_seconds,
                                         const std::vector<std::string>& extra_environment = {}) {
    arguments.insert(arguments.begin(), HEADLESS_RUNNER_PROGRAM);
    std::vector<std::string> environment = headless_child_environment(home);
    environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
    return run_process(arguments, environment, working_folder, guard_seconds);
}

// The digest of a run's output: the 16 characters of its last line when that line is "digest "
// and them; empty otherwise (a run that failed or stopped before the end prints none).
inline std::string runner_digest(const std::string& out) {
    const std::size_t last = out.rfind('\n', out.empty() ? 0 : out.size() - 2);
    const std::string line = out.substr(last == std::string::npos ? 0 : last + 1);
    if (line.rfind("digest ", 0) == 0 && line.size() == 7 + 16 + 1 && line.back() == '\n') return line.substr(7, 16);
    return {};
}
