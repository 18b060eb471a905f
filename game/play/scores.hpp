#pragma once
// Scores, score cells, extends, chain and rankings.

#include <cstdint>

// Hyper state of each side that the rank reads: 1 while the side's hyper runs, and the hyper
// stocks the side has used this game.
extern std::uint16_t g_p1_hyper_active, g_p2_hyper_active;
extern std::uint16_t g_p1_hyper_total, g_p2_hyper_total;

// Eight low digits; the digit above them (0-9); the continue digit shown after the score (0-9, +1
// at each join or continue).
extern std::uint32_t g_p1_score, g_p2_score, g_high_score;
extern std::uint16_t g_p1_score_billions, g_p2_score_billions, g_high_score_billions;
extern std::uint16_t g_p1_score_digits, g_p2_score_digits, g_high_score_digits;
// The highest hit counter reached this game (4 packed decimal digits).
extern std::uint16_t g_p1_max_hits, g_p2_max_hits;

// Zeroes both scores, the high score, pending scores, chain and hyper gauge. Clears nothing
// yet: no score state is kept.
void scores_reset();

// The per-side score services the game flow calls (player 1's, then player 2's twin). They keep
// nothing yet: the score cells, extends, chain, hyper stock and rankings are not kept.
void score_cells_init();
void p1_score_cells_reset();
void p2_score_cells_reset();
void p1_score_cells_reset_short();
void p2_score_cells_reset_short();
void p1_score_digits_grow();
void p2_score_digits_grow();
void p1_extend_score_set();
void p2_extend_score_set();
void hud_p1_caption_refresh();
void hud_p2_caption_refresh();
void hud_p1_lives_put();
void hud_p2_lives_put();
void hud_p1_hyper_count_put();
void hud_p2_hyper_count_put();
void p1_chain_state_clear();
void p2_chain_state_clear();
