#pragma once
// Bombs. None is dropped yet: no bomb state is kept.

void bombs_update();

#include <cstddef>
#include <cstdint>

// The one bomb of either side: 45 records of 48 bytes (arcade layout, 16-bit words); word 0 of the
// first record is the bomb header: bit 15 set while a bomb runs, bit 7 set when it is player 2's,
// bit 0 set for a laser bomb.
inline constexpr std::size_t BOMB_PART_COUNT = 45, BOMB_PART_BYTES = 48;
extern std::uint16_t g_bomb_entities[BOMB_PART_COUNT * BOMB_PART_BYTES / 2];
