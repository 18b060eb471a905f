#pragma once
// The result menu that the replay task's result screen shows after a practice run: "RESULT
// MENU" with the rows RETRY (the same run again from its start) and QUIT (back to the stage
// select), a highlight bar, the help box and the darkened screen under them. The screen runs
// result_menu_update once a frame and acts on the row it returns; the drawing is a frame-end hook
// (result_menu_items_draw, declared in menu.hpp). Input comes from the menu pad alone. Game
// thread only.

#include <cstddef>
#include <cstdint>

#include "game/menus/menu.hpp"

// 0 not shown; 1 input; 2 a row was chosen (reported once); 3 waiting for the highlight bar to
// fade out; 4-31 counting one a frame; 32 back to 0. Steps 80 and 81 belong to the new-record
// notice, which update leaves alone.
extern std::uint8_t g_result_menu_step;
// 1 RETRY, 2 QUIT; the menus set it to 1 whenever they close for a run.
extern std::uint8_t g_result_menu_cursor;
// The highlight bar: alpha 0-60 (the labels are drawn at twice it) and fade (0 idle, 1 in, 2 out).
extern std::int32_t g_result_menu_box_alpha;
extern std::int32_t g_result_menu_box_fade_state;

inline constexpr std::size_t RESULT_MENU_ROWS = 3;  // the title, RETRY, QUIT
inline constexpr std::uint8_t RESULT_MENU_RETRY = 1, RESULT_MENU_QUIT = 2;
inline constexpr std::uint8_t RESULT_MENU_STEP_INPUT = 1, RESULT_MENU_STEP_CHOSEN = 2, RESULT_MENU_STEP_FADING = 3,
                              RESULT_MENU_STEP_LAST = 32;
// The new-record notice's steps: shown, then closed (the menu opens in the next frame).
inline constexpr std::uint8_t RESULT_MENU_STEP_NOTICE = 80, RESULT_MENU_STEP_NOTICE_DONE = 81;
inline constexpr std::int32_t RESULT_MENU_BOX_ALPHA_REST = 60;

extern const char* const g_menu_result_items[RESULT_MENU_ROWS];
extern const MenuPosition g_menu_result_positions[RESULT_MENU_ROWS];
extern const char* const g_menu_result_help[RESULT_MENU_ROWS];

// Opens the menu: step 1, the bar and the help box fading in from 0, the replay slot list closed.
// The cursor keeps the row the menus gave it; a cursor on neither row (a state the menus never
// leave) starts on RETRY.
void result_menu_reset();
// One frame by the step: the input at step 1; at step 2 the chosen row (1 RETRY, 2 QUIT) is
// returned, once; then the wait for the bar and the count to 32 and back to 0. Else 0.
int result_menu_update();
// Step 1: cross takes QUIT, circle the cursor's row (both with the confirm sound, the bar and the
// help box fading out); otherwise up and down move the cursor with wrap, on the repeat word.
void result_menu_input();
// Step 3: step 4 once the bar has faded out.
void result_menu_wait_faded();
// The highlight bar's fade step and the bar on the cursor's row.
void result_menu_box_draw();
// The help box's fade step and, while it shows, the frame, the panel and the cursor row's help.
void result_menu_draw();
