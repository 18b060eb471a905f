#pragma once
// Scores, score cells, extends, chain and rankings.

#include <cstdint>

// Hyper state of each side that the rank reads: 1 while the side's hyper runs, and the hyper
// stocks the side has used this game.
extern std::uint16_t g_p1_hyper_active, g_p2_hyper_active;
extern std::uint16_t g_p1_hyper_total, g_p2_hyper_total;

// Zeroes both scores, the high score, pending scores, chain and hyper gauge. Clears nothing
// yet: no score state is kept.
void scores_reset();
// Fills the ranking tables with the edition's defaults. Fills nothing yet: no rankings are kept.
void rankings_set_defaults();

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
// Insert the side's finished game into the ranking. out: cond_flag 0 when it won a place, 1 when
// not. keeps: every other register. Never places yet.
void p1_rank_entry_insert();
void p2_rank_entry_insert();

// Each side's pending score (8 packed BCD digits), added to its score by the score task; the
// scratch word of a BCD add.
extern std::uint32_t g_p1_score_pending, g_p2_score_pending;
extern std::uint32_t g_score_scratch;
// Each side's combo timer (the chain runs while it is non-zero), the mark that a bomb fell while
// it ran, and the combo decay.
extern std::uint16_t g_p1_combo_timer, g_p2_combo_timer;
extern std::uint16_t g_p1_combo_at_bomb, g_p2_combo_at_bomb;
extern std::uint16_t g_p1_combo_decay, g_p2_combo_decay;
