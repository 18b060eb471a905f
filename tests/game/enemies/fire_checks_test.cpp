// The ground enemies' fire tests: the distance threshold of each stage, the firing windows of
// both loops, and the results with nobody in play.
#include "game/enemies/fire_checks.hpp"

#include <cstdint>

#include <gtest/gtest.h>

#include "game/enemies/enemies.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/players.hpp"
#include "game/runtime/registers.hpp"

namespace fire_checks_test_cases {

class FireChecks : public testing::Test {
protected:
    void SetUp() override {
        players_clear();
        g_loop = 0;
        stage(0);
        shooter = EnemyEntity{};
        shooter.flags = 0xA000;
        reg_a6 = reinterpret_cast<std::uint8_t*>(&shooter);
    }
    void TearDown() override { players_clear(); }
    static void stage(std::uint16_t index) {
        g_stage = index;
        g_stage_x2 = static_cast<std::uint16_t>(2 * index);
        g_stage_x4 = static_cast<std::uint16_t>(4 * index);
    }
    void at(std::uint16_t y, std::uint16_t x) {
        shooter.y = static_cast<std::int16_t>(y);
        shooter.x = static_cast<std::int16_t>(x);
    }
    static void player(std::uint16_t* record, std::uint16_t y, std::uint16_t x) {
        record[0] = PLAYER_IN_PLAY;
        record[1] = y;
        record[2] = x;
    }
    EnemyEntity shooter{};
};

// A player straight along the short axis is at distance |dx|: the threshold itself may be fired
// at, one unit nearer may not.
TEST_F(FireChecks, RefusesOnlyBelowTheStageThreshold) {
    constexpr std::uint16_t thresholds[5] = {7168, 7168, 6144, 5120, 4096};
    for (std::uint16_t s = 0; s < 5; ++s) {
        SCOPED_TRACE(s);
        stage(s);
        at(0x4000, 0x0400);
        for (const int delta : {0, -1, 1}) {
            player(g_player1, 0x4000, static_cast<std::uint16_t>(0x0400 + thresholds[s] + delta));
            reg_d4 = 0xDEAD0000;
            enemy_fire_distance_check();
            EXPECT_EQ(cond_flag, delta < 0 ? 1 : 0) << delta;
            EXPECT_EQ(reg_w(reg_d0), thresholds[s] + delta);
            EXPECT_EQ(reg_d4, 0xDEAD0000u | thresholds[s]);
            EXPECT_EQ(reg_a0, reinterpret_cast<const std::uint8_t*>(&enemy_fire_distances[s]));
        }
    }
}

// The nearer of two players decides; a player out of play counts as far away, and with nobody in
// play the distance is 0x7FFF and the shot passes.
TEST_F(FireChecks, NearerPlayerInPlayDecides) {
    at(0x4000, 0x1000);
    enemy_fire_distance_check();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(reg_w(reg_d0), 0x7FFF);

    player(g_player2, 0x4000 + 0x100, 0x1000);  // long axis: 0x100 - 0x40 = 0xC0
    enemy_fire_distance_check();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(reg_w(reg_d0), 0xC0);

    player(g_player1, 0x4000 - 0x2000, 0x1000 + 0x2000);  // max(0x1800, 0x2000) + 0x1800 / 2
    enemy_fire_distance_check();
    EXPECT_EQ(reg_w(reg_d0), 0xC0);
    g_player2[0] = 0;
    enemy_fire_distance_check();
    EXPECT_EQ(cond_flag, 0);
    EXPECT_EQ(reg_w(reg_d0), 0x2C00);
}

// Each window's first and last line pass and the lines beyond refuse, per stage and loop; the
// zone check refuses outside even with nobody in play.
TEST_F(FireChecks, ZoneWindowsPerStageAndLoop) {
    struct Window {
        std::uint16_t first, last;
    };
    struct Row {
        Window shorts, longs;
    };
    constexpr Row first_loop[5] = {
        {{0x0600, 0x31FF}, {0x3400, 0x6BFF}}, {{0x0400, 0x33FF}, {0x3200, 0x6BFF}},
        {{0x0400, 0x33FF}, {0x3000, 0x6DFF}}, {{0x0200, 0x35FF}, {0x2E00, 0x6DFF}},
        {{0x0200, 0x35FF}, {0x2C00, 0x6FFF}},
    };
    // The second loop's short window is the widest one on every stage.
    constexpr Row second_loop[5] = {
        {{0x0200, 0x35FF}, {0x2C00, 0x6FFF}}, {{0x0200, 0x35FF}, {0x2A00, 0x6FFF}},
        {{0x0200, 0x35FF}, {0x2800, 0x6FFF}}, {{0x0200, 0x35FF}, {0x2600, 0x6FFF}},
        {{0x0200, 0x35FF}, {0x2400, 0x6FFF}},
    };
    for (std::uint16_t loop = 0; loop < 2; ++loop) {
        for (std::uint16_t s = 0; s < 5; ++s) {
            SCOPED_TRACE(testing::Message() << "loop " << loop << " stage " << s);
            g_loop = loop;
            stage(s);
            const Row& row = (loop == 0 ? first_loop : second_loop)[s];
            const std::uint16_t mid_long = 0x5000, mid_short = 0x1C00;
            const auto check = [&](std::uint16_t y, std::uint16_t x, int expected) {
                at(y, x);
                enemy_fire_zone_check();
                EXPECT_EQ(cond_flag, expected) << std::hex << y << " " << x;
            };
            check(mid_long, row.shorts.first, 0);
            check(mid_long, row.shorts.last, 0);
            check(mid_long, static_cast<std::uint16_t>(row.shorts.first - 1), 1);
            check(mid_long, static_cast<std::uint16_t>(row.shorts.last + 1), 1);
            check(row.longs.first, mid_short, 0);
            check(row.longs.last, mid_short, 0);
            check(static_cast<std::uint16_t>(row.longs.first - 1), mid_short, 1);
            check(static_cast<std::uint16_t>(row.longs.last + 1), mid_short, 1);
            check(0xF000, mid_short, 1);  // far above the screen: no wrap into the window
        }
    }
}

// Inside the window the distance check decides.
TEST_F(FireChecks, ZoneCheckInsideDefersToDistance) {
    at(0x5000, 0x1C00);
    player(g_player1, 0x5000, 0x1C00 + 0x100);
    enemy_fire_zone_check();
    EXPECT_EQ(cond_flag, 1);
    EXPECT_EQ(reg_w(reg_d0), 0x100);
    g_player1[2] = 0x1C00 + 7168;
    enemy_fire_zone_check();
    EXPECT_EQ(cond_flag, 0);
}

}  // namespace fire_checks_test_cases
