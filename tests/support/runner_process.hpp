#pragma once
// The headless runner as a child program, the way its tests run it: headless, with its
// preference folder in a home of the test's own, and the digest that its last line gives. For the
// test programs whose build names the runner in HEADLESS_RUNNER_PROGRAM.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// A run of the runner and the digest its output ends with (empty without one).
struct RunnerOutcome {
    ProcessResult process;
    std::string digest;
};

// Runs the runner once for each list of arguments, all side by side, each with a home and
// working folder of its own ("<home_prefix>N" in `folder`, made here). The outcomes come in the
// order of the lists.
inline std::vector<RunnerOutcome> run_headless_runners_side_by_side(
    const std::vector<std::vector<std::string>>& argument_lists, const std::filesystem::path& folder,
    int guard_seconds, const std::string& home_prefix = "home-") {
    std::vector<std::future<RunnerOutcome>> runs;
    for (std::size_t i = 0; i < argument_lists.size(); ++i) {
        const std::string home = (folder / (home_prefix + std::to_string(i))).string();
        std::filesystem::create_directories(home);
        runs.push_back(std::async(std::launch::async, [&arguments = argument_lists[i], home, guard_seconds] {
            RunnerOutcome r;
            r.process = run_headless_runner(arguments, home, home, guard_seconds);
            r.digest = runner_digest(r.process.out);
            return r;
        }));
    }
    std::vector<RunnerOutcome> outcomes;
    for (auto& run : runs) outcomes.push_back(run.get());
    return outcomes;
}

// The two editions as the runner names them, each with its mode.
struct RunnerEdition {
    const char* name;
    const char* mode;
};
inline constexpr RunnerEdition runner_editions[2] = {{"play", "1"}, {"ember", "2"}};

// Each edition twice, the four runs side by side: outcomes 0 and 1 are the play edition's, 2 and 3
// the ember edition's. `arguments(e)` gives edition e's arguments after "--edition NAME --mode
// MODE".
inline std::vector<RunnerOutcome> run_each_edition_twice(const std::function<std::vector<std::string>(int)>& arguments,
                                                         const std::filesystem::path& folder, int guard_seconds,
                                                         const std::string& home_prefix = "home-") {
    std::vector<std::vector<std::string>> lists;
    for (int i = 0; i < 4; ++i) {
        const RunnerEdition& e = runner_editions[i / 2];
        std::vector<std::string> list = {"--edition", e.name, "--mode", e.mode};
        const std::vector<std::string> rest = arguments(i / 2);
        list.insert(list.end(), rest.begin(), rest.end());
        lists.push_back(std::move(list));
    }
    return run_headless_runners_side_by_side(lists, folder, guard_seconds, home_prefix);
}

// Each edition twice, one run after the other, all four in `folder` as home and working folder:
// outcomes 0 and 1 are the play edition's, 2 and 3 the ember edition's.
inline std::vector<RunnerOutcome> run_each_edition_twice_in_turn(
    const std::function<std::vector<std::string>(int)>& arguments, const std::filesystem::path& folder,
    int guard_seconds) {
    std::vector<RunnerOutcome> outcomes;
    for (int i = 0; i < 4; ++i) {
        const RunnerEdition& e = runner_editions[i / 2];
        std::vector<std::string> list = {"--edition", e.name, "--mode", e.mode};
        const std::vector<std::string> rest = arguments(i / 2);
        list.insert(list.end(), rest.begin(), rest.end());
        RunnerOutcome r;
        r.process = run_headless_runner(list, folder.string(), folder.string(), guard_seconds);
        r.digest = runner_digest(r.process.out);
        outcomes.push_back(std::move(r));
    }
    return outcomes;
}

// A run that ended in time, with status 0 and a digest.
inline void expect_runner_success(const RunnerOutcome& r) {
    EXPECT_FALSE(r.process.timed_out);
    EXPECT_EQ(r.process.exit_code, 0) << r.process.err;
    EXPECT_EQ(r.digest.size(), 16u) << r.process.out;
}

// Two runs of the same input: both succeed, with one digest.
inline void expect_runs_alike(const RunnerOutcome& first, const RunnerOutcome& second) {
    expect_runner_success(first);
    expect_runner_success(second);
    EXPECT_EQ(first.digest, second.digest);
}
