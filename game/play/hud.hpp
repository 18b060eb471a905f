#pragma once
// The HUD: the score task (type 0) applies the pending scores and draws each side's panel once a
// frame (hyper gauge, the captions above it, the big hit counter from ten hits on, the combo
// gauge), plays the panels' intro at a stage start, and hands the screen to the boss bar while a
// boss is on stage. Sprites go into the score queue, texts into the deferred text list. Game
// thread only; register-file routines.

#include <array>
#include <cstdint>

#include "game/runtime/arcade_long.hpp"

// 1 once a bomb-stock panel has been drawn in the current run; the replay label requires it.
extern std::uint8_t g_bomb_panel_seen;

// 1 while the score task runs: the score cells are flushed only then.
extern std::uint16_t g_score_task_active;
// 1 while the panel intro plays; the replay start and the ground's stage-load wait hold for it.
extern std::uint16_t g_score_panel_intro;
// Per side: bit 0 = the HYPER caption's frame texts are up.
extern std::uint8_t g_p1_score_panel_flags, g_p2_score_panel_flags;
// The sprite codes of the MAXIMUM and HYPER captions this frame.
extern std::uint32_t g_maximum_text_anim_sprite, g_hyper_text_anim_sprite;
// The HYPER caption's frame offset (0-56) and its delay (reload in the high byte, countdown in the
// low byte).
extern std::uint16_t g_hyper_text_anim_frame;
extern std::uint16_t g_hyper_text_anim_delay;
// The boss bar: frames of its moves (also the intro's slide count; negative while the HP bar
// grows), its entering state (0x10 the bar is in place, 0x80 the HP bar is full), its leaving
// state (0x80 the panels are back) and the slide offsets of the ship and stock rows. A boss on
// stage with bit 0x80 of g_boss_hp_bar_flags clear is the boss layout.
extern std::uint16_t g_boss_hp_bar_move_count;
extern std::uint8_t g_boss_bar_flags, g_boss_hp_bar_flags;
extern std::uint16_t g_lives_display_move_x, g_lives_display_move_y;

// ---- Tables (arcade data) ----
// The MAXIMUM caption block: 44 sprite codes (0xE91 falling), at entry 44 the three level
// suffix texts, at 48 the ten one-digit texts, at 60 an empty entry and the nine tens texts.
inline constexpr std::size_t MAXIMUM_TEXT_ENTRIES = 0x120 / 4;
inline constexpr std::size_t MAXIMUM_TEXT_SUFFIXES = 0xB0 / 4, MAXIMUM_TEXT_DIGITS = 0xC0 / 4,
                             MAXIMUM_TEXT_TENS = 0xF0 / 4;
extern const std::array<ArcadeLong, MAXIMUM_TEXT_ENTRIES> g_maximum_text;
extern const std::array<std::uint32_t, 15> hyper_text_frames;
extern const std::array<std::uint32_t, 10> multiplier_ones_text;
// Four rows (thousands first) of ten digit texts.
extern const std::array<std::array<std::uint32_t, 10>, 4> hit_count_digit_text;
// The growing digit sets of the big hit counter (first code of each set) and the steady offsets.
extern const std::array<std::uint32_t, 4> hud_hit_digit_sets;
extern const std::array<std::uint16_t, 10> hud_digit_offsets;
extern const std::array<std::uint32_t, 12> hud_hit_label_frames;
inline constexpr std::uint32_t HUD_HIT_LABEL_STEADY = 3448;
// The big hit counter's palettes (32 colours; the second 16 are the ones loaded).
extern const std::array<std::uint16_t, 32> hit_count_base_palette, hit_count_flash_palette;
// Combo gauge frame by combo timer, per loop.
extern const std::array<std::uint8_t, 57> combo_gauge_levels_loop1;
extern const std::array<std::uint8_t, 91> combo_gauge_levels_loop2;
extern const std::array<std::uint32_t, 2> lives_sprites_p1, lives_sprites_p2;
extern const std::array<std::uint32_t, 6> hyper_item_count_sprites;

// ---- The score task ----
// Empty steps of the boot order.
void hud_setup();
void hud_setup_nothing();
// Task callback of type 0 (reg_a5 = its slot; byte 3 the phase: 0 begin, 1 run, 2 finish).
void score_task();
// Starts the panel intro: the flag, and unless a boss is on stage the slide count (83; at stage 0
// of a replay playback 149, or 190 for a replay recorded in the second loop; 1 in a simulation).
void score_panel_intro_begin();
// One HUD frame: the caption animations, then the intro or the playing frame.
void hud_update();
// The HUD frame after the intro: both hyper steps, then the boss bar or the panels.
void hud_update_playing();
// One frame of the panel intro.
void hud_intro();
// One side's panel. Player 1's runs player 2's, player 2's the boss hit counter step.
void hud_p1_panel();
void hud_p2_panel();
// The big hit counter: in: reg_d0 = hits (BCD), reg_d6 = animation count, reg_d2 = colour timer,
// reg_d4 = palette, reg_d1 = short-axis position. keeps: every register.
void hud_hits_draw();
// Its HITS label: in: reg_d1 = short axis of the label, reg_d6 = animation count, reg_d4 =
// palette. keeps: every register.
void hud_hits_label_draw();
// in: reg_d6 = combo timer, reg_d1 = position, reg_d4 = attribute. keeps: every register.
void hud_combo_gauge_draw();
// in: reg_d0 / reg_d1 = text position, reg_d6 = maximum hits (BCD). keeps: every register.
void hud_max_hits_text_put();
// in: reg_d0 / reg_d1 = text position, reg_d6 = MAXIMUM value (BCD), reg_d5 = MAXIMUM level.
// keeps: every register.
void hud_multiplier_text_put();
// The caption frame text and the in-hyper stock text of a side. keep: every register.
void hud_p1_multiplier_frame_restore();
void hud_p2_multiplier_frame_restore();
void hud_p1_item_count_frame_restore();
void hud_p2_item_count_frame_restore();
// The sprite row of ship marks and the stock count: in: reg_d0 = marks - 1 (negative: none),
// reg_d1 = position (long high, short low), reg_d3 = size word. keeps: every register but
// player 2's reg_d1, which ends at the short axis past its last mark.
void hud_p1_ship_and_hyper_count_draw();
void hud_p2_ship_and_hyper_count_draw();
// The text row of ship marks: in: reg_d7 = marks - 1 (negative: nothing), reg_d0 / reg_d1 =
// position. keeps: every register.
void hud_p1_lives_row_draw();
void hud_p2_lives_row_draw();
// Score-queue sprite with size word 0x430 and attribute 9: in: reg_d1 = position, reg_d2 = code.
void hud_text_sprite_draw();
// Forwards of the score-queue sprite calls.
void sprite_draw_with_score_entry();
void sprite_draw_with_score_entry_2();
void sprite_draw_with_score_keep_entry();

// ---- The boss bar ----
// One HUD frame of the boss layout (a boss on stage, or the stage clear still running): the
// panels slide away, the bar slides in and its HP bar grows, then shows the boss's HP; the leave
// step instead once the bar leaves. Ends with the boss hit counter step.
void hud_boss_bar_enter();
// One frame of the bar leaving; the normal panels once they are back.
void hud_boss_bar_leave();
// The ship and stock rows during the bar's moves.
void hud_lives_draw_boss_entering();
void hud_lives_draw_boss_leaving();
