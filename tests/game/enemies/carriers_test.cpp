// The carriers and the containers on the bench: placed at (0x5000, 0x1C00), player 1 at
// (0x1000, 0x1C00).
#include "game/enemies/carriers.hpp"

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/play/bombs.hpp"
#include "tests/game/enemies/midsize_bench.hpp"
#include "tests/game/support/shot_probe.hpp"

namespace carriers_test_cases {

using namespace midsize_bench;

constexpr std::uint8_t ITEM_CARRIER = 133, BOMB_CARRIER = 134, BEE_CONTAINER = 138, STAR_CONTAINER = 139;

int live_pickups(std::uint16_t kind) {
    int n = 0;
    for (const ScorePickup& p : g_pickups) n += p.flags != 0 && ((p.flags >> 2) & 31) == kind;
    return n;
}

// The drops: one power-up with one side in the game, two with both; the bomb carrier one bomb
// either way. The kill's value, its explosions and their offsets; none is delayed or moves: all
// three start in the kill's frame, standing still.
TEST(Carriers, DropsByKindAndSides) {
    struct Case {
        std::uint8_t kind;
        std::uint16_t two_player_game;  // 1: one side takes part, 0: both
        int powerups, bombs;
    };
    const Case cases[] = {{ITEM_CARRIER, 1, 1, 0}, {ITEM_CARRIER, 0, 2, 0}, {BOMB_CARRIER, 1, 0, 1},
                          {BOMB_CARRIER, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.kind} << " " << c.two_player_game);
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X).damage(10, 1, 1800);
        g_two_player_game = c.two_player_game;
        s.run(10);
        EXPECT_EQ(s.removal_frame(), 10);
        EXPECT_EQ(live_items(g_items, 8), c.powerups);
        EXPECT_EQ(live_items(g_items_bomb, 2), c.bombs);
        EXPECT_EQ(g_p1_chain_first_score, 0x25u);
        ASSERT_EQ(s.explosions.size(), 3u);
        const std::uint16_t kinds[] = {5, 12, 132};
        const std::uint32_t offsets[] = {0x02000200u, 0xF6000000u, 0xEE00FE00u};
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(s.explosions[i].kind, kinds[i]);
            EXPECT_EQ(arcade_long_get(g_explosions[i].start_offset), offsets[i]);
            EXPECT_NE(g_explosions[i].kind & EXPLOSION_STARTED, 0) << "none is delayed";
            EXPECT_EQ(g_explosions[i].velocity_y, 0) << "none moves";
            EXPECT_EQ(g_explosions[i].velocity_x, 0) << "none moves";
        }
        g_two_player_game = 1;
    }
}

// A burst is three type-13 shots 7 frames apart along the turret toward the player, then 81
// frames to the next, itself three shots (the counter reloaded to 2).
TEST(Carriers, TurretBurst) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(ITEM_CARRIER, still_path(s)).player1(0x1000, KIND_X);
    s.run(175);
    const std::vector<int> expected{65, 72, 79, 160, 167, 174};
    EXPECT_EQ(shot_frames(s.bullets), expected);
    for (const auto& b : s.bullets) {
        EXPECT_EQ(b.type, 13);
        EXPECT_EQ(b.direction, 128);
    }
}

// The carriers' window is the wide field bounds: long axis -0x1000 to below 0x8000, short axis
// -0x1C00 to below 0x5400 (no side scroll). Moved to a point from the bench point, where it has
// been seen, a carrier is removed at once when that point is outside; placed at an outside point
// it stays unseen there, and is seen, not removed, once it comes onto the field.
TEST(Carriers, WindowIsTheWideFieldBounds) {
    struct Case {
        std::int16_t y, x;
        bool inside;
    };
    const Case cases[] = {{0x7FFF, KIND_X, true},  {-0x8000, KIND_X, false}, {-0x1000, KIND_X, true},
                          {-0x1001, KIND_X, false}, {KIND_Y, 0x53FF, true},   {KIND_Y, 0x5400, false}};
    for (const Case& c : cases) expect_window_at(ITEM_CARRIER, c.y, c.x, c.inside);
}

// What a carrier at (0x5000, 0x1C00) draws: on layer 5 its body, code 0x1935 at (-0x0E00, -0x0700),
// then the turret at (-0x0D00, -0x0400) with size word 0x0620; on odd
// frames of the first loop, on layer 4, the shadow 0x1936 at (-0x1C00, +0x0400), size word 0x0820,
// palette 24.
TEST(Carriers, BodyTurretAndShadowAsDrawn) {
    for (const std::uint8_t kind : {ITEM_CARRIER, BOMB_CARRIER}) {
        SCOPED_TRACE(int{kind});
        clean();
        EnemyScenario s;
        s.place(kind, still_path(s)).player1(0x1000, KIND_X);
        bool shadowed = false;
        for (int frame = 0; frame < 2; ++frame) {
            sprite_lists_reset();
            s.run(1);
            ASSERT_EQ(sprite_queue_used(SpriteCategory::layer5), 2 * SPRITE_ENTRY_BYTES);
            const SpriteEntry* e = sprite_queue_entries(SpriteCategory::layer5);
            EXPECT_EQ(e[0].code_low, 0x1935);
            EXPECT_EQ(e[0].position_long, 0x8000 | (0x4200 >> 6));
            EXPECT_EQ(e[0].position_short, 0x8000 | (0x1500 >> 6));
            EXPECT_EQ(e[1].position_long, 0x8000 | (0x4300 >> 6));
            EXPECT_EQ(e[1].position_short, 0x8000 | (0x1800 >> 6));
            EXPECT_EQ(e[1].size, 0x0620);
            if (g_frame_mod2 == 0) {
                EXPECT_EQ(sprite_queue_used(SpriteCategory::layer4), 0u);
                continue;
            }
            shadowed = true;
            ASSERT_EQ(sprite_queue_used(SpriteCategory::layer4), SPRITE_ENTRY_BYTES);
            const SpriteEntry& shadow = sprite_queue_entries(SpriteCategory::layer4)[0];
            EXPECT_EQ(shadow.code_low, 0x1936);
            EXPECT_EQ(shadow.position_long, 0x8000 | (0x3400 >> 6));
            EXPECT_EQ(shadow.position_short, 0x8000 | (0x2000 >> 6));
            EXPECT_EQ(shadow.size, 0x0820);
            EXPECT_EQ(shadow.attribute & 31, 24);
        }
        EXPECT_TRUE(shadowed);
    }
}

// The palettes by stage: body and turret are drawn in the base palette, and on a hit frame in the
// base XOR the flash.
TEST(Carriers, PalettesByStage) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t palettes[5][2];  // (base, flash), stages 1 to 5
    } const cases[] = {
        {ITEM_CARRIER, {{15, 16}, {15, 16}, {15, 16}, {14, 17}, {14, 17}}},
        {BOMB_CARRIER, {{18, 13}, {14, 17}, {14, 17}, {13, 18}, {13, 18}}},
    };
    for (const Case& c : cases) expect_palettes_by_stage(c.kind, c.palettes, SpriteCategory::layer5, {0, 1}, 2);
}

// Each box from the position, a carrier's other box put out of play: a shot point on each edge
// hits, one unit beyond it misses. The carrier's body box is (0, 0x0E00, 0x0400, 0x0400) (long +,
// long -, short +, short -), its second (0x0C00, 0, 0x0600, 0x0600); the star container's
// (0x0500, 0x0500, 0x0200, 0x0200).
TEST(Carriers, HitBoxes) {
    struct Case {
        std::uint8_t kind;
        std::size_t entity;
        std::int16_t up, down, right, left;
    } const cases[] = {{ITEM_CARRIER, 0, 0, 0x0E00, 0x0400, 0x0400},
                       {ITEM_CARRIER, 1, 0x0C00, 0, 0x0600, 0x0600},
                       {STAR_CONTAINER, 0, 0x0500, 0x0500, 0x0200, 0x0200}};
    for (const Case& c : cases) {
        clean();
        EnemyScenario s;
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(1);
        EnemyEntity* e = s.entity(c.entity);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->flags & ENTITY_HITTABLE, 0);
        if (c.kind == ITEM_CARRIER) {
            EnemyEntity* other = s.entity(1 - c.entity);
            ASSERT_NE(other, nullptr);
            other->flags = static_cast<std::uint16_t>(other->flags & ~ENTITY_HITTABLE);
        }
        SCOPED_TRACE(testing::Message() << int{c.kind} << " entity " << c.entity);
        test_support::expect_box_edges(s, c.entity, c.up, c.down, c.right, c.left);
    }
}

// A bee container far from every player and without a bomb is not drawn, but still takes hits
// and releases its bee; over a player it shows itself every other frame.
TEST(Carriers, BeeContainerHiddenStillReleasesItsBee) {
    for (const bool near : {false, true}) {
        SCOPED_TRACE(near);
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(BEE_CONTAINER, still_path(s)).player1(0x1000, near ? KIND_X + 575 : KIND_X + 576).damage(8, 0, 11);
        std::vector<std::uint32_t> codes;
        s.add_probe([&](EnemyScenario& sc, int) {
            if (sc.entity() != nullptr) codes.push_back(arcade_long_read(sc.entity(), 10));
        });
        s.run(7);
        ASSERT_EQ(codes.size(), 7u);
        if (near) {
            const std::vector<std::uint32_t> alternating{0x0BBE, 0x0BBE, 0x0BBD, 0x0BBD, 0x0BBE, 0x0BBE, 0x0BBD};
            EXPECT_EQ(codes, alternating);
        } else {
            for (const std::uint32_t c : codes) EXPECT_EQ(c, 0x0BBDu);
        }
        s.run(1);
        EXPECT_EQ(s.removal_frame(), 8);
        EXPECT_EQ(live_pickups(1), 1);
        ASSERT_EQ(s.explosions.size(), 1u);
        EXPECT_EQ(s.explosions[0].kind, 12);
    }
}

// The released bee takes the first free of the 70 pickup records, at the container; with all 70
// in use the container still blows up and is removed, but releases nothing (in the second
// edition as well: it has no records kept for bees).
TEST(Carriers, BeeContainerReleasesIntoTheFirstFreePickupOrNothing) {
    for (const bool full : {false, true}) {
        SCOPED_TRACE(full);
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(BEE_CONTAINER, still_path(s)).player1(0x1000, KIND_X + 0x2000).damage(8, 0, 11);
        // Records 0 to 4 (or all 70) hold stars far from the player, marked again after each frame.
        const std::size_t taken = full ? PICKUP_SPAWN_SLOTS : 5;
        const auto mark = [taken] {
            for (std::size_t i = 0; i < taken; ++i) {
                if (g_pickups[i].flags != 0) continue;
                g_pickups[i].flags = static_cast<std::uint16_t>(PICKUP_LIVE | 4 * 2);
                g_pickups[i].y = 0x6000;
                g_pickups[i].x = 0x0400;
            }
        };
        mark();
        s.add_probe([&](EnemyScenario&, int) { mark(); });
        s.run(8);
        EXPECT_EQ(s.removal_frame(), 8);
        ASSERT_EQ(s.explosions.size(), 1u);
        EXPECT_EQ(s.explosions[0].kind, 12);
        if (full) {
            EXPECT_EQ(live_pickups(1), 0) << "no bee";
            EXPECT_EQ(live_pickups(2), static_cast<int>(PICKUP_SPAWN_SLOTS));
        } else {
            EXPECT_EQ(live_pickups(1), 1);
            EXPECT_EQ((g_pickups[5].flags >> 2) & 31, 1) << "the first free record";
            EXPECT_EQ(g_pickups[5].y, KIND_Y) << "at the container";
        }
    }
}

// A live bomb shows a bee container wherever the players are; the path's user byte makes its
// bee the flying one.
TEST(Carriers, BeeContainerUnderABombAndItsFlyingBee) {
    clean();
    EnemyScenario s;
    s.objects().record();
    s.place(BEE_CONTAINER, still_path(s, KIND_Y, KIND_X, {0x88, 0x01})).player1(0x1000, KIND_X + 0x2000).damage(4, 0, 11);
    s.add_pass_probe([](EnemyScenario&, int) { g_bomb_entities[0] = 0x8000; });
    g_bomb_entities[0] = 0x8000;
    s.run(2);
    EXPECT_EQ(arcade_long_read(s.entity(), 10), 0x0BBEu);
    s.run(2);
    EXPECT_EQ(s.removal_frame(), 4);
    EXPECT_EQ(live_pickups(16), 1);
    g_bomb_entities[0] = 0;
}

// A beaten boss (bit 7 of the second byte) removes every container; the byte's other bits do
// not.
TEST(Carriers, ABeatenBossRemovesContainers) {
    for (const std::uint8_t kind : {BEE_CONTAINER, STAR_CONTAINER}) {
        SCOPED_TRACE(int{kind});
        clean();
        EnemyScenario s;
        s.place(kind, still_path(s)).player1(0x1000, KIND_X);
        boss_present_b1_set(0x7F);
        s.run(3);
        EXPECT_EQ(s.removal_frame(), 0);
        boss_present_b1_set(0xC0);
        s.run(1);
        EXPECT_EQ(s.removal_frame(), 4);
        g_boss_present = 0;
    }
}

// On stage 2 a star container started before line 4 cannot be hit until the scroll reaches it;
// on other stages it can at once. Destroyed, it releases a score star.
TEST(Carriers, StarContainerOnStageTwoWaitsForLineFour) {
    for (const std::uint16_t stage : {1, 0}) {
        SCOPED_TRACE(stage);
        clean();
        EnemyScenario s;
        s.stage(stage);
        s.place(STAR_CONTAINER, still_path(s)).player1(0x1000, KIND_X);
        s.run(2);
        EXPECT_EQ((s.entity()->flags & ENTITY_HITTABLE) != 0, stage != 1);
        g_scroll_line = 4;
        s.run(1);
        EXPECT_NE(s.entity()->flags & ENTITY_HITTABLE, 0);
        s.damage(4, 0, 33).run(1);
        EXPECT_EQ(s.removal_frame(), 4);
        EXPECT_EQ(live_pickups(2), 1);
    }
}

}  // namespace carriers_test_cases
