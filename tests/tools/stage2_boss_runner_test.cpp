// The stage-2 boss fought to its end in the headless runner: a game started at its boss
// (--boss-start 2) whose ship holds the shot button and never moves beats the boss, and the stage
// clear follows; the same run twice gives one digest, in both editions (in ember-mode with its
// larger bullet pool and its own collision). The ship is kept invincible (--invincible), so that
// a still ship outlives the boss's fire.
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

// The four runs go side by side; each is some 4000 frames of a boss fight.
constexpr int guard_seconds = 600;
// The stage clear begins near frame 4000; the run ends there.
constexpr char frames[] = "9000";

struct RunnerRun {
    ProcessResult process;
    std::string digest;
};

// The frame printed in "stage clear FRAME", or -1 without one.
int stage_clear_frame(const std::string& out) {
    const std::size_t at = out.find("stage clear ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 12));
}

TEST(Stage2BossRunner, AShipHoldingItsShotBeatsTheBossAndTheStageClearFollows) {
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
        runs.push_back(std::async(std::launch::async, [&e, home, &disc, &script] {
            RunnerRun r;
            r.process = run_headless_runner({"--edition", e.name, "--mode", e.mode, "--disc", disc, "--frames", frames,
                                             "--boss-start", "2", "--script", script, "--invincible",
                                             "--until-stage-clear"},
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

}  // namespace
