// A disc that lacks a file the game locates at boot ends the run with the file's path instead of
// searching for ever, through the runner module's own start-up.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/subprocess.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace {

TEST(HeadlessRunnerDisc, AMissingFileEndsTheRunWithItsPath) {
    TempFolder temp;
    iso::Image tree = test_disc::build_test_disc();
    const auto before = tree.files.size();
    std::erase_if(tree.files, [](const iso::File& f) { return f.path == "REP/SP09.DAT;1"; });
    ASSERT_EQ(tree.files.size(), before - 1);
    const std::string disc = temp.file("disc.iso");
    ASSERT_TRUE(iso::save_file(disc, iso::build_image(tree)));

    const std::vector<std::string> env = headless_child_environment(temp.path().string());
    for (const char* edition : {"play", "ember"}) {
        SCOPED_TRACE(edition);
        const ProcessResult r = run_process(
            {HEADLESS_RUNNER_PROGRAM, "--edition", edition, "--disc", disc, "--frames", "10"}, env,
            temp.path().string(), 120);
        ASSERT_TRUE(r.started);
        EXPECT_FALSE(r.timed_out);
        EXPECT_NE(r.exit_code, 0);
        EXPECT_NE(r.err.find("Could not find a file on the disc: \\REP\\SP09.DAT;1"), std::string::npos) << r.err;
    }
}

}  // namespace
