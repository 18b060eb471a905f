/*
 * Checks window placement in three steps: reading the saved text, bringing an off-screen rectangle
 * back, and restoring and saving a real hidden window. The text holds x, y, width, height, a
 * maximised flag and a full-screen flag. pc_restore_window applies it and starts an event watch
 * that keeps a WindowPlacement up to date; pc_save_window ends the watch and writes the record
 * back as text. The window tests therefore restore first, change the window, sync it, and save
 * last.
 */
#include "launcher/window_placement.hpp"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

// SDL_Rect lives in the global namespace, so its comparison and printing must too.
static bool operator==(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Lets a failed comparison print a rectangle as {100 120 640 480} rather than as raw bytes.
static std::ostream& operator<<(std::ostream& out, const SDL_Rect& r) {
    return out << '{' << r.x << ' ' << r.y << ' ' << r.w << ' ' << r.h << '}';
}

namespace {

// The rectangle and flags count only when accepted is true; refused rows leave them empty.
struct ParseCase {
    const char* text;
    bool accepted;
    SDL_Rect rect;
    bool maximised, full_screen;
};

TEST(PlacementParse, ReadsSixNumbersOrNothing) {
    // Any white space separates the numbers, and text after the sixth is ignored. Width and height
    // must be positive, and the far edges must fit in 32 bits: 2147483000 + 1000 is 2147484000,
    // past 2147483647, so that row is refused. The lowest int is written as -2147483647 - 1
    // because 2147483648 alone does not fit an int.
    const ParseCase cases[] = {
        {"100 120 640 480 0 0\n", true, {100, 120, 640, 480}, false, false},
        {"  -20\t30\n800  600 1 1", true, {-20, 30, 800, 600}, true, true},
        {"1 2 3 4 7 -1", true, {1, 2, 3, 4}, true, true},  // any non-zero flag counts as set
        {"+5 6 7 8 0 1 trailing", true, {5, 6, 7, 8}, false, true},
        {"10 20 0 480 0 0\n", false, {}, false, false},    // width 0
        {"10 20 640 -1 0 0\n", false, {}, false, false},   // negative height
        {"10 20 640 480 0\n", false, {}, false, false},    // five numbers
        {"", false, {}, false, false},
        {"x 20 640 480 0 0", false, {}, false, false},
        {"10 20 640 480 0 -", false, {}, false, false},
        {"2147483648 0 10 10 0 0", false, {}, false, false},          // past 32 bits
        {"-2147483648 0 10 10 0 0", true, {-2147483647 - 1, 0, 10, 10}, false, false},
        {"2147483000 0 1000 10 0 0", false, {}, false, false},        // right edge past 32 bits
        {"0 2147483000 10 1000 0 0", false, {}, false, false},        // bottom edge past 32 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each row, so a value left by the row before cannot pass for a parsed one.
        PlacementText parsed{};
        ASSERT_EQ(placement_parse(c.text, &parsed), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(parsed.rect, c.rect);
        EXPECT_EQ(parsed.maximised, c.maximised);
        EXPECT_EQ(parsed.full_screen, c.full_screen);
    }
    PlacementText parsed{};
    EXPECT_FALSE(placement_parse(nullptr, &parsed));
}

struct RestoreCase {
    const char* name;
    SDL_Rect stored, usable, restored;
};

TEST(PlacementRestoredRect, OffScreenComesBackCentredOverlappingStays) {
    // A rectangle at x -639 and 640 wide ends at 1 and still overlaps; at -640 it ends at 0 and is
    // off screen. Off-screen ones are first cut to the usable size, then centred: 640x480 goes to
    // (1920 - 640) / 2 = 640 and (1040 - 480) / 2 = 280, while 2500x400 becomes 1920 wide at 0,
    // 320.
    const SDL_Rect desk{0, 0, 1920, 1040};
    // A display left of the main one, so its origin must be added after halving: (1280 - 641) / 2
    // is 319, and -1280 + 319 gives -961.
    const SDL_Rect left{-1280, 0, 1280, 1024};
    const RestoreCase cases[] = {
        {"inside", {100, 120, 640, 480}, desk, {100, 120, 640, 480}},
        {"half off the right edge", {1600, 100, 640, 480}, desk, {1600, 100, 640, 480}},
        {"one pixel on screen", {-639, -479, 640, 480}, desk, {-639, -479, 640, 480}},
        {"larger than the screen but overlapping", {-100, -100, 4000, 3000}, desk, {-100, -100, 4000, 3000}},
        {"just touching the left edge", {-640, 0, 640, 480}, desk, {640, 280, 640, 480}},
        {"far below", {0, 5000, 640, 480}, desk, {640, 280, 640, 480}},
        {"off and too wide", {5000, 0, 2500, 400}, desk, {0, 320, 1920, 400}},
        {"off and too large", {5000, 5000, 2500, 1200}, desk, {0, 0, 1920, 1040}},
        {"odd margins halve toward zero", {5000, 0, 641, 481}, left, {-961, 271, 641, 481}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(placement_restored_rect(c.stored, c.usable), c.restored);
    }
}

// A hidden window, as the launcher creates it, on SDL's dummy video driver, which (unlike the
// off-screen one) lets windows move.
class PlacementWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its video driver during SDL_Init, so the hint has to come first.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("placement", 768, 576,
                                  SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIGH_PIXEL_DENSITY);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
    // Ends the event watch as well as returning the text, so a test calls it after its last change
    // to the window. The buffer has room to spare: four numbers of up to 11 characters, two flags,
    // five spaces, a newline and the terminator make 53 bytes.
    std::string saved() {
        char text[96];
        EXPECT_TRUE(pc_save_window(&placement, text, sizeof text));
        return text;
    }
    // SDL chooses where a new window goes, so the position is read from the window, while the
    // expected size comes from the caller.
    std::string created_position_text(int w, int h) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        return std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h) +
               " 0 0\n";
    }

    SDL_Window* window = nullptr;
    // A member rather than a local, so the record still exists when TearDown destroys the window,
    // even if a test never saved and the watch is still on.
    WindowPlacement placement{};
};

TEST_F(PlacementWindow, WithoutATextTheCreatedGeometryIsKept) {
    ASSERT_TRUE(pc_restore_window(&placement, window, nullptr));
    EXPECT_EQ(placement.window, window);
    EXPECT_EQ(saved(), created_position_text(768, 576));
}

TEST_F(PlacementWindow, IgnoredTextsKeepTheCreatedSize) {
    for (const char* text : {"10 20 0 480 0 0\n", "10 20 640 480 0\n"}) {
        SCOPED_TRACE(text);
        // The previous round's save left a filled record, which must not be mistaken for this
        // round's result.
        placement = WindowPlacement{};
        pc_restore_window(&placement, window, text);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        EXPECT_EQ(w, 768);
        EXPECT_EQ(h, 576);
        EXPECT_EQ(saved(), created_position_text(768, 576));
    }
}

TEST_F(PlacementWindow, AStoredPlacementIsAppliedAndSavedBack) {
    pc_restore_window(&placement, window, "100 120 640 480 0 0\n");
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    // Round brackets keep the commas inside one macro argument; braces would split it.
    EXPECT_EQ(SDL_Rect(x, y, w, h), SDL_Rect(100, 120, 640, 480));
    EXPECT_EQ(saved(), "100 120 640 480 0 0\n");
}

TEST_F(PlacementWindow, AnOffScreenPlacementComesBackOnTheNearestDisplay) {
    const SDL_Rect stored{-30000, -30000, 5000, 300};
    SDL_Rect usable{};
    ASSERT_TRUE(SDL_GetDisplayUsableBounds(SDL_GetDisplayForRect(&stored), &usable)) << SDL_GetError();
    // The arithmetic is tested above, so this test is about restoring with the right display's
    // usable area.
    const SDL_Rect expected = placement_restored_rect(stored, usable);
    ASSERT_EQ(expected.w, usable.w);  // the case really is shrunk

    pc_restore_window(&placement, window, "-30000 -30000 5000 300 0 0");
    // The record takes the corrected rectangle at once, not the stored one.
    EXPECT_EQ(SDL_Rect(placement.x, placement.y, placement.width, placement.height), expected);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    EXPECT_EQ(w, expected.w);
    EXPECT_EQ(h, expected.h);
}

TEST_F(PlacementWindow, TheEventWatchFollowsTheWindowUntilSaved) {
    pc_restore_window(&placement, window, "100 120 640 480 0 0\n");
    ASSERT_TRUE(SDL_SetWindowSize(window, 500, 400));
    ASSERT_TRUE(SDL_SetWindowPosition(window, 30, 40));
    // Waits for the size and position changes to take effect. SDL calls event watches as events
    // are queued, so no event loop is needed before reading the record.
    SDL_SyncWindow(window);
    EXPECT_EQ(SDL_Rect(placement.x, placement.y, placement.width, placement.height), SDL_Rect(30, 40, 500, 400));
    EXPECT_EQ(saved(), "30 40 500 400 0 0\n");

    // Saving stops the watch: the record no longer changes.
    ASSERT_TRUE(SDL_SetWindowSize(window, 300, 200));
    SDL_SyncWindow(window);
    EXPECT_EQ(placement.width, 500);
    EXPECT_EQ(placement.height, 400);
}

TEST_F(PlacementWindow, FullScreenKeepsTheNormalGeometryToReturnTo) {
    pc_restore_window(&placement, window, "100 120 640 480 0 1\n");
    // SDL holds back full screen while a window is hidden, so it must be shown before the flag can
    // be checked.
    ASSERT_TRUE(SDL_ShowWindow(window));
    SDL_SyncWindow(window);
    ASSERT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    // If the sizes were equal, the later return to 640x480 would prove nothing. Zero positions
    // leave just the size to compare.
    ASSERT_NE(SDL_Rect(0, 0, w, h), SDL_Rect(0, 0, 640, 480));  // the full-screen size differs

    // Leaving full screen returns to the stored normal geometry, given before full screen was set.
    ASSERT_TRUE(SDL_SetWindowFullscreen(window, false));
    SDL_SyncWindow(window);
    int x = 0, y = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &x, &y);
    EXPECT_EQ(SDL_Rect(x, y, w, h), SDL_Rect(100, 120, 640, 480));

    // Going full screen while running: the record keeps the geometry from before.
    ASSERT_TRUE(SDL_SetWindowSize(window, 500, 400));
    SDL_SyncWindow(window);
    ASSERT_TRUE(SDL_SetWindowFullscreen(window, true));
    SDL_SyncWindow(window);
    // The size is the 500x400 set while windowed, the position is still the restored one, and the
    // last flag records full screen.
    EXPECT_EQ(saved(), "100 120 500 400 0 1\n");
}

TEST_F(PlacementWindow, ATextThatDoesNotFitIsRefused) {
    pc_restore_window(&placement, window, "100 120 640 480 0 0\n");
    // The text needs 20 characters and a terminator, so 8 bytes must give a failure, not a
    // shortened text.
    char text[8];
    EXPECT_FALSE(pc_save_window(&placement, text, sizeof text));
}

}  // namespace
