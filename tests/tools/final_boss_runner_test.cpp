// The stage-5 boss start in the headless runner: the simulation game fights all forms of the
// final boss, and the same start twice gives one digest in both editions. The long cases (run by
// hand, `ctest -L long`) fight all forms to the stage clear (ember-mode's third form: the twins and
// their attacks) and load a quick-state saved in the twin form.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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
    const std::vector<RunnerOutcome> outcomes = run_each_edition_twice_in_turn(
        [&disc](int) { return std::vector<std::string>{"--disc", disc, "--frames", "240", "--boss-start", "5"}; },
        temp.path(), guard_seconds);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(runner_editions[e].name);
        expect_runs_alike(outcomes[2 * e], outcomes[2 * e + 1]);
    }
}

// A ship holding its shot and kept invincible beats all three forms and the stage clear begins
// (play-mode near frame 33300: the forms' fights are long; ember-mode, with the twins, near 12460);
// twice per edition, the four runs side by side. In ember-mode the twins attack in their order:
// the stinger, attack C, attack B, the stinger again, then the jet and the rage as their hit points
// fall.
TEST(FinalBossRunner, AllFormsToTheStageClearTwiceInBothEditions) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("shot.txt");
    std::ofstream(script, std::ios::binary) << "0 0 0080\n";
    const std::vector<RunnerOutcome> outcomes = run_each_edition_twice(
        [&](int) {
            return std::vector<std::string>{"--disc", disc, "--frames", "40000", "--boss-start", "5", "--script", script,
                                            "--invincible", "--until-stage-clear"};
        },
        temp.path(), 3000);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(runner_editions[e].name);
        expect_runs_alike(outcomes[2 * e], outcomes[2 * e + 1]);
        for (const ProcessResult* r : {&outcomes[2 * e].process, &outcomes[2 * e + 1].process}) {
            EXPECT_NE(r->out.find("stage clear "), std::string::npos) << "all forms beaten";
            if (e == 1) {
                std::size_t at = 0;
                for (const char* line : {"att doku1\natt doku2\n", "att c1\natt c2\n", "att b1\natt b2\n",
                                         "att doku1\natt doku2\n", "att jet1\natt jet2\n", "att hak1\natt hak2\n"}) {
                    at = r->out.find(line, at);
                    ASSERT_NE(at, std::string::npos) << line << r->out;
                    ++at;
                }
                EXPECT_LT(at, r->out.find("stage clear ")) << "the twins attack before the stage clear";
            } else {
                EXPECT_EQ(r->out.find("att "), std::string::npos) << "play-mode has no twins";
            }
        }
    }
}

// The twins' fight saved with F1 (frame 7900, the stinger under way) and loaded with F2 60 frames
// later: the state digests after the load repeat those after the save, frame for frame.
TEST(FinalBossRunner, TwinQuickStateLoadRepeatsTheDigestsAfterItsSave) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    // The runner's virtual sound device plays 735 or 736 effect samples a field by a field count
    // of its own, which no state holds: its pattern repeats every 200 fields. A load that many
    // fields after the save mixes the voices it restores as the saved run did; at another distance
    // a voice's sample phase differs now and then by one output sample, which the digests see.
    constexpr int save = 7900, load = save + 200, compared = 40;
    const std::string script = temp.file("shot.txt");
    std::ofstream(script, std::ios::binary)
        << "0 0 0080\n" << save << " key F1\n" << load << " key F2\n";
    const ProcessResult r = run_headless_runner(
        {"--edition", "ember", "--mode", "2", "--disc", disc, "--frames", std::to_string(load + compared),
         "--boss-start", "5", "--script", script, "--invincible", "--state-digests", "--quick-state",
         temp.file("quick.state")},
        temp.path().string(), temp.path().string(), 3000);
    EXPECT_FALSE(r.timed_out);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    ASSERT_NE(r.out.find("quick-state " + std::to_string(save) + " F1 ok"), std::string::npos) << r.out;
    ASSERT_NE(r.out.find("quick-state " + std::to_string(load) + " F2 ok"), std::string::npos) << r.out;
    const std::size_t twins = r.out.find("att doku1\n");
    ASSERT_NE(twins, std::string::npos);
    EXPECT_LT(twins, r.out.find("quick-state " + std::to_string(save))) << "saved in the twin form";
    std::map<int, std::string> digests;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string word, digest;
        int frame = 0;
        if (fields >> word >> frame >> digest && word == "state-digest") digests[frame] = digest;
    }
    for (int k = 0; k < compared; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(digests.count(save + k) != 0 && digests.count(load + k) != 0);
        EXPECT_EQ(digests[load + k], digests[save + k]);
    }
    EXPECT_NE(digests[save + compared / 2], digests[save]) << "the fight goes on between the digests";
}

}  // namespace
