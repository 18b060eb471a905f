#pragma once
// The players' lasers and their impacts. The laser areas are kept; nothing is fired yet.

#include <cstddef>
#include <cstdint>

void player_lasers_update();
void laser_impacts_update();

// Each side's laser: 32 LaserPart records of 48 bytes, the 32-byte LaserHeader and the 32-byte
// LaserImpact (player 1's D_0029D730, player 2's D_0029D710), arcade layout, 16-bit words; the
// stop line copies; the number of lasers running.
inline constexpr std::size_t LASER_PART_COUNT = 32, LASER_PART_BYTES = 48, LASER_HEADER_BYTES = 32,
                             LASER_IMPACT_BYTES = 32;
extern std::uint16_t g_p1_laser_entities[LASER_PART_COUNT * LASER_PART_BYTES / 2];
extern std::uint16_t g_p2_laser_entities[LASER_PART_COUNT * LASER_PART_BYTES / 2];
extern std::uint16_t g_p1_laser_segments[LASER_HEADER_BYTES / 2], g_p2_laser_segments[LASER_HEADER_BYTES / 2];
extern std::uint16_t D_0029D730[LASER_IMPACT_BYTES / 2], D_0029D710[LASER_IMPACT_BYTES / 2];
extern std::uint16_t g_p1_laser_stop_y, g_p2_laser_stop_y;
extern std::uint16_t g_player_laser_count;
