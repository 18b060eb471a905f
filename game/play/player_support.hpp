#pragma once
// The player support services that run once a frame from the objects task: the hyper stock
// display, the enemy-bullet speed of a running hyper, the bullet hold timer and the hyper-ready
// marks. Nothing to update yet: no hyper state is kept.

void hyper_stock_draw();
void hyper_bullet_speed_update();
void bullets_hold_timer_tick();
void hyper_ready_marks_draw();
