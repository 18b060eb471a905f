#pragma once
// Bombs. The bomb block is kept and the player update starts its header; no bomb runs yet.

#include <cstddef>
#include <cstdint>

void bombs_update();

#include <cstddef>
#include <cstdint>

// The one bomb of either side: 45 records of 48 bytes (arcade layout, 16-bit words); word 0 of the
// first record is the bomb header: bit 15 set while a bomb runs, bit 7 set when it is player 2's,
// bit 0 set for a laser bomb.
inline constexpr std::size_t BOMB_PART_COUNT = 45, BOMB_PART_BYTES = 48;
extern std::uint16_t g_bomb_entities[BOMB_PART_COUNT * BOMB_PART_BYTES / 2];
// Laser bomb state: the frame of its impact, the hit entity it is stopped on (0 none), and each
// side's laser bomb running flag; frames of the afterglow of a bomb. The first record's word +26
// is the boss counter of a laser bomb.
extern std::uint16_t g_laser_bomb_impact_frame;
extern std::uint32_t g_laser_bomb_hit_entity;
extern std::uint16_t g_p1_laser_bomb_active, g_p2_laser_bomb_active;
extern std::uint16_t g_bomb_afterglow_timer;
