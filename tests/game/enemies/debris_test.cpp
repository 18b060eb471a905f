#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "tests/game/enemies/effects_fixture.hpp"

namespace effects_test {
namespace debris_test_cases {

constexpr std::int16_t START_Y = 0x3000, START_X = 0x2000;

std::uint8_t direction64(const Debris& d) { return arcade_byte_read(&d, 26) / 4; }
std::uint8_t speed(const Debris& d) { return arcade_byte_read(&d, 27); }

class DebrisTest : public EffectsTest {
protected:
    Source source{START_Y, START_X};
    void spawn(std::uint32_t word) {
        reg_a6 = source.bytes();
        reg_d0 = word;
        debris_spawn();
    }
    static bool names(const Debris& d, const DebrisFrameList& list) {
        return arcade_long_get(d.frames) == pc_arcade_address_encode(list.data());
    }
};

struct VariantCase {
    std::uint32_t word;
    std::uint16_t flags;
    std::int16_t variant;
    std::size_t pattern;
    bool directed;
};
constexpr VariantCase variant_cases[] = {
    {0x00000400, 0x8000, 4, 1, false},   // below 0x80: random direction, selector = the byte
    {0x00001000, 0x8000, 0x10, 4, false},
    {0x00002400, 0x8000, 4, 1, false},   // bit 5 narrows the direction and is cleared
    {0x0000FB00, 0x8000, -5, 1, true},   // odd: directed, selector NOT b
    {0x0000FA00, 0x8400, -5, 1, true},   // even: narrow, selector (NOT b) & 0xFE, variant b | 1
    {0x0000FF00, 0x8000, -1, 0, true},
    {0x0000EF00, 0x8000, -17, 4, true},
};

TEST_F(DebrisTest, TheVariantByteChoosesFamilyPatternAndStoredVariant) {
    const DebrisFrameList* lists[] = {&debris_pattern_0, &debris_pattern_1, &debris_pattern_2, &debris_pattern_3,
                                      &debris_pattern_4};
    for (const VariantCase& c : variant_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word);
        debris_clear();
        spawn(c.word);
        ASSERT_EQ(cond_flag, 0);
        const Debris& d = g_debris[0];
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(d.variant, c.variant);
        EXPECT_EQ(d.size, c.pattern == 1 ? 0x0418 : 0x0210);
        EXPECT_EQ(d.offset_y, c.pattern == 1 ? -1024 : -512);
        if (c.pattern != 0) {
            EXPECT_TRUE(names(d, *lists[c.pattern]));
        } else {
            EXPECT_TRUE(names(d, debris_pattern_0) || names(d, debris_pattern_2) || names(d, debris_pattern_3) ||
                        names(d, debris_pattern_4));
        }
        EXPECT_EQ(d.x, START_X) << "one piece is not scattered";
        EXPECT_EQ(d.y, START_Y);
        // Palette 0x1E; a piece flying in the second half-turn (direction byte +26 of 128 and up)
        // is drawn mirrored: bit 0x20 of byte +29, the high byte of the attribute word.
        EXPECT_EQ(d.attribute, arcade_byte_read(&d, 26) >= 128 ? 0x201E : 0x001E);
        if (c.directed) {
            EXPECT_EQ(arcade_byte_read(&d, 33), 0x80);
        }
        EXPECT_GE(d.life, 20);
        EXPECT_LE(d.life, 76);
        EXPECT_EQ(d.life % 4, 0);
        EXPECT_EQ((124 - d.frame_offset) % 32, 28) << "start entry 24, 16, 8 or 0";
        EXPECT_EQ(reg_d0, c.word) << "the spawn word is kept";
        EXPECT_EQ(debris_spawn_state, c.word);
    }
}

TEST_F(DebrisTest, SeveralPiecesScatterSidewaysAndDrawTheirOwnFrameLists) {
    spawn(0x00010000);
    ASSERT_EQ(g_debris_count, 2);
    for (const Debris& d : {g_debris[0], g_debris[1]}) {
        EXPECT_EQ(d.flags, 0x8000);
        EXPECT_EQ(d.size, 0x0210);
        EXPECT_GE(speed(d), 26);
        EXPECT_LE(speed(d), 41);
    }
    // The same spawn again from the same draws gives the same pieces; a single piece makes fewer
    // draws (no sideways offset), so its first piece differs in what it drew.
    Debris two[2];
    std::memcpy(two, g_debris, sizeof two);
    debris_clear();
    rng_cursor = 0;
    spawn(0x00010000);
    EXPECT_EQ(std::memcmp(two, g_debris, sizeof two), 0);
    debris_clear();
    rng_cursor = 0;
    spawn(0x00000000);
    EXPECT_EQ(g_debris[0].x, START_X);
    EXPECT_EQ(rng_cursor, 6) << "bit, speed, life, list, start frame, direction";
    rng_cursor = 0;
    debris_clear();
    spawn(0x00010000);
    EXPECT_EQ(rng_cursor, 14) << "each of two pieces also draws its sideways pair";
}

TEST_F(DebrisTest, ThePoolHoldsTenWhileBothSidesPlayOrInTheSecondLoopElseTwenty) {
    struct Case {
        std::uint16_t two_player_game;
        std::uint16_t loop;
        int placed;
    };
    constexpr Case cases[] = {{0, 0, 10}, {1, 0, 20}, {1, 1, 10}, {0, 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.two_player_game << " " << c.loop);
        debris_clear();
        g_two_player_game = c.two_player_game;
        g_loop = c.loop;
        spawn(static_cast<std::uint32_t>(c.placed - 1) << 16);
        EXPECT_EQ(cond_flag, 0);
        EXPECT_EQ(g_debris_count, c.placed);
        EXPECT_EQ(reg_d3 & 0xFFFF, 0xFFFFu);
        reg_d1 = 0x12345678;
        spawn(0x00000400);
        EXPECT_EQ(cond_flag, 1) << "one piece more is refused";
        EXPECT_EQ(reg_d1, 0x0000FFFFu);
        EXPECT_EQ(g_debris_count, c.placed);
        EXPECT_EQ(g_debris[c.placed - 1].flags, 0x8000);
        if (c.placed < 20) {
            EXPECT_EQ(g_debris[c.placed].flags, 0);
        }
    }
}

// In the second loop the update runs the same step over the first ten records: the pieces live,
// move, blink and count exactly as in the first loop, and nothing else is freed.
TEST_F(DebrisTest, TheSecondLoopUpdatesItsPiecesAsTheFirstLoopDoes) {
    struct Run {
        Debris pieces[DEBRIS_COUNT_LIMITED];
        std::int16_t count;
        std::vector<std::size_t> drawn;
    };
    const auto run = [&](std::uint16_t loop) {
        debris_clear();
        frame_counters_reset();
        g_loop = loop;
        g_two_player_game = 0;
        spawn(0x00020400);         // three random-direction pieces
        spawn(0x10000000 | 0xFB00);  // one directed piece
        g_boss_present = 0x0100;
        Run r{};
        for (int update = 0; update < 40; ++update) {
            next_frame();
            debris_update();
            r.drawn.push_back(g_sprite_layer1_used / SPRITE_ENTRY_BYTES);
        }
        std::memcpy(r.pieces, g_debris, sizeof r.pieces);
        r.count = g_debris_count;
        return r;
    };
    const Run first = run(0);
    const Run second = run(1);
    EXPECT_EQ(std::memcmp(first.pieces, second.pieces, sizeof first.pieces), 0);
    EXPECT_EQ(second.count, first.count);
    EXPECT_EQ(second.drawn, first.drawn);
    EXPECT_EQ(second.drawn.front(), 4u);

    // An empty pool stays empty and counted 0.
    debris_clear();
    g_loop = 1;
    for (int update = 0; update < 3; ++update) debris_update();
    EXPECT_EQ(g_debris_count, 0);
}

TEST_F(DebrisTest, RandomDirectionsSkipTheUpperArcAndDirectedOnesSpreadAroundTheirBase) {
    for (unsigned cursor = 0; cursor < 256; ++cursor) {
        SCOPED_TRACE(cursor);
        rng_cursor = static_cast<std::uint16_t>(cursor);
        debris_clear();
        spawn(0x00000400);
        const std::uint8_t d = direction64(g_debris[0]);
        EXPECT_TRUE(d < 22 || d > 42) << int{d};
        EXPECT_EQ((arcade_byte_read(&g_debris[0], 29) & 0x20) != 0, d > 31);

        rng_cursor = static_cast<std::uint16_t>(cursor);
        debris_clear();
        spawn(0x00002400);
        const std::uint8_t narrowed = direction64(g_debris[0]);
        EXPECT_GE(narrowed, 21);
        EXPECT_LE(narrowed, 42);
        EXPECT_EQ(g_debris[0].variant, 4);

        rng_cursor = static_cast<std::uint16_t>(cursor);
        debris_clear();
        spawn(0x1000FB00);
        const std::uint8_t directed = direction64(g_debris[0]);
        EXPECT_GE(directed, 14);
        EXPECT_LE(directed, 17);
        EXPECT_EQ(arcade_byte_read(&g_debris[0], 29) & 0x20, 0);

        debris_clear();
        spawn(0x2800FB00);
        EXPECT_EQ(arcade_byte_read(&g_debris[0], 29) & 0x20, 0x20);
    }
}

// A directed piece under a boss keeps its speed, so its frame steps show directly.
TEST_F(DebrisTest, FastPiecesStepSeveralFrameEntriesPerUpdate) {
    struct Case {
        std::uint8_t speed;
        std::vector<std::uint16_t> offsets;  // before each update
    };
    const Case cases[] = {
        {14, {124, 108, 92, 76}},
        {13, {8, 0, 120, 112}},
        {9, {4, 0, 124, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.speed});
        debris_clear();
        spawn(0x1000FB00);
        g_boss_present = 1;
        Debris& d = g_debris[0];
        arcade_byte_write(&d, 27, c.speed);
        arcade_byte_write(&d, 33, 0);
        d.y = 0x1000;
        d.frame_offset = c.offsets[0];
        for (std::size_t i = 0; i < c.offsets.size(); ++i) {
            EXPECT_EQ(d.frame_offset, c.offsets[i]) << i;
            next_frame();
            debris_update();
            EXPECT_EQ(d.sprite_code, 4927 - c.offsets[i] / 4) << i;
        }
    }
}

TEST_F(DebrisTest, APieceFliesItsLifeThenBlinksAndIsReleasedOnTheThirtiethBlinkUpdate) {
    spawn(0x1000FB00);
    g_boss_present = 1;
    Debris& d = g_debris[0];
    d.life = 20;
    arcade_byte_write(&d, 27, 0);
    d.y = 0x4000;
    for (int update = 1; update <= 50; ++update) {
        next_frame();
        debris_update();
        const bool drawn = g_sprite_layer1_used != 0;
        if (update <= 20) {
            EXPECT_TRUE(drawn) << update;
        } else if (update < 50) {
            EXPECT_EQ(drawn, g_frame_mod2 != 0) << update;
            EXPECT_NE(d.flags, 0) << update;
        } else {
            EXPECT_FALSE(drawn);
            EXPECT_EQ(d.flags, 0);
            EXPECT_EQ(g_debris_count, 0);
        }
    }
}

TEST_F(DebrisTest, APieceOffTheFieldIsReleasedOnlyOnTheNextEighthFrame) {
    spawn(0x0000FB00);
    Debris& d = g_debris[0];
    arcade_byte_write(&d, 27, 0);
    d.x = 0x3C00;  // x + 0x400 = 0x4000: outside
    at_frame(1);
    for (int update = 2; update <= 8; ++update) {
        next_frame();
        debris_update();
        EXPECT_EQ(g_game_frame, update);
        EXPECT_EQ(d.flags == 0, update == 8) << update;
        EXPECT_EQ(g_sprite_layer1_used != 0, update != 8) << update;
    }
    EXPECT_EQ(g_debris_count, 0);
}

TEST_F(DebrisTest, TheUpdateKeepsTheTaskSlotRegister) {
    spawn(0x00030400);
    std::uint8_t slot[80] = {};
    reg_a5 = slot;
    debris_update();
    EXPECT_EQ(reg_a5, slot);
}

}  // namespace debris_test_cases
}  // namespace effects_test
