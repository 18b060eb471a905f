#include "game/play/zoom.hpp"

void zoom_init() {}
