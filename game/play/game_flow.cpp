#include "game/play/game_flow.hpp"

std::uint8_t g_game_mode;
std::uint16_t g_stage;
std::uint8_t g_stage_jump_state;

void game_init() {}
