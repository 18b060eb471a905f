// Scenarios of the stage-4 gate and lift with the mounted tanks they carry, and a synthetic run of
// both that gives the same digest twice.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/enemy_utils.hpp"
#include "game/enemies/stage4_installations.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bombs.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/items.hpp"
#include "game/play/motion.hpp"
#include "game/play/players.hpp"
#include "game/play/rank.hpp"
#include "game/play/random.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/fnv.hpp"
#include "tests/game/support/shot_probe.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage4_installations_test_cases {

using test_support::fnv;
using test_support::FNV_OFFSET;

using test_support::EnemyScenario;

constexpr std::uint8_t GATE = 155, LIFT = 156;
constexpr std::size_t TANK_BODIES[5] = {1, 3, 5, 7, 9};

// The scenario with the boot's links stored (the tanks' and the bullet types') and empty bullet and explosion pools; player 1 far
// below the installations, so the tanks' distance check lets them fire.
void prepare(EnemyScenario& s) {
    // The boot's link stores, once per process as at boot (a second run reports the checked
    // slots, which hold links by then).
    static bool stored = false;
    if (!stored) {
        pointer_tables_init();
        checked_pointers_store();
        startup_pointers_store_a();
        startup_pointers_store_b();
        stored = true;
    }
    bullets_clear();
    explosions_clear();
    rng_cursor = 0;
    g_stage = 3;
    g_stage_x2 = 6;
    g_stage_x4 = 12;
    s.player1(0x0400, 0x1C00);
}

std::uint16_t lift_path(EnemyScenario& s, std::uint8_t layer, bool travel) {
    if (travel) return s.path({0x50, 0x00, 0x30, 0x00, 0x81, layer, 0x40, 10, 0x88, 1, 0x40, 0});
    return s.path({0x50, 0x00, 0x30, 0x00, 0x81, layer, 0x40, 0});
}

// Bullets fired and not yet run by a bullet update (a free record has y = -1; the flag word comes
// from the type's record and may even be 0).
int bullets_fired() {
    int n = 0;
    for (const EnemyBullet& b : g_bullets.bullets) n += b.y != 0xFFFF ? 1 : 0;
    return n;
}

// Keeps the lift's burst countdown at its start value, so only its tanks fire.
void lift_holds_fire(EnemyScenario& s) {
    if (s.slot() != nullptr && s.removal_frame() == 0) arcade_byte_write(s.slot(), 39, 0x20);
}

int explosions_live() {
    int n = 0;
    for (const Explosion& e : g_explosion_pool.records) n += e.kind != 0 ? 1 : 0;
    return n;
}

TEST(Stage4Gate, AbsorbsEveryHitAndLeavesAfter170FramesOfSliding) {
    EnemyScenario s;
    prepare(s);
    s.place(GATE, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 20, 0x88, 1, 0x40, 0}));
    s.damage(5, 0, 300).damage(6, 1, 0x7000, 1).run(4);
    const EnemyEntity half0 = *s.entity(0), half1 = *s.entity(1);
    EXPECT_EQ(half0.y, half1.y);
    EXPECT_EQ(half0.x - half1.x, 0x1600 + 0x0800) << "the halves start 0x1E00 apart";
    // Both halves on layer 2 at their sprite offsets, (-0x2000, -0x1600) and (-0x2000, -0x1400),
    // each axis on its own; on a 64-unit short position the offsets' last unit shows.
    ASSERT_EQ(half0.x & 63, 0);
    const auto at = [](const EnemyEntity& e, int dy, int dx) {
        return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(e.y + dy)) << 16) |
               static_cast<std::uint16_t>(e.x + dx);
    };
    sprite_lists_reset();
    s.run(1);
    EXPECT_EQ(test_support::queued(SpriteCategory::layer2),
              (std::vector<test_support::Drawn>{test_support::drawn_at(at(*s.entity(0), -0x2000, -0x1600), 0x1D83, 0x20B0, 0x0016),
                                                test_support::drawn_at(at(*s.entity(1), -0x2000, -0x1400), 0x1D82, 0x20A0, 0x0016)}));
    s.run(1);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(s.entity(i)->hp, 0x7FFF) << i;
        EXPECT_EQ(s.entity(i)->flags & 0x5C00, 0) << i;
        EXPECT_NE(s.entity(i)->flags & ENTITY_HITTABLE, 0) << i;
    }
    s.run(250);
    ASSERT_NE(s.removal_frame(), 0);
    int first_slide = 0;
    for (std::size_t f = 1; f < s.positions().size(); ++f) {
        if (s.positions()[f].x == s.positions()[f - 1].x + 64) {
            first_slide = static_cast<int>(f) + 1;
            break;
        }
    }
    ASSERT_NE(first_slide, 0);
    EXPECT_EQ(s.removal_frame() - first_slide + 1, 170);
}

TEST(Stage4Lift, CarriesFiveTanksAndBecomesHittableOnlyWhenAllAreWrecks) {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, lift_path(s, 3, false)).run(1);
    ASSERT_NE(s.slot(), nullptr);
    EXPECT_EQ(s.slot()->entity_count, 10);
    const EnemyEntity& lift = *s.entity(0);
    EXPECT_EQ(lift.y, 0x5000 - 0x1440);
    EXPECT_EQ(lift.x, 0x3000 - 0x1D40);
    EXPECT_EQ(lift.flags & ENTITY_HITTABLE, 0);
    // Each tank stands at the lift's position plus its offset pair, added as one long: a negative
    // short offset carries into the long half.
    constexpr std::uint32_t places[5] = {
        0x4BC10C40,  // 0x3BC012C0 + 0x1000F980 (0x1000, -0x0680)
        0x41C10CC0,  // 0x3BC012C0 + 0x0600FA00 (0x0600, -0x0600)
        0x37C10BC0,  // 0x3BC012C0 + 0xFC00F900 (-0x0400, -0x0700)
        0x46C012C0,  // 0x3BC012C0 + 0x0B000000 (0x0B00, 0)
        0x3B001340,  // 0x3BC012C0 + 0xFF400080 (-0x00C0, 0x0080)
    };
    for (std::size_t i = 0; i < 5; ++i) {
        const EnemyEntity& body = *s.entity(TANK_BODIES[i]);
        SCOPED_TRACE(i);
        EXPECT_EQ(body.flags, 0xA200);
        EXPECT_EQ(body.hp, 56);
        EXPECT_EQ(test_support::pair_of(&body), places[i]);
        EXPECT_EQ(body.colour & 0xFF, 10) << "the lifts' stage colours the tanks 10";
        EXPECT_EQ(arcade_byte_read(&body, ENTITY_OWN), 6) << "twice the lift's layer";
        EXPECT_EQ(s.entity(TANK_BODIES[i] + 1)->flags >> 8, 0x80);
    }
    // First loss of all hit points: damaged and refilled; second: a wreck.
    for (const std::size_t b : TANK_BODIES) s.damage(5, b, 100).damage(8, b, 200);
    s.run(5);
    for (const std::size_t b : TANK_BODIES) {
        EXPECT_EQ(s.entity(b)->flags & 0xFF, 0x40) << b;
        EXPECT_EQ(s.entity(b)->hp, 112) << b;
    }
    EXPECT_EQ(explosions_live(), 5);
    EXPECT_EQ(s.entity(0)->flags & ENTITY_HITTABLE, 0);
    // A hit that leaves the lift standing flashes its colour 0x17 with the mask 0x08.
    s.damage(9, 0, 0x0100).run(3);
    EXPECT_EQ(s.entity(0)->colour & 0xFF, 0x17 ^ 0x08);
    for (const std::size_t b : TANK_BODIES) {
        EXPECT_EQ(s.entity(b)->flags, 0x8080) << b;
        const std::uint32_t code = arcade_long_read(s.entity(b), 10);
        EXPECT_TRUE(code >= 0x1308 && code <= 0x130F) << std::hex << code;
    }
    EXPECT_NE(s.entity(0)->flags & ENTITY_HITTABLE, 0) << "every tank a wreck: the lift can be hit";
    // The lift blows up in nine explosions and takes the wrecks with it.
    const int before = explosions_live();
    s.damage(10, 0, 0x1300).run(2);
    EXPECT_EQ(s.removal_frame(), 10);
    EXPECT_EQ(explosions_live() - before, 9);
    // By their delays, 2 apart; only the fifth is mirrored (byte +29, the attribute's high byte).
    std::vector<std::pair<int, int>> delay_and_mirror;
    for (const Explosion& x : g_explosion_pool.records) {
        if ((x.kind & 0xFF) == 0x85 || (x.kind & 0xFF) == 0x0D)
            delay_and_mirror.emplace_back(x.delay, arcade_byte_read(&x, 29));
    }
    std::sort(delay_and_mirror.begin(), delay_and_mirror.end());
    EXPECT_EQ(delay_and_mirror, (std::vector<std::pair<int, int>>{
                                    {0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0x40}, {10, 0}, {12, 0}, {14, 0}, {16, 0}}));
}

TEST(Stage4Lift, AMirroredLiftCarriesTwoTanksOfTypeAAndGivesBackSixEntities) {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, lift_path(s, static_cast<std::uint8_t>(~3), false)).run(1);
    ASSERT_NE(s.slot(), nullptr);
    EXPECT_EQ(s.slot()->entity_count, 4);
    const EnemyEntity& lift = *s.entity(0);
    EXPECT_EQ(arcade_byte_read(&lift, ENTITY_LAYER), 3);
    EXPECT_EQ(lift.colour >> 8, 0x40);
    EXPECT_EQ(lift.x, 0x3000 - 0x1D40 + 0x3A80);
    EXPECT_EQ(static_cast<std::int16_t>(arcade_word_read(s.slot(), 26)), -52);
    for (std::size_t i = 5; i <= 10; ++i) EXPECT_EQ(s.entity(i)->flags, 0) << i;
    for (const std::size_t b : {std::size_t{1}, std::size_t{3}}) {
        EXPECT_EQ(s.entity(b)->hp, 192);
        EXPECT_EQ(s.entity(b)->sprite[2], 0x0830);
        EXPECT_EQ(arcade_byte_read(s.entity(b), ENTITY_DIRECTION), 0x30);
        EXPECT_EQ(s.entity(b)->colour & 0xFF, 11);
    }
}

TEST(Stage4Lift, TravelsWhileItsTanksFire) {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, lift_path(s, 3, true)).run(12);
    const auto before = s.positions()[10];
    s.run(1);
    EXPECT_EQ(s.positions()[11].y - before.y, 36);
    EXPECT_EQ(s.positions()[11].x - before.x, 52);
    int tank = 0;
    for (int f = 0; f < 200 && s.removal_frame() == 0; ++f) {
        lift_holds_fire(s);
        s.run(1);
        tank = std::max(tank, bullets_fired());
    }
    EXPECT_EQ(s.removal_frame(), 0);
    EXPECT_GT(tank, 0) << "the type-b tanks' shots";
}

TEST(Stage4Lift, BurstsOfFiveShotsFourFramesApartThenAPause) {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, lift_path(s, 3, false));
    std::vector<int> shot_frames;
    int fired = 0;
    for (int f = 1; f <= 90; ++f) {
        s.run(1);
        const int now = bullets_fired();
        if (now > fired) shot_frames.push_back(f);
        fired = now;
    }
    ASSERT_GE(shot_frames.size(), 7u);
    const int expected_gaps[] = {4, 4, 4, 4, 16, 4};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(shot_frames[i + 1] - shot_frames[i], expected_gaps[i]) << i;
    EXPECT_EQ(fired, static_cast<int>(shot_frames.size())) << "the first loop's two-way entry fires one bullet";
}

TEST(Stage4Lift, NoBurstsAtOrBelowLongPosition0x07FFWithTheCountdownFrozen) {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, s.path({0x1C, 0x3F, 0x30, 0x00, 0x81, 3, 0x40, 0})).run(100);
    ASSERT_EQ(s.entity(0)->y, 0x1C3F - 0x1440);
    EXPECT_EQ(bullets_fired(), 0);
    EXPECT_EQ(arcade_byte_read(s.slot(), 39), 0x20);
}

// A lift that starts off the field stays until it has been on it; off the field after that, it
// is removed. It comes down along direction 32 at its speed 16: 179 x 16 >> 4 = 179 (0xB3) a
// frame, from 0x9FA6 - 0x1440 = 0x8B66; off while long + 0x1A00 is not below 0xA400 (0x8A00 up).
TEST(Stage4Lift, StaysOffTheFieldUntilSeenThenGoesWhenItLeaves) {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, s.path({0x9F, 0xA6, 0x30, 0x00, 0x81, 3, 32, 0})).run(3);
    std::vector<std::uint16_t> longs;
    for (const auto& p : s.positions()) longs.push_back(static_cast<std::uint16_t>(p.y));
    EXPECT_EQ(longs, (std::vector<std::uint16_t>{0x8AB3, 0x8A00, 0x894D})) << "off, off, on";
    EXPECT_EQ(s.removal_frame(), 0);
    s.entity(0)->y = static_cast<std::int16_t>(0x8AB3);
    s.run(1);
    EXPECT_EQ(s.removal_frame(), 4) << "back at 0x8A00";
}

TEST(MountedTank, AHitFlashesOnlyInItsFrameAndConsecutiveHitsToggle) {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, lift_path(s, 3, false)).damage(3, 1, 5).damage(6, 1, 5).damage(7, 1, 5).run(3);
    const auto colour = [&] { return s.entity(1)->colour & 0xFF; };
    EXPECT_EQ(colour(), 10 ^ 21);
    s.run(1);
    EXPECT_EQ(colour(), 10);
    s.run(2);
    EXPECT_EQ(colour(), 10 ^ 21);
    s.run(1);
    EXPECT_EQ(colour(), 10) << "the flash XORs the colour it finds";
}

// A wreck shows the frames of its table from the last, each for two frames. The random draw
// of the table is set: the destruction's first draw (the mirror bit) reads entry 2, the table's
// draw entry 3 of the 0-to-2 values, 0: the frames 0x1308 to 0x130B.
TEST(MountedTank, AWreckShowsTheFramesOfItsTableInTurn) {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, lift_path(s, 3, false)).damage(2, 1, 100).run(2);
    ASSERT_EQ(s.entity(1)->flags & 0xFF, 0x40) << "damaged";
    rng_cursor = 1;
    s.damage(3, 1, 200);
    std::vector<std::uint32_t> codes;
    for (int f = 3; f <= 10; ++f) {
        s.run(1);
        codes.push_back(arcade_long_read(s.entity(1), 10));
    }
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{0x1308, 0x1308, 0x1309, 0x1309, 0x130A, 0x130A, 0x130B, 0x130B}));
}

TEST(MountedTank, WithNobodyInPlayTypeANeverFiresAndTypeBStillFiresAlongItsTurret) {
    for (const bool mirrored : {true, false}) {
        SCOPED_TRACE(mirrored);
        EnemyScenario s;
        prepare(s);
        g_player1[0] = 0;
        s.place(LIFT, lift_path(s, mirrored ? static_cast<std::uint8_t>(~3) : 3, false)).run(1);
        const std::uint8_t turret = arcade_byte_read(s.entity(1), 63);
        for (int f = 0; f < 250; ++f) {
            lift_holds_fire(s);
            s.run(1);
        }
        EXPECT_EQ(arcade_byte_read(s.entity(1), 63), turret) << "no target: the turret stands";
        if (mirrored) {
            EXPECT_EQ(bullets_fired(), 0);
        } else {
            EXPECT_GT(bullets_fired(), 0);
        }
    }
}

TEST(MountedTank, TypeATurnsToItsTargetAndFiresBurstsOfStagePlusThreeShots) {
    EnemyScenario s;
    prepare(s);
    // A mirrored lift stands 0x3A80 further along the short axis: start it where its tanks are
    // inside the firing window.
    s.place(LIFT, s.path({0x50, 0x00, 0x08, 0x00, 0x81, static_cast<std::uint8_t>(~3), 0x40, 0})).run(1);
    // A shot reloads the fire countdown with the burst interval (7), the last of a burst with the
    // pause; a miss of the alignment with the retry delay.
    const std::uint8_t pause = static_cast<std::uint8_t>(64 - g_rank_3_16);
    std::vector<int> shot_frames;
    std::uint8_t last = arcade_byte_read(s.entity(1), 47);
    // The turret (start direction 48) turns one step toward the player below every second frame,
    // the first on frame 2.
    std::vector<int> turret{arcade_byte_read(s.entity(1), 63)};
    for (int f = 2; f <= 200; ++f) {
        s.run(1);
        if (f <= 6) turret.push_back(arcade_byte_read(s.entity(1), 63));
        const std::uint8_t now = arcade_byte_read(s.entity(1), 47);
        if (now > last && (now == 7 || now == pause)) shot_frames.push_back(f);
        last = now;
    }
    EXPECT_EQ(turret, (std::vector<int>{48, 47, 47, 46, 46, 45}));
    ASSERT_GE(shot_frames.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(shot_frames[i] - shot_frames[i - 1], 7) << i;
    if (shot_frames.size() > 4) {
        EXPECT_GT(shot_frames[4] - shot_frames[3], 7) << "stage index 3: four a burst";
    }
    // The turret points where the aimed shots went: the aim from 0x0200 ahead of the tank at the
    // player (0x0400, 0x1C00), by the aiming rule.
    const int aim = test_support::rule_aim64(
        test_support::pair_of(static_cast<std::int16_t>(s.entity(1)->y + 0x0200), s.entity(1)->x), 0x0400, 0x1C00);
    EXPECT_EQ((aim + 2) & 0x3C, (arcade_byte_read(s.entity(1), 63) + 2) & 0x3C);
}

// A type-a tank fires only while its long-axis position lies within 0x1000..0x6DFF (in both
// editions; the Ivory Crown edition starts the window at 0x1C00): the lift is placed so that
// its first tank stands at the position under test.
TEST(MountedTank, TypeAFiresOnlyInsideItsWindow) {
    std::int16_t offset = 0;
    {
        EnemyScenario s;
        prepare(s);
        s.place(LIFT, s.path({0x50, 0x00, 0x08, 0x00, 0x81, static_cast<std::uint8_t>(~3), 0x40, 0})).run(1);
        offset = static_cast<std::int16_t>(s.entity(1)->y - 0x5000);
    }
    struct Case {
        std::uint16_t tank_y;
        bool fires;
    };
    for (const Case c : {Case{0x1400, true}, Case{0x1000, true}, Case{0x0FFF, false}, Case{0x6DFF, true},
                         Case{0x6E00, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.tank_y);
        EnemyScenario s;
        prepare(s);
        s.player1(c.tank_y < 0x4000 ? 0x7800 : 0x0400, 0x1C00);  // far enough for the distance check
        const auto lift_y = static_cast<std::uint16_t>(c.tank_y - offset);
        s.place(LIFT, s.path({static_cast<std::uint8_t>(lift_y >> 8), static_cast<std::uint8_t>(lift_y), 0x08, 0x00,
                              0x81, static_cast<std::uint8_t>(~3), 0x40, 0}));
        // A shot reloads the tank's fire countdown (byte 47) with the burst interval 7 or the pause.
        const std::uint8_t pause = static_cast<std::uint8_t>(64 - g_rank_3_16);
        int shots = 0;
        std::uint8_t last = 0;
        for (int f = 0; f < 200; ++f) {
            lift_holds_fire(s);
            s.run(1);
            ASSERT_EQ(static_cast<std::uint16_t>(s.entity(1)->y), c.tank_y);
            const std::uint8_t now = arcade_byte_read(s.entity(1), 47);
            if (f > 0 && now > last && (now == 7 || now == pause)) ++shots;
            last = now;
        }
        EXPECT_EQ(shots > 0, c.fires) << shots;
    }
}

// Where a type-b tank's shot leaves: with nobody in play the turret stays where it stands, and the
// shot (type 13) flies along it, (T + 2) AND 0x3C, from the tank's position plus the muzzle of T
// as one long, then a further 0x0200 along the long axis (the fire routine's offset). The lift
// stands at (0x3BC0, 0x12C0). At the start direction 16 the muzzle is (0x0100, 0x03C0); turned to
// 48 it is (0x0100, -0x03C0), whose short half carries into the long half; 47 rounds up to the
// muzzle and the direction of 48.
TEST(MountedTank, ATypeBShotLeavesTheMuzzleAlongItsTurret) {
    struct Case {
        std::uint8_t turret;
        std::array<std::uint32_t, 5> origins;  // by tank
    };
    const Case cases[] = {
        {16,
         {0x4EC11000,    // 0x4BC10C40 + 0x010003C0 = 0x4CC11000, + 0x0200 along
          0x44C11080,    // 0x41C10CC0 + 0x010003C0 = 0x42C11080
          0x3AC10F80,    // 0x37C10BC0 + 0x010003C0 = 0x38C10F80
          0x49C01680,    // 0x46C012C0 + 0x010003C0 = 0x47C01680
          0x3E001700}},  // 0x3B001340 + 0x010003C0 = 0x3C001700
        {48,
         {0x4EC20880,    // 0x4BC10C40 + 0x0100FC40 = 0x4CC20880, + 0x0200 along
          0x44C20900,    // 0x41C10CC0 + 0x0100FC40 = 0x42C20900
          0x3AC20800,    // 0x37C10BC0 + 0x0100FC40 = 0x38C20800
          0x49C10F00,    // 0x46C012C0 + 0x0100FC40 = 0x47C10F00
          0x3E010F80}},  // 0x3B001340 + 0x0100FC40 = 0x3C010F80
        {47, {0x4EC20880, 0x44C20900, 0x3AC20800, 0x49C10F00, 0x3E010F80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.turret});
        EnemyScenario s;
        prepare(s);
        g_player1[0] = 0;
        s.place(LIFT, lift_path(s, 3, false)).record().run(1);
        for (const std::size_t body : TANK_BODIES) arcade_byte_write(s.entity(body), 63, c.turret);
        for (int f = 0; f < 250; ++f) {
            lift_holds_fire(s);
            s.run(1);
        }
        std::set<std::uint32_t> from;
        for (const auto& b : s.bullets) {
            EXPECT_EQ(b.type, 13);
            EXPECT_EQ(b.direction, ((c.turret + 2) & 0x3C) * 4) << "along the turret, in 256 steps";
            from.insert(b.origin);
        }
        EXPECT_EQ(from, std::set<std::uint32_t>(c.origins.begin(), c.origins.end()))
            << "every tank fired from its muzzle";
    }
}

TEST(MountedTank, TheSetUpAndFrameRoutinesKeepEveryRegister) {
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        EnemyScenario s;
        prepare(s);
        s.place(LIFT, lift_path(s, mirrored ? static_cast<std::uint8_t>(~3) : 3, false)).damage(4, 1, 100).run(3);
        for (const Routine routine : {mirrored ? mounted_tank_a : mounted_tank_b,
                                      mirrored ? mounted_tank_a_start : mounted_tank_b_start}) {
            for (int frame = 0; frame < 2; ++frame) {
                if (frame == 1) s.run(1);  // the damaged tank's frame as well
                std::uint32_t* const d[8] = {&reg_d0, &reg_d1, &reg_d2, &reg_d3, &reg_d4, &reg_d5, &reg_d6, &reg_d7};
                for (std::uint32_t i = 0; i < 8; ++i) *d[i] = 0xD0D0D000u + i;
                static std::uint8_t sentinels[5];
                reg_a0 = &sentinels[0];
                reg_a1 = &sentinels[1];
                reg_a2 = &sentinels[2];
                reg_a3 = reinterpret_cast<std::uint8_t*>(
                    const_cast<std::int16_t*>(mirrored ? stage4_lift_start_table.data() : stage4_lift_start_value.data()));
                reg_a4 = &sentinels[4];
                reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
                reg_a6 = reinterpret_cast<std::uint8_t*>(s.entity(1));
                const RegisterImage before;
                routine();
                for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(*d[i], before.d[i]) << "d" << i;
                const std::uint8_t* const a[7] = {reg_a0, reg_a1, reg_a2, reg_a3, reg_a4, reg_a5, reg_a6};
                for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(a[i], before.a[i]) << "a" << i;
            }
        }
    }
}

// ---- Heavy cannon and casing ----

constexpr std::uint8_t CANNON = 157, CASING = 158;
std::uint16_t g_burn_sequence[] = {0, 4, 8, 0xFFFF};

// The cannon's damage animations link code sequences of other kinds; the scenarios give them a
// sequence of their own.
void cannon_links() {
    for (std::size_t i = 0; i < 4; ++i)
        arcade_long_write(D_002638B0.data(), HEAVY_CANNON_ANIMS_AT + 10 + 14 * i,
                          pc_arcade_address_encode(g_burn_sequence));
}

std::uint16_t cannon_path(EnemyScenario& s) { return s.path({0x50, 0x00, 0x24, 0x00, 0x40, 0}); }

// A cannon placed with the player at (y, 0x2400) and run until its first two shots (its mode
// turning from 1 to 2), at most 400 frames: their frames.
std::vector<int> cannon_first_shots(EnemyScenario& s, std::uint16_t player_y) {
    prepare(s);
    cannon_links();
    s.player1(player_y, 0x2400);
    s.place(CANNON, cannon_path(s)).record();
    std::vector<int> shot_frames;
    std::uint16_t mode = 0;
    for (int f = 1; f <= 400 && shot_frames.size() < 2; ++f) {
        s.run(1);
        const std::uint16_t now = arcade_word_read(s.slot(), 24);
        if (mode == 1 && now == 2) shot_frames.push_back(f);
        mode = now;
    }
    return shot_frames;
}

int casings() {
    int n = 0;
    for (std::size_t i = 0; i < ENEMY_SLOT_COUNT; ++i)
        n += g_enemy_slots[i].in_use != 0 && arcade_byte_read(&g_enemy_slots[i], SLOT_KIND) == CASING ? 1 : 0;
    return n;
}

bool extend_dropped() {
    const auto* words = reinterpret_cast<const std::uint16_t*>(&g_item_block.extend[0]);
    return words[0] != 0;
}

TEST(HeavyCannon, ProtectedFor120FramesThenTheBodyDiesAndTheSignalsDrop) {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    s.place(CANNON, cannon_path(s)).damage(50, 0, 0x7FFF).run(50);
    EXPECT_EQ(g_enemy_signal_0, 1);
    EXPECT_EQ(g_enemy_signal_2, 1);
    EXPECT_EQ(g_bullet_limit_raised_1, 1);
    EXPECT_EQ(s.entity(0)->flags >> 8, 0xA0) << "protected: the hit only flashes";
    EXPECT_EQ(s.entity(0)->colour & 0xFF, 0x0F ^ 0x10);
    EXPECT_EQ(s.entity(0)->hp, 0x7000);
    s.damage(130, 0, 0x7001).run(80);
    EXPECT_EQ(s.entity(0)->flags, 0x8080);
    EXPECT_EQ(g_enemy_signal_0, 0);
    for (std::size_t gun : {std::size_t{1}, std::size_t{2}})
        EXPECT_EQ(s.entity(gun)->flags, 0x8080) << "intact guns blow up with the body";
    EXPECT_EQ(arcade_word_read(s.slot(), 46), 0) << "no extend: the guns were not destroyed first";
    s.run(192 + 130);
    EXPECT_EQ(g_enemy_signal_2, 0) << "128 frames after the final blast";
    EXPECT_FALSE(extend_dropped());
}

// A fade has brought a colour to its target when each component equals the target's; a fade steps
// over level 16 (15 goes to 17 and back), so a target level of 16 is held as 15 or 17.
static bool arrived_from_black(std::uint16_t target, std::uint16_t colour) {
    for (int shift = 0; shift <= 10; shift += 5) {
        const unsigned t = (target >> shift) & 31u, c = (colour >> shift) & 31u;
        if (c != t && !(t == 16 && (c == 15 || c == 17))) return false;
    }
    return true;
}

// The cannon's start loads its three tables into palettes 15 to 17; the final blast's fade-in
// drops them to black and brings them back to the cannon's palettes, a level a frame.
TEST(HeavyCannon, ItsPalettesShowAndTheFinalBlastFadesThemInFromBlack) {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    const auto palette = [](std::size_t p) { return g_palette_bank_b + p * PALETTE_COLORS; };
    const std::array<const std::array<std::uint16_t, 32>*, 3> tables{
        &stage4_heavy_cannon_start_table, &stage4_heavy_cannon_start_table_2, &stage4_heavy_cannon_start_table_3};
    const auto at_tables = [&] {
        for (std::size_t i = 0; i < 3; ++i)
            if (!std::equal(tables[i]->begin(), tables[i]->end(), palette(15 + i), arrived_from_black)) return false;
        return true;
    };
    // The three tables differ, so each palette shows which one it holds.
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t b = a + 1; b < 3; ++b) ASSERT_NE(*tables[a], *tables[b]) << a << ", " << b;
    s.place(CANNON, cannon_path(s)).run(1);
    ASSERT_TRUE(at_tables()) << "loaded at the start";
    s.damage(130, 0, 0x7FFF).run(130);
    ASSERT_EQ(s.entity(0)->flags, 0x8080) << "killed";
    int blast = 0;
    std::vector<bool> back;
    for (int f = 0; f < 300 && back.size() < 33; ++f) {
        s.run(1);
        fades_update();
        if (blast == 0 && !at_tables()) {
            blast = s.frame();
            const ArcadeColor top = palette(15)[30];
            EXPECT_LE(std::max({top & 31u, (top >> 5) & 31u, (top >> 10) & 31u}), 1u) << "from black";
        }
        if (blast != 0) back.push_back(at_tables());
    }
    ASSERT_NE(blast, 0) << "the final blast's fade";
    ASSERT_EQ(back.size(), 33u);
    // A level a frame: the tables' brightest component arrives last, as many steps up from black as
    // its level (16 is stepped over).
    std::size_t steps = 0;
    for (const auto* table : tables)
        for (const ArcadeColor c : *table)
            for (unsigned shift = 0; shift <= 10; shift += 5) {
                const std::size_t level = (c >> shift) & 31u;
                steps = std::max(steps, level >= 17 ? level - 1 : level);
            }
    ASSERT_GT(steps, 16u) << "a component above level 16";
    for (std::size_t i = 0; i + 1 < steps; ++i) EXPECT_FALSE(back[i]) << "frame " << i << " of the fade";
    for (std::size_t i = steps - 1; i < back.size(); ++i) EXPECT_TRUE(back[i]) << "frame " << i << " of the fade";
}

TEST(HeavyCannon, BothGunsFirstThenTheBodyDropsAnExtend) {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    s.place(CANNON, cannon_path(s)).damage(125, 1, 0x3000).damage(126, 2, 0x3000).damage(130, 0, 0x7001);
    s.run(126);
    EXPECT_EQ(s.entity(1)->flags, 0x8080);
    EXPECT_EQ(s.entity(2)->flags, 0x8080);
    s.run(45);
    EXPECT_EQ(arcade_long_read(s.entity(1), 10), 0x1D9Au) << "the wreck sprite 42 frames after";
    EXPECT_EQ(arcade_long_read(s.entity(2), 10), 0x1D9Cu);
    int blast = 0, extend = 0;
    for (int f = 172; f <= 130 + 192 + 70; ++f) {
        s.run(1);
        if (blast == 0 && arcade_word_read(s.slot(), 36) == 0) blast = f;
        if (extend == 0 && extend_dropped()) extend = f;
    }
    EXPECT_EQ(blast, 130 + 192);
    EXPECT_EQ(extend, blast + 64);
}

TEST(HeavyCannon, ABombRunningAtTheKillCostsTheExtend) {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    items_clear();
    s.place(CANNON, cannon_path(s)).damage(125, 1, 0x3000).damage(126, 2, 0x3000).damage(130, 0, 0x7001);
    s.run(129);
    g_bomb_entities[0] = 1;
    s.run(1);
    g_bomb_entities[0] = 0;
    EXPECT_EQ(s.entity(0)->flags, 0x8080);
    EXPECT_EQ(arcade_word_read(s.slot(), 46), 0);
    s.run(192 + 70);
    EXPECT_FALSE(extend_dropped());
}

TEST(HeavyCannon, OpensFiresAndThrowsACasingAfterItsFirstWait) {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    s.place(CANNON, cannon_path(s));
    int opened = 0, casing = 0;
    std::vector<std::uint16_t> flash;  // the muzzle flash's codes, each as it first shows
    const auto frame = [&] {
        sprite_lists_reset();
        s.run(1);
        for (const test_support::Drawn& d : test_support::queued(SpriteCategory::layer4)) {
            if (d.code >= 0x1DD5 && d.code <= 0x1DD8 && (flash.empty() || flash.back() != d.code)) flash.push_back(d.code);
        }
    };
    for (int f = 1; f <= 260 && casing == 0; ++f) {
        frame();
        if (opened == 0 && arcade_word_read(s.slot(), 24) == 1) opened = f;
        if (casings() > 0) casing = f;
    }
    EXPECT_GE(opened, 145);
    EXPECT_LE(opened, 147);
    ASSERT_NE(casing, 0);
    EXPECT_GT(bullets_fired(), 0) << "the aimed volley";
    EXPECT_EQ(arcade_word_read(s.slot(), 24), 2);
    for (int f = 0; f < 20 && arcade_word_read(s.slot(), 24) == 2; ++f) frame();
    EXPECT_EQ(flash, (std::vector<std::uint16_t>{0x1DD5, 0x1DD6, 0x1DD7, 0x1DD8})) << "offsets 12, 8, 4, 0 after the shot";
}

// The cannon's attacks by rank. Its first count, in the frame it is placed, takes the wait from
// 144 to 143, so the 145th finds 0 and opens the cannon: one step every second frame from the next, the aimed volley (type
// 4) on the ninth, 17 frames in; from frame 32 the fast second opening, a step a frame, the wide
// fan (type 3) on its ninth, 40 frames in; on frame 47 the attack ends and sets the wait to 160 -
// rank 6/16 (rank 0: 160, rank 96: 36 off, 124, rank 240: 90 off, 70), counted down over the next
// frames; the frame after, the next opening, whose first step now comes a frame later (its step
// countdown left at 1): its aimed volley 18 frames in, its fan 41. Each opening throws a casing on
// its tenth step.
TEST(HeavyCannon, AttacksAfterAWaitOf160LessTheRank) {
    struct Case {
        std::uint16_t rank;
        int wait;
    };
    const Case cases[] = {{0, 160}, {96, 124}, {240, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        EnemyScenario s;
        prepare(s);
        cannon_links();
        s.rank(c.rank);
        s.place(CANNON, cannon_path(s)).record();
        int placed = 0;
        s.add_probe([&](EnemyScenario& sc, int frame) {
            if (placed == 0 && sc.slot() != nullptr && sc.slot()->in_use != 0) placed = frame;
        });
        s.run(150 + 48 + c.wait + 45);
        std::vector<int> aimed, fan;
        for (const auto& b : s.bullets) {
            if (b.type != 4 && b.type != 3) continue;
            std::vector<int>& frames = b.type == 4 ? aimed : fan;
            if (frames.empty() || frames.back() != b.frame) frames.push_back(b.frame);
        }
        ASSERT_NE(placed, 0);
        const int opened = placed + 144;
        const int next = opened + 48 + c.wait;
        EXPECT_EQ(aimed, (std::vector<int>{opened + 17, next + 18}));
        EXPECT_EQ(fan, (std::vector<int>{opened + 40, next + 41}));
        // A casing on each opening's tenth step, 0x1E00 above the body.
        std::vector<int> thrown;
        for (const auto& r : s.requests) {
            if (r.kind != CASING) continue;
            thrown.push_back(r.frame);
            const auto& body = s.positions()[static_cast<std::size_t>(r.frame - 1)];
            EXPECT_EQ(r.state[0], static_cast<std::uint16_t>(body.y + 0x1E00));
            EXPECT_EQ(r.state[1], static_cast<std::uint16_t>(body.x));
        }
        EXPECT_EQ(thrown, (std::vector<int>{opened + 19, opened + 41, next + 20, next + 42}));
    }
}

// The cannon's two shots at a player straight below its muzzle (0x2A00 behind the body): the aim
// is direction 128. The aimed volley (type 4) fires steps d = 116, 120, ... 140, each step's two
// doubles at d and two fixed shots at d + 2, all from the muzzle of d; the muzzle of 128 lies 1074
// further toward the bottom (six times the unit vector). The wide fan (type 3) spreads 29 shots
// from 72 to 184, each from its own muzzle, centred on 128.
TEST(HeavyCannon, BothShotsLeaveFromTheMuzzleOfTheirStep) {
    EnemyScenario s;
    const std::vector<int> shot_frames = cannon_first_shots(s, 0x0400);
    ASSERT_EQ(shot_frames.size(), 2u);
    const EnemyEntity& body = *s.entity(0);
    ASSERT_EQ(body.x, 0x2400);
    const std::uint32_t muzzle_128 =
        (static_cast<std::uint32_t>(static_cast<std::uint16_t>(body.y - 0x2A00 - 1074)) << 16) | 0x2400;

    std::multiset<std::uint16_t> aimed;
    int from_muzzle_128 = 0;
    for (const auto& b : s.bullets) {
        if (b.frame != shot_frames[0]) continue;
        EXPECT_EQ(b.type, 4);
        aimed.insert(b.direction);
        if (b.direction == 128 || b.direction == 130) {
            EXPECT_EQ(b.origin, muzzle_128) << "direction " << b.direction;
            ++from_muzzle_128;
        }
    }
    EXPECT_EQ(aimed.count(128), 2u) << "the step at the aim: two doubles";
    EXPECT_EQ(aimed.count(130), 2u) << "and two fixed shots beside it";
    EXPECT_EQ(aimed.count(116), 2u);
    EXPECT_EQ(aimed.count(140), 2u);
    EXPECT_EQ(aimed.count(142), 0u) << "the last step has no fixed shots";
    EXPECT_EQ(aimed.count(136), 2u);
    EXPECT_EQ(aimed.size(), 6u * 4u + 2u);
    EXPECT_EQ(from_muzzle_128, 4);

    std::vector<std::uint16_t> fan;
    for (const auto& b : s.bullets) {
        if (b.frame != shot_frames[1]) continue;
        EXPECT_EQ(b.type, 3);
        fan.push_back(b.direction);
        if (b.direction == 128) {
            EXPECT_EQ(b.origin, muzzle_128);
        }
    }
    std::sort(fan.begin(), fan.end());
    std::vector<std::uint16_t> expected;
    for (int k = 0; k <= 28; ++k) expected.push_back(static_cast<std::uint16_t>(72 + 4 * k));
    EXPECT_EQ(fan, expected);
}

// Both shots shot by shot, in firing order, at a player below the muzzle (aim 128) and at one
// above it (aim 0). The aimed volley (type 4), steps d = aim - 12 + 4k: at d speed word -10, at
// d + 2 -6, at d -2, at d + 2 +2, the last step only its two shots at d (-10, -2). The wide fan
// (type 3), 29 shots from s = 72 (target below) or -56 (above) by 4: speed word -4 for the even
// ones counted back from the last, -2 for the others, so centred on the aim.
TEST(HeavyCannon, TheShotsSpeedsAndTheFansSide) {
    struct Case {
        std::uint16_t player_y;
        int aim, fan_from;
    };
    const Case cases[] = {{0x0400, 128, 72}, {0x3000, 0, -56}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aim);
        EnemyScenario s;
        const std::vector<int> shot_frames = cannon_first_shots(s, c.player_y);
        ASSERT_EQ(shot_frames.size(), 2u);
        ASSERT_EQ(static_cast<std::int16_t>(s.entity(0)->y - 0x2A00) < static_cast<std::int16_t>(c.player_y), c.aim == 0);
        struct Shot {
            std::uint16_t type;
            int direction, speed;
            bool operator==(const Shot& o) const { return type == o.type && direction == o.direction && speed == o.speed; }
        };
        std::vector<Shot> want[2], seen[2];
        for (int k = 0; k <= 6; ++k) {
            const int d = c.aim - 12 + 4 * k;
            const std::vector<std::pair<int, int>> step =
                k < 6 ? std::vector<std::pair<int, int>>{{d, -10}, {d + 2, -6}, {d, -2}, {d + 2, 2}}
                      : std::vector<std::pair<int, int>>{{d, -10}, {d, -2}};
            for (const auto& [dir, word] : step) want[0].push_back({4, dir & 0xFF, test_support::fired_speed(word, 4)});
        }
        for (int k = 0; k <= 28; ++k)
            want[1].push_back({3, (c.fan_from + 4 * k) & 0xFF, test_support::fired_speed((28 - k) % 2 == 0 ? -4 : -2, 3)});
        for (const auto& b : s.bullets)
            for (std::size_t i = 0; i < 2; ++i)
                if (b.frame == shot_frames[i] && (b.type == 3 || b.type == 4)) seen[i].push_back({b.type, b.direction, b.speed});
        for (std::size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(seen[i].size(), want[i].size());
            for (std::size_t n = 0; n < want[i].size(); ++n) {
                EXPECT_EQ(seen[i][n].type, want[i][n].type) << n;
                EXPECT_EQ(seen[i][n].direction, want[i][n].direction) << n;
                EXPECT_EQ(seen[i][n].speed, want[i][n].speed) << n;
            }
        }
    }
}

TEST(HeavyCannon, NoAttackWaitCountsAfterScrollLine539) {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    s.place(CANNON, cannon_path(s), 0, 4, 540).run(300);
    EXPECT_EQ(arcade_word_read(s.slot(), 24), 0);
    EXPECT_EQ(arcade_byte_read(s.slot(), 29), 144);
    // Its attack signal stands up to scroll line 551 and drops from 552.
    g_scroll_line = 551;
    s.run(1);
    EXPECT_EQ(g_enemy_signal_2, 1);
    g_scroll_line = 552;
    s.run(1);
    EXPECT_EQ(g_enemy_signal_2, 0);
}

// A part blows up in nine explosions at its place, in the order spawned: kind, delay, drift
// direction and speed, debris word, start offset (long, short); each drawn on layer 5 (code 16).
TEST(HeavyCannon, APartBlowsUpInNineExplosions) {
    explosions_clear();
    EnemyEntity part{};
    part.y = 0x4000;
    part.x = 0x1C00;
    reg_a6 = reinterpret_cast<std::uint8_t*>(&part);
    heavy_cannon_part_explode();
    struct Row {
        int kind, delay, direction, speed, word20, dy, dx;
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> rows;
    for (const Explosion& x : g_explosion_pool.records) {
        if (x.kind == 0) continue;
        EXPECT_EQ(x.y, 0x4000);
        EXPECT_EQ(x.x, 0x1C00);
        EXPECT_EQ(x.draw_code, 16);
        const std::uint32_t offset = arcade_long_get(x.start_offset);
        rows.push_back({x.kind & 0xFF, x.delay, arcade_byte_read(&x, 26), arcade_byte_read(&x, 27), x.debris_variant,
                        static_cast<std::int16_t>(offset >> 16), static_cast<std::int16_t>(offset)});
    }
    const std::vector<Row> expected{
        {0x0D, 0, 0, 0, 0x0400, 0x1400, 0},           {0x85, 2, 0x58, 6, 0, 0x1400, 0x0600},
        {0x0D, 2, 0xA8, 6, 0, 0x0C00, -0x0200},       {0x85, 6, 0x88, 10, 0x0400, 0x0400, -0x0400},
        {0x0D, 4, 0x78, 10, 0x0400, 0x0600, 0x0400},  {0x85, 10, 0x70, 10, 0x0400, -0x0A00, 0x0A00},
        {0x0D, 8, 0x88, 5, 0x0400, -0x1000, -0x0200}, {0x85, 8, 0xA0, 4, 0x0400, -0x2000, -0x0400},
        {0x0D, 8, 0x60, 4, 0x0400, -0x2800, 0x0400},
    };
    EXPECT_TRUE(rows == expected);
    explosions_clear();
}

// After the body's kill on frame 130 (its intact guns blowing up in nine explosions each), each
// frame of the 192-frame sequence counts the random-explosion countdown down from 3, reloading 3 on
// the frame it finds 0: a random explosion at the body every fourth frame, the first on the fourth
// frame after the kill (134, 138, ... 318); the sequence's last frame, 322, has none but the
// body's own nine.
TEST(HeavyCannon, RandomExplosionsEveryFourthFrameOfTheDestruction) {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    s.place(CANNON, cannon_path(s)).damage(130, 0, 0x7001).run(129);
    s.record().run(322 - 129 + 4);
    ASSERT_EQ(s.entity(0)->flags, 0x8080);
    std::map<int, int> seen, expected{{130, 18}, {322, 9}};
    for (int f = 134; f <= 318; f += 4) expected[f] = 1;
    for (const auto& x : s.explosions) {
        ++seen[x.frame];
        if (x.frame == 130 || x.frame == 322) continue;
        const auto& body = s.positions()[static_cast<std::size_t>(x.frame - 1)];
        EXPECT_EQ(x.position, test_support::pair_of(body.y, body.x)) << "frame " << x.frame;
    }
    EXPECT_EQ(seen, expected);
}

// One random explosion of the heavy cannon's and the wave cannon's destruction, from set draws:
// a sound draw, the kind draw (byte AND 7 into the kind table), speed = 0..3 draw + 3, the
// direction byte, then two word draws w and w2 for the start offset: long w + w/2 - 0x0800 and
// short w2/2, the wave cannon adding w/4 and w2/4. The draws after cursor 98 are 133, 35 (kind
// index 3), 3, 20, 1 x 1024, 2 x 1024; after cursor 69: 58, 23 (index 7), 3, 183, 6 x 1024,
// 5 x 1024.
TEST(HeavyCannon, ARandomExplosionTakesItsKindDriftAndOffsetFromTheDraws) {
    struct Row {
        bool wide;
        std::uint16_t cursor;
        std::uint16_t kind;
        std::uint8_t speed, direction;
        std::uint32_t offset;  // long half high
    };
    const std::array<std::uint8_t, 8> kinds{0x0D, 0x85, 0x09, 0x05, 0x84, 0x0C, 0x0A, 0x04};
    const Row rows[] = {
        {false, 98, 0x05, 6, 20, 0xFE000400},   // -0x0200, 0x0400
        {true, 98, 0x05, 6, 20, 0xFF000600},    // -0x0100, 0x0600
        {true, 69, 0x04, 6, 183, 0x22000F00},   // 0x2200, 0x0F00
        {false, 69, 0x04, 6, 183, 0x1C000A00},  // 0x1C00, 0x0A00
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.cursor << (row.wide ? " wide" : ""));
        EnemyScenario s;
        prepare(s);
        rng_cursor = row.cursor;
        installation_random_blast(0x3000, 0x1800, kinds, row.wide);
        EXPECT_EQ(rng_cursor, row.cursor + 6);
        const auto& blast = *reinterpret_cast<const Explosion*>(reg_a0);
        ASSERT_EQ(&blast, &g_explosions[0]);
        EXPECT_EQ(blast.kind, 0x8000 | row.kind);
        EXPECT_EQ(blast.y, 0x3000);
        EXPECT_EQ(blast.x, 0x1800);
        EXPECT_EQ(blast.draw_code, 16);
        EXPECT_EQ(blast.debris, 0);
        EXPECT_EQ(blast.debris_variant, 0x0800);
        EXPECT_EQ(blast.delay, 0);
        EXPECT_EQ(arcade_byte_read(&blast, 26), row.direction);
        EXPECT_EQ(arcade_byte_read(&blast, 27), row.speed);
        EXPECT_EQ(arcade_long_get(blast.start_offset), row.offset);
    }
}

// A casing requested at (0x3000, 0x2000) while the cannon's signal is up.
void launch_casing(EnemyScenario& s) {
    prepare(s);
    g_enemy_signal_0 = 1;
    s.request(CASING, -1);
    arcade_word_write(reg_a0, 22, 0x3000);
    arcade_word_write(reg_a0, 24, 0x2000);
}

TEST(HeavyCannonCasing, RisesThenBurstsWhenTheCannonGoes) {
    EnemyScenario s;
    launch_casing(s);
    s.run(3);
    ASSERT_NE(s.entity(0), nullptr);
    EXPECT_EQ(s.positions()[0].y, 0x3000) << "the first frame only arms it";
    EXPECT_EQ(s.positions()[2].y - s.positions()[1].y, 0x0600);
    EXPECT_NE(s.entity(0)->flags & ENTITY_AIR, 0);
    const int before = explosions_live();
    g_enemy_signal_0 = 0;
    s.run(1);
    EXPECT_EQ(s.removal_frame(), 4);
    EXPECT_EQ(explosions_live() - before, 1);
}

// Launched at 0x0600 a frame up the field, the casing slows by 0x80 a frame from its fifth frame
// (its travel past 0x15FF) until it falls at 0x0200 a frame; from that frame it spins through
// the frames of its table from the last (offset 124: 0x1DBC - 30, then one code on a frame).
// Drawn on layer 3 while rising, at its sprite offsets (-0x0E00, -0x0A00).
TEST(HeavyCannonCasing, SlowsToAFallOf0x0200AFrameAndSpins) {
    EnemyScenario s;
    launch_casing(s);
    s.run(1);
    sprite_lists_reset();
    s.run(1);
    ASSERT_NE(s.entity(0), nullptr);
    const EnemyEntity& c = *s.entity(0);
    const auto at = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(c.y - 0x0E00)) << 16) |
                    static_cast<std::uint16_t>(c.x - 0x0A00);
    EXPECT_EQ(test_support::queued(SpriteCategory::layer3),
              std::vector<test_support::Drawn>{test_support::drawn_at(at, 0x1D9D, 0x0E50, c.colour)});
    std::vector<std::uint32_t> codes;
    for (int f = 3; f <= 24; ++f) {
        s.run(1);
        if (f >= 5 && f <= 8) codes.push_back(arcade_long_read(s.entity(0), 10));
    }
    std::vector<int> deltas, expected;
    for (int f = 2; f <= 24; ++f) {
        deltas.push_back(s.positions()[f - 1].y - s.positions()[f - 2].y);
        expected.push_back(f <= 5 ? 0x0600 : std::max(0x0600 - 0x80 * (f - 5), -0x0200));
    }
    EXPECT_EQ(deltas, expected);
    EXPECT_EQ(codes, (std::vector<std::uint32_t>{0x1D9E, 0x1D9F, 0x1DA0, 0x1DA1}));
    g_enemy_signal_0 = 0;
}

TEST(HeavyCannonCasing, LeavesWithoutABurstWhenBulletsAreOff) {
    EnemyScenario s;
    launch_casing(s);
    s.run(2);
    g_no_enemy_bullets = 1;
    s.run(1);
    g_no_enemy_bullets = 0;
    EXPECT_EQ(s.removal_frame(), 3);
    EXPECT_EQ(explosions_live(), 0);
}

// ---- Where player shots meet them ----

using test_support::shot_meets;

// A shot meets an entity on the edges of its box, long [y - reach +18, y + reach +16], short
// [x - reach +22, x + reach +20], and not one unit beyond: the gate's half E0 (0x2000 / 0x1C00 /
// 0x1600 / 0x1000), the cannon's body E0 (short 0x0E00 each way) and its right gun E2 (short
// 0x1000 forward, 0x0800 back).
TEST(Stage4Installations, ShotsMeetTheGateAndTheCannonOnTheEdgesOfTheirBoxes) {
    struct Case {
        const char* what;
        std::size_t entity;
        int dy, dx;
        bool hit;
    };
    const Case gate[] = {
        {"long forward", 0, 0x2000, 0, true},   {"beyond", 0, 0x2001, 0, false},
        {"long back", 0, -0x1C00, 0, true},     {"beyond", 0, -0x1C01, 0, false},
        {"short forward", 0, 0, 0x1600, true},  {"beyond", 0, 0, 0x1601, false},
        {"short back", 0, 0, -0x1000, true},    {"beyond", 0, 0, -0x1001, false},
    };
    const Case cannon[] = {
        {"body, short forward", 0, 0, 0x0E00, true},  {"beyond", 0, 0, 0x0E01, false},
        {"body, short back", 0, 0, -0x0E00, true},    {"beyond", 0, 0, -0x0E01, false},
        {"right gun, short forward", 2, 0, 0x1000, true}, {"beyond", 2, 0, 0x1001, false},
        {"right gun, short back", 2, 0, -0x0800, true},   {"beyond", 2, 0, -0x0801, false},
    };
    for (const bool is_gate : {true, false}) {
        EnemyScenario s;
        prepare(s);
        if (is_gate) {
            s.place(GATE, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0})).run(1);
        } else {
            cannon_links();
            s.place(CANNON, s.path({0x50, 0x00, 0x24, 0x00, 0x40, 0})).run(1);
        }
        for (const Case& c : is_gate ? std::span<const Case>(gate) : std::span<const Case>(cannon)) {
            SCOPED_TRACE(testing::Message() << (is_gate ? "gate: " : "cannon: ") << c.what << " " << std::hex << c.dy << " " << c.dx);
            EXPECT_EQ(shot_meets(s, c.entity, c.dy, c.dx), c.hit);
        }
    }
}

// ---- Offset pairs added as one long ----

// The first shot of a lift's burst when its base direction is 192: the offset the fire routine
// takes is the 0x2CC entry of direction 48, (0, -0x01DC), plus (0x0600, +44 = 0x0C00) as one long.
std::uint32_t lift_shot_at_192() {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, lift_path(s, 3, false)).record().run(1);
    arcade_byte_write(s.slot(), 42, 0xC0);
    for (int f = 0; f < 40; ++f) {
        for (const std::size_t body : TANK_BODIES) arcade_byte_write(s.entity(body), 47, 0x60);  // tanks hold
        s.run(1);
        for (const auto& b : s.bullets) {
            EXPECT_EQ(b.type, 0x13);
            EXPECT_EQ(b.direction, 192);
            return b.origin;
        }
    }
    return 0;
}

// The heavy cannon's muzzle flash in the frame of its first shot, the body still at
// (0x503F, 0x2400): the drawn pixel words (long high, short low).
std::uint32_t cannon_flash_words() {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    s.place(CANNON, s.path({0x50, 0x3F, 0x24, 0x00, 0x40, 0}));
    for (int f = 0; f < 400; ++f) {
        sprite_lists_reset();
        s.run(1);
        if (s.slot() == nullptr || arcade_word_read(s.slot(), 24) != 2) continue;
        for (const test_support::Drawn& d : test_support::queued(SpriteCategory::layer4))
            if (d.code == 0x1DD5) return (static_cast<std::uint32_t>(d.at_long) << 16) | d.at_short;
        return 0;
    }
    return 0;
}

// A heavy cannon placed at (0x5000, short_at) and run for its first frame.
void cannon_after_first_frame(EnemyScenario& s, std::uint16_t short_at) {
    prepare(s);
    cannon_links();
    s.place(CANNON, s.path({0x50, 0x00, static_cast<std::uint8_t>(short_at >> 8), static_cast<std::uint8_t>(short_at), 0x40, 0}))
        .run(1);
    EXPECT_EQ(s.entity(0)->y, 0x5000);
    EXPECT_EQ(static_cast<std::uint16_t>(s.entity(0)->x), short_at);
}
// A heavy cannon standing at (0x5000, short), player 1 at (player_y, player_x): the direction byte the
// target pick gives gun 1 (the left, pick a) or gun 2 (the right, pick b).
std::uint32_t cannon_gun_aim(std::size_t gun, std::uint16_t short_at, std::uint16_t player_y, std::uint16_t player_x) {
    EnemyScenario s;
    cannon_after_first_frame(s, short_at);
    s.player1(player_y, player_x);
    reg_a5 = reinterpret_cast<std::uint8_t*>(s.slot());
    reg_a6 = reinterpret_cast<std::uint8_t*>(s.entity(0));
    if (gun == 1) heavy_cannon_target_pick_a();
    else heavy_cannon_target_pick_b();
    return arcade_byte_read(s.entity(gun), ENTITY_DIRECTION);
}
// A heavy cannon standing at (0x5000, short) after its first frame: the place of gun 1 or 2.
std::uint32_t cannon_gun_place(std::size_t gun, std::uint16_t short_at) {
    EnemyScenario s;
    cannon_after_first_frame(s, short_at);
    const EnemyEntity& g = *s.entity(gun);
    return (static_cast<std::uint32_t>(static_cast<std::uint16_t>(g.y)) << 16) | static_cast<std::uint16_t>(g.x);
}
std::uint32_t left_gun_place() { return cannon_gun_place(1, 0x1300); }
std::uint32_t right_gun_place() { return cannon_gun_place(2, 0xEC80); }

// The aim points lie 0x60 along and 0x0800 across from the player: 32 x 0x60 / (1.5 x 0x0800) is
// exactly 1, ratio index 2, angle 2 off direction 64; one unit less along gives index 1, angle 1.
std::uint32_t left_gun_aim() { return cannon_gun_aim(1, 0x1300, 0x315F, 0x0380); }
std::uint32_t right_gun_aim() { return cannon_gun_aim(2, 0xEC80, 0x30A1, 0x0C00); }

// The first type-b tank's turret in the lift's first frame (the drawn pixel words): direction 16
// gives code 0x1707 + 8; sprite word 0x0620, the body's colour word (10 on the lifts' stage).
std::uint32_t tank_turret_words() {
    EnemyScenario s;
    prepare(s);
    sprite_lists_reset();
    s.place(LIFT, lift_path(s, 3, false)).run(1);
    for (const test_support::Drawn& d : test_support::queued(SpriteCategory::layer3)) {
        if (d.code < 0x1707 || d.code > 0x1726) continue;
        EXPECT_EQ(d.code, 0x170F);
        EXPECT_EQ(d.size, 0x0620);
        EXPECT_EQ(d.palette, 0x000A);
        return (static_cast<std::uint32_t>(d.at_long) << 16) | d.at_short;
    }
    return 0;
}
// The same tank damaged in frame 2: its overlay's first drawing, on the first odd frame (code
// 0x13D8 + 1, sprite word 0x0410, colour word 0x001E).
std::uint32_t tank_overlay_words() {
    EnemyScenario s;
    prepare(s);
    s.place(LIFT, lift_path(s, 3, false)).damage(2, 1, 100).run(1);
    for (int f = 0; f < 2; ++f) {
        sprite_lists_reset();
        s.run(1);
        for (const test_support::Drawn& d : test_support::queued(SpriteCategory::layer3)) {
            if (d.code < 0x13D8 || d.code > 0x13DB) continue;
            EXPECT_EQ(d.code, 0x13D9);
            EXPECT_EQ(d.size, 0x0410);
            EXPECT_EQ(d.palette, 0x001E);
            return (static_cast<std::uint32_t>(d.at_long) << 16) | d.at_short;
        }
    }
    return 0;
}

// Places worked out as a position plus an offset pair, one 32-bit sum: the short half's carry moves
// the long half by one unit, which a sum axis by axis would not.
TEST(Stage4PairSums, OffsetPairsAddAsOneLong) {
    struct Case {
        const char* what;
        std::uint32_t (*observe)();
        std::uint32_t expected;
    };
    const Case cases[] = {
        // The lift at (0x3BC0, 0x12C0): reg_d3 = 0x0000FE24 + 0x06000C00 = 0x06010A24, which the fire
        // routine adds half by half: (0x3BC0 + 0x0601, 0x12C0 + 0x0A24).
        {"lift shot", lift_shot_at_192, 0x41C11CE4},
        // 0x503F2400 + 0xB800F200 (-0x4800, -0x0E00) = 0x08401600: pixel long 0x0840 >> 6 = 0x21,
        // short 0x1600 >> 6 = 0x58.
        {"cannon flash", cannon_flash_words, 0x80218058},
        // The left gun aims from 0x50001300 - 0x1F001780 (long - 0x1F00, short - 0x1780) = 0x30FFFB80;
        // the player at (0x315F, 0x0380) lies 0x60 above, 0x0800 right: 64 - 2.
        {"left gun's aim", left_gun_aim, 0x3E},
        // The right gun from 0x5000EC80 + 0xE1001780 (long - 0x1F00, short + 0x1780) = 0x31010400;
        // the player at (0x30A1, 0x0C00) lies 0x60 below, 0x0800 right: 64 + 2.
        {"right gun's aim", right_gun_aim, 0x42},
        // 0x50001300 - 0x14001400 (long - 0x1400, short - 0x1400) = 0x3BFFFF00.
        {"left gun's place", left_gun_place, 0x3BFFFF00},
        // 0x5000EC80 + 0xEC001400 (long - 0x1400, short + 0x1400) = 0x3C010080.
        {"right gun's place", right_gun_place, 0x3C010080},
        // 0x4BC10C40 - 0x03FF0400 = 0x47C20840: pixel long 0x47C2 >> 6 = 0x11F, short 0x21.
        {"tank's turret", tank_turret_words, 0x811F8021},
        // 0x4BC10C40 + 0x0100FE00 = 0x4CC20A40: pixel long 0x133, short 0x29.
        {"damaged tank's overlay", tank_overlay_words, 0x81338029},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.observe(), c.expected);
    }
}

struct PlayedRun {
    std::uint64_t digest;
    int bullets, explosions;
};

PlayedRun play_digest() {
    EnemyScenario s;
    prepare(s);
    cannon_links();
    s.place(LIFT, lift_path(s, 3, true), 0, 4, 1);
    s.place(GATE, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 30, 0x88, 1, 0x40, 0}), 0, 4, 1);
    s.place(LIFT, lift_path(s, static_cast<std::uint8_t>(~2), true), 0, 4, 1);
    s.place(CANNON, cannon_path(s), 0, 4, 1);
    for (const std::size_t b : TANK_BODIES) s.damage(40 + static_cast<int>(b), b, 100).damage(90, b, 200);
    s.run(400);
    std::uint64_t h = FNV_OFFSET;
    h = fnv(h, g_enemy_slots, sizeof g_enemy_slots);
    h = fnv(h, g_enemy_entities, sizeof g_enemy_entities);
    h = fnv(h, &g_bullets, sizeof g_bullets);
    h = fnv(h, &g_explosion_pool, sizeof g_explosion_pool);
    h = fnv(h, &rng_cursor, sizeof rng_cursor);
    return {h, bullets_fired(), explosions_live()};
}

TEST(Stage4Installations, TwoSyntheticRunsAgree) {
    const PlayedRun first = play_digest();
    const PlayedRun second = play_digest();
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_GT(first.bullets, 0) << "the run must fire";
    EXPECT_GT(first.explosions, 0) << "the tanks of the first lift burn";
}

}  // namespace stage4_installations_test_cases
