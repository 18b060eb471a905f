#include "game/frontend/ending.hpp"

void ending_state_clear() {}
