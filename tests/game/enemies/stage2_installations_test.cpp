// The stage-2 installations placed through a spawn list: the hangar's frames from line 504, the
// square warehouse's pickup side, the blooming base's overkill while armoured.
#include "game/enemies/stage2_installations.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/pickups.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_probe.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage2_installations_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t BLOOMING_BASE = 144, SQUARE_WAREHOUSE = 146, SLIDING_GUN = 148, WRECKER_GUN = 150,
                         BOSS_HANGAR = 152;

// A path that stands still for good at (long high byte `long_high`, short 0x1C00).
std::uint16_t still_at(EnemyScenario& s, std::uint8_t long_high) {
    return s.path({long_high, 0x00, 0x1C, 0x00, 0x40, 0x00});
}

// The frames on which fresh bullets appear in the pool, each frame once, recorded into `frames`.
void record_shot_frames(EnemyScenario& s, std::vector<int>& frames) {
    s.add_probe([&frames, seen = std::vector<bool>(BULLET_POOL_SIZE, false)](EnemyScenario&, int frame) mutable {
        for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
            const bool live = (g_bullets.bullets[i].flags & BULLET_LIVE) != 0;
            if (live && !seen[i] && (frames.empty() || frames.back() != frame)) frames.push_back(frame);
            seen[i] = live;
        }
    });
}

class Stage2Installations : public testing::Test {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
        if (arcade_long_read(entity_draw_by_layer_routines.data(), 0) == arcade_long_get(slot_placeholder(0)))
            pointer_tables_init();
        explosions_clear();
        wrecks_clear();
        pickups_clear();
        rank_clear();
        sprite_lists_reset();
    }
    void TearDown() override { g_loop = 0; }
    static std::vector<const ScorePickup*> live_pickups() {
        std::vector<const ScorePickup*> found;
        for (const ScorePickup& p : g_pickups)
            if ((p.flags & PICKUP_LIVE) != 0) found.push_back(&p);
        return found;
    }
};

// A kill by player 1 pays that player the kind's value: the credit is the hit bits of the killing
// frame. Each kind stands still at long 0x3000 (the blooming base is no longer armoured there and
// has 4096 hit points; the wrecker gun's armour has run out by frame 540).
TEST_F(Stage2Installations, KillsPayTheHittingPlayer) {
    struct Case {
        std::uint8_t kind;
        int frame;
        std::int16_t damage;
        std::uint32_t value;
    };
    const Case cases[] = {{BLOOMING_BASE, 5, 4097, 0x32}, {145, 5, 3585, 0x13},   {SQUARE_WAREHOUSE, 5, 3585, 0x14},
                          {147, 5, 3585, 0x15},           {SLIDING_GUN, 5, 1537, 0x34}, {WRECKER_GUN, 540, 1537, 0x256}};
    const auto two_player = g_two_player_game;
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        chain_states_clear();
        g_p1_chain_first_score = 0;
        g_two_player_game = 1;
        EnemyScenario s;
        s.objects().record();
        s.place(c.kind, still_at(s, 0x30)).player1(0x7000, 0x0400).damage(c.frame, 0, c.damage);
        s.run(c.frame);
        EXPECT_EQ(s.entity()->flags & 0x2000, 0);  // dying or gone
        EXPECT_EQ(g_p1_chain_first_score, c.value);
    }
    g_two_player_game = two_player;
}

// Before line 504 the closed hangar stands; from 504 its 32 frames follow every 3 frames (the
// first on the third frame, the last on the 96th: the frame offset steps from 248 to -8), ending
// on the open hangar and the last hatch; past line 558 it is gone.
TEST_F(Stage2Installations, HangarFramesFromLine504) {
    EnemyScenario s;
    s.place(BOSS_HANGAR, still_at(s, 0x40), 0, 4, 500);
    s.run(4);
    EXPECT_EQ(arcade_long_read(s.entity(), 10), 0x1BB7u);
    g_scroll_line = 504;
    std::vector<int> changes;
    std::uint16_t offset = arcade_word_read(s.slot(), 28);
    EXPECT_EQ(offset, 248);
    for (int f = 1; f <= 120; ++f) {
        s.run(1);
        const std::uint16_t o = arcade_word_read(s.slot(), 28);
        if (o != offset) changes.push_back(f);
        offset = o;
    }
    const std::uint32_t code = arcade_long_read(s.entity(), 10), hatch = arcade_long_read(s.slot(), 30);
    EXPECT_EQ(offset, static_cast<std::uint16_t>(-8));
    ASSERT_EQ(changes.size(), 32u);
    EXPECT_EQ(changes.front(), 3);
    EXPECT_EQ(changes.back(), 96);
    EXPECT_EQ(code, 0x1BC6u);
    EXPECT_EQ(hatch, 0x1BE6u);
    g_scroll_line = 558;
    s.run(1);
    EXPECT_EQ(s.removal_frame(), 0);
    g_scroll_line = 559;
    s.run(1);
    EXPECT_EQ(s.removal_frame(), s.frame());
}

// The square warehouse dies for 19 frames, then leaves its pickup on the side its mirrored bit
// names.
TEST_F(Stage2Installations, SquareWarehousePickupSideFollowsItsMirror) {
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        pickups_clear();
        EnemyScenario s;
        s.place(SQUARE_WAREHOUSE, still_at(s, 0x50)).damage(5, 0, 3585);
        s.run(1);
        if (mirrored) arcade_byte_write(s.entity(), 29, 0x40);  // the attribute byte of the palette word
        s.run(4);
        EXPECT_EQ(s.entity()->flags, 0x8080);
        s.run(18);
        EXPECT_EQ(s.removal_frame(), 0);
        EXPECT_TRUE(live_pickups().empty());
        s.run(1);
        EXPECT_EQ(s.removal_frame(), 24);
        const auto pickups = live_pickups();
        ASSERT_EQ(pickups.size(), 1u);
        EXPECT_EQ(pickups[0]->x, mirrored ? 0x1C00 + 0x200 : 0x1C00 - 0x200);
        // The offset is added as one 32-bit pair: -0x200 on the short axis carries into the long one.
        EXPECT_EQ(pickups[0]->y, 0x5000 - 0x100 + (mirrored ? 0 : 1));
    }
}

// Two overkills while armoured: it cannot die, and once the armour ends (long at most 0x3BFF) it
// has 1024 hit points and sprays four pickups per step (three in the second loop).
TEST_F(Stage2Installations, BloomingBaseOverkilledTwiceWhileArmoured) {
    for (const std::uint16_t loop : {0, 1}) {
        SCOPED_TRACE(loop);
        pickups_clear();
        EnemyScenario s;
        g_loop = loop;
        // From long 0x4000 towards lower long: the armour ends within the first ten frames.
        s.place(BLOOMING_BASE, s.path({0x40, 0x00, 0x1C, 0x00, 0xC0, 0x10, 0x20, 0x00}))
            .damage(2, 0, 32767).damage(2, 0, 32767).damage(3, 0, 32767).damage(3, 0, 32767);
        s.run(3);
        EXPECT_EQ(s.entity()->hp, 32767);
        EXPECT_EQ(s.removal_frame(), 0);
        s.run(10);
        EXPECT_EQ(s.entity()->hp, 1024);
        EXPECT_EQ(arcade_word_read(s.slot(), 24), 768);
        EXPECT_TRUE(live_pickups().empty());
        s.damage(14, 0, 300);
        s.run(1);
        EXPECT_EQ(live_pickups().size(), loop == 0 ? 4u : 3u);
        EXPECT_EQ(arcade_word_read(s.slot(), 24), 512);
    }
}

// The sliding gun slides out and fires 5 shots a cycle at a distant player; with a player within
// the stage's distance threshold every attempt is refused and not counted.
TEST_F(Stage2Installations, SlidingGunSkipsShotsNearAPlayer) {
    for (const bool near : {false, true}) {
        SCOPED_TRACE(near);
        bullets_clear();
        EnemyScenario s;
        s.place(SLIDING_GUN, still_at(s, 0x50)).player1(near ? 0x5000 + 0x800 : 0x7800, 0x1C00);
        std::vector<int> shot_frames;
        record_shot_frames(s, shot_frames);
        s.run(172);  // out from frame 97 to 126, shots from 143 every 7 frames
        EXPECT_EQ(arcade_word_read(s.slot(), 32), 120);  // slid fully out
        if (near) {
            EXPECT_TRUE(shot_frames.empty());
            EXPECT_EQ(arcade_byte_read(s.slot(), 31), 4);  // shots left: the high byte of word +30
            EXPECT_EQ(arcade_word_read(s.slot(), 24), 2);  // still firing, nothing counted
        } else {
            ASSERT_EQ(shot_frames.size(), 5u);
            EXPECT_EQ(shot_frames[0], 143);
            EXPECT_EQ(shot_frames[4], 171);
            EXPECT_EQ(arcade_word_read(s.slot(), 24), 3);  // sliding back in
        }
    }
}

// The armour runs 530 steps, two a frame while a bomb is active; then the gun has 1536 hit points.
TEST_F(Stage2Installations, BombShortensWreckerGunArmour) {
    for (const bool bomb : {false, true}) {
        SCOPED_TRACE(bomb);
        EnemyScenario s;
        s.place(WRECKER_GUN, still_at(s, 0x50));
        g_bomb_entities[0] = bomb ? 0x8000 : 0;
        s.run(10);
        EXPECT_EQ(arcade_word_read(s.slot(), 36), bomb ? 510 : 520);
        EXPECT_EQ(s.entity()->hp, 32767);
        s.run(bomb ? 256 : 521);
        EXPECT_EQ(s.entity()->hp, 1536);
        g_bomb_entities[0] = 0;
    }
}

// The wrecker gun's cycle keeps the same time with nobody in play (its volleys are counted
// unfired); with a player it fires 7 volleys alternating 7 and 6 shots.
TEST_F(Stage2Installations, WreckerGunCountsVolleysUnfired) {
    std::vector<int> sinking_frame;
    for (const bool player : {true, false}) {
        SCOPED_TRACE(player);
        bullets_clear();
        EnemyScenario s;
        s.place(WRECKER_GUN, still_at(s, 0x50));
        if (player) s.player1(0x7800, 0x1C00);
        std::vector<int> volleys;
        std::vector<bool> seen(BULLET_POOL_SIZE, false);
        int sinking = 0;
        s.add_probe([&](EnemyScenario& sc, int frame) {
            int fresh = 0;
            for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
                const bool live = (g_bullets.bullets[i].flags & BULLET_LIVE) != 0;
                fresh += live && !seen[i];
                seen[i] = live;
            }
            if (fresh != 0) volleys.push_back(fresh);
            if (sinking == 0 && arcade_word_read(sc.slot(), 24) == 3) sinking = frame;
        });
        s.run(260);
        sinking_frame.push_back(sinking);
        if (player) {
            EXPECT_EQ(volleys, std::vector<int>({7, 6, 7, 6, 7, 6, 7}));
        } else {
            EXPECT_TRUE(volleys.empty());
        }
    }
    EXPECT_GT(sinking_frame[0], 0);
    EXPECT_EQ(sinking_frame[0], sinking_frame[1]);
}

// Killed after its armour, the wrecker gun stays as a wreck: nine blasts, bullets cancelled for
// 100 frames, the wreck sprite from its 24th dying frame, removed once out of its window.
TEST_F(Stage2Installations, WreckerGunWreck) {
    EnemyScenario s;
    s.place(WRECKER_GUN, still_at(s, 0x50));
    s.run(532);
    ASSERT_EQ(s.entity()->hp, 1536);
    s.damage(533, 0, 1537);
    s.run(1);
    EXPECT_EQ(s.entity()->flags, 0x8080);
    int blasts = 0;
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) blasts += g_explosions[i].kind != 0;
    EXPECT_EQ(blasts, 9);
    EXPECT_EQ(arcade_word_read(s.slot(), 40), 99);
    s.run(22);
    EXPECT_NE(arcade_long_read(s.entity(), 10), 0x1BF7u);
    s.run(1);
    EXPECT_EQ(arcade_long_read(s.entity(), 10), 0x1BF7u);
    s.run(100);
    EXPECT_EQ(arcade_word_read(s.slot(), 40), 0);
    EXPECT_EQ(s.removal_frame(), 0);
    s.entity()->y = static_cast<std::int16_t>(0xA000 - 0x1800);  // scrolled out of its window
    s.run(1);
    EXPECT_EQ(s.removal_frame(), s.frame());
}

// The explosions of a kill in the order spawned, each at the building's position (0x3000,
// 0x1C00) with its start delay, start offset (long, short), attribute byte +29, debris word and
// debris parameter (word +20); no drift, draw code 0 (the layer word 0 of the spawn), each following
// the ground (ground word 1). Blooming base (no longer armoured at long 0x3000), warehouses and
// gymnasium from their tables; the sliding gun's one blast of kind 12 at (-0x300, 0).
TEST_F(Stage2Installations, KillsBlowUpFromTheirTables) {
    using test_support::constant;
    constexpr std::uint32_t AT = 0x30001C00;
    const auto blast = [](std::uint16_t kind, std::int16_t debris, std::uint16_t parameter, std::uint16_t delay,
                          std::uint8_t attribute, std::uint32_t offset) {
        return test_support::BlastRow{0, kind, AT, delay, offset, 0, 0, attribute, 0, 1, debris, parameter};
    };
    struct Case {
        std::uint8_t kind;
        std::int16_t damage;
        std::vector<test_support::BlastRow> blasts;
    };
    const Case cases[] = {
        {BLOOMING_BASE, 4097,
         {blast(13, 2, 0, 4, 0, constant(-0x600, 0x600)), blast(13, 2, 0x400, 2, 0, constant(-0x600, -0x600)),
          blast(0x85, 2, 0, 0, 0, constant(-0x200, 0))}},
        {145, 3585,
         {blast(5, 1, 0, 6, 0, constant(0xA00, 0x80)), blast(5, 2, 0x400, 3, 0x40, constant(-0x400, -0x80)),
          blast(5, 1, 0, 0, 0, constant(-0x1200, 0x80))}},
        {SQUARE_WAREHOUSE, 3585,
         {blast(13, 1, 0x400, 3, 0, constant(0, 0)), blast(5, 1, 0, 0, 0, constant(-0xE00, 0x80))}},
        {147, 3585,
         {blast(0x85, 1, 0, 2, 0x40, constant(0xC00, -0x180)), blast(13, 2, 0x400, 1, 0, constant(-0x600, -0x100)),
          blast(0x85, 1, 0, 0, 0, constant(-0x1200, 0))}},
        {SLIDING_GUN, 1537, {blast(12, 1, 0, 0, 0, constant(-0x300, 0))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        explosions_clear();
        EnemyScenario s;
        s.place(c.kind, still_at(s, 0x30)).damage(5, 0, c.damage);
        s.run(5);
        test_support::expect_blasts(test_support::started_blast_rows(), c.blasts);
    }
}

// The wrecker gun's nine blasts at the gun (0x5000, 0x1C00), each drawn with code 12, following
// the ground, debris word 0: kind, debris parameter, delay, start offset, attribute byte +29 and
// the drift (256-step direction, speed); the ninth has no drift of its own and keeps the spawn's
// zeros.
TEST_F(Stage2Installations, WreckerGunsNineBlasts) {
    EnemyScenario s;
    s.place(WRECKER_GUN, still_at(s, 0x50));
    s.run(532);
    explosions_clear();
    s.damage(533, 0, 1537).run(1);
    ASSERT_EQ(s.entity()->flags, 0x8080);
    using test_support::constant;
    const auto blast = [](std::uint16_t kind, std::uint16_t parameter, std::uint16_t delay, std::uint32_t offset,
                          std::uint8_t attribute, std::uint8_t direction, std::uint8_t speed) {
        return test_support::BlastRow{0, kind, 0x50001C00, delay, offset, direction, speed, attribute, 12, 1, 0,
                                      parameter};
    };
    test_support::expect_blasts(test_support::started_blast_rows(),
                                {
                                    blast(0x85, 0x400, 0, constant(0, 0), 0, 0, 7),
                                    blast(0x85, 0x400, 2, constant(-0x400, 0x800), 0, 64, 7),
                                    blast(0x85, 0x400, 4, constant(-0xE00, 0), 0, 128, 8),
                                    blast(0x85, 0x400, 6, constant(-0x400, -0x800), 0, 192, 7),
                                    blast(0x85, 0, 8, constant(0x600, -0xA00), 0x40, 208, 4),
                                    blast(13, 0x400, 10, constant(0x200, 0x600), 0, 48, 4),
                                    blast(0x85, 0, 12, constant(-0x1000, 0xA00), 0, 80, 4),
                                    blast(13, 0x400, 14, constant(-0x1000, -0x600), 0, 176, 4),
                                    blast(13, 0x400, 16, constant(-0xC00, 0), 0, 0, 0),
                                });
}

// The long warehouse leaves seven score pickups along its length when its dying ends: each at
// its position plus the offset pair, one 32-bit sum from (0x5000, 0x1C00): a negative short offset
// carries into the long half.
TEST_F(Stage2Installations, LongWarehousePickupsAlongItsLength) {
    EnemyScenario s;
    s.place(145, still_at(s, 0x50)).damage(5, 0, 3585);
    s.run(5 + 13);
    ASSERT_NE(s.removal_frame(), 0);
    std::vector<std::uint32_t> at;
    for (const ScorePickup* p : live_pickups()) at.push_back(static_cast<std::uint32_t>(p->y) << 16 | p->x);
    const int offsets[7][2] = {{0xC00, 0x100}, {0x800, -0x100}, {0x400, 0x100}, {0, -0x100},
                               {-0x400, 0x100}, {-0x800, -0x100}, {-0xC00, 0x100}};
    std::vector<std::uint32_t> expected;
    for (const auto& o : offsets) expected.push_back(test_support::plus(0x50001C00, o[0], o[1]));
    std::sort(at.begin(), at.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(at, expected);
}

// A blooming base past its armour (4096 hit points, threshold 3840 at long 0x3000) hit below the
// threshold throws two pickups 0x8C0 ahead of it; the first takes its side from the table entry of
// the 0..3 draw right after the cursor set: from cursor 0, 1, 2, 5 the draws are 2, 1, 3, 0
// (0x740, 0x600, 0x8C0, 0x480).
TEST_F(Stage2Installations, BloomingBasePickupsTakeTheirSideFromTheDraw) {
    struct Row {
        std::uint16_t cursor, side;
    };
    const Row rows[] = {{0, 0x740}, {1, 0x600}, {2, 0x8C0}, {5, 0x480}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cursor);
        pickups_clear();
        EnemyScenario s;
        s.place(BLOOMING_BASE, still_at(s, 0x30)).damage(2, 0, 300).run(1);
        ASSERT_EQ(s.entity()->hp, 4096);
        rng_cursor = row.cursor;
        s.run(1);
        const auto pickups = live_pickups();
        ASSERT_EQ(pickups.size(), 2u);
        EXPECT_EQ(pickups[0]->y, 0x3000 + 0x8C0);
        EXPECT_EQ(pickups[0]->x, 0x1C00 + row.side);
    }
}

// Before line 504 the hangar stands closed: drawn on layer 4 at its sprite offsets (-0x200,
// -0x2400), code 0x1BB7, size 0x2720, palette word 0x1500, then its hatch 0x1BC7 at (long +
// 0x4C00, short) - (0x1FF, 0x2400), one 32-bit subtraction, size 0x2320, the same palette word.
TEST_F(Stage2Installations, HangarAndHatchDrawnBeforeLine504) {
    EnemyScenario s;
    s.place(BOSS_HANGAR, still_at(s, 0x40), 0, 4, 500);
    s.run(1);
    sprite_lists_reset();
    s.run(1);
    const EnemyEntity& h = *s.entity();
    ASSERT_EQ(h.y, 0x4000);
    ASSERT_EQ(h.x, 0x1C00);
    // (0x8C00, 0x1C00) - (0x01FF, 0x2400): the short half borrows one from the long half.
    EXPECT_EQ(test_support::queued(SpriteCategory::layer4),
              (std::vector<test_support::Drawn>{test_support::drawn_at(0x3E00F800u, 0x1BB7, 0x2720, 0x1500),
                                                test_support::drawn_at(0x8A00F800u, 0x1BC7, 0x2320, 0x1500)}));
}

// The sliding gun's normal colour and flash mask: (0x12, 0x0D) on every stage index but 1, where
// they are (0x13, 0x0C). A hit on its second frame shows the colour XOR the mask.
TEST_F(Stage2Installations, SlidingGunColoursByStage) {
    struct Row {
        std::uint16_t stage;
        std::uint8_t colour, flash;
    };
    const Row rows[] = {{0, 0x12, 0x0D}, {1, 0x13, 0x0C}, {2, 0x12, 0x0D}, {4, 0x12, 0x0D}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        EnemyScenario s;
        s.stage(row.stage);
        s.place(SLIDING_GUN, still_at(s, 0x50)).damage(2, 0, 0x10).run(1);
        EXPECT_EQ(s.entity()->colour & 0xFF, row.colour);
        s.run(1);
        EXPECT_EQ(s.entity()->colour & 0xFF, row.colour ^ row.flash);
    }
    g_stage = g_stage_x2 = g_stage_x4 = 0;
}

// Two cycles of the sliding gun at rank 0: the first five shots from frame 143 every 7 frames;
// after the last, 16 frames of wait and the slide in (a step every second frame from 189, the
// last on 217), then 64 frames hidden, the slide out (steps from 284 to 312) and the 16-frame
// delay: the next five shots from 329.
TEST_F(Stage2Installations, SlidingGunHidesFor64FramesBetweenCycles) {
    bullets_clear();
    EnemyScenario s;
    s.place(SLIDING_GUN, still_at(s, 0x50)).player1(0x7800, 0x1C00);
    std::vector<int> shot_frames;
    record_shot_frames(s, shot_frames);
    s.run(360);
    EXPECT_EQ(shot_frames, (std::vector<int>{143, 150, 157, 164, 171, 329, 336, 343, 350, 357}));
}

// The blooming base drawn on layer 1 at its sprite offsets (-0x1000, -0xB00), code 0x1BA1, size
// 0x1058; the square warehouse and the gymnasium by their layer routine (layer word 0: sprite layer
// 1 too) at (-0x1400, -0x600), code 0x1BA5, size 0x1430 and at (-0x1400, -0x800), code 0x1BB6
// (high word 0), size 0x1440; all with the normal palette 0x10 of stage index 0, nothing on the
// other layers.
TEST_F(Stage2Installations, BuildingsDrawnAtTheirSpriteOffsets) {
    struct Row {
        std::uint8_t kind;
        int dy, dx;
        std::uint16_t code, size;
    };
    const Row rows[] = {{BLOOMING_BASE, -0x1000, -0xB00, 0x1BA1, 0x1058},
                        {SQUARE_WAREHOUSE, -0x1400, -0x600, 0x1BA5, 0x1430},
                        {147, -0x1400, -0x800, 0x1BB6, 0x1440}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int{row.kind});
        EnemyScenario s;
        s.place(row.kind, still_at(s, 0x30)).run(1);
        sprite_lists_reset();
        s.run(1);
        // Layer word 0: the layer routine queues on sprite layer 1 as well.
        const auto y = static_cast<std::int16_t>(0x3000 + row.dy), x = static_cast<std::int16_t>(0x1C00 + row.dx);
        const std::uint32_t at = test_support::pair_of(y, x);
        EXPECT_EQ(test_support::queued(SpriteCategory::layer1),
                  (std::vector<test_support::Drawn>{test_support::drawn_at(at, row.code, row.size, 0x0010)}));
        for (const SpriteCategory c : {SpriteCategory::layer2, SpriteCategory::layer3, SpriteCategory::layer4,
                                       SpriteCategory::layer5})
            EXPECT_EQ(sprite_queue_used(c), 0u);
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), SPRITE_ENTRY_BYTES);
        EXPECT_EQ(sprite_queue_entries(SpriteCategory::layer1)[0].code_high, 0);
    }
}

// A shot meets the square warehouse on the edges of its box, 0x1400 each way along the long axis
// and 0x600 each way across, and not one unit beyond.
TEST_F(Stage2Installations, ShotsMeetTheSquareWarehouseOnTheEdgesOfItsBox) {
    EnemyScenario s;
    s.place(SQUARE_WAREHOUSE, still_at(s, 0x50)).run(1);
    test_support::expect_box_edges(s, 0, 0x1400, 0x1400, 0x600, 0x600);
}

}  // namespace stage2_installations_test_cases
