#include "game/play/hyper.hpp"

std::uint16_t g_p1_hyper_gauge, g_p2_hyper_gauge;
std::uint16_t g_p1_hyper_items, g_p2_hyper_items;
std::uint16_t g_p1_hyper_items_pending, g_p2_hyper_items_pending;
std::uint16_t g_p1_hyper_in_effect, g_p2_hyper_in_effect;
std::uint16_t g_p1_hyper_level, g_p2_hyper_level;
std::uint16_t g_p1_hyper_time, g_p2_hyper_time;
std::uint16_t g_p1_hyper_effect_flag, g_p2_hyper_effect_flag;
std::uint16_t g_p1_stage_start_timer, g_p2_stage_start_timer;

void p1_hyper_end() {}
void p2_hyper_end() {}
void p1_hyper_items_update() {}
void p2_hyper_items_update() {}
void p1_hyper_gauge_bonus_add() {}
void p2_hyper_gauge_bonus_add() {}
void p1_hyper_gauge_check_full() {}
void p2_hyper_gauge_check_full() {}
void p1_hyper_items_pending_take() {}
void p2_hyper_items_pending_take() {}
