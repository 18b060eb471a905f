// The front-end menu in the headless runner. play-mode: from the title, START, the main page, the
// arcade page and GAME START reach the ship select, with the game's start date from the runner's
// fixed calendar; two runs give one digest. ember-mode: once the attract sequence has opened the
// menu, EXIT's "はい" asks for play-mode in its 32nd frame and GAME START dates the game; SYSTEM
// OPTION's DEFAULT puts a changed value back before the page returns to the main page.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 120;

// The boot's card check and automatic load of an empty card take the first 383 frames. Then
// START during the ranking leaves for the title, START on the title opens the menu, circle on
// ARCADE MODE, circle on GAME START. In frame 1079 the menu's leave fade has ended and the
// attract sequence has chosen its ship select step; the run ends some frames into the ship
// choice.
constexpr const char* script_text =
    "830 0 0800\n832 0 0000\n"
    "900 0 0800\n902 0 0000\n"
    "980 0 0020\n982 0 0000\n"
    "1060 0 0020\n1062 0 0000\n";
constexpr const char* frames = "1140";

TEST(MenuRunner, TitleStartArcadeAndGameStartRepeatTheirDigest) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("menu.txt");
    std::ofstream(script, std::ios::binary) << script_text;
    const std::vector<std::string> arguments = {"--edition", "play", "--mode", "1", "--disc", disc, "--frames", frames,
                                                "--script", script};
    const std::vector<RunnerOutcome> results =
        run_headless_runners_side_by_side({arguments, arguments}, temp.path(), guard_seconds);
    expect_runs_alike(results[0], results[1]);
    EXPECT_EQ(results[0].process.out, results[1].process.out);
    EXPECT_NE(results[0].process.out.find("--date [4][5][12][34][56]\n"), std::string::npos) << results[0].process.out;
}

// The frame in which the attract sequence's step became `step` ("attract step STEP FRAME"), or -1.
int attract_step_frame(const std::string& out, int step) {
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        int s = 0;
        unsigned frame = 0;
        if (std::sscanf(line.c_str(), "attract step %d %u", &s, &frame) == 2 && s == step) return static_cast<int>(frame);
    }
    return -1;
}

// The lines of script_text up to a few frames after the menu opened in `frame` (what brings the
// edition to its menu, with the release of the press that opened it), then `extra`.
std::string script_until(int frame, const std::string& extra) {
    std::istringstream lines(script_text);
    std::string line, kept;
    while (std::getline(lines, line)) {
        if (std::stoi(line) <= frame + 10) kept += line + "\n";
    }
    return kept + extra;
}

TEST(MenuRunner, EmberExitAsksForPlayModeAndGameStartDatesTheGame) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string home = temp.path().string();
    const auto run = [&](const std::string& name, const std::string& text, int frame_count, bool steps) {
        const std::string script = temp.file(name);
        std::ofstream(script, std::ios::binary) << text;
        std::vector<std::string> arguments = {"--edition", "ember", "--mode", "2", "--disc", disc, "--frames",
                                              std::to_string(frame_count), "--script", script};
        if (steps) arguments.push_back("--attract-steps");
        return run_headless_runner(arguments, home, home, guard_seconds);
    };
    // Where the menu opens: the attract sequence's step 15.
    const ProcessResult first = run("open.txt", script_text, 1100, true);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const int menu = attract_step_frame(first.out, 15);
    ASSERT_GE(menu, 0) << first.out;

    // EXIT by cross, "はい" (left, circle): play-mode is asked for in the 32nd frame counting the
    // answer's.
    const int answer = menu + 110;
    std::ostringstream exit_lines;
    exit_lines << menu + 80 << " 0 0040\n" << menu + 82 << " 0 0000\n" << menu + 100 << " 0 8000\n" << menu + 102
               << " 0 0000\n" << answer << " 0 0020\n" << answer + 2 << " 0 0000\n";
    const ProcessResult exit = run("exit.txt", script_until(menu, exit_lines.str()), menu + 200, false);
    EXPECT_FALSE(exit.timed_out);
    EXPECT_EQ(exit.exit_code, 0) << exit.err;
    EXPECT_NE(exit.err.find("the game asked for mode 1 at frame " + std::to_string(answer + 31) + ";"),
              std::string::npos)
        << exit.err;
    EXPECT_NE(exit.out.find("kidou"), std::string::npos) << exit.out;

    // GAME START by circle on the first row.
    std::ostringstream start_lines;
    start_lines << menu + 80 << " 0 0020\n" << menu + 82 << " 0 0000\n";
    const ProcessResult start = run("start.txt", script_until(menu, start_lines.str()), menu + 160, false);
    EXPECT_FALSE(start.timed_out);
    EXPECT_EQ(start.exit_code, 0) << start.err;
    EXPECT_NE(start.out.find("--date [4][5][12][34][56]\n"), std::string::npos) << start.out;
    EXPECT_EQ(start.err.find("asked for mode"), std::string::npos) << start.err;
}

// The whole of a file, or "" when it cannot be read.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// SYSTEM OPTION opened from the ember menu, one value changed, DEFAULT applied and the page left
// by cross: two runs give one digest. Changing MAP DISPLAY or BGM SELECT before DEFAULT ends in
// the same game state (the quick state that F1 saves after the return), since DEFAULT puts both
// back; without DEFAULT the change stays.
TEST(MenuRunner, EmberSystemOptionDefaultReturnsToTheMainPageWithOneDigest) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const auto run = [&](const std::string& name, const std::string& text, int frame_count, bool steps) {
        const std::string script = temp.file(name + ".txt");
        std::ofstream(script, std::ios::binary) << text;
        const std::string home = temp.file("home-" + name);
        std::filesystem::create_directories(home);
        std::vector<std::string> arguments = {"--edition", "ember", "--mode", "2", "--disc", disc, "--frames",
                                              std::to_string(frame_count), "--script", script};
        if (steps) arguments.push_back("--attract-steps");
        arguments.push_back("--quick-state");
        arguments.push_back(temp.file(name + ".state"));
        return run_headless_runner(arguments, home, home, guard_seconds);
    };
    const ProcessResult first = run("open", script_text, 1100, true);
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const int menu = attract_step_frame(first.out, 15);
    ASSERT_GE(menu, 0) << first.out;

    // One press every 6 frames from menu + 80: down twice and circle open SYSTEM OPTION; after its
    // slide-in, `before` downs, right, `after` downs reach DEFAULT (row 12, row 8 passed over),
    // circle applies it (or a frame without buttons stands in for it) and cross leaves; F1 40
    // frames later, on the main page.
    int saved_at = 0;
    const auto script_for = [&](int before, int after, bool apply) {
        std::ostringstream lines;
        int at = menu + 80;
        const auto press = [&](const char* buttons) {
            lines << at << " 0 " << buttons << "\n" << at + 2 << " 0 0000\n";
            at += 6;
        };
        press("4000");
        press("4000");
        press("0020");
        at += 80;
        for (int i = 0; i < before; ++i) press("4000");
        press("2000");
        for (int i = 0; i < after; ++i) press("4000");
        press(apply ? "0020" : "0000");
        press("0040");
        saved_at = at + 40;
        lines << saved_at << " key F1\n";
        return script_until(menu, lines.str());
    };
    const struct {
        const char* name;
        int before, after;
        bool apply;
    } cases[] = {{"map-1", 4, 6, true}, {"map-2", 4, 6, true}, {"bgm", 5, 5, true}, {"kept", 4, 6, false}};
    std::vector<std::string> scripts;
    for (const auto& c : cases) scripts.push_back(script_for(c.before, c.after, c.apply));
    std::vector<std::future<ProcessResult>> runs;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        runs.push_back(std::async(std::launch::async, [&run, &scripts, &cases, i, saved_at] {
            return run(cases[i].name, scripts[i], saved_at + 2, false);
        }));
    }
    std::vector<ProcessResult> results;
    for (auto& r : runs) results.push_back(r.get());
    std::vector<std::string> states;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const ProcessResult& r = results[i];
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(runner_digest(r.out).size(), 16u) << r.out;
        EXPECT_NE(r.out.find("quick-state " + std::to_string(saved_at) + " F1 ok\n"), std::string::npos) << r.out;
        states.push_back(file_bytes(temp.file(std::string(cases[i].name) + ".state")));
        EXPECT_FALSE(states.back().empty());
    }
    EXPECT_EQ(runner_digest(results[0].out), runner_digest(results[1].out));
    EXPECT_EQ(results[0].out, results[1].out);
    EXPECT_TRUE(states[0] == states[2]) << "DEFAULT puts MAP DISPLAY and BGM SELECT back alike";
    EXPECT_FALSE(states[0] == states[3]) << "without DEFAULT, MAP DISPLAY stays OFF";
}

}  // namespace
