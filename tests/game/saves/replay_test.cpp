// The replay header clear and the begin step that ends every unpaused game step.
#include "game/saves/replay.hpp"

#include <cstdint>

#include <gtest/gtest.h>

#include "game/play/game_flow.hpp"

namespace replay_test_cases {

class Replay : public testing::Test {
protected:
    void TearDown() override {
        g_game_mode = 0;
        g_simulation_active = 0;
        g_replay_begin_pending = 0;
        g_replay_mode = 0;
        g_replay_buffer_state = 0;
    }
};

// Words 1 to 4 are player 1's ship type and doll and player 2's; 255 marks a side absent.
TEST_F(Replay, HeaderClearMarksBothSidesAbsentAndZeroesTheRest) {
    for (std::uint16_t& word : g_replay_header) word = 0xABCD;
    replay_header_clear();
    for (std::size_t w = 0; w < REPLAY_HEADER_BYTES / 2; ++w) {
        SCOPED_TRACE(w);
        EXPECT_EQ(g_replay_header[w], w >= 1 && w <= 4 ? 255 : 0);
    }
}

struct BeginCase {
    const char* name;
    std::uint8_t game_mode, simulation;
    std::uint8_t pending_after, mode_after, buffer_after;
};
// Before the step: a start pending, recording (mode 1), the buffer idle (0).
constexpr BeginCase begin_cases[] = {
    {"game mode 2 records nothing: the start is dropped, the buffer armed", 2, 0, 0, 0, 2},
    {"game mode 2 drops it during a practice run too", 2, 1, 0, 0, 2},
    {"a practice run drops only the pending start", 0, 1, 0, 1, 0},
    {"otherwise the start is taken; a buffer that is not armed begins nothing", 0, 0, 0, 1, 0},
};

TEST_F(Replay, BeginStepDropsStartsWhereNoReplayMayRun) {
    for (const BeginCase& c : begin_cases) {
        SCOPED_TRACE(c.name);
        g_game_mode = c.game_mode;
        g_simulation_active = c.simulation;
        g_replay_begin_pending = 1;
        g_replay_mode = 1;
        g_replay_buffer_state = 0;
        EXPECT_EQ(replay_begin_pending(), 0);
        EXPECT_EQ(g_replay_begin_pending, c.pending_after);
        EXPECT_EQ(g_replay_mode, c.mode_after);
        EXPECT_EQ(g_replay_buffer_state, c.buffer_after);
    }
}

}  // namespace replay_test_cases
