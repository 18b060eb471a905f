#pragma once
// Directions, unit steps and velocities worked out by a test from the program's rules and its
// written-out tables (the unit vector of each fold index, the ratio angles and octant bases),
// never read from the game's own tables or routines: the fold of a direction, a velocity in 256
// steps, the step of a 64-step offset table (2, 4 or 6 units in a direction rounded to 64 steps),
// one 64-step turn, and the aim from a point at a target in 256 and in 64 steps. The one copy of
// each of these sums in the tests.

#include <cstdint>
#include <utility>

namespace test_support::rules {

// The unit vector (long, short) of each fold index 0..64, a quarter turn in 256 steps.
inline constexpr std::uint8_t UNIT_VECTORS[65][2] = {
    {179, 0},   {179, 2},   {179, 5},   {179, 8},   {177, 11},  {177, 14},  {176, 16},  {176, 19},  {174, 22},
    {173, 26},  {173, 28},  {172, 31},  {170, 34},  {169, 37},  {167, 40},  {166, 42},  {165, 44},  {163, 47},
    {160, 50},  {159, 53},  {156, 56},  {155, 58},  {152, 60},  {151, 63},  {148, 66},  {145, 68},  {142, 70},
    {139, 72},  {137, 75},  {134, 77},  {131, 79},  {128, 82},  {125, 84},  {123, 85},  {118, 87},  {116, 89},
    {113, 91},  {109, 93},  {106, 95},  {102, 97},  {99, 98},   {95, 100},  {90, 101},  {88, 103},  {83, 104},
    {79, 106},  {75, 107},  {71, 109},  {67, 110},  {64, 111},  {60, 112},  {55, 112},  {51, 113},  {47, 114},
    {43, 115},  {39, 115},  {33, 116},  {29, 117},  {25, 117},  {20, 118},  {16, 118},  {12, 119},  {8, 119},
    {4, 119},   {0, 119},
};
// The 512-step angle of each ratio index 0..128 (128 x smaller / larger), for the 64-step aim.
inline constexpr std::uint8_t RATIO_ANGLES_512[129] = {
    0,  1,  1,  2,  2,  3,  4,  5,  6,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 16,
    16, 17, 18, 18, 19, 20, 20, 21, 21, 22, 22, 23, 23, 24, 25, 26, 26, 27, 27, 28, 28, 29, 30, 31, 31, 32,
    32, 33, 33, 34, 34, 35, 35, 36, 36, 37, 37, 38, 38, 39, 39, 40, 40, 41, 42, 42, 43, 43, 44, 44, 44, 45,
    45, 45, 46, 46, 46, 47, 47, 48, 48, 49, 49, 50, 50, 51, 51, 52, 52, 53, 53, 54, 54, 54, 55, 55, 55, 56,
    56, 56, 57, 57, 57, 58, 58, 58, 59, 59, 59, 60, 60, 60, 61, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64};
// The 256-step angle of each ratio index 0..64 (64 x smaller / larger).
inline constexpr std::uint8_t RATIO_ANGLES_256[65] = {
    0,  1,  2,  2,  3,  4,  4,  5,  6,  6,  7,  7,  8,  9,  9,  10, 10, 11, 11, 12, 13, 13,
    14, 14, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 22, 22, 22, 23, 23, 23, 24, 24,
    25, 25, 26, 26, 27, 27, 27, 28, 28, 28, 29, 29, 30, 30, 30, 30, 31, 31, 31, 32, 32,
};
// Each octant's base angle in 256 steps; octants 0, 3, 5 and 6 add the angle, the others take
// it off.
inline constexpr int OCTANT_BASES_256[8] = {64, 128, 64, 0, 192, 128, 192, 0};

// The fold index of a 256-step direction: the entry of the quarter turn of unit vectors it
// takes (v for 0..64, 128 - v for 64..128, v - 128 for 128..192, 256 - v for 192..255).
inline int fold(int v) {
    v &= 255;
    if (v <= 64) return v;
    if (v <= 128) return 128 - v;
    if (v <= 192) return v - 128;
    return 256 - v;
}

// The unit vector of the 256-step `direction` times `times`, shifted right by `shift`, then
// signed by the quarter turn (0x40 negates the long half, 0x80 both, 0xC0 the short half), as
// whole values (long, short): the one sum behind every velocity and ring offset below.
inline std::pair<int, int> signed_scaled(int direction, int times, int shift) {
    const int f = fold(direction), q = direction & 0xC0;
    int y = (UNIT_VECTORS[f][0] * times) >> shift, x = (UNIT_VECTORS[f][1] * times) >> shift;
    if (q == 0x40 || q == 0x80) y = -y;
    if (q == 0x80 || q == 0xC0) x = -x;
    return {y, x};
}

// The velocity (long, short) of `speed` in the 256-step `direction`, each half as the 16-bit
// word the program keeps.
inline std::pair<std::int16_t, std::int16_t> velocity(int speed, int direction, int shift = 4) {
    const auto [y, x] = signed_scaled(direction, speed, shift);
    return {static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)};
}

// One 64-step turn of `d` toward `target`: up when their difference (mod 64) is 1..31, down when
// it is 32..63 (so an exact half turn goes down), none when 0.
inline int turned64(int d, int target) {
    const int diff = ((target & 63) - (d & 63)) & 63;
    if (diff == 0) return d & 63;
    return (diff < 32 ? d + 1 : d - 1) & 63;
}

// The step of a 64-step offset table for the 256-step direction `d`, `units` times the unit
// vector (2: the 0x166 table, 4: 0x2CC, 6: 0x432), at the table entry ((d + 2) AND 0xFC) / 4.
inline std::pair<std::int16_t, std::int16_t> step(int units, int d) {
    return velocity(units, (d + 2) & 0xFC, 0);
}

// The 256-step direction from (from_y, from_x) to (y, x): the octant from the signs of the
// differences (each coordinate + 0x1800), |dy| against 1.5 |dx|, the ratio of the smaller to the
// larger rounded to a half of 1/32, its angle from the octant's base.
inline std::uint8_t aim(std::uint16_t from_y, std::uint16_t from_x, std::uint16_t y, std::uint16_t x) {
    const auto fy = static_cast<std::uint16_t>(from_y + 0x1800), fx = static_cast<std::uint16_t>(from_x + 0x1800);
    const auto ty = static_cast<std::uint16_t>(y + 0x1800), tx = static_cast<std::uint16_t>(x + 0x1800);
    const bool x_greater = tx > fx, y_greater = ty > fy;
    const auto dx = static_cast<std::uint16_t>(x_greater ? tx - fx : fx - tx);
    const auto dy = static_cast<std::uint16_t>(y_greater ? ty - fy : fy - ty);
    const auto wide = static_cast<std::uint16_t>(dx + (dx >> 1));
    const int pair = x_greater ? (y_greater ? 2 : 0) : (y_greater ? 6 : 4);
    const bool first = wide >= dy;
    const int octant = pair + (first ? 0 : 1);
    const std::uint32_t smaller = first ? dy : wide, larger = first ? wide : dy;
    if (larger == 0) return 0;
    const std::uint32_t q = 32 * smaller / larger, r = 32 * smaller % larger;
    const std::uint32_t index = 2 * q + (r > (larger >> 1) ? 1 : 0);
    const int angle = RATIO_ANGLES_256[index];
    const bool add = octant == 0 || octant == 3 || octant == 5 || octant == 6;
    return static_cast<std::uint8_t>(add ? OCTANT_BASES_256[octant] + angle : OCTANT_BASES_256[octant] - angle);
}
inline std::uint8_t aim(std::uint32_t from, std::uint16_t y, std::uint16_t x) {
    return aim(static_cast<std::uint16_t>(from >> 16), static_cast<std::uint16_t>(from & 0xFFFF), y, x);
}

// The 64-step direction from the pair `from` to (y, x): the same octants, the ratio rounded to a
// half of 1/64 and its 512-step angle from the octant's base (twice the 256-step one), rounded to
// 64 steps.
inline std::uint8_t aim64(std::uint32_t from, std::uint16_t y, std::uint16_t x) {
    const auto fy = static_cast<std::uint16_t>((from >> 16) + 0x1800), fx = static_cast<std::uint16_t>(from + 0x1800);
    const auto ty = static_cast<std::uint16_t>(y + 0x1800), tx = static_cast<std::uint16_t>(x + 0x1800);
    const bool x_greater = tx > fx, y_greater = ty > fy;
    const int dx = x_greater ? tx - fx : fx - tx, dy = y_greater ? ty - fy : fy - ty;
    const int wide = static_cast<std::uint16_t>(dx + (dx >> 1));
    const int pair = x_greater ? (y_greater ? 2 : 0) : (y_greater ? 6 : 4);
    const bool first = wide >= dy;
    const int octant = pair + (first ? 0 : 1);
    const int smaller = first ? dy : wide, larger = first ? wide : dy;
    if (larger == 0) return 0;
    const int q = 64 * smaller / larger, r = 64 * smaller % larger;
    const int angle = RATIO_ANGLES_512[2 * q + (2 * r > larger ? 1 : 0)];
    const int base = 2 * OCTANT_BASES_256[octant];
    const bool add = octant == 0 || octant == 3 || octant == 5 || octant == 6;
    return static_cast<std::uint8_t>(((add ? base + angle + 4 : base - angle + 4) >> 3) & 63);
}

}  // namespace test_support::rules
