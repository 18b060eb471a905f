// The stage-5 ground guns and hatches on still paths, with the ground scroll given by hand: the
// small turret's wait, opening, volleys and closing; the spider turrets' fans and their
// self-destruction; the heads' sweeps and signal words; the freeze of the large pair while the
// enemies are stopped; the bee hatch's release and the bee drone's guard, volleys and holds; a
// section of them all run twice.
#include "game/enemies/stage5_enemy.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/motion.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/direction_rules.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_probe.hpp"

namespace stage5_enemy_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t SMALL_TURRET = 69, BEE_HATCH = 70, SMALL_SPIDER_TURRET = 72, SMALL_HEAD = 73,
                       LARGE_SPIDER_TURRET = 74, LARGE_HEAD = 75, BEE_DRONE = 85;
// The phase is the first named, high byte of the first state word.
constexpr std::size_t T_PHASE = 23, T_FRAME = 30, S_FRAME = 28, H_SWING = 28, D_PHASE = 23;

void boot_links() {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    pointer_tables_init();
}

std::uint16_t still_path(EnemyScenario& s, std::int16_t y, std::int16_t x = 0x1C00) {
    const auto uy = static_cast<std::uint16_t>(y), ux = static_cast<std::uint16_t>(x);
    return s.path({static_cast<std::uint8_t>(uy >> 8), static_cast<std::uint8_t>(uy), static_cast<std::uint8_t>(ux >> 8),
                   static_cast<std::uint8_t>(ux), 0x40, 0x00});
}

// The ground scroll: each frame every riding enemy moves by `step` on the long axis.
void scroll(std::int16_t step) { g_layer_b_shift = static_cast<std::uint16_t>(step); }

std::vector<int> frames_of(const std::vector<test_support::ScenarioBullet>& bullets) {
    std::vector<int> frames;
    for (const auto& b : bullets)
        if (frames.empty() || frames.back() != b.frame) frames.push_back(b.frame);
    return frames;
}

// A spawn request of `kind` at (y, x), as a hatch leaves one; returns the request for more words.
std::uint8_t* request_at(EnemyScenario& s, std::uint8_t kind, std::int16_t y, std::int16_t x = 0x1C00) {
    s.request(kind, -1);
    std::uint8_t* const request = reg_a0;
    arcade_word_write(request, 22, static_cast<std::uint16_t>(y));
    arcade_word_write(request, 24, static_cast<std::uint16_t>(x));
    return request;
}

std::size_t live_pickups() {
    std::size_t n = 0;
    for (const ScorePickup& p : g_pickups) n += p.flags != 0 ? 1 : 0;
    return n;
}

class Stage5Enemies : public testing::Test {
protected:
    void SetUp() override {
        boot_links();
        bullets_clear();
        explosions_clear();
        pickups_clear();
        scroll(0);
        g_bullets_blocked = 0;
        for (std::uint16_t* w : {&g_enemy_signal_4, &g_enemy_signal_5, &g_enemy_signal_6, &g_enemy_signal_7}) *w = 0;
    }
    void TearDown() override {
        scroll(0);
        g_bullets_blocked = 0;
        g_enemies_stopped = 0;
    }
};

// Closed 32 frames, the first step found at 0 in frame 33, a frame step every fourth frame to
// the full frame in frame 60; the aim rounds the direction to a multiple of 4 for the first
// volley, which starts after the volley countdown of 8 (frame 68); three shots 4 frames apart,
// after the third the turret aims exactly; volleys every 20 frames.
TEST_F(Stage5Enemies, TheSmallTurretWaitsOpensAndFiresAimedVolleys) {
    EnemyScenario s;
    constexpr std::int16_t Y = 0x3000, PLAYER_Y = 0x7000, PLAYER_X = 0x2600;
    s.place(SMALL_TURRET, still_path(s, Y)).player1(PLAYER_Y, PLAYER_X).record();
    std::vector<std::uint16_t> frame_word;
    s.add_probe([&](EnemyScenario& sc, int) { frame_word.push_back(sc.slot() ? arcade_word_read(sc.slot(), T_FRAME) : 0); });
    s.run(120);
    const std::uint8_t exact = test_support::rules::aim64(std::uint32_t{Y} << 16 | 0x1C00, PLAYER_Y, PLAYER_X);
    ASSERT_NE(exact % 4, 0) << "a player whose direction needs rounding";
    EXPECT_EQ(frame_word[34], 0);   // frame 35
    EXPECT_EQ(frame_word[35], 4);   // frame 36
    EXPECT_EQ(frame_word[58], 24);  // frame 59
    EXPECT_EQ(frame_word[59], 28);  // frame 60: open
    // A new volley starts with the shot countdown where the last shot left it (3): 20 frames a volley.
    EXPECT_EQ(frames_of(s.bullets), (std::vector<int>{68, 72, 76, 88, 92, 96, 108, 112, 116}));
    for (std::size_t i = 0; i < s.bullets.size(); ++i) {
        EXPECT_EQ(s.bullets[i].type, 6);
        const std::uint8_t expected = i < 3 ? static_cast<std::uint8_t>((exact + 2) & 0x3C) : exact;
        EXPECT_EQ(s.bullets[i].direction, 4 * expected) << "shot " << i;
        EXPECT_EQ(s.bullets[i].origin, 0x30001C00u);
    }
}

// Scrolling down 64 a frame, the turret opens at long 0x1900 and fires; the frame it reaches
// 0x13FF or less still takes its shot, then it closes over 28 frames and stays shut until it
// leaves below -0x7FF.
TEST_F(Stage5Enemies, TheSmallTurretClosesByLong13FF) {
    EnemyScenario s;
    s.place(SMALL_TURRET, still_path(s, 0x2800)).player1(0x7000, 0x1C00).record();
    scroll(-64);
    std::vector<std::int16_t> y_by_frame;
    s.add_probe([&](EnemyScenario& sc, int) { y_by_frame.push_back(sc.entity() ? sc.entity()->y : 0); });
    s.run(120);
    ASSERT_FALSE(s.bullets.empty());
    const int last_shot = s.bullets.back().frame;
    const int closing_from = static_cast<int>(std::find_if(y_by_frame.begin(), y_by_frame.end(),
                                                           [](std::int16_t y) { return y <= 0x13FF; }) -
                                              y_by_frame.begin()) + 1;
    EXPECT_LE(last_shot, closing_from);
    ASSERT_NE(s.slot(), nullptr);
    EXPECT_EQ(arcade_byte_read(s.slot(), T_PHASE), 4) << "closed for good";
    EXPECT_EQ(arcade_word_read(s.slot(), T_FRAME), 0);
    s.run(280);
    EXPECT_EQ(s.bullets.back().frame, last_shot);
    EXPECT_NE(s.removal_frame(), 0);
    EXPECT_LT(y_by_frame[static_cast<std::size_t>(s.removal_frame()) - 2], -0x7FF + 64);
}

// Kill values, pickups and the spiders' self-destruction: a small turret pays 0x34 and leaves one
// kind-2 pickup; a spider turret pays its value (Ivory Crown less) and leaves none; a spider
// turret reaching long 0x2800 blows up with the same explosions and no score.
TEST_F(Stage5Enemies, KillsAndSelfDestructions) {
    struct Case {
        const char* name;
        std::uint8_t kind;
        std::int16_t y;
        bool kill;
        std::uint32_t score;
        std::size_t pickups;
        std::uint16_t first_explosion;
    };
    const Case cases[] = {
        {"small turret", SMALL_TURRET, 0x5000, true, 0x34, 1, 0x88},
        {"small spider turret", SMALL_SPIDER_TURRET, 0x5000, true, 0x230, 0, 0x8D},
        {"large spider turret", LARGE_SPIDER_TURRET, 0x5000, true, 0x280, 0, 0x8D},
        {"small spider turret at 0x2800", SMALL_SPIDER_TURRET, 0x2800, false, 0, 0, 0x8D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bullets_clear();
        explosions_clear();
        pickups_clear();
        chain_states_clear();
        EnemyScenario s;
        s.place(c.kind, still_path(s, c.y)).player1(0x7000, 0x1C00).record();
        if (c.kill) s.damage(3, 0, 0x3000);
        s.run(4);
        // The kill frame pays the hit (1) and the kill value; a self-destruction pays nothing.
        std::uint32_t paid = 0;
        for (const auto& sc : s.scores) paid += sc.value;
        EXPECT_EQ(paid, c.kill ? c.score + 1 : 0u);
        EXPECT_EQ(live_pickups(), c.pickups);
        ASSERT_FALSE(s.explosions.empty());
        EXPECT_EQ(s.explosions[0].kind, c.first_explosion & 0xFF);
        if (c.kind != SMALL_TURRET) {
            // Dead, it is no longer drawn or hittable but rides on until it scrolls out.
            ASSERT_NE(s.entity(), nullptr);
            EXPECT_EQ(s.entity()->flags, 0x8000);
        }
    }
}

// What a kill leaves on the ground: every row of the kind's explosion list as one explosion at the
// enemy's place, in row order, with the row's delay, attribute byte (0x40 mirrored) and start offset
// (long, short), no motion, draw priority 4 and debris 0 with variant 0; the small turret's single
// blast of kind 0x88 rides the ground scroll (ground word 2), the lists' blasts keep the spawn's
// ground word 0. Nothing past the last row.
TEST_F(Stage5Enemies, AKillLaysOutItsKindsExplosionList) {
    using test_support::constant;
    struct Row {
        std::uint16_t delay, kind;
        std::uint8_t attribute;
        std::uint32_t offset;
        std::uint16_t ground;
    };
    struct Case {
        std::uint8_t kind;
        std::int16_t hits;
        int frame;  // the kill frame
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {SMALL_TURRET, 0x3000, 3, {{0, 0x88, 0, constant(0, 0), 2}}},
        {SMALL_SPIDER_TURRET, 0x3000, 3,
         {{0, 0x8D, 0, constant(-0x400, 0), 0}, {0, 0x84, 0, constant(-0x200, 0), 0},
          {2, 0x04, 0x40, constant(0x200, -0x600), 0}, {0, 0x07, 0, constant(-0xE00, 0x400), 0},
          {2, 0x05, 0x40, constant(-0xA00, -0x400), 0}}},
        {SMALL_HEAD, 0x3000, 3,
         {{0, 0x8D, 0, constant(-0x400, 0), 0}, {0, 0x84, 0, constant(-0x200, 0), 0},
          {0, 0x07, 0, constant(-0xC00, 0x400), 0}, {0, 0x07, 0x40, constant(-0x800, -0x400), 0}}},
        {LARGE_SPIDER_TURRET, 0x3000, 3,
         {{0, 0x8D, 0, constant(-0x400, 0), 0}, {4, 0x8D, 0, constant(-0x1800, 0), 0},
          {0, 0x84, 0, constant(-0x200, 0), 0}, {4, 0x05, 0x40, constant(0x600, -0x800), 0},
          {0, 0x07, 0x40, constant(-0x1200, -0xC00), 0}, {2, 0x07, 0x40, constant(-0xC00, 0xA00), 0},
          {0, 0x05, 0x40, constant(-0xA00, -0x400), 0}, {0, 0x07, 0, constant(-0x1800, 0xA00), 0}}},
        {LARGE_HEAD, 0x4000, 3,
         {{0, 0x8D, 0, constant(-0x400, 0), 0}, {0, 0x84, 0, constant(-0x400, 0x200), 0},
          {0, 0x85, 0, constant(-0xC00, -0x600), 0}, {4, 0x85, 0, constant(-0x1200, 0x600), 0},
          {0, 0x07, 0, constant(-0x1000, 0x400), 0}, {2, 0x07, 0x40, constant(-0xC00, -0x800), 0}}},
        // Killed once risen and past its guard.
        {BEE_DRONE, 0x7000, 60,
         {{0, 0x8D, 0, constant(-0x400, 0), 0}, {2, 0x84, 0, constant(-0x400, 0x200), 0},
          {4, 0x85, 0, constant(-0xE00, 0x600), 0}, {6, 0x07, 0, constant(-0xC00, 0x400), 0},
          {8, 0x07, 0x40, constant(-0x800, -0x800), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        explosions_clear();
        // The spawn keeps the debris variant its record's last user left: free records holding one.
        for (std::size_t i = 0; i < EXPLOSION_COUNT; ++i) g_explosions[i].debris_variant = 0x0400;
        EnemyScenario s;
        if (c.kind == BEE_DRONE) {
            request_at(s, BEE_DRONE, 0x5000);
        } else {
            s.place(c.kind, still_path(s, 0x5000), 0, 4, 531);
        }
        s.player1(0x7000, 0x1C00).record();
        s.run(c.frame - 1);
        ASSERT_NE(s.entity(), nullptr);
        // The kill comes before any move.
        const std::uint32_t at = test_support::pair_of(s.entity()->y, s.entity()->x);
        s.damage(c.frame, 0, c.hits).run(1);
        std::vector<test_support::BlastRow> expected;
        for (const Row& r : c.rows) expected.push_back({0, r.kind, at, r.delay, r.offset, 0, 0, r.attribute, 4, r.ground, 0, 0});
        test_support::expect_blasts(test_support::started_blast_rows(), expected);
    }
}

// The small head's sweep: types 4 and 5 every fourth frame from the step's muzzle; the third
// stream (type 3) only beyond line 615. Its signal word: 4 before line 608, 6 after; the large
// head sets 5 and, at 640 or later, holds 7. A kill clears the word.
TEST_F(Stage5Enemies, TheHeadsSweepAndHoldTheirSignalWords) {
    struct Case {
        std::uint8_t kind;
        std::int16_t line;
        std::uint16_t* word;
        bool third_stream;
    };
    const Case cases[] = {
        {SMALL_HEAD, 499, &g_enemy_signal_4, false},
        {SMALL_HEAD, 610, &g_enemy_signal_6, false},
        {SMALL_HEAD, 617, &g_enemy_signal_6, true},
        {LARGE_HEAD, 531, &g_enemy_signal_5, true},
        {LARGE_HEAD, 499, &g_enemy_signal_5, true},  // the small head's mirrored line is not a fast one
        {LARGE_HEAD, 665, &g_enemy_signal_7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " line " << c.line);
        bullets_clear();
        explosions_clear();
        for (std::uint16_t* w : {&g_enemy_signal_4, &g_enemy_signal_5, &g_enemy_signal_6, &g_enemy_signal_7}) *w = 0;
        EnemyScenario s;
        s.place(c.kind, still_path(s, 0x5000), 0, 4, c.line).player1(0x7000, 0x1C00).record();
        s.run(40);
        EXPECT_EQ(*c.word, 1);
        if (c.kind == LARGE_HEAD) {
            EXPECT_EQ(g_enemy_signal_5, 1);
        }
        const bool type3 = std::any_of(s.bullets.begin(), s.bullets.end(), [](const auto& b) { return b.type == 3; });
        EXPECT_EQ(type3, c.third_stream);
        const std::vector<int> frames = frames_of(s.bullets);
        ASSERT_GE(frames.size(), 3u);
        EXPECT_EQ(frames[1] - frames[0], c.kind == LARGE_HEAD && c.line >= 640 ? 3 : 4);
        s.damage(s.frame() + 1, 0, 0x4000);
        s.run(1);
        EXPECT_EQ(s.removal_frame(), s.frame());
        EXPECT_EQ(*c.word, 0);
    }
}

// The mirrored variants (heads spawned at 499 and 665) sweep the mirrored directions: the small
// head's first shot goes at 256 - 154.
TEST_F(Stage5Enemies, TheMirroredHeadSweepsTheOtherWay) {
    for (const std::int16_t line : {499, 500}) {
        SCOPED_TRACE(line);
        bullets_clear();
        EnemyScenario s;
        s.place(SMALL_HEAD, still_path(s, 0x5000), 0, 4, line).player1(0x7000, 0x1C00).record();
        s.run(4);
        ASSERT_FALSE(s.bullets.empty());
        EXPECT_EQ(s.bullets[0].direction, line == 499 ? 256 - 154 : 154);
        EXPECT_EQ(s.entity()->colour & 0x4000, line == 499 ? 0x4000 : 0);
    }
}

// While the enemies are stopped the large spider turret and the large head neither ride the
// scroll nor animate nor sweep; the small pair goes on stepping.
TEST_F(Stage5Enemies, WhileStoppedTheLargePairFreezesAndTheSmallPairStepsOn) {
    struct Case {
        std::uint8_t kind;
        bool frozen;
        std::size_t counter;  // the animation frame or the swing
    };
    for (const Case c : {Case{LARGE_SPIDER_TURRET, true, S_FRAME}, Case{LARGE_HEAD, true, H_SWING},
                         Case{SMALL_SPIDER_TURRET, false, S_FRAME}, Case{SMALL_HEAD, false, H_SWING}}) {
        SCOPED_TRACE(int{c.kind});
        EnemyScenario s;
        s.place(c.kind, still_path(s, 0x5000), 0, 4, 531).player1(0x7000, 0x1C00).record();
        s.run(2);
        const std::uint16_t counter = arcade_word_read(s.slot(), c.counter);
        g_enemies_stopped = 1;
        scroll(-64);
        s.run(12);
        g_enemies_stopped = 0;
        scroll(0);
        EXPECT_EQ(arcade_word_read(s.slot(), c.counter) == counter, c.frozen);
        EXPECT_EQ(s.entity()->y, 0x5000) << "the scroll does not move a stopped enemy";
    }
}

// The bee hatch, still in the upper band, counts its delay of 32, opens over 21 frames and
// requests one bee drone at its position; below long 0x3C00 it never opens.
TEST_F(Stage5Enemies, TheBeeHatchOpensAndReleasesOneDrone) {
    for (const std::int16_t y : {0x6000, 0x3C00}) {
        SCOPED_TRACE(y);
        EnemyScenario s;
        s.place(BEE_HATCH, still_path(s, y, 0x1800)).player1(0x7000, 0x1C00).record();
        if (y == 0x3C00) s.set(g_layer_b_shift, static_cast<std::uint16_t>(0)).run(1);
        s.run(200);
        std::vector<test_support::ScenarioRequest> drones;
        for (const auto& r : s.requests)
            if (r.kind == BEE_DRONE) drones.push_back(r);
        if (y != 0x6000) {
            EXPECT_TRUE(drones.empty());
            continue;
        }
        ASSERT_EQ(drones.size(), 1u);
        EXPECT_EQ(drones[0].frame, 53);
        EXPECT_EQ(drones[0].state[0], 0x6000);
        EXPECT_EQ(drones[0].state[1], 0x1800);
    }
}

// The hatch counts its delay only while it lies from long 0x5001 to 0x6FFF and short 1 to 0x37FF:
// on each edge of that band it opens and releases its drone, one unit outside it never does.
TEST_F(Stage5Enemies, TheBeeHatchCountsItsDelayOnlyInItsBand) {
    struct Case {
        std::int16_t y, x;
        bool releases;
    };
    const Case cases[] = {
        {0x5001, 0x1800, true},  {0x5000, 0x1800, false}, {0x6FFF, 0x1800, true},  {0x7000, 0x1800, false},
        {0x6000, 0x0001, true},  {0x6000, 0x0000, false}, {0x6000, 0x37FF, true},  {0x6000, 0x3800, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.y << ", " << c.x);
        EnemyScenario s;
        s.place(BEE_HATCH, still_path(s, c.y, c.x)).player1(0x7000, 0x1C00).record();
        s.run(120);
        const auto drones = std::count_if(s.requests.begin(), s.requests.end(), [](const auto& r) { return r.kind == BEE_DRONE; });
        EXPECT_EQ(drones, c.releases ? 1 : 0);
    }
}

// The risen bee drone's hit box: 0xC00 along, 0x600 back and 0x600 to each side at first, its
// long reaches moved 0x600 forward as it rises (64 a frame over its first 24 frames of rising): by
// frame 60, 0x1200 along and 0 back. A shot point on each edge hits, one unit beyond misses.
TEST_F(Stage5Enemies, TheRisenBeeDronesHitBox) {
    EnemyScenario s;
    request_at(s, BEE_DRONE, 0x5000);
    s.player1(0x7000, 0x1C00).record();
    s.run(60);
    ASSERT_NE(s.entity(), nullptr);
    test_support::expect_box_edges(s, 0, 0x1200, 0, 0x600, 0x600);
}

// A risen bee drone shot down pays its kill value 0x213 (in both editions; the Ivory Crown
// edition, which the second edition lacks, pays 0x113).
TEST_F(Stage5Enemies, TheBeeDroneKillScore) {
    EnemyScenario s;
    request_at(s, BEE_DRONE, 0x5000);
    s.player1(0x7000, 0x1C00).record();
    s.damage(60, 0, 0x7000);
    s.run(61);
    EXPECT_EQ(s.removal_frame(), 60);
    std::vector<std::uint32_t> paid;
    for (const auto& sc : s.scores)
        if (sc.frame == 60) paid.push_back(sc.value);
    EXPECT_EQ(paid, std::vector<std::uint32_t>{0x213u + 1}) << "the kill value and the hit's point";
}

// A bee drone requested at or below long 0x2800 goes at once. Above, it emerges for 32 frames,
// shrugs off every hit of its first 16 frames of rising (its hit points then 0x1100), and fires
// a volley pair every 114 frames: the second volley 17 frames after the first; it holds fire
// while the bullets are blocked or at long 0x2000 or less.
TEST_F(Stage5Enemies, TheBeeDroneRisesGuardedAndFiresPairs) {
    {
        EnemyScenario s;
        request_at(s, BEE_DRONE, 0x2600);  // plus 0x200: 0x2800
        s.run(2);
        EXPECT_EQ(s.removal_frame(), 1);
    }
    EnemyScenario s;
    request_at(s, BEE_DRONE, 0x5000);
    s.player1(0x7000, 0x1C00).record();
    s.run(33);
    ASSERT_NE(s.entity(), nullptr);
    EXPECT_EQ(arcade_byte_read(s.slot(), D_PHASE), 2) << "risen after 32 frames of emerging";
    EXPECT_EQ(s.entity()->flags, 0xA001);
    s.damage(36, 0, 0x1200).damage(40, 0, 0x7000);
    s.run(14);
    EXPECT_EQ(s.entity()->hp, 0x7FFF) << "guarded";
    s.run(3);
    EXPECT_EQ(s.entity()->hp, 0x1100);
    s.run(200);
    const std::vector<int> volleys = frames_of(s.bullets);
    ASSERT_GE(volleys.size(), 3u);
    EXPECT_EQ(volleys[1] - volleys[0], 17);
    EXPECT_EQ(volleys[2] - volleys[0], 114);
    EXPECT_TRUE(std::all_of(s.bullets.begin(), s.bullets.end(), [](const auto& b) { return b.type == 4 || b.type == 5; }));
    // Nothing here moves or frees the bullets: the pool is emptied between the steps.
    const auto bullets_cleared = [&s] {
        bullets_clear();
        s.bullets.clear();
    };
    bullets_cleared();
    g_bullets_blocked = 1;
    s.run(240);
    g_bullets_blocked = 0;
    EXPECT_TRUE(s.bullets.empty()) << "blocked";
    s.run(17);
    EXPECT_FALSE(s.bullets.empty()) << "the countdown restarted at 16 while blocked";
    bullets_cleared();
    scroll(-0x3400);  // to about 0x1DAE: with the bob, never above 0x2000
    s.run(1);
    scroll(0);
    s.run(240);
    ASSERT_NE(s.entity(), nullptr);
    EXPECT_TRUE(s.bullets.empty()) << "at long 0x2000 or less";
}

// A section with every kind here, scrolling, with hits on the way, run twice from the same start:
// one digest of the enemies, bullets, explosions, signal words and the random cursor.
struct SectionRun {
    std::uint64_t digest;
    std::size_t bullets, drones;
};
SectionRun section_run() {
    bullets_clear();
    explosions_clear();
    debris_clear();
    wrecks_clear();
    pickups_clear();
    chain_states_clear();
    sprite_lists_reset();
    EnemyScenario s;
    s.stage(4);
    s.place(SMALL_TURRET, still_path(s, 0x6800, 0x1000), 0, 4, 208);
    s.place(BEE_HATCH, still_path(s, 0x7000, 0x2000), 0, 4, 208);
    s.place(SMALL_HEAD, still_path(s, 0x7400, 0x0C00), 0, 4, 208);
    s.place(SMALL_SPIDER_TURRET, still_path(s, 0x7800, 0x2C00), 0, 4, 208);
    s.place(LARGE_HEAD, still_path(s, 0x7C00, 0x1400), 0, 4, 208);
    s.place(LARGE_SPIDER_TURRET, still_path(s, 0x7000, 0x3000), 0, 4, 208);
    s.player1(0x7400, 0x1C00).player2(0x7000, 0x2400).record();
    s.damage(200, 0, 0x800);
    rng_cursor = 0;
    scroll(-16);
    std::uint8_t* const spiderling = request_at(s, 84, 0x3000);
    arcade_word_write(spiderling, 26, 0x0820);
    arcade_word_write(spiderling, 28, 5);
    s.run(900);
    scroll(0);
    const auto drones = static_cast<std::size_t>(
        std::count_if(s.requests.begin(), s.requests.end(), [](const auto& r) { return r.kind == BEE_DRONE; }));
    return {EnemyScenario::digest() ^ rng_cursor, s.bullets.size(), drones};
}

TEST_F(Stage5Enemies, ASectionOfEveryKindRepeatsItsDigest) {
    const SectionRun first = section_run();
    const SectionRun second = section_run();
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_GT(first.bullets, 100u);
    EXPECT_EQ(first.drones, 1u);
}

}  // namespace stage5_enemy_test_cases
