// Bees: the tenth bee of a stage doubles the value and raises it for the game, unless the side
// missed; the chain or the boss hit count multiplies the value and feeds the gauge; the step
// saturates at the tables' end; the flying bee's course and drift; the multiplier and marker.
#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "game/play/game_util.hpp"
#include "tests/game/play/pickups_fixture.hpp"

namespace bees_test_cases {

class Bees : public PickupsTest {
protected:
    // A flying bee touched by the side, collected in one walk; returns the record.
    static std::uint8_t* collect(std::uint16_t touch = PICKUP_TOUCHED_P1) {
        std::uint8_t* r = spawn(PICKUP_KIND_FLYING_BEE, 0x3000, 0x1800);
        arcade_word_write(r, sp::flags, static_cast<std::uint16_t>(arcade_word_read(r, sp::flags) | touch));
        walk(1);
        return r;
    }
    static std::uint16_t flags(const std::uint8_t* r) { return arcade_word_read(r, sp::flags); }
};

// The value shown is the first frame of the collection picture of the old step's (index, set):
// step 8 (3, set 1) 3916 + 8 x 3, step 32 (9, set 1), steps past the values (0, set 0) 3836.
TEST_F(Bees, TheTenthBeeOfAStageIsDoubledWithoutAMiss) {
    struct Case {
        const char* name;
        std::uint16_t collected_before, misses, step;
        bool doubled;
        std::uint16_t step_after;
        std::uint32_t paid, shown;
    };
    const Case cases[] = {
        {"the ninth", 8, 0, 8, false, 8, 0x300, 3940},
        {"the tenth", 9, 0, 8, true, 12, 0x600, 3940},
        {"the tenth after a miss", 9, 2, 8, false, 8, 0x300, 3940},
        {"the eleventh", 10, 0, 8, false, 8, 0x300, 3940},
        {"step 32 doubles in binary: 0x900 pays 0x1200", 9, 0, 32, true, 36, 0x1200, 3988},
        {"steps past the values pay 0", 9, 0, 44, true, 48, 0, 3836},
        {"the step stops at 60", 9, 0, 60, true, 60, 0, 3836},
        {"a step past 60 reads the last entry", 3, 0, 200, false, 200, 0, 3836},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_stage_bees_collected = c.collected_before;
        g_p1_stage_misses = c.misses;
        g_bee_value_step = c.step;
        std::uint8_t* r = collect();
        EXPECT_EQ(g_stage_bees_collected, c.collected_before + 1);
        EXPECT_EQ((flags(r) & PICKUP_DOUBLED) != 0, c.doubled);
        EXPECT_EQ(g_bee_value_step, c.step_after);
        EXPECT_EQ(g_p1_score_pending, c.paid);
        EXPECT_NE(flags(r) & PICKUP_BEE_COLLECTED, 0);
        EXPECT_EQ(arcade_long_read(r, sp::code), c.shown);
    }
    // Each step's value as a plain bee pays it, and its display: value k of set 1 (3916 + 8k) up
    // to 0x900, then 0x1000 as value 1 of set 2 (3996 + 8).
    struct Value {
        std::uint16_t step;
        std::uint32_t paid, code;
    };
    const Value values[] = {{0, 0x100, 3924},  {4, 0x200, 3932},  {8, 0x300, 3940},  {12, 0x400, 3948},
                            {16, 0x500, 3956}, {20, 0x600, 3964}, {24, 0x700, 3972}, {28, 0x800, 3980},
                            {32, 0x900, 3988}, {36, 0x1000, 4004}};
    for (const Value& v : values) {
        SCOPED_TRACE(testing::Message() << "step " << v.step);
        SetUp();
        g_bee_value_step = v.step;
        const std::uint8_t* r = collect();
        EXPECT_EQ(g_p1_score_pending, v.paid);
        EXPECT_EQ(arcade_long_read(r, sp::code), v.code);
    }
}

// Bee value 0x300 (step 8): a chain of 12 pays 0x300 x 12 = 0x3600 and shows 12; no chain pays
// once and shows 1.
TEST_F(Bees, TheChainMultipliesTheValueAndFeedsTheGauge) {
    struct Case {
        const char* name;
        std::uint16_t hits, combo_timer, hyper;
        std::uint8_t boss;  // g_boss_present_b1: 0x05 from the boss's start, 0x12 more once the fight is on
        std::int16_t boss_hits;
        std::uint16_t boss_timer;
        std::uint32_t count;  // decimal
        std::uint16_t multiplier, gauge;
    };
    const Case cases[] = {
        {"a chain of 12", 0x12, 30, 0, 0, 0, 0, 12, 0x12, 0},
        {"a chain of 45 feeds 2 x 72", 0x45, 30, 0, 0, 0, 0, 45, 0x45, 144},
        {"a chain of 45 in its timer's last frame", 0x45, 1, 0, 0, 0, 0, 45, 0x45, 144},
        {"no chain running", 0x12, 0, 0, 0, 0, 0, 1, 1, 0},
        {"no chain running: 45 hits feed nothing", 0x45, 0, 0, 0, 0, 0, 1, 1, 0},
        {"in the side's hyper: no feed, the multiplier holds", 0x45, 30, 1, 0, 0, 0, 45, 0x45, 0},
        {"a boss fight counts its hits", 0x99, 30, 0, 0x12, 21, 5, 21, 0x21, 72},
        {"a boss fight with the counter hidden pays once", 0x99, 30, 0, 0x12, -1, 5, 1, 1, 0},
        {"in the boss's entrance the chain counts", 0x45, 30, 0, 0x05, 21, 5, 45, 0x45, 144},
        {"a chain of 250 feeds at most 200's worth", 0x250, 30, 0, 0, 0, 0, 250, 0x250, 720},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        g_bee_value_step = 8;
        g_p1_hits = c.hits;
        g_p1_combo_timer = c.combo_timer;
        g_p1_hyper_active = c.hyper;
        if (c.boss != 0) boss_present_b1_set(c.boss);
        g_boss_hits = c.boss_hits;
        g_boss_hit_decay_timer = c.boss_timer;
        std::uint8_t* r = collect();
        std::uint32_t paid = 0;  // the packed BCD pending score in decimal
        for (std::uint32_t digits = g_p1_score_pending, scale = 1; digits != 0; digits >>= 4, scale *= 10)
            paid += (digits & 0xF) * scale;
        EXPECT_EQ(paid, c.count * 300) << "the value times the count";
        EXPECT_EQ(arcade_word_read(r, sp::multiplier), c.multiplier);
        EXPECT_EQ(g_p1_hyper_gauge, c.gauge);
    }
    SetUp();
    g_bee_value_step = 8;
    g_p1_hits = 0x12;
    g_p1_combo_timer = 30;
    collect();
    EXPECT_EQ(g_p1_score_pending, 0x3600u);
}

TEST_F(Bees, ALostShipRestartsTheCountOfTheStagesBees) {
    g_stage_bees_collected = 9;
    p1_stage_counts_reset();
    EXPECT_EQ(g_stage_bees_collected, 0);
    g_stage_bees_collected = 9;
    p2_stage_counts_reset();
    EXPECT_EQ(g_stage_bees_collected, 0);
}

// A flying bee starts at course entry 150 and drifts 0x60 down a frame on top of the course; the
// wing beats one frame in three. The course is a figure of eight: up and right to (668, 666) at
// frame 36, back through the start at 72, up and left to (668, -538) at 104, home at 136.
TEST_F(Bees, FlyingBeesFollowTheCourseAndDriftDown) {
    std::uint8_t* r = spawn(PICKUP_KIND_FLYING_BEE, 0x4000, 0x1800);
    struct Place {
        std::uint16_t frame;
        std::int16_t dy, dx;  // the course's offset from the start after the frame
    };
    const Place places[] = {{1, 0, 32},     {4, 0, 128},      {20, 448, 556},   {36, 668, 666},   {56, 280, 472},
                            {72, 0, 0},     {88, 448, -428},  {104, 668, -538}, {124, 280, -344}, {136, 0, 0}};
    std::vector<std::uint32_t> codes;
    std::size_t next = 0;
    for (std::uint16_t f = 1; f <= 136; ++f) {
        walk(f);
        ASSERT_EQ(special_items_drawn(), 1u) << f;
        if (f <= 6) codes.push_back(arcade_long_read(r, sp::code));
        if (next < std::size(places) && places[next].frame == f) {
            const Place& p = places[next++];
            EXPECT_EQ(arcade_word_read(r, sp::y), static_cast<std::uint16_t>(0x4000 - 0x60 * f + p.dy)) << f;
            EXPECT_EQ(arcade_word_read(r, sp::x), static_cast<std::uint16_t>(0x1800 + p.dx)) << f;
        }
    }
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{3006, 3005, 3005, 3006, 3005, 3005}));
}

TEST_F(Bees, TheCourseIsAClosedLoopOf136Frames) {
    std::uint8_t offset = COURSE_START;
    int frames = 0;
    for (std::size_t i = 0; i < COURSE_ENTRIES; ++i) {
        ASSERT_TRUE(course_offset_valid(offset));
        frames += D_00269490[offset / COURSE_ENTRY_BYTES].frames;
        offset = D_00269490[offset / COURSE_ENTRY_BYTES].next;
    }
    EXPECT_EQ(offset, COURSE_START);
    EXPECT_EQ(frames, 136);
}

TEST_F(Bees, GroundBeesRideTheScrollAndDrawThroughTheirLayer) {
    std::uint8_t* r = spawn(PICKUP_KIND_GROUND_BEE, 0x4000, 0x1800, 4);
    g_layer_b_shift = 0x0000FF80;
    walk(1);
    EXPECT_EQ(arcade_word_read(r, sp::y), 0x3F80);
    EXPECT_EQ(sprite_queue_used(SpriteCategory::layer4), SPRITE_ENTRY_BYTES);
}

// The multiplier 12 during the hold: the sign, one two-digit sprite "12", and on the first stage
// of the first loop the stage mark; a doubled bee adds the marker, which cycles 16, 12, .. 0.
TEST_F(Bees, TheCollectedBeeShowsItsMultiplierAndADoubledBeeBlinks) {
    g_stage_bees_collected = 9;
    g_p1_hits = 0x12;
    g_p1_combo_timer = 30;
    std::uint8_t* r = collect();
    ASSERT_NE(flags(r) & PICKUP_DOUBLED, 0);
    std::vector<std::uint32_t> hold_codes;
    std::vector<std::uint16_t> attributes;
    int signed_frames = 0;  // frames that draw the multiplier's sign
    const auto count_sign = [&signed_frames] {
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::special_items);
        for (std::size_t i = 0; i < special_items_drawn(); ++i)
            if (e[i].code_low == 4576u) ++signed_frames;
    };
    for (std::uint16_t f = 2; f <= 20; ++f) {
        walk(f);
        count_sign();
        attributes.push_back(arcade_word_read(r, sp::attribute));
        if (arcade_byte_read(r, sp::step_counter) > 2) {
            const SpriteEntry* e = sprite_queue_entries(SpriteCategory::special_items);
            hold_codes.clear();
            for (std::size_t i = 0; i < special_items_drawn(); ++i) hold_codes.push_back(e[i].code_low);
        }
    }
    // Sign, "12", the first stage's mark, the marker.
    ASSERT_EQ(hold_codes.size(), 4u);
    EXPECT_EQ(hold_codes[0], 4576u);
    EXPECT_EQ(hold_codes[1], 4166u + 10 + 2);
    EXPECT_EQ(hold_codes[2], 4577u);
    EXPECT_GE(hold_codes[3], 4571u);
    EXPECT_LE(hold_codes[3], 4575u);
    EXPECT_NE(attributes[0], attributes[1]) << "the doubled bee's value blinks";
    // The multiplier stands through the 40-frame hold while its counter is above 2: 38 frames.
    for (std::uint16_t f = 21; f < 200 && flags(r) != 0; ++f) {
        walk(f);
        count_sign();
    }
    EXPECT_EQ(flags(r), 0) << "the display ends";
    EXPECT_EQ(signed_frames, 38);
}

// The multiplier's sign at P + (512, -576), its digits a further (-192, 1152) on, and a doubled
// bee's marker at the place the digits left + (64, 1024): each offset pair added as one long, so a
// carry out of the short half moves the long half by one unit (and on to the places after it). A
// cell step (0x400) and the stage mark's lift (0xC0) move one half alone. P = the display's
// position with sprite offsets 0; multiplier 12 on the first stage: sign, "12", stage mark, marker.
TEST_F(Bees, TheMultiplierAndMarkerStandAtOffsetPairsAddedAsOneLong) {
    struct Place {
        std::uint16_t along, across;
    };
    struct Row {
        const char* what;
        std::uint16_t y, x;
        Place sign, digits, stage_mark, marker;
    };
    const Row rows[] = {
        // sign 0x2FFF1800 + 0x0200FDC0 = 0x320015C0 (carry); digits + 0xFF400480 = 0x31401A40;
        // cell step to 0x1E40; stage mark 0xC0 up: (0x3200, 0x1E40); marker + 0x00400400 = 0x31802240
        {"the sign's carry", 0x2FFF, 0x1800, {0x3200, 0x15C0}, {0x3140, 0x1A40}, {0x3200, 0x1E40}, {0x3180, 0x2240}},
        // sign 0x307EF800 + 0x0200FDC0 = 0x327FF5C0; digits + 0xFF400480 = 0x31BFFA40; cell step to
        // 0xFE40; stage mark (0x327F, 0xFE40); marker 0x31BFFE40 + 0x00400400 = 0x32000240 (carry)
        {"the marker's carry", 0x307E, 0xF800, {0x327F, 0xF5C0}, {0x31BF, 0xFA40}, {0x327F, 0xFE40}, {0x3200, 0x0240}},
    };
    g_stage = 0;
    g_loop = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        pickups_clear();
        std::uint8_t* r = spawn(PICKUP_KIND_FLYING_BEE, 0x3000, 0x1800);
        ASSERT_NE(r, nullptr);
        arcade_word_write(r, sp::flags, static_cast<std::uint16_t>(arcade_word_read(r, sp::flags) | PICKUP_DOUBLED));
        arcade_word_write(r, sp::y, row.y);
        arcade_word_write(r, sp::x, row.x);
        arcade_word_write(r, sp::sprite_dy, 0);
        arcade_word_write(r, sp::sprite_dx, 0);
        arcade_word_write(r, sp::drift, 0);
        arcade_byte_write(r, sp::step_counter, 20);  // holding
        arcade_word_write(r, sp::multiplier, 0x0012);
        arcade_word_write(r, sp::value_set, 16);
        frame_set(0);
        sprite_lists_reset();
        reg_a6 = r;
        pickup_collected_update_blinking();
        ASSERT_EQ(special_items_drawn(), 4u);
        const SpriteEntry* e = sprite_queue_entries(SpriteCategory::special_items);
        const Place places[] = {row.sign, row.digits, row.stage_mark, row.marker};
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(e[i].position_long & 0x7FF, places[i].along >> 6);
            EXPECT_EQ(e[i].position_short & 0x3FF, (places[i].across >> 6) & 0x3FF);
        }
    }
}

TEST_F(Bees, ASingleDigitMultiplierIsDrawnHalfACellLeft) {
    g_p1_hits = 0x7;
    g_p1_combo_timer = 30;
    g_stage = 1;
    std::uint8_t* r = collect();
    for (std::uint16_t f = 2; f <= 20; ++f) walk(f);
    ASSERT_GT(arcade_byte_read(r, sp::step_counter), 2);
    const SpriteEntry* e = sprite_queue_entries(SpriteCategory::special_items);
    ASSERT_EQ(special_items_drawn(), 2u) << "the sign and one digit; no stage mark after the first stage";
    EXPECT_EQ(e[1].code_low, 4156u + 7);
}

#if !EMBER_EDITION
// A container's bee takes the first free of the 70 slots (here slot 0, the others taken), stands
// at the container's own place and, on the ground, draws through the container's layer.
TEST_F(Bees, AContainersBeeTakesTheFirstFreeSlotAtItsPlaceAndLayer) {
    struct Case {
        std::uint16_t layer;
        SpriteCategory queue;
    };
    for (const Case c : {Case{4, SpriteCategory::layer4}, Case{5, SpriteCategory::layer5}}) {
        SCOPED_TRACE(c.layer);
        SetUp();
        for (std::size_t i = 1; i < PICKUP_SPAWN_SLOTS; ++i) g_pickups[i].flags = PICKUP_LIVE;
        g_bullet_count = PICKUP_SPAWN_SLOTS - 1;
        Source source{0x3000, 0x1234};
        reg_a6 = source.bytes();
        reg_d0 = 4 * PICKUP_KIND_GROUND_BEE;
        reg_d2 = c.layer;
        bee_pickup_spawn();
        ASSERT_EQ(cond_flag, 0);
        const auto* r = reinterpret_cast<const std::uint8_t*>(&g_pickups[0]);
        EXPECT_EQ(arcade_word_read(r, sp::y), 0x3000);
        EXPECT_EQ(arcade_word_read(r, sp::x), 0x1234);
        for (std::size_t i = 1; i < PICKUP_SPAWN_SLOTS; ++i) g_pickups[i].flags = 0;
        g_bullet_count = 1;
        walk(1);
        EXPECT_EQ(sprite_queue_used(c.queue), SPRITE_ENTRY_BYTES);
    }
}

// A container whose slot names a homing star releases it through the bee spawn: the star's
// re-aim mask (+27) is the slot search counter's low nibble, 69 - slot in the normal pool and
// 9 - (slot - 70) in the Ivory Crown edition's bee slots. The star turns toward its ship only in
// frames whose frame count mod 8 ANDed with the mask is 0.
TEST_F(Bees, AContainersHomingStarReaimsByItsSlotsSearchCount) {
    struct Case {
        const char* name;
        bool ivory_crown;
        std::size_t slot;
        int mask;
    };
    const Case cases[] = {
        {"slot 0: 69 = 0x45", false, 0, 5},
        {"slot 3: 66 = 0x42", false, 3, 2},
        {"Ivory Crown slot 70: 9", true, 70, 9},
        {"Ivory Crown slot 72: 7", true, 72, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        ivory_crown_set(c.ivory_crown);
        ScorePickup* pool = pickups_active_pool();
        const std::size_t first = c.ivory_crown ? PICKUP_SPAWN_SLOTS : 0;
        for (std::size_t i = first; i < c.slot; ++i) pool[i].flags = PICKUP_LIVE;
        g_bullet_count = static_cast<std::uint16_t>(c.slot - first);
        Source source{0x3000, 0x1000};
        reg_a6 = source.bytes();
        reg_d0 = 4 * 8;  // kind 8: player 1's homing star
        reg_d2 = 0;
        bee_pickup_spawn();
        ASSERT_EQ(cond_flag, 0);
        const auto* r = reinterpret_cast<const std::uint8_t*>(&pool[c.slot]);
        ASSERT_NE(arcade_word_read(r, sp::flags), 0) << "the star took the first free slot";
        EXPECT_EQ(int{arcade_byte_read(r, sp::speed)}, c.mask);
    }
    ivory_crown_set(false);
}

TEST_F(Bees, InTheIvoryCrownEditionAnEleventhBeeFindsNoSlot) {
    ivory_crown_set(true);
    for (int i = 0; i < 10; ++i) {
        Source source{0x3000, static_cast<std::uint16_t>(0x1000 + 0x100 * i)};
        reg_a6 = source.bytes();
        reg_d0 = 4 * PICKUP_KIND_FLYING_BEE;
        reg_d2 = 0;
        bee_pickup_spawn();
        ASSERT_EQ(cond_flag, 0);
    }
    Source source{0x3000, 0x1000};
    reg_a6 = source.bytes();
    std::uint8_t cell;
    reg_a0 = &cell;
    bee_pickup_spawn();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(reg_a0, &cell);
    EXPECT_EQ(g_bullet_count, 10);
    EXPECT_EQ(ivory_crown_pickups[0].flags, 0) << "the star slots stay free";
}
#endif

}  // namespace bees_test_cases
