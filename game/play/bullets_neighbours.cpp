#include "game/play/bullets_neighbours.hpp"

#include "game/runtime/registers.hpp"

std::uint16_t g_hyper_bullet_speed;
std::uint16_t g_bomb_entities[BULLETS_BOMB_BLOCK_WORDS];
