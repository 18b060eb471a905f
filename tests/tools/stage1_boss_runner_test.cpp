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
    struct Edition {
        const char* name;
        const char* mode;
    };
    for (const Edition& e : {Edition{"play", "1"}, Edition{"ember", "2"}}) {
        SCOPED_TRACE(e.name);
        std::vector<std::string> digests;
        for (int run = 0; run < 2; ++run) {
            // 700 frames: the boss comes in and its entrance is over, its first normal mode runs.
            const ProcessResult r = run_headless_runner(
                {"--edition", e.name, "--mode", e.mode, "--disc", disc, "--frames", "700", "--boss-start", "1"},
                temp.path().string(), temp.path().string(), guard_seconds);
            EXPECT_FALSE(r.timed_out);
            EXPECT_EQ(r.exit_code, 0) << r.err;
            digests.push_back(runner_digest(r.out));
            EXPECT_EQ(digests.back().size(), 16u) << r.out;
        }
        EXPECT_EQ(digests[0], digests[1]);
    }
}

}  // namespace
