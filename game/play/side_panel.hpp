#pragma once
// The player side panels, the palette loads of play and the join choices. Each side's panel task
// (type 4) animates the message that other code requests through the side's panel record: the
// join and start prompts, a side's start message, or nothing. The palette routines load the
// stage's sprite palettes, a side's ship palettes, the big hit counter's palette halves and the
// MAXIMUM colours; the join choice routines turn a side's ship type and power style into the
// cursors of the join panel. Game thread only; register-file routines.

#include <array>
#include <cstdint>

#include "game/runtime/registers.hpp"

// A side's panel record: the show flag (1 = a message was requested) and the requested message
// step (0, 4, 8 or 12).
struct PlayerPanelRecord {
    std::uint16_t show;
    std::uint16_t step;
};
static_assert(sizeof(PlayerPanelRecord) == 4);
extern PlayerPanelRecord g_player_panel_p1, g_player_panel_p2;

// The join panel's choice records, one per side: byte 0 the doll cursor (0-2), byte 1 the ship
// cursor (0-1), 255 for none. D_0029BF41 and D_0029BF31 are the ship bytes.
extern std::uint8_t join_select_p1_table_at_8[2], join_select_p2_table_at_8[2];
inline constexpr std::uint8_t& D_0029BF41 = join_select_p1_table_at_8[1];
inline constexpr std::uint8_t& D_0029BF31 = join_select_p2_table_at_8[1];

// Task callback of type 4 (reg_a5 = its slot; work byte +6 = side). Slot bytes: +2 the step's
// set-up done, +3 phase, word +4 the step shown, +7 redraw flag, words +8/+10 the text position,
// word +12 frame offset, +14/+15 delay reload and countdown, +16 the step-8 frame table (link).
void player_panel_task();
// Its begin step: phase 1, step 0, the side's record cleared.
void player_panel_task_begin();
// The message steps by step / 4.
extern const std::array<Routine, 4> player_panel_steps;
void player_panel_step_0();
void player_panel_step_1();
void player_panel_step_2();
void player_panel_step_3();
// Message requests; in: reg_d0.w = side. Step 0 always; step 4 unless already requested; step 8
// (a side's start and join); by the coin rules (step 0 always in free play or with separate
// chutes, else step 12 in the first loop or the Ivory Crown edition off its last stage, step 4
// otherwise, unless already requested).
void player_panel_show();
void player_panel_show_unless_step_4();
void player_panel_show_step_8();
void player_panel_show_by_coin_mode();
// in: reg_d0.w = side. out: reg_d0 = the requested step.
void player_panel_step_get();
// in: reg_d0.w = side. out: reg_a4 = the side's panel record.
void player_panel_state_get();
// in: reg_d2.w = side. Clears the side's panel text. keeps: every register.
void player_panel_text_clear();

// The frames of the message steps, as text values (tile code high, attributes low).
extern const std::array<std::uint32_t, 16> player_panel_step1_frames, player_panel_step3_frames;
extern const std::array<std::uint32_t, 8> player_panel_step2_frames_p1, player_panel_step2_frames_p2;

// Loads the current stage's sprite palettes from its stage palette list. keeps: reg_d0, reg_a0.
void stage_palettes_load();
// in: reg_d0.w = side, reg_d1 = alternate set when not 0. Loads the side's three sprite palettes
// and its text palette from the side's join-panel choice, or else from its own set. keeps: every
// register.
void ship_palettes_load();
// in: reg_d0 = palette entry, reg_a0 = 32 colours: into palette bank A, marked for upload.
// keeps: every register.
void palette_bank_a_load();
// in: reg_d0 = first entry, reg_d1 = entries - 1, reg_a0 = colours. keeps: every register.
void palette_bank_a_load_run();
// in: reg_d0 = entry (low 10 bits), reg_a0 = 16 colours: into the second half of palette bank
// B's entry, marked for upload. keeps: every register.
void palette_bank_b_load_half();
// in: reg_a0 = colours, reg_d0.w = sprite palette number, reg_d1.w = colour count - 1. Copies the
// colours into palette bank B's entry from its start and marks the bank for upload. keeps: every
// register.
void palette_bank_load_for_maximum();
// Load sprite palette 6 from the first (spread bomb) or second (laser bomb) bomb colour table
// (the front end's, stage_tally.cpp).  keeps: every register.
void bomb_palette_load_first();
void bomb_palette_load_second();

// in: reg_d6.w = ship type, reg_d7.w = power style, reg_d5.w = side. out: reg_d6 = ship cursor,
// reg_d7 = doll cursor; cond_flag = 1 for a side that does not play (ship type 255), which gets
// its side's own cursors (ship 0 or 1, doll 0 or 2).
void join_select_choice_from_game();
// in: reg_d0 / reg_d2 = player 1's ship type / power style, reg_d1 / reg_d3 = player 2's. Both
// choice records to 255, then the cursors of each side that plays. keeps: every register.
void join_select_choices_init();
// in: reg_a5 = a join select task slot (work byte +6 side): its ship cursor (+15) and doll cursor
// (+14) from the side's ship type and power style.
void join_select_ship_get();
// in: reg_a5 = a join select task slot. Moves its doll cursor (+14) on, after 2 back to 0, to the
// first doll the other side does not hold, and puts it in byte 0 of the side's choice record.
void join_select_doll_next_free();

// The stage palette list that every stage uses: 8-byte entries (sprite palette number, 0, link to
// 32 colours stored at boot), 0xFFFF at the end; it loads sprite palettes 5, 7, 8 and 9.
extern std::array<std::uint16_t, 17> D_0025F5F0;
// The colours those entries link to (unknown to this program: its neutral colours, each numbered by
// the sprite palette it goes into).
extern const std::array<std::array<std::uint16_t, 32>, 4> stage_sprite_palettes;
// Each side's palette numbers (three sprite palettes, then the text palette) and the four ship
// palette sets (sets 0 and 1 player 1's, 2 and 3 player 2's). Their colours are unknown to this
// program: its neutral colours, numbered so that every set differs from the others, the two
// sides' sets differ in each palette, and none takes the hue of the stage palettes (5, 7, 8, 9)
// or of the enemy bullets' palette 26 (ship_palette_sprite_numbers, ship_palette_text_numbers).
extern const std::array<std::array<std::uint16_t, 4>, 2> ship_palette_numbers;
inline constexpr std::array<std::array<unsigned, 3>, 4> ship_palette_sprite_numbers{
    {{3, 4, 6}, {6, 4, 3}, {4, 6, 3}, {4, 3, 6}}};
inline constexpr std::array<unsigned, 4> ship_palette_text_numbers{9, 11, 10, 12};
extern const std::array<std::array<std::array<std::uint16_t, 32>, 3>, 4> ship_palette_sprite_colours;
extern const std::array<std::array<std::uint16_t, 16>, 4> ship_palette_text_colours;
