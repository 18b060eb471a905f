#pragma once
// The player side panels: the panel task, the ship palettes and the join choices. Nothing is
// shown yet: no panel state is kept.

#include <array>
#include <cstdint>

// Task callback of type 4 (reg_a5 = its slot; work byte +6 = side).
void player_panel_task();
// in: reg_d0.w = side, reg_d1.w = ship type. Loads the side's ship palettes.
void ship_palettes_load();
// in: reg_d0.w = side. Shows the side's panel at its eighth step.
void player_panel_show_step_8();
// Loads the current stage's sprite palettes from its stage palette list.
void stage_palettes_load();
// Sets both join panels' choices to none.
void join_select_choices_init();
// Load sprite palette 6 from the first (spread bomb) or second (laser bomb) bomb colour table.
// Loads nothing yet: the colour tables are not kept.
void bomb_palette_load_first();
void bomb_palette_load_second();
// in: reg_a0 = colours, reg_d0.w = sprite palette number, reg_d1.w = colour count - 1. Copies the
// colours into palette bank B's entry from its start and marks the bank for upload. keeps: every
// register.
void palette_bank_load_for_maximum();

// The stage palette list that every stage uses: 8-byte entries (sprite palette number, 0, link to
// 32 colours stored at boot), 0xFFFF at the end; it loads sprite palettes 5, 7, 8 and 9.
extern std::array<std::uint16_t, 17> D_0025F5F0;
// The colours those entries link to (not given: black).
extern const std::uint16_t stage_sprite_palettes[4][32];
