#pragma once
// The players' lasers and their impacts. Nothing is fired yet: no laser state is kept.

void player_lasers_update();
void laser_impacts_update();
