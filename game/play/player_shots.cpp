#include "game/play/player_shots.hpp"

void player_shots_update() {}
