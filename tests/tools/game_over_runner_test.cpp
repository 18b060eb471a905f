// A whole game's end in the headless runner: a one-player game whose ships are taken at once
// (--take-ships, the test seam; the test stages have no enemies), the continue countdown running
// out, GAME OVER and the name entry, back to the attract sequence's after-game step 18; two runs
// of each edition give one digest.
#include <filesystem>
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
constexpr const char* take_at = "60";
constexpr const char* frames = "900";

TEST(GameOverRunner, AGameOutOfShipsReachesTheAfterGameStepWithOneDigestInBothEditions) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::vector<RunnerOutcome> results = run_each_edition_twice(
        [&disc](int) {
            return std::vector<std::string>{"--disc", disc, "--frames", frames, "--game", "0:2", "--take-ships", take_at};
        },
        temp.path(), guard_seconds);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(runner_editions[e].name);
        expect_runs_alike(results[2 * e], results[2 * e + 1]);
        for (const RunnerOutcome* r : {&results[2 * e], &results[2 * e + 1]}) {
            EXPECT_NE(r->process.out.find("ships taken "), std::string::npos) << r->process.out;
            EXPECT_NE(r->process.out.find("attract step 18 "), std::string::npos) << r->process.out;
            // A one-player game on the first edition's default settings without a continue
            // qualifies for a password (the second edition's defaults differ).
            if (e == 0) {
                EXPECT_NE(r->process.out.find("-----pass word ok!!---[1]---\n"), std::string::npos) << r->process.out;
            }
        }
        EXPECT_EQ(results[2 * e].process.out, results[2 * e + 1].process.out);
    }
}

}  // namespace
