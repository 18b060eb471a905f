#pragma once
// The stage-4 boss, enemy kind 64: a core with a spine and crossbar, two three-barrelled spinners
// and an aimed gun in its first form; after its break-up and spin the core with two pods that
// slide out and drift, and at low hit points a rage. It runs on the boss slot framework and
// departs from the shared pattern in its damage intake: the core, spine and crossbar share one
// damage value per frame (the largest), and the pods and cutters hand theirs over through
// g_enemy_signal_8 (the damage, signed) and g_enemy_signal_9 (its hit bits), consumed at half
// strength by the next frame's intake.
//
// Every routine of its tables runs under the framework's contract: reg_a5 = the boss's EnemySlot,
// reg_a6 = its entity 0, reg_a4 = the routine's own BossSlot (the movement work area for a
// movement, the BossPart for a part draw).

#include <array>
#include <cstdint>

#include "game/bosses/boss_slots.hpp"
#include "game/runtime/registers.hpp"

inline constexpr std::uint8_t STAGE4_BOSS_KIND = 64;
// Its sub-objects: the centre hatch's missile and the cutter blades.
inline constexpr std::uint8_t STAGE4_BOSS_MISSILE_KIND = 65, STAGE4_BOSS_CUTTER_KIND = 66;
inline constexpr std::int32_t STAGE4_BOSS_HIT_POINTS = 0x46000;
inline constexpr std::uint16_t STAGE4_BOSS_TIME_LIMIT = 7200;
// The second form starts at or below this (signed), the rage at or below the other; the warning
// palette blinks at or below the rage's value plus one (unsigned).
inline constexpr std::int32_t STAGE4_BOSS_SECOND_FORM_HP = 0x22FFF, STAGE4_BOSS_RAGE_HP = 0xC3FF;
inline constexpr std::uint32_t STAGE4_BOSS_WARNING_HP = 0xC400;
inline constexpr std::uint32_t STAGE4_BOSS_KILL_SCORE = 0x60000;

// Entities, by number from entity 0.
inline constexpr std::size_t S4_BODY = 0, S4_CORE = 1, S4_SPINE = 2, S4_CROSSBAR = 3, S4_RIGHT_POD = 4,
                             S4_LEFT_POD = 5, S4_RIGHT_SPINNER = 6, S4_LEFT_SPINNER = 7, S4_GUN = 8, S4_HULL = 9,
                             S4_PALETTES = 10, S4_STATE = 11, S4_OFFSETS = 12, S4_ENTITIES = 13;
// Byte offsets inside an entity: the first and second words after the position (frames, angles),
// and the low byte of word 15 (the core's defeated byte, the spine's second-form palette byte,
// each pod's blown-off byte).
inline constexpr std::size_t S4_WORD_A = 6, S4_WORD_B = 8, S4_OWN = 30;
// The palette entity's bytes, one per group of drawn parts.
inline constexpr std::size_t S4_PAL_SPINE = 6, S4_PAL_CORE = 7, S4_PAL_RIGHT_SPINNER = 8, S4_PAL_CROSSBAR = 9,
                             S4_PAL_GUN = 10, S4_PAL_LEFT_SPINNER = 11, S4_PAL_LEFT_POD = 12, S4_PAL_RIGHT_POD = 13;
// The state entity: damage-stop, shield and credit words (the pattern's words 3, 4 and 5), the
// rage flag and the second-form flag.
inline constexpr std::size_t S4_STOP = 6, S4_SHIELD = 8, S4_CREDIT = 10, S4_RAGE = 12, S4_SECOND_FORM = 13;
// The offset entity: the pods' and the core's offset pairs (long, short), the pods' long-axis
// drift velocities, the cutter bay b's counter and the cutter counter.
inline constexpr std::size_t S4_RIGHT_POD_OFFSET = 10, S4_LEFT_POD_OFFSET = 14, S4_CORE_OFFSET = 18,
                             S4_RIGHT_DRIFT = 22, S4_LEFT_DRIFT = 24, S4_BAY_COUNTER = 26, S4_CUTTER_COUNTER = 28;
// State words of the slot: the hit points (ArcadeLong), the first and the second time limit.
inline constexpr std::size_t S4_FIRST_LIMIT_WORD = 2, S4_SECOND_LIMIT_WORD = 3;

// Normal palettes, the hit-flash palette and the flash palette loaded at the start.
inline constexpr std::uint8_t S4_PALETTE_CORE = 19, S4_PALETTE_SPINE = 20, S4_PALETTE_WINGS = 21;

// Kind routines.
void stage4_boss_first();
void stage4_boss_start();
void stage4_boss_main();

// Kind 65, the centre hatch's missile, and kind 66, the cutter. Request words: 22 and 24 the
// position; 26 the missile's speed (high byte) and Direction64 heading, or the cutter's rotation
// (high byte, signed) and Direction256 start direction; for the cutter 28/30 the packed link to
// the boss's entity 0 and 32 the launch byte (orbit radius, high byte) and the order byte.
void stage4_boss_missile_first();
void stage4_boss_missile_start();
void stage4_boss_missile();
void stage4_boss_cutter_first();
void stage4_boss_cutter_start();
void stage4_boss_cutter();

// Damage: nothing while the damage-stop word is set, else the intake with its triggers and the
// second time limit.
void stage4_boss_damage();
void stage4_boss_take_damage();
void stage4_boss_defeated();
void stage4_boss_time_limit();
void stage4_boss_right_pod_blow_off();
void stage4_boss_left_pod_blow_off();
void stage4_boss_shield_on();
void stage4_boss_shield_off();
void stage4_boss_stop_damage();
// in: reg_d0 = the entity's byte offset from entity 0 (32 per entity). out: reg_a0 = the entity,
// its flag word 0xA001 (takes hits) or exactly 0x8000.
void stage4_boss_part_take_hits();
void stage4_boss_part_stop_hits();
// in: reg_a1 = an explosion list (six words per entry, ended by a delay of -1), reg_d2 = the
// position pair. One explosion per entry, draw priority 16; the scattered form adds a random part
// to each offset and gives random drift bytes.
void stage4_boss_explosions_from_table();
void stage4_boss_explosions_scattered();
void stage4_boss_damage_none();
void stage4_boss_start_none();

// Modes.
void stage4_boss_mode_enter_start();
void stage4_boss_mode_enter();
void stage4_boss_mode_second_form_start();
void stage4_boss_mode_second_form();
void stage4_boss_mode_final_explosion_start();
void stage4_boss_mode_final_explosion();
void stage4_boss_final_explosion_step();
void stage4_boss_mode_attack_a_start();
void stage4_boss_mode_attack_a();
void stage4_boss_mode_attack_b_start();
void stage4_boss_mode_attack_b();
void stage4_boss_mode_attack_c_start();
void stage4_boss_mode_attack_c();
void stage4_boss_mode_rage_start();
void stage4_boss_mode_rage();
// One pod's drift step: `velocity` = the place of its long-axis drift velocity word, `position` =
// the place of its long-axis position word (arcade words). A pod heads into the band 0x5A00 to
// 0x6400 and turns at its edges with a new random speed.
void stage4_boss_pod_drift(std::uint8_t* velocity, std::uint8_t* position);

// Movement, part placement, animations and part draws.
void stage4_boss_parts_follow();
void stage4_boss_speed_approach();
void stage4_boss_move_enter_start();
void stage4_boss_move_enter();
void stage4_boss_move_wander_high_start();
void stage4_boss_move_wander_high();
void stage4_boss_move_to_form2_start();
void stage4_boss_move_to_form2();
void stage4_boss_move_to_form2_b_start();
void stage4_boss_move_to_form2_b();
void stage4_boss_move_wander_high_b_start();
void stage4_boss_move_wander_high_b();
void stage4_boss_move_final_explosion_start();
void stage4_boss_move_final_explosion();
void stage4_boss_move_wait_start();
void stage4_boss_move_wait();
void stage4_boss_move_hover_high_start();
void stage4_boss_move_hover_high();
void stage4_boss_move_rage_start();
void stage4_boss_move_rage();
void stage4_boss_form2_spin_start();
void stage4_boss_form2_spin();
void stage4_boss_center_hatch_open_start();
void stage4_boss_center_hatch_open();
void stage4_boss_center_hatch_close_start();
void stage4_boss_center_hatch_close();
void stage4_boss_cutter_bay_open_start();
void stage4_boss_cutter_bay_open();
void stage4_boss_cutter_bay_close_start();
void stage4_boss_cutter_bay_close();
void stage4_boss_right_pod_open_start();
void stage4_boss_right_pod_open();
void stage4_boss_right_pod_close_start();
void stage4_boss_right_pod_close();
void stage4_boss_left_pod_open_start();
void stage4_boss_left_pod_open();
void stage4_boss_left_pod_close_start();
void stage4_boss_left_pod_close();
void stage4_boss_aimed_gun_track_start();
void stage4_boss_aimed_gun_track();
void stage4_boss_body_anim_start();
void stage4_boss_body_anim();
void stage4_boss_piece_0_draw();
void stage4_boss_piece_1_draw();
void stage4_boss_piece_2_draw();
void stage4_boss_piece_3_draw();
void stage4_boss_piece_4_draw();
void stage4_boss_piece_5_draw();
void stage4_boss_piece_6_draw();
void stage4_boss_piece_7_draw();
void stage4_boss_piece_8_draw();
void stage4_boss_piece_9_draw();
void stage4_boss_piece_10_draw();
void stage4_boss_piece_11_draw();

// Fire routines 1 and 2: the spinner patterns, chosen by word 1 of the attack slot (masked to the
// eight entries of each table).
void stage4_boss_fire_right_spinner_start();
void stage4_boss_fire_right_spinner();
void stage4_boss_fire_left_spinner_start();
void stage4_boss_fire_left_spinner();
// The spinners' turns: one angle step of 24, up or back, wrapping.
void stage4_boss_right_spinner_turn();
void stage4_boss_right_spinner_turn_back();
void stage4_boss_left_spinner_turn();
void stage4_boss_left_spinner_turn_back();
// Arms fire routines: reg_d0 = speed word (high half) and bullet type, reg_d1 = direction, reg_d2
// = position, reg_d3 = muzzle offset.
void stage4_boss_fire_doubles();
void stage4_boss_fire_doubles_3way();
void stage4_boss_fire_2ways_3way();
// Fixed fans: reg_d0 = speed word (high half) and bullet type, reg_d1 = direction d, reg_d2 =
// position, reg_d3 = muzzle offset; fan a and fan b take their second half from reg_d7. One
// speed in both loops (raised in the Ivory Crown edition).
void stage4_boss_fire_fixed_1();      // d
void stage4_boss_fire_fixed_2way();   // d - 10, d + 10
void stage4_boss_fire_fixed_3way();   // d, d + 14, d - 14
void stage4_boss_fire_fixed_4way();   // d - 9, d - 27, d + 9, d + 27
void stage4_boss_fire_fixed_fan_a();  // d, d + 6, ..., d + 30; d7 - 6, ..., d7 - 30
void stage4_boss_fire_fixed_fan_b();  // d + 3, ..., d + 27; d7 - 3, ..., d7 - 27
// The fire table's entries without an attack of their own: the routine frees its slot at once.
void stage4_boss_fire_end();

// Routine tables handed to boss_slots_init.
extern const BossRoutineTables stage4_boss_move_routines;
extern const BossRoutineTables stage4_boss_fire_routines;
extern const BossRoutineTables stage4_boss_draw_routines;
extern const BossRoutineTables stage4_boss_anim_routines;
extern const BossRoutineTables stage4_boss_mode_routines;
extern const BossRoutineTables stage4_boss_right_spinner_routines;
extern const BossRoutineTables stage4_boss_left_spinner_routines;

// Fixed data.
struct Stage4Point {
    std::int16_t y, x;
};
extern const std::array<std::uint16_t, 14 * S4_ENTITIES> stage4_boss_start_table;
extern const std::array<std::uint16_t, 4> stage4_boss_start_table_2;
extern const std::array<std::uint16_t, 3 * 6 + 1> stage4_boss_right_pod_blow_off_table, stage4_boss_left_pod_blow_off_table;
extern const std::array<std::uint16_t, 2 * 6 + 1> stage4_boss_second_form_blasts_a;
extern const std::array<std::uint16_t, 1 * 6 + 1> stage4_boss_second_form_blasts_b;
extern const std::array<std::uint16_t, 5 * 6 + 1> stage4_boss_second_form_blasts_c;
extern const std::array<std::uint16_t, 6 * 6 + 1> stage4_boss_second_form_blasts_d, stage4_boss_final_blasts,
    stage4_boss_final_blast_series;
extern const std::array<Stage4Point, 4> stage4_boss_wander_waypoints, stage4_boss_wander_b_waypoints,
    stage4_boss_hover_waypoints;
extern const std::array<Stage4Point, 8> stage4_boss_rage_waypoints;
// The two fire routines attack mode a alternates, then the second-form station (long, short).
extern const std::array<std::uint16_t, 4> stage4_form2_volley;
extern const std::array<std::uint16_t, 15> stage4_boss_mode_attack_b_table;
extern const std::array<std::uint8_t, 24> D_0026EC60;
extern const std::array<Stage4Point, 24> D_0026EBF0;
extern const std::array<Routine, 4> stage4_boss_spinner_arms_table;
extern const std::array<Routine, 8> stage4_boss_blast_sounds;
// The boss's sprite palettes 19, 20 and 21 (their colours are unknown to this program: its
// neutral colours in the hues of those slots) and its fade scripts, whose target links are stored
// at boot: the entrance flash (19, 20 and 21 from white back to them), the final explosion's
// fade-out (21 to black) and its final flash (19 and 20 from white back to them). The Ivory Crown
// edition lowers the final flash's first speed code (word 7) from 4 to 3 at its first final
// explosion, for the rest of the run.
extern const std::array<std::uint16_t, 32> stage4_boss_enter_flash_at_4, stage4_boss_enter_flash_at_11,
    stage4_boss_enter_flash_at_18;
extern std::array<std::uint16_t, 1 + 3 * 7> stage4_boss_enter_flash;
extern std::array<std::uint16_t, 1 + 6> stage4_boss_fade_palettes;
extern std::array<std::uint16_t, 1 + 2 * 7> stage4_boss_flash_palettes;
inline constexpr std::size_t STAGE4_FLASH_SPEED_WORD = 7;
