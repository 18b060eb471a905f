#pragma once
// The Ivory Crown edition's menu texts (play-mode only).

#include "game/edition/edition.hpp"

#if !EMBER_EDITION
// Boot, Ivory Crown edition only: rewords the front-end menu tables. Changes nothing yet: no
// menu tables exist.
void ivory_crown_menu_init();
#endif
