/*
 * Runs the game task in a simulated started game and checks the play state it leaves behind. Each
 * test builds a GameStart, begins a stage, applies the ship choice and steps frames. It then
 * reports a loss or asks for a slot step through the register words and reads back the globals,
 * player slots and task work areas. The order matters: the choice takes effect only while the game
 * task waits for it, and a request shows its result after a later frame. The game state is global,
 * so tests write the settings and flags they depend on, and several set them back at their end.
 */
#include "game/play/game_task.hpp"

#include <cstdint>
#include <utility>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/ground.hpp"
#include "game/frontend/continue.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/play/rankings.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/stage_assets.hpp"
#include "tests/game/support/game_start.hpp"

namespace game_task_test_cases {

using test_support::GameStart;
using test_support::SIDE_NOT_PLAYING;

// These are the bare type numbers that count_of_type takes. A slot's own type word also carries
// TASK_TYPE_BUSY while the task exists, as the ground check in the stage objects test shows.
constexpr std::uint16_t TASK_PLAYER1 = 2, TASK_PLAYER2 = 3, TASK_JOIN_SELECT = 11, TASK_CONTINUE = 13;
constexpr std::uint16_t TASK_GROUND = 1, TASK_OBJECTS = 5, TASK_SCORE = 0, TASK_PANEL = 4;

// The side's loss as the player task reports it.
void lose_ship(int side) {
    // The side travels in the low word of d0, where the request expects it. The call leaves a
    // request in the player slot, so the tests run a frame before they look at lives or tasks.
    reg_set_w(reg_d0, static_cast<std::uint16_t>(side));
    player_slot_request_destroyed();
}

// Offsets count bytes from the slot's start. In a player task, byte 6 is the side, byte 7 tells of
// a second-loop start, and words 8 and 10 are the start position. In the ground task, word 6 is
// the first scroll line.
std::uint16_t work_word(const TaskSlot* slot, std::size_t offset) { return arcade_word_read(slot, offset); }
std::uint8_t work_byte(const TaskSlot* slot, std::size_t offset) { return arcade_byte_read(slot, offset); }

TEST(GameTask, WaitsForTheShipChoiceThenStartsThePlayTasks) {
    GameStart game;
    game.begin(2);
    // The pause flag stays 1 from the begin until the ship choice is applied, and the tasks of
    // play wait for that. The score and panel tasks start without it.
    EXPECT_EQ(g_game_flow_paused, 1);
    EXPECT_EQ(g_stage, 2);
    // The doubled and quadrupled stage numbers are kept beside the stage itself and must change
    // with it: stage 2 gives 4 and 8.
    EXPECT_EQ(g_stage_x2, 4);
    EXPECT_EQ(g_stage_x4, 8);
    game.frame();
    EXPECT_EQ(GameStart::count_of_type(TASK_SCORE), 1);
    EXPECT_EQ(GameStart::count_of_type(TASK_PANEL), 2);
    EXPECT_EQ(GameStart::count_of_type(TASK_OBJECTS), 0) << "nothing of play runs before the choice";
    EXPECT_EQ(GameStart::count_of_type(TASK_PLAYER1), 0);
    EXPECT_EQ(work_byte(GameStart::task(g_player_panel2_task_handle), 6), 1);

    // The arguments are player 1's ship and style, then player 2's ship and style. The two sides
    // get unlike values, so a swap of sides or of ship and style would show in the checks below.
    GameStart::apply(1, 0, 0, 1);
    game.frame();
    EXPECT_EQ(g_game_flow_paused, 0);
    EXPECT_EQ(g_p1_ship_type, 1);
    EXPECT_EQ(g_p2_power_style, 1);
    for (std::uint16_t type : {TASK_OBJECTS, TASK_GROUND, TASK_PLAYER1, TASK_PLAYER2})
        EXPECT_EQ(GameStart::count_of_type(type), 1) << "task type " << type;
    EXPECT_TRUE(GameStart::running(g_misc_task_handle));
    EXPECT_TRUE(GameStart::running(g_ground_task_handle));
    const TaskSlot* p1 = GameStart::task(g_player_slots[0].player_task);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(work_byte(p1, 6), 0);
    // Both ships start with the same word 8. Only word 10 tells the sides apart, and it equals the
    // slot's respawn_short: 0x0E00 for player 1 and 0x2A00 for player 2.
    EXPECT_EQ(work_word(p1, 8), 0x1000);
    EXPECT_EQ(work_word(p1, 10), 0x0E00);
    const TaskSlot* p2 = GameStart::task(g_player_slots[1].player_task);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(work_byte(p2, 6), 1);
    EXPECT_EQ(work_word(p2, 8), 0x1000);
    EXPECT_EQ(work_word(p2, 10), 0x2A00);
    // The state is the number of sides in play less one, so two sides give 1. g_two_player_game is
    // 1 only with exactly one side in play, which is why it is 0 here.
    EXPECT_EQ(g_two_player_state, 1);
    EXPECT_EQ(g_two_player_game, 0);
}

TEST(GameTask, PlaysTheStageItWasStartedWith) {
    struct Case {
        std::uint16_t stage, x2, x4;
    };
    for (const Case c : {Case{1, 2, 4}, Case{4, 8, 16}}) {
        GameStart game;
        game.begin(c.stage);
        EXPECT_EQ(g_stage, c.stage);
        EXPECT_EQ(g_stage_x2, c.x2);
        EXPECT_EQ(g_stage_x4, c.x4);
    }
}

TEST(GameTask, TheSlotsComeFromThePlayerStartsWithTheirLivesLinks) {
    GameStart game;
    game.begin();
    for (int side = 0; side < 2; ++side) {
        const PlayerSlot& slot = g_player_slots[side];
        EXPECT_EQ(slot.task_type, 2 + side);
        EXPECT_EQ(slot.side, side);
        EXPECT_EQ(slot.respawn_short, side == 0 ? 0x0E00 : 0x2A00);
        // The slot holds a packed link to the side's lives word, not a host pointer. It has to be
        // decoded before it can be compared with the address of the global.
        EXPECT_EQ(pc_arcade_address_decode(arcade_long_get(slot.lives_link)),
                  side == 0 ? static_cast<void*>(&g_p1_lives) : static_cast<void*>(&g_p2_lives));
    }
}

TEST(GameTask, LivesOfAFirstStartFollowTheShipStockSetting) {
    // Indexed by the setting, and the values do not rise with it: settings 0 to 4 give 2, 3, 4, 0
    // and 1 spare ships. Later tests rely on this, taking setting 3 for no spare ship and setting
    // 4 for one.
    const std::int16_t expected[] = {2, 3, 4, 0, 1};
    for (std::uint8_t setting = 0; setting < 5; ++setting) {
        GameStart game;
        g_setting_ship_stock = setting;
        game.begin();
        GameStart::apply(0, 0, 0, 0);
        EXPECT_EQ(g_p1_lives, expected[setting]) << "setting " << int(setting);
        EXPECT_EQ(g_p2_lives, expected[setting]) << "setting " << int(setting);
    }
    // A stored setting past the table plays as its last entry.
    GameStart game;
    g_setting_ship_stock = 200;
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    EXPECT_EQ(g_p1_lives, 1);
}

TEST(GameTask, TheSecondLoopStartsWithoutSpareShips) {
    GameStart game;
    // Both other sources of lives are filled, so the 0 below can come from neither: setting 2
    // would give 4 spare ships, and the kept lives would give 5.
    g_setting_ship_stock = 2;
    g_loop = 1;
    g_loop2_starting_lives[0] = 5;
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    EXPECT_EQ(g_p1_lives, 0);
    game.frame();
    const TaskSlot* player = GameStart::task(g_player_slots[0].player_task);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(work_byte(player, 7), 1) << "the player task learns that it starts the second loop";
}

// The second loop's game starts after a task reset, so the last game's task ids may name the
// new tasks: the game task forgets them, and its restart stops none of the running ones.
TEST(GameTask, TheSecondLoopStartStopsNoTaskByTheLastGamesIds) {
    constexpr std::uint16_t TASK_STARTER = 20;  // the replay task, which starts a playback's game
    GameStart game;
    task_routine_override(TASK_STARTER, [] {});
    reg_set_w(reg_d0, TASK_STARTER);
    task_start();
    // The start call returns the new task's id in d0. All five handles are then made to name this
    // one running task, so a restart that stopped tasks by its old handles would end it.
    const ArcadeLong starter = arcade_long_make(reg_d0);
    for (ArcadeLong* id : {&g_player_panel2_task_handle, &g_player_panel1_task_handle, &g_gauge_task_handle,
                           &g_misc_task_handle, &g_ground_task_handle})
        *id = starter;
    g_loop = 1;
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    game.frames(2);
    EXPECT_TRUE(GameStart::running(starter));
    EXPECT_EQ(GameStart::count_of_type(TASK_OBJECTS), 1);
    EXPECT_EQ(GameStart::count_of_type(TASK_GROUND), 1);
    g_loop = 0;
}

#if !EMBER_EDITION
TEST(GameTask, TheIvoryCrownSecondLoopStartsWithTheKeptLives) {
    GameStart game;
    // With this flag on, a second loop takes the kept lives instead of starting at 0. The sides
    // get 5 and 3 so that each is seen to read its own entry.
    g_ivory_crown_active = 1;
    g_loop = 1;
    g_loop2_starting_lives[0] = 5;
    g_loop2_starting_lives[1] = 3;
    game.begin();
    GameStart::apply(0, 0, 2, 0);
    EXPECT_EQ(g_p1_lives, 5);
    EXPECT_EQ(g_p2_lives, 3);
    g_ivory_crown_active = 0;
}
#endif

TEST(GameTask, ALossStartsTheNextShipUntilTheStockIsSpent) {
    GameStart game;
    // The losses are the slot's requests alone: player 1's tasks hold their place.
    task_routine_override(TASK_PLAYER1, [] {});
    g_setting_ship_stock = 4;  // one spare ship
    game.begin();
    GameStart::apply(2, 1, SIDE_NOT_PLAYING, 0);
    game.frame();
    // The first ship's task id is kept because the slot's handle is overwritten when the next ship
    // starts. A differing id is the proof that a new task was made.
    const ArcadeLong first = g_player_slots[0].player_task;
    EXPECT_EQ(g_p1_lives, 1);

    lose_ship(0);
    // This frame takes the loss, lowers the stock from 1 to 0 and asks for the next ship. The new
    // task is looked up only after one more frame.
    game.frame();
    EXPECT_EQ(g_p1_lives, 0);
    EXPECT_EQ(g_bullets_blocked, 119) << "120 at the new ship, one frame counted";
    game.frame();
    const TaskSlot* next = GameStart::task(g_player_slots[0].player_task);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(arcade_long_get(g_player_slots[0].player_task), arcade_long_get(first));
    EXPECT_EQ(work_byte(next, 7), 0);
    EXPECT_EQ(work_word(next, 8), 0x1000) << "player 1's new ship appears at its respawn position";
    EXPECT_EQ(work_word(next, 10), 0x0E00);
    EXPECT_EQ(g_player_slots[0].step, 0);

    // These are set to nonzero values first, so that the zeros checked below prove a reset when
    // the stock runs out.
    g_p1_past_first_ship = 1;
    g_p1_death_count = 3;
    lose_ship(0);
    game.frame();  // step 1 runs out of ships and goes on to step 2 in the next frame
    EXPECT_EQ(g_p1_lives, -1);
    EXPECT_EQ(g_p1_past_first_ship, 0);
    EXPECT_EQ(g_p1_continued, 1);
    EXPECT_EQ(g_p1_death_count, 0);
    EXPECT_EQ(g_player_slots[0].step, PLAYER_SLOT_OUT_OF_SHIPS);
    // The out-of-ships step runs here and returns the slot to step 0. With player 2 absent no side
    // is left, so the state falls to -1. The continue and join tasks are checked one frame later.
    game.frame();
    EXPECT_EQ(g_player_slots[0].step, 0);
    EXPECT_EQ(g_two_player_state, -1);
    EXPECT_EQ(g_enemies_stopped, 1) << "no side in play";
    game.frame();
    EXPECT_TRUE(GameStart::running(g_player_slots[0].continue_task));
    EXPECT_TRUE(GameStart::running(g_player_slots[0].join_task));
    EXPECT_EQ(work_byte(GameStart::task(g_player_slots[0].continue_task), 6), 0);
    EXPECT_EQ(g_name_entry_player, 0) << "no ranking place won";
}

TEST(GameTask, LosingTheLastShipWithARankingPlaceOwesANameEntryButNotInTheDemo) {
    for (const std::uint16_t demo : {0, 1}) {
        SCOPED_TRACE(demo);
        GameStart game;
        task_routine_override(TASK_PLAYER1, [] {});
        rankings_set_defaults();
        g_setting_ship_stock = 3;  // no spare ship
        g_attract_demo = demo;
        game.begin();
        GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
        game.frame();
        // Scores are packed decimal, one digit in four bits, so this is 99,999,999, the largest
        // value that eight digits can hold.
        g_p1_score = 0x99999999;  // above every default entry
        lose_ship(0);
        game.frames(2);  // out of ships, then the ranking insert
        // Bit 0 is player 1's name entry. The demo pass runs the same loss with the same score, so
        // the demo flag alone makes the difference.
        EXPECT_EQ(g_name_entry_player & 1, demo == 0 ? 1 : 0);
        g_attract_demo = 0;
        g_p1_score = 0;
        g_name_entry_player = 0;
    }
}

TEST(GameTask, ASimulationWithTheUnlimitedStockNeverRunsOut) {
    GameStart game;
    task_routine_override(TASK_PLAYER1, [] {});
    g_simulation_active = 1;
    // The constant is a byte offset while the header is indexed in words, hence the division by 2.
    g_replay_header[REPLAY_HEADER_SIM_SHIP_STOCK / 2] = SIMULATION_UNLIMITED_SHIPS;
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    // The unlimited stock is not a large number: the lives word stays at 0 through every loss.
    // With an ordinary stock, a loss at 0 lives would take it to -1 and leave the slot out of
    // ships.
    EXPECT_EQ(g_p1_lives, 0);
    for (int loss = 0; loss < 5; ++loss) {
        lose_ship(0);
        game.frame();
        EXPECT_EQ(g_p1_lives, 0);
        EXPECT_EQ(g_player_slots[0].step, 0);
        EXPECT_NE(arcade_long_get(g_player_slots[0].player_task), 0u);
    }
    // A limited simulation stock gives that many spare ships.
    GameStart limited;
    g_simulation_active = 1;
    g_replay_header[REPLAY_HEADER_SIM_SHIP_STOCK / 2] = 3;
    limited.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    EXPECT_EQ(g_p1_lives, 3);
    g_simulation_active = 0;
}

TEST(GameTask, ASideThatDoesNotPlayGetsAJoinSelect) {
    GameStart game;
    game.begin();
    GameStart::apply(SIDE_NOT_PLAYING, 0, 1, 2);
    game.frame();
    // An absent side has an empty player task handle and -1 lives. Its join task carries the side
    // in byte 6, as the player tasks do.
    EXPECT_EQ(arcade_long_get(g_player_slots[0].player_task), 0u);
    EXPECT_TRUE(GameStart::running(g_player_slots[0].join_task));
    EXPECT_EQ(work_byte(GameStart::task(g_player_slots[0].join_task), 6), 0);
    EXPECT_EQ(GameStart::count_of_type(TASK_PLAYER2), 1);
    EXPECT_EQ(g_two_player_game, 1);
    EXPECT_EQ(g_two_player_state, 0);
    EXPECT_EQ(g_p1_lives, -1);
}

TEST(GameTask, ShipSelectApplyActsOnlyWhileTheGameTaskWaits) {
    GameStart game;
    GameStart::apply(0, 0, 0, 0);  // no game task yet
    EXPECT_EQ(g_task_start_requests_used, 0);
    game.begin();
    GameStart::apply(0, 1, SIDE_NOT_PLAYING, 0);
    game.frame();
    // The second choice below comes when the game task no longer waits. An unchanged last id shows
    // that it started no task, and the ship and style words must keep the first choice.
    const std::uint32_t last_id = g_task_last_id;
    reg_d5 = 0x12345678;
    GameStart::apply(2, 2, 2, 2);
    EXPECT_EQ(g_p1_ship_type, 0);
    EXPECT_EQ(g_p1_power_style, 1);
    EXPECT_EQ(g_p2_ship_type, SIDE_NOT_PLAYING);
    EXPECT_EQ(g_task_last_id, last_id);
    EXPECT_EQ(reg_d0, 2u) << "registers kept";
    EXPECT_EQ(reg_d5, 0x12345678u);
}

TEST(GameTask, TheGroundStartsAtLine56OnlyForDemosOfTheFirstStage) {
    struct Case {
        const char* name;
        std::uint8_t simulation, replay_mode;
        std::uint16_t attract, stage, line;
    };
    const Case cases[] = {
        {"normal game", 0, 0, 0, 0, 0},       {"simulation", 1, 0, 0, 0, 56},
        {"replay playback", 0, 2, 0, 0, 56},  {"replay recording", 0, 1, 0, 0, 0},
        {"attract demo", 0, 0, 1, 0, 56},     {"simulation of stage 2", 1, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        GameStart game;
        g_simulation_active = c.simulation;
        g_replay_mode = c.replay_mode;
        g_attract_demo = c.attract;
        game.begin(c.stage);
        GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
        game.frame();
        ASSERT_TRUE(GameStart::running(g_ground_task_handle)) << c.name;
        EXPECT_EQ(g_scroll_line, c.line) << c.name << ": the ground starts from its work word +6";
        g_simulation_active = 0;
        g_replay_mode = 0;
        g_attract_demo = 0;
    }
}

TEST(GameTask, PlayTimeAndTheBulletBlockCountOnlyWhilePlayRuns) {
    GameStart game;
    ground_stage_loader_override([] {});  // the load state stays as the test sets it
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    game.frames(10);
    EXPECT_EQ(g_play_time, 10u);
    EXPECT_EQ(g_damage_blink_counter, g_game_frame & 0x0E);

    g_bullets_blocked = 5;
    // Stopped enemies hold both counters: play time stays at 10 and the bullet block at 5 over
    // three frames.
    g_enemies_stopped = 1;
    game.frames(3);
    EXPECT_EQ(g_play_time, 10u);
    EXPECT_EQ(g_bullets_blocked, 5);
    g_enemies_stopped = 0;

    // A stage load holds play time alone. The bullet block goes on counting, from 5 to 3 in two
    // frames.
    g_stage_load_state = 1;
    game.frames(2);
    EXPECT_EQ(g_play_time, 10u);
    EXPECT_EQ(g_bullets_blocked, 3);
    g_stage_load_state = 0;

    g_replay_save_prompt_active = 1;
    game.frame();
    EXPECT_EQ(g_play_time, 10u);
    g_replay_save_prompt_active = 0;
    // Play time resumes where it was held, 10 plus 4 frames giving 14, while the rest of the
    // bullet block runs out within the same frames.
    game.frames(4);
    EXPECT_EQ(g_play_time, 14u);
    EXPECT_EQ(g_bullets_blocked, 0);
    game.frame();
    EXPECT_EQ(g_bullets_blocked, 0) << "stops at 0";

    // The hit-flash phase of each game frame: bits 1 to 3 of its number (the frame step adds 1
    // to the number first).
    struct Phase {
        std::uint16_t frame_before, phase;
    };
    // For example, 0x1C becomes 0x1D in the frame step, and 0x1D masked with 0x0E gives 0x0C. 0x0F
    // becomes 0x10, whose bits 1 to 3 are clear, so the phase is 0.
    for (const Phase p : {Phase{0x1C, 0x0C}, Phase{0x0F, 0x00}, Phase{0x12, 0x02}, Phase{0x7FFE, 0x0E}}) {
        g_game_frame = p.frame_before;
        game.frame();
        EXPECT_EQ(g_damage_blink_counter, p.phase) << "frame " << p.frame_before + 1;
    }
    ground_stage_loader_override(nullptr);
}

TEST(GameTask, TheSecondLoopRaisesTheBulletLimit) {
    GameStart game;
    g_bullet_limit_raised_1 = 0;
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    game.frame();
    EXPECT_EQ(g_bullet_limit_raised_1, 0);
    // The loop changes in the middle of a running game and the limit follows in the next frame, so
    // the game task does not settle it only at the start.
    g_loop = 1;
    game.frame();
    EXPECT_EQ(g_bullet_limit_raised_1, 1);
    g_loop = 0;
    g_bullet_limit_raised_1 = 0;
}

TEST(GameTask, AContinuingSideJoinsWithFreshLives) {
    GameStart game;
    g_setting_ship_stock = 1;  // three spare ships
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    // The game began with three spare ships, so four losses are needed to reach -1: this one and
    // the three of the loop. The setting changed here counts only when the side joins again.
    g_setting_ship_stock = 3;  // no spare ship
    game.frame();
    lose_ship(0);
    game.frames(3);
    for (int loss = 0; loss < 3; ++loss) {
        lose_ship(0);
        game.frames(3);
    }
    ASSERT_EQ(g_p1_lives, -1);
    ASSERT_TRUE(GameStart::running(g_player_slots[0].continue_task));

    // The join select reports that the side begins to join: its continue task closes.
    reg_set_w(reg_d0, 0);
    // d0 names the side and d1 the step its slot is to take. The wait step raises the pending
    // count, which keeps the game from treating both players as out until the join is done.
    reg_set_w(reg_d1, PLAYER_SLOT_CONTINUE_WAIT);
    player_slot_request();
    game.frame();
    EXPECT_EQ(g_continue_pending_count, 1);
    // Phase 3 was written; the continue task took it in the same frame (it runs after the game
    // task), closed its panel and asked to stop.
    EXPECT_EQ(arcade_byte_read(GameStart::task(g_player_slots[0].continue_task), 3), 2);

    // The join takes the ship in d0, the style in d1 and the side in d2. d6 holds a marker value
    // that the call must leave alone.
    reg_d0 = 1;
    reg_d1 = 2;
    reg_d2 = 0;
    reg_d6 = 0xCAFE;
    player_join();
    EXPECT_EQ(reg_d6, 0xCAFEu) << "registers kept";
    EXPECT_EQ(g_continue_pending_count, 0);
    EXPECT_EQ(g_p1_ship_type, 1);
    EXPECT_EQ(g_p1_power_style, 2);
    EXPECT_EQ(g_p1_lives, 0) << "the stock setting of now, not of the game's start";
    EXPECT_EQ(g_two_player_game, 1);
    EXPECT_EQ(g_enemies_stopped, 0);
    game.frame();
    const TaskSlot* player = GameStart::task(g_player_slots[0].player_task);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(work_word(player, 8), 0x1000) << "the joining ship appears at the start position";
    EXPECT_EQ(work_word(player, 10), 0x0E00);
}

TEST(GameTask, TheEndOfTheGameClearsTheStateAndEndsTheTask) {
    GameStart game;
    // Starting at stage 3 makes the return to stage 0 visible when the game is cleared.
    game.begin(3);
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    game.frame();
    reg_set_w(reg_d0, 0);
    reg_set_w(reg_d1, PLAYER_SLOT_END_GAME);
    player_slot_request();
    game.frame();  // the step puts the game task into its last phase
    EXPECT_EQ(GameStart::count_of_type(10), 1);
    game.frame();  // which clears the game and ends the task
    EXPECT_EQ(g_stage, 0);
    EXPECT_EQ(g_p1_lives, -1);
    EXPECT_EQ(arcade_long_get(g_player_slots[0].player_task), 0u);
    game.frame();
    EXPECT_EQ(GameStart::count_of_type(10), 0);
}

TEST(GameTask, GameOverStopsPlayAndStartsTheGameOverTask) {
    GameStart game;
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    game.frame();
    reg_set_w(reg_d0, 0);
    reg_set_w(reg_d1, PLAYER_SLOT_GAME_OVER);
    player_slot_request();
    // After two frames the play tasks must be gone as well as the game-over task started. The list
    // includes the join select that the absent player 2 had been given.
    game.frames(2);
    EXPECT_EQ(GameStart::count_of_type(14), 1);
    for (std::uint16_t type : {TASK_OBJECTS, TASK_GROUND, TASK_SCORE, TASK_PANEL, TASK_JOIN_SELECT, TASK_CONTINUE})
        EXPECT_EQ(GameStart::count_of_type(type), 0) << "task type " << type;
}

TEST(GameFlow, TheStageObjectsClearStartsANewGroundTask) {
    GameStart game;
    g_enemy_signal_8 = 1;
    g_boss_present = 0xC105;
    g_scroll_line = 77;
    // The other stage signal words: a word left over would start path enemies a column off
    // (the line step), freeze them (stopped) or hold their bullets (blocked).
    const std::pair<std::uint16_t*, const char*> words[] = {
        {&g_scroll_line_step, "line step"}, {&g_enemies_stopped, "enemies stopped"},
        {&g_bullets_blocked, "bullets blocked"}, {&g_stopped_and_blocked, "stopped and blocked"},
        {&g_enemy_signal_f, "signal f"}, {&g_enemy_signal_0, "signal 0"},
    };
    for (const auto& word : words) *word.first = 3;
    // No game was begun here, so the clear works without a running game task. The words are zero
    // at once, but the new ground task appears only when the next frame runs.
    game_stage_objects_clear();
    EXPECT_EQ(g_enemy_signal_8, 0);
    EXPECT_EQ(g_boss_present, 0);
    EXPECT_EQ(g_scroll_line, 0);
    for (const auto& word : words) EXPECT_EQ(*word.first, 0) << word.second;
    game.frame();
    const TaskSlot* ground = GameStart::task(g_ground_task_handle);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->type, TASK_TYPE_BUSY | TASK_GROUND);
    EXPECT_EQ(work_word(ground, 6), 0);
}

TEST(GameFlow, StoppingTheGroundFreezesTheEnemies) {
    GameStart game;
    game.begin();
    GameStart::apply(0, 0, SIDE_NOT_PLAYING, 0);
    game.frame();
    ASSERT_TRUE(GameStart::running(g_ground_task_handle));
    ASSERT_EQ(g_enemies_stopped, 0);
    game_ground_task_stop();
    // The freeze takes hold at once, while the ground task itself still has to be ended by the
    // next frame.
    EXPECT_EQ(g_enemies_stopped, 1);
    game.frame();
    EXPECT_FALSE(GameStart::running(g_ground_task_handle));
}

// The sides in play are those whose slot holds a player task; enemies freeze while none is.
TEST(GameFlow, CountingTheSidesSetsTheOneSideFlagAndFreezesEnemiesWithNone) {
    struct Case {
        std::uint32_t p1_task, p2_task;
        std::uint16_t one_side;
        std::int16_t state;
        std::uint16_t stopped;
    };
    // 7 and 9 are just nonzero handles, since the count looks only at whether a slot's handle is
    // empty. Both sides give state 1, one side 0 and none -1, and only the last stops the enemies.
    const Case cases[] = {
        {7, 9, 0, 1, 0},
        {7, 0, 1, 0, 0},
        {0, 9, 1, 0, 0},
        {0, 0, 0, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1_task << " " << c.p2_task);
        game_state_clear();
        arcade_long_set(g_player_slots[0].player_task, c.p1_task);
        arcade_long_set(g_player_slots[1].player_task, c.p2_task);
        g_two_player_game = 5;
        g_two_player_state = 5;
        // The flag starts as the opposite of the expected value, and the two words above start at
        // 5, so a result that was never written fails the check.
        g_enemies_stopped = static_cast<std::uint16_t>(1 - c.stopped);
        game_players_count();
        EXPECT_EQ(g_two_player_game, c.one_side);
        EXPECT_EQ(g_two_player_state, c.state);
        EXPECT_EQ(g_enemies_stopped, c.stopped);
    }
    game_state_clear();
}

// Which sides have played: the ending, the password and the replay save read it, and a new game
// starts it afresh.
TEST(GameFlow, ANewGameForgetsTheSidesOfTheLastOne) {
    GameStart game;
    // Bit 0 stands for player 1 and bit 1 for player 2. If the old 3 were kept, player 2 playing
    // alone would still read as 3 instead of 2.
    g_two_player_seen = 3;  // the last game had both sides
    game.begin();
    GameStart::apply(SIDE_NOT_PLAYING, 0, 0, 0);
    game.frames(2);
    ASSERT_NE(arcade_long_get(g_player_slots[1].player_task), 0u);
    EXPECT_EQ(g_two_player_seen, 2) << "player 2 alone";
}

TEST(GameFlow, BothPlayersOutOnlyWhenNoContinueWaits) {
    struct Case {
        std::uint16_t pending;
        std::int16_t state;
        std::uint8_t out;
    };
    // The answer comes back in cond_flag and is 1 only for state -1 with no continue pending. A
    // side that is still deciding, as in the second case, keeps it at 0.
    for (const Case c : {Case{0, -1, 1}, Case{1, -1, 0}, Case{0, 0, 0}, Case{0, 1, 0}}) {
        g_continue_pending_count = c.pending;
        g_two_player_state = c.state;
        game_both_players_out_check();
        EXPECT_EQ(cond_flag, c.out) << c.pending << " " << c.state;
    }
    g_continue_pending_count = 0;
    g_two_player_state = 0;
}

}  // namespace game_task_test_cases
