#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/players.hpp"
#include "game/runtime/arcade_long.hpp"
#include "tests/game/enemies/effects_fixture.hpp"
#include "tests/game/support/direction_vectors.hpp"
#include "tests/game/support/register_image.hpp"

namespace effects_test {
namespace sparks_test_cases {

constexpr std::uint16_t VELOCITY_NONE = 4;

// The codes `first` up, `count` of them, each shown for `updates` updates.
std::vector<std::uint16_t> code_run(std::uint16_t first, int count, int updates = 1) {
    std::vector<std::uint16_t> codes;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < updates; ++i) codes.push_back(static_cast<std::uint16_t>(first + k));
    return codes;
}

class SparksTest : public EffectsTest {
protected:
    Source source{0x3000, 0x2000};
    void SetUp() override {
        EffectsTest::SetUp();
        reg_a6 = source.bytes();
        g_player1[17] = 0;
        g_player2[17] = 0;
    }
    // One shot spark of shot setup 00 (the cursor's next low byte is 0).
    void shot_spark(std::uint16_t code) {
        rng_cursor = 0xFF;
        reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1);
        reg_d0 = code;
        sparks_spawn_for_shot();
    }
    // The codes each update drew, until the spark is released.
    struct Life {
        std::vector<std::uint16_t> codes;
        int released_on = 0;
    };
    static Life run(const Spark& k) {
        Life life;
        for (int update = 1; update <= 100; ++update) {
            next_frame();
            sparks_update();
            if (k.flags == 0) {
                life.released_on = update;
                EXPECT_EQ(g_sprite_sparks_used, 0);
                return life;
            }
            EXPECT_EQ(g_sprite_sparks_used, SPRITE_ENTRY_BYTES);
            life.codes.push_back(sprite_queue_entries(SpriteCategory::sparks)[0].code_low);
        }
        return life;
    }
};

TEST_F(SparksTest, AShotSparkStepsEveryUpdateThroughItsCodesAndEndsOnTheThirtySixth) {
    shot_spark(VELOCITY_NONE);
    ASSERT_EQ(cond_flag, 0);
    const Spark& k = g_sparks[0];
    EXPECT_EQ(k.flags, 0x8000 | VELOCITY_NONE);
    EXPECT_EQ(k.timer_mode, 12);
    EXPECT_EQ(k.frame_offset, 140);
    EXPECT_EQ(k.y, 0x3000 - 512);
    EXPECT_EQ(k.x, 0x2000 - 256);
    const Life life = run(k);
    EXPECT_EQ(life.released_on, 36);
    EXPECT_EQ(life.codes, code_run(5160, 35)) << "5160 to 5194";
    EXPECT_EQ(g_spark_count, 0);
}

TEST_F(SparksTest, ABombSparkStepsOnItsFirstUpdateThenEveryThirdAndEndsOnTheTwentySecond) {
    source.words[1] = 0x6000;
    rng_cursor = 0;
    sparks_spawn_for_bomb();
    ASSERT_EQ(cond_flag, 0);
    const Spark& k = g_sparks[0];
    EXPECT_EQ(k.timer_mode, 0);
    EXPECT_EQ(k.frame_offset, 28);
    EXPECT_EQ(k.attribute & 0xFF, 2) << "player 1's bomb";
    const Life life = run(k);
    EXPECT_EQ(life.released_on, 22);
    std::vector<std::uint16_t> shown;
    for (std::size_t i = 0; i < life.codes.size(); ++i) {
        if (i == 0 || life.codes[i] != life.codes[i - 1]) {
            EXPECT_EQ(i % 3, 0u) << "frames change on updates 1, 4, 7, ...";
            shown.push_back(life.codes[i]);
        }
    }
    EXPECT_EQ(shown.size(), 7u);
}

TEST_F(SparksTest, APlayer2BombThrowsIntoTheSecondHalfWithItsPalette) {
    source.words[1] = 0x6000;
    g_bomb_entities[0] = 0x8080;
    sparks_spawn_for_bomb();
    EXPECT_EQ(g_sparks[0].flags, 0);
    EXPECT_EQ(g_sparks_second_half[0].flags, 0x8000);
    EXPECT_EQ(g_sparks_second_half[0].attribute & 0xFF, 3);
}

TEST_F(SparksTest, EachHalfTakesFifteenWhileBothSidesPlayAndThirtyForOne) {
    for (const std::uint16_t two_player_game : {0, 1}) {
        SCOPED_TRACE(two_player_game);
        sparks_clear();
        g_two_player_game = two_player_game;
        const int limit = two_player_game ? 30 : 15;
        for (int i = 0; i < limit; ++i) {
            sparks_spawn_for_laser_first_half();
            ASSERT_EQ(cond_flag, 0) << i;
        }
        sparks_spawn_for_laser_first_half();
        EXPECT_EQ(cond_flag, 1);
        EXPECT_EQ(g_spark_count, limit);
        EXPECT_EQ(g_sparks_second_half[0].flags, 0);
        sparks_spawn_for_laser_second_half();
        EXPECT_EQ(cond_flag, 0);
        EXPECT_EQ(g_sparks_second_half[0].flags, 0x8000);
    }
}

TEST_F(SparksTest, ATwoSparkRequestMeetingTheLastSlotPlacesOneAndSucceeds) {
    g_two_player_game = 0;
    for (int i = 0; i < 14; ++i) sparks_spawn_for_laser_first_half();
    source.words[13] = 1;  // word +26 non-zero: the first half
    sparks_spawn_for_laser();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_spark_count, 15);
    EXPECT_EQ(g_sparks[14].flags, 0x8000);
    EXPECT_EQ(g_sparks[15].flags, 0);
    source.words[13] = 0;  // word +26 zero: the second half, both placed
    sparks_spawn_for_laser();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_sparks_second_half[0].flags, 0x8000);
    EXPECT_EQ(g_sparks_second_half[1].flags, 0x8000);
}

// A shot's +26 word holds its direction in the low byte (+26) and its speed in the high byte
// (+27): a forward spark flies along the direction (here 64, increasing x), a backward one
// against it, whatever the speed byte says (here 128, which read as a direction is decreasing y).
TEST_F(SparksTest, AForwardSparkFliesAlongTheShotsDirectionAndABackwardOneAgainstIt) {
    constexpr std::uint16_t FORWARD256 = 20, BACKWARD256 = 28;
    struct Case {
        std::uint16_t code;
        int x_sign;
    };
    constexpr Case cases[] = {{FORWARD256, 1}, {BACKWARD256, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (const std::uint16_t cursor : {0x00FF, 0x0010, 0x0037}) {
            sparks_clear();
            source.words[13] = arcade_byte_pair(64, 128);
            rng_cursor = cursor;
            reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1);
            reg_d0 = c.code;
            sparks_spawn_for_shot();
            ASSERT_EQ(cond_flag, 0);
            const Spark& k = g_sparks[0];
            // Within 24 steps of the axis: the x speed outweighs the y speed.
            EXPECT_GT(c.x_sign * k.velocity_x, 0);
            EXPECT_GT(c.x_sign * k.velocity_x, std::abs(k.velocity_y));
            EXPECT_EQ(k.x - (0x2000 - 256), 4 * k.velocity_x) << "the start moves four steps along";
        }
    }
}

TEST_F(SparksTest, TheSecondLoopThrowsNoShotSparks) {
    g_loop = 1;
    rng_cursor = 7;
    reg_save4_d0 = 0x5A5A5A5A;
    shot_spark(VELOCITY_NONE);
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(g_spark_count, 0);
    EXPECT_EQ(rng_cursor, 0xFF) << "no draw";
    EXPECT_EQ(reg_save4_d0, 0x5A5A5A5Au) << "nothing saved";
    sparks_spawn_for_laser_first_half();
    EXPECT_EQ(g_spark_count, 1) << "lasers still do";
}

// The shot setup comes from the cursor's low byte after one step: 16 entries each, setup 07 32.
TEST_F(SparksTest, TheShotSetupFollowsTheCursorsLowByte) {
    struct Case {
        std::uint16_t cursor_before;
        std::uint16_t first_offset;
    };
    constexpr Case cases[] = {{0xFF, 140}, {15, 128}, {0x6F, 56}, {0x8E, 56}, {0x8F, 44},
                              {0xEF, 32}, {0xFE, 32}, {0x0100 | 0x3F, 92},
                              // One entry of each other setup: 02, 03, 05, 06, 09 to 13.
                              {0x1F, 116}, {0x2F, 104}, {0x4F, 80}, {0x5F, 68}, {0x9F, 32},
                              {0xAF, 140}, {0xBF, 116}, {0xCF, 80}, {0xDF, 44}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor_before);
        sparks_clear();
        rng_cursor = c.cursor_before;
        reg_a4 = reinterpret_cast<std::uint8_t*>(g_player2);
        reg_d0 = VELOCITY_NONE;
        sparks_spawn_for_shot();
        EXPECT_EQ(g_sparks_second_half[0].frame_offset, c.first_offset);
    }
}

TEST_F(SparksTest, TheSpawnsGiveBackEveryRegister) {
    const Routine spawns[] = {sparks_spawn_for_laser, sparks_spawn_for_laser_first_half,
                              sparks_spawn_for_laser_second_half, sparks_spawn_for_bomb};
    for (const Routine spawn : spawns) {
        sparks_clear();
        std::uint32_t value = 0x10101010;
        for (const auto& cell : test_support::data_cells) {
            if (std::string_view(cell.name).starts_with("reg_save4")) continue;
            *cell.cell = value += 0x01010101;
        }
        std::uint8_t scratch[8];
        reg_a0 = scratch;
        reg_a1 = scratch + 1;
        reg_a5 = scratch + 5;
        reg_a6 = source.bytes();
        reg_d7 = 0;
        const std::uint32_t d0 = reg_d0, d3 = reg_d3, d5 = reg_d5, d7 = reg_d7;
        spawn();
        EXPECT_EQ(cond_flag, 0);
        EXPECT_EQ(reg_d0, d0);
        EXPECT_EQ(reg_d3, d3);
        EXPECT_EQ(reg_d5, d5);
        EXPECT_EQ(reg_d7, d7);
        EXPECT_EQ(reg_a0, scratch);
        EXPECT_EQ(reg_a1, scratch + 1);
        EXPECT_EQ(reg_a5, scratch + 5);
        EXPECT_EQ(reg_a6, source.bytes());
    }
}

TEST_F(SparksTest, TheSpreadSpanFollowsTheLaserPower) {
    struct Case {
        std::uint16_t power;
        bool player2;
    };
    constexpr Case cases[] = {{0, false}, {8, false}, {8, true}};
    std::vector<std::int16_t> spans;
    for (const Case& c : cases) {
        sparks_clear();
        (c.player2 ? g_player2 : g_player1)[17] = c.power;
        rng_cursor = 0;
        if (c.player2)
            sparks_spawn_for_laser_second_half();
        else
            sparks_spawn_for_laser_first_half();
        const Spark& k = c.player2 ? g_sparks_second_half[0] : g_sparks[0];
        spans.push_back(static_cast<std::int16_t>(k.x - (0x2000 - 256)));
    }
    // The same draws, so the same direction: the sideways move grows with the span (32 to 176).
    EXPECT_NE(spans[0], spans[1]);
    EXPECT_EQ(spans[1], spans[2]);
}

TEST_F(SparksTest, TheUpdateMovesByThePairAndReleasesAtTheFieldsEnds) {
    struct Case {
        std::int16_t y, x, vy, vx;
        bool released;
    };
    constexpr Case cases[] = {
        {0x6FFE, 0x2000, 1, 0, false}, {0x6FFF, 0x2000, 1, 0, true}, {0, 0x2000, -1, 0, true},
        {1, 0x2000, -1, 0, false},     {0x3000, -1, 0, 1, false},    {0x3000, 0x4000, 0, 0x4000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " " << c.x);
        sparks_clear();
        shot_spark(VELOCITY_NONE);
        Spark& k = g_sparks[0];
        k.y = c.y;
        k.x = c.x;
        k.velocity_y = c.vy;
        k.velocity_x = c.vx;
        next_frame();
        sparks_update();
        EXPECT_EQ(k.flags == 0, c.released);
        EXPECT_EQ(g_sprite_sparks_used, c.released ? 0 : SPRITE_ENTRY_BYTES);
        if (c.released) continue;
        const std::uint32_t pair = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(c.y)) << 16) +
                                   static_cast<std::uint16_t>(c.x) +
                                   (static_cast<std::uint32_t>(static_cast<std::uint16_t>(c.vy)) << 16) +
                                   static_cast<std::uint16_t>(c.vx);
        EXPECT_EQ(k.y, static_cast<std::int16_t>(pair >> 16)) << "a carry out of x reaches y";
        const SpriteEntry& s = sprite_queue_entries(SpriteCategory::sparks)[0];
        const auto p = static_cast<std::int32_t>(pair) >> 6;
        EXPECT_EQ(s.position_long, 0x8000 | ((p >> 16) & 0x7FF));
        EXPECT_EQ(s.position_short, 0x8000 | (p & 0x3FF));
        EXPECT_EQ(s.size, 520);
        EXPECT_EQ(s.attribute & 0xDFFF, 30);
    }
}

TEST_F(SparksTest, EverySparkOfBothHalvesIsDrawnIntoTheSparkQueueFromItsStart) {
    for (int i = 0; i < 30; ++i) {
        sparks_spawn_for_laser_first_half();
        sparks_spawn_for_laser_second_half();
    }
    ASSERT_EQ(g_spark_count, 60);
    next_frame();
    g_sprite_sparks_used = 36;
    sparks_update();
    EXPECT_EQ(g_sprite_sparks_used, 60 * SPRITE_ENTRY_BYTES);
}

// A laser spark takes the low byte of the source's word +28 as its attribute, and bit 13 when
// the spawn's bit draw gives 0: the cursor at 0 draws entry 1 (16, even: bit 0), at 2 entry 3
// (233, odd: bit 1).
TEST_F(SparksTest, ALaserSparkTakesTheSourcesAttributeAndBit13ByItsDraw) {
    struct Case {
        std::uint16_t cursor, attribute;
    };
    constexpr Case cases[] = {{0, 0x2025}, {2, 0x0025}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        sparks_clear();
        source.words[14] = arcade_byte_pair(0x25, 0x60);  // the low byte 0x25
        rng_cursor = c.cursor;
        sparks_spawn_for_laser_first_half();
        EXPECT_EQ(g_sparks[0].attribute, c.attribute);
    }
}

// The entry of the 64-step random direction table that a spawn draws. Its values (-6 to 6) are
// the program's own, not fixed here: a direction taken from the table is worked out with the
// entry it names, whatever that is.
int random_dir64(std::size_t entry) { return spark_random_dirs64.at(entry); }

// A shot spark's speed is the masked draw + 8, at most 36: setup 00 by the cursor's first step,
// the bit by the second, its speed by the third, the direction entry by the fourth. Cursor 0xFF:
// masked entry 2 = 53, 61 capped to 36, direction entry 3; cursor 0: masked entry 3 = 22, 30,
// direction entry 4. The sideways routine (code 24) draws the entry, which moves the cursor, and
// flies at the source's byte +26 plus 32 (64 steps): +26 = 40 gives 8, 256-step 32, unit pair
// (125, 84): (125 x 36 >> 4, 84 x 36 >> 4) = (281, 189) at 36, (234, 157) at 30. The random
// routine (code 8) flies at the drawn entry (AND 63). Either start moves by four steps of that
// velocity.
TEST_F(SparksTest, AShotSparksSpeedIsTheMaskedDrawPlus8AtMost36) {
    constexpr std::uint16_t RANDOM64 = 8, SIDEWAYS64 = 24;
    struct Case {
        std::uint16_t code, cursor;
        int speed;
        std::size_t entry;  // the direction entry drawn
        int vy, vx;         // worked out for the sideways routine
    };
    constexpr Case cases[] = {
        {SIDEWAYS64, 0xFF, 36, 3, 281, 189},
        {SIDEWAYS64, 0x00, 30, 4, 234, 157},
        {RANDOM64, 0xFF, 36, 3, 0, 0},
        {RANDOM64, 0x00, 30, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << ", cursor " << c.cursor);
        sparks_clear();
        source.words[13] = arcade_byte_pair(40, 0);  // byte +26 = 40
        rng_cursor = c.cursor;
        reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1);
        reg_d0 = c.code;
        sparks_spawn_for_shot();
        const Spark& k = g_sparks[0];
        ASSERT_EQ(k.frame_offset, 140) << "setup 00";
        test_support::UnitPair v{c.vy, c.vx};
        if (c.code == RANDOM64) v = test_support::velocity64(random_dir64(c.entry) & 63, c.speed);
        EXPECT_EQ(k.velocity_y, v.along);
        EXPECT_EQ(k.velocity_x, v.across);
        EXPECT_EQ(k.y, 0x3000 - 512 + 4 * v.along);
        EXPECT_EQ(k.x, 0x2000 - 256 + 4 * v.across);
        EXPECT_EQ(rng_cursor, static_cast<std::uint16_t>((c.cursor + 4) & 0xFF));
    }
}

// A forward 64-step spark flies along the source's byte +26 taken as a 64-step direction (16:
// across the field, increasing x) plus the random entry the cursor's fourth step draws (entry 3
// from 0xFF), at the capped speed 36 (with a zero entry: vx = 119 x 36 >> 4 = 267, vy = 0).
TEST_F(SparksTest, AForward64SparkFliesAlongTheSourcesDirection) {
    constexpr std::uint16_t FORWARD64 = 16;
    source.words[13] = arcade_byte_pair(16, 0);
    rng_cursor = 0xFF;
    reg_a4 = reinterpret_cast<std::uint8_t*>(g_player1);
    reg_d0 = FORWARD64;
    sparks_spawn_for_shot();
    const Spark& k = g_sparks[0];
    const test_support::UnitPair v = test_support::velocity64((16 + random_dir64(3)) & 63, 36);
    EXPECT_EQ(k.velocity_y, v.along);
    EXPECT_EQ(k.velocity_x, v.across);
    EXPECT_EQ(k.x, 0x2000 - 256 + 4 * v.across);
    EXPECT_EQ(k.y, 0x3000 - 512 + 4 * v.along);
}

// A laser spark's spread: with the cursor at 0 the unsigned draw (entry 2, 118) keeps the base 24,
// so the 64-step direction is 24 plus the random entry 3, its speed the masked draw (entry 4, 2)
// + 4 = 6 moves y once, and x moves once by the x part of the span of the laser power: 32, 64,
// 96, 128, 176 for 0 to 8.
TEST_F(SparksTest, ALaserSparksSpreadMovesXByTheSpanOfTheLaserPower) {
    constexpr int spans[5] = {32, 64, 96, 128, 176};
    for (std::uint16_t power = 0; power <= 8; power += 2) {
        SCOPED_TRACE(power);
        sparks_clear();
        g_player1[17] = power;
        rng_cursor = 0;
        sparks_spawn_for_laser_first_half();
        const Spark& k = g_sparks[0];
        const int direction = (24 + random_dir64(3)) & 63;
        const test_support::UnitPair v = test_support::velocity64(direction, 6);
        EXPECT_EQ(k.velocity_y, v.along);
        EXPECT_EQ(k.velocity_x, v.across);
        EXPECT_EQ(k.y, 0x3000 - 512 + v.along);
        EXPECT_EQ(k.x, 0x2000 - 256 + test_support::velocity64(direction, spans[power / 2]).across);
    }
    g_player1[17] = 0;
}

// A bomb spark starts (-1024, -768) from the source, then its spread: the cursor at 0xFF draws
// setup 0 (entry 0 of the 0-2 draws), the unsigned byte 118 (entry 2: base 24, plus the random
// entry 3), the masked 2 (entry 4: speed 6); y moves once by the velocity, x by the x part of
// speed 192. It shows the seven
// codes of its frame list from the seventh entry up, each for three updates: setup 0's list falls
// from 2519, so 2512 to 2518; setup 1 (cursor 1: entry 2 of the 0-2 draws) 2520 to 2526 from
// 2527; setup 2 (cursor 0) 2528 to 2534 from 2535.
TEST_F(SparksTest, ABombSparksPlaceAndCodesFollowItsSetup) {
    struct Case {
        std::uint16_t cursor;
        std::uint16_t first_code;
    };
    constexpr Case cases[] = {{0xFF, 2512}, {1, 2520}, {0, 2528}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        sparks_clear();
        source.words[1] = 0x6000;
        rng_cursor = c.cursor;
        sparks_spawn_for_bomb();
        EXPECT_EQ(g_spark_count, 1) << "one spark a bomb spawn";
        const Spark& k = g_sparks[0];
        if (c.cursor == 0xFF) {
            const int direction = (24 + random_dir64(3)) & 63;
            EXPECT_EQ(k.y, 0x6000 - 1024 + test_support::velocity64(direction, 6).along);
            EXPECT_EQ(k.x, 0x2000 - 768 + test_support::velocity64(direction, 192).across);
        }
        const Life life = run(k);
        EXPECT_EQ(life.released_on, 22);
        EXPECT_EQ(life.codes, code_run(c.first_code, 7, 3));
    }
}

// A laser spark (mode 4, frame timers 0) steps its frame on every update from offset 140 of its
// list, which falls from 5123: codes 5088 to 5122, released on the 36th update. The cursor at 0
// gives it the slow speed 6.
TEST_F(SparksTest, ALaserSparkStepsEveryUpdateThroughItsCodes) {
    rng_cursor = 0;
    sparks_spawn_for_laser_first_half();
    const Spark& k = g_sparks[0];
    EXPECT_EQ(k.timer_mode, 4);
    const Life life = run(k);
    EXPECT_EQ(life.released_on, 36);
    EXPECT_EQ(life.codes, code_run(5088, 35)) << "5088 to 5122";
}

}  // namespace sparks_test_cases
}  // namespace effects_test
