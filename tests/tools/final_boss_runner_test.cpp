// The stage-5 boss start in the headless runner: the simulation game fights all forms of the
// final boss, and the same start twice gives one digest in both editions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

constexpr int guard_seconds = 120;

TEST(FinalBossRunner, TheStageFiveBossStartRepeatsItsDigest) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    // By frame 240 the final boss has entered and runs its entrance.
    const struct {
        const char* edition;
        const char* mode;
    } editions[] = {{"play", "1"}, {"ember", "2"}};
    for (const auto& e : editions) {
        SCOPED_TRACE(e.edition);
        std::string digests[2];
        for (std::string& digest : digests) {
            const ProcessResult r = run_headless_runner(
                {"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "240", "--boss-start", "5"},
                temp.path().string(), temp.path().string(), guard_seconds, {});
            EXPECT_FALSE(r.timed_out);
            ASSERT_EQ(r.exit_code, 0) << r.err;
            digest = runner_digest(r.out);
        }
        EXPECT_FALSE(digests[0].empty());
        EXPECT_EQ(digests[0], digests[1]);
    }
}

}  // namespace
