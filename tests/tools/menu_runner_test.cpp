// The front-end menu in the headless runner: from the title, START, the main page, the arcade
// page and GAME START reach the ship select, with the game's start date from the runner's fixed
// calendar; two runs of each edition give one digest.
#include <filesystem>
#include <fstream>
#include <future>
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

struct RunnerRun {
    ProcessResult process;
    std::string digest;
};

TEST(MenuRunner, TitleStartArcadeAndGameStartRepeatTheirDigestInBothEditions) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("menu.txt");
    std::ofstream(script, std::ios::binary) << script_text;
    struct Edition {
        const char* name;
        const char* mode;
    };
    const Edition editions[] = {{"play", "1"}, {"ember", "2"}};
    std::vector<std::future<RunnerRun>> runs;
    for (int i = 0; i < 4; ++i) {
        const Edition& e = editions[i / 2];
        const std::string home = temp.file("home-" + std::to_string(i));
        std::filesystem::create_directories(home);
        runs.push_back(std::async(std::launch::async, [&e, home, &disc, &script] {
            RunnerRun r;
            r.process = run_headless_runner({"--edition", e.name, "--mode", e.mode, "--disc", disc, "--frames", frames,
                                             "--script", script},
                                            home, home, guard_seconds);
            r.digest = runner_digest(r.process.out);
            return r;
        }));
    }
    std::vector<RunnerRun> results;
    for (auto& run : runs) results.push_back(run.get());
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(editions[e].name);
        for (const RunnerRun* r : {&results[2 * e], &results[2 * e + 1]}) {
            EXPECT_FALSE(r->process.timed_out);
            EXPECT_EQ(r->process.exit_code, 0) << r->process.err;
            EXPECT_EQ(r->digest.size(), 16u) << r->process.out;
        }
        EXPECT_EQ(results[2 * e].digest, results[2 * e + 1].digest);
        EXPECT_EQ(results[2 * e].process.out, results[2 * e + 1].process.out);
        EXPECT_NE(results[2 * e].process.out.find("--date [4][5][12][34][56]\n"), std::string::npos)
            << results[2 * e].process.out;
    }
}

}  // namespace
