#pragma once
// Internals of the collision pass shared by its two files (the ship and shot tests, the laser
// and bomb tests): the box arithmetic every test uses and the steps of one side's pass.
//
// Box edges are 16-bit values taken modulo 65536 after a bias is added to the position, and
// every comparison between edges is unsigned: the bias lifts positions slightly off the near
// edges above 0, so they still compare in order.

#include <cstddef>
#include <cstdint>

#include "game/runtime/arcade_long.hpp"

inline constexpr std::uint16_t COLLISION_BIAS = 0x2800;
inline constexpr std::uint16_t COLLISION_BIAS_SECOND = 0x1800;

// Record offsets of the common object layout that every tested record starts with.
inline constexpr std::size_t CO_FLAGS = 0, CO_LONG = 2, CO_SHORT = 4;
inline constexpr std::size_t CO_REACH_UP = 16, CO_REACH_DOWN = 18, CO_REACH_RIGHT = 20, CO_REACH_LEFT = 22;
inline constexpr std::size_t CO_HP = 24;  // hit points of an entity, damage of a shot or laser part

inline std::uint16_t cw(const std::uint8_t* r, std::size_t off) { return arcade_word_read(r, off); }
inline std::int16_t cs(const std::uint8_t* r, std::size_t off) { return static_cast<std::int16_t>(arcade_word_read(r, off)); }
inline void cw_set(std::uint8_t* r, std::size_t off, std::uint16_t v) { arcade_word_write(r, off, v); }
inline void cw_or(std::uint8_t* r, std::size_t off, std::uint16_t bits) {
    arcade_word_write(r, off, static_cast<std::uint16_t>(arcade_word_read(r, off) | bits));
}
inline std::uint16_t u16(int v) { return static_cast<std::uint16_t>(v); }

// One box: high and low edge on each axis, biased.
struct CollisionBox {
    std::uint16_t long_hi, long_lo, short_hi, short_lo;
};

// The standard box of a record: long [y - reach18, y + reach16], short [x - reach22, x + reach20].
inline CollisionBox record_box(const std::uint8_t* r, std::uint16_t bias) {
    const std::uint16_t y = u16(cw(r, CO_LONG) + bias), x = u16(cw(r, CO_SHORT) + bias);
    return {u16(y + cw(r, CO_REACH_UP)), u16(y - cw(r, CO_REACH_DOWN)), u16(x + cw(r, CO_REACH_RIGHT)),
            u16(x - cw(r, CO_REACH_LEFT))};
}

// On both axes the high edge of each box is not below the low edge of the other.
inline bool boxes_overlap(const CollisionBox& a, const CollisionBox& b) {
    return a.long_hi >= b.long_lo && b.long_hi >= a.long_lo && a.short_hi >= b.short_lo && b.short_hi >= a.short_lo;
}

// Damage less a quarter while both sides are in the game (d - d / 4, rounding toward zero).
std::int16_t damage_shared_quarter(std::int16_t d);
// Damage halved rounding up while both sides are in the game (d - d / 2).
std::int16_t damage_shared_half(std::int16_t d);
// Hit points of an entity lowered (or raised, for a negative amount), 16-bit.
inline void entity_hp_sub(std::uint8_t* e, int amount) { cw_set(e, CO_HP, u16(cs(e, CO_HP) - amount)); }

// An entity's long position compared with a field limit: entities enter from far beyond the top
// (large positive positions) and leave past the near edge (small negative ones), so the test is
// signed and an entity leaving the field still takes damage.
inline bool entity_long_at_most(const std::uint8_t* e, std::int16_t limit) { return cs(e, CO_LONG) <= limit; }

// The ship's tests against items (S2) and score pickups (S3), from the ship's biased box.
// `items` is the first of the 25 contiguous item records (64 bytes apart); the walk passes over
// records whose long position is 0 and ends after `count` non-empty ones or at the last record.
// `pickups` is the pickup pool of `records` records (44 bytes apart); the walk counts the records
// with flag bit 15 and ends after `count` of them or at the end of the pool.
inline constexpr std::size_t COLLISION_ITEM_RECORDS = 25, COLLISION_ITEM_BYTES = 64;
inline constexpr std::size_t COLLISION_PICKUP_BYTES = 44;
void ship_vs_items(std::uint8_t* items, std::uint16_t count, const CollisionBox& ship);
void ship_vs_pickups(std::uint8_t* pickups, std::size_t records, std::uint16_t count, const CollisionBox& ship);

// The laser and bomb tests that end a side's full pass, while its ship is in play.
// ship, laser header, laser parts 27 and 30 of the side.
void lasers_and_bomb_tests(std::uint8_t* ship, std::uint8_t* header, std::uint8_t* part27, std::uint8_t* part30);
