// The ship select from the attract sequence's start step: the choices reach the waiting game
// task in launch frame 57, the ships start at the drawn positions in frame 406 and both sides are
// done in 407; the countdown; the doll order; the ship cursor ends; joining; the second-loop
// select.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"
#include "game/frontend/coins.hpp"
#if !EMBER_EDITION
#include "game/frontend/ivory_crown_front.hpp"
#endif
#include "game/frontend/select_screens.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/support/game_start.hpp"
#if EMBER_EDITION
#include "game/edition/white_fade.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#endif

namespace ship_select_test_cases {

using test_support::GameStart;

constexpr std::uint16_t TASK_SHIP_SELECT = 9, TASK_STEP2 = 17, TASK_SIMULATION = 21;
constexpr std::uint16_t SHOT_A = 0x10, MOVE_DOWN = 0x04, MOVE_UP = 0x08, START = 0x8000;

std::uint8_t* record(int side) { return g_ship_select_state + side * SELECT_SIDE_RECORD_SIZE; }
std::uint8_t state(int side) { return arcade_byte_read(record(side), 0); }
bool active(int side) { return arcade_byte_read(record(side), 1) != 0; }
std::uint16_t word(int side, std::size_t off) { return arcade_word_read(record(side), off); }

struct Select : ::testing::Test {
    GameStart game;

    void SetUp() override {
        g_setting_start_round = 0;
        g_setting_coin_mode = 18;
        g_pad_vib_enabled = 0;
        g_input_p1_held = g_input_p2_held = 0;
        g_input_p1_pressed = g_input_p2_pressed = 0;
    }
    void TearDown() override { g_setting_coin_mode = 0; }

    // Attract step 14 with the mask, the select's set-up frame and the frame in which the
    // choices open (which drops any button pressed in it).
    void start(std::uint8_t mask) {
        g_attract_start_mask = mask;
        attract_step_ship_select();
        GameStart::frame();
        GameStart::frame();
    }
    // One frame with these newly pressed buttons.
    static void press(std::uint16_t p1, std::uint16_t p2 = 0) {
        g_input_p1_pressed = p1;
        g_input_p2_pressed = p2;
        GameStart::frame();
        g_input_p1_pressed = g_input_p2_pressed = 0;
    }
};

// Frames until the select task ends, recording launch frame numbers of the hand-offs.
struct LaunchLog {
    int apply_launch_frame = -1, ships_launch_frame = -1, done_launch_frame = -1;
    std::uint32_t pair = 0;  // the launching side's ship as drawn before the start
};

LaunchLog run_launch(int side) {
    LaunchLog log;
    for (int i = 0; i < 700 && log.done_launch_frame < 0; ++i) {
        const std::uint32_t pair = static_cast<std::uint32_t>(word(side, 0x56)) << 16 | word(side, 0x58);
        const std::uint16_t paused = g_game_flow_paused;
        const std::uint16_t started = g_select_ships_started;
        GameStart::frame();
        const int launch = word(side, 0x32);
        if (paused == 1 && g_game_flow_paused == 0) log.apply_launch_frame = launch;
        if (started == 0 && g_select_ships_started == 1) {
            log.ships_launch_frame = launch;
            log.pair = pair;
        }
        if ((!active(0) || state(0) == 8) && (!active(1) || state(1) == 8)) log.done_launch_frame = launch;
    }
    return log;
}

#if !EMBER_EDITION
TEST_F(Select, MasksOneTwoThreeHandTheChoicesOverInFrame57AndStartTheShipsIn406) {
    for (std::uint8_t mask : {1, 2, 3}) {
        SCOPED_TRACE(static_cast<int>(mask));
        GameStart fresh;
        SetUp();
        start(mask);
        EXPECT_EQ(active(0), (mask & 1) != 0);
        EXPECT_EQ(active(1), (mask & 2) != 0);
        EXPECT_EQ(g_replay_mode, 1);
        EXPECT_EQ(g_replay_buffer_state, 2);
        EXPECT_EQ(GameStart::count_of_type(test_support::TASK_GAME), 1);
        EXPECT_EQ(g_game_flow_paused, 1);
        // Player 1 takes ship 1 and its first doll; player 2 ship 0 and its first doll.
        press(MOVE_UP, 0);
        press(SHOT_A, SHOT_A);
        press(SHOT_A, SHOT_A);
        // Player 2's launch runs one frame ahead when both play: player 1 waits for it.
        const int side = (mask & 2) ? 1 : 0;
        ASSERT_EQ(state(side), 7);
        EXPECT_EQ(word(side, 0x32), 1);  // the doll confirm is the first launch frame
        const LaunchLog log = run_launch(side);
        EXPECT_EQ(log.apply_launch_frame, 57);
        EXPECT_EQ(log.ships_launch_frame, 406);
        EXPECT_EQ(log.done_launch_frame, 407);
        EXPECT_EQ(g_p1_ship_type, (mask & 1) ? 2 : 255);
        EXPECT_EQ(g_p1_power_style, (mask & 1) ? 2 : 255);
        EXPECT_EQ(g_p2_ship_type, (mask & 2) ? 0 : 255);
        EXPECT_EQ(g_p2_power_style, (mask & 2) ? 6 : 255);
        EXPECT_EQ(g_player_slots[side].start_long, log.pair >> 16);
        EXPECT_EQ(g_player_slots[side].start_short, log.pair & 0xFFFF);
        // The lift stood at 6216 + 111 + 109 + ... + 3 in the frame before the start.
        if (mask == 1) {
            EXPECT_EQ(log.pair, (0x3600u - 9351u) << 16 | 5312u);
        }
        if (mask == 2) {
            EXPECT_EQ(log.pair, (0x3600u - 9351u) << 16 | 8960u);
        }
        GameStart::frame();
        GameStart::frame();
        EXPECT_EQ(GameStart::count_of_type(TASK_SHIP_SELECT), 0);
    }
}
#endif

#if EMBER_EDITION
// What the simulation task finds at its first call.
SimRules rules_seen;
int simulation_calls = 0;
void simulation_probe() {
    if (simulation_calls++ == 0) rules_seen = g_sim_rules;
}

// The second edition's GAME START (attract step 19) opens the ship select for the sides that
// started; the first doll confirmed fades the screen to white and hands that side's ship type and
// doll value to the simulation task in game mode 2, 255 marking the side that does not play. The
// select stops there: no palettes step, no launch.
TEST_F(Select, TheDollChoiceHandsTheSidesShipAndDollToTheSimulationTaskUnderAWhiteFade) {
    struct Case {
        const char* what;
        std::uint8_t mask;
        std::vector<std::pair<std::uint16_t, std::uint16_t>> presses;  // player 1's, player 2's
        std::int16_t words[4];
        std::int16_t doll;
        int side;
    };
    const Case cases[] = {
        // Player 1: ship 1 (type 2), then from doll 0 up to doll 1 (value 4).
        {"player 1", 1, {{MOVE_UP, 0}, {SHOT_A, 0}, {0, 0}, {MOVE_UP, 0}, {SHOT_A, 0}}, {2, 4, 255, 255}, 4, 0},
        // Player 2: ship 0 (type 0) and its first doll, doll 2 (value 6).
        {"player 2", 2, {{0, SHOT_A}, {0, 0}, {0, SHOT_A}}, {255, 255, 0, 6}, 6, 1},
        // Both started: the side that confirms its doll first plays.
        {"both, player 2 first", 3, {{0, SHOT_A}, {0, 0}, {0, SHOT_A}}, {255, 255, 0, 6}, 6, 1},
        {"both, player 1 first", 3, {{SHOT_A, 0}, {0, 0}, {SHOT_A, 0}}, {0, 2, 255, 255}, 2, 0},
    };
    const auto command_of = [](void (*call)()) {
        SoundCommandRecorder probe;
        probe.install();
        call();
        SoundCommandRecorder::uninstall();
        return probe.commands.at(0);
    };
    const SoundCommand ok = command_of(voice_ok), stop = command_of(music_stop);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameStart fresh;
        SetUp();
        task_routine_override(TASK_SIMULATION, simulation_probe);
        simulation_calls = 0;
        ember_D_00290DC0 = 1;
        g_game_mode = 0;
        g_sim_rules = SimRules{};
        g_sim_rules.chosen_doll = 77;
        g_attract_start_mask = c.mask;
        attract_step_mode2_start();
        EXPECT_EQ(g_game_mode, 2);
        EXPECT_EQ(ember_D_00290DC0, 0) << "a game from the menu plays the first edition round";
        GameStart::frame();
        GameStart::frame();
        EXPECT_EQ(active(0), (c.mask & 1) != 0);
        EXPECT_EQ(active(1), (c.mask & 2) != 0);
        for (std::size_t i = 0; i + 1 < c.presses.size(); ++i) press(c.presses[i].first, c.presses[i].second);
        EXPECT_EQ(g_fade_white, 0);
        EXPECT_EQ(GameStart::count_of_type(TASK_SIMULATION), 0);
        SoundCommandRecorder recorder;
        recorder.install();
        press(c.presses.back().first, c.presses.back().second);
        SoundCommandRecorder::uninstall();
        // The hand-over frame: a white fade-out starts, the select has stopped.
        EXPECT_EQ(g_fade_white, 1);
        EXPECT_EQ(g_fade_state, 2);
        EXPECT_EQ(g_game_mode, 2);
        EXPECT_EQ(state(c.side), 6) << "the palettes and launch states never come";
        const auto sent = [&](const SoundCommand& command) {
            return std::find(recorder.commands.begin(), recorder.commands.end(), command) != recorder.commands.end();
        };
        EXPECT_TRUE(sent(ok));
        EXPECT_TRUE(sent(stop));
        GameStart::frame();
        EXPECT_EQ(GameStart::count_of_type(TASK_SHIP_SELECT), 0);
        EXPECT_EQ(GameStart::count_of_type(TASK_SIMULATION), 1);
        ASSERT_GE(simulation_calls, 1);
        EXPECT_EQ(rules_seen.p1_ship_type, c.words[0]);
        EXPECT_EQ(rules_seen.p1_doll, c.words[1]);
        EXPECT_EQ(rules_seen.p2_ship_type, c.words[2]);
        EXPECT_EQ(rules_seen.p2_doll, c.words[3]);
        EXPECT_EQ(rules_seen.chosen_doll, c.doll) << "word 9: the doll chosen";
        task_routine_override(TASK_SIMULATION, nullptr);
        fade_reset();
    }
}
#endif

TEST_F(Select, CountdownShows599ReachesZeroAfter1198FramesAndConfirmsTwoLater) {
    g_attract_start_mask = 1;
    attract_step_ship_select();
    GameStart::frame();
    GameStart::frame();  // the ship choice opens: 599 on the countdown
    EXPECT_EQ(word(0, 0x2E), 0x0599);
    int frames_to_zero = 1;
    while (word(0, 0x2E) != 0 && frames_to_zero < 2000) {
        GameStart::frame();
        ++frames_to_zero;
    }
    EXPECT_EQ(frames_to_zero, 1198);
    EXPECT_EQ(state(0), 1);
    GameStart::frame();
    GameStart::frame();  // time up
    EXPECT_EQ(state(0), 1);
    EXPECT_EQ(arcade_byte_read(record(0), 0x31), 1);
    GameStart::frame();  // confirmed on ship 0
    EXPECT_EQ(state(0), 3);
    EXPECT_EQ(word(0, 0x02), 0);
    GameStart::frame();  // the doll choice with a fresh countdown
    EXPECT_EQ(state(0), 4);
    EXPECT_EQ(word(0, 0x2E), 0x0599);
}

TEST_F(Select, DollOrderFollowsTheOtherSidesDoll) {
    start(3);
    // Player 2 reaches its doll choice first: no doll held by player 1 yet, so it gets doll 2.
    press(0, SHOT_A);
    GameStart::frame();
    EXPECT_EQ(word(1, 0x04), 2);
    // Player 2 moves down to doll 1, then 0; player 1 then confirms its ship and gets doll 1.
    press(0, MOVE_DOWN);
    press(0, MOVE_DOWN);
    EXPECT_EQ(word(1, 0x04), 0);
    press(SHOT_A, 0);
    GameStart::frame();
    EXPECT_EQ(word(0, 0x04), 1);
    // Up from 1 to 2, then up past 2 lands on 1, since doll 0 is held.
    press(MOVE_UP, 0);
    EXPECT_EQ(word(0, 0x04), 2);
    press(MOVE_UP, 0);
    EXPECT_EQ(word(0, 0x04), 1);
    // Down from 1 skips 0 and wraps to 2.
    press(MOVE_DOWN, 0);
    EXPECT_EQ(word(0, 0x04), 2);
}

TEST_F(Select, ShipCursorStopsAtItsEndsInTheNormalEditionAndWrapsInIvoryCrown) {
    for (int crown = 0; crown < (EMBER_EDITION ? 1 : 2); ++crown) {
        GameStart fresh;
        SetUp();
#if !EMBER_EDITION
        g_ivory_crown_active = static_cast<std::uint32_t>(crown);
#endif
        start(1);
        press(MOVE_DOWN);
        EXPECT_EQ(word(0, 0x02), crown ? 1 : 0);
        press(MOVE_UP);
        EXPECT_EQ(word(0, 0x02), crown ? 0 : 1);
        press(MOVE_UP);
        EXPECT_EQ(word(0, 0x02), crown ? 1 : 1);
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
    }
}

TEST_F(Select, ASecondPlayerJoinsDuringTheChoiceButNotFromState6) {
    start(1);
    g_input_p2_held = START;  // held, not newly pressed
    GameStart::frame();
    g_input_p2_held = 0;
    EXPECT_TRUE(active(1));

    GameStart fresh;
    SetUp();
    start(1);
    press(SHOT_A);
    press(SHOT_A);
    EXPECT_GE(state(0), 6);
    g_input_p2_held = START;
    GameStart::frame();
    g_input_p2_held = 0;
    EXPECT_FALSE(active(1));

    // Without a credit nobody joins.
    GameStart again;
    SetUp();
    g_setting_coin_mode = 0;
    g_credit_display_last = g_credit_display_last_coins = 0;
    g_coin_counts = g_p2_credits = 0;
    start(1);
    g_input_p2_held = START;
    GameStart::frame();
    g_input_p2_held = 0;
    EXPECT_FALSE(active(1));
}

TEST_F(Select, CoinPromptOfASideThatDoesNotPlayCountsTheMissingCoins) {
    const auto line = [](int column, int row) {
        std::string text;
        for (int c = column; c < column + 14; ++c) text += static_cast<char>(g_text_layer[c * 64 + row] >> 16);
        return text;
    };
    // Player 2's prompt at column 9 of rows 14 and 13, player 1's at column 5 of rows 40 and 39.
    struct Case {
        std::uint8_t mask;
        int column, row;
    };
    for (const Case c : {Case{1, 9, 14}, Case{2, 5, 40}}) {
        SCOPED_TRACE(int{c.mask});
        GameStart fresh;
        SetUp();
        g_setting_coin_mode = 10;
        g_setting_chute_type = 0;
        g_credit_display_last_coins = g_p2_credits = 0;
        g_credit_display_last = 1;  // one coin of three
        start(c.mask);
        EXPECT_EQ(line(c.column, c.row), " INSERT       ");
        EXPECT_EQ(line(c.column, c.row - 1), " 2 MORE COIN  ");
        g_credit_display_last = 0;
        GameStart::frame();
        EXPECT_EQ(line(c.column, c.row - 1), " 3 COINS      ");
    }
}

// The ship confirm blanks 14 cells at column 8 of the side's text row, (0x5000 / 512) + 8 = 48
// for player 1 and (0x1C00 / 512) + 8 = 22 for player 2; the row below stays.
TEST_F(Select, TheShipConfirmBlanksItsSidesTextRow) {
    const auto line = [](int column, int row) {
        std::string text;
        for (int c = column; c < column + 14; ++c) text += static_cast<char>(g_text_layer[c * 64 + row] >> 16);
        return text;
    };
    const auto write = [](int row) {
        reg_a0 = reinterpret_cast<std::uint8_t*>(const_cast<char*>("XXXXXXXXXXXXXX"));
        reg_d0 = 8;
        reg_d1 = static_cast<std::uint32_t>(row);
        reg_d2 = 0;
        text_layer_print();
    };
    struct Case {
        std::uint8_t mask;
        int row;
    };
    for (const Case c : {Case{1, 48}, Case{2, 22}}) {
        SCOPED_TRACE(c.row);
        GameStart fresh;
        SetUp();
        start(c.mask);
        write(c.row);
        write(c.row - 1);
        press(c.mask == 1 ? SHOT_A : 0, c.mask == 2 ? SHOT_A : 0);
        EXPECT_EQ(line(8, c.row), std::string(14, ' '));
        EXPECT_EQ(line(8, c.row - 1), "XXXXXXXXXXXXXX");
    }
}

#if !EMBER_EDITION
TEST_F(Select, TwoLaunchingSidesRunTheRoundChoiceTwiceAFrameAndOnlyPlayer2MovesItsMark) {
    g_ivory_crown_active = 1;
    start(3);
    press(SHOT_A, SHOT_A);
    press(SHOT_A, SHOT_A);  // both launch; player 1 waits this frame but runs the choice too
    EXPECT_EQ(round_select_delay, 58);
    GameStart::frames(29);
    EXPECT_EQ(round_select_delay, 0);
    EXPECT_EQ(single_loop_highlighted, 0);
    press(0x01, 0);
    EXPECT_EQ(single_loop_highlighted, 0);
    press(0, 0x01);
    EXPECT_EQ(single_loop_highlighted, 1);
    press(0x10, 0);  // both players' shot buttons confirm
    EXPECT_EQ(g_ivory_crown_single_loop, 1);
    EXPECT_EQ(round_select_blink, 30);  // the second pass of the frame counts down already
    g_ivory_crown_active = 0;
}
#endif

#if !EMBER_EDITION
TEST_F(Select, StartRoundAllowsNoJoinAndBeginsInTheSecondLoop) {
    g_setting_start_round = 1;
    start(1);
    g_input_p2_held = START;
    GameStart::frame();
    g_input_p2_held = 0;
    EXPECT_FALSE(active(1));
    press(SHOT_A);
    press(SHOT_A);
    run_launch(0);
    GameStart::frame();
    EXPECT_EQ(g_loop, 1);
    g_setting_start_round = 0;
}
#endif

TEST_F(Select, SecondLoopSelectShowsOnlyThePlayingSideWithItsChoices) {
    g_loop = 1;
    arcade_word_write(g_player1, 0, 0);
    arcade_word_write(g_player2, 0, 0x8000);
    arcade_word_write(g_player2, 0x58, 2);
    arcade_word_write(g_player2, 0x5A, 4);
    g_p2_ship_type = 2;
    reg_set_w(reg_d0, TASK_STEP2);
    task_start();
    GameStart::frame();
    EXPECT_FALSE(active(0));
    EXPECT_TRUE(active(1));
    EXPECT_EQ(word(1, 0x02), 1);
    EXPECT_EQ(g_select_screen_active, 1);
    GameStart::frame();
    EXPECT_EQ(state(1), 7);
    // The record never passes the ship choice's set-up: the ship stands landed from the start, so
    // the banners move at once and the choices go over in launch frame 16.
    const LaunchLog log = run_launch(1);
    EXPECT_EQ(log.apply_launch_frame, 16);
    EXPECT_EQ(log.ships_launch_frame, 406);
    EXPECT_EQ(g_p2_ship_type, 2);
    EXPECT_EQ(g_p2_power_style, 4);
    EXPECT_EQ(g_p1_ship_type, 255);
    GameStart::frame();
    EXPECT_EQ(g_select_screen_active, 0);
    arcade_word_write(g_player2, 0, 0);
}

}  // namespace ship_select_test_cases
