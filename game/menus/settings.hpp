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
// LEVER SET: 0 horizontal monitor (YOKO), 1 vertical (TATE); taken from the display page's buffer
// by screen_setting_apply.
extern std::uint8_t g_setting_screen_mode;
// MONITOR MODE: 0-3 with the horizontal lever (YOKO ANTI, YOKO, TATE HOSEI, TATE), 0-1 with the
// vertical one (TATE HOSEI, TATE).
extern std::uint8_t g_setting_screen_variant;
// Save the game file when the settings or rankings changed.
extern std::uint8_t g_setting_autosave;
// Unlock bits of the debug option rows (0x01 START ROUND, 0x02 HIT DISP, 0x04 HIT DISP T, 0x08
// ROUND SET), and the bits the card messages have announced already.
extern std::uint16_t g_unlocked_options, g_unlocked_options_shown;
// Stages open on the stage select page, 0-10; raised by the name entry.
extern std::uint8_t g_stage_select_unlocked;
inline constexpr std::uint8_t STAGE_SELECT_STAGES = 10;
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
// Pad button (0-7: L2, R2, L1, R1, triangle, circle, cross, square) acting as SHOT, BOMBER, RAPID
// and a fourth button that the option page does not show, for each player.
extern std::uint8_t g_p1_btn_map_a, g_p1_btn_map_b, g_p1_btn_map_c, g_p1_btn_map_d;
extern std::uint8_t g_p2_btn_map_a, g_p2_btn_map_b, g_p2_btn_map_c, g_p2_btn_map_d;
inline constexpr std::uint8_t PAD_BUTTON_COUNT = 8;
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

// The boot defaults of every setting and of the per-run state that goes with them (free play,
// the cabinet defaults, the display page's defaults and the screen mode they give, button maps
// square, cross, circle, R2, wallpaper none, unlock bits 255, the RANK start rule 2), then the
// autosave's reference snapshot, taken while the stage-select count is still 0 (so a change check
// right after a reset reports that count), the practice ranking zeroed, and the stage select open
// on all 10 stages with no ranking entry.
void settings_reset();
// Boot defaults that an applied save block gives a setting it finds out of range.
inline constexpr std::uint8_t SETTING_DEFAULT_COIN_MODE = 18, SETTING_DEFAULT_CONTINUE = 1,
                              SETTING_DEFAULT_DEMO_SOUND = 1, SETTING_DEFAULT_CHUTE_TYPE = 2,
                              SETTING_DEFAULT_DIFFICULTY = 1, SETTING_DEFAULT_EXTEND = 0,
                              SETTING_DEFAULT_SHIP_STOCK = 0, SETTING_DEFAULT_RAPID_FIRE = 1;
inline constexpr std::uint8_t SETTING_DEFAULT_BUTTONS[4] = {7, 6, 5, 1};  // slots a-d
inline constexpr std::uint16_t WALLPAPER_NONE = 5;
inline constexpr std::uint16_t UNLOCKED_OPTIONS_DEFAULT = 255;
inline constexpr int DISPLAY_OFFSET_LIMIT = 8;
// Range check of the eight operator settings, in this order: coin mode 0-18, continue 0-1, demo
// sound 0-1, chute type 0-2, difficulty 0-3, extend 0-3, ship stock 0-4, rapid fire 0-1.
// out: cond_flag 1 and reg_d0.b = the first value out of range; else cond_flag 0 and reg_d0.b =
// the rapid fire value.
void settings_validate();
// Whether settings that a quick-state brings back select what exists: the menu pad 0 or 1 (it
// indexes the pads' word arrays) and a screen mode and display shape of the video mode table.
bool settings_restore_valid(std::uint8_t menu_pad, std::int32_t screen_mode, std::uint8_t screen_wide);
// At a display reset and in settings_reset: the display page's lever into g_setting_screen_mode,
// a monitor mode out of the lever's range back to 0, and from both the screen mode for the renderer (horizontal lever: 3,
// 2, 5, 0 by monitor mode; vertical: 5, 0) and the pad rotation (monitor modes 2 and 3 of the
// horizontal lever).
void screen_setting_apply();
// Whether restored screen settings select rows of the screen tables.
bool screen_settings_restore_valid(std::uint8_t lever, std::uint8_t variant);
