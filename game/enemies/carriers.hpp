#pragma once
// The kinds that hand the players something: the item carrier (kind 133) and the bomb carrier
// (134), armoured flyers on the mid-size frame (midsize_frame.hpp) that drop power-up or bomb
// items when destroyed; the bee container (138), a hidden ground object that shows itself to a
// player passing over it or under a live bomb and releases a bee pickup; and the star container
// (139), an invisible target that releases a score star.
//
// Kind routines: reg_a5 = the slot, reg_a6 = the first entity (enemies.hpp).

#include <array>
#include <cstdint>

void item_carrier_first();
void item_carrier_start();
void item_carrier();
void bomb_carrier_first();
void bomb_carrier_start();
void bee_container_first();
void bee_container_start();
void bee_container();
void star_container_first();
void star_container_start();
void star_container();

// The carriers' state, copied into the slot from +22.
inline constexpr std::size_t CARRIER_STATE_WORDS = 11;
extern const std::array<std::uint16_t, CARRIER_STATE_WORDS> carrier_start_common_table;
