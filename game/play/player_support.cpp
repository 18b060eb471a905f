#include "game/play/player_support.hpp"

void hyper_stock_draw() {}
void hyper_bullet_speed_update() {}
void bullets_hold_timer_tick() {}
void hyper_ready_marks_draw() {}
