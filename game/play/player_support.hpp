#pragma once
// Small services around the ship that other parts of play call: ending a side's laser, the
// power-up and maximum power-up items, an extra ship, the hyper-start invincibility, taking a
// hyper item with the position trail its stock marks follow, the hyper stock and hyper-ready
// marks, the enemy-bullet speed bonus of the hyper totals, the bullet cancel timer, the bomb's
// boss counter clamp, the ship afterimages of a firing laser and the option zoom word. Register-
// file routines; player 1 / player 2 twins differ only in the globals they use.

#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/runtime/arcade_long.hpp"

// Each side's recent positions (16 pairs of words: long, short; pair 0 first), which the hyper
// stock marks follow.
extern std::uint16_t g_p1_position_trail[32], g_p2_position_trail[32];
// Each side's hyper-ready mark: delay bytes (reload, counter; 257 after a reset) and sprite code
// (3120 after a reset).
extern std::uint16_t g_p1_hyper_ready_anim_delay, g_p2_hyper_ready_anim_delay;
extern ArcadeLong g_p1_hyper_ready_sprite, g_p2_hyper_ready_sprite;
// Added to the speed of every new enemy bullet.
extern std::uint16_t g_hyper_bullet_speed;

// End the side's laser at once: its stop sound, header, impact and parts cleared. keeps: reg_d0,
// reg_d5-reg_d7, reg_a0-reg_a2, reg_a6 (save bank 1).
void p1_laser_clear();
void p2_laser_clear();
// As the clear, after clearing bits 13 and 2 of the side's OptionSet word 0.
void p1_laser_stop();
void p2_laser_stop();
// As the stop, also clearing the ship's hyper flag (bit 0).
void p1_laser_release();
void p2_laser_release();
// The shared tail: reg_a2 = OptionSet, reg_a0 = LaserHeader, reg_a1 = LaserImpact, reg_a6 = the
// first laser part; restores the registers from save bank 1.
void laser_entities_clear();
// The power-up item. out: cond_flag 1 (refused) when shot + laser power = 16, else 0 after the
// rise; reg_d0 = the power sum.
void p1_power_up();
void p2_power_up();
// The maximum power-up item: both powers to 8; cond_flag as the power-up.
void p1_power_max();
void p2_power_max();
// The extend item: lives + 1 unless 20, then the lives cell.
void p1_life_add();
void p2_life_add();
// The hyper start's invincibility: 120 frames while a boss fight counts hits, else 80.
// out: reg_d0.b = the value.
void p1_invincible_start();
void p2_invincible_start();
// One more hyper stock; the first starts the position trail at the ship.
void p1_hyper_item_take();
void p2_hyper_item_take();
// Once a frame from the objects task: both sides' hyper stock marks, the hyper-ready marks, the
// enemy-bullet speed bonus (out: reg_d0 = the bonus), the bullet cancel timer.
void hyper_stock_draw();
void hyper_ready_marks_draw();
void hyper_bullet_speed_update();
void bullets_hold_timer_tick();
// One hyper-ready mark: reg_a0 = the delay word, reg_a1 = the sprite code, reg_d1 = the position.
void hyper_ready_mark_draw();
// The bomb header's boss counter (+26) lowered to 20.
void boss_kill_counter_clamp();
// reg_a6 = the ship: the afterimages while its laser fires. keeps: every register.
void ship_afterimage_update();
// Both histories of the side filled with the ship's position and sprite code. keeps: reg_d0,
// reg_a0-reg_a2 (save bank 1).
void p1_afterimage_reset();
void p2_afterimage_reset();
// reg_a4 = the ship: option zoom +96 grown by 4 up to 128, or set to 0.
void player_zoom_in_step();
void player_option_delay_clear();
// A drone's debug hook: prints nothing. keeps: every register.
void shooter_drone_debug_print();
