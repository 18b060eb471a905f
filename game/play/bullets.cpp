#include "game/play/bullets.hpp"

std::uint16_t g_bullet_limit_raised_1;
std::uint16_t g_bullet_cancel, g_bullet_cancel_kind;

void bullets_clear() {}
void bullets_update() {}
void bullet_cancel_by_player1() {}
void bullet_cancel_by_player2() {}
void bullet_cancel_begin() {}
