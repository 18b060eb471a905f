/*
 * Checks explosions from spawn to release by driving the engine as its callers do, with arguments
 * in registers and the new record returned in reg_a0. A test spawns into the shared pool, sets the
 * record's fields, then alternates next_frame and explosions_update and reads the record and the
 * sprite queue. The script tables are checked through a helper that records a whole life, and the
 * bursts through the pool records they fill. Pool, registers, random cursor and stage are globals,
 * so loops over cases clear the pool first and the burst tests set the cursor or stage they depend
 * on.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "tests/game/enemies/effects_fixture.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"

namespace effects_test {
namespace explosions_test_cases {

// At 64 units to a pixel this is 192 on the long axis and 128 on the short one, well inside the
// limits at which an explosion is released.
constexpr std::int16_t START_Y = 0x3000, START_X = 0x2000;

// The position is written after the spawn because the record is known only then. With a full pool
// or an unknown kind, the reference is to the spare record, which the update passes over.
Explosion& spawned(std::uint16_t kind) {
    reg_d0 = kind;
    explosion_spawn();
    auto& e = *reinterpret_cast<Explosion*>(reg_a0);
    e.y = START_Y;
    e.x = START_X;
    return e;
}

// One explosion's life: the sprite codes drawn on layer 1 per update, until it is released.
struct Life {
    std::vector<std::uint16_t> codes;  // 0 on an update that drew nothing
    std::vector<SpriteEntry> drawn;    // the entries of the updates that drew
    // Stays 0 if the limit is reached first, so a script that does not end fails the comparison in
    // the test instead of looping on.
    int released_on = 0;               // the update that released it
    // Both are read after an update, so first_y already contains the first frame's shift, and
    // last_y is the position on the last update before the release.
    std::int16_t first_y = 0, last_y = 0;
};

// The releasing update is noted but adds no code, so codes has released_on - 1 elements. The
// explosion must be the one drawing on layer 1, as the queue does not tell whose entry it holds.
Life run(Explosion& e, int limit = 400) {
    Life life;
    for (int update = 1; update <= limit; ++update) {
        EffectsTest::next_frame();
        explosions_update();
        if (e.kind == 0) {
            life.released_on = update;
            EXPECT_EQ(g_sprite_layer1_used, 0) << "a released explosion is not drawn";
            return life;
        }
        // The queue's use is counted in bytes, hence the division. Two or more entries are
        // recorded as 0, just like none, so a double draw shows up as a wrong code.
        const auto drawn = sprite_queue_used(SpriteCategory::layer1) / SPRITE_ENTRY_BYTES;
        life.codes.push_back(drawn == 1 ? sprite_queue_entries(SpriteCategory::layer1)[0].code_low : 0);
        if (drawn == 1) life.drawn.push_back(sprite_queue_entries(SpriteCategory::layer1)[0]);
        if (update == 1) life.first_y = e.y;
        life.last_y = e.y;
    }
    return life;
}

// The scripts as their tables give them: the frames shown (first and last code), the updates
// from the first shown frame to the release, and the long-axis shifts of the first frame and of
// the whole script.
struct ScriptCase {
    std::uint16_t kind;
    std::size_t frames;
    std::uint16_t first_code, last_code;
    int updates;
    std::int16_t first_shift, total_shift;
};
// Where the code range does not match the frame count, the script is made of two runs. Kind 11
// shows 4634 to 4636 and then 4602 to 4633, 3 + 32 = 35 frames, and so ends on a lower code than
// it began with. Its total shift is also below its first one: after the initial 2560 it moves back
// by 1024 to 1536.
constexpr ScriptCase script_cases[] = {
    {0, 12, 4742, 4753, 12, 0, 0},           {1, 12, 4754, 4765, 24, 0, 0},
    {2, 12, 4818, 4829, 24, 0, 0},           {3, 24, 4794, 4817, 24, 1024, 1024},
    {4, 28, 4682, 4709, 56, 2048, 2048},     {5, 32, 4710, 4741, 64, 3072, 3072},
    {6, 24, 4578, 4601, 38, 768, 768},       {7, 32, 4602, 4633, 77, 1536, 1536},
    {8, 28, 4766, 4793, 83, 1536, 1536},     {9, 33, 4637, 4669, 63, 3584, 3584},
    {10, 17, 4830, 4846, 34, 768, 768},      {11, 35, 4634, 4633, 80, 2560, 1536},
    {12, 31, 4634, 4793, 86, 2560, 1536},    {13, 36, 4634, 4669, 66, 3584, 3584},
    {14, 12, 4670, 4681, 24, 0, 0},          {15, 27, 4634, 4601, 41, 2560, 512},
    {16, 14, 4833, 4846, 28, 512, 512},      {17, 12, 4742, 4753, 12, 0, 0},
    {33, 14, 4833, 4846, 28, 512, 512},      {0x80, 15, 4830, 4753, 15, 512, 0},
    {0x81, 15, 4830, 4765, 27, 512, 0},      {0x82, 15, 4830, 4829, 27, 512, 0},
    {0x83, 27, 4634, 4817, 27, 2560, 1024},  {0x84, 31, 4634, 4709, 59, 2560, 2048},
    {0x85, 35, 4634, 4741, 67, 3072, 3072},  {0x86, 17, 4830, 4846, 34, 768, 768},
    {0x89, 36, 4634, 4669, 66, 3584, 3584},  {0x8A, 17, 4830, 4846, 34, 768, 768},
    {0x90, 14, 4833, 4846, 28, 512, 512},    {0x91, 15, 4830, 4753, 15, 512, 0},
    {0xA1, 14, 4833, 4846, 28, 512, 512},
};

TEST_F(EffectsTest, EveryKindPlaysItsScriptAndIsReleasedAfterItsLastTiming) {
    for (const ScriptCase& c : script_cases) {
        SCOPED_TRACE(testing::Message() << "kind 0x" << std::hex << c.kind);
        explosions_clear();
        Explosion& e = spawned(c.kind);
        const Life life = run(e);
        // The table counts the updates on which the explosion is alive and the release falls on
        // the one after, so kind 4 with 56 updates is released on the 57th.
        ASSERT_EQ(life.released_on, c.updates + 1);
        ASSERT_EQ(life.codes.size(), static_cast<std::size_t>(c.updates));
        std::vector<std::uint16_t> shown = life.codes;
        // Only neighbouring equal codes are merged, which turns updates into frames: kind 4's 56
        // codes become 28. An update without a sprite would leave a 0 in the list and make the
        // count too high.
        shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
        EXPECT_EQ(shown.size(), c.frames);
        EXPECT_EQ(shown.front(), c.first_code);
        EXPECT_EQ(shown.back(), c.last_code);
        EXPECT_EQ(life.first_y, START_Y + c.first_shift);
        EXPECT_EQ(life.last_y, START_Y + c.total_shift);
        // Every frame entry's first word is 0: the drawn code's high word.
        for (const SpriteEntry& entry : life.drawn) EXPECT_EQ(entry.code_high, 0) << entry.code_low;
    }
}

// The scripts with a second header: the third frame is still drawn with the first header's size,
// offsets and shift, the fourth with the second's (pixels from (0x3000, 0x2000) plus the shifts
// and the offsets).
struct SecondHeaderCase {
    std::uint16_t kind;
    std::uint16_t third_code, fourth_code;
    std::uint16_t third_size, fourth_size;
    int third_long, third_short;    // pixels
    int fourth_long, fourth_short;  // pixels
};
// The numbers follow from the shift and half the size. For kind 11 the third frame is at (12288 +
// 2560) / 64 = 232 pixels, and 0x14 eights are 160 pixels, so the long position is 232 - 80 = 152.
// Across, 128 - 0x70 / 2 = 72. The fourth frame uses shift 1536 and size 0x0E50: 216 - 56 = 160
// and 128 - 40 = 88.
constexpr SecondHeaderCase second_header_cases[] = {
    {11, 4636, 4602, 0x1470, 0x0E50, 152, 72, 160, 88},
    {12, 4636, 4766, 0x1470, 0x0E50, 152, 72, 160, 88},
    {15, 4636, 4578, 0x1470, 0x0828, 152, 72, 168, 108},
    {0x80, 4832, 4742, 0x0A38, 0x0618, 160, 100, 168, 116},
    {0x81, 4832, 4754, 0x0A38, 0x0828, 160, 100, 160, 108},
    {0x82, 4832, 4818, 0x0A38, 0x0A38, 160, 100, 152, 100},
    {0x83, 4636, 4794, 0x1470, 0x0C40, 152, 72, 160, 96},
    {0x84, 4636, 4682, 0x1470, 0x1060, 152, 72, 160, 80},
};

TEST_F(EffectsTest, TheSecondHeaderTakesOverFromTheFourthFrame) {
    for (const SecondHeaderCase& c : second_header_cases) {
        SCOPED_TRACE(testing::Message() << "kind 0x" << std::hex << c.kind);
        explosions_clear();
        const Life life = run(spawned(c.kind));
        // Frames may last several updates, so the fourth is found by its code and not by an index.
        // The first match is its first update, and the entry before it is the last update of the
        // third frame.
        const auto fourth = std::find_if(life.drawn.begin(), life.drawn.end(),
                                         [&](const SpriteEntry& entry) { return entry.code_low == c.fourth_code; });
        // These two must stop the test: without a match there is no entry to read, and a match at
        // the very start would have none before it.
        ASSERT_NE(fourth, life.drawn.end());
        ASSERT_NE(fourth, life.drawn.begin());
        const SpriteEntry& third = *(fourth - 1);
        EXPECT_EQ(third.code_low, c.third_code);
        EXPECT_EQ(third.size, c.third_size);
        // The masks keep the position bits of each word, so whatever else the words carry is left
        // out of the comparison.
        EXPECT_EQ(third.position_long & 0x7FF, c.third_long);
        EXPECT_EQ(third.position_short & 0x3FF, c.third_short);
        EXPECT_EQ(fourth->size, c.fourth_size);
        EXPECT_EQ(fourth->position_long & 0x7FF, c.fourth_long);
        EXPECT_EQ(fourth->position_short & 0x3FF, c.fourth_short);
    }
}

TEST_F(EffectsTest, KindFourShowsEachFrameForTwoUpdatesAndEndsOnTheFiftySeventh) {
    Explosion& e = spawned(4);
    const Life life = run(e);
    EXPECT_EQ(life.released_on, 57);
    std::vector<std::uint16_t> expected;
    // Each of the 28 codes is inserted twice, giving 56 updates. Comparing the full list also
    // catches a frame shown once and its neighbour three times, which the first and last code
    // would not.
    for (std::uint16_t code = 4682; code <= 4709; ++code) expected.insert(expected.end(), 2, code);
    EXPECT_EQ(life.codes, expected);
    EXPECT_EQ(life.first_y, START_Y + 2048);
    // These fields are read after the release, so releasing must leave them in place. The offsets
    // are minus half the size: 0x1060 is 128 by 96 pixels, and 64 and 48 pixels at 64 units each
    // are 4096 and 3072.
    EXPECT_EQ(e.size, 0x1060);
    EXPECT_EQ(e.offset_y, -4096);
    EXPECT_EQ(e.offset_x, -3072);
}

TEST_F(EffectsTest, TimingsOfZeroShowEveryFrameForOneUpdateFromTheFirst) {
    Explosion& e = spawned(0);
    const Life life = run(e);
    std::vector<std::uint16_t> expected;
    for (std::uint16_t code = 4742; code <= 4753; ++code) expected.push_back(code);
    EXPECT_EQ(life.codes, expected);
}

TEST_F(EffectsTest, ADelayedExplosionNeitherMovesNorDrawsUntilItsDelayHasRunOut) {
    // A scroll step other than zero is needed here, since without it an explosion that wrongly
    // moved during its delay would still be at START_X.
    g_side_scroll_step = 64;
    Explosion& e = spawned(0);
    e.delay = 5;
    for (int update = 1; update <= 5; ++update) {
        next_frame();
        explosions_update();
        EXPECT_EQ(g_sprite_layer1_used, 0) << "update " << update;
        EXPECT_EQ(e.x, START_X) << "update " << update;
        EXPECT_EQ(e.kind & EXPLOSION_STARTED, 0) << "update " << update;
    }
    next_frame();
    explosions_update();
    ASSERT_EQ(g_sprite_layer1_used, SPRITE_ENTRY_BYTES);
    EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer1)[0].code_low, 4742);
    // One step of 64 and not six: the scrolling of the five delayed updates is not made up for
    // when the explosion starts.
    EXPECT_EQ(e.x, START_X - 64);
}

TEST_F(EffectsTest, TheSpawnResetsWhatTheUpdateReadsAndKeepsTheOtherRegisters) {
    // The record is filled with leftovers and then freed by clearing its kind, so the next spawn
    // hands out the same record and has to overwrite them itself.
    Explosion& first = spawned(9);
    first.ground = 1;
    first.delay = 3;
    first.draw_code = 8;
    first.debris = 4;
    first.kind = 0;
    reg_d1 = 0x11111111;
    reg_d7 = 0x77777777;
    reg_a6 = nullptr;
    // The kind is taken from the low word alone, giving 0x8005, and the high word 0xABCD must
    // still be in the register afterwards.
    reg_d0 = 0xABCD0005;
    explosion_spawn();
    EXPECT_EQ(reinterpret_cast<Explosion*>(reg_a0), &first);
    EXPECT_EQ(first.kind, 0x8005);
    EXPECT_EQ(first.ground, 0);
    EXPECT_EQ(first.delay, 0);
    EXPECT_EQ(first.draw_code, 0);
    // -1 stands for no debris. The field holds the number of pieces less one, so a reset to 0
    // would make each new explosion throw a piece.
    EXPECT_EQ(first.debris, -1);
    EXPECT_EQ(arcade_byte_read(&first, 28), 0x1E);
    EXPECT_EQ(reg_d0, 0xABCD0005u);
    EXPECT_EQ(reg_d1, 0x11111111u);
    EXPECT_EQ(reg_d7, 0x77777777u);
}

TEST_F(EffectsTest, AFullPoolOrAnUnknownKindGivesTheSpareRecord) {
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) spawned(0);
    reg_d0 = 1;
    explosion_spawn();
    EXPECT_EQ(reinterpret_cast<Explosion*>(reg_a0), explosion_spawn_buffer);
    explosions_clear();
    // 33 and 0xA1, which is 0x80 | 33, are the highest kinds in the script table. 34 is therefore
    // the first unknown one, with the 0x80 bit as well as without it.
    for (const std::uint16_t kind : {34, 0x7F, 0x80 | 34}) {
        reg_d0 = kind;
        explosion_spawn();
        EXPECT_EQ(reinterpret_cast<Explosion*>(reg_a0), explosion_spawn_buffer) << kind;
    }
    EXPECT_EQ(g_explosions[0].kind, 0);
    // The spare is never updated or drawn.
    explosion_spawn_buffer->kind = 0x8000;
    explosions_update();
    EXPECT_EQ(g_sprite_layer1_used, 0);
    EXPECT_EQ(explosion_spawn_buffer->kind, 0x8000);
}

TEST_F(EffectsTest, TheDriftIsComputedOnceAndSlowedEveryPeriod) {
    Explosion& e = spawned(7);
    // Byte 26 is the direction and byte 27 the speed. The first update turns them into a velocity
    // and clears the speed, which is how later updates know not to compute it again.
    arcade_byte_write(&e, 26, 0x40);
    arcade_byte_write(&e, 27, 9);
    e.decel_y = 16;
    arcade_byte_write(&e, 32, 3);
    next_frame();
    explosions_update();
    EXPECT_EQ(arcade_byte_read(&e, 27), 0) << "the speed is consumed";
    const std::int16_t vx = e.velocity_x;
    EXPECT_GT(vx, 0) << "direction 0x40 drifts toward +x";
    EXPECT_EQ(e.x, START_X + vx);
    // The countdown was 0: the first update reloaded it and slowed down at once; from then on
    // every fourth update (3, 2, 1, 0).
    const std::int16_t first = e.velocity_y;
    std::vector<int> slowed;
    for (int update = 2; update <= 9; ++update) {
        next_frame();
        explosions_update();
        slowed.push_back(e.velocity_y - first);
    }
    // The list starts at update 2 and is measured from the velocity after the first slowing. A
    // period byte of 3 gives a cycle of four, so the next steps of 16 come on updates 5 and 9.
    EXPECT_EQ(slowed, (std::vector<int>{0, 0, 0, -16, -16, -16, -16, -32}));
    EXPECT_EQ(e.velocity_x, vx);
}

TEST_F(EffectsTest, LeavingTheFieldReleasesAtOnce) {
    struct Case {
        std::int16_t y, x;
        bool released;
    };
    // The cases come in pairs around an edge: x is kept from -0x1000 to 0x47FF and y from -0x1000
    // up. Kind 0 is used because its script has no shift, so the y set here is the y that is
    // tested.
    constexpr Case cases[] = {
        {START_Y, 0x47FF, false}, {START_Y, 0x4800, true},  {START_Y, -0x1000, false},
        {START_Y, -0x1001, true}, {-0x1000, START_X, false}, {-0x1001, START_X, true},
        {0x6FFF, START_X, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << ", " << c.x);
        explosions_clear();
        Explosion& e = spawned(0);
        e.y = c.y;
        e.x = c.x;
        next_frame();
        explosions_update();
        EXPECT_EQ(e.kind == 0, c.released);
        EXPECT_EQ(g_sprite_layer1_used, c.released ? 0 : SPRITE_ENTRY_BYTES);
    }
}

TEST_F(EffectsTest, ExplosionsFlickerWhileABombRuns) {
    Explosion& e = spawned(4);
    // Draw code 16 sends the sprite to layer 5, which is why this test reads that layer's count.
    // Kind 4 lives for 56 updates, so a missing sprite here cannot mean that the script has ended.
    e.draw_code = 16;
    g_bomb_entities[0] = 0x8000;
    std::vector<bool> drawn;
    for (int update = 0; update < 4; ++update) {
        next_frame();
        explosions_update();
        drawn.push_back(g_sprite_layer5_used != 0);
        EXPECT_EQ(drawn.back(), (g_game_frame & 1) != 0);
    }
    EXPECT_EQ(drawn, (std::vector<bool>{true, false, true, false}));
    g_bomb_entities[0] = 0;
    next_frame();
    explosions_update();
    EXPECT_NE(g_sprite_layer5_used, 0);
}

TEST_F(EffectsTest, TheFirstShownUpdateThrowsItsDebrisOnce) {
    Explosion& e = spawned(4);
    e.debris = 2;
    e.debris_variant = 0x0400;
    e.draw_code = 4;
    next_frame();
    explosions_update();
    EXPECT_EQ(g_debris_count, 3);
    EXPECT_EQ(e.debris, -1);
    // The state packs draw code 4, debris 2 and variant 0x0400 into one long. The field is then
    // set to -1, so the second update adds nothing and the count stays at 3.
    EXPECT_EQ(debris_spawn_state, 0x04020400u) << "draw code in bits 24-31, pieces - 1 in bits 16-23";
    next_frame();
    explosions_update();
    EXPECT_EQ(g_debris_count, 3);
}

// The three bursts, each with its own shift: every piece's kind, shifted speed and delay. With
// shift 3 the large burst's first two pieces (base speeds 5 and 7) get speed 0 and stay at the
// centre (the large burst runs last).
struct BurstPieceCase {
    std::uint16_t kind;
    std::uint8_t speed;
    std::uint16_t delay;
};
// The bursts take no C++ arguments, so one function pointer type fits all three. A piece's speed
// is its base speed shifted right: 5, 7, 10, 14 and 18 become 2, 3, 5, 7 and 9 with shift 1.
struct BurstCase {
    const char* name;
    void (*burst)();
    std::uint16_t shift;
    std::vector<BurstPieceCase> pieces;
};
const BurstCase burst_cases[] = {
    {"medium", explosion_burst_medium, 0,
     {{7, 5, 0}, {4, 7, 1}, {7, 10, 2}, {4, 14, 3}, {5, 18, 6}, {4, 22, 8}, {5, 28, 10}, {5, 34, 12}}},
    {"small", explosion_burst_small, 1, {{4, 2, 0}, {7, 3, 1}, {4, 5, 2}, {5, 7, 3}, {5, 9, 6}}},
    {"large", explosion_burst_large, 3,
     {{7, 0, 0}, {4, 0, 1}, {7, 1, 2}, {4, 1, 3}, {7, 2, 6}, {4, 2, 8}, {7, 3, 10}, {5, 4, 12}, {4, 5, 14},
      {5, 5, 16}, {5, 6, 18}}},
};
// The direction turns of the first eleven draws from cursor 0 (signed draws 4, 0, 3, 5, -3, 0,
// -7, 6, -1, -4, 1, each shifted right by 2).
constexpr int burst_turns[] = {1, 0, 0, 1, -1, 0, -2, 1, -1, -1, 0};

TEST_F(EffectsTest, EachBurstSpawnsItsPiecesWithTheShiftedSpeedsAndTheirDelays) {
    for (const BurstCase& c : burst_cases) {
        SCOPED_TRACE(c.name);
        explosions_clear();
        // Starting each burst from the same cursor lets all three share one list of turns, as they
        // use one draw per piece in order.
        rng_cursor = 0;
        // The inputs are the speed shift in d0, the base direction in d1, the position in d2 and
        // the draw code in d3. d2 holds y in the high word and x in the low one, 0x30002000 here;
        // a negative x would have to be cut to 16 bits first, or its sign would spoil y.
        reg_d0 = c.shift;
        reg_d1 = 0x40;
        reg_d2 = (static_cast<std::uint32_t>(START_Y) << 16) | START_X;
        reg_d3 = 12;
        c.burst();
        EXPECT_EQ(reg_d6, c.shift);
        // With the pool cleared, the pieces fill it from record 0 in order, so reg_a0 ends on the
        // last: record 7 for the eight pieces of the medium burst.
        EXPECT_EQ(reinterpret_cast<Explosion*>(reg_a0), &g_explosions[c.pieces.size() - 1]);
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            SCOPED_TRACE(i);
            const Explosion& e = g_explosions[i];
            EXPECT_EQ(e.kind, 0x8000 | c.pieces[i].kind);
            EXPECT_EQ(arcade_byte_read(&e, 27), c.pieces[i].speed);
            EXPECT_EQ(e.delay, c.pieces[i].delay);
            EXPECT_EQ(e.draw_code, 12);
            EXPECT_EQ(e.y, START_Y);
            EXPECT_EQ(e.x, START_X);
            // The shift rounds downwards, so a draw of -3 turns by -1 and not by 0. The fifth
            // piece therefore heads for 0x3F.
            EXPECT_EQ(arcade_byte_read(&e, 26), 0x40 + burst_turns[i]);
        }
        EXPECT_EQ(g_explosions[c.pieces.size()].kind, 0);
    }
    // The large burst's first piece, at speed 0, stays at the centre.
    for (int update = 0; update < 3; ++update) explosions_update();
    // x is compared and not y, because the script of kind 7 shifts y by 1536 on its first frame
    // even without any drift.
    EXPECT_EQ(g_explosions[0].x, START_X);
    EXPECT_EQ(g_explosions[0].velocity_x, 0);
}

TEST_F(EffectsTest, ABurstIntoAFullPoolLosesItsPiecesButKeepsItsDraws) {
    // Two records are left for five pieces. The first, kind 4, and the second, kind 7, are placed;
    // the other three go to the spare record, where reg_a0 is left pointing.
    for (std::size_t i = 0; i < EXPLOSION_COUNT - 2; ++i) spawned(0);
    rng_cursor = 0;
    reg_d0 = 0;
    reg_d1 = 0;
    reg_d2 = 0;
    reg_d3 = 0;
    explosion_burst_small();
    EXPECT_EQ(g_explosions[EXPLOSION_COUNT - 1].kind, 0x8007);
    EXPECT_EQ(reinterpret_cast<Explosion*>(reg_a0), explosion_spawn_buffer);
    // Random numbers drawn after a burst thus do not depend on how full the pool was.
    EXPECT_EQ(rng_cursor, 5) << "one draw per piece, placed or not";
}

#if !EMBER_EDITION
TEST_F(EffectsTest, TheIvoryCrownBossBurstReplacesEveryExplosionWithItsThirtyNine) {
    // This explosion takes up record 0 beforehand. If the burst added to the pool instead of
    // replacing it, the count would be 40 and record 0 would still hold kind 0.
    spawned(0);
    g_stage = 4;
    ivory_crown_boss_burst(0x2000, 0x1C00);
    const auto live = std::count_if(g_explosions, g_explosions + EXPLOSION_COUNT,
                                    [](const Explosion& e) { return e.kind != 0; });
    EXPECT_EQ(live, 39);
    const Explosion& first = g_explosions[0];
    EXPECT_EQ(first.kind, 0x8085);
    EXPECT_EQ(first.y, 0x2000);
    EXPECT_EQ(first.x, 0x1C00);
    EXPECT_EQ(first.draw_code, 16);
    // The long packs both offsets, along the long axis in the high word: 0xF000 is -4096 and
    // 0x0E00 is 3584, the values of the table's first row in the next test.
    EXPECT_EQ(arcade_long_get(first.start_offset), 0xF0000E00u);
    EXPECT_EQ(arcade_byte_read(&first, 26), 0x40);
    EXPECT_EQ(arcade_byte_read(&first, 27), 9);
    EXPECT_EQ(first.debris, 0);
    EXPECT_EQ(first.debris_variant, 0x0400);
    EXPECT_EQ(first.delay, 4);
    EXPECT_EQ(first.ground, 2);
    EXPECT_EQ(arcade_byte_read(&g_explosions[2], 29), 0x40);
    EXPECT_EQ(arcade_byte_read(&g_explosions[1], 29), 0);
    const Explosion& last = g_explosions[38];
    EXPECT_EQ(last.kind, 0x8084);
    EXPECT_EQ(arcade_long_get(last.start_offset), 0xD400F600u);
    EXPECT_EQ(last.delay, 6);
    // The ground word depends on the stage at the time of the burst: 2 with stage index 4, as
    // above, and 1 with index 0. The second burst replaces the first, so record 0 is again its
    // first explosion.
    g_stage = 0;
    ivory_crown_boss_burst(0, 0);
    EXPECT_EQ(g_explosions[0].ground, 1);
}

// Each of the burst's 39 explosions as its row gives it: kind, draw code, start offset (long,
// short), drift direction and speed, debris variant, start delay; all at the burst's position
// with one debris piece each (pieces - 1 = 0), following the ground with word 2 on the fifth
// stage, the third mirrored (byte +29 = 0x40).
TEST_F(EffectsTest, TheIvoryCrownBossBurstSpawnsEveryRowOfItsTable) {
    struct Row {
        std::uint16_t kind, draw_code;
        std::int16_t along, across;
        std::uint8_t direction, speed;
        std::uint16_t variant, delay;
    };
    const Row rows[] = {
        {0x85, 16, -4096, 3584, 0x40, 9, 0x0400, 4},  // 1
        {0x85, 16, -12800, -512, 0x80, 10, 0x0400, 5},  // 2
        {0x85, 16, -4096, -3584, 0xC0, 9, 0x0400, 6},  // 3
        {0x85, 16, 1536, -3584, 0xB0, 6, 0x0400, 7},  // 4
        {13, 16, 512, 2560, 0x50, 6, 0x0400, 8},  // 5
        {0x85, 16, -8192, 3584, 0x50, 6, 0x0400, 9},  // 6
        {13, 16, -8192, -2560, 0xB0, 8, 0x0400, 10},  // 7
        {13, 16, 2048, -512, 0x00, 2, 0x0400, 11},  // 8
        {0x85, 12, -5120, 4608, 0x40, 15, 0x0400, 9},  // 9
        {0x85, 12, -9728, -1536, 0x80, 16, 0x0400, 9},  // 10
        {0x85, 12, -5120, -4608, 0xC0, 15, 0x0400, 9},  // 11
        {0x85, 12, 512, -4608, 0xB8, 12, 0x0400, 7},  // 12
        {13, 12, -512, 3584, 0x48, 12, 0x0400, 7},  // 13
        {13, 12, 0, -4096, 0xC8, 11, 0x0400, 8},  // 14
        {0x85, 12, 1024, 3072, 0x38, 11, 0x0400, 8},  // 15
        {0x85, 12, 1536, -4096, 0xD0, 11, 0x0400, 9},  // 16
        {13, 12, 512, 4608, 0x30, 12, 0x0400, 9},  // 17
        {0x85, 12, -9216, 4096, 0x50, 12, 0x0400, 7},  // 18
        {13, 12, -9216, -3072, 0xB0, 14, 0x0400, 7},  // 19
        {13, 12, -9728, 3072, 0x60, 12, 0x0400, 8},  // 20
        {0x85, 12, -9728, -4096, 0xA0, 14, 0x0400, 8},  // 21
        {0x85, 12, -10240, 4096, 0x70, 12, 0x0400, 9},  // 22
        {13, 12, -10240, -3072, 0x90, 14, 0x0400, 9},  // 23
        {13, 12, 3584, -1536, 0x00, 9, 0x0400, 7},  // 24
        {13, 12, -9728, 1536, 0x78, 16, 0x0400, 7},  // 25
        {13, 16, 1024, 0, 0x84, 4, 0x0400, 0},  // 26
        {0x84, 16, 1024, 512, 0x4C, 4, 0, 1},  // 27
        {0x84, 16, 1024, -512, 0xB4, 4, 0x0400, 2},  // 28
        {13, 16, -1536, -512, 0x78, 6, 0, 2},  // 29
        {0x85, 16, -1024, 256, 0x88, 8, 0, 3},  // 30
        {0x85, 16, -3072, -512, 0x88, 10, 0x0400, 3},  // 31
        {13, 16, -3072, 1024, 0x78, 10, 0x0400, 2},  // 32
        {13, 16, -4096, -3584, 0xA0, 4, 0x0400, 4},  // 33
        {13, 16, -4096, 3584, 0x60, 4, 0x0400, 4},  // 34
        {0x85, 16, -5632, -2560, 0x90, 10, 0x0400, 5},  // 35
        {0x85, 16, -5632, 2560, 0x70, 10, 0x0400, 5},  // 36
        {13, 16, -9728, 512, 0x88, 5, 0x0400, 4},  // 37
        {12, 16, -11264, 1536, 0x78, 4, 0, 6},  // 38
        {0x84, 16, -11264, -2560, 0x88, 4, 0x0400, 6},  // 39
    };
    std::vector<test_support::BlastRow> expected;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        // The values shared by all rows are filled in here: the position with y in the high word
        // and x in the low, ground word 2 and debris 0. Index 2 is the third row, the one that is
        // mirrored.
        expected.push_back({0, r.kind, 0x20001C00, r.delay, test_support::constant(r.along, r.across), r.direction,
                            r.speed, static_cast<std::uint8_t>(i == 2 ? 0x40 : 0), r.draw_code, 2, 0, r.variant});
    }
    // The stage has to be set before the burst, since the expected ground word 2 would be 1 on
    // stage 0.
    g_stage = 4;
    ivory_crown_boss_burst(0x2000, 0x1C00);
    test_support::expect_blasts(test_support::started_blast_rows(), expected);
    g_stage = 0;
}
#endif

}  // namespace explosions_test_cases
}  // namespace effects_test
