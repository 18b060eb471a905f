#include "game/play/bombs.hpp"

std::uint16_t g_bomb_entities[BOMB_PART_COUNT * BOMB_PART_BYTES / 2];

void bombs_update() {}
