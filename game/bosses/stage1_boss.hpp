#pragma once
// The stage-1 boss (enemy kind 14): a body with a gatling under it and two detachable sides
// with rotors, main guns and beam emitters, run on the boss slot framework; and the kinds of its
// set: the shell it fires (kind 30), the entrance piece of the stage's spawn list (kind 36) and
// the two breakable bullets (kinds 15 and 31), which no routine of the game requests.
//
// Kind routines: reg_a5 = the enemy slot, reg_a6 = its first entity (enemies.hpp). The boss's
// table routines are called by the framework with reg_a5 = its slot, reg_a6 = its entity 0 and
// reg_a4 = their own BossSlot (boss_slots.hpp).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_slots.hpp"
#include "game/runtime/registers.hpp"

void stage1_boss_first();
void stage1_boss_start();
void stage1_boss_main();

void stage1_boss_shell_first();
void stage1_boss_shell_start();
void stage1_boss_shell();
void stage1_boss_entrance_first();
void stage1_boss_entrance_start();
void stage1_boss_entrance();
void stage1_boss_breakable_bullet_first();
void stage1_boss_breakable_bullet_start();
void stage1_boss_breakable_bullet();
void stage1_boss_breakable_bullet_b_first();
void stage1_boss_breakable_bullet_b_start();
void stage1_boss_breakable_bullet_b();

// The damage intake of a frame, the defeat and the parts' own switches; reg_a5, reg_a6 = the
// boss, both kept.
void stage1_boss_damage();
void stage1_boss_body_destroyed();
void stage1_boss_right_side_destroyed();
void stage1_boss_left_side_destroyed();
void stage1_boss_time_limit();
void stage1_boss_shield_on();
void stage1_boss_shield_off();
void stage1_boss_parts_enable();
void stage1_boss_parts_disable();
void stage1_boss_stop();
void stage1_boss_damage_init();

// The five routine tables handed to boss_slots_init: modes (7), movements (9), attacks (15),
// animations (21) and the part draws (7, one routine each).
extern const BossRoutineTables stage1_boss_mode_routines, stage1_boss_move_routines, stage1_boss_fire_routines,
    stage1_boss_anim_routines, stage1_boss_draw_routines;

// The body explosion's blast sounds, taken in turn, and the zoomed draws of a side by its orbit
// direction / 32.
extern const std::array<Routine, 8> stage1_boss_blast_sounds;
extern const std::array<Routine, 8> stage1_boss_rotor_draw_routines;

namespace stage1_boss {
// Sprite palettes: 21, 22, 23 and 17 loaded at the start, 19 when the boss moves in and by the
// entrance piece; the flashes fade from white back to them.
extern const std::array<std::uint16_t, 32> D_0025FA70, stage1_boss_start_table, stage1_boss_start_table_2,
    stage1_boss_start_table_3, stage1_boss_palette, stage1_boss_entrance_start_table;
}  // namespace stage1_boss

// The fade scripts of the entrance flash, the blast chain's flashes and the final flash (their
// target links are stored at boot). The Ivory Crown edition's final explosion rewrites one word
// of the final flash before it starts it.
inline constexpr std::size_t STAGE1_BOSS_FLASH_RANGE_WORDS = 7;
extern std::array<std::uint16_t, 1 + 5 * STAGE1_BOSS_FLASH_RANGE_WORDS> stage1_boss_enter_flash;
extern std::array<std::uint16_t, 1 + 5 * STAGE1_BOSS_FLASH_RANGE_WORDS> stage1_boss_blast_flash;
extern std::array<std::uint16_t, 1 + 2 * STAGE1_BOSS_FLASH_RANGE_WORDS> stage1_boss_final_flash;
