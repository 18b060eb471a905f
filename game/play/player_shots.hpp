#pragma once
// The players' shots. Nothing flies yet: no shot pool is kept.

#include <cstdint>

void player_shots_update();
// The number of shots in flight; the processing slowdown reads it.
extern std::uint16_t g_player_shot_count;
