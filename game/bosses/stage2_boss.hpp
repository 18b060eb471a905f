#pragma once
// The second stage's boss (enemy kind 48): an armoured walker of twelve entities and eleven drawn
// parts on the boss slot framework, and its small kinds: the shoulder bullet (50), the spread
// bullet (51), the cannon shell (52), the blast a fused bullet leaves (53) and the water ripples
// under its lower part (77). Kind routines: reg_a5 = the slot, reg_a6 = entity 0; the routines of
// its five tables run with reg_a4 = their slot as well (boss_slots.hpp).
//
// Entities from entity 0: torso (the boss position), lower part, turret 2, turret 3, shoulder
// turrets a and b, side guns a and b, radome, and three records that hold the boss's own state:
// the palette bytes of the drawn parts (9), the boss flags (10) and the part animation offsets
// (11), each in the words after the position pair.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_slots.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/palette.hpp"

// Kind 48.
void stage2_boss_first();
void stage2_boss_start();
void stage2_boss_main();

// Damage and state operations; reg_a5 = the slot, reg_a6 = entity 0, both kept.
void stage2_boss_take_damage();
void stage2_boss_defeated();
void stage2_boss_part2_blow_off();
void stage2_boss_part3_blow_off();
void stage2_boss_part4_blow_off();
void stage2_boss_part5_blow_off();
// in: reg_a1 = an explosion table (six-word rows ended by -1), reg_d2 = the position pair.
void stage2_boss_explosions_from_table();
void stage2_boss_shield_on();
void stage2_boss_shield_off();
void stage2_boss_radome_show();
void stage2_boss_parts_stop_hits();
// in: reg_d0.w = entity index x 32.  out: reg_a0 = the entity, its flag word 0xA000 / 0x8000.
void stage2_boss_part_take_hits();
void stage2_boss_part_stop_hits();
void stage2_boss_stop_damage();
void stage2_boss_time_limit();
void stage2_boss_damage_none();

// Modes (phases).
void stage2_boss_mode_enter_start();
void stage2_boss_mode_enter();
void stage2_boss_mode_second_phase_start();
void stage2_boss_mode_second_phase();
void stage2_boss_mode_final_explosion_start();
void stage2_boss_mode_final_explosion();
void stage2_boss_mode_high_slow_start();
void stage2_boss_mode_high_slow();
void stage2_boss_mode_high_fast_start();
void stage2_boss_mode_high_fast();
void stage2_boss_mode_recoil_start();
void stage2_boss_mode_recoil();
void stage2_boss_mode_rise_start();
void stage2_boss_mode_rise();
void stage2_boss_mode_rise_sway_start();
void stage2_boss_mode_rise_sway();
void stage2_boss_rise_sway_next();
void stage2_boss_mode_rage_start();
void stage2_boss_mode_rage();

// Movements; reg_a4 = the movement work area.
void stage2_boss_move_enter_start();
void stage2_boss_move_enter();
void stage2_boss_move_retreat();
void stage2_boss_move_hover_high_start();
void stage2_boss_move_hover_high();
void stage2_boss_move_dive_start();
void stage2_boss_move_dive();
void stage2_boss_move_rise_start();
void stage2_boss_move_rise();
void stage2_boss_move_wander_start();
void stage2_boss_move_wander();
void stage2_boss_move_rise_sway_start();
void stage2_boss_move_rise_sway();
void stage2_boss_move_dash_sideways_start();
void stage2_boss_move_dash_sideways();
// Places every entity at its offset from the torso. reg_a6 = the torso.
void stage2_boss_parts_follow();
// reg_a4 = the movement work area: its word 0 = (rng_next_masked & 7) x 4.
void stage2_boss_waypoint_pick();
// reg_a4 = the movement work area: the torso speed one step toward its target speed.
void stage2_boss_speed_approach();

// Animations.
void stage2_boss_lower_splash_start();
void stage2_boss_lower_splash();
void stage2_boss_radome_idle_start();
void stage2_boss_radome_idle();
void stage2_boss_radome_idle_pick();
void stage2_boss_torso_idle_start();
void stage2_boss_torso_idle();
void stage2_boss_radome_spin_start();
void stage2_boss_radome_spin();
void stage2_boss_shoulder_turrets_aim();
void stage2_boss_shoulder_turrets_aim_wide();
void stage2_boss_torso_open_start();
void stage2_boss_torso_open();
void stage2_boss_torso_close_start();
void stage2_boss_torso_close();
void stage2_boss_recoil_start();
void stage2_boss_recoil();
void stage2_boss_shoulder_cannon_open_start();
void stage2_boss_shoulder_cannon_open();
void stage2_boss_shoulder_cannon_close_start();
void stage2_boss_shoulder_cannon_close();
void stage2_boss_shoulder_turret_anim_start();
void stage2_boss_shoulder_turret_anim();
void stage2_boss_side_gun_anim_start();
void stage2_boss_side_gun_anim();
void stage2_boss_ripple_request_start();
void stage2_boss_ripple_request();

// Part draws; reg_a4 = the BossPart.
void stage2_boss_draw_lower();
void stage2_boss_draw_shoulder_cannon();
void stage2_boss_draw_shoulder_turret_mount();
void stage2_boss_draw_torso();
void stage2_boss_draw_side_gun_a();
void stage2_boss_draw_side_gun_b();
void stage2_boss_draw_turret_2();
void stage2_boss_draw_turret_3();
void stage2_boss_draw_shoulder_turret_a();
void stage2_boss_draw_shoulder_turret_b();
void stage2_boss_draw_radome();

// Attacks.
void stage2_boss_fire_shoulder_spread_start();
void stage2_boss_fire_shoulder_spread();
void stage2_boss_fire_torso_rapid_start();
void stage2_boss_fire_torso_rapid();
void stage2_boss_fire_quad_gun_start();
void stage2_boss_fire_quad_gun();
void stage2_boss_fire_side_gun_start();
void stage2_boss_fire_side_gun();
void stage2_boss_fire_shoulder_shot();
void stage2_boss_fire_shoulder_triple();
void stage2_boss_fire_shoulder_sweep_a_start();
void stage2_boss_fire_shoulder_sweep_a();
void stage2_boss_fire_shoulder_sweep_b_start();
void stage2_boss_fire_shoulder_sweep_b();
void stage2_boss_fire_shoulder_sweep_c_start();
void stage2_boss_fire_shoulder_sweep_c();
void stage2_boss_fire_shoulder_sweep_d_start();
void stage2_boss_fire_shoulder_sweep_d();
void stage2_boss_fire_knee_gun_start();
void stage2_boss_fire_knee_gun();
void stage2_boss_fire_shoulder_missile_start();
void stage2_boss_fire_shoulder_missile();
void stage2_boss_fire_rotating_spread_start();
void stage2_boss_fire_rotating_spread();
void stage2_boss_fire_shoulder_cannon_start();
void stage2_boss_fire_shoulder_cannon();
void stage2_boss_fire_body_spread_start();
void stage2_boss_fire_body_spread();
void stage2_boss_fire_body_rage_start();
void stage2_boss_fire_body_rage();

// Small kinds.
void stage2_boss_shoulder_bullet_first();
void stage2_boss_shoulder_bullet_start();
void stage2_boss_shoulder_bullet();
void stage2_boss_spread_bullet_first();
void stage2_boss_spread_bullet_start();
void stage2_boss_spread_bullet();
void stage2_boss_cannon_shell_first();
void stage2_boss_cannon_shell_start();
void stage2_boss_cannon_shell();
void stage2_boss_dropped_bomb_first();
void stage2_boss_dropped_bomb_start();
void stage2_boss_dropped_bomb();
void stage2_boss_ripple_first();
void stage2_boss_ripple_start();
void stage2_boss_ripple();

// The five routine tables: (start, run) pairs by index, and the part list; and the views of them
// handed to boss_slots_init.
extern const std::array<Routine, 18> stage2_boss_mode_routines;
extern const std::array<Routine, 16> stage2_boss_move_routines;
extern const std::array<Routine, 28> stage2_boss_anim_routines;
extern const std::array<Routine, 32> stage2_boss_fire_routines;
extern const std::array<Routine, 11> stage2_boss_draw_routines;
extern const BossRoutineTables stage2_boss_mode_table, stage2_boss_move_table, stage2_boss_anim_table,
    stage2_boss_fire_table, stage2_boss_draw_table;

inline constexpr std::uint8_t STAGE2_BOSS_KIND = 48;
inline constexpr std::int32_t STAGE2_BOSS_HP = 179648;
inline constexpr std::uint16_t STAGE2_BOSS_TIME_LIMIT = 10800;
inline constexpr std::uint32_t STAGE2_BOSS_CLEAR_BONUS = 0x40000;
// The second phase starts below this, the rage at or below the next (both phases).
inline constexpr std::int32_t STAGE2_BOSS_SECOND_PHASE_HP = 0xEFC0, STAGE2_BOSS_RAGE_HP = 0x7700;

// The palette scripts (fade scripts of 16-bit words, fade.hpp), writable: the link slots are
// stored at boot and the final explosion rewrites the flash's first speed word in the Ivory Crown
// edition. Each holds six (or two) fade-in ranges of seven words after the range count.
inline constexpr std::size_t STAGE2_BOSS_FADE_RANGE_WORDS = 7;
extern std::array<std::uint16_t, 1 + 6 * STAGE2_BOSS_FADE_RANGE_WORDS> stage2_boss_enter_flash;
extern std::array<std::uint16_t, 1 + 6 * 6> stage2_boss_fade_palettes;
extern std::array<std::uint16_t, 1 + 2 * STAGE2_BOSS_FADE_RANGE_WORDS> stage2_boss_flash_palettes;
// The boss's normal sprite palettes, the targets of the entrance flash (16, 17, 18, 23, 13, 19).
extern const std::array<std::array<ArcadeColor, 32>, 6> stage2_boss_palettes;
// The colours the flash fades back to: sprite palette 30 and background palette 16.
extern const std::array<std::array<ArcadeColor, 32>, 2> stage2_boss_flash_targets;
// Words of the flash script that the final explosion rewrites: the first range's speed.
inline constexpr std::size_t STAGE2_BOSS_FLASH_FIRST_SPEED = 7;
