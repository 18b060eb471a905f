/*
 * Gives static storage to both sides' hyper words, scores and maximum hits and to the high score,
 * so all of them are zero when the program starts.
 */
#include "game/play/scores.hpp"

#include "game/runtime/registers.hpp"

std::uint16_t g_p1_hyper_active, g_p2_hyper_active;
std::uint16_t g_p1_hyper_total, g_p2_hyper_total;
// One shown number spans three variables: high digit 1, score 0x23456789 and continue digit 2 read
// 1234567892.
std::uint32_t g_p1_score, g_p2_score, g_high_score;
std::uint16_t g_p1_score_billions, g_p2_score_billions, g_high_score_billions;
std::uint16_t g_p1_score_digits, g_p2_score_digits, g_high_score_digits;
std::uint16_t g_p1_max_hits, g_p2_max_hits;

void scores_reset() {}

void score_cells_init() {}
void p1_score_cells_reset() {}
void p2_score_cells_reset() {}
void p1_score_cells_reset_short() {}
void p2_score_cells_reset_short() {}
void p1_score_digits_grow() {}
void p2_score_digits_grow() {}
void p1_extend_score_set() {}
void p2_extend_score_set() {}
void hud_p1_caption_refresh() {}
void hud_p2_caption_refresh() {}
void hud_p1_lives_put() {}
void hud_p2_lives_put() {}
void hud_p1_hyper_count_put() {}
void hud_p2_hyper_count_put() {}
void p1_chain_state_clear() {}
void p2_chain_state_clear() {}
