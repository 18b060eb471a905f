#pragma once
// Two gunships of stage 3. The wing gunner (kind 60) follows its path, waits, spreads its two
// wings (its hit box widens with them), fires a fixed sequence of volleys from six muzzles,
// folds its wings and starts again; it cannot be destroyed before it has opened once. The hover
// gunner (kind 22, started by the enemy spawner; also used in stage 5) follows its path with a
// bob and fires three-shot bursts from a turret that turns toward the player between bursts.
//
// Every routine runs under the enemy contract: reg_a5 = the slot, reg_a6 = E0.

#include <array>
#include <cstdint>

#include "game/play/motion.hpp"
#include "game/runtime/arcade_long.hpp"

// The volley sequences (packed routine links stored at boot): four volleys of an opening up to
// scroll line 255, eight above it.
inline constexpr std::size_t WING_GUNNER_VOLLEYS = 4, WING_GUNNER_VOLLEYS_LATE = 8;
extern std::array<std::uint16_t, 2 * WING_GUNNER_VOLLEYS> D_00258760;
extern std::array<std::uint16_t, 2 * WING_GUNNER_VOLLEYS_LATE> D_00258770;
// The explosions of a destroyed wing gunner (list of enemy_explode_by_table).
extern const std::array<std::uint16_t, 3 * 6 + 1> D_00258790;

// The hover gunner's sprites: two packed links stored at boot, one per animation phase (0 and
// 4), to 32 sprite codes each by ((turret direction + 1) >> 1) AND 31.
extern std::array<std::uint16_t, 4> D_0028C9D8;
extern const std::array<ArcadeLong, 32> D_00258880;
extern const std::array<ArcadeLong, 32> D_00258900;
// The hover gunner's muzzles (long, short) by ((direction + 1) >> 1) AND 31.
extern const std::array<CoordOffset, 32> D_00258800;

void wing_gunner_first();
void wing_gunner_start();
void wing_gunner();
// The volleys, called through the sequences with reg_a5 = the slot, reg_a6 = E0: aimed shots
// from the six muzzles (stopping at the first muzzle from which no player can be aimed at), and
// the fixed fans of the six muzzles.
void wing_gunner_fire();
void ground_pointer_rows_fill();

void hover_gunner_first();
void hover_gunner_start();
void hover_gunner();
