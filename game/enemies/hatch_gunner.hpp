#pragma once
// The hatch gunner (kind 27): a tracked vehicle whose roof hatch opens, fires a burst of aimed
// pairs and closes again, with a slow fan from its body. While any lives, g_enemy_signal_0 counts
// it, and on stage index 1 the small tanks hold their fire. Kind routines: reg_a5 = the slot,
// reg_a6 = the first entity (enemies.hpp).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/enemies/small_tanks.hpp"

extern const std::array<TankOffset, 4> hatch_gunner_explosion_offsets;
// The two entity templates (14 words each), then the damage-animation list of two 7-word entries,
// whose record links (at +0x42, every 14 bytes) are stored at boot, and the end mark.
inline constexpr std::size_t HATCH_GUNNER_ENTITIES_WORDS = 2 * 14 + 2 * 7 + 1;
inline constexpr std::size_t HATCH_GUNNER_ANIM_LINKS_AT = 0x42;
extern std::array<std::uint16_t, HATCH_GUNNER_ENTITIES_WORDS> hatch_gunner_entities;

void hatch_gunner_first();
void hatch_gunner_start();
void hatch_gunner();
