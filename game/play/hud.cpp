#include "game/play/hud.hpp"

std::uint8_t g_bomb_panel_seen;
std::uint16_t g_score_task_active;
std::uint16_t g_score_panel_intro;
std::uint8_t g_p1_score_panel_flags, g_p2_score_panel_flags;
std::uint16_t g_hyper_text_anim_frame;
std::uint16_t g_hyper_text_anim_delay;
std::uint16_t g_boss_hp_bar_move_count;
std::uint8_t g_boss_bar_flags, g_boss_hp_bar_flags;
std::uint16_t g_lives_display_move_x, g_lives_display_move_y;

void hud_setup() {}

void score_task() {}
void score_panel_intro_begin() {}
