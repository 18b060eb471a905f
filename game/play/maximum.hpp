#pragma once
// The MAXIMUM bonus marks and the bomb stock panels. Nothing is drawn yet: no MAXIMUM or bomb
// state is kept.

void maximum_marks_draw();
// Draws the side's bomb stock panel (player slot step 9).
void p1_bomb_panel_draw();
void p2_bomb_panel_draw();
