#pragma once
// The players' shots. The shot pools are kept; nothing flies yet.

#include <cstddef>
#include <cstdint>

void player_shots_update();

// Each side's shot pool: 36 PlayerShot records of 48 bytes (player 1's D_0029E390, player 2's
// D_0029EA50), arcade layout, 16-bit words; a record is free when word 0 is 0. The number of
// shots in flight.
inline constexpr std::size_t PLAYER_SHOT_COUNT = 36, PLAYER_SHOT_BYTES = 48;
extern std::uint16_t D_0029E390[PLAYER_SHOT_COUNT * PLAYER_SHOT_BYTES / 2];
extern std::uint16_t D_0029EA50[PLAYER_SHOT_COUNT * PLAYER_SHOT_BYTES / 2];
extern std::uint16_t g_player_shot_count;
// One volley step of the ship in reg_a6 (reg_a5 = its task slot): reloads the volley timer +43
// (2 in a hyper and for ship type 0 at shot power 8, else the interval +45). The shots themselves
// are not fired yet.
void player_volley_step();
// Fills a shot from a template. in: reg_a0 = the destination PlayerShot, reg_a1 = the 38-byte
// ShotTemplate, reg_a6 = the shooter's PlayerRecord. out: reg_a1 = past the template (a second
// call fires the next one), reg_a0 = shot + 44, reg_a2 = the template's gun frame list, reg_d0 =
// the value written to shot +42. The ship's volley and the option pods' shots fire through it.
void player_shot_fire();
