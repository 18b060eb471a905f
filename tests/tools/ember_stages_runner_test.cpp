// A second-edition game from the first stage's boss through all five stages in the headless
// runner (a long case, run by hand: `ctest -L long`): the ship holds its shot and is kept
// invincible; each stage ends with its tally and clear bonus, and after the fifth the ending hands
// over to the second round. Two runs agree frame by frame.
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

// The second round begins some 39,000 frames in.
constexpr const char* frames = "41000";

// The lines of the run that are not state digests, and the digests in frame order.
struct RunLines {
    std::vector<std::string> lines;
    std::vector<std::string> digests;
};
RunLines split(const std::string& out) {
    RunLines run;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("state-digest ", 0) == 0) {
            run.digests.push_back(line);
        } else {
            run.lines.push_back(line);
        }
    }
    return run;
}

TEST(EmberStagesRunner, AllFiveStagesFromTheFirstBossToTheSecondRoundTwiceAlike) {
    TempFolder temp;
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
    const std::string script = temp.file("shot.txt");
    std::ofstream(script, std::ios::binary) << "0 0 0080\n";
    std::vector<std::future<ProcessResult>> runs;
    for (int i = 0; i < 2; ++i) {
        const std::string home = temp.file("home-" + std::to_string(i));
        std::filesystem::create_directories(home);
        runs.push_back(std::async(std::launch::async, [home, &disc, &script] {
            return run_headless_runner({"--edition", "ember", "--mode", "2", "--disc", disc, "--frames", frames,
                                        "--boss-start", "1", "--script", script, "--invincible", "--state-digests"},
                                       home, home, 3000);
        }));
    }
    std::vector<RunLines> results;
    for (auto& run : runs) {
        const ProcessResult r = run.get();
        EXPECT_FALSE(r.timed_out);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        results.push_back(split(r.out));
    }
    // Between two stages the stage clear prints the scores as the old stage ends and the next
    // begins, four times; after the last stage the ending hands over to the second round.
    const RunLines& r = results[0];
    std::size_t at = 0;
    for (int stage = 1; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        for (const char* line : {"end sco1up", "begin sco1up"}) {
            while (at < r.lines.size() && r.lines[at].rfind(line, 0) != 0) ++at;
            ASSERT_LT(at, r.lines.size()) << line;
            ++at;
        }
    }
    while (at < r.lines.size() && r.lines[at] != "ember round[1]") ++at;
    ASSERT_LT(at, r.lines.size()) << "the ending hands over to the second round";
    const auto ends = std::count_if(r.lines.begin(), r.lines.begin() + static_cast<std::ptrdiff_t>(at),
                                    [](const std::string& line) { return line.rfind("end sco1up", 0) == 0; });
    EXPECT_EQ(ends, 4) << "five stages in the first round";
    EXPECT_FALSE(r.digests.empty());
    EXPECT_EQ(results[0].lines, results[1].lines);
    ASSERT_EQ(results[0].digests.size(), results[1].digests.size());
    for (std::size_t i = 0; i < results[0].digests.size(); ++i)
        ASSERT_EQ(results[0].digests[i], results[1].digests[i]) << "first difference";
}

}  // namespace
