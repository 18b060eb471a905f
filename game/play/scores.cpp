#include "game/play/scores.hpp"

void scores_reset() {}

void rankings_set_defaults() {}
