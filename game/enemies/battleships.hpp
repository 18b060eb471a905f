#pragma once
// The stage-3 battleship (kind 54): a hull of two hit boxes that share one damage total in the
// slot, four turrets wrecked when the total passes fixed thresholds, a bow gun once all four are
// gone, and a sinking with a chain of explosions and a last burst. Three signal words tell the
// ships, the helicopters, the small flyers and the stage-3 cloud about each other: f while a
// first ship sails (the line-27 relief stays only without it), e while any but the line-38
// relief sails, d while any ship is on screen.
//
// Every routine runs under the enemy contract: reg_a5 = the slot, reg_a6 = E0 (the bow hull box).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/play/motion.hpp"
#include "game/runtime/registers.hpp"

// The seven entity templates (long form, 14 words each) followed by the damage-animation list:
// four 16-byte entries (two-word threshold, offset pair, draw code and flags, link to the code
// sequence at +12, filled at boot) and the end word.
inline constexpr std::size_t BATTLESHIP_TEMPLATE_WORDS = 7 * 14;
inline constexpr std::size_t BATTLESHIP_DAMAGE_ANIMS = 4;
inline constexpr std::size_t BATTLESHIP_DAMAGE_LIST_AT = 2 * BATTLESHIP_TEMPLATE_WORDS;
inline constexpr std::size_t BATTLESHIP_DAMAGE_LINK_AT = BATTLESHIP_DAMAGE_LIST_AT + 12;
inline constexpr std::size_t BATTLESHIP_DAMAGE_ENTRY_BYTES = 16;
extern std::array<std::uint16_t, BATTLESHIP_TEMPLATE_WORDS + 8 * BATTLESHIP_DAMAGE_ANIMS + 1> D_00257C10;
// The code sequences the damage animations run.
extern const std::array<std::uint16_t, 2> D_0028C0DC;
extern const std::array<std::uint16_t, 2> D_0028C0D8;

// The sinking explosions: six 12-byte entries (delay, kind, byte +29, long and short offset, a
// word not read) and the end word.
extern const std::array<std::uint16_t, 6 * 6 + 1> D_00257D20;

// The twin-barrel muzzles (long, short) of the middle and rear turrets by ((direction + 1) >> 1)
// AND 31.
extern const TwinOffset g_direction_twin_offsets_400[DIRECTION_SPRITES];

void battleship_first();
void battleship_start();
void battleship();
// The front-turret fan. in: reg_d1 = centre direction, reg_d2 = origin, reg_d5 = muzzle offset,
// reg_a0 = the firing entity.  out: reg_d4 = 0, reg_a1 = g_direction64_offsets_2CC.
void battleship_shot_random();
// The seven-way burst fired when the ship sinks (reg_a6 = E0).
void battleship_part_6_update();
// Draw E2, E3, E4, E5 (reg_a6 = E0) when intact.
void battleship_turret_2_draw();
void battleship_turret_3_draw();
void battleship_turret_4_draw();
void battleship_turret_5_draw();
