#pragma once
// The two player records (arcade layout, 16-bit words). Bit 15 of the first word is set while
// that player is in play.

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t PLAYER_RECORD_BYTES = 0x70;
inline constexpr std::uint16_t PLAYER_IN_PLAY = 0x8000;
extern std::uint16_t g_player1[PLAYER_RECORD_BYTES / 2];
extern std::uint16_t g_player2[PLAYER_RECORD_BYTES / 2];

// Zeroes both player records.
void players_clear();

// Each side's choice (ship type 255: the side does not play) and life-cycle words.
extern std::uint16_t g_p1_ship_type, g_p1_power_style, g_p2_ship_type, g_p2_power_style;
// Spare ships: 0 while the last ship plays, -1 when the side is out of ships or not playing.
extern std::int16_t g_p1_lives, g_p2_lives;
// 1 after a loss, 0 again when the side runs out of ships.
extern std::uint16_t g_p1_past_first_ship, g_p2_past_first_ship;
// 1 once the side has continued (set when it runs out of ships).
extern std::uint16_t g_p1_continued, g_p2_continued;
// Losses since the last continue.
extern std::uint16_t g_p1_death_count, g_p2_death_count;

// Task callbacks of types 2 and 3 (reg_a5 = the slot; work byte +6 = side, +7 = the loop of a
// first start, words +8/+10 = where the ship appears). The ships do not fly yet: the tasks hold
// their place and do nothing.
void player1_task();
void player2_task();
// Each side's spare ships at the start of the second loop of the Ivory Crown edition (player 1's
// word first), kept by the clear bonus of the first loop.
extern std::uint16_t g_loop2_starting_lives[2];
