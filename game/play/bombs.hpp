#pragma once
// Bombs: the one bomb of either side. The player update starts it by writing the header; once a
// frame the objects task runs it (a spread bomb that bursts at a fixed line and animates through
// three phases, or a laser bomb whose beam runs from the ship for 120 frames and then plays its
// twelve-frame script); when it ends, an afterglow of 40 frames keeps the ships invincible. The
// collision pass reads the block after the update and stops the laser bomb's beam.

#include <cstddef>
#include <cstdint>

// The one bomb of either side: 45 records of 48 bytes (arcade layout, 16-bit words); word 0 of the
// first record is the bomb header: bit 15 set while a bomb runs, bit 8 after its first update, bit
// 7 set when it is player 2's, bit 1 for ship type 2, bit 0 for a laser bomb; bit 9 the spread
// bomb's half-rate toggle, bits 13 and 14 the laser bomb's impact and tip state. A laser bomb uses
// record 0 (the base), 1-41 (beam segments), 42 (tip), 43 (muzzle) and 44 (impact); a spread bomb
// record 0 alone. Record 0's word +26 is a laser bomb's main-phase counter (a boss defeat cuts it),
// its word +30 the high half of the frame-list link, never 0 while a bomb has run its first update.
inline constexpr std::size_t BOMB_PART_COUNT = 45, BOMB_PART_BYTES = 48;
extern std::uint16_t g_bomb_entities[BOMB_PART_COUNT * BOMB_PART_BYTES / 2];
// Laser bomb state: the frame of its impact; the hit entity its beam stops at (packed address, 0
// none), written by the collision pass for the next frame with the stop position
// (g_laser_bomb_hit_position, collision.hpp); each side's laser bomb running flag. Frames of the afterglow of a bomb, and the side (0 player
// 1, 1 player 2) whose bomb it follows.
extern std::uint16_t g_laser_bomb_impact_frame;
extern std::uint32_t g_laser_bomb_hit_entity;
extern std::uint16_t g_p1_laser_bomb_active, g_p2_laser_bomb_active;
extern std::uint16_t g_bomb_afterglow_timer;
extern std::uint16_t g_bomb_afterglow_side;

// Once a frame from the objects task: runs the bomb of the header (reg_a6 = record 0, reg_a4 = the
// bomber's OptionSet, reg_a5 = the bomber's record, reg_d0 = word 0 & 7; reg_a5 kept), or counts
// the afterglow down and, in the step that ends it, ends the invincibility of both sides (in the
// Ivory Crown edition the bomber's only when it holds 255).
void bombs_update();
// The end of a bomb: the chains of the sides that had one running when they bombed are dropped,
// both laser bomb flags and both ships' bomber bit (6) cleared, and word 0 of all 45 records set
// to 0.
void bombs_clear();
