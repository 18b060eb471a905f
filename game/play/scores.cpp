#include "game/play/scores.hpp"

#include "game/runtime/registers.hpp"

std::uint32_t g_p1_score_pending, g_p2_score_pending;
std::uint32_t g_score_scratch;
std::uint16_t g_p1_combo_timer, g_p2_combo_timer;
std::uint16_t g_p1_combo_at_bomb, g_p2_combo_at_bomb;
std::uint16_t g_p1_combo_decay, g_p2_combo_decay;
std::uint16_t g_p1_hyper_active, g_p2_hyper_active;
std::uint16_t g_p1_hyper_total, g_p2_hyper_total;

void scores_reset() {}

void rankings_set_defaults() {}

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
void p1_rank_entry_insert() { cond_flag = 1; }
void p2_rank_entry_insert() { cond_flag = 1; }
