#pragma once
// The HUD.

#include <cstdint>

// 1 once a bomb-stock panel has been drawn in the current run; the replay label requires it.
extern std::uint8_t g_bomb_panel_seen;

// 1 while the score task runs: the score cells are flushed only then.
extern std::uint16_t g_score_task_active;
// 1 while the panel intro plays.
extern std::uint16_t g_score_panel_intro;
// Per side: bit 0 = the HYPER caption's frame texts are up.
extern std::uint8_t g_p1_score_panel_flags, g_p2_score_panel_flags;
// The HYPER caption's frame offset (0-56) and its delay (reload in the high byte, countdown in the
// low byte).
extern std::uint16_t g_hyper_text_anim_frame;
extern std::uint16_t g_hyper_text_anim_delay;
// The boss bar: frames of its moves, its entering state (0x10 the bar is in place, 0x80 the HP
// bar is full), its leaving state (0x80 the panels are back) and the slide offsets of the ship
// and stock rows. A boss on stage with bit 0x80 of g_boss_hp_bar_flags clear is the boss layout.
extern std::uint16_t g_boss_hp_bar_move_count;
extern std::uint8_t g_boss_bar_flags, g_boss_hp_bar_flags;
extern std::uint16_t g_lives_display_move_x, g_lives_display_move_y;

// An empty step of the boot order.
void hud_setup();

// Task callback of type 0: the score task. Shows nothing yet: no score state is kept.
void score_task();
// Starts the score panel's intro when play starts.
void score_panel_intro_begin();
