// The stage-5 boss start in the headless runner: the simulation game fights all forms of the
// final boss, and the same start twice gives one digest in both editions. A long case (run by
// hand, `ctest -L long`) fights all three forms to the stage clear.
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

// A ship holding its shot and kept invincible beats all three forms and the stage clear begins
// (near frame 33300: the forms' fights are long); twice per edition, the four runs side by side.
TEST(FinalBossRunner, AllFormsToTheStageClearTwiceInBothEditions) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("shot.txt");
    std::ofstream(script, std::ios::binary) << "0 0 0080\n";
    const struct {
        const char* edition;
        const char* mode;
    } editions[] = {{"play", "1"}, {"ember", "2"}};
    std::vector<std::future<ProcessResult>> runs;
    for (int i = 0; i < 4; ++i) {
        const auto& e = editions[i / 2];
        const std::string home = temp.file("home-" + std::to_string(i));
        std::filesystem::create_directories(home);
        runs.push_back(std::async(std::launch::async, [&e, home, &disc, &script] {
            return run_headless_runner({"--edition", e.edition, "--mode", e.mode, "--disc", disc, "--frames", "40000",
                                        "--boss-start", "5", "--script", script, "--invincible", "--until-stage-clear"},
                                       home, home, 3000);
        }));
    }
    std::vector<ProcessResult> results;
    for (auto& run : runs) results.push_back(run.get());
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(editions[e].edition);
        for (const ProcessResult* r : {&results[2 * e], &results[2 * e + 1]}) {
            EXPECT_FALSE(r->timed_out);
            EXPECT_EQ(r->exit_code, 0) << r->err;
            EXPECT_NE(r->out.find("stage clear "), std::string::npos) << "all forms beaten";
        }
        EXPECT_FALSE(runner_digest(results[2 * e].out).empty());
        EXPECT_EQ(runner_digest(results[2 * e].out), runner_digest(results[2 * e + 1].out));
    }
}

}  // namespace
