#include "launcher/desktop.hpp"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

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

}  // namespace
