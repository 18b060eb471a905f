#pragma once
// The Ivory Crown edition's menu texts (play-mode only).

#include "game/edition/edition.hpp"

#if !EMBER_EDITION
// Boot, Ivory Crown edition only, before the settings reset: rewords the main page (its title,
// GAME START, NO BULLET MODE, REPLAY SAVE and GAME OPTION rows and their help, the EXIT row's
// help), the gallery launch question for the normal edition, the extend names of the game option
// page, and drops the simulation page's SUPER REPLAY row.
void ivory_crown_menu_init();
#endif
