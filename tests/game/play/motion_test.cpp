/*
 * Checks the motion tables, movers, aiming, turning, distances, windows and player choice against
 * worked numbers. The routines under test take no arguments: a test writes object, slot and player
 * records and the global register cells, calls a routine, then reads the cells, cond_flag and the
 * records back. That state is shared, so the fixture resets it before each test, and inputs that a
 * call overwrites are loaded again before the next one. A table-driven test compares whole
 * register images to pin which cells a routine may change. The last group holds the tests' own
 * direction rules to similar worked numbers without using the fixture.
 */
#include "game/play/motion.hpp"

#include <cmath>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/video/layers.hpp"
#include "tests/game/support/direction_rules.hpp"
#include "tests/game/support/register_image.hpp"
#include "tests/game/support/shot_math.hpp"

namespace motion_test_cases {

using test_support::RegisterImage;

// An object record (the common layout's first 48 bytes), a slot and a bullet.
alignas(4) std::uint8_t g_object[48];
// The second record, used as the target of an aim or a distance; tests pass it to the routines by
// pointing reg_a0 at it.
alignas(4) std::uint8_t g_other[48];
// Stands behind reg_a5. The tests use its byte 2, which names the preferred player:
// target_player_get takes 0x80 as player 2, while the helicopter check is tried with 0 and 3 for
// its bit 0.
alignas(4) std::uint8_t g_slot[48];

// Views the player record as plain bytes, so that the same offset-based word and byte helpers
// serve players and objects alike.
std::uint8_t* p1() { return reinterpret_cast<std::uint8_t*>(g_player1); }
std::uint8_t* p2() { return reinterpret_cast<std::uint8_t*>(g_player2); }

// Positions are 16-bit words with y at offset 2 and x at offset 4. Coordinates below zero are
// given in wrapped form, so 0xF800 stands for -0x0800.
void place(std::uint8_t* record, std::uint16_t y, std::uint16_t x) {
    arcade_word_write(record, 2, y);
    arcade_word_write(record, 4, x);
}
// The cases below rest on two bits of this word: 0x8000 puts the player in play, and 0x0100 on top
// of it marks one that is destroyed. 0x8100 can still be aimed at but is missing from the alive
// mask; 0x0100 alone counts as out of play.
void player_flags(std::uint8_t* player, std::uint16_t flags) {
    arcade_word_write(player, 0, flags);
}

// Gives each test zeroed records, an unstopped first-loop game on the first stage with no scroll,
// and reg_a6 and reg_a5 pointing at the object and the slot. A test that refills the sentinels
// itself loses both pointers and has to set them again before calling a routine that reads a
// record.
class Motion : public ::testing::Test {
protected:
    // Works on globals that outlive a test, so nothing set by the test before may be relied on
    // here.
    void SetUp() override {
        std::memset(g_object, 0, sizeof g_object);
        std::memset(g_other, 0, sizeof g_other);
        std::memset(g_slot, 0, sizeof g_slot);
        std::memset(g_player1, 0, sizeof g_player1);
        std::memset(g_player2, 0, sizeof g_player2);
        g_enemies_stopped = 0;
        g_side_scroll_x = 0;
        g_loop = 0;
        g_stage_x4 = 0;
        g_layer_b_shift = 0;
        g_input_p2_held = 0;
        // The sentinels go in before the two pointers below, because the fill covers the address
        // cells as well and would overwrite them. They also make a result visible: a routine that
        // leaves a cell alone leaves a sentinel there, not a plausible zero.
        test_support::fill_register_sentinels();
        reg_a6 = g_object;
        reg_a5 = g_slot;
    }
    // Clears the game's globals again so that a later test outside this fixture does not start
    // with stopped enemies or a scrolled field. The file's own records and the register cells are
    // left as they are, since SetUp writes them afresh.
    void TearDown() override {
        std::memset(g_player1, 0, sizeof g_player1);
        std::memset(g_player2, 0, sizeof g_player2);
        g_enemies_stopped = 0;
        g_side_scroll_x = 0;
        g_loop = 0;
        g_stage_x4 = 0;
        g_layer_b_shift = 0;
        g_input_p2_held = 0;
    }
};

// The constant tables.

TEST_F(Motion, UnitVectorsFollowTheTwoAmplitudes) {
    const double pi = std::acos(-1.0);
    for (int fold = 0; fold < DIRECTION_FOLDS; ++fold) {
        SCOPED_TRACE(fold);
        // A fold is one step of 256 to the turn, so fold 64 is pi / 2, a quarter turn. The other
        // three quarters reuse these entries with changed signs.
        const double angle = fold * pi / 128.0;
        // The field is not square in these units: a full step is 179 along y but 119 along x, a
        // ratio of about 1.5. The margin of 3 allows for the table's own rounding; at fold 32 the
        // cosine gives 126.6 while the entry is 125.
        EXPECT_NEAR(direction_unit_vectors[fold].y, 179.0 * std::cos(angle), 3.0);
        EXPECT_NEAR(direction_unit_vectors[fold].x, 119.0 * std::sin(angle), 3.0);
    }
}

// The motion library's listed tables, whole, against the tests' own written-out copies: the
// unit vector of each fold, the two ratio-angle tables and the octant bases.
TEST_F(Motion, ListedTablesAreWhole) {
    namespace rules = test_support::rules;
    // The check above tolerates small errors, so this one compares each entry exactly. A changed
    // entry that still lies near the curve is caught here.
    for (int fold = 0; fold < DIRECTION_FOLDS; ++fold) {
        SCOPED_TRACE(fold);
        EXPECT_EQ(direction_unit_vectors[fold].y, int{rules::UNIT_VECTORS[fold][0]});
        EXPECT_EQ(direction_unit_vectors[fold].x, int{rules::UNIT_VECTORS[fold][1]});
    }
    // Both ends are included, 129 and 65 entries, because the ratio of the smaller to the larger
    // leg can be exactly 0 or exactly 1.
    for (int i = 0; i <= 128; ++i) EXPECT_EQ(int{direction_ratio_angles[i]}, int{rules::RATIO_ANGLES_512[i]}) << i;
    for (int i = 0; i <= 64; ++i) EXPECT_EQ(int{direction256_ratio_angles[i]}, int{rules::RATIO_ANGLES_256[i]}) << i;
    const std::int16_t bases512[8] = {128, 256, 128, 0, 384, 256, 384, 0};
    const std::int16_t bases256[8] = {64, 128, 64, 0, 192, 128, 192, 0};
    // The index is the octant number that aiming works out, and the base is the axis from which
    // the ratio angle is added or subtracted. The first table counts 512 steps to the turn and the
    // second 256, so each base in the second is half its partner: 384 and 192 both mean three
    // quarters of a turn.
    for (int o = 0; o < 8; ++o) {
        EXPECT_EQ(direction_octant_bases[o], bases512[o]) << o;
        EXPECT_EQ(direction256_octant_bases[o], bases256[o]) << o;
    }
}

TEST_F(Motion, FoldTablesHoldTwiceTheFoldIndex) {
    using test_support::rules::fold;
    // 288 is a whole turn of 256 plus 32 more, so an index a little past the turn still finds an
    // entry. The fine table holds the same 288 entries twice, which the read at v + 288 checks.
    for (int v = 0; v < 288; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(dir_vector_index[v], 2 * fold(v));
        EXPECT_EQ(dir_vector_index_fine[v], 2 * fold(v));
        EXPECT_EQ(dir_vector_index_fine[v + 288], 2 * fold(v));
    }
    // Worked entries: 64 is the quarter turn, fold 64, stored as 128. 96 folds back to 128 - 96 =
    // 32, stored as 64. 287 is 31 past a full turn, stored as 62.
    EXPECT_EQ(dir_vector_index[64], 128);
    EXPECT_EQ(dir_vector_index[96], 64);
    EXPECT_EQ(dir_vector_index[287], 62);
}

// The tables round their own way, up to two steps from the exact arc tangent; a typo that
// breaks the order or strays further shows here.
TEST_F(Motion, RatioAnglesFollowTheArcTangentOfTheirIndex) {
    const double pi = std::acos(-1.0);
    for (int i = 0; i <= 128; ++i) {
        SCOPED_TRACE(i);
        // An index is the ratio of the legs in 128ths, and the angle is in 512ths of a turn. Index
        // 128 is a ratio of 1, an eighth of a turn, hence 64.
        EXPECT_NEAR(direction_ratio_angles[i], std::atan(i / 128.0) * 512.0 / (2 * pi), 2.0);
        if (i > 0) {
            // Equal neighbours are allowed: 128 index steps cover about 64 angle steps, so many
            // entries repeat.
            EXPECT_GE(direction_ratio_angles[i], direction_ratio_angles[i - 1]);
        }
    }
    for (int i = 0; i <= 64; ++i) {
        SCOPED_TRACE(i);
        // The same relation at half the resolution, with the ratio in 64ths and the angle in
        // 256ths of a turn, so the last entry is 32.
        EXPECT_NEAR(direction256_ratio_angles[i], std::atan(i / 64.0) * 256.0 / (2 * pi), 2.0);
        if (i > 0) {
            EXPECT_GE(direction256_ratio_angles[i], direction256_ratio_angles[i - 1]);
        }
    }
    // Index 85 is the one that equal distances along y and x lead to, because dx is weighted by
    // 1.5 first: 100 / 150 of 128 is 85. The exact angle is 47.8, stored as 48.
    EXPECT_EQ(direction_ratio_angles[85], 48);
    EXPECT_EQ(direction_ratio_angles[128], 64);
    EXPECT_EQ(direction256_ratio_angles[64], 32);
}

TEST_F(Motion, OffsetTablesAreTheSignedVelocityTimesSixFourAndTwo) {
    // The hexadecimal suffix of each table's name is the y of its entry 0: 0x432 is 1074, which is
    // 179 * 6, and 0x2CC and 0x166 are 179 * 4 and 179 * 2. Entry 16, a quarter turn, has the x
    // amplitude 119 times the same factors.
    EXPECT_EQ(g_direction64_offsets_432[0].y, 1074);
    EXPECT_EQ(g_direction64_offsets_2CC[0].y, 716);
    EXPECT_EQ(g_direction64_offsets_166[0].y, 358);
    EXPECT_EQ(g_direction64_offsets_432[16].x, 714);
    EXPECT_EQ(g_direction64_offsets_2CC[16].x, 476);
    EXPECT_EQ(g_direction64_offsets_166[16].x, 238);
    // Every entry: the signed unit vector of the direction (its fold's amplitudes, signed by the
    // quarter) times 6, 4 and 2, worked out by the test's own rule; the stage-1 mid-boss's own copy
    // of the 2 table too.
    for (int d = 0; d < 64; ++d) {
        SCOPED_TRACE(d);
        const struct {
            const char* name;
            const CoordOffset* table;
            int times;
        } tables[] = {{"0x432", g_direction64_offsets_432, 6},
                      {"0x2CC", g_direction64_offsets_2CC, 4},
                      {"0x166", g_direction64_offsets_166, 2},
                      {"the mid-boss's 0x166", stage1_midboss_direction64_offsets_166, 2}};
        for (const auto& t : tables) {
            // The tables have 64 entries to the turn while the rule takes 256ths, hence 4 * d.
            // Entry 16 asks for direction 64 and gives (0, 714) when the factor is 6.
            const auto [y, x] = test_support::rules::signed_scaled(4 * d, t.times, 0);
            EXPECT_EQ(t.table[d].y, y) << t.name;
            EXPECT_EQ(t.table[d].x, x) << t.name;
        }
    }
}

// The turret pictures run on from their first codes (the last run one further than the run
// before it); the muzzle offsets are mirror images across the long axis, which catches a wrong
// entry in either half.
TEST_F(Motion, DirectionSpritesAndMuzzleOffsets) {
    // Each run begins 0x20 codes after the one before, except the last: 0x1606 + 0x20 would be
    // 0x1626, but that run starts at 0x1627. The start codes are therefore written out and not
    // computed.
    const struct {
        const std::array<ArcadeLong, DIRECTION_SPRITES>* table;
        std::uint32_t first;
    } sprites[] = {{&g_direction_sprites_a, 0x1566}, {&g_direction_sprites_b, 0x1586}, {&g_direction_sprites_c, 0x15A6},
                   {&g_direction_sprites_d, 0x15C6}, {&g_direction_sprites_e, 0x15E6}, {&g_direction_sprites_f, 0x1606},
                   {&g_direction_sprites_g, 0x1627}};
    for (const auto& run : sprites)
        for (std::uint32_t i = 0; i < DIRECTION_SPRITES; ++i) EXPECT_EQ(arcade_long_get((*run.table)[i]), run.first + i);

    for (const CoordOffset* table : {g_direction_offsets_400, g_direction_offsets_500, g_direction_offsets_540,
                                     g_direction_offsets_600}) {
        EXPECT_EQ(table[0].x, 0);
        EXPECT_EQ(table[16].x, 0);
        // Entry i and entry 32 - i are the same angle on either side of the y axis, so y must
        // match and x must change sign. In the 0x400 table, entry 1 is (1024, 128) and entry 31 is
        // (1024, -128).
        for (std::size_t i = 1; i < 16; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(table[32 - i].y, table[i].y);
            EXPECT_EQ(table[32 - i].x, -table[i].x);
        }
    }
    // Entries 0 and 16, which pair with no mirror: straight along +2 and along -2.
    const struct {
        const CoordOffset* table;
        std::int16_t ahead, back;
    } axes[] = {{g_direction_offsets_400, 1024, -768},
                {g_direction_offsets_500, 1280, -1152},
                {g_direction_offsets_540, 1344, -832},
                {g_direction_offsets_600, 1536, -1408}};
    // The forward value is the number in the table's name, as 0x540 is 1344. The backward value is
    // shorter in each of the four tables, so entry 16 cannot be derived from entry 0.
    for (const auto& a : axes) {
        SCOPED_TRACE(a.ahead);
        EXPECT_EQ(a.table[0].y, a.ahead);
        EXPECT_EQ(a.table[16].y, a.back);
    }
    EXPECT_EQ(g_direction_offsets_540[9].y, 64);
    EXPECT_EQ(g_direction_offsets_600[8].x, 1344);
    // Muzzle m mirrors muzzle m of the opposite entry, without swapping the two. Entries 0 and 16
    // are left out because they would be their own mirror, which needs x = 0, and their muzzles
    // lie to either side of the axis, at -384 and 448.
    for (std::size_t i = 1; i < 16; ++i) {
        SCOPED_TRACE(i);
        for (std::size_t m = 0; m < 2; ++m) {
            EXPECT_EQ(g_direction_twin_offsets_840[32 - i].muzzles[m].y, g_direction_twin_offsets_840[i].muzzles[m].y);
            EXPECT_EQ(g_direction_twin_offsets_840[32 - i].muzzles[m].x, -g_direction_twin_offsets_840[i].muzzles[m].x);
        }
    }
    EXPECT_EQ(g_direction_twin_offsets_840[16].muzzles[0].x, 448);
}

// The four 32-entry offset tables and the twin-gun muzzles, whole, as the program lists them.
TEST_F(Motion, DirectionOffsetTablesAreWhole) {
    using Pairs = std::array<std::array<std::int16_t, 2>, 32>;
    // Each pair is {y, x}, and the position in the list is the direction in 32nds of a turn. The
    // mirror test cannot see an error made alike in both halves; these full lists can.
    const Pairs offsets_400{{
        {1024, 0}, {1024, 128}, {960, 256}, {896, 384}, {768, 512}, {640, 640}, {512, 704}, {320, 768},
        {128, 768}, {-64, 768}, {-256, 704}, {-384, 640}, {-512, 512}, {-640, 384}, {-704, 256}, {-768, 128},
        {-768, 0}, {-768, -128}, {-704, -256}, {-640, -384}, {-512, -512}, {-384, -640}, {-256, -704}, {-64, -768},
        {128, -768}, {320, -768}, {512, -704}, {640, -640}, {768, -512}, {896, -384}, {960, -256}, {1024, -128}
    }};
    const Pairs offsets_500{{
        {1280, 0}, {1216, 192}, {1152, 384}, {1088, 512}, {960, 640}, {768, 768}, {512, 832}, {320, 896},
        {64, 960}, {-192, 896}, {-384, 832}, {-640, 768}, {-832, 640}, {-960, 512}, {-1024, 384}, {-1088, 192},
        {-1152, 0}, {-1088, -192}, {-1024, -384}, {-960, -512}, {-832, -640}, {-640, -768}, {-384, -832}, {-192, -896},
        {64, -960}, {320, -896}, {512, -832}, {768, -768}, {960, -640}, {1088, -512}, {1152, -384}, {1216, -192}
    }};
    const Pairs offsets_540{{
        {1344, 0}, {1280, 192}, {1216, 384}, {1152, 512}, {1024, 640}, {832, 768}, {640, 832}, {448, 896},
        {256, 960}, {64, 896}, {-128, 832}, {-320, 768}, {-512, 640}, {-640, 512}, {-704, 384}, {-768, 192},
        {-832, 0}, {-768, -192}, {-704, -384}, {-640, -512}, {-512, -640}, {-320, -768}, {-128, -832}, {64, -896},
        {256, -960}, {448, -896}, {640, -832}, {832, -768}, {1024, -640}, {1152, -512}, {1216, -384}, {1280, -192}
    }};
    const Pairs offsets_600{{
        {1536, 0}, {1536, 256}, {1472, 448}, {1280, 640}, {1152, 896}, {960, 1088}, {704, 1216}, {384, 1280},
        {64, 1344}, {-256, 1280}, {-576, 1216}, {-832, 1088}, {-1024, 896}, {-1152, 640}, {-1344, 448}, {-1408, 256},
        {-1408, 0}, {-1408, -256}, {-1344, -448}, {-1152, -640}, {-1024, -896}, {-832, -1088}, {-576, -1216}, {-256, -1280},
        {64, -1344}, {384, -1280}, {704, -1216}, {960, -1088}, {1152, -896}, {1280, -640}, {1472, -448}, {1536, -256}
    }};
    const struct {
        const char* name;
        const CoordOffset* table;
        const Pairs* expected;
    } tables[] = {{"0x400", g_direction_offsets_400, &offsets_400}, {"0x500", g_direction_offsets_500, &offsets_500},
                  {"0x540", g_direction_offsets_540, &offsets_540}, {"0x600", g_direction_offsets_600, &offsets_600}};
    for (const auto& t : tables) {
        for (std::size_t i = 0; i < 32; ++i) {
            EXPECT_EQ(t.table[i].y, (*t.expected)[i][0]) << t.name << " " << i;
            EXPECT_EQ(t.table[i].x, (*t.expected)[i][1]) << t.name << " " << i;
        }
    }
    // Two muzzles an entry, the first muzzle's pair first.
    const std::array<std::array<std::int16_t, 2>, 64> twins{{
        {2112, -384}, {2112, 448}, {2112, -192}, {1920, 768}, {1984, 320}, {1728, 1024}, {1856, 640}, {1408, 1344},
        {1728, 896}, {1088, 1536}, {1536, 1152}, {768, 1664}, {1344, 1344}, {320, 1728}, {896, 1536}, {-64, 1728},
        {512, 1600}, {-512, 1600}, {64, 1728}, {-1024, 1536}, {-384, 1728}, {-1344, 1344}, {-704, 1664}, {-1536, 1152},
        {-1024, 1536}, {-1664, 896}, {-1280, 1344}, {-1792, 640}, {-1472, 1024}, {-1856, 320}, {-1728, 768}, {-1920, -192},
        {-1920, 448}, {-1920, -384}, {-1728, -768}, {-1920, 192}, {-1472, -1024}, {-1856, -320}, {-1280, -1344}, {-1792, -640},
        {-1024, -1536}, {-1664, -896}, {-704, -1664}, {-1536, -1152}, {-384, -1728}, {-1344, -1344}, {64, -1728}, {-1024, -1536},
        {512, -1600}, {-512, -1600}, {896, -1536}, {-64, -1728}, {1344, -1344}, {320, -1728}, {1536, -1152}, {768, -1664},
        {1728, -896}, {1088, -1536}, {1856, -640}, {1408, -1344}, {1984, -320}, {1728, -1024}, {2112, 192}, {1920, -768}
    }};
    // The list is flat with two pairs to an entry, so muzzle m of entry i is at 2 * i + m. Entry
    // 1, muzzle 1 is element 3, {1920, 768}.
    for (std::size_t i = 0; i < 32; ++i) {
        for (std::size_t m = 0; m < 2; ++m) {
            EXPECT_EQ(g_direction_twin_offsets_840[i].muzzles[m].y, twins[2 * i + m][0]) << i << " " << m;
            EXPECT_EQ(g_direction_twin_offsets_840[i].muzzles[m].x, twins[2 * i + m][1]) << i << " " << m;
        }
    }
}

TEST_F(Motion, StickDirections) {
    // The index is the low four stick bits: 1 is +y, 2 is -y, 4 is -x and 8 is +x. Values are
    // 64-step directions, so 9, which is +y with +x, gives 8, halfway between 0 and 16. 0xFF marks
    // combinations with no direction: nothing held, or opposite ways held together.
    const std::uint8_t expected[16] = {0xFF, 0,    32,   0xFF, 48,   56,   40,   0xFF,
                                       16,   8,    24,   0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(g_stick_directions, expected, 16), 0);
}

// Velocities.

struct VelocityCase {
    const char* name;
    void (*routine)();
    // The direction is in 64ths or 256ths of a turn depending on the routine. The shift goes into
    // reg_d4 and matters to the scaled rows; the other rows leave it 0.
    std::uint16_t direction, speed, shift;
    std::uint32_t y, x;  // whole cells: signs change only the low words
    // What the routine leaves in the low word of reg_d1: the direction's quarter as a multiple of
    // 0x40 in 256ths. Direction 40 of 64 is 160 of 256, so 0x80 stays.
    std::uint16_t quadrant;
};

TEST_F(Motion, Velocities) {
    // A component is unit * speed >> 4, so speed 16 returns the unit vector itself. Speed 0xFFFF
    // along y gives 65535 * 179 >> 4 = 0x000B2FF4, and pointing the other way negates the low word
    // alone, to 0x000BD00C. The scaled routine shifts by reg_d4 instead of 4: 179 * 16 >> 1 =
    // 1432, which negated is 0xFA68.
    const VelocityCase cases[] = {
        {"64: +y", velocity_from_direction, 0, 16, 0, 179, 0, 0x00},
        {"64: +x", velocity_from_direction, 16, 16, 0, 0, 119, 0x40},
        {"64: -y", velocity_from_direction, 32, 16, 0, 0xFF4D, 0, 0x80},
        {"64: -x", velocity_from_direction, 48, 16, 0, 0, 0xFF89, 0xC0},
        {"64: diagonal fold 32", velocity_from_direction, 8, 16, 0, 125, 84, 0x00},
        {"64: second quadrant", velocity_from_direction, 24, 16, 0, 0xFF83, 84, 0x40},
        {"64: fourth quadrant", velocity_from_direction, 56, 16, 0, 125, 0xFFAC, 0xC0},
        {"64: speed 0", velocity_from_direction, 40, 0, 0, 0, 0, 0x80},
        {"64: beyond the turn wraps", velocity_from_direction, 66, 16, 0, 174, 22, 0x00},
        {"64: full product, low word negated", velocity_from_direction, 32, 0xFFFF, 0, 0x000BD00C,
         0, 0x80},
        {"64: full product", velocity_from_direction, 0, 0xFFFF, 0, 0x000B2FF4, 0, 0x00},
        {"256: +x", velocity_from_dir256, 64, 16, 0, 0, 119, 0x40},
        {"256: -y", velocity_from_dir256, 128, 16, 0, 0xFF4D, 0, 0x80},
        {"256: fold 1", velocity_from_dir256, 1, 16, 0, 179, 2, 0x00},
        {"256: fold 63 from 193", velocity_from_dir256, 193, 16, 0, 4, 0xFF89, 0xC0},
        {"scaled: shift 1", velocity_from_dir_scaled, 128, 16, 1, 0xFA68, 0, 0x80},
        {"scaled: shift 3", velocity_from_dir_scaled, 64, 16, 3, 0, 238, 0x40},
    };
    for (const VelocityCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The high halves carry junk to show that the routine reads the low words only. The last
        // check wants reg_d1's high half back unchanged, while reg_d2 and reg_d3 are compared as
        // whole cells.
        reg_d1 = 0xABCD0000u | c.direction;
        reg_d0 = 0x12340000u | c.speed;
        reg_d4 = c.shift;
        c.routine();
        EXPECT_EQ(reg_d2, c.y);
        EXPECT_EQ(reg_d3, c.x);
        EXPECT_EQ(reg_d1, 0xABCD0000u | c.quadrant);
    }
}

TEST_F(Motion, MoversAddTheVelocityWithSixteenBitWrap) {
    // y is near the top of the word on purpose: 0xFFF0 + 125 carries out and leaves 0x006D.
    // Objects just below zero depend on that wrap to move back into the field.
    place(g_object, 0xFFF0, 0x0100);
    arcade_byte_write(g_object, 26, 64 + 8);  // masked to 8
    arcade_byte_write(g_object, 27, 16);
    entity_velocity();
    EXPECT_EQ(arcade_word_read(g_object, 2), 0x006D);
    EXPECT_EQ(arcade_word_read(g_object, 4), 0x0100 + 84);
    // The object's speed byte ends up in the whole of reg_d0, with the sentinel's upper bits gone,
    // and reg_d1 holds the quarter, here 0.
    EXPECT_EQ(reg_d0, 16u);
    EXPECT_EQ(reg_d1, 0u);

    place(g_object, 0x1000, 0x0010);
    arcade_byte_write(g_object, 26, 192);
    entity_advance256();
    EXPECT_EQ(arcade_word_read(g_object, 2), 0x1000);
    EXPECT_EQ(arcade_word_read(g_object, 4), 0xFF99);  // 0x0010 - 119, wrapped

    place(g_object, 0x1000, 0x1000);
    arcade_byte_write(g_object, 26, 128);
    // The caller supplies the shift here; the record does not hold it. With 1 the step is eight
    // times that of the plain movers: 179 * 16 >> 1 = 1432.
    reg_d4 = 1;
    entity_advance_scaled();
    EXPECT_EQ(arcade_word_read(g_object, 2), 0x1000 - 1432);

    place(g_object, 0x1000, 0x1000);
    reg_d1 = 16;
    reg_d0 = 32;
    // This routine moves the object as well as computing the velocity, taking direction and speed
    // from the registers instead of from the record. 119 * 32 >> 4 = 238.
    velocity_from_dir();
    EXPECT_EQ(arcade_word_read(g_object, 4), 0x1000 + 238);
    // Loaded again because the call above left the quarter in reg_d1. 64 in 256ths is the same +x
    // as 16 in 64ths, and the step adds to the position already reached.
    reg_d1 = 64;
    reg_d0 = 16;
    entity_advance256_apply();
    EXPECT_EQ(arcade_word_read(g_object, 4), 0x1000 + 238 + 119);
}

TEST_F(Motion, StoppedEnemiesDoNotMove) {
    g_enemies_stopped = 1;
    // These five routines honour the stop flag. They include both forms: those that read direction
    // and speed from the record, and those that take them from the registers.
    void (*const movers[])() = {entity_velocity, entity_advance256, entity_advance_scaled,
                                velocity_from_dir_unless_stopped, entity_advance_scaled_apply};
    for (auto mover : movers) {
        place(g_object, 0x2000, 0x1000);
        arcade_byte_write(g_object, 26, 8);
        arcade_byte_write(g_object, 27, 16);
        reg_d0 = 16;
        reg_d1 = 8;
        reg_d4 = 1;
        mover();
        EXPECT_EQ(arcade_word_read(g_object, 2), 0x2000);
        EXPECT_EQ(arcade_word_read(g_object, 4), 0x1000);
        // A stopped mover must also report a zero velocity in both cells, so that a caller that
        // goes on to use reg_d2 and reg_d3 does not see an old one.
        EXPECT_EQ(reg_d2, 0u);
        EXPECT_EQ(reg_d3, 0u);
    }
    // The counter-check: with the flag lifted the object does move, so the loop above did not pass
    // merely because its inputs gave no motion.
    g_enemies_stopped = 0;
    velocity_from_dir_unless_stopped();
    EXPECT_NE(arcade_word_read(g_object, 2), 0x2000);
}

TEST_F(Motion, ScrollFollowing) {
    // The low word is the shift along y and the high word the one along x. The low word here is
    // -16, so y goes from 0x0008 to 0xFFF8, and the high word 3 is handed over in reg_tmp without
    // being applied to the object.
    g_layer_b_shift = 0x0003FFF0;
    place(g_object, 0x0008, 0);
    entity_follow_scroll();
    EXPECT_EQ(arcade_word_read(g_object, 2), 0xFFF8);
    EXPECT_EQ(reg_d0, 0x0003FFF0u);
    EXPECT_EQ(reg_w(reg_tmp), 3);
    // Returns the same two halves the other way round from their place in the cell: the low word
    // in reg_d2 with the y values and the high word in reg_d3 with the x values.
    layer_b_shift_get();
    EXPECT_EQ(reg_w(reg_d2), 0xFFF0);
    EXPECT_EQ(reg_w(reg_d3), 3);

    // A stop freezes following too, so y stays at 0xFFF8. layer_b_shift_get then clears both whole
    // cells, where the unstopped reads above were compared as words.
    g_enemies_stopped = 1;
    entity_follow_scroll();
    EXPECT_EQ(arcade_word_read(g_object, 2), 0xFFF8);
    layer_b_shift_get();
    EXPECT_EQ(reg_d2, 0u);
    EXPECT_EQ(reg_d3, 0u);
}

// Aiming.

struct AimCase {
    const char* name;
    // The viewpoint first, then the target, each as y and x, in the order of reg_d0 to reg_d3.
    std::uint16_t y0, x0, y1, x1;
    // The same aim in 64ths and in 256ths of a turn. The second is not always four times the
    // first, as each form rounds for itself: 5 goes with 19, and 37 with 147.
    std::uint16_t d64, d256;
    // Twice the octant number, left in reg_d4. In these cases the octant adds 4 when the target's
    // x is not greater, 2 when its y is greater, and 1 when |dy| exceeds 1.5 |dx|. Straight along
    // +y is 4 + 2 + 1 = 7, giving 14; a target on the spot is 4, giving 8.
    std::uint32_t octant_x2;
};

TEST_F(Motion, Aiming) {
    // The row down and left in full: |dy| is 300 and 1.5 |dx| is 150, so y leads and the octant is
    // 5. The ratio 150 / 300 gives the angle 19 in 256ths, and octant 5 adds it to its base 128,
    // making 147. Exact equality, 150 against 150, still counts as the even octant, hence 4 there
    // and 6 for 151.
    const AimCase cases[] = {
        {"to itself", 0x3000, 0x1000, 0x3000, 0x1000, 0, 0, 8},
        {"+y", 0x1000, 0x1000, 0x2000, 0x1000, 0, 0, 14},
        {"+x", 0x1000, 0x1000, 0x1000, 0x2000, 16, 64, 0},
        {"-y", 0x2000, 0x1000, 0x1000, 0x1000, 32, 128, 10},
        {"-x", 0x1000, 0x2000, 0x1000, 0x1000, 48, 192, 8},
        {"dy = dx = 100", 0x1000, 0x1000, 0x1000 + 100, 0x1000 + 100, 10, 40, 4},
        {"octant boundary: 1.5 dx = dy", 0x1000, 0x1000, 0x1000 + 150, 0x1000 + 100, 8, 32, 4},
        {"just past the boundary", 0x1000, 0x1000, 0x1000 + 151, 0x1000 + 100, 8, 32, 6},
        {"down and left", 0x2000, 0x2000, 0x2000 - 300, 0x2000 - 100, 37, 147, 10},
        {"up and left", 0x2000, 0x2000, 0x2000 + 30, 0x2000 - 100, 50, 200, 12},
        {"from 0x1700 below the field along +y", 0xE900, 0x1000, 0x3000, 0x1000, 0, 0, 14},
        {"from 0x1700 left of the field along +x", 0x3000, 0xE900, 0x3000, 0x1000, 16, 64, 0},
        // 1.5 |dx| wraps to 0x0800 in 16 bits, which puts the target in the second octant.
        {"1.5 |dx| past 0xFFFF", 0x1000, 0x0000, 0x2000, 0xB000, 5, 19, 6},
    };
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int twin = 0; twin < 2; ++twin) {
            // Each pass needs a fresh fill and fresh inputs, because aiming overwrites reg_d0 to
            // reg_d4.
            test_support::fill_register_sentinels();
            reg_set_w(reg_d0, c.y0);
            reg_set_w(reg_d1, c.x0);
            reg_set_w(reg_d2, c.y1);
            reg_set_w(reg_d3, c.x1);
            // Taken after the low word is written, so it holds just the sentinel's upper half. The
            // result has to replace the low word and leave this half alone.
            const std::uint32_t d1_high = reg_d1 & 0xFFFF0000u;
            if (twin == 0) direction_between(); else direction256_between();
            EXPECT_EQ(reg_d1, d1_high | (twin == 0 ? c.d64 : c.d256));
            EXPECT_EQ(reg_d4, c.octant_x2);
            // Aiming adds 0x1800 to a coordinate before comparing, which keeps places up to that
            // far below zero in order as unsigned words. The biased x of the target remains in
            // reg_d3.
            EXPECT_EQ(reg_w(reg_d3), static_cast<std::uint16_t>(c.x1 + 0x1800));
        }
    }
}

TEST_F(Motion, AimingLeavesTheRatioAngle) {
    reg_set_w(reg_d0, 0x1000);
    reg_set_w(reg_d1, 0x1000);
    reg_set_w(reg_d2, 0x1000 + 150);
    reg_set_w(reg_d3, 0x1000 + 100);
    direction_between();
    // The angle left behind is on the scale of 512 to the turn, before it is joined with the
    // octant's base. Here |dy| = 150 and 1.5 |dx| = 150, so the ratio is 1 and the angle an eighth
    // of a turn.
    EXPECT_EQ(reg_w(reg_d0), 64);  // index 128
    reg_set_w(reg_d0, 0x1000);
    reg_set_w(reg_d1, 0x1000);
    reg_set_w(reg_d2, 0x1000 + 100);
    reg_set_w(reg_d3, 0x1000 + 100);
    direction_between();
    EXPECT_EQ(reg_w(reg_d0), 48);  // index 85
}

TEST_F(Motion, AimingFromTheObjectAndAtRecords) {
    place(g_object, 0x2000, 0x1000);
    place(g_other, 0x2000, 0x0800);
    reg_a0 = g_other;
    direction_to_entity();
    EXPECT_EQ(reg_w(reg_d1), 48);
    direction256_to_entity();
    EXPECT_EQ(reg_w(reg_d1), 192);
    // The target point has to be loaded before each call, since aiming uses reg_d2 and reg_d3 as
    // working cells. The record pointer in reg_a0 survived the two calls above.
    reg_set_w(reg_d2, 0x1000);
    reg_set_w(reg_d3, 0x1000);
    direction_to_point();
    EXPECT_EQ(reg_w(reg_d1), 32);
    reg_set_w(reg_d2, 0x1000);
    reg_set_w(reg_d3, 0x1000);
    direction256_to_point();
    EXPECT_EQ(reg_w(reg_d1), 128);
}

TEST_F(Motion, AimAtPlayerPicksThePlayerInPlay) {
    place(p1(), 0x1000, 0x3000);  // straight +x from (0x1000, 0x1000)
    place(p2(), 0x3000, 0x1000);  // straight +y
    arcade_byte_write(g_slot, 2, 1);  // targets player 2

    player_flags(p1(), 0x8000);
    // The preferred player is out of play, so the choice falls to the other one. The direction
    // proves it: 16 is toward player 1, whereas player 2 would give 0. reg_a0 ends on the player
    // aimed at and reg_a1 on the one passed over.
    player_flags(p2(), 0x0000);
    reg_set_w(reg_d0, 0x1000);
    reg_set_w(reg_d1, 0x1000);
    aim_at_player();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(reg_w(reg_d1), 16);
    EXPECT_EQ(reg_a0, p1());
    EXPECT_EQ(reg_a1, p2());

    player_flags(p2(), 0x8100);  // destroyed but in play: still the target
    reg_set_w(reg_d0, 0x1000);
    reg_set_w(reg_d1, 0x1000);
    aim256_at_player();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(reg_w(reg_d1), 0);
    EXPECT_EQ(reg_a0, p2());

    player_flags(p1(), 0);
    player_flags(p2(), 0);
    // With nobody in play the routine sets cond_flag and leaves reg_d1 as it was, so callers must
    // test the flag before using the direction.
    reg_d1 = 0x12345678;
    aim_at_player();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(reg_d1, 0x12345678u);

    // Player 2 is still preferred by the slot and still out, so these calls fall back to player 1
    // as well. The viewpoint now comes from the object's record, not from reg_d0 and reg_d1.
    player_flags(p1(), 0x8000);
    place(g_object, 0x1000, 0x1000);
    direction_to_target_player();
    EXPECT_EQ(reg_w(reg_d1), 16);
    direction256_to_target_player();
    EXPECT_EQ(reg_w(reg_d1), 64);
    arcade_byte_write(g_object, 26, 10);
    // The target lies in direction 16 and the object faces 10, so one call turns it by a single
    // step, to 11.
    entity_turn_to_target_player();
    EXPECT_EQ(arcade_byte_read(g_object, 26), 11);
}

// Turning.

TEST_F(Motion, TurningOneStep64) {
    struct Case {
        // The way is chosen by (target - current) mod 64: 1 to 31 turns up, 32 and more turns
        // down. From 40, target 7 is 31 ahead and gives 41; target 8 is exactly a half turn and
        // gives 39. A current value past the turn is masked first, so 67 counts as 3.
        std::uint16_t current, target, result;
    };
    const Case cases[] = {
        {0, 32, 63}, {0, 31, 1}, {5, 5, 5}, {63, 0, 0}, {0, 63, 63},
        {40, 8, 39}, {40, 9, 39}, {40, 7, 41}, {64 + 3, 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        reg_d0 = 0xAAAA0000u | c.current;
        reg_d1 = 0xBBBB0000u | c.target;
        direction_turn_toward();
        EXPECT_EQ(reg_d0, 0xAAAA0000u | c.result);
        EXPECT_EQ(reg_d1, 0xBBBB0000u | c.result);
        // The mask of the 64-step turn is left in reg_d2, so a caller cannot keep a value there
        // across this call.
        EXPECT_EQ(reg_d2, 63u);

        arcade_byte_write(g_object, 26, static_cast<std::uint8_t>(c.current));
        reg_set_w(reg_d1, c.target);
        // This form returns the turned direction and leaves the record untouched, so it is run
        // before entity_turn_toward, which stores its result. In the reverse order the second call
        // would start from a direction that had already moved.
        entity_dir_turned_toward();
        EXPECT_EQ(reg_w(reg_d0), c.result);
        EXPECT_EQ(arcade_byte_read(g_object, 26), c.current);
        reg_set_w(reg_d1, c.target);
        entity_turn_toward();
        EXPECT_EQ(reg_w(reg_d1), c.result);
        EXPECT_EQ(arcade_byte_read(g_object, 26), c.result);
    }
}

TEST_F(Motion, TurningOneStep256) {
    struct Case {
        // Bytes wrap by themselves here. 250 to 5 is 11 ahead through zero and goes up to 251; 5
        // to 250 is 245 ahead, so it goes down to 4; exactly 128 goes down.
        std::uint8_t current, target, result;
    };
    const Case cases[] = {{0, 128, 255}, {0, 127, 1}, {250, 5, 251}, {10, 10, 10}, {5, 250, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        reg_d0 = 0xAAAAAA00u | c.current;
        reg_d1 = 0xBBBBBB00u | c.target;
        direction_step_toward();
        EXPECT_EQ(reg_d0, 0xAAAAAA00u | c.result);
        // The two cells are written at different widths: reg_d0 changes in its lowest byte alone,
        // while in reg_d1 the whole low word is replaced and its 0xBB byte becomes 0.
        EXPECT_EQ(reg_d1, 0xBBBB0000u | c.result);
    }
}

TEST_F(Motion, TurningSeveralSteps256) {
    struct Case {
        const char* name;
        std::uint8_t current, target;
        // The count is lowered after a step is taken, so a count of 0 still turns once and ends at
        // 0xFFFF. The target is tested before each step: from 0 to 2 with 3 steps, two are used
        // and 1 is left, and an object already on target uses none.
        std::uint16_t steps;
        std::uint8_t result;
        std::uint16_t steps_left;
    };
    const Case cases[] = {
        {"no steps still takes one", 0, 10, 0, 1, 0xFFFF},
        {"stops on the target", 0, 2, 3, 2, 1},
        {"all steps short of it", 0, 10, 3, 3, 0},
        {"a half turn goes down", 0, 128, 5, 251, 0},
        {"on the target", 7, 7, 4, 7, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reg_d0 = c.current;
        reg_d1 = c.target;
        reg_d5 = 0x55550000u | c.steps;
        direction_steps_toward();
        EXPECT_EQ(reg_b(reg_d0), c.result);
        // The half turn row shows that the way does not flip midway: the first step down to 255
        // leaves 129 to go upward, so down stays the shorter way and five steps end at 251.
        EXPECT_EQ(reg_w(reg_d1), c.result);
        // The target moves to reg_d2, because reg_d1 is overwritten with the direction reached.
        EXPECT_EQ(reg_w(reg_d2), c.target);
        EXPECT_EQ(reg_d5, 0x55550000u | c.steps_left);
    }
}

// Distances.

TEST_F(Motion, Distances) {
    struct Case {
        const char* name;
        std::uint16_t y0, x0, y1, x1;
        // The estimate compares A = 3/4 |dy| with B = |dx| and returns the larger plus half the
        // smaller. For dy = 40 and dx = 100, A is 30, so the distance is 100 + 15 = 115. The half
        // of the smaller stays in reg_d1 and the quarter of |dy| in reg_d4.
        std::uint16_t distance, half_smaller, quarter_dy;
    };
    const Case cases[] = {
        {"along y weighs 3/4", 0x1000, 0x1000, 0x1000 + 100, 0x1000, 75, 0, 25},
        {"along x", 0x1000, 0x1000, 0x1000, 0x1000 - 100, 100, 0, 0},
        {"equal terms take A", 0x1000, 0x1000, 0x1000 - 400, 0x1000 + 300, 450, 150, 100},
        {"x larger", 0x1000, 0x1000, 0x1000 + 40, 0x1000 + 100, 115, 15, 10},
        {"16-bit wrap", 0xFFF0, 0x0000, 0x0010, 0x0000, 24, 0, 8},
        {"same point", 0x2000, 0x2000, 0x2000, 0x2000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::fill_register_sentinels();
        reg_set_w(reg_d0, c.y0);
        reg_set_w(reg_d1, c.x0);
        reg_set_w(reg_d2, c.y1);
        reg_set_w(reg_d3, c.x1);
        distance_between();
        EXPECT_EQ(reg_w(reg_d0), c.distance);
        EXPECT_EQ(reg_w(reg_d1), c.half_smaller);
        EXPECT_EQ(reg_w(reg_d4), c.quarter_dy);
        EXPECT_EQ(cond_flag, 0);

        // The sentinel fill above also replaced the object pointer that SetUp had set.
        reg_a6 = g_object;
        reg_a0 = g_other;
        place(g_object, c.y0, c.x0);
        place(g_other, c.y1, c.x1);
        entity_distance_to_entity();
        EXPECT_EQ(reg_w(reg_d0), c.distance);
        // The record form loads the target's position into reg_d2 and reg_d3 and leaves it there,
        // so a following call can use the point at once.
        EXPECT_EQ(reg_w(reg_d2), c.y1);
        EXPECT_EQ(reg_w(reg_d3), c.x1);
    }
}

TEST_F(Motion, PlayerDistances) {
    // All three share one y, so the distance is just |dx|: 300 to player 1 on one side and 200 to
    // player 2 on the other.
    place(g_object, 0x2000, 0x1000);
    place(p1(), 0x2000, 0x1000 + 300);
    place(p2(), 0x2000, 0x1000 - 200);

    player_flags(p1(), 0x8000);
    player_flags(p2(), 0x8000);
    // The nearer distance comes back in reg_d0, the farther in reg_d1, and reg_a0 points at the
    // nearer player.
    nearest_player_distance();
    EXPECT_EQ(reg_w(reg_d0), 200);
    EXPECT_EQ(reg_w(reg_d1), 300);
    EXPECT_EQ(reg_a0, p2());
    nearest_player_by_x();
    EXPECT_EQ(reg_w(reg_d0), 200);
    EXPECT_EQ(reg_w(reg_d1), 300);

    player_flags(p2(), 0);
    nearest_player_distance();
    EXPECT_EQ(reg_w(reg_d0), 300);
    nearest_player_by_x();
    EXPECT_EQ(reg_w(reg_d0), 300);

    // An absent player counts as 0x7FFF away, the largest positive word, so one in play always
    // wins the comparison without a special case.
    player_flags(p1(), 0);
    player_flags(p2(), 0x8000);
    nearest_player_distance();
    EXPECT_EQ(reg_w(reg_d0), 200);
    EXPECT_EQ(reg_w(reg_d1), 0x7FFF);
    // Asks for one given player instead of the nearest; player 1 is out, so the substitute
    // distance is returned although the record still holds a position.
    reg_a0 = p1();
    player_distance_or_max();
    EXPECT_EQ(reg_w(reg_d0), 0x7FFF);

    player_flags(p2(), 0);
    // With both players out, each distance is 0x7FFF, and a caller can recognise this by the
    // nearer value.
    nearest_player_by_x();
    EXPECT_EQ(reg_w(reg_d0), 0x7FFF);
    EXPECT_EQ(reg_w(reg_d1), 0x7FFF);

    reg_a0 = g_other;
    // y differs by 0x2000 here and must not count. The result is the unsigned gap 0x1000 - 0x0F00,
    // and the other record's x remains in reg_d2.
    place(g_other, 0, 0x0F00);
    entity_x_distance();
    EXPECT_EQ(reg_w(reg_d0), 0x100);
    EXPECT_EQ(reg_w(reg_d2), 0x0F00);
}

// Bounds and firing windows.

TEST_F(Motion, BoundsEdges) {
    struct Case {
        const char* name;
        void (*routine)();
        // Positions are judged as signed words, and the side scroll is added to x before its test.
        // The rows come in pairs on either side of a limit: the plain window runs from -0x1C00 up
        // to but not including 0x5400 in x, and from -0x0800 up to 0x7800 in y.
        std::uint16_t y, x, scroll;
        std::uint8_t outside;
    };
    const Case cases[] = {
        {"x + scroll 0x53FF", entity_check_bounds, 0x1000, 0x5000, 0x03FF, 0},
        {"x + scroll 0x5400", entity_check_bounds, 0x1000, 0x5000, 0x0400, 1},
        {"x -0x1C00", entity_check_bounds, 0x1000, 0xE400, 0, 0},
        {"x -0x1C01", entity_check_bounds, 0x1000, 0xE3FF, 0, 1},
        {"y -0x0800", entity_check_bounds, 0xF800, 0x1000, 0, 0},
        {"y -0x0801", entity_check_bounds, 0xF7FF, 0x1000, 0, 1},
        {"y 0x77FF", entity_check_bounds, 0x77FF, 0x1000, 0, 0},
        {"y 0x7800", entity_check_bounds, 0x7800, 0x1000, 0, 1},
        {"wide: y 0x7FFF", entity_bounds_check_wide, 0x7FFF, 0x1000, 0, 0},
        {"wide: y 0x8000", entity_bounds_check_wide, 0x8000, 0x1000, 0, 1},
        {"wide: y -0x1000", entity_bounds_check_wide, 0xF000, 0x1000, 0, 0},
        {"wide: y -0x1001", entity_bounds_check_wide, 0xEFFF, 0x1000, 0, 1},
        {"wide: x + scroll 0x5400", entity_bounds_check_wide, 0x1000, 0x5300, 0x0100, 1},
        {"narrow: x 0x43FF", entity_bounds_check_narrow, 0x1000, 0x43FF, 0, 0},
        {"narrow: x + scroll 0x4400", entity_bounds_check_narrow, 0x1000, 0x4300, 0x0100, 1},
        {"narrow: x -0x0C01", entity_bounds_check_narrow, 0x1000, 0xF3FF, 0, 1},
        {"narrow: y 0x75FF", entity_bounds_check_narrow, 0x75FF, 0x1000, 0, 0},
        {"narrow: y 0x7600", entity_bounds_check_narrow, 0x7600, 0x1000, 0, 1},
        {"narrow: y -0x0600", entity_bounds_check_narrow, 0xFA00, 0x1000, 0, 0},
        {"narrow: y -0x0601", entity_bounds_check_narrow, 0xF9FF, 0x1000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(g_object, c.y, c.x);
        g_side_scroll_x = c.scroll;
        // Starts with the opposite of the expected answer, so a routine that forgets to write the
        // flag fails in the inside rows as well as in the outside ones.
        cond_flag = 1 - c.outside;
        c.routine();
        EXPECT_EQ(cond_flag, c.outside);
    }
}

TEST_F(Motion, FiringWindows) {
    struct Case {
        const char* name;
        void (*routine)();
        // The stage counts from 0, so stage 5 is 4 here. Lower limits are inside the window and
        // upper limits outside: on stage 1, 0x3400 passes and 0x6C00 does not. The second loop
        // widens it, moving stage 1's lower y limit from 0x3400 to 0x2C00, but the routine that
        // tests y alone keeps the first loop's limit.
        std::uint16_t stage, loop, y, x;
        std::uint8_t outside;
    };
    const Case cases[] = {
        {"stage 1: y 0x33FF", entity_in_shot_limits, 0, 0, 0x33FF, 0x1000, 1},
        {"stage 1: y 0x3400", entity_in_shot_limits, 0, 0, 0x3400, 0x1000, 0},
        {"stage 1: y 0x6BFF", entity_in_shot_limits, 0, 0, 0x6BFF, 0x1000, 0},
        {"stage 1: y 0x6C00", entity_in_shot_limits, 0, 0, 0x6C00, 0x1000, 1},
        {"stage 1: x 0x05FF", entity_in_shot_limits, 0, 0, 0x4000, 0x05FF, 1},
        {"stage 1: x 0x0600", entity_in_shot_limits, 0, 0, 0x4000, 0x0600, 0},
        {"stage 1: x 0x31FF", entity_in_shot_limits, 0, 0, 0x4000, 0x31FF, 0},
        {"stage 1: x 0x3200", entity_in_shot_limits, 0, 0, 0x4000, 0x3200, 1},
        {"stage 1 second loop: y 0x2C00", entity_in_shot_limits, 0, 1, 0x2C00, 0x1000, 0},
        {"stage 1 second loop: y 0x2BFF", entity_in_shot_limits, 0, 1, 0x2BFF, 0x1000, 1},
        {"stage 1 second loop: x 0x0200", entity_in_shot_limits, 0, 1, 0x4000, 0x0200, 0},
        {"stage 5: y 0x2C00", entity_in_shot_limits, 4, 0, 0x2C00, 0x1000, 0},
        {"stage 5: y 0x7000", entity_in_shot_limits, 4, 0, 0x7000, 0x1000, 1},
        {"stage 5 second loop: y 0x2400", entity_in_shot_limits, 4, 1, 0x2400, 0x1000, 0},
        {"stage 3: x 0x33FF", entity_in_shot_limits, 2, 0, 0x4000, 0x33FF, 0},
        {"stage 3: x 0x3400", entity_in_shot_limits, 2, 0, 0x4000, 0x3400, 1},
        {"y only ignores x", entity_in_shot_limits_y, 0, 0, 0x3400, 0x0000, 0},
        {"y only keeps the first loop", entity_in_shot_limits_y, 0, 1, 0x2C00, 0x1000, 1},
        {"y below zero", entity_in_shot_limits_y, 0, 0, 0xFFFF, 0x1000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(g_object, c.y, c.x);
        // The game keeps the stage number already multiplied by 4, and the limits are looked up by
        // that value.
        g_stage_x4 = static_cast<std::uint16_t>(4 * c.stage);
        g_loop = c.loop;
        cond_flag = 1 - c.outside;
        c.routine();
        EXPECT_EQ(cond_flag, c.outside);
    }
}

// Players.

TEST_F(Motion, TargetChoice) {
    struct Case {
        const char* name;
        // Written both to the slot and to the object. The value 0x80 must choose player 2 as well,
        // so target choice cannot look at bit 0 alone.
        std::uint8_t prefers_p2;
        std::uint16_t flags1, flags2;
        bool target_p2;
        std::uint8_t none;
    };
    const Case cases[] = {
        {"player 1 preferred and in play", 0, 0x8000, 0x8000, false, 0},
        {"player 2 preferred and in play", 0x80, 0x8000, 0x8000, true, 0},
        {"preferred out, the other in", 0, 0x0000, 0x8000, true, 0},
        {"destroyed but in play", 0, 0x8100, 0x8000, false, 0},
        {"nobody", 1, 0x0100, 0x0000, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player_flags(p1(), c.flags1);
        player_flags(p2(), c.flags2);
        arcade_byte_write(g_slot, 2, c.prefers_p2);
        target_player_get();
        EXPECT_EQ(cond_flag, c.none);
        // With nobody in play the pointers carry no promise, so they are compared only when a
        // target was found.
        if (c.none == 0) {
            EXPECT_EQ(reg_a0, c.target_p2 ? p2() : p1());
            EXPECT_EQ(reg_a1, c.target_p2 ? p1() : p2());
        }
        // A bullet carries its preference in its own record at offset 43, where the other routine
        // reads byte 2 of the slot. The fallback to the other player is the same.
        arcade_byte_write(g_object, 43, c.prefers_p2);
        bullet_target_player_get();
        EXPECT_EQ(cond_flag, c.none);
        if (c.none == 0) {
            EXPECT_EQ(reg_a0, c.target_p2 ? p2() : p1());
        }
    }
}

TEST_F(Motion, PlayerMasks) {
    struct Case {
        std::uint16_t flags1, flags2;
        // The two masks number the players in opposite order: alive has 1 for player 1 and 2 for
        // player 2, active has 0x10 for player 1 and 0x08 for player 2. A destroyed player,
        // 0x8100, is absent from both.
        std::uint32_t alive, active;
    };
    const Case cases[] = {
        {0x8000, 0x8000, 3, 0x18}, {0x8100, 0x8000, 2, 0x08},
        {0x0000, 0x8000, 2, 0x08}, {0x8000, 0x0100, 1, 0x10}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        player_flags(p1(), c.flags1);
        player_flags(p2(), c.flags2);
        players_alive_mask();
        EXPECT_EQ(reg_d0, c.alive);
        active_players_mask();
        EXPECT_EQ(reg_d0, c.active);
    }
}

TEST_F(Motion, OctantCombines) {
    for (unsigned octant = 0; octant < 8; ++octant) {
        SCOPED_TRACE(octant);
        // Neighbouring octants meet on an axis or at the line |dy| = 1.5 |dx|, and whether the
        // angle grows or shrinks away from the base depends on the side. Octant 2 subtracts from
        // 128, for example, while octant 5 adds to 256.
        const bool adds = octant == 0 || octant == 3 || octant == 5 || octant == 6;
        EXPECT_EQ(direction_octant_combines[octant],
                  adds ? direction_octant_add : direction_octant_subtract);
    }
    reg_d0 = 48;
    reg_d1 = 0xFFFF0000u | 128;
    // Joins base and angle, rounds by adding 4, and divides by 8 to go from 512 steps to 64: (128
    // - 48 + 4) >> 3 = 10. The high half of reg_d1 is kept.
    direction_octant_subtract();
    EXPECT_EQ(reg_d1, 0xFFFF0000u | 10);
    reg_d0 = 60;
    reg_d1 = 384;
    // (384 + 60 + 4) >> 3 = 56.
    direction_octant_add();
    EXPECT_EQ(reg_w(reg_d1), 56);
    reg_d0 = 8;  // 16-bit wrap below zero, logical shift
    reg_d1 = 0;
    // 0 - 8 + 4 wraps to 0xFFFC, and after the shift and the mask 63 is left, one step short of
    // the full turn.
    direction_octant_subtract();
    EXPECT_EQ(reg_w(reg_d1), (0xFFFCu >> 3) & 63);
}

TEST_F(Motion, StickMovesTheTestObject) {
    place(g_object, 0x1000, 0x1000);
    arcade_byte_write(g_object, 27, 16);
    g_input_p2_held = 0x0009;  // up and right
    entity_move_by_p2_stick();
    // Stick value 9 looks up direction 8, which is fold 32 of the unit vectors, so speed 16 moves
    // the object by (125, 84).
    EXPECT_EQ(arcade_byte_read(g_object, 26), 8);
    EXPECT_EQ(arcade_word_read(g_object, 2), 0x1000 + 125);
    EXPECT_EQ(arcade_word_read(g_object, 4), 0x1000 + 84);

    // Three ways to have no direction: nothing held, opposite ways held, and bits set outside the
    // four stick bits, which must be ignored.
    for (std::uint16_t held : {0x0000, 0x0003, 0x00F0}) {
        SCOPED_TRACE(held);
        place(g_object, 0x1000, 0x1000);
        g_input_p2_held = held;
        reg_d2 = 0x12345678;
        reg_d3 = 0x12345678;
        entity_move_by_p2_stick();
        // Direction 64 lies outside the valid 0 to 63 and records that the stick gave none. The
        // velocity is cleared at two widths: the whole of reg_d2, but just the low word of reg_d3,
        // whose 0x1234 remains.
        EXPECT_EQ(arcade_byte_read(g_object, 26), 64);
        EXPECT_EQ(arcade_word_read(g_object, 2), 0x1000);
        EXPECT_EQ(reg_d2, 0u);
        EXPECT_EQ(reg_d3, 0x12340000u);
    }
}

TEST_F(Motion, HelicopterKeepsToTheOtherHalf) {
    struct Case {
        const char* name;
        std::uint8_t slot_byte;
        // The field is split at x = 0x1C00, which itself belongs to the right half. When
        // helicopter and player share a half, the helicopter is mirrored to 0x3800 - x: 0x3000
        // becomes 0x0800, and 0xF900, read as -0x0700, becomes 0x3F00.
        std::uint16_t player_x, heli_x, result_x;
        std::uint8_t player_right;
    };
    const Case cases[] = {
        {"both right: mirrored", 0, 0x2000, 0x3000, 0x0800, 1},
        {"player right, heli left", 0, 0x1C00, 0x1000, 0x1000, 1},
        {"both left: mirrored", 0, 0x1BFF, 0x1000, 0x2800, 0},
        {"heli at 0x1C00 counts as right", 0, 0x1000, 0x1C00, 0x1C00, 0},
        {"heli at 0x1BFF counts as left", 0, 0x1000, 0x1BFF, 0x3800 - 0x1BFF, 0},
        {"heli beyond the low edge counts as left", 0, 0x1000, 0xF900, 0x3F00, 0},
        {"bit 0 picks player 2", 0x03, 0x3000, 0x3000, 0x3000, 0},
    };
    // Neither player is in play here, yet their positions are used, so this check does not fall
    // back to the other player as target choice does. In the row for player 2 the helicopter stays
    // at 0x3000; player 1 at the same x would have caused a mirror.
    place(p2(), 0, 0x0100);  // player 2 on the left half, not in play
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        place(p1(), 0, c.player_x);
        place(g_object, 0x2000, c.heli_x);
        arcade_byte_write(g_slot, 2, c.slot_byte);
        heli_x_limit_check();
        EXPECT_EQ(arcade_word_read(g_object, 4), c.result_x);
        // The flag has another meaning here than in the target routines: it tells that the player
        // is on the right half, not that a player is missing.
        EXPECT_EQ(cond_flag, c.player_right);
    }
}

TEST_F(Motion, CoordPairsBorrowAndCarryBetweenHalves) {
    // A pair is one 32-bit value with y in the high half and x in the low half, and it is added
    // and subtracted whole. A borrow or carry out of x therefore alters y by one, which separate
    // 16-bit sums would not reproduce.
    EXPECT_EQ(coord_pair_sub(coord_pair_make(0x0100, 0x0000), coord_pair_make(0, 1)),
              coord_pair_make(0x00FF, 0xFFFF));
    EXPECT_EQ(coord_pair_add(coord_pair_make(0x0100, 0xFFFF), coord_pair_make(0, 1)),
              coord_pair_make(0x0101, 0x0000));
    EXPECT_EQ(coord_pair_y(0x12345678u), 0x1234);
    EXPECT_EQ(coord_pair_x(0x12345678u), 0x5678);
    // Each half is divided by 64 and marked with 0x8000: 0x1000 gives 0x8040 and 0x0400 gives
    // 0x8010. For a negative coordinate the halves differ: 0xFFC0 becomes 0x83FF as x, with ten
    // bits, but 0x87FF as y, with eleven.
    EXPECT_EQ(coord_pair_sprite_words(coord_pair_make(0x1000, 0x0400)), 0x80408010u);
    EXPECT_EQ(coord_pair_sprite_words(coord_pair_make(0x1000, 0xFFC0)), 0x804083FFu);
    EXPECT_EQ(coord_pair_sprite_words(coord_pair_make(0xFFC0, 0x0000)), 0x87FF8000u);
}

// Register contracts: every cell but the listed results keeps its value.
struct ContractCase {
    const char* routine;
    // Runs before the first register image is taken, so whatever it writes to the cells is not
    // counted as a change by the routine.
    void (*prepare)();
    void (*call)();
    // Compared as a whole list, so the names must be in the order changed_cells reports them. A
    // listed cell that keeps its value fails just as an unlisted one that changes.
    std::vector<std::string> results;
};

// Fills the registers and the two records with the same points, so one setup serves the routines
// that aim from registers and those that aim from records.
void aim_setup() {
    reg_set_w(reg_d0, 0x1000);
    reg_set_w(reg_d1, 0x1000);
    reg_set_w(reg_d2, 0x1100);
    reg_set_w(reg_d3, 0x1100);
    place(g_object, 0x1000, 0x1000);
    place(g_other, 0x1100, 0x1100);
    reg_a0 = g_other;
}
// Both players are in play. Player 1 is the preferred target, but player 2 is nearer: 0x180 + 0x80
// = 0x200 against 0x300 + 0x60 = 0x360. The nearest-player rows therefore cover the case where the
// answer is not player 1.
void players_setup() {
    player_flags(p1(), 0x8000);
    player_flags(p2(), 0x8000);
    place(p1(), 0x1100, 0x1300);
    place(p2(), 0x1200, 0x1100);
    place(g_object, 0x1000, 0x1000);
    arcade_byte_write(g_object, 26, 3);
    arcade_byte_write(g_slot, 2, 0);
    arcade_byte_write(g_object, 43, 0);
}
// Leaves the data registers at their sentinels. entity_distance_to_entity loads the target's y and
// x into reg_d2 and reg_d3; had the setup put those same words there, the load could pass for no
// change.
void records_setup() {
    place(g_object, 0x1000, 0x1000);
    place(g_other, 0x1100, 0x1180);
    reg_a0 = g_other;
}
// Gives direction 5 and speed 9 both in the record and in the registers, so either kind of mover
// can use it. reg_d0 still shows as changed after the record movers, because loading the speed
// clears the sentinel in its upper half.
void mover_setup() {
    place(g_object, 0x1000, 0x1000);
    arcade_byte_write(g_object, 26, 5);
    arcade_byte_write(g_object, 27, 9);
    reg_set_w(reg_d0, 9);
    reg_set_w(reg_d1, 5);
    reg_d4 = 3;
}
// For routines whose sentinel-filled registers and current globals are input enough.
void none() {}

// Records and game globals are not reset between rows, so the order matters where a setup leaves
// them alone. entity_turn_toward, for instance, turns the object from the direction that the row
// before it stored.
const ContractCase contract_cases[] = {
    {"velocity_from_direction", mover_setup, velocity_from_direction, {"reg_d1", "reg_d2", "reg_d3"}},
    {"velocity_from_dir", mover_setup, velocity_from_dir, {"reg_d1", "reg_d2", "reg_d3"}},
    {"velocity_from_dir_unless_stopped", mover_setup, velocity_from_dir_unless_stopped,
     {"reg_d1", "reg_d2", "reg_d3"}},
    {"velocity_from_dir256", mover_setup, velocity_from_dir256, {"reg_d1", "reg_d2", "reg_d3"}},
    {"entity_advance256_apply", mover_setup, entity_advance256_apply, {"reg_d1", "reg_d2", "reg_d3"}},
    {"velocity_from_dir_scaled", mover_setup, velocity_from_dir_scaled,
     {"reg_d1", "reg_d2", "reg_d3"}},
    {"entity_advance_scaled_apply", mover_setup, entity_advance_scaled_apply,
     {"reg_d1", "reg_d2", "reg_d3"}},
    {"entity_velocity", mover_setup, entity_velocity, {"reg_d0", "reg_d1", "reg_d2", "reg_d3"}},
    {"entity_advance256", mover_setup, entity_advance256, {"reg_d0", "reg_d1", "reg_d2", "reg_d3"}},
    {"entity_advance_scaled", mover_setup, entity_advance_scaled,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d3"}},
    {"entity_follow_scroll", [] { g_layer_b_shift = 0x00020003; }, entity_follow_scroll,
     {"reg_d0", "reg_tmp"}},
    {"layer_b_shift_get", none, layer_b_shift_get, {"reg_d2", "reg_d3"}},
    {"direction_between", aim_setup, direction_between,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d3", "reg_d4", "reg_tmp", "reg_tmp1"}},
    {"direction256_between", aim_setup, direction256_between,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d3", "reg_d4", "reg_tmp", "reg_tmp1"}},
    {"direction_to_entity", aim_setup, direction_to_entity,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d3", "reg_d4", "reg_tmp", "reg_tmp1"}},
    {"aim_at_player", players_setup, aim_at_player,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d3", "reg_d4", "reg_tmp", "reg_tmp1", "reg_a0", "reg_a1",
      "cond_flag"}},
    {"entity_turn_to_target_player", players_setup, entity_turn_to_target_player,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d3", "reg_d4", "reg_tmp", "reg_tmp1", "reg_a0", "reg_a1",
      "cond_flag"}},
    {"entity_turn_toward", [] { reg_set_w(reg_d1, 9); }, entity_turn_toward,
     {"reg_d0", "reg_d1", "reg_d2"}},
    {"direction_turn_toward", [] { reg_set_w(reg_d1, 9); }, direction_turn_toward,
     {"reg_d0", "reg_d1", "reg_d2"}},
    {"direction_step_toward", none, direction_step_toward, {"reg_d0", "reg_d1"}},
    {"direction_steps_toward", [] { reg_set_w(reg_d5, 2); }, direction_steps_toward,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d5"}},
    {"distance_between", aim_setup, distance_between, {"reg_d0", "reg_d1", "reg_d4", "cond_flag"}},
    {"entity_distance_to_entity", records_setup, entity_distance_to_entity,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d3", "reg_d4", "cond_flag"}},
    {"nearest_player_distance", players_setup, nearest_player_distance,
     {"reg_d0", "reg_d1", "reg_d2", "reg_d3", "reg_d4", "reg_a0", "cond_flag"}},
    {"nearest_player_by_x", players_setup, nearest_player_by_x,
     {"reg_d0", "reg_d1", "reg_a0", "reg_a1", "cond_flag"}},
    {"entity_x_distance", records_setup, entity_x_distance, {"reg_d0", "reg_d2", "cond_flag"}},
    {"entity_check_bounds", mover_setup, entity_check_bounds, {"reg_d0", "cond_flag"}},
    {"entity_bounds_check_wide", mover_setup, entity_bounds_check_wide, {"reg_d0", "cond_flag"}},
    {"entity_bounds_check_narrow", mover_setup, entity_bounds_check_narrow, {"reg_d0", "cond_flag"}},
    {"entity_in_shot_limits", [] { place(g_object, 0x4000, 0x1000); }, entity_in_shot_limits,
     {"cond_flag"}},
    {"entity_in_shot_limits_y", [] { place(g_object, 0x4000, 0x1000); }, entity_in_shot_limits_y,
     {"cond_flag"}},
    {"target_player_get", players_setup, target_player_get, {"reg_a0", "reg_a1", "cond_flag"}},
    {"player_pair_pick_alive",
     [] {
         // With both players in play the pair stays in its order, so the flag is the one cell that
         // changes.
         players_setup();
         reg_a0 = p1();
         reg_a1 = p2();
     },
     player_pair_pick_alive, {"cond_flag"}},
    {"player_pair_pick_alive (swap)",
     [] {
         players_setup();
         // Player 1 is taken out after the common setup, which forces the swap and makes both
         // pointers change.
         player_flags(p1(), 0);
         reg_a0 = p1();
         reg_a1 = p2();
     },
     player_pair_pick_alive, {"reg_a0", "reg_a1", "cond_flag"}},
    {"players_alive_mask", players_setup, players_alive_mask, {"reg_d0"}},
    {"active_players_mask", players_setup, active_players_mask, {"reg_d0"}},
    {"cond_flag_clear", none, cond_flag_clear, {"cond_flag"}},
    {"entity_move_by_p2_stick", mover_setup, entity_move_by_p2_stick,
     {"reg_d0", "reg_d2", "reg_d3"}},
    {"heli_x_limit_check", players_setup, heli_x_limit_check, {"reg_d0", "reg_d6", "cond_flag"}},
};

TEST_F(Motion, RegisterContracts) {
    for (const ContractCase& c : contract_cases) {
        SCOPED_TRACE(c.routine);
        // The order is fixed: sentinels, then the record pointers they overwrote, then the row's
        // setup, and the first image last of all before the call. An earlier image would count the
        // setup's writes as the routine's.
        test_support::fill_register_sentinels();
        reg_a6 = g_object;
        reg_a5 = g_slot;
        c.prepare();
        const test_support::RegisterImage before = test_support::RegisterImage::capture();
        c.call();
        EXPECT_EQ(test_support::changed_cells(before, test_support::RegisterImage::capture()), c.results);
    }
}

// The tests' own direction rules (tests/game/support/direction_rules.hpp), which many boss and
// enemy tests work their expected directions and velocities out with, held to the motion
// library's worked cases, with no call into the game.

TEST(DirectionRules, VelocitiesOfTheWorkedCases) {
    namespace rules = test_support::rules;
    struct Case {
        const char* name;
        // Directions are in 256ths of a turn in each row, also where the name speaks of 64 steps:
        // step 16 is written as 64.
        int direction256, speed;
        std::int16_t y, x;
    };
    const Case cases[] = {
        {"64-step 0: +y", 0, 16, 179, 0},
        {"64-step 16: +x", 64, 16, 0, 119},
        {"64-step 32: -y", 128, 16, -179, 0},
        {"64-step 48: -x", 192, 16, 0, -119},
        {"64-step 8 at 16: fold 32", 32, 16, 125, 84},
        {"speed 0", 160, 0, 0, 0},
        // 96 = 4 x 24: fold 128 - 96 = 32, the long half back: (-125, 84).
        {"second quarter", 96, 16, -125, 84},
        // 224: fold 256 - 224 = 32, the short half back.
        {"fourth quarter", 224, 16, 125, -84},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rule and its wrapper take their arguments in opposite order, speed first here and
        // direction first below. Both are plain integers, so a swap would compile without
        // complaint.
        EXPECT_EQ(rules::velocity(c.speed, c.direction256), std::make_pair(c.y, c.x));
        EXPECT_EQ(test_support::rule_velocity256(c.direction256, c.speed), std::make_pair(int{c.y}, int{c.x}));
        // The coarse form is checked where the direction falls on one of its 64 steps. Each row
        // above does; the test matters for rows added between steps.
        if (c.direction256 % 4 == 0) {
            EXPECT_EQ(test_support::rule_velocity64(c.direction256 / 4, c.speed), std::make_pair(int{c.y}, int{c.x}));
        }
    }
    // The folds: 64 takes the last entry, 96 folds to 32, 287 (past the turn) to 31.
    EXPECT_EQ(rules::fold(64), 64);
    // In the second quarter the fold runs back from the half turn, 128 - 96 = 32. In the third it
    // counts forward again from there, 160 - 128 = 32.
    EXPECT_EQ(rules::fold(96), 32);
    EXPECT_EQ(rules::fold(160), 32);
    EXPECT_EQ(rules::fold(287), 31);
    // The 64-step offset tables' entries 0 and 16: the unit vector times 6, 4 and 2.
    EXPECT_EQ(rules::step(6, 0), std::make_pair(std::int16_t{1074}, std::int16_t{0}));
    // The first argument is the factor and the second the direction in 256ths, so direction 64
    // below is entry 16 of the tables: 119 * 6 = 714.
    EXPECT_EQ(rules::step(4, 0), std::make_pair(std::int16_t{716}, std::int16_t{0}));
    EXPECT_EQ(rules::step(2, 0), std::make_pair(std::int16_t{358}, std::int16_t{0}));
    EXPECT_EQ(rules::step(6, 64), std::make_pair(std::int16_t{0}, std::int16_t{714}));
    EXPECT_EQ(rules::step(4, 64), std::make_pair(std::int16_t{0}, std::int16_t{476}));
    EXPECT_EQ(rules::step(2, 64), std::make_pair(std::int16_t{0}, std::int16_t{238}));
}

TEST(DirectionRules, AimsOfTheWorkedCases) {
    namespace rules = test_support::rules;
    struct Case {
        const char* name;
        std::uint16_t y0, x0, y1, x1;
        // Both results are written out, because the 256-step aim is computed on its own and is not
        // the 64-step one multiplied by 4.
        int d64, d256;
    };
    const Case cases[] = {
        {"to itself", 0x3000, 0x1000, 0x3000, 0x1000, 0, 0},
        {"along +y", 0x1000, 0x1000, 0x2000, 0x1000, 0, 0},
        {"along +x", 0x1000, 0x1000, 0x1000, 0x2000, 16, 64},
        {"along -y", 0x2000, 0x1000, 0x1000, 0x1000, 32, 128},
        {"along -x", 0x1000, 0x2000, 0x1000, 0x1000, 48, 192},
        // Octant 2: 150 >= 100, 100 / 150. 64 steps: q = 6400 / 150 = 42, r = 100, 200 > 150:
        // index 85, angle 48, (128 - 48 + 4) >> 3 = 10. 256 steps: q = 3200 / 150 = 21, r = 50,
        // not above 75: index 42, angle 24, 64 - 24 = 40.
        {"dy = dx = +100", 0x1000, 0x1000, 0x1000 + 100, 0x1000 + 100, 10, 40},
        // 1.5 |dx| = |dy|: the first octant of the pair, index 128 (angle 64): (128 - 64 + 4) >> 3
        // = 8; 256 steps: index 64, angle 32, 64 - 32 = 32.
        {"1.5 |dx| = |dy|", 0x1000, 0x1000, 0x1000 + 150, 0x1000 + 100, 8, 32},
        // -0x1700 + 0x1800 = 0x0100, below 0x3000 + 0x1800: still straight up the field.
        {"0x1700 below the field along +y", 0xE900, 0x1000, 0x3000, 0x1000, 0, 0},
        {"0x1700 left of the field along +x", 0x3000, 0xE900, 0x3000, 0x1000, 16, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Packs the viewpoint with y in the high half and x in the low half, the form that aim64
        // and both wrappers take. rules::aim below wants the four words separately.
        const std::uint32_t from = static_cast<std::uint32_t>(c.y0) << 16 | c.x0;
        EXPECT_EQ(rules::aim64(from, c.y1, c.x1), c.d64);
        EXPECT_EQ(rules::aim(c.y0, c.x0, c.y1, c.x1), c.d256);
        EXPECT_EQ(test_support::rule_aim64(from, c.y1, c.x1), c.d64);
        EXPECT_EQ(test_support::rule_aim256(from, c.y1, c.x1), c.d256);
    }
}

// Keeps the tests' own turning rule in step with the results demanded of direction_turn_toward
// above. Without this, a mistake in the rule would spread to the expectations of the tests that
// use it.
TEST(DirectionRules, TurnsOfTheWorkedCases) {
    struct Case {
        int current, target, result;
    };
    // 0 toward 32 (an exact half turn) goes down to 63, toward 31 up to 1; on the target it stays.
    const Case cases[] = {{0, 32, 63}, {0, 31, 1}, {5, 5, 5}, {63, 0, 0}, {40, 8, 39}, {40, 7, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_EQ(test_support::rules::turned64(c.current, c.target), c.result);
        EXPECT_EQ(test_support::rule_turned64(c.current, c.target), c.result);
    }
}

}  // namespace motion_test_cases
