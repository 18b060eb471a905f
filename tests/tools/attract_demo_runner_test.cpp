// The attract sequence in the headless runner from the boot into its demo: play-mode's free-play
// cycle reaches the demo, which reads the first demo replay from the test disc (its playback is
// followed by demo_replays_runner_test); ember-mode's sequence never reaches a
// demo: from the card check it loads the first stage and opens the menu, where it stays. Two runs
// of each edition give one digest and one output.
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

constexpr int guard_seconds = 180;
// The free-play cycle reaches the demo at frame 2079.
constexpr const char* play_frames = "2150";
constexpr const char* ember_frames = "700";

// The steps of the "attract step STEP FRAME" lines, in order.
std::vector<int> steps_of(const std::string& out) {
    std::vector<int> steps;
    const std::string tag = "attract step ";
    for (std::size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1)) {
        if (at != 0 && out[at - 1] != '\n') continue;
        steps.push_back(std::stoi(out.substr(at + tag.size())));
    }
    return steps;
}

TEST(AttractDemoRunner, TheCycleIntoTheDemoRepeatsItsDigestInBothEditions) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::vector<RunnerOutcome> results = run_each_edition_twice(
        [&disc](int e) {
            return std::vector<std::string>{"--disc", disc, "--frames", e == 0 ? play_frames : ember_frames,
                                            "--attract-steps"};
        },
        temp.path(), guard_seconds);
    for (int e = 0; e < 2; ++e) {
        SCOPED_TRACE(runner_editions[e].name);
        expect_runs_alike(results[2 * e], results[2 * e + 1]);
        EXPECT_EQ(results[2 * e].process.out, results[2 * e + 1].process.out);
        const std::string& out = results[2 * e].process.out;
        EXPECT_NE(out.find("attract step 17 "), std::string::npos) << out;
        const std::size_t demo = out.find("attract step 5 ");
        if (e == 0) {
            ASSERT_NE(demo, std::string::npos) << out;
            EXPECT_NE(out.find("repdat load start", demo), std::string::npos) << out;
            EXPECT_NE(out.find("repdat load end", demo), std::string::npos) << out;
        } else {
            EXPECT_EQ(demo, std::string::npos) << out;
            EXPECT_EQ(steps_of(out), (std::vector<int>{0, 17, 3, 15})) << out;
        }
    }
}

}  // namespace
