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
