#include "game/play/collision.hpp"

void collision_reset() {}
