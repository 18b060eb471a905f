/*
 * Checks how wrecks are made, refused, scrolled, animated, released and drawn. Spawn calls take
 * their inputs in the global registers (reg_d0 the kind's code, reg_d2 the position or offset) and
 * answer through cond_flag, the g_wrecks records and g_wreck_count. Tests of the limits place live
 * wrecks first, then try one more with g_loop, g_stage or the boss word changed. Tests of motion
 * call next_frame before each wrecks_update, since release and animation depend on the frame
 * number.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "tests/game/enemies/effects_fixture.hpp"

namespace effects_test {
namespace wrecks_test_cases {

// Codes are four times the kind number, and a live record's flags hold the code with 0x8000 added:
// kind 3 is 0x0C and gives 0x800C.
constexpr std::uint32_t KIND0 = 0, KIND1 = 4;

class WrecksTest : public EffectsTest {
protected:
    // A wreck of `code` at (y, x), drawn on layer 1; true when one was made.
    static bool wreck_at(std::uint32_t code, std::int16_t y, std::int16_t x) {
        // A refusal for crowding also leaves cond_flag at 0, so only the count tells whether a
        // wreck was made. A full pool sets cond_flag to 1 and would fail the expectation below, so
        // that case has to call wreck_spawn_b directly.
        const std::int16_t before = g_wreck_count;
        reg_d0 = code;
        reg_d1 = 0;
        // y fills the high half and x the low half. The casts to 16 bits keep a negative x from
        // spreading its sign over y.
        reg_d2 = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(y)) << 16) | static_cast<std::uint16_t>(x);
        wreck_spawn_b();
        EXPECT_EQ(cond_flag, 0);
        EXPECT_EQ(reg_d0, code);
        return g_wreck_count == before + 1;
    }
};

TEST_F(WrecksTest, AWreckAtTheXOfTwoLiveWrecksIsNotMade) {
    ASSERT_TRUE(wreck_at(KIND0, 0x3000, 0x2000));
    EXPECT_TRUE(wreck_at(KIND0, 0x1000, 0x2000)) << "one live wreck at this x is allowed";
    // Records fill in order, so the third is the next free one. A refused spawn leaves it free but
    // still returns its address in reg_a0.
    const Wreck& third = g_wrecks[2];
    EXPECT_FALSE(wreck_at(KIND0, 0x5000, 0x2000));
    EXPECT_EQ(third.flags, 0);
    EXPECT_EQ(reinterpret_cast<const Wreck*>(reg_a0), &third);
    // One unit to the side is enough, because the limit counts equal x values and the live wrecks
    // are at least 0x2000 away in y.
    EXPECT_TRUE(wreck_at(KIND0, 0x5000, 0x2001));
}

TEST_F(WrecksTest, AWreckNearALiveOneIsNotMade) {
    struct Case {
        std::uint16_t loop;
        std::uint32_t live_code;
        std::int16_t dx;
        bool made;
    };
    // The live wreck's kind sets the distance, as the new one is kind 0 throughout: 2048 units, or
    // 2560 beside a live kind 1 in the second loop. A gap of exactly the limit is allowed.
    constexpr Case cases[] = {
        {0, KIND0, 2047, false}, {0, KIND0, 2048, true},  {0, KIND1, 2048, true},
        {1, KIND0, 2048, true},  {1, KIND1, 2559, false}, {1, KIND1, 2560, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loop << " " << c.live_code << " " << c.dx);
        wrecks_clear();
        g_loop = 0;
        ASSERT_TRUE(wreck_at(c.live_code, 0x3000, 0x2000));
        g_loop = c.loop;
        EXPECT_EQ(wreck_at(KIND0, 0x3000, static_cast<std::int16_t>(0x2000 + c.dx)), c.made);
    }
}

TEST_F(WrecksTest, TheSecondLoopAllowsTenKindOneWrecksInAll) {
    g_loop = 1;
    // A spacing of 0x0B00 = 2816 exceeds the widest distance limit, 2560, so only the count can
    // refuse a wreck here. The largest x used, 11 * 0x0B00 = 30976, still fits a signed 16-bit
    // value.
    for (std::int16_t i = 0; i < 9; ++i) ASSERT_TRUE(wreck_at(KIND1, 0x3000, static_cast<std::int16_t>(i * 0x0B00)));
    EXPECT_TRUE(wreck_at(KIND1, 0x3000, 9 * 0x0B00)) << "the tenth, itself included";
    EXPECT_FALSE(wreck_at(KIND1, 0x3000, 10 * 0x0B00)) << "an eleventh";
    EXPECT_TRUE(wreck_at(KIND0, 0x3000, 10 * 0x0B00)) << "a wreck of another kind still fits";
    g_loop = 0;
    EXPECT_TRUE(wreck_at(KIND1, 0x3000, 11 * 0x0B00)) << "the first loop does not count them";
}

TEST_F(WrecksTest, TheFinalStagesBossPhaseSkipsTheCrowdingCheck) {
    ASSERT_TRUE(wreck_at(KIND0, 0x3000, 0x2000));
    g_stage = 4;
    g_boss_present = 0x4000;
    EXPECT_TRUE(wreck_at(KIND0, 0x3000, 0x2000));
    g_boss_present = 0x0040;
    EXPECT_FALSE(wreck_at(KIND0, 0x3000, 0x2000)) << "the flag is bit 6 of the second byte";
    g_stage = 3;
    g_boss_present = 0x4000;
    EXPECT_FALSE(wreck_at(KIND0, 0x3000, 0x2000));
}

TEST_F(WrecksTest, BothSidesPlayingLeaveFifteenRecords) {
    struct Case {
        std::uint16_t two_player_game, loop;
        int usable;
    };
    // Of these cases, only a two-player game in the first loop gets all 30 records.
    constexpr Case cases[] = {{0, 0, 15}, {1, 0, 30}, {1, 1, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usable);
        wrecks_clear();
        g_two_player_game = c.two_player_game;
        g_loop = c.loop;
        // The grid keeps the crowding rules out of the way: rows and columns lie about 0x0B00
        // apart, and adding i % 6 to x keeps a column's six wrecks from sharing one x. For i = 8,
        // y is 0x1600 and x is 0x0B02.
        for (int i = 0; i < c.usable; ++i)
            ASSERT_TRUE(wreck_at(KIND0, static_cast<std::int16_t>(i % 6 * 0x0B00),
                                 static_cast<std::int16_t>(i / 6 * 0x0B00 + i % 6)));
        reg_d0 = KIND0;
        reg_d2 = 0x10001000;
        // A marker value, to show that the failed spawn overwrites the whole register. The spot
        // asked for is also crowded, yet the full pool is what gets reported.
        reg_d3 = 0x12345678;
        wreck_spawn_b();
        EXPECT_EQ(cond_flag, 1);
        EXPECT_EQ(reg_d3, 0x0000FFFFu);
        EXPECT_EQ(g_wreck_count, c.usable);
    }
}

// The one that stays is drawn on (at x 0x1000 - 512, short-axis pixel 0x38) also when the freed
// record lies before it.
TEST_F(WrecksTest, AWreckBelowItsReleaseLineGoesOnTheNextEighthFrame) {
    for (const bool goes_first : {false, true}) {
        SCOPED_TRACE(goes_first);
        wrecks_clear();
        at_frame(2);
        // The wreck that goes starts at -1025, one unit past kind 0's release line of -1024, and
        // the other stays above it.
        const std::int16_t first_y = goes_first ? -1025 : -1000, second_y = goes_first ? -1000 : -1025;
        ASSERT_TRUE(wreck_at(KIND0, first_y, goes_first ? 0x3000 : 0x1000));
        ASSERT_TRUE(wreck_at(KIND0, second_y, goes_first ? 0x1000 : 0x3000));
        const Wreck& stays = g_wrecks[goes_first ? 1 : 0];
        const Wreck& goes = g_wrecks[goes_first ? 0 : 1];
        EXPECT_EQ(goes.release_line, -1024);
        for (int update = 3; update <= 9; ++update) {
            next_frame();
            wrecks_update();
            EXPECT_EQ(g_game_frame, update);
            // The line is tested on frames divisible by 8, so the wreck lives on through frames 3
            // to 7 and is freed on 8, when it is no longer drawn either.
            EXPECT_EQ(goes.flags == 0, update >= 8) << update;
            EXPECT_EQ(g_sprite_layer1_used / SPRITE_ENTRY_BYTES, update >= 8 ? 1u : 2u) << update;
        }
        ASSERT_EQ(g_sprite_layer1_used, SPRITE_ENTRY_BYTES);
        // 0x1000 - 512 = 3584, and 3584 / 64 = 56 = 0x38.
        EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer1)[0].position_short, 0x8038);
        EXPECT_NE(stays.flags, 0);
        EXPECT_EQ(g_wreck_count, 1);
    }
}

TEST_F(WrecksTest, FramesCycleBackwardsOneStepEverySecondFrame) {
    ASSERT_TRUE(wreck_at(KIND0, 0x3000, 0x2000));
    Wreck& w = g_wrecks[0];
    // The spawn picks the starting offset from the random table, so the test fixes it. Offsets
    // fall by 4 and wrap from 0 to 12, the restart value.
    w.frame_offset = 8;
    std::vector<std::uint16_t> offsets;
    for (int update = 0; update < 10; ++update) {
        next_frame();
        wrecks_update();
        offsets.push_back(w.frame_offset);
    }
    EXPECT_EQ(offsets, (std::vector<std::uint16_t>{8, 4, 4, 0, 0, 12, 12, 8, 8, 4}));
}

TEST_F(WrecksTest, ASetUpWreckTakesItsSetupsWordsAndFollowsTheGroundAndTheSideScroll) {
    Source tank{0x2800, 0x1800};
    reg_a6 = tank.bytes();
    reg_d0 = 0x0C;  // kind 3
    reg_d1 = 8;
    // For wreck_spawn_a this is an offset from the source in reg_a6: 0x2800 + 0x0100 = 0x2900 and
    // 0x1800 + 0x0010 = 0x1810.
    reg_d2 = 0x01000010;
    wreck_spawn_a();
    ASSERT_EQ(g_wreck_count, 1);
    Wreck& w = g_wrecks[0];
    EXPECT_EQ(w.flags, 0x800C);
    EXPECT_EQ(w.y, 0x2900);
    EXPECT_EQ(w.x, 0x1810);
    EXPECT_EQ(w.offset_y, -3072);
    EXPECT_EQ(w.offset_x, -2304);
    EXPECT_EQ(w.size, 0x0C48);
    EXPECT_EQ(w.setup_word4, 2);
    EXPECT_EQ(w.release_line, -6144);
    EXPECT_EQ(arcade_byte_read(&w, 31), 8);
    EXPECT_EQ(arcade_byte_read(&w, 28), 0x1E);
    EXPECT_EQ(w.frame_offset % 4, 0);
    // A spawn starts at offset 0, 4 or 8; 12 is reached only by cycling.
    EXPECT_LE(w.frame_offset, 8);
    EXPECT_GE(w.sprite_code, 4848);
    EXPECT_LE(w.sprite_code, 4859);
    wrecks_clear();
    reg_d0 = 0;
    reg_d1 = 0;
    wreck_spawn();
    EXPECT_EQ(g_wrecks[0].y, 0x2800);
    EXPECT_EQ(g_wrecks[0].x, 0x1800);
    // The ground shift is added to y, while the side scroll step is subtracted from x.
    g_layer_b_shift = static_cast<std::uint16_t>(-32);
    g_side_scroll_step = 64;
    next_frame();
    wrecks_update();
    EXPECT_EQ(g_wrecks[0].y, 0x2800 - 32);
    EXPECT_EQ(g_wrecks[0].x, 0x1800 - 64);
    EXPECT_EQ(g_sprite_layer1_used, SPRITE_ENTRY_BYTES);
}

// Each kind's set-up words, and the frame its draws pick: the cursor before the spawn sets the
// mirror bit (entry c + 1 of the 0/1 table), the frame offset (4 x entry c + 2 of the 0..2 table)
// and the frame list (entry c + 3 of the 0..2 table); a list's four codes fall by one from its
// first.
TEST_F(WrecksTest, EachKindsSetupAndTheFrameItsDrawsPick) {
    struct Kind {
        std::uint16_t word0;
        std::int16_t offset_y, offset_x;
        std::uint16_t size, word4;
        std::int16_t release_line;
        std::uint16_t firsts[3];
    } const kinds[] = {
        {0x8000, -512, -512, 0x0210, 1, -1024, {4887, 4891, 4895}},
        {0x8004, -1536, -1024, 0x0620, 1, -3072, {4875, 4879, 4879}},
        {0x8008, -2048, -1536, 0x0830, 2, -4096, {4863, 4867, 4871}},
        {0x800C, -3072, -2304, 0x0C48, 2, -6144, {4851, 4855, 4859}},
    };
    struct Draws {
        std::uint16_t cursor;
        std::uint8_t mirror;
        std::uint16_t frame_offset;
        std::size_t list;
    } const draws[] = {
        {0, 0x20, 4, 0},  // entries 1, 2, 3: 16 & 1 = 0; 1; 0
        {1, 0x20, 0, 2},  // entries 2, 3, 4: 118 & 1 = 0; 0; 2
        {2, 0x00, 8, 1},  // entries 3, 4, 5: 233 & 1 = 1; 2; 1
    };
    for (std::uint32_t kind = 0; kind < 4; ++kind) {
        const Kind& k = kinds[kind];
        for (const Draws& d : draws) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " cursor " << d.cursor);
            // Every round spawns at the same spot, so a wreck left over would get the next one
            // refused.
            wrecks_clear();
            rng_cursor = d.cursor;
            ASSERT_TRUE(wreck_at(4 * kind, 0x3000, 0x2000));
            const Wreck& w = g_wrecks[0];
            EXPECT_EQ(w.flags, k.word0);
            EXPECT_EQ(w.offset_y, k.offset_y);
            EXPECT_EQ(w.offset_x, k.offset_x);
            EXPECT_EQ(w.size, k.size);
            EXPECT_EQ(w.setup_word4, k.word4);
            EXPECT_EQ(w.frame_restart, 12);
            EXPECT_EQ(w.release_line, k.release_line);
            EXPECT_EQ(arcade_byte_read(&w, 28), 0x1E);
            EXPECT_EQ(arcade_byte_read(&w, 29), d.mirror);
            EXPECT_EQ(w.frame_offset, d.frame_offset);
            EXPECT_EQ(w.sprite_word, 0);
            // For kind 3 at cursor 2, list 1 starts at 4855 and offset 8 is two steps on, giving
            // 4853.
            EXPECT_EQ(w.sprite_code, k.firsts[d.list] - d.frame_offset / 4);
        }
    }
}

}  // namespace wrecks_test_cases
}  // namespace effects_test
