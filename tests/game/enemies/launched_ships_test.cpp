// The stage-3 docks and the battleships they launch, on the enemy scenario harness: which ship a
// dock launches, the docked ship that cannot be destroyed, the deck opening, the first volley
// set, and the sinking with its explosions, the bullet cancel and the removal.
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/launched_ships.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"

namespace launched_ships_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t CARRIER = 21, SHIP_B = 23, SHIP_C = 24;

struct ShipRun {
    EnemyScenario s;
    std::set<std::size_t> bullets_seen, explosions_seen;
    ShipRun() {
        pc_arcade_address_init();
        if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
        if (arcade_long_read(D_00258560.data(), 0) == arcade_long_get(slot_placeholder(0))) pointer_tables_init();
        bullets_clear();
        explosions_clear();
        sprite_lists_reset();
        scores_reset();
        g_bullets_blocked = 0;
        g_no_enemy_bullets = 0;
        g_rank_1_16 = g_rank_2_16 = 0;
        g_stage = 2;
        g_stage_x4 = 8;
        s.add_probe([this](EnemyScenario& sc, int frame) {
            for (std::size_t i = 0; i < std::size(g_bullets.bullets); ++i) {
                const EnemyBullet& b = g_bullets.bullets[i];
                if ((b.flags & BULLET_LIVE) == 0 || !bullets_seen.insert(i).second) continue;
                sc.bullets.push_back({static_cast<std::uint16_t>(b.flags & BULLET_TYPE_MASK), b.fired_speed,
                                      b.fired_direction, 0, frame});
            }
            for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) {
                if (g_explosions[i].kind == 0 || !explosions_seen.insert(i).second) continue;
                sc.explosions.push_back({static_cast<std::uint16_t>(g_explosions[i].kind & 0xFF), 0, frame});
            }
        });
    }
    // A ship as a dock would queue it: at (y, 0x1C00), heading down (direction 32) at speed 16.
    EnemyScenario& launch(std::uint8_t kind, std::uint16_t y = 0x7000) {
        s.request(kind, -1, kind == SHIP_C ? 128 : 32);
        arcade_word_write(reg_a0, 22, y);
        arcade_word_write(reg_a0, 24, 0x1C00);
        arcade_word_write(reg_a0, 26, arcade_byte_pair(32, 16));
        return s;
    }
    std::uint8_t phase() { return arcade_byte_read(s.slot(), 22); }
    // Runs until the deck is open; returns the frame.
    int run_to_phase_2() {
        s.run(1);
        for (int i = 0; i < 400 && phase() != 2; ++i) s.run(1);
        return s.frame();
    }
};

// A dock launches battleship c at scroll line 360 and b anywhere else, from its own position.
TEST(LaunchedShips, TheDockChoosesTheShip) {
    for (const std::int16_t line : {269, 360}) {
        SCOPED_TRACE(line);
        ShipRun r;
        r.s.place(CARRIER, r.s.path({0x70, 0x00, 0x1C, 0x00, 32, 0}), 0, 4, line);
        r.s.run(1);
        std::set<int> kinds;
        for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
            if (g_enemy_slots[i].in_use != 0) kinds.insert(arcade_byte_read(&g_enemy_slots[i], SLOT_KIND));
        EXPECT_EQ(kinds, (std::set<int>{CARRIER, line == 360 ? SHIP_C : SHIP_B}));
    }
}

// The dock's four pieces are drawn at its position less (0, 0x2800), less nothing, less
// 0x2C002000 and less 0x2BFFFC00, each one 32-bit subtraction: a short half below the offset's
// borrows one from the long half. The dock's long position lies on a 64-unit edge, so the one
// shows in the sprite words.
TEST(LaunchedShips, DockPiecesArePlacedByOneLongSubtractions) {
    struct Case {
        const char* name;
        std::uint16_t x;
        std::array<std::uint16_t, 8> words;  // long and short sprite words of pieces 1 to 4
    };
    const Case cases[] = {
        // 0x40001000 - 0x2800 = 0x3FFFE800; 0x40001000; - 0x2C002000 = 0x13FFF000; - 0x2BFFFC00 = 0x14001400.
        {"short 0x1000", 0x1000, {0x80FF, 0x83A0, 0x8100, 0x8040, 0x804F, 0x83C0, 0x8050, 0x8050}},
        // 0x40003000 - 0x2800 = 0x40000800; 0x40003000; - 0x2C002000 = 0x14001000; - 0x2BFFFC00 = 0x14003400.
        {"short 0x3000", 0x3000, {0x8100, 0x8020, 0x8100, 0x80C0, 0x8050, 0x8040, 0x8050, 0x80D0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShipRun r;
        r.s.place(CARRIER, r.s.path({0x40, 0x00, static_cast<std::uint8_t>(c.x >> 8), static_cast<std::uint8_t>(c.x), 0x40, 0}),
                  0, 4, 269);
        r.s.run(2);
        sprite_lists_reset();
        r.s.run(1);
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), 2 * SPRITE_ENTRY_BYTES) << "pieces 1 and 2";
        ASSERT_EQ(sprite_queue_used(SpriteCategory::layer3), 2 * SPRITE_ENTRY_BYTES) << "pieces 3 and 4";
        const SpriteEntry* low = sprite_queue_entries(SpriteCategory::layer1);
        const SpriteEntry* high = sprite_queue_entries(SpriteCategory::layer3);
        const std::array<std::uint16_t, 8> drawn{low[0].position_long,  low[0].position_short,  low[1].position_long,
                                                 low[1].position_short, high[0].position_long, high[0].position_short,
                                                 high[1].position_long, high[1].position_short};
        EXPECT_EQ(drawn, c.words);
    }
}

// Hits before the deck has opened never destroy: the hit points come back each time.
TEST(LaunchedShips, DockedShipCannotBeDestroyed) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.launch(SHIP_B).damage(3, 0, 0x3000).run(3);
    EXPECT_EQ(r.s.entity()->hp, 0x2400);
    EXPECT_EQ(arcade_word_read(r.s.slot(), 46), 0) << "not sinking";
    EXPECT_EQ(g_slowdown_boss_allowed, 1) << "b allows the boss slowdown";
}

// The deck opens through 15 steps, then the first volley set begins after the pause: gun a's
// two fans of three type-7 bullets.
TEST(LaunchedShips, DeckOpensThenGunA) {
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.launch(SHIP_B);
    const int open = r.run_to_phase_2();
    ASSERT_EQ(r.phase(), 2);
    EXPECT_EQ(arcade_word_read(r.s.slot(), 30), 60);
    EXPECT_TRUE(r.s.bullets.empty());
    r.s.run(20);
    ASSERT_FALSE(r.s.bullets.empty());
    const int first = r.s.bullets.front().frame;
    EXPECT_EQ(first, open + 16) << "pause 0x10 from the opening frame, then aim and fire at once";
    int in_first = 0;
    for (const auto& b : r.s.bullets) {
        EXPECT_EQ(b.type, 7);
        in_first += b.frame == first;
    }
    EXPECT_EQ(in_first, 6);
}

// Destroyed once armed: no more shots, the seven sinking explosions four frames apart, then the
// bullet cancel until 64 frames after the destroying frame.
TEST(LaunchedShips, SinkingAndCancel) {
    for (const std::uint8_t kind : {SHIP_B, SHIP_C}) {
        SCOPED_TRACE(kind);
        ShipRun r;
        r.s.player1(0x0800, 0x1C00);
        r.launch(kind);
        const int open = r.run_to_phase_2();
        const int hit = open + 30;
        r.s.damage(hit, 0, 0x2500).run(hit - open + 70);
        std::vector<int> frames;
        for (const auto& x : r.s.explosions) frames.push_back(x.frame - hit);
        EXPECT_EQ(frames, (std::vector<int>{0, 4, 8, 12, 16, 20, 24}));
        for (const auto& b : r.s.bullets) EXPECT_LT(b.frame, hit) << "nothing fired from the destroying frame";
        EXPECT_EQ(r.s.removal_frame(), hit + 63);
    }
}

}  // namespace launched_ships_test_cases
