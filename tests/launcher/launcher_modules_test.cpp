// The launcher with the real game modules beside it, as a player starts it: headless, closed by
// the system's termination request once the window and renderer exist.
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.hpp"
#include "tests/support/subprocess.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int guard_seconds = 60;

std::vector<std::string> headless_environment(const TempFolder& folder) {
    return headless_child_environment(folder.path().string());
}

TEST(LauncherWithModules, TheInstallationCheckFindsTheGameModules) {
    TempFolder folder;
    for (const char* program : {LAUNCHER_PROGRAM, EMBER_LAUNCHER_PROGRAM}) {
        SCOPED_TRACE(program);
        const ProcessResult result =
            run_process({program, "--check-install"}, headless_environment(folder), folder.path().string(), guard_seconds);
        EXPECT_EQ(result.exit_code, 0) << result.err;
    }
}

TEST(LauncherWithModules, ClosingTheGameEndsTheRunAndTheLauncher) {
    TempFolder folder;
    ASSERT_TRUE(iso::save_file(folder.file("game.iso"), iso::build_image(test_disc::build_test_disc())));
    for (const char* program : {LAUNCHER_PROGRAM, EMBER_LAUNCHER_PROGRAM}) {
        SCOPED_TRACE(program);
        const fs::path placement = folder.path() / "IlkRoVan" / "IlkRoVan" / "window-placement";
        fs::remove(placement);
        // SDL turns the termination signal into a quit event, which the module's frame loop sees.
        const SignalOnOutput close_when_ready{"Presentation:", SIGTERM};
        const ProcessResult result = run_process({program, "game.iso"}, headless_environment(folder),
                                                 folder.path().string(), guard_seconds, &close_when_ready);
        EXPECT_FALSE(result.timed_out);
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_EQ(result.err.find("Game stopped."), std::string::npos) << result.err;
        EXPECT_TRUE(fs::exists(placement));
    }
}

}  // namespace
