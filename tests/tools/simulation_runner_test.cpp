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
    struct Edition {
        const char* name;
        const char* mode;
    };
    for (const Edition& e : {Edition{"play", "1"}, Edition{"ember", "2"}}) {
        SCOPED_TRACE(e.name);
        std::vector<std::string> digests;
        for (int run = 0; run < 2; ++run) {
            // The task ends some 110 frames after the boot (frame 47); the run stops soon after.
            const ProcessResult r = run_headless_runner(
                {"--edition", e.name, "--mode", e.mode, "--disc", disc, "--frames", "170", "--simulation-task", "2"},
                temp.path().string(), temp.path().string(), guard_seconds);
            EXPECT_FALSE(r.timed_out);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            const std::size_t line = r.out.find("simulation ended ");
            ASSERT_NE(line, std::string::npos) << r.out;
            const std::string ended = r.out.substr(line, r.out.find('\n', line) - line);
            EXPECT_NE(ended.find(" p1 0 p2 1 rank 255 boss 1 loop 1"), std::string::npos) << ended;
            digests.push_back(runner_digest(r.out));
            EXPECT_EQ(digests.back().size(), 16u) << r.out;
        }
        EXPECT_EQ(digests[0], digests[1]);
    }
}

}  // namespace
