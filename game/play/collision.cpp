#include "game/play/collision.hpp"

void collision_reset() {}

void player_collisions() {}
void player_bullet_collisions() {}
