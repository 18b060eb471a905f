#pragma once
// Enemy bullets. None is fired yet: no bullet pool is kept.

#include <cstdint>

// 1 in the second loop: the collision pass scans more bullet slots. The game task sets it.
extern std::uint16_t g_bullet_limit_raised_1;
void bullets_clear();
void bullets_update();
