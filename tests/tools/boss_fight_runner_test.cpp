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
    const std::vector<RunnerOutcome> results = run_each_edition_twice(
        [&](int) {
            return std::vector<std::string>{"--disc", disc, "--frames", fight.frames, "--boss-start", fight.boss_start,
                                            "--script", script, "--invincible", "--until-stage-clear"};
        },
        temp.path(), guard_seconds);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(runner_editions[e].name);
        expect_runs_alike(results[2 * e], results[2 * e + 1]);
        for (const RunnerOutcome* r : {&results[2 * e], &results[2 * e + 1]}) {
            EXPECT_GT(stage_clear_frame(r->process.out), 0) << "the boss is beaten and the stage clear begins";
        }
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
