#include "game/play/bombs.hpp"

void bombs_update() {}
