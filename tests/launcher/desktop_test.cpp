#include "launcher/desktop.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "launcher/console.hpp"
#include "tests/support/temp_folder.hpp"

namespace {

TEST(ModeTable, EveryModeHasAModuleAndATitle) {
    EXPECT_EQ(modules[0], nullptr);
    EXPECT_EQ(titles[0], nullptr);
    for (int mode = 1; mode < mode_count; ++mode) {
        SCOPED_TRACE(mode);
        ASSERT_NE(modules[mode], nullptr);
        ASSERT_NE(titles[mode], nullptr);
        EXPECT_TRUE(std::string(modules[mode]).ends_with(ILKROVAN_MODULE_SUFFIX));
    }
    // The Ivory Crown edition is the first edition's module run with another mode index.
    EXPECT_STREQ(modules[1], modules[4]);
    EXPECT_STRNE(modules[1], modules[2]);
    EXPECT_STRNE(modules[1], modules[3]);
    EXPECT_STRNE(modules[2], modules[3]);
}

struct DialogCase {
    const char* name;
    std::vector<const char*> list;  // empty: no list at all (the dialog failed)
    const char* path;               // expected chosen path, nullptr for none
    bool cancelled;
};

TEST(DiscSelected, HandsOverTheAnswer) {
    const DialogCase cases[] = {
        {"dialog error", {}, nullptr, false},
        {"nothing chosen", {nullptr}, nullptr, true},
        {"empty first entry", {"", nullptr}, nullptr, true},
        {"one file", {"/discs/game.iso", nullptr}, "/discs/game.iso", false},
        {"first of two", {"relative/first.iso", "/second.iso", nullptr}, "relative/first.iso", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DiscDialogState state{};
        disc_selected(&state, c.list.empty() ? nullptr : c.list.data(), 0);
        EXPECT_EQ(SDL_GetAtomicInt(&state.done), 1);
        EXPECT_EQ(state.cancelled, c.cancelled);
        if (c.path) {
            ASSERT_NE(state.path, nullptr);
            EXPECT_STREQ(state.path, c.path);
            // A copy: SDL frees its list when the callback returns.
            EXPECT_NE(state.path, c.list[0]);
        } else {
            EXPECT_EQ(state.path, nullptr);
        }
        SDL_free(state.path);
    }
}

TEST(SavePreference, WritesTheTextExactlyAndReplacesTheOldFile) {
    TempFolder folder;
    const std::string target = folder.file("disc-path");
    ASSERT_TRUE(write_file(target, "an older and much longer text than the new one\n"));

    ASSERT_TRUE(save_preference(target.c_str(), "/discs/game.iso"));
    EXPECT_EQ(read_file(target), "/discs/game.iso");  // no terminator, no newline
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"disc-path"});
}

TEST(SavePreference, AFailedWriteLeavesNoTemporaryFile) {
    TempFolder folder;
    // The temporary file can be written, but the rename over a non-empty folder fails.
    const std::filesystem::path target = folder.path() / "window-placement";
    std::filesystem::create_directories(target / "occupied");

    EXPECT_FALSE(save_preference(target.string().c_str(), "1 2 3 4 0 0\n"));
    EXPECT_STRNE(SDL_GetError(), "");
    EXPECT_EQ(folder_names(folder.path()), std::vector<std::string>{"window-placement"});
    EXPECT_TRUE(std::filesystem::is_directory(target / "occupied"));
}

TEST(SavePreference, FailsWhenTheFolderIsMissing) {
    TempFolder folder;
    const std::string target = folder.file("missing/disc-path");
    EXPECT_FALSE(save_preference(target.c_str(), "x"));
    EXPECT_TRUE(folder_names(folder.path()).empty());
}

TEST(MessageBoxText, BreaksLongMessagesIntoLinesThatFit) {
    struct Case {
        const char* text;
        std::size_t width;
        const char* expected;
    };
    const Case cases[] = {
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"exactly ten", 11, "exactly ten"},
        {"keep\nbreaks here", 20, "keep\nbreaks here"},
        // A path longer than a line is cut after its last separator that fits.
        {"at /home/user/games/disc.iso", 12, "at\n/home/user/\ngames/\ndisc.iso"},
        // No separator: cut at the width, but never inside a UTF-8 sequence ("\xc3\xa9" is one).
        {"abcd\xc3\xa9" "fgh", 5, "abcd\n\xc3\xa9" "fgh"},
        {"  spaces   between ", 40, "spaces between"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(message_box_text(c.text, c.width), c.expected);
    }
    // The dialog's failure as the launcher words it, with a long folder: no line is wider than 60.
    const std::string message = message_box_text(
        "Could not open a file dialog (File dialog driver unsupported). Start the program with the disc "
        "image's path after its name, for example: launcher /home/someone/a-rather-long-folder-name/"
        "another-folder/ilkrovan.iso");
    std::istringstream lines(message);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 60u) << line;
        ++count;
    }
    EXPECT_GE(count, 3);
}

// Redirected to a file, the standard output still carries each line as it is written: a line
// is there although the process ends without flushing its streams (as a crash would).
TEST(LauncherConsole, StandardOutputIsWrittenLineByLine) {
    TempFolder folder;
    const std::string log = folder.file("log.txt");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!std::freopen(log.c_str(), "w", stdout)) _exit(2);
        launcher_console_attach();
        std::printf("debug line\n");
        std::printf("unfinished");
        _exit(0);  // no flush of the streams
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::ifstream in(log, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, "debug line\n");
}

}  // namespace
