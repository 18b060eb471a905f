#include "game/play/bullets.hpp"

std::uint16_t g_bullet_limit_raised_1;

void bullets_clear() {}
void bullets_update() {}
