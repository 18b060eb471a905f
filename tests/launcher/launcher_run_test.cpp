// The launcher program run as a child process, headless, with stand-in modules beside it.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "launcher/desktop.hpp"
#include "tests/support/temp_folder.hpp"
#include "tests/support/subprocess.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace fs = std::filesystem;

namespace {

constexpr int guard_seconds = 60;  // only a hang guard; a run takes well under a second

using LogLine = std::map<std::string, std::string>;

class LauncherRun : public ::testing::Test {
protected:
    // Copies a launcher program into the scratch folder under its own name.
    void install_program(const char* program, const std::string& name) {
        fs::copy_file(program, folder.path() / name, fs::copy_options::overwrite_existing);
    }
    // Copies a stand-in module into the scratch folder under a module's file name.
    void install_module(const char* stub, const char* module_file) {
        fs::copy_file(stub, folder.path() / module_file, fs::copy_options::overwrite_existing);
    }
    // The usual set-up: `launcher` and a working stand-in for every module.
    void install_launcher() {
        install_program(LAUNCHER_PROGRAM, "launcher");
        for (int mode = 1; mode < mode_count; ++mode) install_module(STUB_RUN_MODE_MODULE, modules[mode]);
    }

    // Writes the synthetic test disc, or an image without the boot file.
    void write_disc(const std::string& relative, bool with_boot_file = true) {
        const fs::path path = folder.path() / relative;
        fs::create_directories(path.parent_path());
        iso::Image image = test_disc::build_test_disc();
        if (!with_boot_file) image = iso::Image{{{"OTHER.BIN;1", {1, 2, 3}}}};
        ASSERT_TRUE(iso::save_file(path.string(), iso::build_image(image)));
    }

    fs::path preference_folder() const { return folder.path() / "IlkRoVan" / "IlkRoVan"; }
    fs::path preference(const char* name) const { return preference_folder() / name; }
    void write_preference(const char* name, const std::string& bytes) {
        fs::create_directories(preference_folder());
        ASSERT_TRUE(write_file(preference(name), bytes));
    }

    ProcessResult run(const std::string& program, std::vector<std::string> arguments,
                      const std::vector<std::string>& extra_environment = {}) {
        arguments.insert(arguments.begin(), (folder.path() / program).string());
        // A minimal environment: no display, no session bus and no programs on a search path,
        // so the file dialog and the message box fail at once instead of waiting for a user.
        // The dummy video driver lets windows move (the off-screen one cannot); one chain test
        // also runs on the off-screen driver.
        std::vector<std::string> environment = headless_child_environment(folder.path().string());
        environment.push_back("STUB_LOG=" + log_path().string());
        for (const auto& entry : extra_environment) {
            const std::string name = entry.substr(0, entry.find('=') + 1);
            std::erase_if(environment, [&](const std::string& e) { return e.starts_with(name); });
            environment.push_back(entry);
        }
        ProcessResult result = run_process(arguments, environment, folder.path().string(), guard_seconds);
        EXPECT_TRUE(result.started);
        EXPECT_FALSE(result.timed_out);
        return result;
    }

    fs::path log_path() const { return folder.path() / "stub.log"; }
    // One record per call of the stand-in module.
    std::vector<LogLine> module_calls() const {
        std::vector<LogLine> calls;
        std::istringstream in(read_file(log_path()));
        std::string line;
        while (std::getline(in, line)) {
            LogLine fields;
            std::istringstream parts(line);
            std::string part;
            while (std::getline(parts, part, '|')) {
                const auto equals = part.find('=');
                fields[part.substr(0, equals)] = part.substr(equals + 1);
            }
            calls.push_back(fields);
        }
        return calls;
    }

    TempFolder folder;
};

ino_t inode_of(const fs::path& path) {
    struct stat info{};
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

struct CheckCase {
    const char* name;
    const char* program;      // LAUNCHER_PROGRAM or EMBER_LAUNCHER_PROGRAM
    const char* stub;         // nullptr: no module at all
    const char* module_file;  // the name the stub gets
    int exit_code;
    bool export_missing;
};

TEST_F(LauncherRun, CheckInstallLoadsTheFirstModuleAndItsExport) {
    const CheckCase cases[] = {
        {"module with export", LAUNCHER_PROGRAM, STUB_RUN_MODE_MODULE, modules[1], 0, false},
        {"module missing", LAUNCHER_PROGRAM, nullptr, nullptr, 1, false},
        {"module without export", LAUNCHER_PROGRAM, STUB_NO_EXPORT_MODULE, modules[1], 1, true},
        {"ember launcher, ember module", EMBER_LAUNCHER_PROGRAM, STUB_RUN_MODE_MODULE, modules[2], 0, false},
        {"ember launcher, play module only", EMBER_LAUNCHER_PROGRAM, STUB_RUN_MODE_MODULE, modules[1], 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int mode = 1; mode < mode_count; ++mode) fs::remove(folder.path() / modules[mode]);
        install_program(c.program, "program");
        if (c.stub) install_module(c.stub, c.module_file);

        const ProcessResult result = run("program", {"--check-install"});
        EXPECT_EQ(result.exit_code, c.exit_code);
        if (c.exit_code == 0) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_NE(result.err.find("Could not load game module: "), std::string::npos) << result.err;
        }
        if (c.export_missing) {
            EXPECT_NE(result.err.find("pc_run_mode"), std::string::npos) << result.err;
        }
        // No mode ran, and SDL's preference folder was never asked for.
        EXPECT_FALSE(fs::exists(log_path()));
        EXPECT_FALSE(fs::exists(folder.path() / "IlkRoVan"));
    }
}

TEST_F(LauncherRun, TwoArgumentsPrintTheUsage) {
    install_launcher();
    write_disc("a.iso");
    const ProcessResult result = run("launcher", {"a.iso", "a.iso"});
    EXPECT_EQ(result.exit_code, 1);
    const std::string program = (folder.path() / "launcher").string();
    EXPECT_NE(result.err.find("Usage: " + program + " [retail PS2 ISO]"), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(log_path()));
    EXPECT_FALSE(fs::exists(folder.path() / "IlkRoVan"));
}

TEST_F(LauncherRun, ARelativeDiscPathIsHandedOnAsGivenAndStoredAbsolute) {
    install_launcher();
    write_disc("discs/game.iso");
    const ProcessResult result = run("launcher", {"discs/game.iso"});
    EXPECT_EQ(result.exit_code, 0) << result.err;

    const auto calls = module_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at("disc"), "discs/game.iso");
    EXPECT_EQ(read_file(preference("disc-path")), (folder.path() / "discs/game.iso").string());
    EXPECT_EQ(folder_names(preference_folder()), (std::vector<std::string>{"disc-path", "window-placement"}));
}

struct ChainCall {
    int mode;
    const char* title;
};

TEST_F(LauncherRun, ModesFollowTheChainWithTheirModulesAndTitles) {
    struct ChainCase {
        const char* name;
        const char* program;
        const char* next;
        std::vector<ChainCall> calls;
        const char* video = "SDL_VIDEO_DRIVER=dummy";
        // Mesa's EGL, loaded behind the off-screen driver's window surface, leaks and is unloaded
        // before the leak check could name it; address checks stay on.
        const char* leaks = "ASAN_OPTIONS=detect_leaks=1";
    };
    const ChainCase cases[] = {
        {"launcher, Ivory Crown after the first edition", LAUNCHER_PROGRAM, "STUB_NEXT=1:4,4:0",
         {{1, "Quellmarch Ilk-Ro-Van"}, {4, "Quellmarch Ilk-Ro-Van - Ivory Crown"}}},
        {"launcher, every mode once", LAUNCHER_PROGRAM, "STUB_NEXT=1:3,3:2,2:4,4:0",
         {{1, "Quellmarch Ilk-Ro-Van"},
          {3, "Quellmarch Ilk-Ro-Van - Gallery"},
          {2, "Quellmarch Ilk-Ro-Van - Ember Crown"},
          {4, "Quellmarch Ilk-Ro-Van - Ivory Crown"}}},
        {"ember launcher", EMBER_LAUNCHER_PROGRAM, "STUB_NEXT=", {{2, "Quellmarch Ilk-Ro-Van - Ember Crown"}}},
        {"launcher on the off-screen video driver", LAUNCHER_PROGRAM, "STUB_NEXT=1:4,4:0",
         {{1, "Quellmarch Ilk-Ro-Van"}, {4, "Quellmarch Ilk-Ro-Van - Ivory Crown"}},
         "SDL_VIDEO_DRIVER=offscreen", "ASAN_OPTIONS=detect_leaks=0"},
    };
    install_launcher();
    write_disc("game.iso");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log_path());
        install_program(c.program, "program");
        const ProcessResult result = run("program", {"game.iso"}, {c.next, c.video, c.leaks});
        EXPECT_EQ(result.exit_code, 0) << result.err;

        const auto calls = module_calls();
        ASSERT_EQ(calls.size(), c.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            SCOPED_TRACE(i);
            const int mode = c.calls[i].mode;
            EXPECT_EQ(calls[i].at("mode"), std::to_string(mode));
            EXPECT_EQ(calls[i].at("title"), c.calls[i].title);
            // The full path that was loaded: modes 1 and 4 both load the first edition's module.
            EXPECT_EQ(calls[i].at("module"), (folder.path() / modules[mode]).string());
            EXPECT_EQ(calls[i].at("disc"), "game.iso");
            EXPECT_EQ(calls[i].at("quick"), preference("quick.state").string());
        }
    }
}

TEST_F(LauncherRun, AStoredPathEqualToTheArgumentIsNotRewritten) {
    install_launcher();
    write_disc("game.iso");
    const std::string absolute = (folder.path() / "game.iso").string();
    write_preference("disc-path", absolute);
    const ino_t before = inode_of(preference("disc-path"));
    ASSERT_NE(before, 0u);

    const ProcessResult result = run("launcher", {absolute});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    ASSERT_EQ(module_calls().size(), 1u);
    // A rewrite renames a new file over the old one, which changes the inode.
    EXPECT_EQ(inode_of(preference("disc-path")), before);
    EXPECT_EQ(read_file(preference("disc-path")), absolute);
}

TEST_F(LauncherRun, AStoredPathThatDiffersFromTheArgumentIsReplaced) {
    install_launcher();
    write_disc("game.iso");
    write_disc("old/other.iso");
    write_preference("disc-path", (folder.path() / "old/other.iso").string());

    const ProcessResult result = run("launcher", {"game.iso"});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    EXPECT_EQ(read_file(preference("disc-path")), (folder.path() / "game.iso").string());
}

TEST_F(LauncherRun, WithoutAnArgumentAUsableStoredPathIsPlayedAsStored) {
    install_launcher();
    write_disc("game.iso");
    // Stored as the user's own path text; the launcher hands it on unchanged and keeps the file.
    const std::string stored = (folder.path() / "." / "game.iso").string();
    write_preference("disc-path", stored);
    const ino_t before = inode_of(preference("disc-path"));

    const ProcessResult result = run("launcher", {});
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const auto calls = module_calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at("disc"), stored);
    EXPECT_EQ(inode_of(preference("disc-path")), before);
}

TEST_F(LauncherRun, ADiscWithoutTheBootFileStopsTheGame) {
    install_launcher();
    write_disc("no-boot.iso", false);
    ASSERT_TRUE(write_file(folder.path() / "notes.iso", "not a disc image\n"));
    for (const char* disc : {"no-boot.iso", "notes.iso", "missing.iso"}) {
        SCOPED_TRACE(disc);
        const ProcessResult result = run("launcher", {disc});
        EXPECT_EQ(result.exit_code, 1);
        const std::string message = std::string("Game stopped. Could not open the Ilk-Ro-Van disc at ") + disc;
        EXPECT_NE(result.err.find(message), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(log_path()));
        EXPECT_FALSE(fs::exists(preference("disc-path")));
        // The placement is still saved on the way out.
        EXPECT_TRUE(fs::exists(preference("window-placement")));
    }
}

TEST_F(LauncherRun, AFailedPreferenceWriteWarnsLeavesNoTemporaryFileAndPlayGoesOn) {
    struct WriteCase {
        const char* blocked;  // the preference made a non-empty folder, so the rename fails
        const char* warning;
    };
    const WriteCase cases[] = {
        {"disc-path", "Could not save the disc location"},
        {"window-placement", "Could not save the window placement"},
    };
    install_launcher();
    write_disc("game.iso");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blocked);
        fs::remove_all(preference_folder());
        fs::remove(log_path());
        fs::create_directories(preference(c.blocked) / "occupied");

        const ProcessResult result = run("launcher", {"game.iso"});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        EXPECT_NE(result.err.find(c.warning), std::string::npos) << result.err;
        EXPECT_EQ(module_calls().size(), 1u);
        for (const auto& name : folder_names(preference_folder())) {
            EXPECT_FALSE(name.ends_with(".tmp")) << name;
        }
        EXPECT_TRUE(fs::is_directory(preference(c.blocked) / "occupied"));
    }
}

TEST_F(LauncherRun, TheWindowPlacementIsRestoredAndSavedAtExit) {
    struct PlacementCase {
        const char* stored;  // nullptr: no file
        const char* seen;    // the window's geometry as the module sees it, "x y w h"; nullptr: any
        int width, height;
        const char* saved = nullptr;  // nullptr: the geometry seen, not maximised, not full screen
    };
    const PlacementCase cases[] = {
        {nullptr, nullptr, 768, 576},
        {"100 120 640 480 0 0\n", "100 120 640 480", 640, 480},
        {" 90\t80 700\n500 0 0", "90 80 700 500", 700, 500},
        {"10 20 0 480 0 0\n", nullptr, 768, 576},    // width 0: ignored
        {"10 20 640 480 0\n", nullptr, 768, 576},    // five numbers: ignored
        // Full screen on the dummy display; the normal geometry is kept to return to.
        {"100 120 640 480 0 1\n", "0 0 1024 768", 1024, 768, "100 120 640 480 0 1\n"},
    };
    install_launcher();
    write_disc("game.iso");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        fs::remove_all(preference_folder());
        fs::remove(log_path());
        if (c.stored) write_preference("window-placement", c.stored);

        const ProcessResult result = run("launcher", {"game.iso"});
        EXPECT_EQ(result.exit_code, 0) << result.err;
        const auto calls = module_calls();
        ASSERT_EQ(calls.size(), 1u);
        const std::string size = std::to_string(c.width) + " " + std::to_string(c.height);
        if (c.seen) {
            EXPECT_EQ(calls[0].at("rect"), c.seen);
        }
        const std::string& seen = calls[0].at("rect");
        EXPECT_TRUE(seen.ends_with(" " + size)) << seen;

        // Written at exit as "x y w h maximised full-screen\n", with the geometry the window had.
        EXPECT_EQ(read_file(preference("window-placement")), c.saved ? c.saved : seen + " 0 0\n");
    }
}

TEST_F(LauncherRun, AFailingModuleOrAnUnknownNextModeStopsTheGame) {
    struct FailCase {
        std::vector<std::string> environment;
        std::size_t calls;
        const char* message;
    };
    const FailCase cases[] = {
        {{"STUB_FAIL=1"}, 1, "Game stopped. stub module failed in mode 1"},
        {{"STUB_NEXT=1:4", "STUB_FAIL=4"}, 2, "Game stopped. stub module failed in mode 4"},
        {{"STUB_NEXT=1:5"}, 1, "Game stopped. A game module asked for mode 5, which does not exist"},
        {{"STUB_NEXT=1:-1"}, 1, "Game stopped. A game module asked for mode -1, which does not exist"},
    };
    install_launcher();
    write_disc("game.iso");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        fs::remove(log_path());
        const ProcessResult result = run("launcher", {"game.iso"}, c.environment);
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(module_calls().size(), c.calls);
        EXPECT_TRUE(fs::exists(preference("window-placement")));
    }
}

TEST_F(LauncherRun, AMissingModuleStopsTheGame) {
    install_program(LAUNCHER_PROGRAM, "launcher");
    write_disc("game.iso");
    const ProcessResult result = run("launcher", {"game.iso"});
    EXPECT_EQ(result.exit_code, 1);
    EXPECT_NE(result.err.find("Game stopped. "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(modules[1]), std::string::npos) << result.err;
}

// Headless, the file dialog cannot open: the launcher ends with a failure rather than waiting.
TEST_F(LauncherRun, WithoutAnyDiscPathTheDialogIsAskedAndItsFailureEndsTheGame) {
    install_launcher();
    write_disc("no-boot.iso", false);
    for (const char* stored : {static_cast<const char*>(nullptr), "missing.iso", "no-boot.iso"}) {
        SCOPED_TRACE(stored ? stored : "(nothing stored)");
        fs::remove_all(preference_folder());
        if (stored) write_preference("disc-path", (folder.path() / stored).string());

        const ProcessResult result = run("launcher", {});
        EXPECT_EQ(result.exit_code, 1);
        EXPECT_NE(result.err.find("Game stopped. "), std::string::npos) << result.err;
        EXPECT_FALSE(fs::exists(log_path()));
        EXPECT_TRUE(fs::exists(preference("window-placement")));
    }
}

}  // namespace
