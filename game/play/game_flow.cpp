#include "game/play/game_flow.hpp"

std::uint8_t g_game_mode;
std::uint16_t g_stage;
std::uint16_t g_stage_x4;
std::uint16_t g_loop;
std::uint16_t g_enemies_stopped;
std::uint8_t g_stage_jump_state;

void game_init() {}
