// The stage-1 boss in the headless runner: a game started at its boss (--boss-start 1), run on
// past the end of its entrance, gives the same digest every time, in both editions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 120;

TEST(Stage1BossRunner, ABossStartRepeatsItsDigestInBothEditions) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    // 700 frames: the boss comes in and its entrance is over, its first normal mode runs.
    const std::vector<RunnerOutcome> outcomes = run_each_edition_twice_in_turn(
        [&disc](int) { return std::vector<std::string>{"--disc", disc, "--frames", "700", "--boss-start", "1"}; },
        temp.path(), guard_seconds);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(runner_editions[e].name);
        expect_runs_alike(outcomes[2 * e], outcomes[2 * e + 1]);
    }
}

}  // namespace
