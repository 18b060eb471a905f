// Constant tables of the motion library.
#include <array>

#include "game/play/motion.hpp"

// constexpr so that the offset tables below are built from it at compile time.
constexpr DirectionVector direction_unit_vectors[DIRECTION_FOLDS] = {
    {179, 0},   {179, 2},   {179, 5},   {179, 8},   {177, 11},  {177, 14},  {176, 16},
    {176, 19},  {174, 22},  {173, 26},  {173, 28},  {172, 31},  {170, 34},  {169, 37},
    {167, 40},  {166, 42},  {165, 44},  {163, 47},  {160, 50},  {159, 53},  {156, 56},
    {155, 58},  {152, 60},  {151, 63},  {148, 66},  {145, 68},  {142, 70},  {139, 72},
    {137, 75},  {134, 77},  {131, 79},  {128, 82},  {125, 84},  {123, 85},  {118, 87},
    {116, 89},  {113, 91},  {109, 93},  {106, 95},  {102, 97},  {99, 98},   {95, 100},
    {90, 101},  {88, 103},  {83, 104},  {79, 106},  {75, 107},  {71, 109},  {67, 110},
    {64, 111},  {60, 112},  {55, 112},  {51, 113},  {47, 114},  {43, 115},  {39, 115},
    {33, 116},  {29, 117},  {25, 117},  {20, 118},  {16, 118},  {12, 119},  {8, 119},
    {4, 119},   {0, 119},
};

namespace {

// Twice the fold index of a 256-step value; 256..287 repeat 0..31.
constexpr std::uint16_t fold_offset(unsigned v) {
    // The mask lets the table run past a full turn: a byte direction plus up to 32 can be looked
    // up without wrapping it first.
    v &= 255;
    // The second and fourth quarters read the amplitudes backwards, and the quadrant is lost, so
    // signs must come from the unfolded value. 100 folds to 28 and is stored as 56; 200 folds to
    // 56 and is stored as 112.
    const unsigned fold = v <= 64 ? v : v <= 128 ? 128 - v : v <= 192 ? v - 128 : 256 - v;
    return static_cast<std::uint16_t>(2 * fold);
}

constexpr std::array<std::uint16_t, 288> make_fold_table() {
    std::array<std::uint16_t, 288> t{};
    for (unsigned v = 0; v < t.size(); ++v) t[v] = fold_offset(v);
    return t;
}
constexpr std::array<std::uint16_t, 288> fold_table = make_fold_table();

// The signed unit vector of a Direction64 as the 64-step velocity folds and signs it, times k.
constexpr std::array<CoordOffset, 64> make_offsets(int k) {
    std::array<CoordOffset, 64> t{};
    for (unsigned d = 0; d < 64; ++d) {
        // One 64-step is four 256-steps; halving undoes the doubling in fold_offset to give a
        // plain array index.
        const DirectionVector u = direction_unit_vectors[fold_offset(4 * d) / 2];
        int y = u.y * k;
        int x = u.x * k;
        const unsigned q = (4 * d) & 0xC0;
        // Where two quadrants meet, the amplitude that changes sign is 0, so the border itself is
        // unambiguous. Direction 24 becomes 96, folds to 32 = (125, 84) and lies in quadrant 0x40,
        // so times 2 it gives (-250, 168).
        if (q == 0x40 || q == 0x80) y = -y;
        if (q == 0x80 || q == 0xC0) x = -x;
        t[d] = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(x)};
    }
    return t;
}

}  // namespace

const std::uint16_t dir_vector_index[288] = {
#define F8(b) fold_table[b], fold_table[b + 1], fold_table[b + 2], fold_table[b + 3], \
    fold_table[b + 4], fold_table[b + 5], fold_table[b + 6], fold_table[b + 7]
#define F32(b) F8(b), F8(b + 8), F8(b + 16), F8(b + 24)
    F32(0), F32(32), F32(64), F32(96), F32(128), F32(160), F32(192), F32(224), F32(256),
};
// Two complete 288-entry runs, so entry 288 starts again at 0 while entry 287 holds 62. A
// direction masked to 63 reaches at most 4 x 63 = 252, inside the first run.
const std::uint16_t dir_vector_index_fine[576] = {
    F32(0), F32(32), F32(64), F32(96), F32(128), F32(160), F32(192), F32(224), F32(256),
    F32(0), F32(32), F32(64), F32(96), F32(128), F32(160), F32(192), F32(224), F32(256),
#undef F32
#undef F8
};

// Equal terms give index 128, hence the 129th entry: 64, an eighth of 512. A smaller term half the
// larger gives index 64 and angle 38.
const std::uint8_t direction_ratio_angles[129] = {
    0,  1,  1,  2,  2,  3,  4,  5,  6,  7,  8,  8,  9,  9,  10, 10,
    11, 11, 12, 12, 13, 13, 14, 14, 15, 16, 16, 17, 18, 18, 19, 20,
    20, 21, 21, 22, 22, 23, 23, 24, 25, 26, 26, 27, 27, 28, 28, 29,
    30, 31, 31, 32, 32, 33, 33, 34, 34, 35, 35, 36, 36, 37, 37, 38,
    38, 39, 39, 40, 40, 41, 42, 42, 43, 43, 44, 44, 44, 45, 45, 45,
    46, 46, 46, 47, 47, 48, 48, 49, 49, 50, 50, 51, 51, 52, 52, 53,
    53, 54, 54, 54, 55, 55, 55, 56, 56, 56, 57, 57, 57, 58, 58, 58,
    59, 59, 59, 60, 60, 60, 61, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64,
};
// Indexed by the same octant as direction_octant_combines, so both must keep one order. With equal
// terms octant 0 gives (128 + 64 + 4) >> 3 = 24, and octant 2 gives (128 - 64 + 4) >> 3 = 8.
const std::int16_t direction_octant_bases[8] = {128, 256, 128, 0, 384, 256, 384, 0};
void (*const direction_octant_combines[8])() = {
    direction_octant_add,      direction_octant_subtract, direction_octant_subtract,
    direction_octant_add,      direction_octant_subtract, direction_octant_add,
    direction_octant_add,      direction_octant_subtract,
};

const std::uint8_t direction256_ratio_angles[65] = {
    0,  1,  2,  2,  3,  4,  4,  5,  6,  6,  7,  7,  8,  9,  9,  10,
    10, 11, 11, 12, 13, 13, 14, 14, 15, 16, 16, 17, 17, 18, 18, 19,
    19, 20, 20, 21, 22, 22, 22, 23, 23, 23, 24, 24, 25, 25, 26, 26,
    27, 27, 27, 28, 28, 28, 29, 29, 30, 30, 30, 30, 31, 31, 31, 32, 32,
};
// Each base is half its counterpart in direction_octant_bases, so the octant numbering is the same
// for both aims.
const std::int16_t direction256_octant_bases[8] = {64, 128, 64, 0, 192, 128, 192, 0};

namespace {
// Compile-time values, so the exported tables below need no start-up code and can be read by other
// static initialisers.
constexpr std::array<CoordOffset, 64> offsets6 = make_offsets(6);
constexpr std::array<CoordOffset, 64> offsets4 = make_offsets(4);
constexpr std::array<CoordOffset, 64> offsets2 = make_offsets(2);
}  // namespace

#define O8(t, b) t[b], t[b + 1], t[b + 2], t[b + 3], t[b + 4], t[b + 5], t[b + 6], t[b + 7]
#define O64(t) O8(t, 0), O8(t, 8), O8(t, 16), O8(t, 24), O8(t, 32), O8(t, 40), O8(t, 48), O8(t, 56)
// Entry 0 is (6 x 179, 0) = (1074, 0) and entry 16 is (0, 714); the products fit 16 bits with
// their sign.
const CoordOffset g_direction64_offsets_432[64] = {O64(offsets6)};
const CoordOffset g_direction64_offsets_2CC[64] = {O64(offsets4)};
const CoordOffset g_direction64_offsets_166[64] = {O64(offsets2)};
const CoordOffset stage1_midboss_direction64_offsets_166[64] = {O64(offsets2)};
#undef O64
#undef O8

// Opposite directions held together, and no direction at all, give 0xFF. Up with left is index 5
// and gives 56.
const std::uint8_t g_stick_directions[16] = {
    0xFF, 0, 32, 0xFF, 48, 56, 40, 0xFF, 16, 8, 24, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// (negated width, low bound): inside when low <= c < low + width, unsigned.
#define WINDOW(first, last) {static_cast<std::int16_t>(-((last) + 1 - (first))), (first)}
// Both macro bounds are inclusive, hence the + 1 in the width. The first entry stores -0x3800 and
// 0x3400: 0x6BFF lies 0x37FF above the low bound and is inside, 0x6C00 is outside, and 0x33FF
// wraps to 0xFFFF and is outside too.
const ShotLimit shot_limits_y[5] = {
    WINDOW(0x3400, 0x6BFF), WINDOW(0x3200, 0x6BFF), WINDOW(0x3000, 0x6DFF),
    WINDOW(0x2E00, 0x6DFF), WINDOW(0x2C00, 0x6FFF),
};
// Each x window is centred on 0x1C00, the first reaching 0x1600 to either side.
const ShotLimit shot_limits_x[5] = {
    WINDOW(0x0600, 0x31FF), WINDOW(0x0400, 0x33FF), WINDOW(0x0400, 0x33FF),
    WINDOW(0x0200, 0x35FF), WINDOW(0x0200, 0x35FF),
};
const ShotLimit shot_limits_y_second_loop[5] = {
    WINDOW(0x2C00, 0x6FFF), WINDOW(0x2A00, 0x6FFF), WINDOW(0x2800, 0x6FFF),
    WINDOW(0x2600, 0x6FFF), WINDOW(0x2400, 0x6FFF),
};
// The entries are equal, but all five are needed because the stage offset is applied to this table
// as well.
const ShotLimit shot_limits_x_second_loop[5] = {
    WINDOW(0x0200, 0x35FF), WINDOW(0x0200, 0x35FF), WINDOW(0x0200, 0x35FF),
    WINDOW(0x0200, 0x35FF), WINDOW(0x0200, 0x35FF),
};
#undef WINDOW
