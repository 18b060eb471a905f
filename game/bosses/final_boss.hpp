#pragma once
// The final boss of stage 5 (enemy kind 176): one enemy with three forms fought one after
// another, each with its own hittable entities, hit points, intake, time limit and defeat. Form 1
// is a walker (body, six arm guns and a weak point under the belly), form 2 a flying body, form 3
// a core guarded by a bomb barrier. Whether forms 2 and 3 come at all is chosen at the start.
//
// The boss owns 16 entities: 0 the body, 1-6 the arm guns, 7 the palette record, 8 the control
// record (damage stop, shield, credit, rage and form bytes), 9 the animation record, 10 and 11
// the form-2 parts, 12 the form-3 core, 13 the form-1 weak point, 14 and 15 the attacks' records.
// In ember-mode form 3 is a pair of twins and the boss owns 19: 16 the second twin, 17 and 18
// the twins' fire points; its block is always the first 19 entities of the second pool.
// Its state words: the hit points (ArcadeLong), the time limit, the hit-point backup (ArcadeLong).
//
// Every routine takes reg_a5 = the boss's EnemySlot and reg_a6 = its entity 0; the slot routines
// also reg_a4 = their slot, as the boss slot framework calls them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/bosses/boss_slots.hpp"
#include "game/edition/edition.hpp"
#include "game/enemies/enemies.hpp"
#include "game/runtime/registers.hpp"

inline constexpr std::uint8_t STAGE5_BOSS_KIND = 176;
inline constexpr std::size_t STAGE5_BOSS_ENTITIES = edition::ember ? 19 : 16;

// 1 when forms 2 and 3 follow form 1 (set at the start).
extern std::uint16_t g_stage5_boss_all_forms;

// ---- Kind routines and the core (final_boss.cpp) ----
void stage5_boss_first();
void stage5_boss_start();
void stage5_boss_main();
void stage5_boss_form1_take_damage();
void stage5_boss_form2_take_damage();
void stage5_boss_form3_take_damage();
void stage5_boss_form2_time_limit();
void stage5_boss_form1_defeated();
void stage5_boss_form2_defeated();
void stage5_boss_form3_defeated();
void stage5_boss_shield_on();
void stage5_boss_shield_off();
void stage5_boss_start_damage();
void stage5_boss_stop_damage();
void stage5_boss_form1_take_hits();
void stage5_boss_form1_stop_hits();
void stage5_boss_form2_take_hits();
void stage5_boss_form3_take_hits();

// The start's choice: whether all forms come and which attack table drives the fight.
enum class Stage5BossAttacks : std::uint8_t { first_loop, second_loop, single_loop };
struct Stage5BossChoice {
    bool all_forms;
    Stage5BossAttacks attacks;
};
Stage5BossChoice stage5_boss_choice(bool ivory_crown, bool second_loop, bool simulation, bool single_loop);

void stage5_boss_form3_time_limit();

#if EMBER_EDITION
// ---- Ember-mode's twin form (final_boss_twin.cpp, final_boss_twin_fire.cpp) ----
// g_twin_boss_bullet_limits[round * 15 + level * 5 + attack]: speed limit, thinning flag; the
// attacks 0 stinger, 1 attack C, 2 attack B, 3 jet, 4 rage.
struct TwinBossBulletLimit {
    std::uint8_t speed_limit, halved;
};
extern const std::array<TwinBossBulletLimit, 30> g_twin_boss_bullet_limits;
inline constexpr std::uint16_t TWIN_STINGER = 0, TWIN_ATTACK_C = 1, TWIN_ATTACK_B = 2, TWIN_JET = 3, TWIN_RAGE = 4;
// Loads the limits of twin attack `attack` for the edition round and the power style (42 and 1
// outside rounds 0 and 1 or power styles 2, 4 and 6).
void twin_boss_set_bullet_limits(std::uint16_t attack);
// Positions of the twins and their fire points in the boss's block (the second entity pool).
EnemyEntity* twin_boss_second();
std::uint8_t* twin_boss_second_fire_point();
bool twin_boss_fire_point_is_first();

void twin_boss_mode_stinger_start();
void twin_boss_mode_stinger();
void twin_boss_mode_attack_b_start();
void twin_boss_mode_attack_b();
void twin_boss_mode_attack_c_start();
void twin_boss_mode_attack_c();
void twin_boss_mode_spiral_start();
void twin_boss_mode_spiral();
void twin_boss_mode_rage_start();
void twin_boss_mode_rage();
void twin_boss_mode_jet_start();
void twin_boss_mode_jet();

void twin_boss_move_wander_a_start();
void twin_boss_move_wander_a();
void twin_boss_move_wander_b_start();
void twin_boss_move_wander_b();
void twin_boss_move_wander_c_start();
void twin_boss_move_wander_c();
void twin_boss_move_wander_d_start();
void twin_boss_move_wander_d();
void twin_boss_move_wander_e_start();
void twin_boss_move_wander_e();

void twin_boss_first_fire_stinger_start();
void twin_boss_first_fire_stinger();
void twin_boss_second_fire_stinger_start();
void twin_boss_second_fire_stinger();
void twin_boss_first_fire_attack_b_start();
void twin_boss_first_fire_attack_b();
void twin_boss_second_fire_attack_b_start();
void twin_boss_second_fire_attack_b();
void twin_boss_first_fire_attack_c_start();
void twin_boss_first_fire_attack_c();
void twin_boss_second_fire_attack_c_start();
void twin_boss_second_fire_attack_c();
void twin_boss_first_fire_spiral_start();
void twin_boss_first_fire_spiral();
void twin_boss_second_fire_spiral_start();
void twin_boss_second_fire_spiral();
void twin_boss_first_fire_rage_start();
void twin_boss_first_fire_rage();
void twin_boss_second_fire_rage_start();
void twin_boss_second_fire_rage();
void twin_boss_first_fire_form1_rage_start();
void twin_boss_first_fire_form1_rage();
void twin_boss_second_fire_form1_rage_start();
void twin_boss_second_fire_form1_rage();
void twin_boss_first_fire_jet_start();
void twin_boss_first_fire_jet();
void twin_boss_second_fire_jet_start();
void twin_boss_second_fire_jet();
// The jet's six muzzle offsets (long, short), then two zero pairs.
extern const std::array<std::array<std::int16_t, 2>, 8> twin_boss_jet_muzzles;
#endif

// ---- Tables (final_boss_data.cpp) ----
extern const BossRoutineTables stage5_boss_move_table;
extern const BossRoutineTables stage5_boss_anim_table;
extern const BossRoutineTables stage5_boss_mode_table;
extern const BossRoutineTables stage5_boss_draw_table;
// The attacks: the first-loop set (5 pairs), the full set (14 pairs) and the Ivory Crown
// single-loop game's mix (the first-loop set's pairs 0-4, then the full set's pairs 5-13).
extern const BossRoutineTables stage5_boss_fire_loop1_table;
extern const BossRoutineTables stage5_boss_fire_table;
extern const BossRoutineTables single_loop_attacks;
// Ember-mode adds the twin form's routines after these: 16 attacks, 5 movements and 6 modes.
inline constexpr std::size_t STAGE5_BOSS_FIRE_LOOP1_PAIRS = 5, STAGE5_BOSS_FIRE_PAIRS = edition::ember ? 30 : 14;
inline constexpr std::size_t STAGE5_BOSS_MOVE_PAIRS = edition::ember ? 17 : 12, STAGE5_BOSS_ANIM_PAIRS = 8,
                             STAGE5_BOSS_MODE_PAIRS = edition::ember ? 27 : 21;
inline constexpr std::size_t STAGE5_BOSS_DRAW_PARTS = 19;

extern const std::array<std::uint16_t, 14 * STAGE5_BOSS_ENTITIES> stage5_boss_start_table_2;
extern const std::array<std::uint16_t, 5> stage5_boss_start_table;
inline constexpr std::uint16_t stage5_boss_start_value = 10;  // bytes of the state table
// The boss's nine sprite palettes (16 to 23, then 15).
extern const std::array<std::array<std::uint16_t, 32>, 9> stage5_boss_palettes;
extern const std::array<std::uint16_t, 8> stage5_boss_blast_kinds;
struct Stage5BossClosingBlast {
    std::uint16_t kind;
    bool offset_short_given;
    std::int16_t offset_long, offset_short;
    bool motion_given;            // delay, direction and speed given; else explosion_spawn's
    std::uint16_t delay;
    std::uint8_t direction, speed;
    std::uint16_t debris_parameter;
};
extern const std::array<Stage5BossClosingBlast, 9> stage5_boss_closing_blasts;
extern const std::array<std::uint32_t, 21> stage5_boss_wreck_positions;
struct Stage5BossFinalBlast {
    std::uint16_t kind;
    std::uint8_t word14_high;
    std::int16_t offset_long, offset_short;
};
extern const std::array<Stage5BossFinalBlast, 16> stage5_boss_final_blasts;
// Fade scripts (fade-in form: whole palettes from white back to their targets), and the fade-out
// script of the final explosion (sprite palettes 23 and 15 to black); the target links are stored
// at boot. The flashes' targets other than the boss's own palettes: sprite palette 30, then
// background palettes 8, 10, 11, 22, 23 and 29 (their colours unknown to this program: its neutral
// colours in the hues of those palettes).
inline constexpr std::size_t STAGE5_BOSS_FADE_IN_WORDS = 7, STAGE5_BOSS_FADE_OUT_WORDS = 6;
extern std::array<std::uint16_t, 1 + 4 * STAGE5_BOSS_FADE_IN_WORDS> stage5_boss_fade_palettes_b;
extern std::array<std::uint16_t, 1 + 14 * STAGE5_BOSS_FADE_IN_WORDS> stage5_boss_flash_palettes_a;
extern std::array<std::uint16_t, 1 + 9 * STAGE5_BOSS_FADE_IN_WORDS> stage5_boss_flash_palettes_b;
extern std::array<std::uint16_t, 1 + 6 * STAGE5_BOSS_FADE_IN_WORDS> stage5_boss_flash_palettes_c;
extern std::array<std::uint16_t, 1 + 2 * STAGE5_BOSS_FADE_OUT_WORDS> stage5_boss_fade_palettes_a;
extern const std::array<std::array<std::uint16_t, 32>, 7> stage5_boss_flash_targets;

// ---- Modes (final_boss_modes.cpp), by mode number ----
void stage5_boss_mode_form1_idle_start();
void stage5_boss_mode_form1_idle();
void stage5_boss_mode_form1_explosion_start();
void stage5_boss_mode_form1_explosion();
void stage5_boss_mode_form1_to_form2_start();
void stage5_boss_mode_form1_to_form2();
void stage5_boss_mode_form2_explosion_start();
void stage5_boss_mode_form2_explosion();
void stage5_boss_mode_form2_to_form3_start();
void stage5_boss_mode_form2_to_form3();
void stage5_boss_mode_form3_explosion_start();
void stage5_boss_mode_form3_explosion();
void stage5_boss_mode_form1_arm_guns_aimed_start();
void stage5_boss_mode_form1_arm_guns_aimed();
void stage5_boss_mode_form1_mouth_start();
void stage5_boss_mode_form1_mouth();
void stage5_boss_mode_form1_arm_guns_fixed_start();
void stage5_boss_mode_form1_arm_guns_fixed();
void stage5_boss_mode_form1_horn_start();
void stage5_boss_mode_form1_horn();
void stage5_boss_mode_form2_mouth_start();
void stage5_boss_mode_form2_mouth();
void stage5_boss_mode_form2_jet_start();
void stage5_boss_mode_form2_jet();
void stage5_boss_mode_form2_horn_start();
void stage5_boss_mode_form2_horn();
void stage5_boss_mode_form2_stinger_start();
void stage5_boss_mode_form2_stinger();
void stage5_boss_mode_form1_rage_start();
void stage5_boss_mode_form1_rage();
void stage5_boss_mode_form3_attack_a_start();
void stage5_boss_mode_form3_attack_a();
void stage5_boss_mode_form3_attack_b_start();
void stage5_boss_mode_form3_attack_b();
void stage5_boss_mode_form3_attack_c_start();
void stage5_boss_mode_form3_attack_c();
void stage5_boss_mode_form3_attack_d_start();
void stage5_boss_mode_form3_attack_d();
void stage5_boss_mode_form3_rage_start();
void stage5_boss_mode_form3_rage();
void stage5_boss_mode_form1_explosion_afterglow_start();
void stage5_boss_mode_form1_explosion_afterglow();

// ---- Movements, animations and part draws (final_boss_draw.cpp) ----
// Places the arm guns at their offsets from the body and entities 10 to 13 on it.
void stage5_boss_parts_follow();
void stage5_boss_move_enter_start();
void stage5_boss_move_enter();
void stage5_boss_move_form2_ascend_start();
void stage5_boss_move_form2_ascend();
void stage5_boss_move_form2_mouth_wander_start();
void stage5_boss_move_form2_mouth_wander();
void stage5_boss_move_form2_death_descend_start();
void stage5_boss_move_form2_death_descend();
void stage5_boss_move_form3_wander_a_start();
void stage5_boss_move_form3_wander_a();
void stage5_boss_move_form2_jet_wander_start();
void stage5_boss_move_form2_jet_wander();
void stage5_boss_move_form2_horn_wander_start();
void stage5_boss_move_form2_horn_wander();
void stage5_boss_move_form2_stinger_wander_start();
void stage5_boss_move_form2_stinger_wander();
void stage5_boss_move_form3_wander_b_start();
void stage5_boss_move_form3_wander_b();
void stage5_boss_move_form3_wander_c_start();
void stage5_boss_move_form3_wander_c();
void stage5_boss_move_form3_wander_d_start();
void stage5_boss_move_form3_wander_d();
void stage5_boss_move_form3_rage_wander_start();
void stage5_boss_move_form3_rage_wander();

void stage5_boss_head_anim_start();
void stage5_boss_head_anim();
void stage5_boss_belly_anim_start();
void stage5_boss_belly_anim();
void stage5_boss_arm_guns_track_start();
void stage5_boss_arm_guns_track();
void stage5_boss_form2_exhaust_anim_start();
void stage5_boss_form2_exhaust_anim();
void stage5_boss_form2_wings_anim_start();
void stage5_boss_form2_wings_anim();
void stage5_boss_anim_unused_start();
void stage5_boss_anim_unused();
void stage5_boss_form3_body_anim_start();
void stage5_boss_form3_body_anim();
void stage5_boss_form3_bomb_barrier_anim_start();
void stage5_boss_form3_bomb_barrier_anim();

void stage5_boss_draw_belly();
void stage5_boss_draw_chest();
void stage5_boss_draw_stinger();
void stage5_boss_draw_left_arm_gun_low();
void stage5_boss_draw_left_arm_gun_mid();
void stage5_boss_draw_left_arm_gun_high();
void stage5_boss_draw_right_arm_gun_low();
void stage5_boss_draw_right_arm_gun_mid();
void stage5_boss_draw_right_arm_gun_high();
void stage5_boss_draw_head();
void stage5_boss_draw_form2_wings();
void stage5_boss_draw_form2_belly();
void stage5_boss_draw_form2_stinger();
void stage5_boss_draw_form2_chest();
void stage5_boss_draw_form2_exhaust();
void stage5_boss_draw_form2_head();
void stage5_boss_draw_form3_body();
void stage5_boss_draw_unused();
void stage5_boss_draw_form3_bomb_barrier();

// ---- Second- and third-form attacks (final_boss_attacks_form23.cpp) ----
// Attack routines run with reg_a4 = their attack slot, reg_a5 = the boss's EnemySlot and reg_a6
// = its first entity; they fire through bullet_fire256_direct and keep their state in the slot.
void stage5_boss_fire_form2_mouth_start();
void stage5_boss_fire_form2_mouth();
void stage5_boss_fire_form2_jet_start();
void stage5_boss_fire_form2_jet();
void stage5_boss_fire_form2_horn_start();
void stage5_boss_fire_form2_horn();
void stage5_boss_fire_form2_stinger_start();
void stage5_boss_fire_form2_stinger();
void stage5_boss_fire_form3_attack_a_start();
void stage5_boss_fire_form3_attack_a();
void stage5_boss_fire_form3_attack_b_start();
void stage5_boss_fire_form3_attack_b();
void stage5_boss_fire_form3_attack_c_start();
void stage5_boss_fire_form3_attack_c();
void stage5_boss_fire_form3_rage_start();
void stage5_boss_fire_form3_rage();
// Shot helpers of the attacks above: a jet nozzle's ten shots at direction d from the body +
// nozzle offset; the horns' four shots at the slot's list position; the twelve-shot ring; the
// two nine-shot waves at step counter c; the rage's first and third volleys.
void stage5_boss_jet_fire(int d, std::uint32_t nozzle);
void stage5_boss_form2_horn_fire(int d);
void stage5_boss_form3_b_fire();
void stage5_boss_form3_c_fire(int c);
void stage5_boss_form3_rage_first_volley();
void stage5_boss_form3_rage_third_volley();
// The Ivory Crown rage's second-volley types, and the jet's six nozzle offsets (long, short).
extern const std::array<std::uint16_t, 4> rotating_bullets;
extern const std::array<std::array<std::int16_t, 2>, 6> stage5_boss_fire_form2_jet_table;

// ---- First-form attacks (final_boss_attacks_form1.cpp), first-loop and second-loop sets ----
// Aimed arm guns, mouth, fixed arm guns, horns and rage; the arm-gun attacks and the mouth hold
// the guns (their hold words) against the tracking animation while they fire.
void stage5_boss_fire_loop1_form1_arm_guns_aimed_start();
void stage5_boss_fire_loop1_form1_arm_guns_aimed();
void stage5_boss_fire_form1_arm_guns_aimed_start();
void stage5_boss_fire_form1_arm_guns_aimed();
void stage5_boss_fire_loop1_form1_mouth_start();
void stage5_boss_fire_loop1_form1_mouth();
void stage5_boss_fire_form1_mouth_start();
void stage5_boss_fire_form1_mouth();
void stage5_boss_fire_loop1_form1_arm_guns_fixed_start();
void stage5_boss_fire_loop1_form1_arm_guns_fixed();
void stage5_boss_fire_form1_arm_guns_fixed_start();
void stage5_boss_fire_form1_arm_guns_fixed();
void stage5_boss_fire_loop1_form1_horn_start();
void stage5_boss_fire_loop1_form1_horn();
void stage5_boss_fire_form1_horn_start();
void stage5_boss_fire_form1_horn();
void stage5_boss_fire_loop1_form1_rage_start();
void stage5_boss_fire_loop1_form1_rage();
void stage5_boss_fire_form1_rage_start();
void stage5_boss_fire_form1_rage();
// The six arm guns' offsets (long, short) from the body, and the muzzle offset of each 64-step
// gun direction.
extern const std::array<std::array<std::int16_t, 2>, 6> stage5_boss_arm_gun_offsets;
extern const std::array<std::array<std::int16_t, 2>, 64> stage5_boss_arm_gun_muzzle_offsets;
// Attack 12, which nothing starts: it fires nothing and ends at once.
void stage5_boss_fire_form3_spiral_start();
void stage5_boss_fire_form3_spiral();
