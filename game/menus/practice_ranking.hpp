#pragma once
// Two displays of the practice ranking block g_practice_ranking (menu_values.hpp), complete but
// reached by nothing in the game: the practice ranking page (menu page 13: the five best scores
// of one stage at each difficulty, left and right step through the ten stages, cross leaves for
// the simulation page), and the new-record notice that the result menu shows before it opens
// (the five best of the stage and difficulty just played, the run's own score, a bar on the place
// it took). No page sets page 13, no run starts the notice and nothing enters scores.

#include <cstddef>
#include <cstdint>

#include "game/menus/sim_pages.hpp"

// Page 13's state is g_menu_practice_ranking, whose remembered row is the shown stage index (loop
// x 5 + stage, 0-9); cross returns to page 7 (g_menu_simulation).

inline constexpr int MENU_PAGE_SIMULATION = 7, MENU_PAGE_PRACTICE_RANKING = 13, MENU_NOTICE_BLOCK = 12;
inline constexpr std::size_t PRACTICE_RANKING_ROWS = 15, RANKING_NOTICE_ROWS = 12, PRACTICE_STAGE_NAMES = 10;

// The notice: step (0 begin, 1 rows sliding in, 2 waiting for a button, 3 closing; it stays 3
// until menu_reset), fade (0 idle, 1 in, 2 out) and alpha 0-128; the place to highlight (0-4 for
// 1ST to 5TH, above 4 none) and the run's score / 10. Nothing writes the last two: both stay 0.
extern std::uint8_t g_result_notice_step, g_result_notice_state;
extern std::int32_t g_menu_ranking_alpha;
extern std::uint8_t result_notice_slide_state;
extern std::int32_t menu_ranking_scores_format_state;

// Six texts of ten characters and a NUL: the five places of one block entry, then the run's
// score. Each reads the whole score: up to nine digits of the stored value right-aligned, blank
// in front, and a final "0".
inline constexpr std::size_t RANKING_SCORE_TEXT_BYTES = 11, RANKING_SCORE_TEXTS = 6;
extern char g_menu_ranking_score_texts[RANKING_SCORE_TEXTS][RANKING_SCORE_TEXT_BYTES];
static_assert(sizeof(g_menu_ranking_score_texts) == 66);

// Texts: page 13's rows, the notice's rows, the stage names "1-1" to "2-5", and the button
// lines "×￥" and "○×￥" of the menu's text layout.
extern const char* const g_menu_practice_ranking_text[PRACTICE_RANKING_ROWS];
extern const char* const g_menu_ranking_page_text[RANKING_NOTICE_ROWS];
extern const char* const g_menu_round_names[PRACTICE_STAGE_NAMES];
extern const char* const g_menu_cancel_text;
extern const char* const g_menu_confirm_cancel_text;

// Page 13, once a frame from the menu's page dispatch: step 0 enters (the rows slide in, stage
// "1-1"), step 1 waits for them, step 2 takes the menu pad's left, right and cross, step 3 and
// above rest until menu_reset.
void menu_practice_ranking_page();
void menu_practice_ranking_step0();
void menu_practice_ranking_step1();
void menu_practice_ranking_step2();
// Page 13's drawing, once a frame from menu_draw (labels between its glyph queue clear and flush).
void menu_practice_ranking_draw();
// Fills g_menu_ranking_score_texts from block entry (stage_index, difficulty) and from
// menu_ranking_scores_format_state. An entry outside the block (a stage index above 9 or a
// difficulty above 3, as an unchecked replay header may give) shows empty places.
void menu_ranking_scores_format(int stage_index, int difficulty);

// The notice, once a frame while the result menu's step is 80. Returns 1 in the frame in which
// it has closed (its fade-out has ended): the result menu then goes on at its step 81, which opens
// it; 0 otherwise. A notice started again before menu_reset closes at once.
int result_notice_update();
int result_notice_begin();
int result_notice_slide();
int result_notice_wait_button();
int result_notice_finish();
// The notice's drawing in place of the result menu's while its step is 80 or 81 (stage, loop and
// difficulty from the working replay image's header); reg_a0 is kept. Its two bars.
void menu_ranking_draw();
void menu_ranking_box_draw();
