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
