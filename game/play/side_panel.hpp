#pragma once
// The player side panels: the panel task, the ship palettes and the join choices. Nothing is
// shown yet: no panel state is kept.

// Task callback of type 4 (reg_a5 = its slot; work byte +6 = side).
void player_panel_task();
// in: reg_d0.w = side, reg_d1.w = ship type. Loads the side's ship palettes.
void ship_palettes_load();
// in: reg_d0.w = side. Shows the side's panel at its eighth step.
void player_panel_show_step_8();
// Loads the palettes of the stage's side panel.
void stage_palettes_load();
// Sets both join panels' choices to none.
void join_select_choices_init();
