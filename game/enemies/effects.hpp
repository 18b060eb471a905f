#pragma once
// The playfield effects: explosions, debris, sparks and wrecks. None is spawned yet: their
// pools are not kept.

void explosions_clear();
void explosions_update();
void debris_clear();
void debris_update();
void sparks_clear();
void sparks_update();
void wrecks_clear();
void wrecks_update();
