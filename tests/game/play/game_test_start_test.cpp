// The headless runner's hooks into a game: the stage a started game plays, the ships handed over
// only once the game waits for them, the second loop it goes on in, and what the hooks give or
// take from the sides in play while leaving a side that does not play as it is.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/game.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "game/saves/replay.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace game_test_start_test_cases {

class GameTestStart : public GameFixture {
protected:
    void TearDown() override {
        test_support::GameStart clean;
        input_clear();
        test_support::GameStart::replay_words_clear();
        g_loaded_stage = 0;
    }
    static bool flags_have(int side, std::uint16_t bits) {
        return (arcade_word_read(player_record(side), pr::flags) & bits) != 0;
    }
    // Player 1 alone (ship type 0, power style 2), its ship in play.
    void one_player_in_play() {
        start_game(0, 2);
        frames(10);
        ASSERT_TRUE(flags_have(0, PLAYER_IN_PLAY));
        ASSERT_FALSE(flags_have(1, PLAYER_IN_PLAY));
    }
};

// The stage asked for, held to 0-4; the ships are refused until the game task's first frame has
// it waiting for them, even when the game before was waiting for its own.
TEST_F(GameTestStart, TheGameStartsAtTheStageAskedAndTakesTheShipsOnlyOnceItWaits) {
    const struct {
        int asked, played;
    } cases[] = {{0, 0}, {2, 2}, {4, 4}, {7, 4}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        test_support::GameStart clean;
        task_routine_override(1, [] {});  // no disc: the ground task does nothing
        g_game_flow_paused = 1;           // as a game waiting for its ships leaves it
        g_stage = 3;
        game_test_start(c.asked);
        EXPECT_FALSE(game_test_ships_apply(0, 2, 255, 0)) << "before the game task's first frame";
        frame();
        EXPECT_EQ(g_stage, c.played);
        ASSERT_EQ(g_game_flow_paused, 1);
        EXPECT_TRUE(game_test_ships_apply(0, 2, 255, 0));
        frames(10);
        EXPECT_TRUE(flags_have(0, PLAYER_IN_PLAY));
        EXPECT_EQ(g_stage, c.played);
    }
}

// Held invincibility: a ship hit every frame for 300 frames, longer than any count from 254 down,
// stays in play, its invincibility still held.
TEST_F(GameTestStart, InvincibleShipsOutlastEveryHit) {
    ASSERT_NO_FATAL_FAILURE(one_player_in_play());
    game_test_invincible();
    EXPECT_EQ(arcade_byte_read(player_record(0), pr::invincible), 255);
    EXPECT_EQ(arcade_byte_read(player_record(1), pr::invincible), 0) << "player 2 does not play";
    for (int i = 0; i < 300; ++i) {
        std::uint8_t* rec = player_record(0);
        arcade_word_write(rec, pr::flags, static_cast<std::uint16_t>(arcade_word_read(rec, pr::flags) | PLAYER_HIT));
        frame();
        ASSERT_TRUE(flags_have(0, PLAYER_IN_PLAY)) << "frame " << i;
    }
    EXPECT_FALSE(flags_have(0, PLAYER_DESTROYED_FLAG));
    EXPECT_EQ(arcade_byte_read(player_record(0), pr::invincible), 255);
}

// Player 1 in play loses its ship and its lives and reaches its continue, with the score given;
// player 2, which does not play, keeps its lives, its score and its slot's step.
TEST_F(GameTestStart, TheSidesInPlayLoseTheirShipsAndTakeTheScoreGiven) {
    ASSERT_NO_FATAL_FAILURE(one_player_in_play());
    ASSERT_GT(g_p1_lives, 0);
    g_p2_lives = 3;
    g_p2_score = 0x1234;
    const std::uint16_t p2_step = g_player_slots[1].step;
    game_test_score_set(0x00123450);
    EXPECT_EQ(g_p1_score, 0x00123450u);
    EXPECT_EQ(g_p2_score, 0x1234u);
    game_test_ships_take();
    EXPECT_EQ(g_p1_lives, 0);
    EXPECT_FALSE(flags_have(0, PLAYER_IN_PLAY));
    EXPECT_EQ(g_player_slots[0].step, PLAYER_SLOT_NEXT_SHIP);
    EXPECT_EQ(g_p2_lives, 3);
    EXPECT_EQ(g_player_slots[1].step, p2_step);
    int waited = 0;
    while (arcade_long_get(g_player_slots[0].continue_task) == 0 && waited++ < 200) frame();
    EXPECT_NE(arcade_long_get(g_player_slots[0].continue_task), 0u) << "player 1 at its continue";
    EXPECT_EQ(arcade_long_get(g_player_slots[1].continue_task), 0u) << "no continue for player 2";
    EXPECT_EQ(g_p2_lives, 3);
}

// The second loop: refused while no ship is in play or another stage than 0 is loaded; otherwise
// the game goes on at stage 0 of the second loop through the second-loop select, recording when
// asked (armed, so that the players' first frame begins the part) and not otherwise.
TEST_F(GameTestStart, TheSecondLoopGoesOnAtStage0OnlyFromAShipInPlayOnStage0) {
    start_game(0, 2);
    g_loaded_stage = 0;
    ASSERT_FALSE(flags_have(0, PLAYER_IN_PLAY));
    EXPECT_FALSE(game_test_second_loop_start(true)) << "no ship in play yet";
    EXPECT_EQ(g_loop, 0);
    EXPECT_EQ(game_test_task_types() & (1u << 17), 0u);

    for (const bool record : {false, true}) {
        SCOPED_TRACE(record ? "recording" : "not recording");
        ASSERT_NO_FATAL_FAILURE(one_player_in_play());
        g_loaded_stage = 1;
        EXPECT_FALSE(game_test_second_loop_start(record)) << "stage 1 loaded";
        EXPECT_EQ(g_loop, 0);
        g_loaded_stage = 0;
        test_support::GameStart::replay_words_clear();
        ASSERT_TRUE(game_test_second_loop_start(record));
        EXPECT_EQ(g_stage, 0);
        EXPECT_EQ(g_loop, 1);
        EXPECT_EQ(g_replay_mode, record ? 1 : 0);
        EXPECT_EQ(game_test_task_types(), 0u) << "every task ended";
        frame();
        EXPECT_EQ(game_test_task_types(), 1u << 17) << "the second-loop select";
        int waited = 0;
        while (test_support::GameStart::count_of_type(2) == 0 && waited++ < 600) frame();
        frame();
        ASSERT_TRUE(flags_have(0, PLAYER_IN_PLAY)) << "player 1 launched again";
        EXPECT_EQ(g_stage, 0);
        EXPECT_EQ(g_loop, 1);
        // The frame step then begins the part the players' first frame asked for.
        EXPECT_EQ(g_replay_begin_pending, record ? 1 : 0);
        testing::internal::CaptureStdout();
        replay_begin_pending();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(g_replay_mode_begun, record ? 1 : 0) << "the part begun";
    }
}

// The stage ended as a beaten boss ends it: the stage clear runs from the hook on (not before),
// and the game goes on towards the second stage only once the boss hit tally has ended, which
// holds the next stage's load back by 120 frames (the first edition's frame that sets the stage
// counts one of them; the second edition's stage clear does not count them).
TEST_F(GameTestStart, TheStageClearGoesOnToTheNextStageAfterTheBossTally) {
    ASSERT_NO_FATAL_FAILURE(one_player_in_play());
    EXPECT_FALSE(game_test_stage_clear_running());
    game_test_stage_clear();
    EXPECT_TRUE(game_test_stage_clear_running());
    int waited = 0;
    while (g_stage == 0 && waited++ < 1000) frame();
    EXPECT_EQ(g_stage, 1) << "after " << waited << " frames";
    EXPECT_EQ(g_stage_clear_wait_timer, edition::ember ? 120 : 119) << "the tally's end set the wait";
    EXPECT_TRUE(game_test_stage_clear_running()) << "the ships fly out until the next stage is loaded";
}

}  // namespace game_test_start_test_cases
