#pragma once
// The Ivory Crown edition's front end (play-mode only).

#include <cstdint>

#include "game/edition/edition.hpp"

#if !EMBER_EDITION
// Boot, Ivory Crown edition only: the settings notice's extend texts 0-2 and three of its
// palettes (sprite palettes 0 and 1, the panel's) become that edition's.
void ivory_crown_title_init();
// The next byte of the scripted attract-demo input. No scripts exist yet: returns 0, the byte
// of the demo's start wait and of a finished script.
std::uint8_t ivory_crown_demo_input();
// out: reg_d0 = the power word of the scripted demo ship of the current demo stage. No scripts
// exist yet: 0.
void ivory_crown_demo_power();
// 1 when the ship select's round choice took the single-loop game, else 0.
extern std::uint16_t g_ivory_crown_single_loop;
#endif
