#pragma once
// The player ships: each side's PlayerRecord, run by that side's player task (types 2 and 3),
// from the spawn through the update of every frame to the loss sequence that hands the side back
// to its player slot; the clearing of all player state at a new game and the stage-clear extra
// ship. Game thread only; every routine follows the register-file convention.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/runtime/arcade_long.hpp"

// PlayerRecord: one ship in arcade layout (16-bit words at their offsets, bytes through
// arcade_byte_read/write, 32-bit fields as ArcadeLong). Player 2's record lies directly before
// player 1's, 128 bytes apart; the fields end at +98 and the rest of each record stays zero. The
// first 32 bytes have the layout of a hit entity, which the sprite queue and the collision pass
// read unchanged.
inline constexpr std::size_t PLAYER_RECORD_BYTES = 0x80;
inline constexpr std::size_t PLAYER_RECORD_WORDS = PLAYER_RECORD_BYTES / 2;
// [0] player 2, [1] player 1: the arcade order, which the afterimage and MAXIMUM blocks share.
extern std::uint16_t g_player_records[2][PLAYER_RECORD_WORDS];
extern std::uint16_t (&g_player1)[PLAYER_RECORD_WORDS];
extern std::uint16_t (&g_player2)[PLAYER_RECORD_WORDS];

// Field offsets of a PlayerRecord. While the ship is destroyed (flags bit 8) some fields take
// other meanings, named by the second set.
namespace pr {
inline constexpr std::size_t flags = 0;
inline constexpr std::size_t pos_long = 2, pos_short = 4;        // ArcadeCoord
inline constexpr std::size_t offset_long = 6, offset_short = 8;  // sprite offsets
inline constexpr std::size_t sprite = 10;                        // ArcadeLong sprite code
inline constexpr std::size_t size = 14;                          // sprite size word
inline constexpr std::size_t box_up = 16, box_down = 18, box_right = 20, box_left = 22;
inline constexpr std::size_t pressed = 24, held = 25;            // bytes: ArcadeInputWord low byte
inline constexpr std::size_t direction = 26, speed = 27;         // bytes; direction 0xFF = none
inline constexpr std::size_t colour = 28;
inline constexpr std::size_t shot_power = 32, laser_power = 34;  // 0, 2, 4, 6, 8
inline constexpr std::size_t bomb_capacity = 36, bomb_stock = 37;      // bytes
inline constexpr std::size_t barrier_reload = 38, barrier_delay = 39;  // bytes
inline constexpr std::size_t shield_frame = 40;
inline constexpr std::size_t volley_steps = 42, volley_timer = 43;     // bytes
inline constexpr std::size_t volley_base = 44, volley_interval = 45;   // bytes
inline constexpr std::size_t moved_long = 48, moved_short = 50;
inline constexpr std::size_t option_volley_steps = 52, option_volley_timer = 53;  // bytes
inline constexpr std::size_t option_volley_base = 54, option_volley_interval = 55;
inline constexpr std::size_t normal_speed = 56, laser_speed = 57, side_value = 58;  // bytes
inline constexpr std::size_t shot_sound_delay = 59, fire_pressed = 61, laser_firing = 62;
inline constexpr std::size_t invincible = 63;  // byte: frames left; 255 held
inline constexpr std::size_t gun_phase = 66, gun_phase_2 = 68, recoil_index = 70, flame_frame = 72;
inline constexpr std::size_t roll_delay = 76, roll = 78;  // roll -32..32 in steps of 4
inline constexpr std::size_t maximum_mark = 80;           // ArcadeLong sprite code
inline constexpr std::size_t hyper_palette = 84, normal_palette = 85, side = 86, shot_palette = 87;
inline constexpr std::size_t ship_type = 88, power_style = 90;
inline constexpr std::size_t last_step_short = 92, last_recoil = 94, option_zoom = 96;
// While destroyed.
inline constexpr std::size_t explosion_cursor = 20;  // ArcadeLong packed link into D_00255EE0
inline constexpr std::size_t ship_frames_left = 24;  // word
inline constexpr std::size_t explosion_wait = 38;    // word
inline constexpr std::size_t explosion_palette = 40;
inline constexpr std::size_t explosion_long = 42, explosion_short = 44, explosion_size = 46;  // words
// The end of the fields.
inline constexpr std::size_t fields_end = 98;
}  // namespace pr

// Flags word bits.
inline constexpr std::uint16_t PLAYER_IN_PLAY = 0x8000;
inline constexpr std::uint16_t PLAYER_MAXIMUM_SUSPENDED = 0x4000;
inline constexpr std::uint16_t PLAYER_SPEED_RESET = 0x2000;
inline constexpr std::uint16_t PLAYER_HIT = 0x1000;
inline constexpr std::uint16_t PLAYER_VOLLEY_FIRED = 0x0800;
inline constexpr std::uint16_t PLAYER_EXPLOSION_DONE = 0x0400;
inline constexpr std::uint16_t PLAYER_DESTROYED_FLAG = 0x0100;
inline constexpr std::uint16_t PLAYER_RECOIL = 0x0080;
inline constexpr std::uint16_t PLAYER_BOMBER = 0x0040;
inline constexpr std::uint16_t PLAYER_MOVED_SIDEWAYS = 0x0020;
inline constexpr std::uint16_t PLAYER_RAPID_TOGGLE = 0x0010;
inline constexpr std::uint16_t PLAYER_RAPID_PRESS = 0x0008;
inline constexpr std::uint16_t PLAYER_FLY_OUT_DONE = 0x0004;
inline constexpr std::uint16_t PLAYER_MAXIMUM_STARTED = 0x0002;
inline constexpr std::uint16_t PLAYER_HYPER = 0x0001;

// Field limits of a ship.
inline constexpr std::uint16_t PLAYER_LONG_MIN = 0x0800, PLAYER_LONG_MAX = 0x6500;
inline constexpr std::uint16_t PLAYER_SHORT_MIN = 0x0300, PLAYER_SHORT_MAX = 0x3500;
// Frames of invincibility of a new ship.
inline constexpr std::uint8_t PLAYER_SPAWN_INVINCIBILITY = 240;

// MaximumRecord: a side's MAXIMUM state (16 bytes, 16-bit words): +0 value, +4 the value in packed
// BCD (ArcadeLong), +8 half the value in packed BCD, +12 counter 0-99, +14 the counter in BCD.
namespace mr {
inline constexpr std::size_t value = 0, value_bcd = 4, half_bcd = 8, counter = 12, counter_bcd = 14;
}
// g_player_afterimages (288 bytes, 16-bit words): +0x00 player 2's MaximumRecord, +0x10 player 1's,
// +0x20 / +0x60 the sprite histories of player 2 / player 1 (16 ArcadeLong codes), +0xA0 / +0xE0
// their position histories (16 pairs of words: long, short).
inline constexpr std::size_t PLAYER_AFTERIMAGES_BYTES = 288;
extern std::uint16_t g_player_afterimages[PLAYER_AFTERIMAGES_BYTES / 2];
inline constexpr std::size_t AFTERIMAGES_P2_MAXIMUM = 0x00, AFTERIMAGES_P1_MAXIMUM = 0x10;
inline constexpr std::size_t AFTERIMAGES_P2_SPRITES = 0x20, AFTERIMAGES_P1_SPRITES = 0x60;
inline constexpr std::size_t AFTERIMAGES_P2_POSITIONS = 0xA0, AFTERIMAGES_P1_POSITIONS = 0xE0;

// Each side's choice (ship type 255: the side does not play) and life-cycle words.
extern std::uint16_t g_p1_ship_type, g_p1_power_style, g_p2_ship_type, g_p2_power_style;
// Spare ships: 0 while the last ship plays, -1 when the side is out of ships or not playing.
extern std::int16_t g_p1_lives, g_p2_lives;
// 1 after a loss, 0 again when the side runs out of ships.
extern std::uint16_t g_p1_past_first_ship, g_p2_past_first_ship;
// 1 once the side has continued (set when it runs out of ships).
extern std::uint16_t g_p1_continued, g_p2_continued;
// Losses since the last continue; also the power-up items the next loss drops.
extern std::uint16_t g_p1_death_count, g_p2_death_count;
// 1 after the side's first loss in this game.
extern std::uint16_t g_p1_missed, g_p2_missed;
// The hyper flag at the side's last loss.
extern std::uint16_t g_p1_died_in_hyper, g_p2_died_in_hyper;
// +2 per loss in this stage; 1 once a bomb was used in this stage; bombs used (at most 99).
extern std::uint16_t g_p1_stage_misses, g_p2_stage_misses;
extern std::uint16_t g_p1_stage_bomb_used, g_p2_stage_bomb_used;
extern std::uint16_t g_p1_bombs_used, g_p2_bombs_used;
// 1 once the ending's second-loop check found the side without a ship lost or without a bomb
// used.
extern std::uint16_t g_p1_loop2_extend_ok, g_p2_loop2_extend_ok;
// Weapon level data: links (ArcadeLong packed addresses) into the side's shot level table and
// laser level table; the linked word is the current level.
extern ArcadeLong g_p1_weapon_level_data, g_p1_option_level_data;
extern ArcadeLong g_p2_weapon_level_data, g_p2_option_level_data;
// The MAXIMUM level (0, 4, 8) and the delay of the MAXIMUM score add with its reload.
extern std::uint16_t g_p1_maximum_level, g_p2_maximum_level;
extern std::uint16_t g_p1_maximum_anim_delay, g_p2_maximum_anim_delay;
extern std::uint16_t g_p1_maximum_anim_delay_reset, g_p2_maximum_anim_delay_reset;
// Game-wide: the stage-clear fly-out runs; ships parked off the field and not drawn.
extern std::uint16_t g_players_stage_clear, g_players_hidden;
// Each side's spare ships at the start of the second loop of the Ivory Crown edition (player 1's
// word first), kept by the clear bonus of the first loop.
extern std::uint16_t g_loop2_starting_lives[2];

// The record of a side (0 player 1, otherwise player 2).
inline std::uint8_t* player_record(int side) {
    return reinterpret_cast<std::uint8_t*>(side == 0 ? g_player1 : g_player2);
}
// The side's MaximumRecord inside g_player_afterimages.
std::uint8_t* player_maximum_record(int side);

// Task callbacks of types 2 and 3 (reg_a5 = the slot; work byte +2 bit 0 marks the first call,
// +6 = side, +7 = non-zero to keep the record (the start of the second loop), words +8/+10 =
// where the ship appears). The first call spawns the ship, every later one runs player_update.
void player1_task();
void player2_task();
// in: reg_a6 = record, reg_a5 = task slot, reg_a2 = OptionSet, reg_a3 = MaximumRecord, reg_a4 =
// weapon level data, reg_d4.w = past-first-ship flag, reg_d6.w = missed flag. Ends with
// player_sprite_update.
void player_spawn();
// in: reg_a5 = task slot, reg_a6 = record, reg_a2 = OptionSet. One frame of a spawned ship. The
// registers are changed freely.
void player_update();
// in: reg_a6 = record, reg_a5 = task slot. The hit that starts the loss sequence.
void player_destroyed_begin();
// One frame of the loss sequence (flags bit 8): the explosion, the wait, the powers kept for the
// next ship and the hand-over to the player slot; ends the task.
void player_destroyed_update();
// A new game: clears every player state (records, option sets, shot, laser and bomb areas, level
// data, MAXIMUM words, afterimages and per-side counters).
void players_clear();
// The stage-clear extra ship rule of a side. keeps: every register.
void p1_stage_clear_reward();
void p2_stage_clear_reward();
// The side's hyper state to 0: hyper stock, gauge, time, level, pending items and the rest (not
// the hyper total). keeps: every register.
void p1_hyper_state_clear();
void p2_hyper_state_clear();
// The ending's second-loop check: the side's hyper state cleared but its time and stock.
// out: reg_d0 = 0.
void p1_hyper_state_clear_for_ending();
void p2_hyper_state_clear_for_ending();
// Both hyper-ready marks reset; both sides' pending hyper items, gauges and hyper totals 0.
void hyper_ready_displays_reset();
// The simulation game's full-power set-up of the side of reg_a6. keeps: every register.
void player_displays_reset();
// The simulation's bomb and MAXIMUM start rules (reg_a6 = record, reg_a5 = task slot).
// keeps: every register.
void player_spawn_power_setup();
// Sets the side's two level data words from the record's ship index and shot power (C argument:
// the record). keeps: reg_d1 and reg_tmp.
void weapon_level_data_set(std::uint8_t* record);

// Ship index of a record: ship type + 2 x power style - 4, the byte offset of its row in the
// per-ship word tables (0 to 10).
std::size_t player_ship_index(const std::uint8_t* record);
// The same for a ship type and power style (a side's choice, which its next ship spawns as).
std::size_t player_ship_index_of(std::uint16_t ship_type, std::uint16_t power_style);
// The style's starting bomb capacity (3, 2, 1 for styles 2, 4, 6).
std::uint8_t player_start_capacity(std::uint16_t power_style);

// Tables (players_data.cpp).
inline constexpr std::size_t PLAYER_SPAWN_TEMPLATE_WORDS = 64;
extern const std::array<std::uint16_t, PLAYER_SPAWN_TEMPLATE_WORDS> player_spawn_table_4;
extern const std::uint16_t player_spawn_table_5[4], player_spawn_table_6[4];
extern const std::uint16_t player_spawn_table[8], player_spawn_table_2[6];
#if !EMBER_EDITION
// The Ivory Crown edition's ship type table and speeds.
extern const std::uint16_t ivory_crown_ship_bounds[8], ivory_crown_ship_speeds[6];
#endif
extern const std::uint16_t player_spawn_table_3[12];
extern const std::uint8_t D_0028C608[6];
extern const std::uint8_t player_update_table[16];
extern const std::int16_t player_update_table_2[24];
extern const std::int16_t player_update_table_3[5], player_update_table_4[5];
// player_weapon_tables: for each ship index i, at byte offset 4 x i, the links of the row's shot
// level table and laser level table (12 links, stored at boot).
extern std::array<std::uint16_t, 24> player_weapon_tables;
extern const std::uint16_t player_shot_levels[6][5], player_laser_levels[6][5];
// The explosion sequence: 38 links (stored at boot) to the frames' command lists, ended by a
// negative word.
inline constexpr std::size_t PLAYER_EXPLOSION_FRAMES = 38;
extern std::array<std::uint16_t, PLAYER_EXPLOSION_FRAMES * 2 + 2> D_00255EE0;
