#pragma once
// The option pods' own shots: the volley steps that a shot press starts (in the rhythm of the
// ship's gun, with counters of their own) and the pattern of each power style, fired into the
// side's shot pool. Game thread only; register-file routines.

#include "game/runtime/registers.hpp"

// The end of each option style update (reg_a6 = the OptionSet, reg_a4 = the PlayerRecord,
// reg_d7 = 1 for player 1, 0 for player 2): starts, counts and fires the volley steps; `fire` is
// the style's fire routine.
void option_volley_step(Routine fire);
// One volley step of the side's pods by power style 2, 4, 6 (registers as above). Restore reg_a3,
// reg_a5, reg_a6, reg_d6 and reg_d7.
void option_shots_fire_style_a();
void option_shots_fire_style_b();
void option_shots_fire_style_c();
// Fills the PlayerShot at reg_a0 from the ShotTemplate at reg_a1 for the pod at reg_a6 (reg_a4 =
// the PlayerRecord, reg_d6.w = gun frame offset, reg_d7.w = frame offset). out: reg_a1 past the
// template, reg_a0 = shot + 44.
void option_shot_fire();
// The same with a wide template: the placement by the pod's aim angle, mirrored past 32; draws the
// shot at once. Keeps reg_a1 and reg_a6.
void option_shot_fire_wide();
// reg_a6 = the OptionSet, reg_a1 = the first of two templates, reg_a0 = the later free record,
// reg_a3 = the earlier: pod 1 fires the first template into reg_a0's record and pod 2 the second
// into reg_a3's, each drawn at once.
void option_pair_draw();
// The gun cycle steps held on their own (+82 to reg_d6, +84 to reg_d7); nothing calls them.
void option_gun_cycle_a();
void option_gun_cycle_b();
void option_gun_cycle_c();
void option_second_gun_cycle();
