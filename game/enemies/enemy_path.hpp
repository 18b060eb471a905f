#pragma once
// The enemy path byte code: a start position, then motion entries (direction and frames), speed
// changes and small commands. A kind's start routine calls enemy_path_start once; its per-frame
// routine calls enemy_path_step every frame.
//
// Byte stream: a 4-byte header (long-axis and short-axis position, big-endian) unless the slot's
// control flag 0x40 gives the position; then entries by their first byte:
//   0x00-0x7F  motion: the byte (bits 0-5 direction, bit 6 stand still) and a repeat count
//              (n > 0: n frames; 0: for ever)
//   0x80-0xBF  command: bits 0-3 index enemy_path_commands, arguments follow
//   0xC0-0xFF  speed: the second byte becomes the entity's speed byte

#include <array>
#include <cstdint>

#include "game/runtime/registers.hpp"

// Set by the end command; kind routines test it after calling the interpreter.
extern std::uint8_t enemy_move_end_requested;

// in: reg_a5 = slot, reg_a6 = first entity. A slot without a path removes the enemy at once.
void enemy_path_start();
// in: reg_a5 = slot, reg_a6 = entity.  out: reg_d2.w / reg_d3.w = the velocity applied this frame
// (long, short axis), reg_d1.w = the motion byte (or the quadrant bits on recomputing frames),
// cond_flag = 0.
void enemy_path_step();

// The commands: in: reg_a0 = the byte after the command byte; out: reg_a0 after the arguments.
void enemy_path_loop();
void enemy_path_draw_layer();
void enemy_path_ground_hits();
void enemy_path_air_hits();
void enemy_path_state_23();
void enemy_path_poke_state();
void enemy_path_poke_entity();
void enemy_path_state_25();
void enemy_path_user();
void enemy_path_side_scroll();
void enemy_path_end();
void enemy_path_nothing();
extern const std::array<Routine, 12> g_enemy_path_commands;
