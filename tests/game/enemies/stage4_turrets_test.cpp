// Scenarios of the stage-4 crane turret, rail turret and reactor, and a synthetic stage-4 run of
// the cannons and turrets that gives the same digest twice.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/edition/edition.hpp"
#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/enemies/enemies.hpp"
#include "game/enemies/stage4_turrets.hpp"
#include "game/enemies/wave_cannon.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/pickups.hpp"
#include "game/play/random.hpp"
#include "game/play/rank.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/explosion_records.hpp"
#include "tests/game/support/fnv.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/shot_rows.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage4_turrets_test_cases {

using test_support::fnv;
using test_support::FNV_OFFSET;

using test_support::EnemyScenario;

constexpr std::uint8_t REACTOR = 161, CRANE = 162, RAIL = 163;

void prepare(EnemyScenario& s) {
    pc_arcade_address_init();
    if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
    if (arcade_long_read(D_00263B80.data(), WAVE_CANNON_ANIMS_AT + 10) ==
        arcade_long_get(slot_placeholder(WAVE_CANNON_ANIMS_AT + 10)))
        pointer_tables_init();
    bullets_clear();
    explosions_clear();
    pickups_clear();
    rng_cursor = 0;
    s.stage(3);
    s.player1(0x0400, 0x1C00);
}

std::uint16_t standing(EnemyScenario& s, std::uint8_t y, std::uint8_t x) { return s.path({y, 0x00, x, 0x00, 0x40, 0}); }
std::uint16_t standing_mirrored(EnemyScenario& s) {
    return s.path({0x50, 0x00, 0x3F, 0x00, 0x88, 1, 0x40, 0});
}

// The bench's enemy pass does not run the bullets, so each frame's bullets are taken out of the
// pool once recorded, before they fill it.
void bullets_taken_each_frame(EnemyScenario& s) {
    s.add_probe([](EnemyScenario& bench, int) {
        bullets_clear();
        bench.record();
    });
}

struct Shot {
    int frame;
    std::uint16_t direction;
};
// The bullets each frame fired, from the record of the bench.
std::vector<Shot> shots(const EnemyScenario& s) {
    std::vector<Shot> out;
    for (const auto& b : s.bullets) out.push_back({b.frame, static_cast<std::uint16_t>(b.direction & 0xFF)});
    return out;
}

// Their templates' direction and speed word is 0x1000: direction byte +26 = 0, speed byte +27 = 16.
// The standing path's motion byte 0x40 then gives the direction "no motion" and leaves the speed.
TEST(Stage4Turrets, TheTemplatesStartAtSpeedSixteen) {
    for (const std::uint8_t kind : {CRANE, RAIL, REACTOR}) {
        SCOPED_TRACE(static_cast<int>(kind));
        EnemyScenario s;
        prepare(s);
        s.rank(0).place(kind, standing(s, 0x50, 0x09), 0x01).run(1);
        ASSERT_NE(s.entity(0), nullptr);
        EXPECT_EQ(arcade_byte_read(s.entity(0), ENTITY_SPEED), 16);
        EXPECT_EQ(arcade_byte_read(s.entity(0), ENTITY_DIRECTION), 0x40);
        EXPECT_EQ(arcade_word_read(s.entity(0), ENTITY_DIRECTION), 0x1040);
    }
}

// Each entity drawn on layer 3 at its sprite offsets with its code, size word and palette word
// (the attribute byte 0, the colour byte): the crane turret at (0x5000, 0x0900) less (0x1C00,
// 0x0B00), at 0x3400FE00, code 0x18FC, size 0x1C58, colour 0x0F (stage index 3); the rail at
// (0x5000, 0x1C00) less (0x0800, 0x2400), at 0x4800F800, 0x191C, 0x0920, colour 0x0A; then its
// turret, moved along the rail by +44 (0x0300 set, then one step of 128 to 0x0380), at (0x5000 -
// 0x0E00, 0x1C00 + 0x0380 - 0x0900) = 0x42001680, 0x1914, 0x0E48, colour 0x0C.
TEST(Stage4Turrets, DrawnAtTheirSpriteOffsets) {
    {
        EnemyScenario s;
        prepare(s);
        s.rank(0).place(CRANE, standing(s, 0x50, 0x09), 0x01).run(1);
        sprite_lists_reset();
        s.run(1);
        ASSERT_EQ(test_support::pair_of(s.entity(0)), 0x50000900u);
        EXPECT_EQ(test_support::queued(SpriteCategory::layer3),
                  std::vector<test_support::Drawn>{test_support::drawn_at(0x3400FE00, 0x18FC, 0x1C58, 0x000F)});
    }
    {
        EnemyScenario s;
        prepare(s);
        s.rank(0).place(RAIL, standing(s, 0x50, 0x24)).run(1);
        arcade_word_write(s.slot(), 44, 0x0300);
        arcade_word_write(s.slot(), 42, 128);
        sprite_lists_reset();
        s.run(1);
        ASSERT_EQ(test_support::pair_of(s.entity(0)), 0x50001C00u);
        EXPECT_EQ(test_support::queued(SpriteCategory::layer3),
                  (std::vector<test_support::Drawn>{test_support::drawn_at(0x4800F800, 0x191C, 0x0920, 0x000A),
                                                    test_support::drawn_at(0x42001680, 0x1914, 0x0E48, 0x000C)}));
    }
}

TEST(CraneTurret, RisesThenSweepsOutAndBackWithAlternatingBarrels) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.rank(0).place(CRANE, standing(s, 0x50, 0x09), 0x01).record().run(1);
    EXPECT_EQ(arcade_byte_read(s.slot(), 29), 96 - 1) << "the first wait at rank 0, counted once";
    EXPECT_EQ(s.entity(0)->colour & 0xFF, 0x0F) << "the colour of stage index 3";
    s.run(500);
    const std::vector<Shot> fired = shots(s);
    ASSERT_GE(fired.size(), 66u + 32u);
    // Outward: eleven angle steps of six shots, 0 to 80 either side of direction 64.
    for (int step = 0; step < 11; ++step) {
        for (int k = 0; k < 6; ++k) {
            const Shot& shot = fired[static_cast<std::size_t>(6 * step + k)];
            const int a = 8 * step;
            SCOPED_TRACE(testing::Message() << "step " << step << " shot " << k);
            EXPECT_EQ(shot.direction, static_cast<std::uint8_t>(k % 2 == 0 ? 64 - a : 64 + a));
            if (k > 0) {
                EXPECT_EQ(shot.frame - fired[static_cast<std::size_t>(6 * step + k - 1)].frame, 2);
            }
        }
        if (step > 0) {
            const std::size_t first = static_cast<std::size_t>(6 * step);
            EXPECT_EQ(fired[first].frame - fired[first - 1].frame, 5) << "the gap between angle steps";
        }
    }
    // Return: 32 shots from 78 down to 16, after the pause.
    EXPECT_EQ(fired[66].frame - fired[65].frame, 17);
    for (int k = 0; k < 32; ++k) {
        const int a = 78 - 2 * k;
        const int barrel = (66 + k) % 2;
        EXPECT_EQ(fired[static_cast<std::size_t>(66 + k)].direction,
                  static_cast<std::uint8_t>(barrel == 0 ? 64 - a : 64 + a)) << k;
    }
}

TEST(CraneTurret, AMirroredTurretFiresAbout192FromItsOtherBarrelsAndStopsLowInTheField) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.rank(0).place(CRANE, standing_mirrored(s), 0x01).record().run(1);
    EXPECT_EQ(s.entity(0)->colour >> 8, 0x40);
    EXPECT_EQ(arcade_byte_read(s.entity(0), ENTITY_OWN), 0);
    EXPECT_EQ(static_cast<std::int16_t>(arcade_word_read(s.slot(), 40)), -0x0300);
    EXPECT_EQ(static_cast<std::int16_t>(arcade_word_read(s.slot(), 42)), -0x04C0);
    s.run(200);
    const std::vector<Shot> fired = shots(s);
    ASSERT_GE(fired.size(), 14u);
    EXPECT_EQ(fired[0].direction, 192);
    EXPECT_EQ(fired[6].direction, 192 + 8) << "the first barrel of a mirrored turret turns the other way";
    EXPECT_EQ(fired[7].direction, 192 - 8);
    EXPECT_EQ(s.bullets[0].origin & 0xFFFF, static_cast<std::uint16_t>(s.entity(0)->x - 0x04C0));

    // Low in the field the turret holds whatever it does.
    EnemyScenario low;
    prepare(low);
    low.rank(0).place(CRANE, standing(low, 0x0F, 0x20), 0x01).record().run(300);
    EXPECT_EQ(arcade_word_read(low.slot(), 24), 0);
    EXPECT_EQ(arcade_byte_read(low.slot(), 29), 96);
    EXPECT_TRUE(low.bullets.empty());
}

// The crane turret's colour byte and hit-flash mask by stage index: (0x12, 0x0D), (0x11, 0x0E),
// (0x12, 0x0D), (0x0F, 0x10), (0x12, 0x0D). A hit on its second frame shows colour XOR mask.
TEST(CraneTurret, ColourAndFlashByStage) {
    struct Row {
        std::uint16_t stage;
        std::uint8_t colour, flash;
    };
    const Row rows[] = {{0, 0x12, 0x0D}, {1, 0x11, 0x0E}, {2, 0x12, 0x0D}, {3, 0x0F, 0x10}, {4, 0x12, 0x0D}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        EnemyScenario s;
        prepare(s);
        s.stage(row.stage).rank(0).place(CRANE, standing(s, 0x50, 0x09), 0x01).damage(2, 0, 0x10).run(1);
        EXPECT_EQ(s.entity(0)->colour & 0xFF, row.colour);
        s.run(1);
        EXPECT_EQ(s.entity(0)->colour & 0xFF, row.colour ^ row.flash);
    }
}

// Without a hit the crane turret shows the damaged colour 0x19 once its hit points (0x1600 at
// start) are at most 0x057F and the blink counter is 0; at 0x0580 it keeps its colour (0x0F).
TEST(CraneTurret, DamagedColourFromHitPoints0x057F) {
    struct Row {
        std::int16_t hp;
        std::uint8_t colour;
    };
    const Row rows[] = {{0x0580, 0x0F}, {0x057F, 0x19}, {0x0100, 0x19}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hp);
        EnemyScenario s;
        prepare(s);
        s.rank(0).place(CRANE, standing(s, 0x50, 0x09), 0x01).damage(2, 0, static_cast<std::int16_t>(0x1600 - row.hp)).run(2);
        ASSERT_EQ(s.entity(0)->hp, row.hp);
        g_damage_blink_counter = 0;
        s.run(1);
        EXPECT_EQ(s.entity(0)->colour & 0xFF, row.colour);
    }
}

// The kill's three explosions at the turret (0x5000, 0x0900), in the order spawned: kind, ground
// word +16 = 1, debris word +18 = 1, word +20 = 0, drawn with code 16, start offset (long, short):
// 0x0D at -0x1400, 0x0D at -0x0400, 0x85 at +0x0C00, short 0; no delay, drift or attribute byte.
TEST(CraneTurret, TheKillsThreeExplosions) {
    EnemyScenario s;
    prepare(s);
    s.place(CRANE, standing(s, 0x50, 0x09), 0x01).damage(3, 0, 0x1601).run(3);
    ASSERT_EQ(s.entity(0)->flags, 0x8080);
    using test_support::BlastRow;
    constexpr std::uint32_t AT = 0x50000900;
    test_support::expect_blasts(test_support::started_blast_rows(3),
                                {
                                    BlastRow{3, 0x0D, AT, 0, 0xEC000000, 0, 0, 0, 16, 1, 1, 0},
                                    BlastRow{3, 0x0D, AT, 0, 0xFC000000, 0, 0, 0, 16, 1, 1, 0},
                                    BlastRow{3, 0x85, AT, 0, 0x0C000000, 0, 0, 0, 16, 1, 1, 0},
                                });
}

// Records entity `entity`'s sprite long (+10) after every frame it is there: frame f at f - 1.
void record_sprite_longs(EnemyScenario& s, std::size_t entity, std::vector<std::uint32_t>& longs) {
    s.add_probe([entity, &longs](EnemyScenario& sc, int) {
        if (sc.entity(entity) != nullptr) longs.push_back(arcade_long_read(sc.entity(entity), 10));
    });
}
// The frames from + 1 to from + span on which the recorded long changed, counted from `from`, and
// the longs it changed to.
struct SpriteSteps {
    std::vector<int> frames;
    std::vector<std::uint32_t> longs;
};
SpriteSteps sprite_steps(const std::vector<std::uint32_t>& longs, int from, int span) {
    SpriteSteps out;
    for (int f = from + 1; f <= from + span; ++f) {
        const std::size_t i = static_cast<std::size_t>(f - 1);
        if (longs[i] != longs[i - 1]) {
            out.frames.push_back(f - from);
            out.longs.push_back(longs[i]);
        }
    }
    return out;
}

// After the return sweep's last shot (frame L) the turret waits 16 frames, then its frame
// countdown (left at 1 by the rise) runs out on L + 18 and it sinks a step every second frame,
// 84 down to 56 on L + 32: the frame of code 0x18FC + 14. There it waits 64 frames (rank 0), rises
// from the frame after (+35 again at 1: steps on L + 99 to L + 113, 60 up to 88) and after the
// 16-frame shot delay fires the next attack's first shot on L + 130.
TEST(CraneTurret, SinksToFrame56AndAttacksAgain) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.rank(0).place(CRANE, standing(s, 0x50, 0x09), 0x01).record();
    std::vector<std::uint32_t> codes;
    record_sprite_longs(s, 0, codes);
    s.run(800);
    const std::vector<Shot> fired = shots(s);
    ASSERT_GE(fired.size(), 66u + 32u + 1u);
    const int last = fired[97].frame;
    EXPECT_EQ(fired[98].frame, last + 130);
    const SpriteSteps sinking = sprite_steps(codes, last, 40);
    EXPECT_EQ(sinking.frames, (std::vector<int>{18, 20, 22, 24, 26, 28, 30, 32}));
    // 0x18FC + 21 down to 0x18FC + 14.
    EXPECT_EQ(sinking.longs,
              (std::vector<std::uint32_t>{0x1911, 0x1910, 0x190F, 0x190E, 0x190D, 0x190C, 0x190B, 0x190A}));
    EXPECT_EQ(codes[static_cast<std::size_t>(last + 32 + 60 - 1)], 0x18FCu + 14) << "held while it waits";
}

TEST(CraneTurret, KilledItScoresBlowsUpAndLeavesAWreckFor16Frames) {
    EnemyScenario s;
    prepare(s);
    s.place(CRANE, standing(s, 0x50, 0x09), 0x01).record().damage(3, 0, 0x1601).run(3);
    ASSERT_EQ(s.entity(0)->flags, 0x8080);
    ASSERT_EQ(s.explosions.size(), 3u);
    EXPECT_EQ(s.explosions[0].kind, 0x0D);
    EXPECT_EQ(s.explosions[2].kind, 0x85);
    s.run(15);
    EXPECT_EQ(s.removal_frame(), 0) << "the wreck stays 16 frames";
    s.run(1);
    EXPECT_EQ(s.removal_frame(), 19);
}

// Rail turret: standing at long 0x5000 over the middle of the field.
std::uint16_t rail_path(EnemyScenario& s) { return standing(s, 0x50, 0x24); }
std::uint16_t rail_mode(EnemyScenario& s) { return arcade_word_read(s.slot(), 24); }

TEST(RailTurret, TheFirstWaitIs4To32Frames) {
    int lowest = 255, highest = 0;
    for (std::uint16_t cursor = 0; cursor < 128; cursor += 3) {
        EnemyScenario s;
        prepare(s);
        s.place(RAIL, rail_path(s));
        rng_cursor = cursor;
        s.run(1);
        ASSERT_NE(s.slot(), nullptr);
        const int wait = arcade_byte_read(s.slot(), 29) + 1;  // counted once in the first frame
        lowest = std::min(lowest, wait);
        highest = std::max(highest, wait);
        const std::int16_t along = static_cast<std::int16_t>(arcade_word_read(s.slot(), 44));
        EXPECT_EQ(s.entity(1)->x - s.entity(0)->x, along) << "the turret sits at its offset along the rail";
    }
    EXPECT_GE(lowest, 4);
    EXPECT_LE(highest, 32);
    EXPECT_LT(lowest, highest);
}

TEST(RailTurret, ClosedItFiresFansThenOpensForAVolleyOfEightAndHoldsStill) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.rank(0).place(RAIL, rail_path(s)).record();
    // The first volley, then a closed spell of fans, then the second volley.
    for (int f = 0; f < 100 && (s.slot() == nullptr || rail_mode(s) != 3); ++f) s.run(1);
    for (int f = 0; f < 100 && rail_mode(s) != 0; ++f) s.run(1);
    ASSERT_EQ(rail_mode(s), 0);
    const std::size_t first_volley = s.bullets.size();
    for (int f = 0; f < 200 && rail_mode(s) != 2; ++f) s.run(1);
    ASSERT_EQ(rail_mode(s), 2);
    const std::size_t fans = s.bullets.size();
    ASSERT_GT(fans, first_volley);
    for (std::size_t i = first_volley; i < fans; ++i) EXPECT_EQ(s.bullets[i].type, 19) << "only fans while closed";
    EXPECT_EQ((fans - first_volley) % 8, 0u) << "eight bullets a fan";
    EXPECT_EQ(s.bullets[first_volley].direction & 0xFF, 117);
    EXPECT_EQ(s.bullets[first_volley + 7].direction & 0xFF, 141);
    std::vector<std::int16_t> along_in_volley;
    for (int f = 0; f < 40 && rail_mode(s) == 2; ++f) {
        along_in_volley.push_back(static_cast<std::int16_t>(arcade_word_read(s.slot(), 44)));
        s.run(1);
    }
    EXPECT_EQ(rail_mode(s), 3);
    const std::size_t volley = s.bullets.size() - fans;
    EXPECT_EQ(volley, 32u) << "eight shots of four";
    for (std::size_t i = fans; i < s.bullets.size(); ++i) EXPECT_EQ(s.bullets[i].type, 22);
    for (std::size_t i = fans + 4; i < s.bullets.size(); i += 4) EXPECT_EQ(s.bullets[i].frame - s.bullets[i - 4].frame, 3);
    const int d = arcade_byte_read(s.slot(), 41);
    constexpr int steps[4] = {-12, 12, 27, -27};  // player 1 lies below the muzzles
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(s.bullets[fans + k].direction & 0xFF, static_cast<std::uint8_t>(d + steps[k])) << k;
    for (const std::int16_t a : along_in_volley) EXPECT_EQ(a, along_in_volley.front()) << "still on the rail";
}

TEST(RailTurret, AVolleyWhoseFirstShotFindsNobodyFollowsThePreviousDirection) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.rank(0).place(RAIL, rail_path(s)).record();
    for (int f = 0; f < 100 && (s.slot() == nullptr || rail_mode(s) != 3); ++f) s.run(1);
    for (int f = 0; f < 200 && rail_mode(s) != 2; ++f) s.run(1);
    ASSERT_EQ(rail_mode(s), 2);
    const std::uint8_t previous = arcade_byte_read(s.slot(), 41);
    const std::size_t before = s.bullets.size();
    s.player1_out();
    for (int f = 0; f < 40 && rail_mode(s) == 2; ++f) s.run(1);
    ASSERT_EQ(s.bullets.size() - before, 28u) << "seven shots of four";
    EXPECT_EQ(arcade_byte_read(s.slot(), 41), previous);
    EXPECT_EQ(s.bullets[before].direction & 0xFF, static_cast<std::uint8_t>(previous - 12));
}

// The direction a rail turret standing at (0x5000, 0x1C00) keeps for its volley when it opens with
// its turret at +44 = -0x0400 on the rail and player 1 at (0x57A1, 0x1F00).
std::uint32_t rail_volley_aim() {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.rank(0).place(RAIL, rail_path(s)).record();
    for (int f = 0; f < 100 && (s.slot() == nullptr || rail_mode(s) != 2); ++f) s.run(1);
    EXPECT_EQ(rail_mode(s), 2);
    EXPECT_EQ(s.entity(0)->y, 0x5000);
    EXPECT_EQ(s.entity(0)->x, 0x1C00);
    EXPECT_EQ(arcade_byte_read(s.slot(), 31), arcade_byte_read(s.slot(), 30)) << "the volley's first shot to come";
    arcade_word_write(s.slot(), 44, static_cast<std::uint16_t>(-0x0400));
    s.player1(0x57A1, 0x1F00);
    for (int f = 0; f < 40 && arcade_byte_read(s.slot(), 31) == arcade_byte_read(s.slot(), 30); ++f) s.run(1);
    EXPECT_NE(arcade_byte_read(s.slot(), 31), arcade_byte_read(s.slot(), 30)) << "the first shot fired";
    return arcade_byte_read(s.slot(), 41);
}

// Places worked out as a position plus an offset pair, one 32-bit sum: the short half's carry moves
// the long half by one unit, which a sum axis by axis would not.
TEST(Stage4TurretsPairSums, OffsetPairsAddAsOneLong) {
    struct Case {
        const char* what;
        std::uint32_t (*observe)();
        std::uint32_t expected;
    };
    const Case cases[] = {
        // The volley aims from 0x50001C00 + 0x0800FB00 (long + 0x0800, short + -0x0400 - 0x0100) =
        // 0x58011700; the player lies 0x60 below and 0x0800 right of it: 32 x 0x60 / (1.5 x 0x0800) is
        // exactly 1, ratio index 2, angle 2: 64 + 2 (0x5F below, index 1, would give 65).
        {"rail volley aim", rail_volley_aim, 0x42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.observe(), c.expected);
    }
}

int live_pickups() {
    int n = 0;
    for (const ScorePickup& p : g_pickups) n += p.flags != 0 ? 1 : 0;
    return n;
}

struct RailKill {
    int pickups, bullets;
};
RailKill rail_kill(std::uint16_t loop, bool open) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.loop(loop).rank(0).place(RAIL, rail_path(s)).record();
    s.run(2);
    if (open) {
        for (int f = 0; f < 200 && rail_mode(s) != 2; ++f) s.run(1);
    }
    EXPECT_EQ(rail_mode(s) != 0, open);
    const std::size_t before = s.bullets.size();
    s.damage(s.frame() + 1, 1, 0x1E01).run(1);
    EXPECT_EQ(s.entity(0)->flags, 0x8080);
    // The chain stops drawing from the pools once the rail's wreck is gone.
    s.run(25);
    EXPECT_NE(s.removal_frame(), 0);
    return {live_pickups(), static_cast<int>(s.bullets.size() - before)};
}

TEST(RailTurret, PickupsOnlyInTheFirstLoopWhenDestroyedOpenAndBulletsFromTheChainInTheSecond) {
#if !EMBER_EDITION
    g_ivory_crown_active = 0;
#endif
    const RailKill open = rail_kill(0, true);
    EXPECT_GT(open.pickups, 1) << "the kill's and the chain's";
    EXPECT_EQ(open.bullets % 2, 0);
    const RailKill closed = rail_kill(0, false);
    EXPECT_EQ(closed.pickups, 0);
    const RailKill second = rail_kill(1, true);
    EXPECT_EQ(second.pickups, 0);
    EXPECT_GT(second.bullets, 0) << "two bullets from each chain explosion";
}

// The rail's and its turret's colours (0x0A and 0x0C) frame by frame as the turret (0x1E00 hit
// points) is hit: a hit shows each XOR its mask (0x15, 0x13: both 0x1F); without a hit they are
// back, or both the damaged 0x19 once the hit points are at most 0x077F (blink counter 0); a hit
// while they are dark starts from 0x0A and 0x0C again.
TEST(RailTurret, HitFlashAndDamagedColours) {
    EnemyScenario s;
    prepare(s);
    g_damage_blink_counter = 0;
    s.rank(0).place(RAIL, rail_path(s)).damage(2, 1, 0x1E00 - 0x0780).damage(4, 1, 1).damage(6, 1, 1);
    struct Row {
        int frame;
        std::uint8_t rail, turret;
    };
    const Row rows[] = {{1, 0x0A, 0x0C}, {2, 0x1F, 0x1F}, {3, 0x0A, 0x0C}, {4, 0x1F, 0x1F}, {5, 0x19, 0x19}, {6, 0x1F, 0x1F}};
    for (const Row& row : rows) {
        s.run(1);
        SCOPED_TRACE(row.frame);
        EXPECT_EQ(s.entity(0)->colour & 0xFF, row.rail);
        EXPECT_EQ(s.entity(1)->colour & 0xFF, row.turret);
    }
}

// A rail on a path heading down the field (Direction64 32 at speed 2) keeps the path's pace on every
// frame, through its fans, its opening and its volley: direction 32 is 128 of 256, the unit vector
// (179, 0) with its long half negated, times 2 and shifted down by 4: -22 a frame along, nothing
// across.
TEST(RailTurret, KeepsItsPathsPaceThroughAVolley) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.rank(0).place(RAIL, s.path({0x60, 0x00, 0x24, 0x00, 0xC0, 2, 0x20, 0})).record();
    int volley_done = 0;
    for (int f = 1; f <= 200 && volley_done == 0; ++f) {
        s.run(1);
        if (s.slot() != nullptr && rail_mode(s) == 3) volley_done = f;
    }
    ASSERT_NE(volley_done, 0);
    s.run(20);
    ASSERT_FALSE(s.bullets.empty());
    ASSERT_EQ(s.bullets.back().type, 22) << "the volley was fired";
    const auto& at = s.positions();
    for (std::size_t f = 1; f < at.size(); ++f) {
        EXPECT_EQ(at[f].y - at[f - 1].y, -22) << "frame " << f + 1;
        EXPECT_EQ(at[f].x, at[f - 1].x) << "frame " << f + 1;
    }
}

// The fans' directions by loop, the bullets of type 19 of the first fan in firing order: first loop
// 117, 119, 121, 123, 135, 137, 139, 141, one bullet each; second loop 112, 114, 116, 118, 140,
// 142, 144, 146, where each 2-way fire is two bullets at d - 8 and d + 8.
TEST(RailTurret, FanDirectionsByLoop) {
    struct Row {
        std::uint16_t loop;
        std::vector<std::uint16_t> directions;
    };
    const Row rows[] = {{0, {117, 119, 121, 123, 135, 137, 139, 141}},
                        {1, {104, 120, 106, 122, 108, 124, 110, 126, 132, 148, 134, 150, 136, 152, 138, 154}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.loop);
        EnemyScenario s;
        prepare(s);
        bullets_taken_each_frame(s);
        s.loop(row.loop).rank(0).place(RAIL, rail_path(s)).record();
        std::vector<std::uint16_t> fan;
        for (int f = 0; f < 300 && fan.size() < row.directions.size(); ++f) {
            const std::size_t before = s.bullets.size();
            s.run(1);
            for (std::size_t i = before; i < s.bullets.size(); ++i)
                if (s.bullets[i].type == 19) fan.push_back(s.bullets[i].direction & 0xFF);
        }
        EXPECT_EQ(fan, row.directions);
    }
    g_loop = 0;
}

// Low in the field the turret only slides: 128 a frame along the rail, turning back once it is
// past 0x1400 either way, so from offset 0 it reaches 0x1480 and -0x1480, drawn there.
TEST(RailTurret, SlidesTo0x1480EitherWay) {
    EnemyScenario s;
    prepare(s);
    s.rank(0).place(RAIL, standing(s, 0x0F, 0x24)).run(1);
    arcade_word_write(s.slot(), 44, 0);
    arcade_word_write(s.slot(), 42, 128);
    int highest = 0, lowest = 0;
    for (int f = 0; f < 200; ++f) {
        s.run(1);
        const int drawn = s.entity(1)->x - s.entity(0)->x;
        EXPECT_EQ(drawn, static_cast<std::int16_t>(arcade_word_read(s.slot(), 44)));
        highest = std::max(highest, drawn);
        lowest = std::min(lowest, drawn);
    }
    EXPECT_EQ(highest, 0x1480);
    EXPECT_EQ(lowest, -0x1480);
}

// After a volley's last shot (frame V) the turret waits a frame, its frame countdown (left at 1 by
// the opening) runs out on V + 2, and it closes a step every second frame from V + 3 (offsets 24
// down to 0, codes 0x1914 + 6 down to 0x1914) to V + 15; its fan countdown, set to 16 there, fires
// the first fan on V + 32.
TEST(RailTurret, ClosesAfterTheVolleyAndFansAgain) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.rank(0).place(RAIL, rail_path(s)).record();
    std::vector<std::uint32_t> codes;
    record_sprite_longs(s, 1, codes);
    for (int f = 0; f < 100 && (s.slot() == nullptr || rail_mode(s) != 3); ++f) s.run(1);
    ASSERT_EQ(rail_mode(s), 3);
    s.run(40);
    int volley_end = 0, fan = 0;
    for (const auto& b : s.bullets) {
        if (b.type == 22) volley_end = b.frame;
        if (b.type == 19 && b.frame > volley_end && fan == 0 && volley_end != 0) fan = b.frame;
    }
    ASSERT_NE(volley_end, 0);
    EXPECT_EQ(fan, volley_end + 32);
    const SpriteSteps closing = sprite_steps(codes, volley_end, 30);
    EXPECT_EQ(closing.frames, (std::vector<int>{3, 5, 7, 9, 11, 13, 15}));
    EXPECT_EQ(closing.longs, (std::vector<std::uint32_t>{0x191A, 0x1919, 0x1918, 0x1917, 0x1916, 0x1915, 0x1914}));
}

// A first volley whose first shot finds nobody in play: that shot is not fired, and the other
// seven follow direction 0 (the start value) by the steps -12, +24, +15, -54: 244, 12, 27, 229.
TEST(RailTurret, AFirstVolleyWithNobodyInPlayFollowsDirectionZero) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    s.player1_out().rank(0).place(RAIL, rail_path(s)).record();
    for (int f = 0; f < 100 && (s.slot() == nullptr || rail_mode(s) != 3); ++f) s.run(1);
    ASSERT_EQ(rail_mode(s), 3);
    ASSERT_EQ(s.bullets.size(), 28u) << "no fans with nobody in play; seven shots of four";
    for (std::size_t i = 0; i < s.bullets.size(); ++i) {
        EXPECT_EQ(s.bullets[i].type, 22);
        constexpr std::uint16_t directions[4] = {244, 12, 27, 229};
        EXPECT_EQ(s.bullets[i].direction & 0xFF, directions[i % 4]) << i;
    }
}

// A rail turret killed at frame 3 with its turret at offset 0 (the rail at (0x5000, 0x1C00)), in
// the second loop: the kill's explosion 0x0D (draw code 12, ground word 2, debris word 0, word +20
// 0x0400) at (-0x0600, 0), then chain explosions 0x0C (draw code 8, ground 2, debris 0, word +20 0)
// at long -0x0200, left and right 0x0800 further each time, on frames 3, 6, 9 and 12 (a period of
// 3, the first on the kill's frame): the left ones while the rail's short position plus the
// offset is at least -0x0800, the right ones while it is at most 0x4000. Each throws two bullets
// of type 19 at direction 128, speed word -8, from (0, offset + 0x0200) and (0, offset - 0x0200),
// added to the rail's position half by half as a fire offset is. The wreck goes on frame 23.
TEST(RailTurret, TheWrecksChainOfExplosions) {
    EnemyScenario s;
    prepare(s);
    bullets_taken_each_frame(s);
    // The records as each frame starts them (the bench does not run the pool, so none moves or ends).
    std::vector<test_support::BlastRow> blasts;
    s.add_probe([&blasts](EnemyScenario&, int frame) {
        const std::vector<test_support::BlastRow> live = test_support::started_blast_rows(frame);
        for (std::size_t i = blasts.size(); i < live.size(); ++i) blasts.push_back(live[i]);
    });
    s.loop(1).rank(0).place(RAIL, rail_path(s)).record().run(2);
    ASSERT_EQ(s.entity(0)->y, 0x5000);
    ASSERT_EQ(s.entity(0)->x, 0x1C00);
    arcade_word_write(s.slot(), 44, 0);
    const std::size_t bullets_before = s.bullets.size();
    s.damage(3, 1, 0x1E01).run(25);
    EXPECT_EQ(s.removal_frame(), 23);
    using test_support::BlastRow;
    constexpr std::uint32_t AT = 0x50001C00;
    test_support::expect_blasts(blasts,
                                {
                                    BlastRow{3, 0x0D, AT, 0, 0xFA000000, 0, 0, 0, 12, 2, 0, 0x0400},
                                    BlastRow{3, 0x0C, AT, 0, 0xFE00F800, 0, 0, 0, 8, 2, 0, 0},
                                    BlastRow{3, 0x0C, AT, 0, 0xFE000800, 0, 0, 0, 8, 2, 0, 0},
                                    BlastRow{6, 0x0C, AT, 0, 0xFE00F000, 0, 0, 0, 8, 2, 0, 0},
                                    BlastRow{6, 0x0C, AT, 0, 0xFE001000, 0, 0, 0, 8, 2, 0, 0},
                                    BlastRow{9, 0x0C, AT, 0, 0xFE00E800, 0, 0, 0, 8, 2, 0, 0},
                                    BlastRow{9, 0x0C, AT, 0, 0xFE001800, 0, 0, 0, 8, 2, 0, 0},
                                    BlastRow{12, 0x0C, AT, 0, 0xFE00E000, 0, 0, 0, 8, 2, 0, 0},
                                    BlastRow{12, 0x0C, AT, 0, 0xFE002000, 0, 0, 0, 8, 2, 0, 0},
                                });
    // Each chain frame's left pair, then its right pair: short 0x1C00 + (-0x0800 k + 0x0200),
    // + (-0x0800 k - 0x0200), + (0x0800 k + 0x0200), + (0x0800 k - 0x0200) for k = 1 to 4.
    const std::vector<test_support::ScenarioBullet> chain(
        s.bullets.begin() + static_cast<std::ptrdiff_t>(bullets_before), s.bullets.end());
    const int bonus = g_bullet_speed_bonus + g_hyper_bullet_speed;
    test_support::expect_shots(test_support::shot_rows_of(chain, bonus),
                               {
                                   {3, 19, 128, -8, 0x50001600},  {3, 19, 128, -8, 0x50001200},
                                   {3, 19, 128, -8, 0x50002600},  {3, 19, 128, -8, 0x50002200},
                                   {6, 19, 128, -8, 0x50000E00},  {6, 19, 128, -8, 0x50000A00},
                                   {6, 19, 128, -8, 0x50002E00},  {6, 19, 128, -8, 0x50002A00},
                                   {9, 19, 128, -8, 0x50000600},  {9, 19, 128, -8, 0x50000200},
                                   {9, 19, 128, -8, 0x50003600},  {9, 19, 128, -8, 0x50003200},
                                   {12, 19, 128, -8, 0x5000FE00}, {12, 19, 128, -8, 0x5000FA00},
                                   {12, 19, 128, -8, 0x50003E00}, {12, 19, 128, -8, 0x50003A00},
                               });
    g_loop = 0;
}

// A kill pays the killing player the kind's value: crane turret 0x46, rail turret 0x88.
TEST(Stage4Turrets, KillsPayTheirValues) {
    struct Row {
        std::uint8_t kind;
        std::size_t entity;
        std::int16_t damage;
        std::uint32_t value;
    };
    const Row rows[] = {{CRANE, 0, 0x1601, 0x46}, {RAIL, 1, 0x1E01, 0x88}};
    const auto two_player_game = g_two_player_game;
    for (const Row& row : rows) {
        SCOPED_TRACE(int{row.kind});
        chain_states_clear();
        g_p1_chain_first_score = 0;
        g_two_player_game = 1;
        EnemyScenario s;
        prepare(s);
        s.objects().record();
        s.rank(0).place(row.kind, standing(s, 0x50, 0x09), row.kind == CRANE ? 0x01 : 0x00).damage(3, row.entity, row.damage);
        s.run(3);
        EXPECT_EQ(s.entity(0)->flags, 0x8080);
        EXPECT_EQ(g_p1_chain_first_score, row.value);
    }
    g_two_player_game = two_player_game;
}

TEST(Reactor, CyclesItsSixteenFramesAndTakesNoHits) {
    EnemyScenario s;
    prepare(s);
    s.place(REACTOR, standing(s, 0x50, 0x24), 0x01).run(1);
    std::vector<std::uint16_t> codes;
    for (int f = 0; f < 17; ++f) {
        codes.push_back(s.entity(0)->sprite[1]);
        s.run(1);
    }
    EXPECT_EQ(codes[0], 0x1DC2);
    EXPECT_EQ(codes[15], 0x1DD1);
    EXPECT_EQ(codes[16], 0x1DC2);
    EXPECT_EQ(s.entity(0)->flags & ENTITY_HITTABLE, 0);
}

// The synthetic run on the whole objects task: the wave cannon, a pair of crane turrets, two rail
// turrets and the reactor, with players in place and hits on the way.
struct PlayedRun {
    std::uint64_t digest;
    int bullets, most_enemies;
    std::uint16_t cannon_code;  // the wave cannon's body sprite at the end
};

PlayedRun play_digest() {
    sprite_lists_reset();
    fades_reset();  // the cannon's fade handles are part of its state
    EnemyScenario s;
    prepare(s);
    s.player2(0x1800, 0x3000).rank(40).objects();
    s.place(159, s.path({0xB8, 0x00, 0x24, 0x00, 0xC0, 16, 0x20, 190, 0x40, 0}), 0x81, 4, 1);
    s.place(CRANE, standing(s, 0x60, 0x09), 0x01, 4, 1);
    s.place(CRANE, s.path({0x60, 0x00, 0x3F, 0x00, 0x88, 1, 0x40, 0}), 0x01, 4, 1);
    s.place(RAIL, s.path({0x7B, 0x00, 0x24, 0x00, 0xC0, 10, 0x20, 16, 0xC0, 4, 0x20, 0}), 0, 4, 1);
    s.place(RAIL, rail_path(s), 0, 4, 1);
    s.place(REACTOR, standing(s, 0x60, 0x24), 0x01, 4, 1);
    // The kinds take the slots from 10 on in the order placed.
    s.damage(200, 0, 0x0800).damage(420, 0, 0x7F00);
    s.damage_slot(250, 11, 0, 0x1700).damage_slot(300, 14, 1, 0x1F00, 1);
    PlayedRun r{0, 0, 0, 0};
    for (int frame = 1; frame <= 700; ++frame) {
        sprite_lists_reset();
        s.run(1);
        r.most_enemies = std::max(r.most_enemies, static_cast<int>(g_enemy_count + g_enemy_count_second));
    }
    for (const EnemyBullet& b : g_bullets.bullets) r.bullets += (b.flags & BULLET_LIVE) != 0;
    if (const EnemyEntity* cannon = EnemyScenario::slot_entity(10)) r.cannon_code = cannon->sprite[1];
    std::uint64_t h = FNV_OFFSET;
    h = fnv(h, g_enemy_slots, sizeof g_enemy_slots);
    h = fnv(h, g_enemy_entities, sizeof g_enemy_entities);
    h = fnv(h, &g_bullets, sizeof g_bullets);
    h = fnv(h, &g_explosion_pool, sizeof g_explosion_pool);
    h = fnv(h, g_pickups, sizeof g_pickups);
    h = fnv(h, &rng_cursor, sizeof rng_cursor);
    r.digest = h;
    return r;
}

TEST(Stage4CannonsAndTurrets, TwoSyntheticRunsAgree) {
    const PlayedRun first = play_digest();
    const PlayedRun second = play_digest();
    EXPECT_EQ(first.digest, second.digest);
    EXPECT_GT(first.bullets, 0) << "the run must fire";
    EXPECT_GE(first.most_enemies, 8) << "the run must be busy";
    EXPECT_EQ(first.cannon_code, 0x1DD3) << "the wave cannon was killed and lies as its wreck";
#if !EMBER_EDITION
    // The Ivory Crown edition's own bullet types and pickups.
    g_ivory_crown_active = 1;
    const PlayedRun ivory = play_digest();
    const PlayedRun ivory_again = play_digest();
    g_ivory_crown_active = 0;
    EXPECT_EQ(ivory.digest, ivory_again.digest);
    EXPECT_NE(ivory.digest, first.digest);
#endif
}

}  // namespace stage4_turrets_test_cases
