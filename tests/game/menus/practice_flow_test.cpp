// The screens around practice and simulation games on a game booted from the test disc, frame by
// frame as the frame loop runs them: the result screen after a practice run (RETRY runs the same
// run again, QUIT goes back to the menus on the stage select) and the simulation task (task 21),
// which no menu reaches and which a test starts as the attract sequence's mode-2 step does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game/bosses/boss_state.hpp"
#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/game.hpp"
#include "game/menus/menu.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/result_menu.hpp"
#include "game/menus/settings.hpp"
#include "game/menus/simulation.hpp"
#include "game/menus/simulation_task.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/hud.hpp"
#include "game/play/players.hpp"
#include "game/play/scores.hpp"
#include "game/play/stage_clear.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/cd_io.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/sound_rpc.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/saves/replay.hpp"
#include "platform/pad/pad.hpp"
#include "tests/game/menus/label_queue.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/support/disc_boot.hpp"

namespace practice_flow_test_cases {

// Bounds the hand-written wait loops below, so a state that is never reached shows up as a failed
// check instead of a test that never ends.
constexpr int frame_limit = 3000;
// Task numbers as they stand in the low byte of a slot's type; task_present masks the rest away
// before it compares.
constexpr std::uint16_t task_replay = 20, task_simulation = 21, task_attract = 8;
constexpr std::uint8_t page_stage_select = 10;
// The code of the recorded sound command that starts a track. Its a and b arguments are checked
// against the track's size and disc sector.
constexpr std::int32_t music_start_command = 0x160;

// Boots the game afresh for each test and offers the two state queries that the tests wait on.
// Everything the tests steer is global state, so what a test leaves behind has to be undone here.
class BootedGame : public test_support::DiscBootTest {
protected:
    void SetUp() override {
        // A fatal failure inside a helper returns only from that helper. The wrapper makes the
        // caller stop as well, so boot() is not tried without a mounted disc.
        ASSERT_NO_FATAL_FAILURE(mount_test_disc());
        ASSERT_NO_FATAL_FAILURE(boot());
    }
    // Runs after a failed assertion too, so a test that stops halfway with the game paused, the
    // pad locked or the task routine replaced does not pass that on to the next one. The base
    // class tears down last, after the hooks and flags are back.
    void TearDown() override {
        SoundCommandRecorder::uninstall();
        task_routine_override(task_simulation, nullptr);
        g_paused = 0;
        g_simulation_active = 0;
        g_replay_mode = 0;
        g_result_menu_step = 0;
        g_game_mode = 0;
        g_simulation_boss_start = 0;
        g_start_rule_rank = 0;
        g_pad_input_locked = 0;
        DiscBootTest::TearDown();
    }

    // A slot counts only with its busy bit set, so a type number left in a free slot is not
    // mistaken for a running task.
    static bool task_present(std::uint16_t type) {
        for (const TaskSlot& slot : active_tasks) {
            if ((slot.type & TASK_TYPE_BUSY) != 0 && (slot.type & 0xFF) == type) return true;
        }
        return false;
    }
    // The first word of a player's record holds the flags.
    static bool in_play(const std::uint16_t* player) { return (player[0] & PLAYER_IN_PLAY) != 0; }
};

// ---- The result screen ----

class ResultScreen : public BootedGame {
protected:
    // A one-player practice run on stage 1, started as the attract's game-start step starts one
    // (the menus closed with the cursor on RETRY), played until its run start has finished.
    static void start_practice_run() {
        // Clears sound, fades and tasks first, because a test may call this more than once in one
        // boot, with the previous run still on screen.
        music_stop();
        fades_reset();
        task_reset_all();
        g_game_mode = 0;
        replay_header_clear();
        // The rh offsets count bytes while the header is indexed by 16-bit words, hence the
        // division by 2 on each of these lines.
        g_replay_header[rh::p1_ship_type / 2] = 0;
        g_replay_header[rh::p1_doll / 2] = 2;
        g_replay_header[rh::difficulty / 2] = 1;
        g_replay_header[rh::stage / 2] = 0;
        g_replay_header[rh::round / 2] = 0;
        // The saved copy is what the tests compare the header with after RETRY, to show that the
        // same run was set up again.
        std::memcpy(g_replay_header_saved, g_replay_header, sizeof g_replay_header_saved);
        g_menu_pad = 0;
        g_result_menu_cursor = RESULT_MENU_RETRY;
        replay_start_run();
        // All three conditions are needed. The replay task carries out the run start, so it must
        // be gone before its presence can later stand for the result screen, and player 1 must
        // really be in play.
        ASSERT_TRUE(run_until([] {
            return g_simulation_active == 1 && !task_present(task_replay) && in_play(g_player1);
        })) << "the practice run did not start";
    }
    // The run ends as a game over ends it; returns after the frame in which the result menu opened.
    static void end_run() {
        // This only asks for the screen; the frame that follows starts the task and brings its
        // menu as far as taking input.
        replay_start_result();
        frame();
        ASSERT_TRUE(task_present(task_replay));
        ASSERT_EQ(g_result_menu_step, RESULT_MENU_STEP_INPUT);
    }
    // Presses button every other frame until the menu takes it (it waits for the screen's
    // fade-in); returns the number of frames that took.
    static int press_until_chosen(std::uint16_t button) {
        for (int i = 0; i < frame_limit; i += 2) {
            pc_pad_script(0, button);
            frame();
            pc_pad_script(0, 0);
            if (g_result_menu_step == RESULT_MENU_STEP_CHOSEN) return i + 1;
            frame();
        }
        ADD_FAILURE() << "the result menu took no choice";
        return frame_limit;
    }
    // Frames after the report frame until the screen acts on the row (g_result_menu_step 0).
    static int frames_until_acted() {
        int n = 0;
        while (g_result_menu_step != 0 && n < frame_limit) {
            frame();
            ++n;
        }
        return n;
    }
};

TEST_F(ResultScreen, RetryWaitsForTheFadesAndPlaysTheSameRunAgain) {
    ASSERT_NO_FATAL_FAILURE(start_practice_run());
    ASSERT_NO_FATAL_FAILURE(end_run());
    EXPECT_EQ(g_result_menu_cursor, RESULT_MENU_RETRY);
    EXPECT_EQ(g_simulation_active, 0) << "the game screen was torn down";
    frame();
    EXPECT_EQ(label_at(396, 8), "RESULT MENU");
    EXPECT_EQ(label_at(356, 8), "RETRY");
    EXPECT_EQ(label_at(332, 8), "QUIT");

    // The result is the number of the frame whose press was taken, so anything above 1 proves that
    // the first press was ignored.
    const int waited = press_until_chosen(pad_button_circle);
    EXPECT_GT(waited, 1) << "input waits for the screen's fade-in";
    frame();
    EXPECT_EQ(g_result_menu_step, RESULT_MENU_STEP_FADING) << "reported in the frame after the press";
    EXPECT_TRUE(task_present(task_replay));
    const int acted = frames_until_acted();
    // The 16 counted frames and at least one more for the end of the fade give the lower bound of
    // 17.
    EXPECT_GE(acted, 17) << "a 16-frame fade-out count and the wait for its end come first";
    EXPECT_LT(acted, 200);
    EXPECT_EQ(g_replay_mode, 1);
    EXPECT_EQ(std::memcmp(g_replay_header, g_replay_header_saved, sizeof g_replay_header), 0);
    // The counter is in bytes, so one slot's size means exactly one request. It is read before
    // another frame runs, while the request is still waiting in the queue; byte 5 of the request
    // names the screen the task is to open.
    ASSERT_EQ(g_task_start_requests_used, TASK_SLOT_BYTES) << "one start request: the run start";
    EXPECT_EQ(start_requests[0].type & 0xFF, task_replay);
    EXPECT_EQ(arcade_byte_read(&start_requests[0], 5), REPLAY_SCREEN_RUN_START);

    ASSERT_TRUE(run_until([] { return g_simulation_active == 1 && in_play(g_player1) && !task_present(task_replay); }))
        << "the run did not start again";
    EXPECT_TRUE(task_present(10)) << "the game task runs the stage again";
}

TEST_F(ResultScreen, QuitFromRetryLeavesThroughTheExitScreenToTheStageSelect) {
    ASSERT_NO_FATAL_FAILURE(start_practice_run());
    ASSERT_NO_FATAL_FAILURE(end_run());
    // Cross takes QUIT although the cursor is on RETRY.
    press_until_chosen(pad_button_cross);
    EXPECT_EQ(g_result_menu_cursor, RESULT_MENU_QUIT);
    frame();
    EXPECT_EQ(g_result_menu_step, RESULT_MENU_STEP_FADING);
    const int acted = frames_until_acted();
    EXPECT_GE(acted, 17);
    EXPECT_FALSE(task_present(10)) << "the game screen was torn down";
    ASSERT_TRUE(run_until([] { return task_present(task_attract) && g_attract_step == ATTRACT_STEP_MENU; }))
        << "the exit screen did not hand over to the menu";
    // One more frame lets the menu run after the hand-over, so that the page and phase read below
    // are those it keeps, not just those it was given.
    frame();
    EXPECT_EQ(g_menu_page, page_stage_select);
    EXPECT_EQ(g_menu_task_phase, 1) << "the menu runs on, not afresh from the main page";
    EXPECT_EQ(g_simulation_active, 0);
    EXPECT_EQ(g_replay_mode, 0);
    EXPECT_EQ(g_result_menu_step, 0);
    EXPECT_FALSE(task_present(task_replay));
}

// The pause menu's QUIT in a practice run, answered YES, opens the result menu; its RETRY starts
// the run again at once.
TEST_F(ResultScreen, ThePauseMenuLeavesAPracticeRunThroughTheReplayTask) {
    // QUIT comes first and RETRY second, both within one boot; start_practice_run clears the
    // screen between them.
    for (const std::uint8_t row : {std::uint8_t{7}, std::uint8_t{6}}) {
        SCOPED_TRACE(row == 7 ? "QUIT" : "RETRY");
        ASSERT_NO_FATAL_FAILURE(start_practice_run());
        // START is pressed only once the finalized flag is 1 and the pause lock timer has run down
        // to 0, so the test does not depend on how many frames either takes.
        ASSERT_TRUE(run_until([] { return g_replay_file_finalized == 1 && g_pause_lock_timer == 0; }));
        // One frame down and one frame up, so the next call is seen as a new press even for the
        // same button.
        const auto press = [](std::uint16_t button) {
            pc_pad_script(0, button);
            frame();
            pc_pad_script(0, 0);
            frame();
        };
        press(pad_button_start);
        frame();
        ASSERT_EQ(g_paused, PAUSE_MENU);
        // The cursor is set directly, which keeps the test independent of how many rows lie
        // between the opening row and this one.
        g_pause_menu_cursor = row;
        press(pad_button_circle);
        ASSERT_EQ(g_paused, PAUSE_QUESTION);
        press(pad_button_left);
        ASSERT_EQ(g_pause_confirm_cursor, 0) << "YES";
        // Not done through press(), which would run a second frame. The teardown must be visible
        // after the single frame of the press, and the replay task only after the frame that
        // follows.
        pc_pad_script(0, pad_button_circle);
        frame();
        pc_pad_script(0, 0);
        EXPECT_EQ(g_paused, PAUSE_OFF);
        EXPECT_EQ(g_simulation_active, 0) << "the game screen was torn down";
        frame();
        EXPECT_TRUE(task_present(task_replay));
        if (row == 7) {
            EXPECT_EQ(g_result_menu_step, RESULT_MENU_STEP_INPUT) << "the result menu opened";
        } else {
            EXPECT_EQ(g_result_menu_step, 0);
            EXPECT_EQ(g_simulation_active, 1) << "the run starts again";
            EXPECT_EQ(std::memcmp(g_replay_header, g_replay_header_saved, sizeof g_replay_header), 0);
        }
        // The QUIT pass leaves the step at RESULT_MENU_STEP_INPUT. Without this reset the RETRY
        // pass, which expects 0, would read the old value.
        g_result_menu_step = 0;
    }
}

// ---- The simulation task ----

class SimulationTask : public BootedGame {
protected:
    // Starts the task with settings that all differ from the rules it should install: difficulty 1
    // against 3, extend 0 against 3, ship stock 4 against 3 or 0, rule rank 7 against 255. A rule
    // the task failed to set would therefore show. In the mask, bit 0 stands for player one and
    // bit 1 alone for player two.
    static void start(int mask) {
        // Rules from an earlier practice run must not carry over.
        g_start_rule_rank = 7;
        g_simulation_boss_start = 0;
        g_no_enemy_bullets = 1;
        g_setting_extend = 0;
        g_setting_difficulty = 1;
        g_setting_ship_stock = 4;
        game_test_simulation_start(mask);
    }
};

// The data and address registers around each call of the task, sentinels in all but reg_a5 (the
// slot); the stop frame gives reg_a0 the slot's id field, as stopping a task does.
struct KeptRegisters {
    // Static because the override is a plain function with no object behind it. The counts last
    // beyond a test, so the test that uses them sets them to 0 first.
    static inline int calls = 0, changed = 0;
    static void run() {
        std::uint32_t* const d[8] = {&reg_d0, &reg_d1, &reg_d2, &reg_d3, &reg_d4, &reg_d5, &reg_d6, &reg_d7};
        std::uint8_t** const a[7] = {&reg_a0, &reg_a1, &reg_a2, &reg_a3, &reg_a4, &reg_a5, &reg_a6};
        // Static storage gives the address registers seven distinct addresses that stay valid
        // after the call returns.
        static std::uint8_t targets[7];
        // Each register gets its own value, 0xA5000000 to 0xA5000007, so two registers that came
        // back swapped would be noticed as well.
        for (int i = 0; i < 8; ++i) *d[i] = 0xA5000000u + static_cast<std::uint32_t>(i);
        for (int i = 0; i < 7; ++i) {
            if (i != 5) *a[i] = &targets[i];
        }
        // Read before the call, because the task may change its own phase byte during it. The
        // value 2 is the stop phase.
        const bool stopping = arcade_byte_read(reg_a5, 3) == 2;
        std::uint32_t before_d[8];
        std::uint8_t* before_a[7];
        for (int i = 0; i < 8; ++i) before_d[i] = *d[i];
        for (int i = 0; i < 7; ++i) before_a[i] = *a[i];
        simulation_task();
        ++calls;
        for (int i = 0; i < 8; ++i) changed += *d[i] != before_d[i];
        // In the stop phase reg_a0 is excused. reg_a5 got no sentinel but is still compared, so
        // the task must leave the slot pointer as it found it.
        for (int i = 0; i < 7; ++i) changed += *a[i] != before_a[i] && !(stopping && i == 0);
    }
};

TEST_F(SimulationTask, PlayerTwoStartsAtTheSecondRoundsFirstBossOnTheFixedRules) {
    ASSERT_EQ(g_bgm_alternate_set, 0);
    // If both tracks lay at the same sector, the check of the start command below could not tell
    // which one was asked for.
    ASSERT_NE(g_bgm_files[1].sector, g_bgm_files[0].sector) << "the test disc's tracks are told apart";
    SoundCommandRecorder sound;
    sound.install();
    KeptRegisters::calls = KeptRegisters::changed = 0;
    // The wrapper takes the routine's place and calls simulation_task itself, so the game runs as
    // usual while the registers are watched.
    task_routine_override(task_simulation, KeptRegisters::run);
    start(2);
    EXPECT_EQ(g_game_mode, 2);
    frames(2);
    // 255 marks a side that does not play; player two's entries hold a real ship and doll.
    EXPECT_EQ(g_sim_rules.p1_ship_type, 255);
    EXPECT_EQ(g_sim_rules.p1_doll, 255);
    EXPECT_EQ(g_sim_rules.p2_ship_type, 0);
    EXPECT_EQ(g_sim_rules.p2_doll, 2);
    EXPECT_EQ(g_sim_rules.difficulty, 3);
    EXPECT_EQ(g_sim_rules.round, 1);
    EXPECT_EQ(g_sim_rules.stage, 0);
    // The second edition's first round takes ship stock setting 3 for doll value 2.
    EXPECT_EQ(g_sim_rules.ship_stock, edition::ember ? 3 : 0);
    EXPECT_EQ(g_sim_rules.extend, 3);
    EXPECT_TRUE(task_present(10)) << "the game task started";

    // Starts at 2 for the two frames already run above, so that the total can be compared with the
    // number of task calls.
    int frames_run = 2, music_step = -1, music_starts = 0;
    while (task_present(task_simulation) && frames_run < frame_limit) {
        // The task moves its step on within the frame, so the step is noted beforehand. music_step
        // is then the step that sent the command, not the one that follows it.
        const std::int16_t step_before = g_sim_rules.step;
        // Throws away what was recorded earlier, so that the commands examined after the frame
        // belong to that frame alone.
        sound.take();
        frame();
        ++frames_run;
        for (const SoundCommand& c : sound.take()) {
            if (c.code != music_start_command) continue;
            ++music_starts;
            music_step = step_before;
            EXPECT_EQ(c.a, static_cast<std::int32_t>(g_bgm_files[1].size));
            EXPECT_EQ(c.b, static_cast<std::int32_t>(g_bgm_files[1].sector)) << "background music 2";
        }
        // Step 16 takes a single frame and leaves the pad locked; the lock is gone again by the
        // time the task has ended.
        if (step_before == 16) {
            EXPECT_EQ(g_sim_rules.step, 17);
            EXPECT_EQ(g_pad_input_locked, 1);
        }
    }
    ASSERT_FALSE(task_present(task_simulation)) << "the task did not stop";
    EXPECT_GE(frames_run, 20);
    EXPECT_EQ(music_starts, 1);
    EXPECT_EQ(music_step, edition::ember ? 19 : 18) << "the music starts with the game's first frame";

    EXPECT_FALSE(in_play(g_player1));
    EXPECT_TRUE(in_play(g_player2));
    EXPECT_EQ(g_start_rule_rank, 255);
    EXPECT_EQ(g_simulation_boss_start, 1);
    EXPECT_EQ(g_no_enemy_bullets, 0);
    EXPECT_EQ(g_start_rule_death, 0);
    EXPECT_EQ(g_setting_difficulty, 3);
    EXPECT_EQ(g_setting_extend, 3);
    EXPECT_EQ(g_setting_ship_stock, edition::ember ? 3 : 0);
    EXPECT_EQ(g_loop, 1);
    EXPECT_EQ(g_pad_input_locked, 0);
    EXPECT_EQ(g_game_mode, 2);
    EXPECT_EQ(g_simulation_active, 0) << "no practice run: nothing recorded, no result menu";
    EXPECT_EQ(g_sim_rules.p2_doll, 2) << "the rules stay after the task";
    EXPECT_TRUE(task_present(10));

    // A task that lasted 25 frames, for example, must have been called 24 times.
    EXPECT_EQ(KeptRegisters::calls, frames_run - 1) << "the task ran in every frame but the one serving its stop";
    EXPECT_EQ(KeptRegisters::changed, 0) << "a routine of the task left a register changed";

    const GameTestSimulationReport report = game_test_simulation_report();
    EXPECT_FALSE(report.task_running);
    EXPECT_FALSE(report.p1_in_play);
    EXPECT_TRUE(report.p2_in_play);
}

TEST_F(SimulationTask, BitZeroOfTheStartMaskGivesTheGameToPlayerOne) {
    // Mask 3 has both bits set and still gives player one the game alone, so bit 0 takes
    // precedence over bit 1.
    for (const int mask : {1, 3}) {
        SCOPED_TRACE(mask);
        start(mask);
        frame();
        EXPECT_EQ(g_sim_rules.p1_ship_type, 0);
        EXPECT_EQ(g_sim_rules.p1_doll, 2);
        EXPECT_EQ(g_sim_rules.p2_ship_type, 255);
        EXPECT_EQ(g_sim_rules.p2_doll, 255);
    }
}

#if EMBER_EDITION
// The second edition's begin step on a task record of its own: the first round's ship stock
// setting follows the doll; the second keeps both players' scores and largest chains and starts
// the game task.
TEST_F(SimulationTask, TheEmberBeginSetsEachRoundsRules) {
    struct Case {
        std::uint8_t round;
        std::int16_t doll;
        std::int16_t stock;
    };
    // Doll 6 shows the difference between the rounds: it gives stock 1 in the first, but 3 in the
    // second, where the doll has no say.
    const Case cases[] = {{0, 2, 3}, {0, 6, 1}, {0, 4, 0}, {0, 0, 0}, {1, 2, 3}, {1, 6, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "round " << int{c.round} << " doll " << c.doll);
        task_reset_all();
        // The begin step finds its record through reg_a5, so a zeroed local buffer can stand in
        // for a slot and no task has to be running.
        std::uint8_t record[TASK_SLOT_BYTES] = {};
        reg_a5 = record;
        ember_D_00290DC0 = c.round;
        g_sim_rules.chosen_doll = c.doll;
        // From here to the finalized flag, values other than 0 are planted on purpose; the zeros
        // expected after the call then prove that the step cleared them.
        g_sim_rules.step = 9;
        g_loop = 1;
        ember_D_00290DBC = ember_D_00290850 = 1;
        g_ember_boss_form = 2;
        g_game_frame_ran = g_bomb_panel_seen = 1;
        g_replay_file_finalized = 1;
        g_p1_score = 0x12345678;
        g_p1_score_billions = 3;
        g_p1_score_digits = 9;
        g_p2_score = 0x00000500;
        g_p2_score_billions = 0;
        g_p2_score_digits = 2;
        g_p1_max_hits = 321;
        g_p2_max_hits = 65;
        // Zeroed so that the first round, which hands nothing over, must still read 0 here after
        // the call.
        g_replay_start_p1_score = g_replay_start_p2_score = 0;
        ember_D_00290DB8 = ember_D_00290DB4 = 0;
        // Captures only what this one call prints, which names the round the step believes it is
        // in.
        testing::internal::CaptureStdout();
        simulation_task_begin();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.round == 0 ? "ember round[0]\n" : "ember round[1]\n");
        EXPECT_EQ(arcade_byte_read(record, 3), 1) << "the run phase";
        EXPECT_EQ(g_sim_rules.difficulty, 3);
        EXPECT_EQ(g_sim_rules.round, 1);
        EXPECT_EQ(g_sim_rules.stage, 0);
        EXPECT_EQ(g_sim_rules.ship_stock, c.stock);
        EXPECT_EQ(g_sim_rules.extend, 3);
        EXPECT_EQ(g_sim_rules.step, 0);
        EXPECT_EQ(g_game_mode, 2);
        EXPECT_EQ(g_loop, 0);
        EXPECT_EQ(ember_D_00290DBC, 0);
        EXPECT_EQ(ember_D_00290850, 0);
        EXPECT_EQ(g_ember_boss_form, 0);
        EXPECT_EQ(g_game_frame_ran, 0);
        EXPECT_EQ(g_bomb_panel_seen, 0);
        EXPECT_EQ(g_replay_file_finalized, 0);
        bool game_task_started = false;
        // Dividing the byte count by the slot size gives the number of requests; the second bound
        // keeps the index inside the array.
        for (std::size_t i = 0; i < g_task_start_requests_used / TASK_SLOT_BYTES && i < TASK_SLOT_COUNT; ++i) {
            game_task_started = game_task_started || (start_requests[i].type & 0xFF) == 10;
        }
        EXPECT_EQ(game_task_started, c.round != 0) << "the first round's game task is the ship select's";
        const bool kept = c.round != 0;
        EXPECT_EQ(g_replay_start_p1_score, kept ? 0x12345678u : 0u);
        EXPECT_EQ(g_replay_start_p1_score_billions, kept ? 3 : g_replay_start_p1_score_billions);
        EXPECT_EQ(g_replay_start_p2_score, kept ? 0x500u : 0u);
        EXPECT_EQ(ember_D_00290DB8, kept ? 321u : 0u);
        EXPECT_EQ(ember_D_00290DB4, kept ? 65u : 0u);
    }
    // TearDown does not touch this round number, so the test puts it back itself.
    ember_D_00290DC0 = 0;
}

// The second edition's run steps, one call each on a task record of its own.
TEST_F(SimulationTask, TheEmberRunStepsHandTheScoresOverAndStartTheMusicAfterTheFirstFrame) {
    SoundCommandRecorder sound;
    sound.install();
    std::uint8_t record[TASK_SLOT_BYTES] = {};
    // Byte 3 is the task's phase, and 1 is the run phase.
    arcade_byte_write(record, 3, 1);
    // Enters the run routine directly at the given step and returns the step it leaves behind. A
    // step that waits gives back its own number, and steps can be tried in any order.
    const auto step = [&record](std::int16_t from) {
        g_sim_rules.step = from;
        reg_a5 = record;
        simulation_task_run();
        return g_sim_rules.step;
    };
    // Taking the commands also empties the recorder, so each call answers only for the time since
    // the last take.
    const auto music_started = [&sound] {
        const std::vector<SoundCommand> sent = sound.take();
        return std::any_of(sent.begin(), sent.end(), [](const SoundCommand& c) { return c.code == music_start_command; });
    };
    EXPECT_EQ(step(0), 1);
    EXPECT_EQ(step(1), 2);
    g_fade_state = 3;
    EXPECT_EQ(step(2), 3);
    EXPECT_EQ(g_fade_state, 0) << "2 resets the fade";
    EXPECT_EQ(step(15), 16);

    // 16 in the second round arms the hand-over and gives back the largest chains; 17 ends it.
    ember_D_00290DC0 = 1;
    ember_D_00290DB8 = 321;
    ember_D_00290DB4 = 65;
    // Zeroed so that the 321 and 65 expected below can come only from the two kept values.
    g_p1_max_hits = g_p2_max_hits = 0;
    g_sim_rules.difficulty = 3;
    g_sim_rules.extend = 3;
    g_sim_rules.ship_stock = 3;
    g_sim_rules.stage = 0;
    g_sim_rules.round = 1;
    g_sim_rules.p1_ship_type = 0;
    g_sim_rules.p1_doll = 2;
    g_sim_rules.p2_ship_type = g_sim_rules.p2_doll = SIM_RULES_SIDE_ABSENT;
    EXPECT_EQ(step(16), 17);
    EXPECT_EQ(ember_D_00290DBC, 1);
    EXPECT_EQ(g_p1_max_hits, 321);
    EXPECT_EQ(g_p2_max_hits, 65);
    EXPECT_EQ(g_pad_input_locked, 1);
    EXPECT_EQ(g_setting_difficulty, 3);
    EXPECT_EQ(g_setting_extend, 3);
    EXPECT_EQ(g_setting_ship_stock, 3);
    EXPECT_EQ(g_simulation_boss_start, 1);
    EXPECT_EQ(step(17), 18);
    EXPECT_EQ(ember_D_00290DBC, 0);
    // The first round leaves the flag and the chains alone.
    ember_D_00290DC0 = 0;
    // The kept value is still 321, so a 7 that survives step 16 shows that the first round does
    // not restore it.
    g_p1_max_hits = 7;
    EXPECT_EQ(step(16), 17);
    EXPECT_EQ(ember_D_00290DBC, 0);
    EXPECT_EQ(g_p1_max_hits, 7);

    g_score_panel_intro = 1;
    EXPECT_EQ(step(18), 18) << "waits for the score panel's intro";
    g_score_panel_intro = 0;
    EXPECT_EQ(step(18), 19);
    g_game_frame_ran = 0;
    g_loop = 0;
    // Drops whatever the earlier steps sent, so the next check speaks for step 19 alone.
    sound.take();
    EXPECT_EQ(step(19), 19) << "waits for the game's first frame";
    EXPECT_FALSE(music_started());
    EXPECT_EQ(g_loop, 0);
    g_game_frame_ran = 1;
    g_fade_state = 3;
    EXPECT_EQ(step(19), 20);
    EXPECT_TRUE(music_started());
    EXPECT_EQ(g_loop, 1);
    EXPECT_EQ(g_pad_input_locked, 0);
    EXPECT_EQ(g_fade_state, 0);
    // Starting the music does not end the task; it stays in the run phase for step 20.
    EXPECT_EQ(arcade_byte_read(record, 3), 1);
    // 20 waits for the doors and then ends the task.
    for (int i = 0; i < frame_limit && arcade_byte_read(record, 3) == 1; ++i) step(20);
    EXPECT_EQ(arcade_byte_read(record, 3), 2);
    EXPECT_EQ(g_sim_rules.step, 20);
}
#endif

}  // namespace practice_flow_test_cases
