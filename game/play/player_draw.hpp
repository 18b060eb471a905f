#pragma once
// Drawing the player ships: each side's ship, shadow, barrier and flames while it flies in and
// while it plays. Called once a frame by the objects task. Draws nothing yet: the ships are not
// built.

void p1_draw();
void p2_draw();
void p1_draw_while_entering();
void p2_draw_while_entering();
