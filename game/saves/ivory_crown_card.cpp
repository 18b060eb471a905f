#include "game/saves/card_screens.hpp"

void ivory_crown_card_init() {}
