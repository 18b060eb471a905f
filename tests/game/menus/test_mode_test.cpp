// The operator test mode on the game booted from the test disc, started by the test-only starter
// and driven by scripted pads through the whole frame step (pads, input words, replay filter,
// tasks, frame end): what each screen leaves on the text layer and in the sprite list, the
// settings it changes, its timings, and its printers' register contracts.

#include "game/menus/test_mode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "game/frontend/attract.hpp"
#include "game/frontend/coins.hpp"
#include "game/frontend/text_palettes.hpp"
#include "game/game.hpp"
#include "game/menus/settings.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/saves/replay.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/pad/pad.hpp"
#include "platform/state/state_slot.hpp"
#include "module/quick_state.hpp"
#include "tests/game/runtime/snapshot/snapshot_bytes.hpp"
#include "tests/game/menus/menu_tables_keeper.hpp"
#include "tests/game/runtime/sound_command_recorder.hpp"
#include "tests/game/support/disc_boot.hpp"
#include "tests/game/support/fnv.hpp"
#include "tests/game/support/test_mode_start.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace test_mode_test_cases {

// Pad buttons of the default button settings: shot 1 square, shot 2 cross, shot 3 circle.
constexpr std::uint16_t SHOT1 = pad_button_square, SHOT2 = pad_button_cross, SHOT3 = pad_button_circle;
constexpr std::uint16_t UP = pad_button_up, DOWN = pad_button_down, LEFT = pad_button_left,
                        RIGHT = pad_button_right, START = pad_button_start;

// Serves as the disc drive's clock for the whole fixture: each read gives the same moment, so
// nothing taken from the calendar can differ between runs or between the two tours of
// TheSameScriptGivesTheSameState.
bool fixed_calendar(CdCalendarTime* time) {
    *time = CdCalendarTime{2002, 4, 5, 12, 34, 56};
    return true;
}

// The layer is stored column by column, so neighbours in one line of text lie TEXT_LAYER_ROWS
// cells apart: column 7, row 42 is index 7 * TEXT_LAYER_ROWS + 42. Neither argument is
// range-checked here.
TileCell cell(int column, int row) { return g_text_layer[column * TEXT_LAYER_ROWS + row]; }
// The characters of a text-layer line (a cell without a tile reads as '\0').
std::string text_at(int column, int row, int length) {
    // Stops at the right edge of the layer, so a request that runs past it returns a shorter
    // string. Without the second condition the index would run on past the last column.
    std::string out;
    for (int c = column; c < column + length && c < static_cast<int>(TEXT_LAYER_COLUMNS); ++c) {
        // The character sits above the 16 attribute bits, and the cast keeps only its low eight
        // bits.
        out += static_cast<char>(cell(c, row) >> 16);
    }
    return out;
}
// The attribute a cell was written with (the layer keeps it doubled).
std::uint16_t attribute_at(int column, int row) { return static_cast<std::uint16_t>((cell(column, row) & 0xFFFF) >> 1); }
char char_at(int column, int row) { return static_cast<char>(cell(column, row) >> 16); }
// Compares the whole type value, busy flag and task number together, so a slot that holds the test
// mode's number without the busy flag is not counted.
int running_test_modes() {
    return static_cast<int>(std::count_if(std::begin(active_tasks), std::end(active_tasks), [](const TaskSlot& slot) {
        return slot.type == (TASK_TYPE_BUSY | test_support::TASK_TEST_MODE);
    }));
}

class TestMode : public test_support::DiscBootTest {
protected:
    // The calendar goes in before start(), so the boot already reads the fixed time. Each helper
    // is wrapped because an ASSERT inside it only returns from the helper; the wrapper makes SetUp
    // stop as well.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mount_test_disc());
        pc_cdvd_calendar_install(&fixed_calendar);
        ASSERT_NO_FATAL_FAILURE(start());
    }
    // Runs after a failed ASSERT too, so it undoes what a test may have left half done. The
    // recorder is uninstalled here for every test, whether or not that test installed one.
    void TearDown() override {
        SoundCommandRecorder::uninstall();
        g_replay_buffer_state = 0;
        pc_cdvd_calendar_install(nullptr);
        // The boot left the settings at their defaults; so does every test here.
        settings_reset();
        DiscBootTest::TearDown();
    }

    // Boots and starts the test mode: after this its menu has begun and runs.
    void start() {
        // A freed task slot keeps its step and work bytes: start from zeroed tables, as a module
        // load does, so that runs in one process begin alike.
        std::memset(active_tasks, 0, sizeof active_tasks);
        std::memset(start_requests, 0, sizeof start_requests);
        std::memset(stop_requests, 0, sizeof stop_requests);
        ASSERT_NO_FATAL_FAILURE(boot());
        g_attract_demo = 1;  // the first frame ends the demo
        test_support::test_mode_start();
        // Two frames are needed. In the first the demo ends and the menu is selected with its
        // state at BEGIN; in the second the begin runs and the state moves on to RUN. The asserts
        // after each frame pin that order.
        frame();
        ASSERT_EQ(g_attract_demo, 0);
        ASSERT_EQ(g_test_screen, TEST_SCREEN_MENU);
        ASSERT_EQ(g_test_screen_state, TEST_STATE_BEGIN);
        frame();
        ASSERT_EQ(g_test_screen_state, TEST_STATE_RUN);
    }
    // One frame with the buttons down on the port, then one with them up.
    static void press(std::uint16_t buttons, int port = 0) {
        // The frame with the buttons up separates one press from the next, so repeated presses of
        // the same button each count. It also means two frames have passed on return, and what a
        // test reads afterwards is the state after the second.
        pc_pad_script(port, buttons);
        frame();
        pc_pad_script(port, 0);
        frame();
    }
    // Zero times runs no frame at all, which is what open(1) relies on.
    static void press_times(std::uint16_t buttons, int times) {
        for (int i = 0; i < times; ++i) press(buttons);
    }
    // From the menu (cursor on item 1): moves to item `item` (1-9) and chooses it; the screen has
    // begun when this returns.
    static void open(int item) {
        // Counting the DOWN presses from the top only works with the cursor on item 1, where the
        // menu puts it each time it begins. A failed ASSERT here ends only this helper unless the
        // caller wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(g_test_screen, TEST_SCREEN_MENU);
        ASSERT_EQ(g_test_cursor, 0);
        // The cursor counts from 0 and the items from 1, so item 6 takes five presses and leaves
        // the cursor at 5. The chosen screen's number equals the item number, which the check
        // below uses.
        press_times(DOWN, item - 1);
        // The frame with the button down selects the screen with its state at BEGIN, and the
        // released frame runs its begin. Tests that count frames from the begin onwards therefore
        // press by hand instead of calling open().
        press(SHOT1);
        ASSERT_EQ(g_test_screen, item);
        ASSERT_EQ(g_test_screen_state, TEST_STATE_RUN);
    }
    // Start and shot 1 held: back on the menu.
    static void leave() {
        // The buttons held together for one frame leave the screen; the second frame lets the menu
        // begin again, so open() can follow at once. The configuration screens are left through
        // their EXIT item instead.
        pc_pad_script(0, START | SHOT1);
        frame();
        pc_pad_script(0, 0);
        frame();
        ASSERT_EQ(g_test_screen, TEST_SCREEN_MENU);
    }

    // A fresh fixture is made for each test, so this member is constructed before SetUp and
    // destroyed after TearDown, around all that the test does.
    MenuTablesKeeper tables;
};

TEST_F(TestMode, MenuShowsTheItemsCursorAndHelpAndWrapsBothWays) {
    EXPECT_EQ(text_at(10, 50, 9), "TEST MENU");
    // At column 7 from row 42 down to row 24 in steps of 2.
    const std::string items[] = {
        " 1. INPUT  ", " 2. OUTPUT ", " 3. SOUND   ", " 4. COLOR  ",       " 5. DOT CROSS HATCH",
        " 6. SYSTEM ", " 7. GAME   ", " 8. MEMORY CHECK ", " 9. DEFAULT", "10. EXIT ",
    };
    // Item i is on row 42 - 2 * i, so EXIT, with i = 9, is on row 24. The trailing blanks in the
    // strings are compared too.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(text_at(7, 42 - 2 * i, static_cast<int>(items[i].size())), items[i]);
    }
    // Column 8 holds the item's last digit, as the strings start at column 7 with a blank or the 1
    // of 10. Attribute 2 marks the current item and 0 the others.
    EXPECT_EQ(attribute_at(8, 42), 2) << "the current item highlighted";
    EXPECT_EQ(attribute_at(8, 40), 0);
    EXPECT_EQ(char_at(5, 42), '>');
    EXPECT_EQ(text_at(2, 8, 23), "SELECT = 1P UP or DOWN ");
    EXPECT_EQ(text_at(2, 7, 23), "START  = 1P SHOT1      ");

    press(UP);
    EXPECT_EQ(g_test_cursor, 9) << "up from item 1 wraps to EXIT";
    EXPECT_EQ(char_at(5, 42), ' ');
    EXPECT_EQ(char_at(5, 24), '>');
    EXPECT_EQ(attribute_at(8, 24), 2);
    EXPECT_EQ(attribute_at(8, 42), 0);
    // From EXIT at 9 this reaches DEFAULT at 8, the one place in this walk where the help line
    // says RESET. The two DOWN presses then pass 9 and wrap to 0, and the line must read START
    // again.
    press(UP);
    EXPECT_EQ(g_test_cursor, 8);
    EXPECT_EQ(text_at(2, 7, 23), "RESET  = 1P SHOT1      ") << "on DEFAULT";
    press(DOWN);
    press(DOWN);
    EXPECT_EQ(g_test_cursor, 0) << "down from EXIT wraps to item 1";
    EXPECT_EQ(text_at(2, 7, 23), "START  = 1P SHOT1      ");

    // EXIT answers and nothing reads it: the test mode stays on its menu.
    press(UP);
    press(SHOT1);
    EXPECT_EQ(g_test_screen, TEST_SCREEN_MENU);
    EXPECT_EQ(g_test_screen_state, TEST_STATE_RUN);
    frames(5);
    // Still exactly one busy test mode task: choosing EXIT neither ended it nor started a second
    // one.
    EXPECT_EQ(running_test_modes(), 1);
}

TEST_F(TestMode, InputScreenMarksTheLeverAroundItsCentreForBothPlayers) {
    open(1);
    EXPECT_EQ(text_at(10, 50, 11), "INPUT TEST ");
    EXPECT_EQ(text_at(3, 8, 24), "EXIT = 1P START & SHOT1 ");
    struct Label {
        int row;
        const char* text;  // at column 4
    };
    constexpr Label labels[] = {
        {44, "SERVICE    -  "},       {42, "TEST       -  "},       {38, "          1P      2P"},
        {36, "COIN       -       -"}, {34, "START      -       -"}, {30, "LEVER    ---     ---"},
        {29, "         - -     - -"}, {28, "         ---     ---"}, {24, "SHOT     ---     ---"},
    };
    for (const Label& l : labels) {
        EXPECT_EQ(text_at(4, l.row, static_cast<int>(std::strlen(l.text))), l.text) << "row " << l.row;
    }
    struct Case {
        const char* name;
        std::uint16_t buttons;
        int column_offset, row;  // from the side's centre column (14 or 22)
    };
    // Offsets are from the hollow middle of the lever's ring. The ring's top row starts at column
    // 4 + 9 = 13 for player 1 and 4 + 17 = 21 for player 2, which puts the centres at 14 and 22.
    constexpr Case cases[] = {
        {"up", UP, 0, 30},           {"down", DOWN, 0, 28},         {"left", LEFT, -1, 29},
        {"right", RIGHT, 1, 29},     {"up-left", UP | LEFT, -1, 30}, {"up-right", UP | RIGHT, 1, 30},
        {"down-left", DOWN | LEFT, -1, 28}, {"down-right", DOWN | RIGHT, 1, 28},
        // Up with down, alone or with left, marks left of the middle row; each other combination
        // of three or four directions, and left with right, the lever's first cell.
        {"up with down", UP | DOWN, -2, 29}, {"up, down and left", UP | DOWN | LEFT, -2, 29},
        {"up, down and right", UP | DOWN | RIGHT, -1, 30}, {"left with right", LEFT | RIGHT, -1, 30},
        {"up, left and right", UP | LEFT | RIGHT, -1, 30}, {"down, left and right", DOWN | LEFT | RIGHT, -1, 30},
        {"all four", UP | DOWN | LEFT | RIGHT, -1, 30},
    };
    for (int port = 0; port < 2; ++port) {
        const int centre = port == 0 ? 14 : 22;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "port " << port << " " << c.name);
            // Read before the press because the cells differ: the ring cells hold '-', while the
            // cell two left of the centre, used for up with down, holds a blank.
            const char label = char_at(centre + c.column_offset, c.row);
            pc_pad_script(port, c.buttons);
            frame();
            EXPECT_EQ(char_at(centre + c.column_offset, c.row), '/');
            EXPECT_EQ(attribute_at(centre + c.column_offset, c.row), 2);
            EXPECT_EQ(char_at(centre, 29), ' ') << "the centre stays empty";
            // Counts the marks over both players' columns and all the label rows, so a second mark
            // anywhere, such as one on the other player's lever, fails the case even when the
            // expected cell is right.
            int marks = 0;
            for (int column = 4; column < 28; ++column) {
                for (int row = 24; row <= 44; ++row) marks += char_at(column, row) == '/';
            }
            EXPECT_EQ(marks, 1);
            pc_pad_script(port, 0);
            frame();
            EXPECT_EQ(char_at(centre + c.column_offset, c.row), label) << "the next frame's labels erase it";
        }
    }
    EXPECT_EQ(g_test_screen, TEST_SCREEN_INPUT);
}

TEST_F(TestMode, InputScreenMarksShotsStartAndCoinSwitches) {
    open(1);
    // Both ports are held in the same frame with different buttons, so a mark drawn on the wrong
    // player's side shows up. Player 1's cells are at columns 13 to 15 and player 2's at 21 to 23;
    // the select button stands for the coin switch.
    pc_pad_script(0, SHOT1 | SHOT2 | SHOT3);
    pc_pad_script(1, START | pad_button_select);
    frame();
    EXPECT_EQ(text_at(13, 24, 3), "///");
    EXPECT_EQ(text_at(21, 24, 3), "---");
    EXPECT_EQ(char_at(15, 34), '-');
    EXPECT_EQ(char_at(23, 34), '/') << "player 2's start";
    EXPECT_EQ(char_at(15, 36), '-');
    EXPECT_EQ(char_at(23, 36), '/') << "coin switch 2";
    EXPECT_EQ(char_at(15, 44), '-') << "the service and test bits always read 1";
    EXPECT_EQ(char_at(15, 42), '-');
    // Start without shot 1 on port 0 is half of the exit combination. It must mark the start cell
    // and leave the screen open.
    pc_pad_script(0, START | pad_button_select);
    pc_pad_script(1, 0);
    frame();
    EXPECT_EQ(char_at(15, 34), '/');
    EXPECT_EQ(char_at(15, 36), '/') << "coin switch 1";
    EXPECT_EQ(text_at(13, 24, 3), "---");
    EXPECT_EQ(g_test_screen, TEST_SCREEN_INPUT) << "start alone does not leave";
    pc_pad_script(0, 0);
    frame();
    ASSERT_NO_FATAL_FAILURE(leave());
    EXPECT_EQ(g_test_cursor, 0) << "the menu's cursor back on item 1";
    EXPECT_EQ(char_at(5, 42), '>');
}

TEST_F(TestMode, SoundCodeStaysWithinItsRangeAndRequestsItsRoutine) {
    open(3);
    EXPECT_EQ(text_at(9, 50, 10), "SOUND TEST");
    struct Label {
        int row;
        const char* text;  // at column 4
    };
    constexpr Label labels[] = {
        {42, "SOUND CODE No."},       {34, "CODE +01h = 1P UP"},   {32, "CODE -01h = 1P DOWN"},
        {30, "CODE +10h = 1P RIGHT"}, {28, "CODE -10h = 1P LEFT"}, {26, "REQUEST   = 1P SHOT1"},
        {24, "STOP      = 1P SHOT2"},
    };
    for (const Label& l : labels) {
        EXPECT_EQ(text_at(4, l.row, static_cast<int>(std::strlen(l.text))), l.text) << "row " << l.row;
    }
    EXPECT_EQ(text_at(19, 42, 4), "0000");
    struct Case {
        std::uint8_t from;
        std::uint16_t buttons;
        std::uint8_t to;
        const char* shown;
    };
    // The increase is applied and clamped to 46 before the decrease. From 40, right gives 56,
    // clamped to 46, and left then gives 30; from 46, up stays at 46 and down gives 45. In the
    // other order, 0 with up and down would end on 1 instead of 0. The shown text is the result as
    // four hex digits.
    constexpr Case cases[] = {
        {40, RIGHT, 46, "002E"},       {46, UP, 46, "002E"},     {5, LEFT, 0, "0000"},
        {0, DOWN, 0, "0000"},          {45, UP, 46, "002E"},     {10, UP | DOWN, 10, "000A"},
        {46, UP | DOWN, 45, "002D"},   {0, UP | DOWN, 0, "0000"}, {30, RIGHT | LEFT, 30, "001E"},
        {40, RIGHT | LEFT, 30, "001E"}, {20, RIGHT, 36, "0024"},  {17, LEFT, 1, "0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.from} << " buttons " << std::hex << c.buttons);
        // On this screen the cursor variable holds the sound code itself, so a case can start from
        // any code without stepping there.
        g_test_cursor = c.from;
        press(c.buttons);
        EXPECT_EQ(g_test_cursor, c.to);
        EXPECT_EQ(text_at(19, 42, 4), c.shown);
    }

    // Shot 1 sends what the code's request routine sends; shot 2 stops music, effects and loops.
    SoundCommandRecorder recorder;
    recorder.install();
    // 0 and 46 are the two ends of the request table; the others are samples from between them.
    for (const std::uint8_t code : {0, 12, 13, 28, 36, 46}) {
        SCOPED_TRACE(int{code});
        g_test_cursor = code;
        // Calling the table's routine directly records the commands to expect, so the test needs
        // no list of its own and follows the table if it changes.
        test_sound_requests[code]();
        const std::vector<SoundCommand> direct = recorder.take();
        // An empty sequence is found in any other, so without this check the search below would
        // prove nothing.
        ASSERT_FALSE(direct.empty());
        // A frame without buttons is the control: the same commands must not turn up there, or
        // finding them after the press would say nothing about shot 1.
        frame();
        const std::vector<SoundCommand> idle = recorder.take();
        press(SHOT1);
        const std::vector<SoundCommand> pressed = recorder.take();
        // Searches for the sequence as one unbroken run rather than comparing the whole recording,
        // because the two frames of the press may send other commands before or after it.
        EXPECT_NE(std::search(pressed.begin(), pressed.end(), direct.begin(), direct.end()), pressed.end());
        EXPECT_EQ(std::search(idle.begin(), idle.end(), direct.begin(), direct.end()), idle.end());
    }
    // The three stops are called directly in the order in which shot 2 has to send them; another
    // order would not match as one run.
    music_stop();
    sound_stop_effects();
    sound_stop_loops();
    const std::vector<SoundCommand> stops = recorder.take();
    press(SHOT2);
    const std::vector<SoundCommand> pressed = recorder.take();
    EXPECT_NE(std::search(pressed.begin(), pressed.end(), stops.begin(), stops.end()), pressed.end());
    ASSERT_NO_FATAL_FAILURE(leave());
}

TEST_F(TestMode, MemoryCheckReturnsAfterEightyFramesWhateverIsHeld) {
    // Not done with open(), which would already run the begin frame and make the count below one
    // short. Seven DOWN presses put the cursor on item 8.
    press_times(DOWN, 7);
    pc_pad_script(0, SHOT1);
    frame();
    ASSERT_EQ(g_test_screen, TEST_SCREEN_MEMORY);
    ASSERT_EQ(g_test_screen_state, TEST_STATE_BEGIN);
    // The exit buttons held all along change nothing.
    pc_pad_script(0, START | SHOT1);
    int updates = 0;
    // The limit of 200 ends the loop if the screen never returns, so the test then fails on the
    // count instead of hanging.
    while (g_test_screen == TEST_SCREEN_MEMORY && updates < 200) {
        frame();
        ++updates;
        if (updates == 1) {
            EXPECT_EQ(text_at(3, 32, 15), "LINE OFFSET RAM");
            for (const int row : {38, 36, 34, 32, 30}) {
                EXPECT_EQ(text_at(21, row, 2), "OK") << row;
                EXPECT_EQ(attribute_at(21, row), 2);
            }
            EXPECT_EQ(g_test_cursor, 5);
        }
    }
    // The begin frame is included in the 80, since counting starts while the screen's state is
    // still BEGIN.
    EXPECT_EQ(updates, 80);
    pc_pad_script(0, 0);
}

TEST_F(TestMode, DefaultBlinksForFiftySixFramesThenResetsEverySetting) {
    // Each of these four values differs from its default, so each check at the end can only pass
    // if the reset really wrote that setting.
    g_setting_coin_mode = 3;
    g_setting_difficulty = 3;
    g_setting_ship_stock = 4;
    g_setting_continue = 0;
    press_times(DOWN, 8);
    pc_pad_script(0, SHOT1);
    frame();
    ASSERT_EQ(g_test_screen, TEST_SCREEN_DEFAULT);
    pc_pad_script(0, 0);
    int updates = 0;
    while (g_test_screen == TEST_SCREEN_DEFAULT && updates < 200) {
        frame();
        ++updates;
        // Even-numbered phases show the text and odd-numbered ones blank it. The blanks are
        // written with the same attribute as the text, so the attribute check holds in both.
        const bool shown = ((updates / TEST_DEFAULT_PHASE_FRAMES) & 1) == 0;
        // By update 56 the screen has already returned to the menu, so its text is checked only up
        // to update 55. The coin mode must still be 3 until then: the reset comes at the end of
        // the wait, not at its start.
        if (updates < 56) {
            SCOPED_TRACE(updates);
            EXPECT_EQ(text_at(8, 30, 13), shown ? "PLEASE WAIT!!" : "             ");
            EXPECT_EQ(attribute_at(8, 30), 2);
            EXPECT_EQ(g_setting_coin_mode, 3);
        }
    }
    EXPECT_EQ(updates, 56);
    EXPECT_EQ(g_setting_coin_mode, SETTING_DEFAULT_COIN_MODE);
    EXPECT_EQ(g_setting_difficulty, SETTING_DEFAULT_DIFFICULTY);
    EXPECT_EQ(g_setting_ship_stock, SETTING_DEFAULT_SHIP_STOCK);
    EXPECT_EQ(g_setting_continue, SETTING_DEFAULT_CONTINUE);
}

TEST_F(TestMode, SystemConfigurationWrapsTheCoinModeAndShowsItsNames) {
    open(6);
    EXPECT_EQ(text_at(5, 50, 20), "SYSTEM CONFIGURATION");
    EXPECT_EQ(text_at(1, 7, 26), "SETTING = 1P LEFT or RIGHT");
    EXPECT_EQ(char_at(3, 44), '>');
    // The presses that follow are counted from the default, free play, which is the last coin
    // mode; that is why RIGHT goes to 0 at once.
    ASSERT_EQ(g_setting_coin_mode, COIN_MODE_FREE_PLAY);
    EXPECT_EQ(text_at(7, 42, 16), "FREE PLAY       ");
    EXPECT_EQ(attribute_at(7, 42), 2) << "the current item's value";
    EXPECT_EQ(attribute_at(4, 44), 2) << "and its label";
    EXPECT_EQ(attribute_at(7, 36), 0);
    EXPECT_EQ(text_at(7, 24, 15), "1 CHUTE  SINGLE");
    EXPECT_EQ(text_at(7, 36, 3), "ON ");
    press(RIGHT);
    EXPECT_EQ(g_setting_coin_mode, 0);
    EXPECT_EQ(text_at(7, 42, 17), "1 COIN  1 CREDIT ");
    press(LEFT);
    EXPECT_EQ(g_setting_coin_mode, COIN_MODE_FREE_PLAY);
    EXPECT_EQ(text_at(7, 42, 17), "FREE PLAY        ");
    // This mode's name takes two lines, on rows 42 and 41. Moving on to a mode with a one-line
    // name has to blank row 41, which the check after the next presses covers.
    press(LEFT);
    EXPECT_EQ(text_at(7, 42, 13), "2 COINS START");
    EXPECT_EQ(text_at(7, 41, 15), "1 COIN CONTINUE");
    // Free play is 18, so the LEFT above gave 17 and six more give 11.
    press_times(LEFT, 6);
    EXPECT_EQ(g_setting_coin_mode, 11);
    EXPECT_EQ(text_at(7, 42, 16), "4 CONIS 1 CREDIT");
    EXPECT_EQ(text_at(7, 41, 15), "               ");

    press(DOWN);
    EXPECT_EQ(char_at(3, 44), ' ');
    EXPECT_EQ(char_at(3, 38), '>');
    EXPECT_EQ(attribute_at(7, 42), 0);
    EXPECT_EQ(attribute_at(7, 36), 2);
    press(LEFT);
    EXPECT_EQ(g_setting_continue, 0);
    EXPECT_EQ(text_at(7, 36, 3), "OFF");
    // Two items down from CONTINUE is CHUTE TYPE, cursor 3, whose default is 2, the last of its
    // values.
    press_times(DOWN, 2);
    press(RIGHT);
    EXPECT_EQ(g_setting_chute_type, 0) << "chute type right from 2 wraps to 0";
    EXPECT_EQ(text_at(7, 24, 15), "2 CHUTES SINGLE");
    press(LEFT);
    EXPECT_EQ(g_setting_chute_type, 2);
    // Four presses take the cursor from 3 through 2, 1 and 0 and round to EXIT at 4.
    press(UP);
    press(UP);
    press(UP);
    press(UP);
    EXPECT_EQ(g_test_cursor, 4) << "up from COIN MODE wraps to EXIT";
    EXPECT_EQ(char_at(3, 20), '>');
    press(LEFT);
    EXPECT_EQ(g_setting_coin_mode, 11) << "left and right change nothing on EXIT";
    press(SHOT1);
    EXPECT_EQ(g_test_screen, TEST_SCREEN_MENU);
    EXPECT_EQ(g_setting_coin_mode, 11) << "the settings stay in force";
}

TEST_F(TestMode, SettingsOutOfRangePrintBlankLinesAndComeBackIntoRange) {
    // Set before the screen opens, so the first drawing already meets values beyond the name
    // tables. Each must print as a full blank line, not as whatever lies past the table.
    g_setting_coin_mode = 200;
    g_setting_chute_type = 9;
    g_setting_continue = 7;
    open(6);
    EXPECT_EQ(text_at(7, 42, 25), std::string(25, ' '));
    EXPECT_EQ(text_at(7, 24, 25), std::string(25, ' '));
    EXPECT_EQ(text_at(7, 36, 25), std::string(25, ' '));
    // One step from an out-of-range value lands on an end of the range: left from 200 gives the
    // last coin mode, and right from a chute type of 9 gives 0 further down.
    press(LEFT);
    EXPECT_EQ(g_setting_coin_mode, COIN_MODE_FREE_PLAY);
    EXPECT_EQ(text_at(7, 42, 9), "FREE PLAY");
    press_times(DOWN, 3);
    press(RIGHT);
    EXPECT_EQ(g_setting_chute_type, 0);
    press(SHOT1);
    EXPECT_EQ(g_test_screen, TEST_SCREEN_SYSTEM) << "shot 1 away from EXIT stays";

    // The game settings are spoilt just before their own screen opens. Extend runs from 0 to 3 and
    // ship stock from 0 to 4, so 4 and 5 are the first values past their ends.
    g_setting_difficulty = 50;
    g_setting_extend = 4;
    g_setting_ship_stock = 5;
    press(DOWN);
    press(SHOT1);
    ASSERT_EQ(g_test_screen, TEST_SCREEN_MENU);
    open(7);
    // Row 42 is the difficulty, rows 36 and 35 are the two lines of the extend setting, and row 30
    // is the ship stock.
    for (const int row : {42, 36, 35, 30}) EXPECT_EQ(text_at(7, row, 25), std::string(25, ' ')) << row;
}

TEST_F(TestMode, GameConfigurationShowsShipStocksExtendsAndWraps) {
    open(7);
    EXPECT_EQ(text_at(6, 50, 18), "GAME CONFIGURATION");
    EXPECT_EQ(text_at(4, 26, 22), "4. RAPID FIRE (SHOT C)");
    EXPECT_EQ(text_at(7, 42, 7), "NORMAL ");
    EXPECT_EQ(text_at(7, 36, 15), "1ST 10000000PTS");
    EXPECT_EQ(text_at(7, 35, 15), "2ND 30000000PTS");
    EXPECT_EQ(text_at(7, 30, 2), "3 ");
    EXPECT_EQ(text_at(7, 24, 3), "ON ");
    // The default difficulty is 1, so two presses go 1, 0 and then round to 3.
    press(LEFT);
    press(LEFT);
    EXPECT_EQ(g_setting_difficulty, 3) << "left from 0 wraps to 3";
    EXPECT_EQ(text_at(7, 42, 9), "VERY HARD");
    press(RIGHT);
    EXPECT_EQ(g_setting_difficulty, 0);
    EXPECT_EQ(text_at(7, 42, 9), "EASY     ");
    press(DOWN);
    press(RIGHT);
    EXPECT_EQ(text_at(7, 36, 16), "1ST  50000000PTS");
    EXPECT_EQ(text_at(7, 35, 16), "2ND 100000000PTS");
    // The RIGHT above moved extend from 0 to 1, so two presses left pass 0 and wrap to 3. That
    // value has one line of text only, and the second line must be blanked.
    press(LEFT);
    press(LEFT);
    EXPECT_EQ(g_setting_extend, 3);
    EXPECT_EQ(text_at(7, 36, 16), "NO EXTEND       ");
    EXPECT_EQ(text_at(7, 35, 16), std::string(16, ' '));
    press(DOWN);
    struct Step {
        std::uint16_t button;
        std::uint8_t stock;
        const char* shown;
    };
    // The stored value is an index, not the number of ships: 0 to 4 show as 3, 4, 5, 1 and 2. The
    // five presses right go once round the values, and the first one left wraps from 0 back to 4.
    constexpr Step steps[] = {{RIGHT, 1, "4"}, {RIGHT, 2, "5"}, {RIGHT, 3, "1"}, {RIGHT, 4, "2"},
                              {RIGHT, 0, "3"}, {LEFT, 4, "2"},  {LEFT, 3, "1"}};
    for (const Step& s : steps) {
        press(s.button);
        EXPECT_EQ(g_setting_ship_stock, s.stock);
        EXPECT_EQ(text_at(7, 30, 1), s.shown) << int{s.stock};
        EXPECT_EQ(attribute_at(7, 30), 2);
    }
    press(DOWN);
    press(RIGHT);
    EXPECT_EQ(g_setting_rapid_fire, 0);
    EXPECT_EQ(text_at(7, 24, 3), "OFF");
    press(DOWN);
    press(SHOT1);
    EXPECT_EQ(g_test_screen, TEST_SCREEN_MENU);
}

// Both settings screens: the title, the help on rows 8 and 7, the item labels at column 4 and
// the cursor at column 3 of its item's row, down from the first item through EXIT and round to
// the first again.
TEST_F(TestMode, ConfigurationScreensPlaceTheirLabelsAndTheCursorOnEachRow) {
    struct Screen {
        int item;  // on the menu
        int title_column;
        std::string title;
        std::string labels[5];
    };
    const Screen screens[] = {
        {6, 5, "SYSTEM CONFIGURATION", {"1. COIN MODE", "2. CONTINUE", "3. DEMO SOUND", "4. CHUTE TYPE", "5. EXIT"}},
        {7, 6, "GAME CONFIGURATION",
         {"1. DIFFICULTY", "2. EXTEND", "3. SHIP STOCK", "4. RAPID FIRE (SHOT C)", "5. EXIT"}},
    };
    // In item order, six rows apart, so rows[g_test_cursor] is the row of the current item.
    constexpr int rows[5] = {44, 38, 32, 26, 20};
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.title);
        open(s.item);
        EXPECT_EQ(text_at(s.title_column, 50, static_cast<int>(s.title.size())), s.title);
        EXPECT_EQ(text_at(1, 8, 23), "SELECT  = 1P UP or DOWN");
        EXPECT_EQ(text_at(1, 7, 26), "SETTING = 1P LEFT or RIGHT");
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(text_at(4, rows[i], static_cast<int>(s.labels[i].size())), s.labels[i]);
        }
        // Six positions are checked with five presses between them; the last is the first item
        // again, reached by wrapping from EXIT.
        for (int step = 0; step <= 5; ++step) {
            SCOPED_TRACE(testing::Message() << step << " down");
            EXPECT_EQ(g_test_cursor, step % 5);
            // Tests each row both ways: the cursor must be on the current item's row and absent
            // from the four others, so one left undeleted after a move fails.
            for (const int row : rows) EXPECT_EQ(char_at(3, row) == '>', row == rows[step % 5]) << "row " << row;
            if (step < 5) press(DOWN);
        }
        // One step up from the first item wraps to EXIT, the short way out before the next screen
        // is opened from the menu.
        press(UP);
        press(SHOT1);
        ASSERT_EQ(g_test_screen, TEST_SCREEN_MENU);
    }
}

TEST_F(TestMode, OutputPulsesWaitInFreePlayAndAreGivenOutOtherwise) {
    open(2);
    EXPECT_EQ(text_at(3, 38, 23), "COIN COUNTER (1P SHOT2)");
    EXPECT_EQ(text_at(9, 50, 11), "OUTPUT TEST");
    // Shot 2 leaves one pulse pending on each of the checked meters, and 30 frames later both are
    // still there, since the default coin mode is free play.
    press(SHOT2);
    frames(30);
    EXPECT_EQ(g_coin_meter_1_pending, 1);
    EXPECT_EQ(g_coin_meter_4_pending, 1) << "the meter sequencer does not run in free play";
    // Changed directly while the screen stays open: the pending pulses are kept and given out
    // within the next 30 frames.
    g_setting_coin_mode = 0;
    frames(30);
    EXPECT_EQ(g_coin_meter_1_pending, 0);
    EXPECT_EQ(g_coin_meter_4_pending, 0);
    ASSERT_NO_FATAL_FAILURE(leave());
}

TEST_F(TestMode, ColourBarsAndCrossHatchQueueTheirSprites) {
    open(4);
    EXPECT_EQ(text_at(9, 50, 10), "COLOR TEST");
    EXPECT_EQ(text_at(6, 44, 16), "0123456789ABCDEF");
    // The checked ramp entries fall by two levels per colour, level = 31 - 2 * colour: 31 for
    // colour 0, 29 for colour 1 and 1 for colour 15. Red is in bits 0-4, green in bits 5-9 and
    // blue in bits 10-14; grey has the same level in all three, and its colour 16 equals colour 0.
    EXPECT_EQ(g_palette_bank_b[0], 31) << "red ramp";
    EXPECT_EQ(g_palette_bank_b[PALETTE_COLORS + 1], 29 << 5) << "green ramp";
    EXPECT_EQ(g_palette_bank_b[2 * PALETTE_COLORS + 15], 1 << 10) << "blue ramp";
    EXPECT_EQ(g_palette_bank_b[3 * PALETTE_COLORS + 16], 31 | 31 << 5 | 31 << 10) << "grey, colours 16-31 repeat";
    int bars[4] = {};
    for (const ArcadeSpriteEntry& s : g_arcade_sprites) {
        // Picks out the bar sprites by their code, 1 to 15 with the low seven bits of the high
        // word clear, and sorts them by bits 8-12 of that word, which here run from 0 to 3, one
        // value for each ramp.
        if (s.code_low >= 1 && s.code_low <= 15 && (s.code_high & 0x7F) == 0) ++bars[(s.code_high >> 8) & 0x1F];
    }
    for (const int count : bars) EXPECT_EQ(count, 45);
    ASSERT_NO_FATAL_FAILURE(leave());
    ASSERT_NO_FATAL_FAILURE(open(5));
    EXPECT_EQ(text_at(3, 0, 24), "EXIT = 1P START & SHOT1 ");
    EXPECT_EQ(std::memcmp(g_palette_bank_b, palette_white, sizeof palette_white), 0);
    // The white palette is in place once the screen has begun; the hatch sprite is counted after
    // one further frame.
    frame();
    const auto hatch = std::count_if(std::begin(g_arcade_sprites), std::end(g_arcade_sprites),
                                     [](const ArcadeSpriteEntry& s) { return s.code_low == 3119; });
    EXPECT_EQ(hatch, 1);
    ASSERT_NO_FATAL_FAILURE(leave());
}

// A scripted tour of the screens, run twice from a fresh boot each: the same game state.
TEST_F(TestMode, TheSameScriptGivesTheSameState) {
    // Each visit ends on the menu with the cursor on item 1, which the next open() needs. On the
    // system screen UP twice from CONTINUE wraps to EXIT; on the game screen two DOWN presses from
    // SHIP STOCK reach it.
    const auto tour = [] {
        open(1);
        press(UP | RIGHT);
        press(SHOT1, 1);
        leave();
        open(3);
        press(RIGHT);
        press(UP);
        leave();
        open(6);
        press(RIGHT);
        press(DOWN);
        press(LEFT);
        press_times(UP, 2);
        press(SHOT1);
        open(7);
        press_times(DOWN, 2);
        press(RIGHT);
        press_times(DOWN, 2);
        press(SHOT1);
        frames(3);
        // Hashes the whole fixed part of the snapshot, so a difference in any byte of it makes the
        // tours unequal, not just one in the words this test names.
        std::vector<std::uint8_t> state(pc_snapshot_fixed_size());
        EXPECT_TRUE(pc_snapshot_fixed_capture(state.data(), state.size()));
        return test_support::fnv(test_support::FNV_OFFSET, state.data(), state.size());
    };
    const std::uint64_t first = tour();
    // Shows that the tour did reach the settings: RIGHT from free play gives coin mode 0, and
    // RIGHT on ship stock gives 1. Two tours that went nowhere could also hash alike.
    EXPECT_EQ(g_setting_coin_mode, 0);
    EXPECT_EQ(g_setting_ship_stock, 1);
    // The first tour changed the settings, and its presses step from the current values, so the
    // second tour has to begin from the defaults as well.
    settings_reset();
    ASSERT_NO_FATAL_FAILURE(start());
    const std::uint64_t second = tour();
    EXPECT_EQ(first, second);
}

// A quick state whose test-mode words select outside the screen table, or a sound code outside
// the request table, is refused and leaves the running test mode as it was.
TEST_F(TestMode, AQuickStateWithAScreenOrCodeOutsideItsTableIsRefused) {
    open(3);
    press(RIGHT);
    ASSERT_EQ(g_test_cursor, 16);
    // Taken once as the base for all the cases; each one alters a copy, so no case carries
    // another's change.
    const SnapshotBytes good = capture_bytes();
    const std::string path = folder.file("quick.state");
    constexpr std::uint64_t build = 0x0000'2000'BEEF'F00Dull;
    struct Case {
        const char* name;
        const void* global;
        std::uint8_t value;
    };
    const Case cases[] = {
        {"screen 10", &g_test_screen, 10},
        {"screen 255", &g_test_screen, 255},
        {"sound code 47", &g_test_cursor, 47},
        {"state 3", &g_test_screen_state, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SnapshotBytes bytes = good;
        // Exactly one byte differs from a state that would load, at the place where the named
        // variable lies in the payload, so a refusal can only come from that value.
        bytes[payload_offset_of(c.global)] = c.value;
        ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, bytes.data(), bytes.size())) << SDL_GetError();
        EXPECT_FALSE(pc_game_load(path.c_str(), 1, build));
        // The running screen and code must be untouched: a refused state may not be applied even
        // in part.
        EXPECT_EQ(g_test_screen, TEST_SCREEN_SOUND);
        EXPECT_EQ(g_test_cursor, 16);
    }
    // The counterpart to the refusals: 46 is the last valid code, and the same way of patching and
    // writing must load. Without it, a load that refused everything would pass the cases above.
    SnapshotBytes bytes = good;
    bytes[payload_offset_of(&g_test_cursor)] = 46;
    ASSERT_TRUE(pc_state_slot_write(path.c_str(), 1, build, bytes.data(), bytes.size())) << SDL_GetError();
    ASSERT_TRUE(pc_game_load(path.c_str(), 1, build)) << SDL_GetError();
    EXPECT_EQ(g_test_cursor, 46);
    // UP at the top code changes nothing but has the screen print the restored code, 46 or 2E in
    // hex.
    press(UP);
    EXPECT_EQ(text_at(19, 42, 4), "002E");
}

// The printers keep the register file; the record list skips each record's third byte.
TEST(TestModePrinters, KeepRegistersAndReadTheRecordFormat) {
    // These tests boot nothing, so the layer is cleared first; a cell that no printer writes then
    // reads as '\0'.
    std::fill(std::begin(g_text_layer), std::end(g_text_layer), TileCell{0});
    // A record is column, row, a skipped byte and then text up to 0x7F; 0xFF in place of the next
    // column ends the list. The first puts AB at column 2, row 10. The second has 0x7F as its
    // skipped byte, and a printer that took it for the end mark would lose the C.
    const std::uint8_t records[] = {2, 10, 'Z', 'A', 'B', 0x7F, 30, 11, 0x7F, 'C', 0x7F, 0xFF};
    const std::uint8_t text[] = {'H', 'I', 0xFF};
    // Loads the current registers as the reference, runs the routine and compares d0 to d7 and a0.
    // The text pointer has to come back to the start of the data although the routine reads on
    // through it.
    const auto check_kept = [](Routine routine, const char* name) {
        SCOPED_TRACE(name);
        const std::uint32_t d[8] = {reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5, reg_d6, reg_d7};
        std::uint8_t* a0 = reg_a0;
        routine();
        EXPECT_EQ(reg_a0, a0);
        const std::uint32_t after[8] = {reg_d0, reg_d1, reg_d2, reg_d3, reg_d4, reg_d5, reg_d6, reg_d7};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(after[i], d[i]) << "d" << i;
    };
    reg_a0 = const_cast<std::uint8_t*>(records);
    // The attribute is the low word, 2; the high word is filled to show that it is ignored and yet
    // kept. The value in d3 is only there to be found unchanged.
    reg_d0 = 0x12340002;
    reg_d3 = 0xDEADBEEF;
    check_kept(test_print_lines, "test_print_lines");
    EXPECT_EQ(text_at(2, 10, 2), "AB");
    EXPECT_EQ(attribute_at(2, 10), 2);
    EXPECT_EQ(char_at(30, 11), 'C') << "the third byte is not read, whatever it holds";
    EXPECT_EQ(char_at(31, 11), '\0');

    reg_a0 = const_cast<std::uint8_t*>(text);
    // Here d0 is the column, d1 the row and the low word of d2 the attribute, with the text at a0
    // ended by 0xFF.
    reg_d0 = 29;
    reg_d1 = 5;
    reg_d2 = 0xFFFF0001;
    check_kept(test_print_at, "test_print_at");
    // The length is given because the expected string contains a '\0': column 31 must stay
    // unwritten, so the end mark is not printed.
    EXPECT_EQ(text_at(29, 5, 3), std::string("HI\0", 3));
    EXPECT_EQ(attribute_at(30, 5), 1);

    reg_d0 = 4;
    reg_d1 = 6;
    reg_d2 = 0x0001FFFF;  // negative low word: a blank
    check_kept(test_cursor_put, "test_cursor_put (blank)");
    EXPECT_EQ(char_at(4, 6), ' ');
    EXPECT_EQ(attribute_at(4, 6), 2);
    // The opposite halves: the low word 0x7FFF is positive while the full 32 bits are negative.
    // Together with the blank case this shows that only the low word's sign decides.
    reg_d2 = 0xFFFF7FFF;
    check_kept(test_cursor_put, "test_cursor_put");
    EXPECT_EQ(char_at(4, 6), '>');

    reg_d0 = 10;
    reg_d1 = 7;
    reg_d2 = 0;
    // The value is in d3 and only its low word is printed, so FFFFBEEF gives the four digits BEEF;
    // d2 is the attribute.
    reg_d3 = 0xFFFFBEEF;
    check_kept(test_print_hex4, "test_print_hex4");
    EXPECT_EQ(text_at(10, 7, 4), "BEEF");
    // The layer is global, so it is cleared again for whatever test runs next in this process.
    std::fill(std::begin(g_text_layer), std::end(g_text_layer), TileCell{0});
}

TEST(TestModePrinters, NameTablesArePaddedAndEnded) {
    // The end mark must be the last byte and the only 0xFF. Names padded to the full width
    // overwrite all of a longer name shown before them, which the screens rely on when a value
    // changes.
    for (const TestName& name : test_coin_mode_names) {
        EXPECT_EQ(name[TEST_NAME_BYTES - 1], 0xFF);
        EXPECT_EQ(std::count(name.begin(), name.end(), 0xFF), 1);
    }
    // The modes checked in these tests fit a simple pattern: up to 8 the credits are the index +
    // 1, so 8 gives nine, and from there to 16 the coins are the index - 7, so 11 gives four and
    // 16 gives nine.
    EXPECT_EQ(std::string(test_coin_mode_names[8].begin(), test_coin_mode_names[8].begin() + 18), "1 COIN  9 CREDITS ");
    EXPECT_EQ(std::string(test_coin_mode_names[16].begin(), test_coin_mode_names[16].begin() + 16), "9 COINS 1 CREDIT");
    EXPECT_EQ(std::string(test_blank_name.begin(), test_blank_name.end() - 1), std::string(31, ' '));
}

// A quick state may only bring in a screen and cursor that select what exists.
TEST(TestModePrinters, RestoreCheckRefusesScreensAndCursorsOutsideTheirTables) {
    struct Case {
        std::uint8_t screen, state, cursor;
        bool valid;
    };
    // While a screen runs, in state 2, the cursor limit depends on the screen: 9 on the menu, 46
    // for sound, 4 on the configuration screens. Screen 10 is refused even before its begin, and
    // state 3 even with a valid screen and cursor.
    constexpr Case cases[] = {
        {0, 2, 9, true},  {0, 2, 10, false}, {3, 2, 46, true}, {3, 2, 47, false}, {6, 2, 4, true},
        {7, 2, 5, false}, {8, 2, 5, true},   {9, 2, 8, true},  {10, 1, 0, false}, {0, 3, 0, false},
        {3, 1, 200, true},  // the begin sets the cursor first
        {0, 0, 0, true},
    };
    for (const Case& c : cases) {
        // The values are widened to int for the message because a std::uint8_t would be streamed
        // as a character.
        EXPECT_EQ(test_mode_restore_valid(c.screen, c.state, c.cursor), c.valid)
            << int{c.screen} << " " << int{c.state} << " " << int{c.cursor};
    }
}

}  // namespace test_mode_test_cases
