#pragma once
// The hatch gunner (kind 27): a tracked vehicle whose roof hatch opens, fires a burst of aimed
// pairs and closes again, with a slow fan from its body. While any lives, g_enemy_signal_0 counts
// it, and on stage index 1 the small tanks hold their fire. Kind routines: reg_a5 = the slot,
// reg_a6 = the first entity (enemies.hpp).

#include <array>
#include <cstdint>

#include "game/enemies/small_tanks.hpp"

extern const std::array<TankOffset, 4> hatch_gunner_explosion_offsets;

void hatch_gunner_first();
void hatch_gunner_start();
void hatch_gunner();
