// The stage-2 installations placed through a spawn list: the hangar's frames from line 504, the
// square warehouse's pickup side, the blooming base's overkill while armoured.
#include "game/enemies/stage2_installations.hpp"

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

namespace stage2_installations_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t BLOOMING_BASE = 144, SQUARE_WAREHOUSE = 146, SLIDING_GUN = 148, WRECKER_GUN = 150,
                         BOSS_HANGAR = 152;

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
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        chain_states_clear();
        g_p1_chain_first_score = 0;
        g_two_player_game = 1;
        EnemyScenario s;
        s.objects().record();
        s.place(c.kind, s.path({0x30, 0x00, 0x1C, 0x00, 0x40, 0x00})).player1(0x7000, 0x0400).damage(c.frame, 0, c.damage);
        s.run(c.frame);
        EXPECT_EQ(s.entity()->flags & 0x2000, 0);  // dying or gone
        EXPECT_EQ(g_p1_chain_first_score, c.value);
    }
}

// Before line 504 the closed hangar stands; from 504 its 32 frames follow every 3 frames (the
// first on the third frame, the last on the 96th: the frame offset steps from 248 to -8), ending
// on the open hangar and the last hatch; past line 558 it is gone.
TEST_F(Stage2Installations, HangarFramesFromLine504) {
    EnemyScenario s;
    s.place(BOSS_HANGAR, s.path({0x40, 0x00, 0x1C, 0x00, 0x40, 0x00}), 0, 4, 500);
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
        s.place(SQUARE_WAREHOUSE, s.path({0x50, 0x00, 0x1C, 0x00, 0x40, 0x00})).damage(5, 0, 3585);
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
        s.place(SLIDING_GUN, s.path({0x50, 0x00, 0x1C, 0x00, 0x40, 0x00})).player1(near ? 0x5000 + 0x800 : 0x7800, 0x1C00);
        std::vector<int> shot_frames;
        std::vector<bool> seen(BULLET_POOL_SIZE, false);
        s.add_probe([&shot_frames, &seen](EnemyScenario&, int frame) {
            for (std::size_t i = 0; i < BULLET_POOL_SIZE; ++i) {
                const bool live = (g_bullets.bullets[i].flags & BULLET_LIVE) != 0;
                if (live && !seen[i] && (shot_frames.empty() || shot_frames.back() != frame)) shot_frames.push_back(frame);
                seen[i] = live;
            }
        });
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
        s.place(WRECKER_GUN, s.path({0x50, 0x00, 0x1C, 0x00, 0x40, 0x00}));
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
        s.place(WRECKER_GUN, s.path({0x50, 0x00, 0x1C, 0x00, 0x40, 0x00}));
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
    s.place(WRECKER_GUN, s.path({0x50, 0x00, 0x1C, 0x00, 0x40, 0x00}));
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

}  // namespace stage2_installations_test_cases
