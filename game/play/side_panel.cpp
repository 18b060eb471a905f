#include "game/play/side_panel.hpp"

void player_panel_task() {}
void ship_palettes_load() {}
void player_panel_show_step_8() {}
void stage_palettes_load() {}
void join_select_choices_init() {}
void bomb_palette_load_first() {}
void bomb_palette_load_second() {}
void palette_bank_load_for_maximum() {}
