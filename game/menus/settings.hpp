#pragma once
// The game, arcade, display and unlock settings and their boot defaults.

#include <cstdint>

// The operator settings of the cabinet, kept on the memory card and range-checked at boot
// (settings_validate).
// Coin setting 0-18: 18 free play, 17 coins, 9-16 credits with coins, the rest credits.
extern std::uint8_t g_setting_coin_mode;
// Continue offered after a game over, 0-1.
extern std::uint8_t g_setting_continue;
// The test mode's demo sound, 0 off, 1 on; read by nothing else.
extern std::uint8_t g_setting_demo_sound;
// Coin chutes 0-2; 1 means a chute per player.
extern std::uint8_t g_setting_chute_type;
// 0-3: easy, normal, hard, very hard.
extern std::uint8_t g_setting_difficulty;
// Extend scores 0-3, 3 no extend.
extern std::uint8_t g_setting_extend;
// Ships at the start 0-4: 3, 4, 5, 1, 2.
extern std::uint8_t g_setting_ship_stock;
// Rapid fire, 0-1.
extern std::uint8_t g_setting_rapid_fire;
// Wallpaper 0-5; 5 means none.
extern std::uint16_t g_setting_wallpaper;
// Screen mode taken from the screen settings: 3 or 2 turned, 5 unturned and narrowed, 0 straight
// into the display. 3 at load.
extern std::int32_t g_screen_mode;
// Display shape: 0 4:3, 1 16:9.
extern std::uint8_t g_screen_wide;
// Screen position, each -8 to 8.
extern std::int8_t g_display_offset_x, g_display_offset_y;
// Set after a settings change: the next frame start applies the screen setting and resets the
// display.
extern std::uint8_t g_display_reset_pending;
// 1 when the stage map is shown.
extern std::uint8_t g_stage_map_enabled;
// Pad button bit (0-15) acting as arcade button A, B or C of each player.
extern std::uint8_t g_p1_btn_map_a, g_p1_btn_map_b, g_p1_btn_map_c;
extern std::uint8_t g_p2_btn_map_a, g_p2_btn_map_b, g_p2_btn_map_c;
// Directions turned for the vertical screen.
extern std::uint8_t g_pad_tate_rotate;
// Vibration option.
extern std::uint8_t g_pad_vib_enabled;
// Set while a replay or a practice run starts: the pads report no arcade input.
extern std::uint8_t g_pad_input_locked;
// 1 plays the alternate music set.
extern std::uint8_t g_bgm_alternate_set;
// Debug settings "HIT DISP" and "HIT DISP T".
extern std::uint8_t g_setting_hitbox_display, g_setting_hitbox_bullets_shown;
// The debug start round (non-zero: no extends are given), the number of loops, and whether a
// finished run may be offered for saving as a replay.
extern std::uint8_t g_setting_start_round, g_setting_loop_count, g_setting_replay_save;
// Non-zero while enemy bullets are switched off (the no-bullet game): every fire entry fires
// nothing.
extern std::uint8_t g_no_enemy_bullets;
// The pad that drives the menus (0 pad 1, 1 pad 2), and in replay playback the pause.
extern std::uint8_t g_menu_pad;
// The simulation's RANK start rule: the base rank of a practice run whose header turns it on.
extern std::uint8_t g_start_rule_rank;

// Sets the boot defaults of the settings kept here (among them free play, g_slowdown_setting 1,
// wallpaper 5, none, and the RANK start rule 2) and ends any loading notice.
void settings_reset();
// Range check of the eight operator settings, in this order: coin mode 0-18, continue 0-1, demo
// sound 0-1, chute type 0-2, difficulty 0-3, extend 0-3, ship stock 0-4, rapid fire 0-1.
// out: cond_flag 1 and reg_d0.b = the first value out of range; else cond_flag 0 and reg_d0.b =
// the rapid fire value.
void settings_validate();
// Whether settings that a quick-state brings back select what exists: the menu pad 0 or 1 (it
// indexes the pads' word arrays) and a screen mode and display shape of the video mode table.
bool settings_restore_valid(std::uint8_t menu_pad, std::int32_t screen_mode, std::uint8_t screen_wide);
// Takes the screen setting into g_screen_mode. Changes nothing yet: no screen setting is kept.
void screen_setting_apply();
