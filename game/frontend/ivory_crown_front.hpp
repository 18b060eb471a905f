#pragma once
// The Ivory Crown edition's front end (play-mode only).

#include <cstdint>

#include "game/edition/edition.hpp"

#if !EMBER_EDITION
// Boot, Ivory Crown edition only: the settings notice's extend texts 0-2 and three of its
// palettes (sprite palettes 0 and 1, the panel's) become that edition's.
void ivory_crown_title_init();
// Player 1's buttons byte of the scripted attract demo for this frame (game/frontend/
// attract_demo.cpp): 0 before the demo ship starts and after the script's last pair. The input
// read calls it once a frame while the demo plays, the frame end once more per extra field of a
// slowdown frame.
std::uint8_t ivory_crown_demo_input();
// The power level of the scripted demo ship of the current demo stage, which the ship spawn gives
// it as shot and laser power.
std::uint16_t ivory_crown_demo_power();
// 1 when the ship select's round choice took the single-loop game, else 0.
extern std::uint16_t g_ivory_crown_single_loop;
#endif
