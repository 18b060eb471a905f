#pragma once
// The pause menu that Start opens during play (MONITOR MODE, VIBRATION, WALL PAPER, MAP DISPLAY,
// SCREEN ADJUST, RETRY in practice runs only, QUIT, a help box and a yes/no question), and the
// screen position adjustment, which the front-end menu also offers as its page 16. While
// g_paused is not 0 the frame runs pause_update instead of the tasks; every input comes from the
// pausing pad. Game thread only; the update and draw entries keep the register file.

#include <cstddef>
#include <cstdint>

// 0 running, 1 requested (by the frame end's Start check), 2 opening, 3 menu, 4 closing, 5 yes/no,
// 11 screen adjust; any other value does nothing.
extern std::uint8_t g_paused;
// The pause menu's stage and loop choices.
extern std::uint8_t g_pause_stage_choice, g_pause_loop_choice;
// The row, 1-7 (MONITOR MODE, VIBRATION, WALL PAPER, MAP DISPLAY, SCREEN ADJUST, RETRY, QUIT).
extern std::uint8_t g_pause_menu_cursor;
// The question's answer: 0 YES, 1 NO.
extern std::uint8_t g_pause_confirm_cursor;
// Menu frames during which Start does not close the menu; 40 at opening.
extern std::uint8_t g_pause_input_delay;
// The row highlight: alpha 0-64 and fade (1 fading in, 0 idle).
extern std::uint16_t g_pause_box_alpha;
extern std::uint8_t g_pause_box_fade_state;
// The offsets being edited by the screen adjust, each -8..8.
extern std::int8_t g_menu_display_offset_x, g_menu_display_offset_y;

inline constexpr std::uint8_t PAUSE_OFF = 0, PAUSE_REQUESTED = 1, PAUSE_OPENING = 2, PAUSE_MENU = 3,
                              PAUSE_CLOSING = 4, PAUSE_QUESTION = 5, PAUSE_SCREEN_ADJUST = 11;
inline constexpr std::size_t PAUSE_ROWS = 8;
inline constexpr std::uint8_t PAUSE_INPUT_DELAY = 40, PAUSE_REOPEN_LOCK = 60;

struct PausePosition {
    std::int16_t x, y;
};
extern const PausePosition g_pause_menu_positions[PAUSE_ROWS];
extern const char* const g_menu_pause_items[PAUSE_ROWS];
extern const char* const pause_menu_draw_table[6];
// Help texts by row: arcade play, practice run, replay playback.
extern const char* const g_menu_pause_help_a[PAUSE_ROWS];
#if !EMBER_EDITION
extern const char* const g_menu_pause_help_b[PAUSE_ROWS];
#endif
extern const char* const g_menu_pause_help_c[PAUSE_ROWS];
// The questions: RETRY; QUIT in arcade play, in replay playback and (play-mode only) in a
// practice run.
#if EMBER_EDITION
inline constexpr std::size_t PAUSE_QUESTIONS = 3;
#else
inline constexpr std::size_t PAUSE_QUESTIONS = 4;
inline constexpr std::size_t PAUSE_QUESTION_PRACTICE = 3;
#endif
inline constexpr std::size_t PAUSE_QUESTION_RETRY = 0, PAUSE_QUESTION_GAME = 1, PAUSE_QUESTION_REPLAY = 2;
extern const char* const g_menu_pause_questions[PAUSE_QUESTIONS];
extern const char* const g_menu_screen_adjust_help;

// One step of the pause (by g_paused), run instead of the tasks while paused.
void pause_update();
// Opening (state 1): highlight and texts fading in, cursor on row 1, Start held off for 40 menu
// frames, vibration and music held, a running recording held (buffer state 3).
void pause_begin();
// Closing (state 4): music and vibration back, a held recording running again, and Start locked
// for 60 frames.
void pause_end();
// The menu (state 3), the question (5) and the pause's screen adjust (11).
void pause_menu_update();
void pause_menu_confirm();
void pause_screen_adjust_update();
// The menu's cursor rule alone (row 6 skipped outside practice runs) and the arcade QUIT alone;
// the menu step has them inline.
void pause_menu_cursor_move();
void pause_menu_quit_confirm();
// Frame end: the pause menu; nothing in state 0; the screen adjust picture in state 11.
void pause_menu_draw();
// Front-end menu page 16 (the screen adjust on both pads) and its picture.
void menu_screen_adjust_page();
void menu_screen_adjust_draw();
