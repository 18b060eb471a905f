#pragma once
// The tasks that frame a game: join select, continue, game over and name entry, with the continue
// panels. The tasks hold their place in the task table without showing anything yet: no join
// panel, countdown or letter board is kept.

#include <cstdint>

// Sides that won a ranking place and owe a name entry (bit 0 player 1, bit 1 player 2), and the
// pad of the name entry.
extern std::uint8_t g_name_entry_player;
extern std::uint8_t g_name_entry_player_pad;
// Player 2's and player 1's join-panel choice, negative for none.
extern std::int32_t D_0028E998, D_0028E99C;
// Continues left per side: 0 offers no continue and no mid-game join. An arcade game starts with
// 9, the attract cycle leaves 1.
extern std::uint16_t g_p1_continue_count, g_p2_continue_count;
// Task callbacks of types 11, 13, 14 and 12 (reg_a5 = the slot; work byte +6 = side for the join
// select and the continue).
void join_select_task();
void continue_task();
void game_over_task();
void name_entry_task();
// Clears both continue panels. One frame of both continue panels.
void continue_panels_clear();
void continue_panels_update();
// in: reg_d0.w = side.  out: reg_a0 = the slot. Request step 1 (ship destroyed) or step 9 (bomb
// panel) of that side's player slot.
void player_slot_request_destroyed();
void player_slot_request_bomb_display();
