#pragma once
// The players' shots. Nothing flies yet: no shot pool is kept.

void player_shots_update();
