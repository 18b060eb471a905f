#include "game/play/options.hpp"

void p1_options_update() {}
