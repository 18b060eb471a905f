#include "game/runtime/main.hpp"

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "platform/frame/mode.hpp"

namespace main_test_cases {

struct LaunchCase {
    int index;
    int play_mode, ember_mode;  // the mode each edition asks for
};

// ember-mode has no Ivory Crown edition: its index 3 falls back to play-mode like any other.
constexpr LaunchCase launch_cases[] = {
    {0, 3, 3}, {1, 2, 2}, {2, 1, 1}, {3, 4, 1}, {4, 1, 1}, {-1, 1, 1}, {255, 1, 1},
};

TEST(ExecutableLaunch, AsksForTheModeOfTheEdition) {
    for (const auto& c : launch_cases) {
        SCOPED_TRACE(c.index);
        game_request_mode(0);
        EXPECT_EQ(executable_launch(c.index), 0);
        EXPECT_EQ(game_take_mode_request(), edition::ember ? c.ember_mode : c.play_mode);
        EXPECT_EQ(game_take_mode_request(), 0) << "taking the request clears it";
    }
}

TEST(ExecutableLaunch, TheLastRequestOfAFrameWins) {
    executable_launch(0);
    executable_launch(1);
    EXPECT_EQ(game_take_mode_request(), 2);
}

}  // namespace main_test_cases
