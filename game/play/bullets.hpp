#pragma once
// Enemy bullets. None is fired yet: no bullet pool is kept.

#include <cstdint>

// 1 in the second loop: the collision pass scans more bullet slots. The game task sets it.
extern std::uint16_t g_bullet_limit_raised_1;
void bullets_clear();
void bullets_update();
// Bullet cancel: frames the cancel still runs (counted down once a frame) and its kind (0 when
// none runs).
extern std::uint16_t g_bullet_cancel, g_bullet_cancel_kind;
// Cancel the bullets around a side's ship (a hyper start), or start the laser-bomb cancel.
// Cancel nothing yet: no bullet pool is kept.
void bullet_cancel_by_player1();
void bullet_cancel_by_player2();
void bullet_cancel_begin();
