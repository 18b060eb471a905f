// The stage-3 docks and the battleships they launch, on the enemy scenario harness: which ship a
// dock launches, the docked ship that cannot be destroyed, the deck opening, the first volley
// set, and the sinking with its explosions, the bullet cancel and the removal.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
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
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/sprite_capture.hpp"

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
    // A ship as a dock would queue it: at (y, 0x1C00), heading down (direction 32) at `speed`.
    EnemyScenario& launch(std::uint8_t kind, std::uint16_t y = 0x7000, std::uint8_t speed = 16) {
        s.request(kind, -1, kind == SHIP_C ? 128 : 32);
        arcade_word_write(reg_a0, 22, y);
        arcade_word_write(reg_a0, 24, 0x1C00);
        arcade_word_write(reg_a0, 26, arcade_byte_pair(32, speed));
        return s;
    }
    std::uint8_t phase() { return arcade_byte_read(s.slot(), 22); }
    // Runs until the deck is open; returns the frame.
    int run_to_phase_2() {
        s.run(1);
        for (int i = 0; i < 400 && phase() != 2; ++i) s.run(1);
        return s.frame();
    }
    // Player 1 at (0x0800, 0x1C00) and `kind` launched, the bullet pool emptied after each frame
    // (once its bullets are recorded, so that no search limit of the pool cuts a long run of
    // volleys short); runs until the deck is open, then `frames` frames more. Returns the frame
    // the deck opened.
    int open_deck(std::uint8_t kind, int frames) {
        s.add_probe([this](EnemyScenario&, int) {
            bullets_clear();
            bullets_seen.clear();
        });
        s.player1(0x0800, 0x1C00);
        launch(kind);
        const int open = run_to_phase_2();
        EXPECT_EQ(phase(), 2) << "the deck opened";
        s.run(frames);
        return open;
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

// The deck opens a frame step every fifth frame for b (period and countdown 4) and every third
// for c (2): the first step 4 (b) or 2 (c) frames after the frame phase 1 starts, the fifteenth,
// which opens it (offset 60), 4 + 14 x 5 = 74 or 2 + 14 x 3 = 44 frames after it. The ship is
// drawn on layer 2 at its position less 0x27FF0E00 (c: 0x29FF1000) with its size word and colour:
// the closed deck frame (0x1C9B, c 0x1CAB) when phase 1 starts, the open one (+15) when phase 2
// does.
TEST(LaunchedShips, TheDeckOpensAStepEveryFifthFrameForBAndEveryThirdForC) {
    struct Case {
        std::uint8_t kind;
        int frames;
        std::uint16_t closed_code, size, colour;
        std::uint32_t offset;
    };
    const Case cases[] = {{SHIP_B, 74, 0x1C9B, 0x2870, 0x15, 0x27FF0E00u},
                          {SHIP_C, 44, 0x1CAB, 0x2A80, 0x14, 0x29FF1000u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ShipRun r;
        r.s.player1(0x0800, 0x1C00);
        r.launch(c.kind, 0x6600);
        // The ship as drawn on the frame a phase starts, with the deck frame `code`.
        const auto expect_drawn = [&r, &c](std::uint16_t code, const char* phase) {
            const std::uint32_t at = test_support::pair_of(r.s.entity()) - c.offset;
            EXPECT_EQ(test_support::queued(SpriteCategory::layer2),
                      (std::vector<test_support::Drawn>{test_support::drawn_at(at, code, c.size, c.colour)}))
                << phase;
        };
        int phase1 = 0, phase2 = 0;
        for (int f = 1; f <= 200 && phase2 == 0; ++f) {
            sprite_lists_reset();
            r.s.run(1);
            const std::uint8_t p = r.phase();
            if (p == 1 && phase1 == 0) {
                phase1 = f;
                expect_drawn(c.closed_code, "phase 1");
            } else if (p == 2) {
                phase2 = f;
                expect_drawn(static_cast<std::uint16_t>(c.closed_code + 15), "phase 2");
            }
        }
        ASSERT_EQ(phase1, 1) << "launched at 0x6600";
        EXPECT_EQ(phase2 - phase1, c.frames);
    }
}

// Sailing (from long 0x6400 for b, 0x5A00 for c) the forward speed starts at 0 and gains 1 on the
// first sailing frame and every fifth after (period 4), and the long position gains the speed every
// frame: launched there without motion of its own, speeds 1 x 5, 2 x 5, 3, 3 give 1, 2, ... 5, 7,
// 9, 11, 13, 15, 18, 21.
TEST(LaunchedShips, SailingTheShipSpeedsUpByOneEveryFifthFrame) {
    constexpr int gained[12] = {1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 18, 21};
    for (const auto& [kind, y] : {std::pair<std::uint8_t, std::uint16_t>{SHIP_B, 0x6400}, {SHIP_C, 0x5A00}}) {
        SCOPED_TRACE(static_cast<int>(kind));
        ShipRun r;
        r.s.player1(0x0800, 0x1C00);
        r.launch(kind, y, 0);
        for (int f = 0; f < 12; ++f) {
            r.s.run(1);
            EXPECT_EQ(static_cast<std::uint16_t>(r.s.entity()->y), y + gained[f]) << "frame " << f + 1;
        }
    }
}

// Bullets fired per frame, counted from the frame the deck opened.
std::map<int, int> volleys(const EnemyScenario& s, int open, std::uint16_t type) {
    std::map<int, int> by_frame;
    for (const auto& b : s.bullets)
        if (b.type == type) ++by_frame[b.frame - open];
    return by_frame;
}

// Battleship b: gun a's eight volleys of six every fifth frame from 16 frames after the opening
// end the first set on frame 51; the pause then counts 16 down again (frames 52 to 67) and gun b
// aims on frame 68. Its volley countdown is the one gun a left, reloaded to 4 by its last volley:
// 4 frames later, on frame 72, its first volley of four, then one every third frame.
TEST(LaunchedShips, AfterGunAsSetThePauseRunsAgainBeforeGunB) {
    ShipRun r;
    const int open = r.open_deck(SHIP_B, 80);
    std::map<int, int> by_frame = volleys(r.s, open, 7);
    std::map<int, int> expected;
    for (int k = 0; k < 8; ++k) expected[16 + 5 * k] = 6;
    for (int f = 72; f <= 80; f += 3) expected[f] = 4;
    EXPECT_EQ(by_frame, expected);
}

// Battleship c: gun c's fourteen volleys of four, the first 16 frames after the opening, then
// every third frame (period 2).
TEST(LaunchedShips, GunCFiresAVolleyOfFourEveryThirdFrame) {
    ShipRun r;
    const int open = r.open_deck(SHIP_C, 60);
    std::map<int, int> expected;
    for (int k = 0; k < 14; ++k) expected[16 + 3 * k] = 4;
    EXPECT_EQ(volleys(r.s, open, 7), expected);
}

// The sinking explosions, one from each entry of the sinking list at the ship's place on its
// frame, in list order: kind, byte +29 (0x40 for entries 2 to 4), the start offset (long, short),
// draw code 12, no delay, debris 0 with variant 0 (the spawn's "no debris" -1 overwritten), and
// what the spawn leaves: no drift, not on the ground.
TEST(LaunchedShips, TheSinkingExplosionsFollowTheSinkingList) {
    using test_support::constant;
    ShipRun r;
    r.s.player1(0x0800, 0x1C00);
    r.launch(SHIP_B);
    const int open = r.run_to_phase_2();
    // The spawn keeps the debris variant its record's last user left: free records holding one.
    for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) g_explosions[i].debris_variant = 0x0400;
    const int hit = open + 30;
    r.s.damage(hit, 0, 0x2500).run(hit - open + 30);
    struct Row {
        std::uint16_t kind;
        std::uint8_t byte29;
        std::uint32_t offset;
    };
    const Row rows[7] = {{0x0D, 0, constant(0x0A00, 0)},          {0x04, 0, constant(-0x1E00, -0x0580)},
                         {0x0D, 0x40, constant(-0x1400, 0x05C0)}, {0x85, 0x40, constant(-0x1000, -0x0500)},
                         {0x85, 0x40, constant(-0x0400, 0x0500)}, {0x04, 0, constant(0, -0x0440)},
                         {0x0D, 0, constant(0x0800, -0x0440)}};
    std::vector<test_support::BlastRow> expected;
    for (std::size_t i = 0; i < 7; ++i) {
        // The ship's place on the explosion's frame.
        const test_support::ScenarioPosition at = r.s.positions()[static_cast<std::size_t>(hit + 4 * static_cast<int>(i) - 1)];
        expected.push_back({0, rows[i].kind, test_support::pair_of(at.y, at.x), 0, rows[i].offset, 0, 0, rows[i].byte29,
                            12, 0, 0, 0});
    }
    test_support::expect_blasts(test_support::started_blast_rows(), expected);
}

// The dock's pieces: 0x1CBB and 0x1CBC on layer 1 with size 0x1EA0, 0x1CBD and 0x1CBE on layer 3
// with size 0x2090, all in the dock's colour byte 0x16.
TEST(LaunchedShips, DockPiecesShowTheirCodesSizesAndColour) {
    ShipRun r;
    r.s.place(CARRIER, r.s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0}), 0, 4, 269);
    r.s.run(2);
    sprite_lists_reset();
    r.s.run(1);
    std::vector<test_support::Drawn> pieces = test_support::queued(SpriteCategory::layer1);
    ASSERT_EQ(pieces.size(), 2u) << "layer 1";
    const std::vector<test_support::Drawn> high = test_support::queued(SpriteCategory::layer3);
    ASSERT_EQ(high.size(), 2u) << "layer 3";
    pieces.insert(pieces.end(), high.begin(), high.end());
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pieces[i].code, 0x1CBB + i);
        EXPECT_EQ(pieces[i].size, i < 2 ? 0x1EA0 : 0x2090);
        EXPECT_EQ(pieces[i].palette, 0x16);
    }
}

// Pieces 3 and 4 show while the long half of the position less 0x2C002000 lies in -16383 to
// 0x6FFF: a dock at short 0x3000 and long 0x9BFF puts it at 0x6FFF, at 0x9C00 at 0x7000, at
// 0xEC01 at -16383 and at 0xEC00 at -16384.
TEST(LaunchedShips, DockPieces3And4ShowOnlyInsideTheirLongWindow) {
    struct Case {
        std::uint16_t y;
        std::size_t shown;
    };
    const Case cases[] = {{0x9BFF, 2}, {0x9C00, 0}, {0xEC01, 2}, {0xEC00, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        ShipRun r;
        r.s.place(CARRIER, r.s.path({static_cast<std::uint8_t>(c.y >> 8), static_cast<std::uint8_t>(c.y), 0x30, 0x00, 0x40, 0}),
                  0, 4, 269);
        r.s.run(2);
        ASSERT_EQ(static_cast<std::uint16_t>(r.s.entity()->y), c.y);
        sprite_lists_reset();
        r.s.run(1);
        EXPECT_EQ(test_support::queued(SpriteCategory::layer3).size(), c.shown);
    }
}

}  // namespace launched_ships_test_cases
