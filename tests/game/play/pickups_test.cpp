// Score pickups: the spawn entries (offset carry, field drop, full pool, kinds and draw layers
// past their tables), the kinds' start motions, air stars' fall, ground stars on the scroll,
// homing stars, the crowding draw rules, collection with its tallies and the value display.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/snapshot/snapshot_regions.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/game/play/pickups_fixture.hpp"

namespace pickups_test_cases {

using Pickups = PickupsTest;

std::uint16_t word(const std::uint8_t* r, std::size_t off) { return arcade_word_read(r, off); }
std::uint32_t code(const std::uint8_t* r) { return arcade_long_read(r, sp::code); }

TEST_F(Pickups, TheOffsetIsAddedAsOneLongAndTheSpawnKeepsItsCallersRegisters) {
    Source source{0x2000, 0x1000};
    std::uint8_t cell;
    reg_a0 = &cell;
    reg_a1 = &cell + 1;
    reg_d7 = 0x1234ABCD;
    reg_a6 = source.bytes();
    reg_d0 = 0;
    reg_d1 = 0x0000FF00;
    pickup_spawn_plain();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(g_pickups[0].y, 0x2001) << "the carry out of the x half";
    EXPECT_EQ(g_pickups[0].x, 0x0F00);
    EXPECT_EQ(reg_a0, &cell);
    EXPECT_EQ(reg_a1, &cell + 1);
    EXPECT_EQ(reg_d7, 0x1234ABCDu);
    EXPECT_EQ(g_bullet_count, 1);
}

TEST_F(Pickups, SpawnsThatMakeNoPickup) {
    struct Case {
        const char* name;
        std::uint16_t kind_x4, y, x;
        std::uint16_t live_before;
        std::uint8_t cond;
    };
    const Case cases[] = {
        {"below the field", 0, 0xF700, 0x1000, 0, 0},
        {"right of the field", 0, 0x2000, 0x4600, 0, 0},
        {"a kind past the table", 80, 0x2000, 0x1000, 0, 0},
        {"a kind code not a multiple of 4", 2, 0x2000, 0x1000, 0, 0},
        {"70 live pickups", 0, 0x2000, 0x1000, 70, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        for (std::size_t i = 0; i < c.live_before; ++i) g_pickups[i].flags = PICKUP_LIVE;
        g_bullet_count = c.live_before;
        Source source{c.y, c.x};
        std::uint8_t cell;
        reg_a0 = &cell;
        reg_d7 = 0x77;
        reg_a6 = source.bytes();
        reg_d0 = c.kind_x4;
        pickup_spawn_here();
        EXPECT_EQ(cond_flag, c.cond);
        EXPECT_EQ(g_bullet_count, c.live_before);
        EXPECT_EQ(live_pickups(), c.live_before);
        EXPECT_EQ(reg_a0, &cell);
        EXPECT_EQ(reg_d7, 0x77u);
    }
}

// The field's edges for a spawn: x from -0x0E00 to 0x45FF and y from -0x0800 to 0x97FF make a
// pickup where the source is.
TEST_F(Pickups, SpawnsJustInsideTheFieldsEdgesMakeAPickup) {
    const std::pair<std::uint16_t, std::uint16_t> places[] = {
        {0x2000, 0x45FF}, {0x2000, 0xF200}, {0x97FF, 0x1000}, {0xF800, 0x1000}};
    for (const auto& [y, x] : places) {
        SCOPED_TRACE(testing::Message() << std::hex << y << ' ' << x);
        SetUp();
        Source source{y, x};
        reg_a6 = source.bytes();
        reg_d0 = 0;
        pickup_spawn_here();
        EXPECT_EQ(cond_flag, 0);
        ASSERT_EQ(live_pickups(), 1);
        EXPECT_EQ(g_pickups[0].y, y);
        EXPECT_EQ(g_pickups[0].x, x);
    }
}

#if !EMBER_EDITION
TEST_F(Pickups, IvoryCrownSpawnsNeverUseTheBeeSlots) {
    ivory_crown_set(true);
    for (std::size_t i = 0; i < PICKUP_SPAWN_SLOTS; ++i) ivory_crown_pickups[i].flags = PICKUP_LIVE;
    g_bullet_count = PICKUP_SPAWN_SLOTS;
    Source source{0x2000, 0x1000};
    reg_a6 = source.bytes();
    reg_d0 = 0;
    pickup_spawn_here();
    EXPECT_EQ(cond_flag, 1);
    reg_d0 = 4 * PICKUP_KIND_FLYING_BEE;
    reg_d2 = 0;
    bee_pickup_spawn();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_NE(ivory_crown_pickups[PICKUP_SPAWN_SLOTS].flags, 0);
    EXPECT_EQ(g_pickups[0].flags, 0) << "the normal pool is not used in this edition";
}
#endif

// A ground star's draw-layer index chooses its queue; 6 and 7 and indices past the table draw
// nothing.
TEST_F(Pickups, GroundStarsDrawThroughTheirLayerAndUnknownLayersSkipTheDraw) {
    struct Case {
        std::uint16_t layer;
        SpriteCategory queue;
        bool drawn;
    };
    const Case cases[] = {{0, SpriteCategory::layer1, true},  {1, SpriteCategory::layer1, true},
                          {3, SpriteCategory::layer3, true},  {5, SpriteCategory::layer5, true},
                          {6, SpriteCategory::layer1, false}, {64, SpriteCategory::layer1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        SetUp();
        std::uint8_t* r = spawn(2, 0x3000, 0x1000, c.layer);
        ASSERT_NE(r, nullptr);
        walk(1);
        EXPECT_EQ(sprite_queue_used(c.queue), c.drawn ? SPRITE_ENTRY_BYTES : 0);
        EXPECT_EQ(word(r, sp::flags) & PICKUP_LIVE, PICKUP_LIVE);
    }
}

TEST_F(Pickups, AnInvalidKindInTheWalkFreesTheRecord) {
    g_pickups[3].flags = PICKUP_LIVE | (25 << 2);
    g_pickups[3].y = 0x2000;
    g_bullet_count = 1;
    walk(0);
    EXPECT_EQ(g_pickups[3].flags, 0);
    EXPECT_EQ(g_pickups[3].y, 0);
    EXPECT_EQ(g_bullet_count, 0);
}

// The start motions: straight down at speed 4 plus a jitter; kind 4 and 17-19 end as 0 and 5-7.
TEST_F(Pickups, StartMotionsAndTheKindsTheyBecome) {
    struct Case {
        std::uint16_t kind, becomes;
        bool spread;
    };
    const Case cases[] = {{0, 0, false}, {4, 0, true}, {5, 5, true}, {17, 5, false}, {18, 6, false}, {19, 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        std::uint8_t* r = spawn(c.kind, 0x3000, 0x1000);
        EXPECT_EQ((word(r, sp::flags) & PICKUP_KIND_MASK) >> 2, c.becomes);
        const int direction = arcade_byte_read(r, sp::direction);
        EXPECT_GE(direction, 30);
        EXPECT_LE(direction, 34);
        const int speed = arcade_byte_read(r, sp::speed);
        // Spread: 4 + 0..3, then 5 more after the velocity. Scatter: 4 + 0..1.
        EXPECT_GE(speed, c.spread ? 9 : 4);
        EXPECT_LE(speed, c.spread ? 12 : 5);
        EXPECT_LT(static_cast<std::int16_t>(word(r, sp::vy)), 0) << "heading down the field";
    }
    // A spread star with its draws set (cursor 21): amount |7| / 2 = 3, bit 0, then 3 from the 0-3
    // table: direction 32 - 1 + 3 = 34 at speed 4 + 3 = 7, velocity (-(174 x 7) >> 4, -(22 x 7) >> 4);
    // then the speed byte 7 + 5.
    SetUp();
    rng_cursor = 21;
    std::uint8_t* r = spawn(5, 0x3000, 0x1000);
    EXPECT_EQ(arcade_byte_read(r, sp::direction), 34);
    EXPECT_EQ(static_cast<std::int16_t>(word(r, sp::vy)), -76);
    EXPECT_EQ(static_cast<std::int16_t>(word(r, sp::vx)), -9);
    EXPECT_EQ(arcade_byte_read(r, sp::speed), 12);
}

// The reach words +16 to +22 (what a ship must touch to collect) and the start code as each kind's
// template gives them (kind 0's code is moved by a drawn offset and is not checked here).
TEST_F(Pickups, EachKindTakesItsTemplatesReachesAndStartCode) {
    struct Case {
        std::uint16_t kind;
        std::uint16_t reach_long, reach_short;  // +16 and +18, +20 and +22
        std::uint32_t code;
    };
    const Case cases[] = {{0, 0x580, 0x480, 0},    {1, 0x980, 0x780, 3005}, {2, 0x680, 0x500, 3071},
                          {3, 0xA80, 0x880, 3103}, {5, 0x600, 0x500, 3023}, {6, 0x800, 0x680, 3039},
                          {7, 0x980, 0x780, 3055}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SetUp();
        const std::uint8_t* r = spawn(c.kind, 0x3000, 0x1000);
        EXPECT_EQ(word(r, 16), c.reach_long);
        EXPECT_EQ(word(r, 18), c.reach_long);
        EXPECT_EQ(word(r, 20), c.reach_short);
        EXPECT_EQ(word(r, 22), c.reach_short);
        if (c.code != 0) {
            EXPECT_EQ(code(r), c.code);
        }
    }
}

// Each star size animates through its own run of codes: from the last it wraps to the first, from
// the first it steps on.
TEST_F(Pickups, EachStarSizeCyclesItsOwnCodes) {
    struct Case {
        std::uint16_t kind;
        std::uint32_t first, last;
    };
    const Case cases[] = {{0, 3007, 3022}, {5, 3023, 3038}, {6, 3039, 3054},
                          {7, 3055, 3070}, {2, 3071, 3086}, {3, 3103, 3118}};
    for (const Case& c : cases) {
        for (const auto& [before, after] : {std::pair{c.last, c.first}, std::pair{c.first, c.first + 1}}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", code " << before);
            SetUp();
            std::uint8_t* r = spawn(c.kind, 0x3000, 0x1000);
            arcade_long_write(r, sp::code, before);
            arcade_byte_write(r, sp::anim_counter, 0);
            walk(1);
            EXPECT_EQ(code(r), after);
        }
    }
}

TEST_F(Pickups, AirStarsFallFasterEveryEighthFrameExceptWhileEnemiesAreStopped) {
    std::uint8_t* r = spawn(0, 0x5000, 0x1000);
    const std::uint8_t speed = arcade_byte_read(r, sp::speed);
    for (std::uint16_t f = 1; f <= 16; ++f) walk(f);
    EXPECT_EQ(arcade_byte_read(r, sp::speed), speed + 2);
    g_enemies_stopped = 1;
    const std::uint16_t y = word(r, sp::y);
    for (std::uint16_t f = 17; f <= 24; ++f) walk(f);
    EXPECT_EQ(arcade_byte_read(r, sp::speed), speed + 2);
    EXPECT_LT(word(r, sp::y), y) << "it still moves";
}

TEST_F(Pickups, AirStarsAreFreedBelowTheirSizesLimit) {
    std::uint8_t* small = spawn(0, 0x0040, 0x1000);
    std::uint8_t* huge = spawn(7, 0x0040, 0x1800);
    for (std::uint16_t f = 1; f <= 4; ++f) walk(f);
    EXPECT_EQ(word(small, sp::flags), 0);
    EXPECT_NE(word(huge, sp::flags), 0) << "a huge star goes down to -1536";
    EXPECT_EQ(g_bullet_count, 1);
}

// The limit itself is kept: a held small star at y 0 stays and at -1 is freed; a huge one at -1536
// and -1537.
TEST_F(Pickups, AnAirStarAtItsLimitStays) {
    struct Case {
        std::uint16_t kind;
        std::int16_t y;
        bool kept;
    };
    const Case cases[] = {{0, 0, true}, {0, -1, false}, {7, -1536, true}, {7, -1537, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", y " << c.y);
        SetUp();
        std::uint8_t* r = spawn(c.kind, 0x2000, 0x1000);
        arcade_word_write(r, sp::y, static_cast<std::uint16_t>(c.y));
        arcade_word_write(r, sp::vy, 0);
        arcade_word_write(r, sp::vx, 0);
        walk(1);
        EXPECT_EQ(word(r, sp::flags) != 0, c.kept);
    }
}

TEST_F(Pickups, GroundStarsRideTheScrollAndLeaveTheFieldBounds) {
    std::uint8_t* r = spawn(3, 0x7F00, 0x1000);
    g_layer_b_shift = 0x0000FFC0;  // the ground moves 0x40 down the field
    walk(1);
    EXPECT_EQ(word(r, sp::y), 0x7EC0);
    g_enemies_stopped = 1;
    walk(2);
    EXPECT_EQ(word(r, sp::y), 0x7EC0);
    g_enemies_stopped = 0;
    g_side_scroll_x = 0x6000;
    walk(3);
    EXPECT_EQ(word(r, sp::flags), 0);
}

// The crowding rule: at 52 live pickups (60 in the Ivory Crown edition) neighbouring air stars of
// the walk take turns; below it all are drawn in every frame.
TEST_F(Pickups, CrowdedAirStarsAreDrawnInAlternateFrames) {
    struct Case {
        std::uint16_t live;
        bool ivory_crown;
        std::size_t drawn_each_frame;
    };
    const Case cases[] = {
        {51, false, 51},
        {52, false, 26},
#if !EMBER_EDITION
        {59, true, 59},
        {60, true, 30},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.live);
        SetUp();
        ivory_crown_set(c.ivory_crown);
        for (std::uint16_t i = 0; i < c.live; ++i) spawn(0, 0x6000, static_cast<std::uint16_t>(0x0800 + 0x80 * i));
        ASSERT_EQ(g_bullet_count, c.live);
        walk(2);
        EXPECT_EQ(special_items_drawn(), c.drawn_each_frame);
        walk(3);
        EXPECT_EQ(special_items_drawn(), c.drawn_each_frame);
    }
}

// Homing stars: from 35 live pickups (40 in the Ivory Crown edition) a star more than 0x5FF from
// its target on the short axis is drawn in alternate frames, a nearer one in every frame.
TEST_F(Pickups, CrowdedHomingStarsFarFromTheirTargetTakeTurns) {
    struct Case {
        std::uint16_t live;
        bool ivory_crown;
        std::uint16_t x;
        std::size_t drawn_in_two_frames;
    };
    const Case cases[] = {
        {34, false, 0x2000, 68},
        {35, false, 0x2000, 35},
        {35, false, 0x1500, 70},
#if !EMBER_EDITION
        {39, true, 0x2000, 78},
        {40, true, 0x2000, 40},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.live << " at " << std::hex << c.x);
        SetUp();
        ivory_crown_set(c.ivory_crown);
        for (std::uint16_t i = 0; i < c.live; ++i) {
            std::uint8_t* r = spawn(8, 0x3000, c.x);
            arcade_byte_write(r, sp::speed, 0x0F);  // no re-aim in the frames below
            arcade_word_write(r, sp::vy, 0);
            arcade_word_write(r, sp::vx, 0);
            arcade_byte_write(r, sp::first_aim, 1);
        }
        walk(1);
        std::size_t drawn = special_items_drawn();
        walk(2);
        drawn += special_items_drawn();
        EXPECT_EQ(drawn, c.drawn_in_two_frames);
    }
}

TEST_F(Pickups, CollectingStarsPaysTalliesCappedAt999) {
    struct Case {
        const char* name;
        std::uint16_t kind;
        std::uint16_t touch;
        std::uint16_t tally_before;
        std::uint16_t p1_small, p1_large, p2_small;
        std::uint32_t p1_paid, p2_paid;
    };
    const Case cases[] = {
        {"small air star by player 1", 0, PICKUP_TOUCHED_P1, 0, 1, 0, 0, 0x50, 0},
        {"huge air star by player 2", 7, PICKUP_TOUCHED_P2, 0, 0, 0, 8, 0, 0x1000},
        {"large ground star", 3, PICKUP_TOUCHED_P1, 0, 0, 2, 0, 0x1000, 0},
        {"touched by both: player 1 counts, both paid", 6, PICKUP_TOUCHED_P1 | PICKUP_TOUCHED_P2, 0, 4, 0, 0, 0x500,
         0x500},
        {"the tally stops at 999", 7, PICKUP_TOUCHED_P1, 995, 999, 995, 0, 0x1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_p1_stage_stars_small = g_p1_stage_stars_large = c.tally_before;
        std::uint8_t* r = spawn(c.kind, 0x3000, 0x1000);
        arcade_word_write(r, sp::flags, static_cast<std::uint16_t>(word(r, sp::flags) | c.touch));
        walk(1);
        EXPECT_EQ(g_p1_stage_stars_small, c.p1_small);
        EXPECT_EQ(g_p1_stage_stars_large, c.p1_large);
        EXPECT_EQ(g_p2_stage_stars_small, c.p2_small);
        EXPECT_EQ(g_p1_score_pending, c.p1_paid);
        EXPECT_EQ(g_p2_score_pending, c.p2_paid);
        EXPECT_EQ(word(r, sp::flags) & 0xFF, 0x84) << "the value display runs";
        EXPECT_EQ(word(r, sp::y), 0x3600);
    }
}

// The display of a small star's value (set 0, index 5: codes 3876 to 3883): 7 growing steps two
// frames apart, the largest frame held 40 frames, 7 shrinking steps, then freed.
TEST_F(Pickups, TheValueDisplayGrowsHoldsAndShrinks) {
    std::uint8_t* r = spawn(0, 0x3000, 0x1000);
    arcade_word_write(r, sp::flags, static_cast<std::uint16_t>(word(r, sp::flags) | PICKUP_TOUCHED_P1));
    walk(1);
    ASSERT_EQ(code(r), 3876u);
    EXPECT_EQ(word(r, sp::size), 0x0420);
    std::vector<std::uint32_t> codes;
    std::uint16_t frame = 2;
    while (word(r, sp::flags) != 0 && frame < 200) {
        walk(frame++);
        if (word(r, sp::flags) != 0) {
            codes.push_back(code(r));
            EXPECT_EQ(sprite_queue_used(SpriteCategory::layer5), SPRITE_ENTRY_BYTES);
        } else {
            EXPECT_EQ(sprite_queue_used(SpriteCategory::layer5), 0) << "not drawn when freed";
        }
    }
    std::vector<std::uint32_t> expected;
    expected.push_back(3876);
    for (std::uint32_t step = 1; step <= 6; ++step) expected.insert(expected.end(), 2, 3876 + step);
    expected.insert(expected.end(), 40, 3883);
    for (std::uint32_t step = 1; step <= 7; ++step) expected.insert(expected.end(), 2, 3883 - step);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(g_bullet_count, 0);
}

// The value display's layout by set: a small star shows set 0 (offsets -1024/-1024, size 0x0420,
// index 5: 3836 + 40), a medium one set 1 (-1024/-1280, 0x0428, index 1: 3916 + 8), a huge one
// set 2 (-1024/-1536, 0x0430, index 1: 3996 + 8).
TEST_F(Pickups, EachStarSizeShowsItsSetsValueDisplay) {
    struct Case {
        const char* name;
        std::uint16_t kind;
        std::int16_t dy, dx;
        std::uint16_t size;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"small", 0, -1024, -1024, 0x0420, 3876},
        {"medium", 5, -1024, -1280, 0x0428, 3924},
        {"huge", 7, -1024, -1536, 0x0430, 4004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::uint8_t* r = spawn(c.kind, 0x3000, 0x1000);
        arcade_word_write(r, sp::flags, static_cast<std::uint16_t>(word(r, sp::flags) | PICKUP_TOUCHED_P1));
        walk(1);
        EXPECT_EQ(static_cast<std::int16_t>(word(r, sp::sprite_dy)), c.dy);
        EXPECT_EQ(static_cast<std::int16_t>(word(r, sp::sprite_dx)), c.dx);
        EXPECT_EQ(word(r, sp::size), c.size);
        EXPECT_EQ(code(r), c.code);
    }
}

// The display drifts sideways along Direction64 16 (right) from a place left of the field's middle
// 0x1C00, else 48 (left), at (|rng_next| & 6) + 6: draw 4 gives speed 10, 119 x 10 >> 4 = 74 a
// frame; draw -7 speed 12, 89; draw 0 speed 6, 44. The walk takes the side scroll's step off x
// and the choice adds it back.
TEST_F(Pickups, TheValueDisplayDriftsAwayFromTheFieldsMiddle) {
    struct Case {
        std::uint16_t x, scroll_step, cursor;
        std::uint16_t x_next;  // after the display's first step
    };
    const Case cases[] = {
        {0x1BFF, 0, 0, 0x1C49}, {0x1C00, 0, 0, 0x1BB6}, {0x1C00, 0x100, 0, 0x19B6},
        {0x1000, 0, 6, 0x1059}, {0x2800, 0, 1, 0x27D4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x << " with the step " << c.scroll_step);
        SetUp();
        std::uint8_t* r = spawn(0, 0x3000, c.x);
        arcade_word_write(r, sp::flags, static_cast<std::uint16_t>(word(r, sp::flags) | PICKUP_TOUCHED_P1));
        g_side_scroll_step = c.scroll_step;
        rng_cursor = c.cursor;
        walk(1);
        walk(2);
        EXPECT_EQ(word(r, sp::x), c.x_next);
    }
}

// A homing star's first aim (Direction256, speed 64) and step: at its own ship in the normal
// edition; in the Ivory Crown edition at a fixed point, (12, 0x673C) for player 1's small star,
// (12, 0x6740) for its others, and y 11 for player 2's. Each place lies where one unit of the point
// moves the ratio across a table step: from (0x2350, 0x1C00) the small star's 32 x 9028 / 28890
// falls just short of 10 (index 19, angle 12), player 2's 32 x 9029 / 28890 just past it (index 20).
TEST_F(Pickups, HomingStarsAimAtTheirShipOrTheIvoryCrownsPoint) {
    struct Case {
        const char* name;
        bool ivory_crown;
        std::uint16_t kind, y, x;
        std::uint8_t direction;
        std::uint16_t y_next, x_next;
    };
    const Case cases[] = {
        {"player 1's small star", false, 8, 0x2350, 0x1C00, 185, 0x22DC, 0x1A2C},
        {"player 2's small star", false, 12, 0x2350, 0x1C00, 71, 0x22DC, 0x1DD4},
#if !EMBER_EDITION
        {"Ivory Crown: player 1's small star", true, 8, 0x2350, 0x1C00, 76, 0x2284, 0x1DC4},
        {"Ivory Crown: player 2's small star", true, 12, 0x2350, 0x1C00, 77, 0x2274, 0x1DC0},
        {"Ivory Crown: player 1's medium star", true, 9, 0x2200, 0x1B00, 75, 0x2144, 0x1CC8},
        {"Ivory Crown: player 2's medium star", true, 13, 0x2200, 0x1B00, 76, 0x2134, 0x1CC4},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ivory_crown_set(c.ivory_crown);
        std::uint8_t* r = spawn(c.kind, c.y, c.x);
        walk(1);
        EXPECT_EQ(arcade_byte_read(r, sp::direction), c.direction);
        EXPECT_EQ(word(r, sp::y), c.y_next);
        EXPECT_EQ(word(r, sp::x), c.x_next);
    }
    ivory_crown_set(false);
}

TEST_F(Pickups, HomingStarsPayTheirOwnSideAndIgnoreTheOther) {
    std::uint8_t* r = spawn(10, 0x3000, 0x1000);  // player 1's large homing star
    arcade_word_write(r, sp::flags, static_cast<std::uint16_t>(word(r, sp::flags) | PICKUP_TOUCHED_P2));
    walk(1);
    EXPECT_NE(word(r, sp::flags), 0) << "player 2 passes through it";
    EXPECT_EQ(g_p2_score_pending, 0u);
    arcade_word_write(r, sp::flags, static_cast<std::uint16_t>(word(r, sp::flags) | PICKUP_TOUCHED_P1));
    walk(2);
    EXPECT_EQ(word(r, sp::flags), 0) << "collected and freed at once";
    EXPECT_EQ(g_p1_score_pending, 0x500u);
    EXPECT_EQ(g_p2_score_pending, 0x500u) << "the earlier touch pays player 2 as well";
    EXPECT_EQ(g_p1_stage_stars_small, 4);
}

TEST_F(Pickups, AHomingStarWhoseTargetLeftPlayGoesAtItsNextReaim) {
    std::uint8_t* r = spawn(12, 0x3000, 0x1000);  // player 2's small homing star
    arcade_byte_write(r, sp::speed, 7);            // re-aim on frames whose mod8 AND 7 is 0
    walk(1);
    EXPECT_NE(word(r, sp::flags), 0);
    arcade_word_write(g_player2, 0, 0);
    walk(3);
    EXPECT_NE(word(r, sp::flags), 0) << "no re-aim in this frame";
    walk(8);
    EXPECT_EQ(word(r, sp::flags), 0);
    EXPECT_EQ(special_items_drawn(), 0u);
    EXPECT_EQ(g_p2_score_pending, 0u);
}

TEST_F(Pickups, TheCountResetsClearTheirTallies) {
    g_p1_stage_stars_small = g_p1_stage_stars_large = g_p2_stage_stars_small = g_p2_stage_stars_large = 5;
    g_stage_bees_collected = 7;
    g_bee_value_step = 12;
    p2_stage_counts_reset();
    EXPECT_EQ(g_p2_stage_stars_small + g_p2_stage_stars_large + g_stage_bees_collected, 0);
    EXPECT_EQ(g_p1_stage_stars_small, 5);
    bee_counts_reset();
    EXPECT_EQ(g_p1_stage_stars_small + g_p1_stage_stars_large + g_bee_value_step, 0);

    g_p1_stage_stars_small = g_p1_stage_stars_large = g_p2_stage_stars_small = g_p2_stage_stars_large = 5;
    g_stage_bees_collected = 7;
    g_bee_value_step = 12;
    stage_counts_reset();
    EXPECT_EQ(g_p1_stage_stars_small + g_p1_stage_stars_large + g_p2_stage_stars_small + g_p2_stage_stars_large, 0);
    EXPECT_EQ(g_stage_bees_collected, 0);
    EXPECT_EQ(g_bee_value_step, 12) << "the stage reset keeps the bee value step";

    // The whole clear: the pool of the edition in force, every tally and the count.
    for (bool ivory_crown : {false, true}) {
        if (ivory_crown && edition::ember) continue;
        SCOPED_TRACE(ivory_crown);
        SetUp();
        ivory_crown_set(ivory_crown);
        spawn(0, 0x3000, 0x1000);
        g_p1_stage_stars_small = g_p1_stage_stars_large = g_p2_stage_stars_small = g_p2_stage_stars_large = 5;
        g_stage_bees_collected = 7;
        g_bee_value_step = 12;
        pickups_clear();
        EXPECT_EQ(g_p1_stage_stars_small + g_p1_stage_stars_large + g_p2_stage_stars_small + g_p2_stage_stars_large, 0);
        EXPECT_EQ(g_stage_bees_collected + g_bee_value_step + g_bullet_count, 0);
        const auto* pool = reinterpret_cast<const std::uint8_t*>(pickups_active_pool());
        const std::size_t bytes = pickups_active_slots() * sizeof(ScorePickup);
        EXPECT_EQ(std::count(pool, pool + bytes, std::uint8_t{0}), static_cast<std::ptrdiff_t>(bytes));
    }
    ivory_crown_set(false);
}

// A stored section whose pickup or item records hold a link or course offset the walk cannot
// follow is refused; the section as captured is taken, and so is one at the taken animation's
// last shown frame.
TEST_F(Pickups, ARestoreRefusesLinksTheWalkCannotFollow) {
    std::uint8_t* ground = spawn(3, 0x3000, 0x1000);
    std::uint8_t* homing = spawn(9, 0x3000, 0x1400);
    std::uint8_t* bee = spawn(PICKUP_KIND_FLYING_BEE, 0x3000, 0x1800);
    Source source{0x3000, 0x1000};
    reg_a6 = source.bytes();
    reg_d0 = ITEM_EXTEND;
    item_spawn();
    std::uint8_t* extend = reg_a0 - 32;
    arcade_word_write(extend, it::flags, static_cast<std::uint16_t>(arcade_word_read(extend, it::flags) | ITEM_TAKEN_P1));
    frame_set(1);
    items_update();
    ASSERT_NE(arcade_word_read(extend, it::flags) & ITEM_APPLIED, 0);

    std::vector<std::uint8_t> section(pc_frame_regions_size());
    ASSERT_TRUE(pc_frame_regions_capture(section.data(), section.size()));
    ASSERT_TRUE(pc_frame_regions_check(section.data(), section.size()));
    const IncomingRegions incoming(section.data());
    const auto at = [&](const void* global) {
        return const_cast<std::uint8_t*>(incoming.bytes_of(global, 4)) - section.data();
    };
    struct Fault {
        const char* name;
        std::ptrdiff_t offset;
        std::uint32_t value;
        bool is_long;
    };
    const Fault faults[] = {
        {"a draw link to another routine", at(ground) + static_cast<std::ptrdiff_t>(sp::draw),
         pc_arcade_address_encode(reinterpret_cast<const void*>(pickups_update)), true},
        {"a homing target that is no ship", at(homing) + static_cast<std::ptrdiff_t>(sp::target),
         pc_arcade_address_encode(&g_bullet_count), true},
        {"a course offset between entries", at(bee) + static_cast<std::ptrdiff_t>(sp::course_frames), 0x0107, false},
        {"a course offset past the course", at(bee) + static_cast<std::ptrdiff_t>(sp::course_frames), 0x019C, false},
        {"a taken animation that is none", at(extend) + static_cast<std::ptrdiff_t>(it::taken),
         pc_arcade_address_encode(&g_item_count), true},
        {"a taken frame past the animation", at(extend) + static_cast<std::ptrdiff_t>(it::taken_frame), 0x78, false},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(f.name);
        std::vector<std::uint8_t> bad = section;
        if (f.is_long)
            arcade_long_write(bad.data() + f.offset, 0, f.value);
        else
            arcade_word_write(bad.data() + f.offset, 0, static_cast<std::uint16_t>(f.value));
        EXPECT_FALSE(pc_frame_regions_check(bad.data(), bad.size()));
    }
    std::vector<std::uint8_t> last = section;
    arcade_word_write(last.data() + at(extend) + static_cast<std::ptrdiff_t>(it::taken_frame), 0, 0x74);
    EXPECT_TRUE(pc_frame_regions_check(last.data(), last.size())) << "the taken animation's last frame, 0x74";
}

}  // namespace pickups_test_cases
