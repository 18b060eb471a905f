#include "game/play/player_shots.hpp"

std::uint16_t g_player_shot_count;

void player_shots_update() {}
