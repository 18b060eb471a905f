// Stage bosses fought to their end in the headless runner: a game started at the boss
// (--boss-start N) whose ship holds the shot button and never moves beats it, and the stage clear
// follows; the same run twice gives one digest, in both editions (in ember-mode with its larger
// bullet pool and its own collision). The ship is kept invincible (--invincible): without that
// the boss's fire takes all of a still ship's lives long before the boss goes, and with nobody
// left the fight cannot end (the boss keeps its last hit points and its time limit restarts).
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

// The four runs of a fight go side by side; the longest is some 6700 frames.
constexpr int guard_seconds = 600;

struct RunnerRun {
    ProcessResult process;
    std::string digest;
};

// The frame printed in "stage clear FRAME", or -1 without one.
int stage_clear_frame(const std::string& out) {
    const std::size_t at = out.find("stage clear ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 12));
}

struct Fight {
    const char* boss_start;
    // The stage clear begins before this frame; the run ends there.
    const char* frames;
};

class BossFightRunner : public ::testing::TestWithParam<Fight> {};

TEST_P(BossFightRunner, AShipHoldingItsShotBeatsTheBossAndTheStageClearFollows) {
    const Fight fight = GetParam();
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("shot.txt");
    std::ofstream(script, std::ios::binary) << "0 0 0080\n";  // square: the default shot button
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
        runs.push_back(std::async(std::launch::async, [&e, home, &disc, &script, fight] {
            RunnerRun r;
            r.process = run_headless_runner({"--edition", e.name, "--mode", e.mode, "--disc", disc, "--frames",
                                             fight.frames, "--boss-start", fight.boss_start, "--script", script,
                                             "--invincible", "--until-stage-clear"},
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
            EXPECT_GT(stage_clear_frame(r->process.out), 0) << "the boss is beaten and the stage clear begins";
        }
        EXPECT_EQ(results[2 * e].digest, results[2 * e + 1].digest);
        EXPECT_EQ(stage_clear_frame(results[2 * e].process.out), stage_clear_frame(results[2 * e + 1].process.out));
    }
}

// Stage 2's clear begins near frame 4000; stage 4's boss goes through its first form, its second
// form and its rage, and its clear begins near frame 6600.
INSTANTIATE_TEST_SUITE_P(Stages, BossFightRunner, ::testing::Values(Fight{"2", "9000"}, Fight{"4", "9000"}),
                         [](const ::testing::TestParamInfo<Fight>& fight) {
                             return std::string("Stage") + fight.param.boss_start;
                         });

}  // namespace
