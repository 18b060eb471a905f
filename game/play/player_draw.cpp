#include "game/play/player_draw.hpp"

void p1_draw() {}
void p2_draw() {}
void p1_draw_while_entering() {}
void p2_draw_while_entering() {}
