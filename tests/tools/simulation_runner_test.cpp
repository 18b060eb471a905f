// The simulation game in the headless runner: the simulation task started with player 2's start
// bit alone (--simulation-task 2) gives the game to player 2 on its fixed rules, stops itself once
// the stage doors are open, and two runs give one digest, in both editions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 120;

TEST(SimulationRunner, PlayerTwosSimulationGameRepeatsItsDigestInBothEditions) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    // The task ends some 110 frames after the boot (frame 47); the run stops soon after.
    const std::vector<RunnerOutcome> outcomes = run_each_edition_twice_in_turn(
        [&disc](int) { return std::vector<std::string>{"--disc", disc, "--frames", "170", "--simulation-task", "2"}; },
        temp.path(), guard_seconds);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(runner_editions[e].name);
        expect_runs_alike(outcomes[2 * e], outcomes[2 * e + 1]);
        for (const RunnerOutcome* r : {&outcomes[2 * e], &outcomes[2 * e + 1]}) {
            const std::string& out = r->process.out;
            const std::size_t line = out.find("simulation ended ");
            ASSERT_NE(line, std::string::npos) << out;
            const std::string ended = out.substr(line, out.find('\n', line) - line);
            EXPECT_NE(ended.find(" p1 0 p2 1 rank 255 boss 1 loop 1"), std::string::npos) << ended;
        }
    }
}

}  // namespace
