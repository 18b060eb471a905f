#pragma once
// Ship, doll and join selection: the ship select before a game (task type 9), the shorter select
// before the second loop (task type 17), their launch, which hands the choices to the waiting
// game task, and the doll animation objects.

#include <cstdint>

#include "game/edition/edition.hpp"
#include "game/frontend/continue.hpp"

// 1 while the second selection step runs.
extern std::uint16_t g_select_screen_active;

// Both sides' select records, 112 bytes each in arcade layout (player 1 at 0, player 2 at 0x70):
// byte 0x00 state 0-8, byte 0x01 active, word 0x02 ship cursor, 0x04 doll cursor, 0x2E countdown
// (packed digits), byte 0x30 its divider, byte 0x31 time up, word 0x32 launch frame count, words
// 0x56/0x58 the ship's start position as last drawn (-1 before).
inline constexpr std::size_t SELECT_SIDE_RECORD_SIZE = 0x70;
extern std::uint8_t g_ship_select_state[2 * SELECT_SIDE_RECORD_SIZE];
// The two doll animation objects (36 bytes each, arcade layout; byte 0x01 flags: bit 0 live,
// bit 1 palettes loaded, bit 2 finished).
inline constexpr std::size_t SELECT_DOLL_OBJECT_SIZE = 36;
extern std::uint8_t g_select_doll_objects[2 * SELECT_DOLL_OBJECT_SIZE];

// Set once either side is past its doll choice: no more joining, prompts or palette pulse.
extern std::uint8_t g_select_join_closed;
extern std::uint16_t g_select_launch_music_started, g_select_ships_started;
// The palette pulse of the start sprites: its base colours (the screen's palette 18), the colours
// of the frame (loaded into sprite palette 11) and its angle (never reset).
extern std::uint16_t g_select_pulse_base_palette[32], ship_select_palette_pulse_buffer[32];
extern std::uint8_t ship_select_palette_pulse_state;
// The ship palette sets of the select (-1: none); ship_palettes_load reads them.
inline std::int32_t& g_p1_ship_palette_set = D_0028E99C;
inline std::int32_t& g_p2_ship_palette_set = D_0028E998;
// The Ivory Crown round choice (its result is g_ivory_crown_single_loop).
extern std::int32_t round_select_done, single_loop_highlighted;
extern std::uint16_t round_select_delay, round_select_blink;

// Task callbacks of types 9 and 17 (reg_a5 = the slot; type 9's work byte +5 = start mask, bit 0
// player 1, bit 1 player 2).
void ship_select_task();
void select_step2_task();

// The doll objects: cleared; one spawned for each side with a power style in the task record in
// reg_a5 (keeps reg_d0, reg_a0, reg_a1); one step of the launching side's object (reg_a5 = the
// task, reg_d7 = 1 player 1 / 0 player 2; keeps every register).
void join_select_objects_clear();
void join_select_object_spawn();
void join_select_objects_update();
// in: reg_a6 = one doll object. One animation step.
void join_select_object_update();

#if !EMBER_EDITION
// The Ivory Crown round choice; a non-zero force confirms at once.
void ivory_crown_round_select(int force);
#endif

// in: reg_a5 = a join select task slot, reg_d7 low byte = a doll cursor. out: cond_flag = 1 when
// exactly one side plays and the other side holds that doll.
void join_select_doll_taken_check();
