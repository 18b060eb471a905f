// Items: the pools and their refusal when full, the walk over exactly the live records, the
// power-up's bounce, the bomb item's circle, the hyper items' path, their turn into a score
// pickup and their owner's take, the extend, and the taken and refused takes with their scores.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/stage_clear.hpp"
#include "game/runtime/video/sprite_entry.hpp"
#include "tests/game/play/pickups_fixture.hpp"

namespace items_test_cases {

class Items : public PickupsTest {
protected:
    static std::uint8_t* spawn_item(std::uint16_t code, std::uint16_t y, std::uint16_t x) {
        Source source{y, x};
        reg_a6 = source.bytes();
        reg_d0 = code;
        item_spawn();
        if (cond_flag) return nullptr;
        return reg_a0 - 32;
    }
    static std::uint16_t word(const std::uint8_t* r, std::size_t off) { return arcade_word_read(r, off); }
    static void touch(std::uint8_t* r, std::uint16_t bit) {
        arcade_word_write(r, it::flags, static_cast<std::uint16_t>(word(r, it::flags) | bit));
    }
    static void run(std::uint16_t frame) {
        frame_set(frame);
        sprite_lists_reset();
        items_update();
    }
    static std::size_t items_drawn() { return g_sprite_items_used / SPRITE_ENTRY_BYTES; }
};

TEST_F(Items, ANinthPowerUpIsRefused) {
    for (int i = 0; i < 8; ++i) ASSERT_NE(spawn_item(ITEM_POWER_UP, 0x3000, 0x1000), nullptr);
    reg_d1 = 0x1111;
    EXPECT_EQ(spawn_item(ITEM_POWER_UP, 0x3000, 0x1000), nullptr);
    EXPECT_EQ(reg_d2, 0x0000FFFFu);
    EXPECT_EQ(reg_d0, ITEM_POWER_UP);
    EXPECT_EQ(reg_d1, 0x1111u);
    EXPECT_EQ(g_item_count, 8);
    EXPECT_NE(spawn_item(ITEM_BOMB, 0x3000, 0x1000), nullptr) << "each code has its own pool";
}

TEST_F(Items, TheCodesFillTheirPools) {
    struct Case {
        std::uint16_t code;
        const Item* pool;
        std::uint16_t box_long, box_short;  // the hit box's extents along each axis, both ways
    };
    const Case cases[] = {{ITEM_POWER_UP, g_items, 1536, 1280},          {ITEM_MAX_POWER_UP, g_items_max_powerup, 1536, 1792},
                          {ITEM_BOMB, g_items_bomb, 1536, 1280},         {ITEM_HYPER_P1, g_items_hyper_p1, 1536, 1280},
                          {ITEM_HYPER_P2, g_items_hyper_p2, 1536, 1280}, {ITEM_EXTEND, g_item_extend, 1536, 1280},
                          {24, g_item_extend, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SetUp();
        std::uint8_t* r = spawn_item(c.code, 0x3000, 0x1000);
        EXPECT_EQ(r, reinterpret_cast<const std::uint8_t*>(c.pool));
        EXPECT_EQ(word(r, it::flags), 0x8000 + c.code);
        EXPECT_EQ(word(r, it::y), 0x3000);
        EXPECT_EQ(word(r, 16), c.box_long);
        EXPECT_EQ(word(r, 18), c.box_long);
        EXPECT_EQ(word(r, 20), c.box_short);
        EXPECT_EQ(word(r, 22), c.box_short);
        reg_d0 = c.code;
        item_pool_for_kind();
        EXPECT_EQ(reg_a0, reinterpret_cast<const std::uint8_t*>(c.pool));
    }
}

TEST_F(Items, TheWalkHandlesExactlyTheLiveRecords) {
    spawn_item(ITEM_POWER_UP, 0x3000, 0x1000);
    std::uint8_t* second = spawn_item(ITEM_POWER_UP, 0x3000, 0x1400);
    std::uint8_t* extend = spawn_item(ITEM_EXTEND, 0x3000, 0x1800);
    reg_a6 = second;
    item_release();
    EXPECT_EQ(g_item_count, 2);
    run(1);
    EXPECT_EQ(items_drawn(), 2u);
    EXPECT_NE(word(extend, it::flags) & ITEM_STARTED, 0) << "the last record, past the free one, ran";
    g_item_count = 1;  // the walk ends after this many live records
    run(2);
    EXPECT_EQ(items_drawn(), 1u);
}

TEST_F(Items, AKindPastTheRoutineTableFreesTheItem) {
    std::uint8_t* r = spawn_item(32, 0x3000, 0x1000);
    ASSERT_NE(r, nullptr);
    run(1);
    EXPECT_EQ(word(r, it::flags), 0);
    EXPECT_EQ(g_item_count, 0);
}

// Where each kind is drawn, with its first frame, size and palette: an item at (0x3000, 0x1000)
// held in place (enemies stopped) on an odd frame.
TEST_F(Items, EachKindIsDrawnAtItsOffsetWithItsSizeAndPalette) {
    struct Sprite {
        std::uint16_t code, long_px, short_px, size, palette;
    };
    struct Case {
        const char* name;
        std::uint16_t code;
        std::vector<Sprite> sprites;
    };
    // 0x3000 - 0x600 = 168 px, - 0x400 = 176 px; 0x1000 - 0x300 = 52 px, - 0x400 = 48 px,
    // - 0x700 = 36 px.
    const Case cases[] = {
        {"power-up", ITEM_POWER_UP, {{2874, 168, 52, 0x618, 27}}},
        {"maximum power-up", ITEM_MAX_POWER_UP, {{2898, 176, 48, 0x420, 27}}},
        {"bomb", ITEM_BOMB, {{2878, 168, 52, 0x618, 27}}},
        {"extend", ITEM_EXTEND, {{2902, 176, 48, 0x420, 28}}},
        {"hyper item of player 1", ITEM_HYPER_P1, {{2906, 168, 36, 0x638, 5}, {2908, 176, 52, 0x418, 5}, {2882, 176, 52, 0x418, 5}}},
        {"hyper item of player 2", ITEM_HYPER_P2, {{2907, 168, 36, 0x638, 5}, {2908, 176, 52, 0x418, 5}, {2882, 176, 52, 0x418, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_enemies_stopped = 1;
        ASSERT_NE(spawn_item(c.code, 0x3000, 0x1000), nullptr);
        run(1);
        ASSERT_EQ(items_drawn(), c.sprites.size());
        const SpriteEntry* entries = sprite_queue_entries(SpriteCategory::items);
        for (std::size_t i = 0; i < c.sprites.size(); ++i) {
            const Sprite& e = c.sprites[i];
            EXPECT_EQ(entries[i].code_low, e.code) << i;
            EXPECT_EQ(entries[i].position_long & 0x7FF, e.long_px) << i;
            EXPECT_EQ(entries[i].position_short & 0x3FF, e.short_px) << i;
            EXPECT_EQ(entries[i].size, e.size) << i;
            EXPECT_EQ(entries[i].attribute & 0x1F, e.palette) << i;
        }
    }
    g_enemies_stopped = 0;
}

// A normal take pays 10 points and shows the taken animation for 30 frames of 2; a refused take
// pays 1000 and shows 17.
TEST_F(Items, TakenItemsPay10PointsAndRefusedOnes1000) {
    struct Case {
        const char* name;
        std::uint16_t code, touch, laser_power;
        std::uint32_t p1, p2;
        bool refused;
        int frames;
    };
    const Case cases[] = {
        {"a power-up below full power", ITEM_POWER_UP, ITEM_TAKEN_P1, 6, 0x10, 0, false, 60},
        {"a power-up at full power", ITEM_POWER_UP, ITEM_TAKEN_P1, 8, 0x1000, 0, true, 34},
        {"a maximum power-up at full power", ITEM_MAX_POWER_UP, ITEM_TAKEN_P2, 8, 0, 0x1000, true, 34},
        {"a bomb", ITEM_BOMB, ITEM_TAKEN_P2, 8, 0, 0x10, false, 60},
        {"an extend", ITEM_EXTEND, ITEM_TAKEN_P1, 8, 0x10, 0, false, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (std::uint16_t* rec : {g_player1, g_player2}) {
            arcade_word_write(rec, 32, 8);
            arcade_word_write(rec, 34, c.laser_power);
        }
        std::uint8_t* r = spawn_item(c.code, 0x3000, 0x1000);
        run(1);
        touch(r, c.touch);
        run(2);
        EXPECT_EQ(g_p1_score_pending, c.p1);
        EXPECT_EQ(g_p2_score_pending, c.p2);
        EXPECT_EQ(word(r, it::flags) >> 8, 0x80);
        EXPECT_EQ((word(r, it::flags) & ITEM_REFUSED) != 0, c.refused);
        int frames = 0;
        for (std::uint16_t f = 3; word(r, it::flags) != 0 && f < 200; ++f) {
            run(f);
            frames += items_drawn() == 1;
            if (items_drawn() == 1) {
                EXPECT_EQ(sprite_queue_entries(SpriteCategory::items)[0].attribute, 29);
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(g_item_count, 0);
    }
    EXPECT_EQ(g_p1_lives, 3) << "the extend gave a ship";
}

// The taken animation: its frames from the kind's first code, each shown 2 frames, at the item plus
// the animation's offsets, size word 0x450 (refused: 0x430); the item flies toward +4 (direction
// 16) when its short axis is below 0x1C00, else toward -4 (48), at (|draw| AND 6) + 7. An item at
// long 0x303E is held still for its first update, then taken with the draw set.
TEST_F(Items, TheTakenAnimationFliesSidewaysAtTheDrawnSpeed) {
    struct Case {
        const char* name;
        std::uint16_t code, touch, laser_power, x;
        std::uint8_t draw_index;  // the rng_values entry the take draws
        std::uint16_t first_code, size, short_px_0, short_px_16;
    };
    // Long axis: 0x303E - 0x400 plus the carry out of the short half (the pair adds as one long, and
    // x + 0xF600 or x + 0xFA00 passes 0xFFFF) = 0x2C3F, 176 px at every frame; one unit more is 177. Steps on the short axis (119 x speed) >> 4:
    // draw 7: speed 13, +96 a frame; draw 3: speed 9, -66; draw -6: speed 13, +96; draw 0: speed 7,
    // +52; draw 5: speed 11, -81. Shown frame 16 holds the ninth code, 16 steps on.
    const Case cases[] = {
        // 0x1BFF - 0xA00 = 71 px; 0x1BFF + 16 x 96 - 0xA00 = 6143 -> 95 px
        {"a power-up just left of the middle", ITEM_POWER_UP, ITEM_TAKEN_P1, 6, 0x1BFF, 22, 2981, 0x450, 71, 95},
        // 0x1C00 - 0x600 = 88 px; 0x1C00 - 16 x 66 - 0x600 = 4576 -> 71 px
        {"a refused power-up at the middle", ITEM_POWER_UP, ITEM_TAKEN_P2, 8, 0x1C00, 3, 4004, 0x430, 88, 71},
        // 0x1000 - 0xA00 = 24 px; 0x1000 + 1536 - 0xA00 = 3072 -> 48 px
        {"a bomb", ITEM_BOMB, ITEM_TAKEN_P2, 6, 0x1000, 13, 2933, 0x450, 24, 48},
        // 0x1000 + 832 - 0xA00 = 2368 -> 37 px
        {"a hyper item of player 1", ITEM_HYPER_P1, ITEM_TAKEN_P1, 6, 0x1000, 2, 2957, 0x450, 24, 37},
        // 0x2800 - 0xA00 = 120 px; 0x2800 - 1296 - 0xA00 = 6384 -> 99 px
        {"an extend on the right", ITEM_EXTEND, ITEM_TAKEN_P1, 6, 0x2800, 4, 2909, 0x450, 120, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (std::uint16_t* rec : {g_player1, g_player2}) {
            arcade_word_write(rec, 32, 8);
            arcade_word_write(rec, 34, c.laser_power);
        }
        std::uint8_t* r = spawn_item(c.code, 0x303E, c.x);
        g_enemies_stopped = 1;
        run(1);
        g_enemies_stopped = 0;
        touch(r, c.touch);
        rng_cursor = static_cast<std::uint16_t>(c.draw_index - 1);
        run(2);
        std::vector<SpriteEntry> shown;
        for (std::uint16_t f = 3; f < 3 + 17; ++f) {
            run(f);
            ASSERT_EQ(items_drawn(), 1u) << f;
            shown.push_back(sprite_queue_entries(SpriteCategory::items)[0]);
        }
        EXPECT_EQ(shown[0].code_low, c.first_code);
        EXPECT_EQ(shown[1].code_low, c.first_code);
        EXPECT_EQ(shown[2].code_low, c.first_code + 1);
        EXPECT_EQ(shown[16].code_low, c.first_code + 8);
        for (std::size_t k : {std::size_t{0}, std::size_t{16}}) {
            EXPECT_EQ(shown[k].size, c.size) << k;
            EXPECT_EQ(shown[k].position_long & 0x7FF, 176) << k;
        }
        EXPECT_EQ(shown[0].position_short & 0x3FF, c.short_px_0);
        EXPECT_EQ(shown[16].position_short & 0x3FF, c.short_px_16);
    }
}

// The bounce: at the -4 edge moving toward -4 the power-up is put back at 0x0300 and turns.
TEST_F(Items, PowerUpsBounceOffTheEdgesWhileTheirTimeRuns) {
    std::uint8_t* r = spawn_item(ITEM_POWER_UP, 0x3000, 0x0200);
    run(1);
    arcade_byte_write(r, it::direction, 48);  // toward -4
    arcade_word_write(r, it::x, 0x0200);
    run(2);
    const int direction = arcade_byte_read(r, it::direction);
    EXPECT_GE(direction, 24 - 7);
    EXPECT_LE(direction, 24 + 7) << "turned toward 24 above the middle of the field";
    EXPECT_GT(word(r, it::x), 0x0300 - 0x100) << "put back at the edge and moving off it";
    EXPECT_EQ(word(r, it::timer), 0x0700 - 2);

    arcade_word_write(r, it::timer, 0);
    arcade_byte_write(r, it::direction, 48);
    arcade_word_write(r, it::x, 0x0200);
    run(3);
    EXPECT_EQ(arcade_byte_read(r, it::direction), 48) << "after its time it flies straight on";
}

// The edge lines of the bounce: the -4 edge at short axis 0x0300 and below, the +4 edge above
// 0x34FF. A power-up at speed 11 (its long axis above 0x2AFF turns to 24 or 40, else to the
// mirrored direction) with the jitter draw set; the short axis after the frame's move.
TEST_F(Items, PowerUpsTurnOnTheirEdgeLines) {
    struct Case {
        std::uint16_t y, x;
        std::uint8_t direction;
        std::uint8_t draw_index;  // the rng_values entry the jitter reads
        std::uint8_t turned;
        std::uint16_t x_after;
    };
    const Case cases[] = {
        {0x3000, 0x0300, 48, 2, 24, 0x0339},  // jitter 0; direction 24 at 11: x + (84 x 11) >> 4 = +57
        {0x3000, 0x0301, 48, 2, 48, 0x02B0},  // off the edge: x - (119 x 11) >> 4 = -81
        {0x3000, 0x3500, 16, 1, 44, 0x34B5},  // jitter 4; direction 44 at 11: x - (110 x 11) >> 4 = -75
        {0x3000, 0x34FF, 16, 1, 16, 0x3550},  // off the edge: +81
        {0x2AFF, 0x0300, 36, 1, 32, 0x0300},  // not above 0x2AFF: -36 + 4 = 32, straight down the long axis
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.y << ' ' << c.x << ' ' << std::dec << int{c.direction});
        SetUp();
        std::uint8_t* r = spawn_item(ITEM_POWER_UP, 0x3000, 0x1C00);
        run(1);
        arcade_word_write(r, it::y, c.y);
        arcade_word_write(r, it::x, c.x);
        arcade_byte_write(r, it::direction, c.direction);
        rng_cursor = static_cast<std::uint16_t>(c.draw_index - 1);
        run(2);
        EXPECT_EQ(arcade_byte_read(r, it::direction), c.turned);
        EXPECT_EQ(word(r, it::x), c.x_after);
    }
}

// The bomb item heads for (0x4600, 0x1C00), circles it with quarter turns after 7, 28, 36 frames.
TEST_F(Items, TheBombItemCirclesItsPoint) {
    std::uint8_t* r = spawn_item(ITEM_BOMB, 0x4400, 0x1C00);
    std::vector<int> turns;
    int previous = -1, circling_from = 0;
    for (std::uint16_t f = 1; f < 120; ++f) {
        run(f);
        if ((word(r, it::flags) & ITEM_CIRCLING) && circling_from == 0) circling_from = f;
        const int direction = arcade_byte_read(r, it::direction);
        if (circling_from != 0 && previous >= 0 && direction != previous) turns.push_back(f - circling_from);
        previous = direction;
    }
    ASSERT_NE(circling_from, 0);
    EXPECT_EQ(arcade_byte_read(r, it::speed), 10);
    ASSERT_GE(turns.size(), 3u);
    EXPECT_EQ(turns[0], 7);
    EXPECT_EQ(turns[1] - turns[0], 28);
    EXPECT_EQ(turns[2] - turns[1], 36);
}

// Before circling, the bomb item aims at its point again only on frames whose g_frame_mod8 is 0:
// turned to 16 by hand, it keeps 16 on frame 9 and on frame 16 aims again from 81 to the right of
// the point and some 0x1580 below it: direction 0.
TEST_F(Items, TheBombItemAimsAgainEveryEighthFrame) {
    std::uint8_t* r = spawn_item(ITEM_BOMB, 0x3000, 0x1C00);
    run(1);
    ASSERT_EQ(arcade_byte_read(r, it::direction), 0);
    arcade_byte_write(r, it::direction, 16);
    run(9);
    EXPECT_EQ(arcade_byte_read(r, it::direction), 16) << "frame 9 keeps the direction";
    EXPECT_EQ(word(r, it::x), 0x1C51) << "+ (119 x 11) >> 4";
    run(16);
    EXPECT_EQ(arcade_byte_read(r, it::direction), 0);
}

// At its point the bomb item starts circling on an axis: d = (direction - 8) mod 64 gives 0 below
// 32, 32 from 32 to 47, 16 from 48 on.
TEST_F(Items, TheBombItemsCircleStartsOnTheAxisOfItsDirection) {
    const std::uint8_t cases[][2] = {{8, 0}, {39, 0}, {40, 32}, {55, 32}, {56, 16}, {7, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c[0]});
        SetUp();
        std::uint8_t* r = spawn_item(ITEM_BOMB, 0x3000, 0x1C00);
        run(1);
        arcade_word_write(r, it::y, 0x4600);
        arcade_word_write(r, it::x, 0x1C00);
        arcade_byte_write(r, it::direction, c[0]);
        run(9);
        EXPECT_NE(word(r, it::flags) & ITEM_CIRCLING, 0);
        EXPECT_EQ(arcade_byte_read(r, it::direction), c[1]);
    }
}

TEST_F(Items, HyperItemsFromTheTopStartAtTheirSidesPlaceAndTakeSuccessivePaths) {
    std::vector<std::uint8_t*> records;
    for (std::uint16_t code : {ITEM_HYPER_P1, ITEM_HYPER_P2, ITEM_HYPER_P1}) {
        reg_d0 = code;
        reg_d6 = 0x7000;
        const std::uint16_t cursor = g_item_test_cursor;
        item_spawn_at_y();
        ASSERT_EQ(cond_flag, 0);
        records.push_back(reg_a0 - 32);
        EXPECT_EQ(word(records.back(), it::path), cursor);
    }
    EXPECT_EQ(g_item_test_cursor, 36);
    run(1);
    // Each first update moves by its path entry after being placed.
    EXPECT_EQ(word(records[0], it::x), 0x1400 + D_00269490[0].dx);
    EXPECT_EQ(word(records[1], it::x), 0x2400 + D_00269490[2].dx);
    EXPECT_EQ(word(records[0], it::y), 0x7000 - 0x40 + D_00269490[0].dy);
    g_item_test_cursor = 150;
    reg_d0 = ITEM_HYPER_P2;
    item_spawn_at_y();
    EXPECT_EQ(g_item_test_cursor, 6);
}

TEST_F(Items, HyperItemsBelongToTheirSide) {
    std::uint8_t* r = spawn_item(ITEM_HYPER_P1, 0x3000, 0x1000);
    run(1);
    touch(r, ITEM_TAKEN_P2);
    run(2);
    EXPECT_EQ(word(r, it::flags) & ITEM_APPLIED, 0) << "player 2 passes through it";
    EXPECT_EQ(g_p1_hyper_items, 0);
    touch(r, ITEM_TAKEN_P1);
    run(3);
    EXPECT_NE(word(r, it::flags) & ITEM_APPLIED, 0);
    EXPECT_EQ(g_p1_hyper_items, 1);
    EXPECT_EQ(g_p1_score_pending, 0x10u);
}

TEST_F(Items, AHyperItemTheSideCannotUseBecomesAScorePickup) {
    struct Case {
        const char* name;
        std::uint16_t hyper_active, stocks;
    };
    const Case cases[] = {{"during the side's hyper", 1, 0}, {"with 5 stocks held", 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_p2_hyper_active = c.hyper_active;
        g_p2_hyper_items = c.stocks;
        std::uint8_t* r = spawn_item(ITEM_HYPER_P2, 0x3000, 0x2000);
        run(1);
        EXPECT_EQ(word(r, it::flags), 0);
        EXPECT_EQ(g_item_count, 0);
        ASSERT_EQ(g_bullet_count, 1);
        EXPECT_EQ((g_pickups[0].flags & PICKUP_KIND_MASK) >> 2, 7) << "a huge star";
        EXPECT_EQ(arcade_long_read(&g_pickups[0], sp::draw),
                  pc_arcade_address_encode(reinterpret_cast<const void*>(entity_draw_layer5)))
            << "at draw layer 5";
    }
}

// From the stage clear's start until the next stage is set, a hyper item is freed unseen.
TEST_F(Items, TheStageClearFreesHyperItems) {
    D_0028E958 = 1;
    std::uint8_t* r = spawn_item(ITEM_HYPER_P1, 0x3000, 0x1000);
    run(1);
    D_0028E958 = 0;
    EXPECT_EQ(word(r, it::flags), 0);
    EXPECT_EQ(g_item_count, 0);
    EXPECT_EQ(g_bullet_count, 0) << "no star either";
}

TEST_F(Items, TheExtendStaysOnTheGround) {
    std::uint8_t* r = spawn_item(ITEM_EXTEND, 0x3000, 0x1000);
    g_layer_b_shift = 0x0000FF00;
    run(1);
    EXPECT_EQ(word(r, it::y), 0x2F00);
    g_enemies_stopped = 1;
    run(2);
    EXPECT_EQ(word(r, it::y), 0x2F00);
}

}  // namespace items_test_cases
