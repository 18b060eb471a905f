#include "game/play/maximum.hpp"

void maximum_marks_draw() {}
void p1_bomb_panel_draw() {}
void p2_bomb_panel_draw() {}
