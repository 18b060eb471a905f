#pragma once
// The players' shots: each side's pool of 36 records, the ship's volley that fills them from the
// shot templates, and the once-a-frame update that runs every live shot through its muzzle
// frames, launch, flight and impact. The collision pass marks a shot as struck (bit 7) and reads
// the records; the option pods fire into the same pools through player_shot_fire.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/registers.hpp"

// Each side's shot pool: 36 PlayerShot records of 48 bytes (player 1's D_0029E390, player 2's
// D_0029EA50 directly after it), arcade layout, 16-bit words; a record is free when word 0 is 0.
// The number of shots in flight, counted by the update for the slowdown load.
inline constexpr std::size_t PLAYER_SHOT_COUNT = 36, PLAYER_SHOT_BYTES = 48;
extern std::uint16_t D_0029E390[PLAYER_SHOT_COUNT * PLAYER_SHOT_BYTES / 2];
extern std::uint16_t D_0029EA50[PLAYER_SHOT_COUNT * PLAYER_SHOT_BYTES / 2];
extern std::uint16_t g_player_shot_count;

// PlayerShot fields (positions ArcadeCoord; +10 and +30 ArcadeLong).
namespace ps {
inline constexpr std::size_t flags = 0, pos_long = 2, pos_short = 4, offset_long = 6, offset_short = 8;
inline constexpr std::size_t sprite = 10, size = 14, box = 16, damage = 24, direction = 26, colour = 28;
inline constexpr std::size_t frames = 30, spare = 34, frame = 36, table = 38, style = 40, power = 42;
inline constexpr std::size_t velocity_long = 44, velocity_short = 46;
}  // namespace ps
// Word 0: bit 15 live and able to hit, bit 9 impact started, bit 8 second muzzle frame done (and
// set on every flight frame of kinds 2-7), bit 7 struck (set by the collision pass), bit 6 first
// frame done, bit 3 launched, bits 0-2 the kind.
inline constexpr std::uint16_t SHOT_LIVE = 0x8000, SHOT_IMPACT = 0x0200, SHOT_MUZZLE_2 = 0x0100;
inline constexpr std::uint16_t SHOT_STRUCK = 0x0080, SHOT_FIRST_DONE = 0x0040, SHOT_LAUNCHED = 0x0008;

// Once a frame from the objects task: every live shot of both pools, player 1's first, loses the
// side-scroll step on its short axis, is counted and runs its kind's routine. keeps: reg_a4,
// reg_a5.
void player_shots_update();
// The eight kind routines, by word 0 & 15 (launched shots read 8-15 and reach the same routine).
// in: reg_a6 = the shot, reg_a4 = the owner's record, reg_d0 = word 0 & 15, reg_d1 = word 0.
// keeps: reg_d6, reg_d7. Each draws the shot into the player shots queue or frees it.
void player_shot_1_update();
void player_shot_2_update();
void player_shot_3_update();
void player_shot_4_update();
void player_shot_5_update();
void player_shot_6_update();
void player_shot_7_update();
void player_shot_8_update();
extern const std::array<Routine, 16> player_shot_update_routines;

// One volley step of the ship in reg_a6 (reg_a5 = its task slot): reloads the volley timer +43
// (2 in a hyper and for ship type 0 at shot power 8, else the interval +45), fires the templates
// of its ship type, power style, hyper state and shot power into free records of its fixed slot
// ranges, steps the gun phases and plays the shot sound; a full range ends the volley unless the
// shot power is 8. keeps: reg_a6.
void player_volley_step();
// Fills a shot from a template. in: reg_a0 = the destination PlayerShot, reg_a1 = the 38-byte
// ShotTemplate, reg_a6 = the shooter's PlayerRecord. out: reg_a1 = past the template (a second
// call fires the next one), reg_a0 = shot + 44, reg_a2 = the template's gun frame list, reg_d0 =
// the value written to shot +42. The ship's volley and the option pods' shots fire through it.
void player_shot_fire();
