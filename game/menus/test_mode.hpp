#pragma once
// The operator test mode: task type 16, ten text-layer screens for checking the cabinet's inputs,
// coin meters, sounds, colours and picture geometry, and for setting the arcade settings (coin
// mode, continue, demo sound, chute type, difficulty, extend, ship stock, rapid fire) or putting
// every setting back to its boot default.
//
// Nothing in the game starts task 16: the task expects to be started like any other task, with
// its phase byte 0, and from then on runs its screens and never ends by itself. Its first frame
// stops music, effects, loops and the attract demo.
//
// All screens print single-byte characters (tile code = ASCII) into the text layer in its
// (column, row) cells, rows growing towards the top of the picture. Input is player 1's input
// word (the input screen shows player 2's as well): up 0x1, down 0x2, left 0x4, right 0x8, shot 1
// 0x10, shot 2 0x20, shot 3 0x40, start 0x8000. Game thread, register-file convention.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/registers.hpp"

// Set by the operator test mode.
extern std::uint8_t g_test_mode_entered;

// The current screen, 0-9: 0 menu, 1 input, 2 output, 3 sound, 4 colour, 5 dot cross hatch,
// 6 system configuration, 7 game configuration, 8 memory check, 9 default.
extern std::uint8_t g_test_screen;
// 1: a screen was requested and its begin routine runs next; 2: the screen runs.
extern std::uint8_t g_test_screen_state;
// The menu or settings cursor, the sound code (0-46), the memory check's step (0-5) or the
// default screen's phase (0-8).
extern std::uint8_t g_test_cursor;
// The settings screens' redraw flag, the default screen's frame counter (0-6), the memory check's
// countdown (80 to 0).
extern std::uint8_t g_test_redraw;

inline constexpr std::uint8_t TEST_SCREEN_COUNT = 10;
inline constexpr std::uint8_t TEST_SCREEN_MENU = 0, TEST_SCREEN_INPUT = 1, TEST_SCREEN_OUTPUT = 2,
                              TEST_SCREEN_SOUND = 3, TEST_SCREEN_COLOR = 4, TEST_SCREEN_CROSSHATCH = 5,
                              TEST_SCREEN_SYSTEM = 6, TEST_SCREEN_GAME = 7, TEST_SCREEN_MEMORY = 8,
                              TEST_SCREEN_DEFAULT = 9;
inline constexpr std::uint8_t TEST_STATE_BEGIN = 1, TEST_STATE_RUN = 2;
// The sound test's code range; codes index test_sound_requests.
inline constexpr std::uint8_t TEST_SOUND_CODE_LAST = 46;
inline constexpr std::size_t TEST_SOUND_REQUEST_COUNT = 71;
// The memory check's frames, and the frames of one phase of the default screen's message.
inline constexpr std::uint8_t TEST_MEMORY_FRAMES = 80, TEST_DEFAULT_PHASE_FRAMES = 7, TEST_DEFAULT_PHASES = 8;

// The task body (task type 16). Phase byte 0 (first frame): screen 0 requested, the text palette
// loaded, phase 1, music, effects and loops stopped, the attract demo's state cleared. Every later
// frame: a requested screen's begin routine, then the current screen's update routine.
void test_mode_task();

// Boot, before the settings defaults are set: the operator settings' range check
// (settings_validate), and settings_reset when one is out of range, so that settings a card load
// took without a check never reach a second boot.
void test_mode_init();

// in: reg_d0.b = screen. Makes it current with state 1 (its begin runs next frame). keeps: all.
void test_screen_request();

// in: reg_a0 = the first record of a text record list, reg_d0.w = attribute. A record is the
// column, the row, one byte nobody reads, then the characters; 0x7F ends a record, 0xFF the list.
// keeps: every register.
void test_print_lines();
// in: reg_a0 = characters ended by 0xFF, reg_d0 = column, reg_d1 = row, reg_d2.w = attribute. One
// cell per character, the column counting up. keeps: every register.
void test_print_at();
// in: reg_d0 = column, reg_d1 = row. One cell in attribute 2: ">" while reg_d2.w is 0 or more (as
// a signed word), a blank while it is negative. keeps: every register.
void test_cursor_put();
// in: reg_d0 = column, reg_d1 = row, reg_d2.w = attribute, reg_d3.w = value. Four hexadecimal
// digits, the most significant first. keeps: every register.
void test_print_hex4();
// Text palette 0 takes the 16 colours of text_palette_4, written straight into the uploaded
// text palettes. keeps: every register.
void test_palettes_load();
// in: reg_a0 = 16 colours. Into text palette 0 of the uploaded text palettes. Nothing calls it.
void test_palette_load();

// The screens' begin and update routines (update routines leave cond_flag as their screen says).
void test_menu_begin();
void test_menu_update();
void test_input_begin();
void test_input_update();
void test_output_begin();
void test_output_update();
void test_sound_begin();
void test_sound_update();
void test_color_begin();
void test_color_update();
void test_crosshatch_begin();
void test_crosshatch_update();
void test_system_begin();
void test_system_update();
void test_game_begin();
void test_game_update();
void test_memory_begin();
void test_memory_update();
void test_default_begin();
void test_default_update();

// The screens' printers and cursors.
void test_menu_print_items();
void test_menu_cursor_draw();
void test_menu_cursor_erase();
void test_input_print_labels();
void test_output_print_labels();
void test_sound_print_labels();
void test_memory_print_labels();
void test_system_print_items();
void test_system_print_values();
void test_game_print_items();
void test_game_print_values();
// One value each, in the attribute of reg_d7.w; the coin mode also prints the line below it.
void test_system_print_coin_mode();
void test_system_print_continue();
void test_system_print_demo_sound();
void test_system_print_chute_type();
void test_system_print_blank_note();
void test_game_print_difficulty();
void test_game_print_extend();
void test_game_print_ship_stock();
void test_game_print_rapid_fire();
void test_system_cursor_draw();
void test_system_cursor_erase();
void test_game_cursor_draw();
void test_game_cursor_erase();

struct TestScreenRoutines {
    Routine begin, update;
};
extern const std::array<TestScreenRoutines, TEST_SCREEN_COUNT> test_screen_routines;
// The value printers of the settings screens' items 1-4 (EXIT has none).
inline constexpr std::size_t TEST_SETTING_ITEMS = 4;
extern const std::array<Routine, TEST_SETTING_ITEMS> test_system_value_printers;
extern const std::array<Routine, TEST_SETTING_ITEMS> test_game_value_printers;
// The sound command layer's request routines; the sound test reaches codes 0-46.
extern const std::array<Routine, TEST_SOUND_REQUEST_COUNT> test_sound_requests;

// One lever mark of the input screen: added to row 30 and to the side's column (13 or 21).
struct TestLeverMark {
    std::int8_t row, column;
};
// By the held direction bits 0-15; nothing is marked while no direction is held.
extern const std::array<TestLeverMark, 16> test_input_lever_marks;
// The settings cursor's rows by 4 - cursor: EXIT, then items 4 to 1.
extern const std::array<std::uint8_t, 5> test_system_cursor_rows, test_game_cursor_rows;

// A value text: a name padded with blanks to 31 characters, then 0xFF.
inline constexpr std::size_t TEST_NAME_BYTES = 32;
using TestName = std::array<std::uint8_t, TEST_NAME_BYTES>;
// The value texts by setting. A value past the end of its table prints as a blank line.
extern const std::array<TestName, 19> test_coin_mode_names;
extern const std::array<TestName, 3> test_chute_type_names;
extern const std::array<TestName, 2> test_on_off_names;
extern const std::array<TestName, 4> test_difficulty_names;
extern const std::array<TestName, 4> test_extend_first_names, test_extend_second_names;
extern const std::array<TestName, 5> test_ship_stock_names;
extern const TestName test_blank_name;

// Whether a quick state's test-mode words select what exists: a screen 0-9, a state 0-2, and a
// cursor inside the table it indexes on the menu, sound and settings screens while they run.
bool test_mode_restore_valid(std::uint8_t screen, std::uint8_t state, std::uint8_t cursor);
