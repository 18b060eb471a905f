// The ground turrets and the water flower on the bench: placed at (0x5000, 0x1C00), player 1 far
// behind at (0x1000, 0x1C00), beyond the stage's firing distance.
#include "game/enemies/ground_turrets.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects_tables.hpp"
#include "game/play/random.hpp"
#include "tests/game/enemies/midsize_bench.hpp"
#include "tests/game/support/shot_probe.hpp"

namespace ground_turrets_test_cases {

using namespace midsize_bench;

constexpr std::uint8_t TURRET_A = 142, TURRET_B = 137, TURRET_C = 143, FLOWER = 141;

int live_pickups() {
    int n = 0;
    for (const ScorePickup& p : g_pickups) n += p.flags != 0;
    return n;
}
// Live wrecks, each of the kind of wreck code 8.
int live_wrecks() {
    int n = 0;
    for (const Wreck& w : g_wrecks) {
        if ((w.flags & WRECK_LIVE) == 0) continue;
        EXPECT_EQ(w.flags, (*wreck_setups[8 >> 2])[0]);
        ++n;
    }
    return n;
}

int live_debris() {
    int n = 0;
    for (const Debris& d : g_debris) n += (d.flags & 0x8000) != 0;
    return n;
}

// The flower's first fire countdown: 68 plus the second draw of its start (masked entry 2, 53),
// halved: 68 + 26, fired a frame later.
int flower_first_frame() { return 68 + 26 + 1; }

// First shot, shots per burst with type and direction, and the pause after the burst.
TEST(GroundTurrets, FirstShotBurstAndPause) {
    struct Case {
        std::uint8_t kind;
        std::vector<int> frames;
        std::size_t count;
        std::uint16_t type;
        // Where the first shots leave, (long, short) as one pair: the turret at (0x5000, 0x1C00)
        // plus the muzzle of direction 32, each half by itself; none for the flower, whose
        // muzzles are unknown to this program.
        std::vector<std::uint32_t> origins;
    };
    const Case cases[] = {
        // g_direction_offsets_500 entry 16 (-1152, 0), plus 8 on the long axis.
        {TURRET_A, {81, 86, 91, 96, 101, 170}, 1, 6, {0x4B881C00}},
        // g_direction_twin_offsets_840 entry 16: (-1920, -384) and (-1920, 448).
        {TURRET_B, {81, 86, 91, 96, 169}, 2, 6, {0x48801A80, 0x48801DC0}},
        {TURRET_C, {69, 138, 207}, 1, 13, {0x4B801C00}},
        {FLOWER, {flower_first_frame(), flower_first_frame() + 9, flower_first_frame() + 18, flower_first_frame() + 103},
         1, 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.objects().record().rng(0);
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(c.frames.back());
        auto frames = shot_frames(s.bullets);
        EXPECT_EQ(frames, c.frames);
        const auto first = on_frame(s.bullets, c.frames[0]);
        ASSERT_EQ(first.size(), c.count);
        std::vector<std::uint32_t> origins;
        for (const auto& b : first) {
            EXPECT_EQ(b.type, c.type);
            EXPECT_EQ(b.direction, 128);
            origins.push_back(b.origin);
        }
        std::sort(origins.begin(), origins.end());
        if (!c.origins.empty()) {
            EXPECT_EQ(origins, c.origins);
        }
        EXPECT_EQ(s.entity(1)->flags, 0) << "a single entity";
    }
}

// The flower's start draws twice: its bob phase, then its first fire delay.
TEST(GroundTurrets, TheFlowersStartMovesTheCursorByTwo) {
    clean();
    EnemyScenario s;
    s.rng(0x0375);
    s.place(FLOWER, still_path(s)).player1(0x1000, KIND_X);
    std::vector<std::uint8_t> phases;
    std::vector<std::int16_t> offsets;
    s.add_probe([&](EnemyScenario& sc, int) {
        phases.push_back(arcade_byte_read(sc.slot(), 39));
        offsets.push_back(sc.entity()->sprite_dy);
    });
    s.run(3);
    EXPECT_EQ(rng_cursor, 0x0377);
    const std::uint8_t start = 1;  // the unsigned draw of entry 0x76
    EXPECT_EQ(phases[0], start + 3);
    EXPECT_EQ(phases[2], start + 9);
    // The wave's entry 4 is 170: the body rides 170 - 0x0800 = -1878 on the long axis.
    EXPECT_EQ(offsets[1], -1878);
}

// A player too close stops the shots of every turret; turret b also stops turning, turret a
// does not.
TEST(GroundTurrets, AClosePlayerStopsShotsAndTurretBsTurning) {
    for (const std::uint8_t kind : {TURRET_A, TURRET_B, TURRET_C, FLOWER}) {
        SCOPED_TRACE(int{kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(1);
        const std::uint8_t start = arcade_byte_read(s.slot(), 31);
        EXPECT_EQ(start, 32);
        s.player1(KIND_Y, KIND_X + 0x1000);  // beside it, within 7168
        s.run(300);
        EXPECT_TRUE(s.bullets.empty());
        const std::uint8_t now = arcade_byte_read(s.slot(), 31);
        EXPECT_EQ(now, kind == TURRET_B ? start : 16);
    }
}

// Turrets a and b: one kill, its value, a wreck, a score star and the blast.
TEST(GroundTurrets, TurretsAAndBLeaveAWreckAndAStar) {
    for (const auto& [kind, value] : {std::pair{TURRET_A, 0x20u}, std::pair{TURRET_B, 0x34u}}) {
        SCOPED_TRACE(int{kind});
        clean();
        EnemyScenario s;
        debris_clear();
        s.objects().record();
        s.place(kind, still_path(s)).player1(0x1000, KIND_X).damage(5, 0, 1300);
        s.run(5);
        EXPECT_EQ(s.removal_frame(), 5);
        EXPECT_EQ(g_p1_chain_first_score, value);
        EXPECT_EQ(live_wrecks(), 1);
        EXPECT_EQ(live_pickups(), 1);
        ASSERT_EQ(s.explosions.size(), 1u);
        EXPECT_EQ(s.explosions[0].kind, 12);
        EXPECT_EQ(arcade_long_get(g_explosions[0].start_offset), kind == TURRET_A ? 0u : 0xFE000000u);
        s.run(1);
        EXPECT_EQ(live_debris(), 2) << "debris kind 1: two pieces";
    }
}

// Turret c and the flower break on the first kill (hits score from then on, no more shots) and
// go on the second.
TEST(GroundTurrets, TurretCAndTheFlowerBreakThenGo) {
    struct Case {
        std::uint8_t kind;
        std::uint32_t first_value;
        std::uint16_t break_blast;
        std::uint32_t broken_code;
        std::int16_t hp;
        int wrecks;
    };
    const Case cases[] = {{TURRET_C, 0x08, 132, 0x1626, 768, 1}, {FLOWER, 0x11, 11, 0x1957, 320, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        clean();
        EnemyScenario s;
        s.objects().record();
        // Damage of the full hit points leaves 0, which holds; one more breaks it.
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X).damage(4, 0, c.hp).damage(5, 0, 1);
        s.run(4);
        EXPECT_EQ(s.entity()->flags & 0x0080, 0);
        EXPECT_EQ(s.entity()->hp, 0);
        s.run(1);
        EXPECT_EQ(s.removal_frame(), 0);
        EnemyEntity* e = s.entity();
        EXPECT_EQ(e->flags & 0x0280, 0x0080);
        EXPECT_EQ(e->hp, c.hp);
        EXPECT_EQ(arcade_long_read(e, 10), c.broken_code);
        EXPECT_EQ(g_p1_chain_first_score, c.first_value);
        ASSERT_EQ(s.explosions.size(), 1u);
        EXPECT_EQ(s.explosions[0].kind, c.break_blast);
        s.run(300);
        EXPECT_TRUE(s.bullets.empty());
        EXPECT_EQ(s.removal_frame(), 0);
        s.damage(306, 0, 1000).run(1);
        EXPECT_EQ(s.removal_frame(), 306);
        EXPECT_EQ(s.explosions.back().kind, 12);
        EXPECT_EQ(live_wrecks(), c.wrecks);
    }
}

// Each turret's hit box from its position: a shot point on each edge hits, one unit beyond it
// misses.
TEST(GroundTurrets, HitBoxes) {
    struct Case {
        std::uint8_t kind;
        std::int16_t up, down, right, left;  // long +, long -, short +, short -
    } const cases[] = {
        {TURRET_A, 0x0500, 0x0500, 0x0700, 0x0700},
        {TURRET_B, 0x0600, 0x0600, 0x0500, 0x0500},
        {TURRET_C, 0x0800, 0x0900, 0x0600, 0x0600},
        {FLOWER, 0x0800, 0x0800, 0x0500, 0x0500},
    };
    for (const Case& c : cases) {
        clean();
        EnemyScenario s;
        s.place(c.kind, still_path(s)).player1(0x1000, KIND_X);
        s.run(1);
        EnemyEntity* e = s.entity();
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(int{c.kind});
        test_support::expect_box_edges(s, 0, c.up, c.down, c.right, c.left);
    }
}

// The palettes by stage: the body is drawn in the base palette, and on a hit frame in the base
// XOR the flash.
TEST(GroundTurrets, PalettesByStage) {
    struct Case {
        std::uint8_t kind;
        std::uint8_t palettes[5][2];  // (base, flash), stages 1 to 5
    } const cases[] = {
        {TURRET_A, {{16, 15}, {0, 30}, {0, 30}, {0, 30}, {17, 14}}},
        {TURRET_B, {{14, 17}, {17, 14}, {17, 14}, {17, 14}, {17, 14}}},
        {TURRET_C, {{17, 14}, {14, 17}, {17, 14}, {13, 18}, {13, 18}}},
        {FLOWER, {{16, 15}, {20, 11}, {16, 15}, {16, 15}, {16, 15}}},
    };
    for (const Case& c : cases) expect_palettes_by_stage(c.kind, c.palettes, SpriteCategory::layer1, {0});
}

// Turret b's hit points: 640 on stage index 0 past line 341, else 1152.
TEST(GroundTurrets, TurretBIsWeakerLateInTheFirstStage) {
    struct Case {
        std::uint16_t stage, line;
        std::int16_t hp;
    } const cases[] = {{0, 341, 1152}, {0, 342, 640}, {1, 342, 1152}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << " " << c.line);
        clean();
        EnemyScenario s;
        s.stage(c.stage);
        s.place(TURRET_B, still_path(s), 0, 4, static_cast<std::int16_t>(c.line)).player1(0x1000, KIND_X);
        s.run(1);
        ASSERT_NE(s.entity(), nullptr);
        EXPECT_EQ(s.entity()->hp, c.hp);
    }
    g_stage = g_stage_x2 = g_stage_x4 = 0;
}

// Turret c holds fire on stage index 3 below line 46: the due shot is dropped and tried again
// after the fire interval of 4, every 5 frames.
TEST(GroundTurrets, TurretCWaitsForLine46OnTheFourthStage) {
    struct Case {
        std::uint16_t stage, line;
        int line_46_after;  // frame after which the line becomes 46; 0 never
        std::vector<int> frames;
    } const cases[] = {
        {3, 45, 70, {74, 143}},
        {3, 45, 0, {}},
        {3, 46, 0, {69, 138}},
        {2, 45, 0, {69, 138}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << " " << c.line << " " << c.line_46_after);
        clean();
        EnemyScenario s;
        s.objects().record();
        s.stage(c.stage);
        s.place(TURRET_C, still_path(s), 0, 4, static_cast<std::int16_t>(c.line)).player1(0x1000, KIND_X);
        s.add_probe([&](EnemyScenario&, int frame) {
            if (frame == c.line_46_after) g_scroll_line = 46;
        });
        s.run(143);
        EXPECT_EQ(shot_frames(s.bullets), c.frames);
    }
    g_stage = g_stage_x2 = g_stage_x4 = 0;
}

// Turret c's shot goes along the gun's direction rounded to a multiple of 4: the gun, turned one
// step off 32 at frame 68, fires along 32 at frame 69.
TEST(GroundTurrets, TurretCRoundsItsShotDirection) {
    struct Case {
        std::uint16_t x;  // where player 1 goes after frame 66
        std::uint8_t gun;
    } const cases[] = {{KIND_X + 0x1000, 31}, {KIND_X - 0x1000, 33}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gun);
        clean();
        EnemyScenario s;
        s.objects().record();
        s.place(TURRET_C, still_path(s)).player1(0x1000, KIND_X);
        s.run(66);
        s.player1(0x1000, c.x);
        s.run(3);
        EXPECT_EQ(arcade_byte_read(s.slot(), 31), c.gun);
        ASSERT_EQ(s.bullets.size(), 1u);
        EXPECT_EQ(s.bullets[0].frame, 69);
        EXPECT_EQ(s.bullets[0].direction, 128);
    }
}

// The flower: its body sprite by the gun's direction (codes 0x1937 on), its bob from the start
// draw (the wave 172, 172, 172, 172, 170 on, the phase rising by 3 a frame), the petals every 4
// frames (codes 0x1958 up to 0x195D, then again), and when broken a splash on odd frames.
TEST(GroundTurrets, TheFlowersSpritesAndBob) {
    struct Case {
        std::uint16_t player_y;       // player 1 straight behind (32) or ahead (0)
        std::uint16_t cursor;         // the start draw reads the entry after it
        std::uint32_t body;           // body code
        std::vector<std::int16_t> bob;  // body long-axis sprite offsets of frames 1, 2, ...
    } const cases[] = {
        {0x1000, 15, 0x1947, {172 - 0x0800, 172 - 0x0800}},  // phase 0, then 3
        {0x7800, 117, 0x1937, {172 - 0x0800, 170 - 0x0800}},  // phase 1, then 4
        {0x1000, 232, 0x1947, {172 - 0x0800}},                // phase 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        clean();
        EnemyScenario s;
        s.rng(c.cursor);
        s.place(FLOWER, still_path(s)).player1(c.player_y, KIND_X);
        std::vector<std::uint32_t> petals;
        for (std::size_t f = 1; f <= 25; ++f) {
            sprite_lists_reset();
            s.run(1);
            EnemyEntity* e = s.entity();
            if (f <= c.bob.size()) {
                EXPECT_EQ(e->sprite_dy, c.bob[f - 1]) << f;
            }
            if (f == 1) {
                EXPECT_EQ(arcade_long_read(e, 10), c.body);
            }
            ASSERT_EQ(sprite_queue_used(SpriteCategory::layer1), 2 * SPRITE_ENTRY_BYTES);
            const SpriteEntry& petal = sprite_queue_entries(SpriteCategory::layer1)[1];
            EXPECT_EQ(petal.size, 0x0428);
            EXPECT_EQ(petal.attribute & 31, 13);
            if (f % 4 == 1) petals.push_back((std::uint32_t{petal.code_high} << 16) | petal.code_low);
        }
        const std::vector<std::uint32_t> cycle{0x1958, 0x1959, 0x195A, 0x195B, 0x195C, 0x195D, 0x1958};
        EXPECT_EQ(petals, cycle);
    }
    // Broken on frame 2: the splash on odd frames, by (g_game_frame >> 1) & 3.
    clean();
    EnemyScenario s;
    s.place(FLOWER, still_path(s)).player1(0x1000, KIND_X).damage(2, 0, 1000);
    std::vector<std::uint32_t> splashes;
    for (int f = 1; f <= 11; ++f) {
        sprite_lists_reset();
        s.run(1);
        if (f < 3) continue;
        const std::size_t n = sprite_queue_used(SpriteCategory::layer1) / SPRITE_ENTRY_BYTES;
        ASSERT_EQ(n, f % 2 == 1 ? 3u : 2u) << f;
        if (n < 3) continue;
        const SpriteEntry& splash = sprite_queue_entries(SpriteCategory::layer1)[2];
        EXPECT_EQ(splash.size, 0x0410);
        EXPECT_EQ(splash.attribute & 31, 30);
        splashes.push_back((std::uint32_t{splash.code_high} << 16) | splash.code_low);
    }
    const std::vector<std::uint32_t> expected{0x13D9, 0x13DA, 0x13DB, 0x13D8, 0x13D9};  // frames 3, 5, 7, 9, 11
    EXPECT_EQ(splashes, expected);
}

}  // namespace ground_turrets_test_cases

#if !EMBER_EDITION
namespace ground_turrets_test_cases {

using namespace midsize_bench;

// The Ivory Crown edition: the flower's burst is two single shots; turret c's shot is 1 slower.
TEST(GroundTurrets, IvoryCrownEdition) {
    std::size_t flower_shots[2] = {};
    std::uint16_t c_speed[2] = {};
    for (const int ivory : {0, 1}) {
        g_ivory_crown_active = static_cast<std::uint32_t>(ivory);
        clean();
        {
            EnemyScenario s;
            s.objects().record().rng(0);
            s.place(FLOWER, still_path(s)).player1(0x1000, KIND_X);
            s.run(flower_first_frame() + 40);
            flower_shots[ivory] = s.bullets.size();
        }
        clean();
        {
            EnemyScenario s;
            s.objects().record();
            s.place(TURRET_C, still_path(s)).player1(0x1000, KIND_X);
            s.run(69);
            ASSERT_EQ(s.bullets.size(), 1u);
            c_speed[ivory] = s.bullets[0].speed;
        }
    }
    g_ivory_crown_active = 0;
    EXPECT_EQ(flower_shots[0], 3u);
    EXPECT_EQ(flower_shots[1], 2u);
    EXPECT_EQ(c_speed[0] - c_speed[1], 1);
}

}  // namespace ground_turrets_test_cases
#endif
