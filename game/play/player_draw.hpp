#pragma once
// Drawing the player ships: each side's ship in play (laser-bomb barrier or invincibility shield,
// the ship, its afterimages, its exhaust flame) and the explosion of a lost ship, once a frame
// from the objects task; and the choice of each ship's sprite, hit box and shadow by its roll at
// the end of every update.

// reg_a6 = the ship, reg_a5 = its task slot: the sprite code and hit box by the roll, the shadow,
// then the MAXIMUM score add.
void player_sprite_update();
// The side's ship in play (or, before the first frame of a replay, its stored start record).
void p1_draw();
void p2_draw();
// The side's explosion while it runs.
void p1_draw_while_entering();
void p2_draw_while_entering();
// reg_a6 = a record: the ship at roll 0 and its flame, nothing else.
void player_draw_plain();
// Called in the ship's place while the hit box display is on; draws nothing.
void player_draw_unused();
