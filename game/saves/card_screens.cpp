#include "game/saves/card_screens.hpp"

void mc_init() {}

void mc_frame_draw() {}
