#pragma once
// The direction vectors a test works its expected places and muzzles out with, by its own
// arithmetic from the quarter turn of unit amplitudes (179 along the long axis, 119 across at
// the axes): the signed unit pair of a direction, a velocity from a direction and a speed (each
// amplitude times the speed, shifted right by 4, then signed by the quarter), and the ring
// offsets of the 64-step muzzle tables (the unit pair times 2, 4 or 6). Nothing here calls the
// game's direction routines or reads its tables.

#include <cstdint>

#include "tests/game/support/direction_rules.hpp"

namespace test_support {

struct UnitPair {
    int along, across;
    bool operator==(const UnitPair&) const = default;
};

// The amplitudes of 256-step direction `d` scaled by `times` and shifted right by `shift`, then
// signed by its quarter: the second quarter turns the long half back, the third both, the
// fourth the short half.
inline UnitPair scaled256(int d, int times, int shift) {
    const auto [along, across] = rules::signed_scaled(d, times, shift);
    return {along, across};
}
// The velocity of 256-step direction `d` at `speed`.
inline UnitPair velocity256(int d, int speed) { return scaled256(d, speed, 4); }
// The velocity of 64-step direction `d` at `speed`.
inline UnitPair velocity64(int d, int speed) { return scaled256(4 * (d & 63), speed, 4); }
// The entry of a 64-step ring table of `times` (2, 4 or 6 times the unit pair) that a 256-step
// direction `d` takes, ((d + 2) AND 0xFC) / 4, as its one 32-bit pair (long word high).
inline std::uint32_t ring_entry(int times, int d) {
    const UnitPair v = scaled256((d + 2) & 0xFC, times, 0);
    return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v.along)) << 16 | static_cast<std::uint16_t>(v.across);
}
// The entry of a 64-step ring table for a 64-step direction `d`.
inline std::uint32_t ring_entry64(int times, int d) { return ring_entry(times, 4 * (d & 63)); }

// The turrets' muzzle offsets (long, short) of 400 units, one per 8 steps of a 256-step direction
// (entry ((d + 4) AND 0xFF) >> 3).
inline constexpr UnitPair TURRET_MUZZLES_400[32] = {
    {1024, 0},    {1024, 128},  {960, 256},   {896, 384},   {768, 512},   {640, 640},   {512, 704},   {320, 768},
    {128, 768},   {-64, 768},   {-256, 704},  {-384, 640},  {-512, 512},  {-640, 384},  {-704, 256},  {-768, 128},
    {-768, 0},    {-768, -128}, {-704, -256}, {-640, -384}, {-512, -512}, {-384, -640}, {-256, -704}, {-64, -768},
    {128, -768},  {320, -768},  {512, -704},  {640, -640},  {768, -512},  {896, -384},  {960, -256},  {1024, -128}};
inline const UnitPair& turret_muzzle_400(int d) { return TURRET_MUZZLES_400[((d + 4) & 0xFF) >> 3]; }

}  // namespace test_support
