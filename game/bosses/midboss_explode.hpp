#pragma once
// The explosion-list walk of the mid-bosses and the stage-5 ground kinds: a list of timed
// explosions around one point, each row six 16-bit words (start delay in frames, explosion kind,
// attribute word whose low byte is 0x40 for a mirrored picture, first-frame offset long and short
// in 1/64 pixel, motion word with the Direction256 in its low byte and the speed in its high
// byte), ended by a delay word of 0xFFFF.

#include <cstdint>

struct Explosion;

// Draw priorities of the two users: the mid-bosses draw their blasts in front (16), the stage-5
// turrets and spiders with the ground (4).
inline constexpr std::uint16_t MIDBOSS_EXPLOSION_PRIORITY = 16;
inline constexpr std::uint16_t GROUND_LIST_EXPLOSION_PRIORITY = 4;
inline constexpr std::uint16_t EXPLOSION_LIST_END = 0xFFFF;

// in: reg_a1 = the list, reg_d2 = the position pair (long axis in the high half).  One explosion
// per row at that position, with the row's delay, kind, attribute byte, first-frame offset and
// motion, the given draw priority and one debris piece of parameter 0; rows the explosion pool
// has no room for are lost.  out: reg_a1 past the end word, reg_a0 = the last record (the spare
// when the list is empty or the pool was full).  keeps: every other register.
void explosions_by_table_walk(std::uint16_t priority);
// The walk with priority 16.
void midboss_explode_by_table();

// A mid-boss's dying blast from a row of its dying table (start delay, kind, attribute byte,
// first-frame offset long and short) at (y, x), priority 16. out: reg_a0 = the record, whose
// motion bytes (+26 direction, +27 speed) are the caller's.
Explosion& midboss_dying_blast(const std::uint16_t* row, std::int16_t y, std::int16_t x);
// Sprite palette `palette` faded out to black at speed 9 (one fade range), every register kept.
void midboss_palette_fade_to_black(std::uint8_t palette);
