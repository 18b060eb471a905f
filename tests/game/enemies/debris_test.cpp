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

// From a set cursor the spawn's draws are, in order: the unused bit, the speed byte, the life, the
// start entry (pattern 0 draws its list first) and the direction (a directed piece: the speed
// spread, then the turn). Each row's values are worked out from the written random tables.
struct SetDrawCase {
    std::uint16_t cursor;
    std::uint32_t word;
    std::uint16_t flags;
    std::uint8_t speed;
    std::uint16_t life;
    std::uint16_t frame_offset;
    std::uint8_t direction;  // byte +26, 256 steps
    std::uint16_t attribute;
};
constexpr SetDrawCase set_draw_cases[] = {
    // unsigned 124: speed 12 + 26; signed 6: life 72; 0..3 draw 0: entry 24; masked 42 is in the
    // upper arc: (42 + 32) & 63 = 10.
    {5, 0x00000400, 0x8000, 38, 72, 96, 40, 0x001E},
    // unsigned 112: speed 0 + 26; signed 5: life 68; 0..3 draw 2: entry 8; masked 22: 54, the
    // second half-turn.
    {110, 0x00000400, 0x8000, 26, 68, 32, 216, 0x201E},
    // Bit 5 narrows 10 to ((10 + 22) / 2 & 31) + 21 = 37.
    {5, 0x00002400, 0x8000, 38, 72, 96, 148, 0x201E},
    // Directed, base 16: unsigned 233 gives 35, spread 135 & 15 = 7 adds 7; signed -7 turns by -2.
    {1, 0x1000FB00, 0x8000, 42, 68, 32, 56, 0x001E},
    // Narrow, base 40: unsigned 37 gives 31, then 31 - 8 + 12 / 2; signed 6 turns by +1 to 41.
    {2, 0x2800FA00, 0x8400, 29, 36, 96, 164, 0x201E},
};

TEST_F(DebrisTest, SetDrawsGiveTheExactSpeedLifeStartEntryAndDirection) {
    for (const SetDrawCase& c : set_draw_cases) {
        SCOPED_TRACE(testing::Message() << c.cursor << " " << std::hex << c.word);
        debris_clear();
        rng_cursor = c.cursor;
        spawn(c.word);
        const Debris& d = g_debris[0];
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(speed(d), c.speed);
        EXPECT_EQ(d.life, c.life);
        EXPECT_EQ(d.frame_offset, c.frame_offset);
        EXPECT_EQ(arcade_byte_read(&d, 26), c.direction);
        EXPECT_EQ(d.attribute, c.attribute);
    }
}

// One update of a piece set to a speed and direction (256 steps) at a game frame: its speed after
// the decay and how far it moved. Direction 0x20 has the unit pair (125, 84), so at speed s it
// steps (125 s >> 4, 84 s >> 4); a random piece keeps 3/4 of the short step and falls back by
// 2 s - 88; a directed piece rises by byte +33 (0x80) under a boss, else by 32.
struct MotionCase {
    std::uint32_t word;
    bool boss;
    std::uint16_t frame;
    std::uint8_t speed, direction;
    std::uint8_t speed_after;
    int dy, dx;
};
constexpr MotionCase motion_cases[] = {
    {0x00000400, false, 1, 16, 0x20, 16, 125 + 32 - 88, 84 - 21},  // above 8: odd frames keep it
    {0x00000400, false, 2, 16, 0x20, 15, 117 + 30 - 88, 78 - 19},  // even frames take one off
    {0x00000400, false, 1, 8, 0x20, 8, 62 + 16 - 88, 42 - 10},     // 6 to 8: only multiples of 4
    {0x00000400, false, 4, 8, 0x20, 7, 54 + 14 - 88, 36 - 9},
    {0x00000400, false, 2, 5, 0xA0, 5, -39 + 10 - 88, -26 + 7},    // 5: never; third quarter
    {0x00000400, false, 1, 0, 0x20, 0, -88, 0},                    // no speed: only the fall
    {0x0000FB00, true, 2, 16, 0x20, 16, 125 - 0x80, 84},           // under a boss: no decay
    {0x0000FB00, false, 2, 16, 0x20, 15, 117 - 32, 78},
};

TEST_F(DebrisTest, OneUpdateMovesAPieceBySpeedDirectionAndItsFamilysFall) {
    for (const MotionCase& c : motion_cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << std::dec << " frame " << c.frame << " speed "
                                        << int{c.speed});
        debris_clear();
        spawn(c.word);
        Debris& d = g_debris[0];
        arcade_byte_write(&d, 26, c.direction);
        arcade_byte_write(&d, 27, c.speed);
        g_boss_present = c.boss ? 1 : 0;
        at_frame(c.frame);
        debris_update();
        EXPECT_EQ(speed(d), c.speed_after);
        EXPECT_EQ(d.y - START_Y, c.dy);
        EXPECT_EQ(d.x - START_X, c.dx);
    }
}

// Each pattern's image and frame list, drawn from a piece at rest (speed 0: it only falls 88) on
// entry 0 and then on the entry the restart gives, 31; pattern 0 draws one of four lists. The
// larger image starts one unit short of a whole pixel across, so the last unit of its offset
// shows.
struct PatternCase {
    std::uint16_t cursor;
    std::uint32_t word;
    std::int16_t x;
    std::uint16_t first_code, restart_code;
    std::uint16_t size;
    int drawn_long, drawn_short;  // pixels: (0x3000 - 88 + offset) / 64, (x + offset) / 64
};
constexpr PatternCase pattern_cases[] = {
    {60, 0x00000000, 0x2000, 5055, 5024, 0x0210, 182, 120},  // list draw 0: the first list
    {61, 0x00000000, 0x2000, 5023, 4992, 0x0210, 182, 120},  // list draw 2
    {62, 0x00000000, 0x2000, 4959, 4928, 0x0210, 182, 120},  // list draw 1
    {63, 0x00000000, 0x2000, 4991, 4960, 0x0210, 182, 120},  // list draw 3
    {0, 0x00000400, 0x1FFF, 4927, 4896, 0x0418, 174, 115},   // (0x1FFF - 768) / 64 = 115 + 63/64
    {0, 0x00000800, 0x2000, 4959, 4928, 0x0210, 182, 120},
    {0, 0x00000C00, 0x2000, 5023, 4992, 0x0210, 182, 120},
    {0, 0x00001000, 0x2000, 4991, 4960, 0x0210, 182, 120},
};

TEST_F(DebrisTest, EachPatternDrawsItsImageAndItsFrameList) {
    for (const PatternCase& c : pattern_cases) {
        SCOPED_TRACE(testing::Message() << c.cursor << " " << std::hex << c.word);
        debris_clear();
        source.words[2] = static_cast<std::uint16_t>(c.x);
        rng_cursor = c.cursor;
        spawn(c.word);
        Debris& d = g_debris[0];
        arcade_byte_write(&d, 27, 0);
        d.frame_offset = 0;
        at_frame(1);
        sprite_lists_reset();
        debris_update();
        ASSERT_EQ(g_sprite_layer1_used, SPRITE_ENTRY_BYTES);
        const SpriteEntry first = sprite_queue_entries(SpriteCategory::layer1)[0];
        EXPECT_EQ(first.code_high, 0);
        EXPECT_EQ(first.code_low, c.first_code);
        EXPECT_EQ(first.size, c.size);
        EXPECT_EQ(first.position_long & 0x7FF, c.drawn_long);
        EXPECT_EQ(first.position_short & 0x3FF, c.drawn_short);
        next_frame();
        debris_update();
        ASSERT_EQ(g_sprite_layer1_used, SPRITE_ENTRY_BYTES);
        EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer1)[0].code_low, c.restart_code);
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

// On a check frame a directed piece under a boss is released from y 0x7000 down, taken unsigned
// (so also above the top); with no boss the field line is y 0x7600.
TEST_F(DebrisTest, UnderABossADirectedPieceIsReleasedFromTheBottomEdgeOfThePicture) {
    struct Case {
        bool boss;
        std::int16_t y;  // after the update's rise
        bool released;
    };
    constexpr Case cases[] = {
        {true, 0x6FFF, false}, {true, 0x7000, true}, {true, -0x0100, true}, {false, 0x7000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.boss << " " << std::hex << c.y);
        debris_clear();
        spawn(0x0000FB00);
        Debris& d = g_debris[0];
        arcade_byte_write(&d, 27, 0);
        d.y = static_cast<std::int16_t>(c.y + (c.boss ? 0x80 : 32));
        g_boss_present = c.boss ? 1 : 0;
        at_frame(8);
        sprite_lists_reset();
        debris_update();
        EXPECT_EQ(d.flags == 0, c.released);
        EXPECT_EQ(d.y, c.y);
        EXPECT_EQ(g_sprite_layer1_used, c.released ? 0 : SPRITE_ENTRY_BYTES);
    }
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
