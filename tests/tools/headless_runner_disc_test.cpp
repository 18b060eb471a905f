// A disc the run cannot start on ends the runner's run with the reason instead of searching for
// ever, through the runner module's own start-up, and leaves nothing behind: under the
// sanitizers a leak would show in the runner's error stream.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/runner_process.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

void expect_refused(const TempFolder& temp, const std::string& disc, const std::string& reason) {
    for (const char* edition : {"play", "ember"}) {
        SCOPED_TRACE(edition);
        const ProcessResult r = run_headless_runner({"--edition", edition, "--disc", disc, "--frames", "10"},
                                                    temp.path().string(), temp.path().string(), 120);
        ASSERT_TRUE(r.started);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 1);
        EXPECT_NE(r.err.find("could not start the run: " + reason), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
    }
}

TEST(HeadlessRunnerDisc, AMissingFileEndsTheRunWithItsPath) {
    TempFolder temp;
    iso::Image tree = test_disc::build_test_disc();
    const auto before = tree.files.size();
    std::erase_if(tree.files, [](const iso::File& f) { return f.path == "REP/SP09.DAT;1"; });
    ASSERT_EQ(tree.files.size(), before - 1);
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(tree)));
    expect_refused(temp, disc, "Could not find a file on the disc: \\REP\\SP09.DAT;1");
}

TEST(HeadlessRunnerDisc, AnImageThatIsNoDiscIsRefusedAtTheDrive) {
    TempFolder temp;
    std::vector<std::uint8_t> bytes = iso::build_image(test_disc::build_test_disc());
    // The primary volume descriptor (sector 16) loses its "CD001".
    std::fill_n(bytes.begin() + 16 * 2048, 8, std::uint8_t{0});
    const std::string disc = temp.file("damaged.iso");
    ASSERT_TRUE(iso::save_file(disc, bytes));
    expect_refused(temp, disc, "Could not open the disc image " + disc);
}

}  // namespace
