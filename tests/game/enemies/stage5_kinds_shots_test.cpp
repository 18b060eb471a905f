// What the player sees of the stage-5 ground guns and the bee drone: where each bullet leaves, its
// direction, speed and type, and where each kind is drawn. Expected values are worked out by hand
// from the kinds' muzzles, sweep steps and sprite offsets.
#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/effects.hpp"
#include "game/enemies/effects_tables.hpp"
#include "game/play/bullets.hpp"
#include "game/play/bullets_local.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/player_support.hpp"
#include "game/play/motion.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "game/tables/pointer_tables.hpp"
#include "game/tables/table_checks.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/frame_shots.hpp"
#include "tests/game/support/shot_math.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace stage5_kinds_shots_test_cases {

using test_support::Drawn;
using test_support::EnemyScenario;
using test_support::ScenarioBullet;
using test_support::drawn_at;
using test_support::fired_speed;
using test_support::pair_of;
using test_support::queued;
using test_support::rule_aim256;

constexpr std::uint8_t SMALL_TURRET = 69, BEE_HATCH = 70, SMALL_SPIDER_TURRET = 72, SMALL_HEAD = 73,
                       LARGE_SPIDER_TURRET = 74, LARGE_HEAD = 75, BEE_DRONE = 85;

std::uint16_t still_path(EnemyScenario& s, std::int16_t y, std::int16_t x = 0x1C00) {
    const auto uy = static_cast<std::uint16_t>(y), ux = static_cast<std::uint16_t>(x);
    return s.path({static_cast<std::uint8_t>(uy >> 8), static_cast<std::uint8_t>(uy), static_cast<std::uint8_t>(ux >> 8),
                   static_cast<std::uint8_t>(ux), 0x40, 0x00});
}

class Stage5KindsShots : public testing::Test, protected test_support::FrameShots {
protected:
    void SetUp() override {
        pc_arcade_address_init();
        if (arcade_long_get(explosion_scripts[0]) == arcade_long_get(slot_placeholder(0))) checked_pointers_store();
        pointer_tables_init();
        bullets_clear();
        explosions_clear();
        sprite_lists_reset();
        g_layer_b_shift = 0;
        g_bullets_blocked = 0;
        for (std::uint16_t* w : {&g_enemy_signal_4, &g_enemy_signal_5, &g_enemy_signal_6, &g_enemy_signal_7}) *w = 0;
    }
    void TearDown() override {
        for (std::uint16_t* w : {&g_enemy_signal_4, &g_enemy_signal_5, &g_enemy_signal_6, &g_enemy_signal_7}) *w = 0;
        g_bullet_limit_raised_1 = g_bullet_limit_raised_2 = 0;
        g_scroll_line = 0;
        g_loop = 0;
    }
    // After every enemy pass: that frame's bullets, the followed enemy's place, the layer queues.
    void watch(EnemyScenario& s) {
        s.add_pass_probe([this](EnemyScenario& sc, int frame) {
            record(sc, frame);
            layer1[frame] = queued(SpriteCategory::layer1);
            layer5[frame] = queued(SpriteCategory::layer5);
            bullets_clear();
            sprite_lists_reset();
        });
    }
    std::map<int, std::vector<Drawn>> layer1, layer5;
};

// The first frame of each kind, still at (0x5000, 0x1C00) (the bee drone requested there, so it
// stands 0x200 further along): its first image at its offset, size word and palette; a mirrored
// variant (spawned on its mirrored line) carries 0x40 in its palette's high byte.
TEST_F(Stage5KindsShots, EachKindIsDrawnAtItsOffset) {
    struct Case {
        std::uint8_t kind;
        std::int16_t line;
        bool layer5;
        std::uint16_t code;
        std::uint32_t at;  // the drawn pair: the position and its offset as one 32-bit sum
        std::uint16_t size, palette;
    };
    const Case cases[] = {
        {SMALL_TURRET, 208, false, 0x1F22, 0x4C011800, 0x420, 22},             // 0x50001C00 - 0x03FF0400
        {BEE_HATCH, 208, false, 0x1F2A, 0x40010C00, 0x1080, 22},               // 0x50001C00 - 0x0FFF1000
        {SMALL_SPIDER_TURRET, 631, false, 0x1F59, 0x46011200, 0xA50, 22},      // 0x50001C00 - 0x09FF0A00
        {SMALL_SPIDER_TURRET, 513, false, 0x1F59, 0x46011200, 0xA50, 0x4016},  // the same
        {LARGE_SPIDER_TURRET, 560, false, 0x1F43, 0x3E010800, 0x12A0, 22},     // 0x50001C00 - 0x11FF1400
        {SMALL_HEAD, 617, false, 0x1F48, 0x40011200, 0x1050, 22},              // 0x50001C00 - 0x0FFF0A00
        {SMALL_HEAD, 499, false, 0x1F48, 0x40011200, 0x1050, 0x4016},          // the same
        {LARGE_HEAD, 531, false, 0x1F32, 0x32010600, 0x1EB0, 22},              // 0x50001C00 - 0x1DFF1600
        {BEE_DRONE, 0, true, 0x18D2, 0x42011000, 0x1060, 21},                  // 0x52001C00 + 0xF000F400
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " line " << c.line);
        layer1.clear();
        layer5.clear();
        EnemyScenario s;
        s.player1(0x1000, 0x1C00).record();
        if (c.kind == BEE_DRONE) {
            s.request(BEE_DRONE, -1);
            arcade_word_write(reg_a0, 22, 0x5000);
            arcade_word_write(reg_a0, 24, 0x1C00);
        } else {
            s.place(c.kind, still_path(s, 0x5000), 0, 4, c.line);
        }
        watch(s);
        s.run(1);
        const std::vector<Drawn> expected{drawn_at(c.at, c.code, c.size, c.palette)};
        EXPECT_EQ(c.layer5 ? layer5[1] : layer1[1], expected);
    }
}

// The spider turrets' frames: every third frame the frame steps on by one of the eight sprites,
// out and back: small 0x1F59 to 0x1F5D and back to 0x1F5A, large 0x1F43 to 0x1F47 and back to
// 0x1F44; frame f shows sprite (f / 3) AND 7.
TEST_F(Stage5KindsShots, SpiderTurretsCycleTheirFrames) {
    struct Case {
        std::uint8_t kind;
        std::int16_t line;
        std::uint16_t codes[8];
        std::uint32_t at;
        std::uint16_t size;
    };
    const Case cases[] = {
        {SMALL_SPIDER_TURRET, 631, {0x1F59, 0x1F5A, 0x1F5B, 0x1F5C, 0x1F5D, 0x1F5C, 0x1F5B, 0x1F5A}, 0x46011200, 0xA50},
        {LARGE_SPIDER_TURRET, 560, {0x1F43, 0x1F44, 0x1F45, 0x1F46, 0x1F47, 0x1F46, 0x1F45, 0x1F44}, 0x3E010800, 0x12A0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        layer1.clear();
        EnemyScenario s;
        s.place(c.kind, still_path(s, 0x5000), 0, 4, c.line).player1(0x1000, 0x1C00).record();
        watch(s);
        s.run(26);
        for (int f = 1; f <= 26; ++f) {
            SCOPED_TRACE(f);
            EXPECT_EQ(layer1[f], (std::vector<Drawn>{drawn_at(c.at, c.codes[(f / 3) & 7], c.size, 22)}));
        }
    }
}

// The spider turrets' fans, aimed from their muzzle point at (0x300, 0x100) from the small turret,
// (0x2FF, -0x100) from its mirrored variant, (0x600, 0x300) from the large one (the 32-bit
// addition carries the borrow of a negative short half into the long half). The small fires 5 at
// aim - 10 + 5k, speed word -2, type 11; the large 7 at aim - 9 + 3k, speed word -1, type 11; a fan
// every 24 frames.
TEST_F(Stage5KindsShots, SpiderTurretFansLeaveTheirMuzzlePointsAroundTheAim) {
    struct Case {
        std::uint8_t kind;
        std::int16_t line;
        std::uint32_t muzzle;  // from (0x5000, 0x1C00)
        int shots, first, step, speed;
    };
    const Case cases[] = {
        {SMALL_SPIDER_TURRET, 631, 0x53001D00u, 5, -10, 5, -2},
        {SMALL_SPIDER_TURRET, 513, 0x53001B00u, 5, -10, 5, -2},
        {LARGE_SPIDER_TURRET, 560, 0x56001F00u, 7, -9, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " line " << c.line);
        shots.clear();
        EnemyScenario s;
        s.place(c.kind, still_path(s, 0x5000), 0, 4, c.line).player1(0x1000, 0x1C00).record();
        watch(s);
        s.run(80);
        const auto frames = firing_frames();
        ASSERT_GE(frames.size(), 2u);
        EXPECT_EQ(frames[1] - frames[0], 25) << "the fan countdown reloaded with 24";
        const int a = rule_aim256(c.muzzle, 0x1000, 0x1C00);
        for (const int f : frames) {
            const auto& fan = shots.at(f);
            ASSERT_EQ(fan.size(), static_cast<std::size_t>(c.shots)) << f;
            for (std::size_t k = 0; k < fan.size(); ++k) {
                EXPECT_EQ(fan[k].direction, (a + c.first + c.step * static_cast<int>(k)) & 0xFF) << k;
                EXPECT_EQ(fan[k].speed, fired_speed(c.speed, 11));
                EXPECT_EQ(fan[k].type, 11);
                EXPECT_EQ(fan[k].origin, c.muzzle);
            }
        }
    }
}

// The heads' sweep from (0x5000, 0x1C00), first volleys. The small head fires at swing step s
// (from 0): direction 154 - 6s (mirrored 102 + 6s), from its muzzle (0x80, -0x300), (0x80,
// -0x200), (0x80, -0x140) (mirrored: short negated): type 4 at speed word 0, type 5 at -4, and
// beyond line 615 type 3 at 4. The large head steps first, so its first volley is step 1:
// direction 176 - 8 = 168 (mirrored 88) from (0x380, -0x5C0) (mirrored +0x5C0): type 3 at speed
// word 1 at d, type 4 at -3 at d + 2 and d - 2, type 5 at -7 at d + 1.
TEST_F(Stage5KindsShots, HeadsSweepFromTheirStepMuzzles) {
    struct Shot {
        std::uint16_t type;
        int turn, speed;
    };
    struct Case {
        std::uint8_t kind;
        std::int16_t line;
        int directions[3];
        int muzzles[3][2];
        std::vector<Shot> volley;
    };
    const std::vector<Shot> small_two{{4, 0, 0}, {5, 0, -4}};
    const std::vector<Shot> small_three{{4, 0, 0}, {5, 0, -4}, {3, 0, 4}};
    const std::vector<Shot> large{{3, 0, 1}, {4, 2, -3}, {4, -2, -3}, {5, 1, -7}};
    const Case cases[] = {
        {SMALL_HEAD, 610, {154, 148, 142}, {{0x80, -0x300}, {0x80, -0x200}, {0x80, -0x140}}, small_two},
        {SMALL_HEAD, 617, {154, 148, 142}, {{0x80, -0x300}, {0x80, -0x200}, {0x80, -0x140}}, small_three},
        {SMALL_HEAD, 499, {102, 108, 114}, {{0x80, 0x300}, {0x80, 0x200}, {0x80, 0x140}}, small_two},
        {LARGE_HEAD, 531, {168, 160, 152}, {{0x380, -0x5C0}, {0x400, -0x400}, {0x4C0, -0x2C0}}, large},
        {LARGE_HEAD, 665, {88, 96, 104}, {{0x380, 0x5C0}, {0x400, 0x400}, {0x4C0, 0x2C0}}, large},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int{c.kind} << " line " << c.line);
        shots.clear();
        EnemyScenario s;
        s.place(c.kind, still_path(s, 0x5000), 0, 4, c.line).player1(0x7000, 0x1C00).record();
        watch(s);
        s.run(14);
        const auto frames = firing_frames();
        ASSERT_GE(frames.size(), 3u);
        for (std::size_t v = 0; v < 3; ++v) {
            const auto& volley = shots.at(frames[v]);
            ASSERT_EQ(volley.size(), c.volley.size()) << v;
            // The muzzle's halves as one 32-bit constant: a negative short half carries into the
            // long half.
            const std::uint32_t from = 0x50001C00u + test_support::constant(c.muzzles[v][0], c.muzzles[v][1]);
            for (std::size_t i = 0; i < volley.size(); ++i) {
                EXPECT_EQ(volley[i].type, c.volley[i].type) << v << " " << i;
                EXPECT_EQ(volley[i].direction, (c.directions[v] + c.volley[i].turn) & 0xFF) << v << " " << i;
                EXPECT_EQ(volley[i].speed, fired_speed(c.volley[i].speed, c.volley[i].type)) << v << " " << i;
                EXPECT_EQ(volley[i].origin, from) << v << " " << i;
            }
        }
    }
}

// The heads' whole swing, 30 steps and back to step 0: step s shows entry s of the 16 listed up to
// s = 15 and entry 30 - s after it, for the direction, the muzzle and the sprite. The small head
// at line 610 fires step s in its volley s (from 0) and then shows step s + 1; the large head at
// 531 steps first, firing and showing step s + 1. Every bullet of a volley leaves from the
// position (0x5000, 0x1C00) plus the step's muzzle as one 32-bit sum; the first at the step's
// direction.
TEST_F(Stage5KindsShots, HeadsSweepTheirWholeSwingAndBack) {
    struct Case {
        std::uint8_t kind;
        std::int16_t line;
        int first, step;             // direction of entry e: first + step x e
        int muzzles[16][2];          // entries 0 to 15 (long, short)
        std::uint16_t code, size;    // sprite of entry e: code + e
        std::uint32_t draw_back;
        int fired_ahead;             // the step of volley v is v + fired_ahead
    };
    const Case cases[] = {
        {SMALL_HEAD, 610, 154, -6,
         {{0x80, -0x300}, {0x80, -0x200}, {0x80, -0x140}, {0xC0, -0x80}, {0x140, 0x0}, {0x180, 0xC0}, {0x1C0, 0x1C0},
          {0x280, 0x240}, {0x300, 0x300}, {0x3C0, 0x380}, {0x480, 0x3C0}, {0x540, 0x400}, {0x640, 0x480}, {0x700, 0x480},
          {0x8C0, 0x4C0}, {0x900, 0x4C0}},
         0x1F48, 0x1050, 0x0FFF0A00, 0},
        {LARGE_HEAD, 531, 176, -8,
         {{0x380, -0x740}, {0x380, -0x5C0}, {0x400, -0x400}, {0x4C0, -0x2C0}, {0x540, -0x140}, {0x600, 0x40},
          {0x680, 0x180}, {0x800, 0x300}, {0x900, 0x440}, {0xA80, 0x540}, {0xC00, 0x600}, {0xDC0, 0x680}, {0xF40, 0x740},
          {0x1100, 0x780}, {0x1300, 0x7C0}, {0x14C0, 0x800}},
         0x1F32, 0x1EB0, 0x1DFF1600, 1},
    };
    const auto entry = [](int step) { return step <= 15 ? step : 30 - step; };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.kind});
        shots.clear();
        layer1.clear();
        EnemyScenario s;
        s.place(c.kind, still_path(s, 0x5000), 0, 4, c.line).player1(0x7000, 0x1C00).record();
        watch(s);
        s.run(126);
        const auto frames = firing_frames();
        ASSERT_GE(frames.size(), 31u);
        for (std::size_t v = 0; v < 31; ++v) {
            SCOPED_TRACE(v);
            const int fired = entry((static_cast<int>(v) + c.fired_ahead) % 30);
            const int shown = entry((static_cast<int>(v) + 1) % 30);
            const std::uint32_t from = 0x50001C00u + test_support::constant(c.muzzles[fired][0], c.muzzles[fired][1]);
            const auto& volley = shots.at(frames[v]);
            ASSERT_FALSE(volley.empty());
            EXPECT_EQ(volley[0].direction, (c.first + c.step * fired) & 0xFF);
            for (const auto& b : volley) EXPECT_EQ(b.origin, from);
            EXPECT_EQ(layer1[frames[v]],
                      (std::vector<Drawn>{drawn_at(0x50001C00u - c.draw_back, static_cast<std::uint16_t>(c.code + shown),
                                                   c.size, 22)}));
        }
    }
}

// The bee drone's pair of volleys, aimed from 0x600 behind it: the first 5 clusters of 3 at
// aim - 52 + 16k + {0, 4, 8}, speed word -1, type 5; the second, 17 frames later and with the same
// aim, 4 clusters of 5 at aim - 34 + 12k + {0, 2, 4, 6, 8}, speed word -1, type 4. Every shot from
// the drone plus the 0x2CC muzzle of its own direction plus 0x200 along.
TEST_F(Stage5KindsShots, BeeDroneVolleysFanAroundTheAim) {
    EnemyScenario s;
    s.request(BEE_DRONE, -1);
    arcade_word_write(reg_a0, 22, 0x5000);
    arcade_word_write(reg_a0, 24, 0x1C00);
    s.player1(0x3000, 0x3400).record();  // off to one side, so the point it aims from shows
    watch(s);
    s.run(120);
    const auto frames = firing_frames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[1] - frames[0], 17);
    const std::uint32_t at_first = body.at(frames[0]);
    const int a = rule_aim256(at_first - 0x06000000u, 0x3000, 0x3400);  // from (long - 0x600, short)
    for (std::size_t v = 0; v < 2; ++v) {
        const auto& volley = shots.at(frames[v]);
        std::vector<int> expected;
        if (v == 0) {
            for (int k = 0; k < 5; ++k)
                for (const int t : {0, 4, 8}) expected.push_back((a - 52 + 16 * k + t) & 0xFF);
        } else {
            for (int k = 0; k < 4; ++k)
                for (const int t : {0, 2, 4, 6, 8}) expected.push_back((a - 34 + 12 * k + t) & 0xFF);
        }
        ASSERT_EQ(volley.size(), expected.size()) << v;
        const std::uint32_t at = body.at(frames[v]);
        for (std::size_t i = 0; i < volley.size(); ++i) {
            const int d = expected[i];
            EXPECT_EQ(volley[i].direction, d) << v << " " << i;
            EXPECT_EQ(volley[i].type, v == 0 ? 5 : 4);
            EXPECT_EQ(volley[i].speed, fired_speed(-1, volley[i].type));
            // The muzzle: the unit vector of the direction rounded to 64 steps, times 4.
            const test_support::UnitPair o = test_support::scaled256((d + 2) & 0xFC, 4, 0);
            // The muzzle and the 0x200 as one 32-bit addition (a negative short half carries).
            const std::uint32_t offset = (static_cast<std::uint32_t>(o.along + 0x200) << 16) | static_cast<std::uint16_t>(o.across);
            EXPECT_EQ(volley[i].origin, at + offset) << v << " " << i;
        }
    }
}

}  // namespace stage5_kinds_shots_test_cases
