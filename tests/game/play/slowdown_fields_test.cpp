// The processing slowdown as the player sees it: a booted game on the test disc with a screen
// full of enemy bullets from the real pool, stepped frame by frame through the game step and its
// frame end on a manual field clock. The decision taken on one frame of three from the pool's
// count gives one extra field each time: 4 fields per 3 game frames while the load lasts, 3 once
// it is gone and the budget has been paid.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/bosses/boss_state.hpp"
#include "game/enemies/enemies.hpp"
#include "game/menus/settings.hpp"
#include "game/play/bullets.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/player_lasers.hpp"
#include "game/play/player_shots.hpp"
#include "game/play/scores.hpp"
#include "game/play/slowdown.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/host/arcade_address.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace slowdown_fields_test_cases {

constexpr std::uint16_t TASK_ATTRACT = 8;

// The firing enemy: its slot with the link to its first entity, both in the module image.
alignas(4) std::uint8_t shooter_slot[80];
alignas(4) std::uint8_t shooter_entity[32];

class SlowdownFields : public testing::Test {
protected:
    void SetUp() override {
        const std::string disc = folder.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
        ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
        pc_mode_stop_reset();
        pc_field_clock_install(&clock);
        pc_field_pacing_reset();
        // Nothing but the slowdown's inputs changes between frames.
        task_routine_override(TASK_ATTRACT, [] {});
    }
    void TearDown() override {
        bullets_clear();
        g_bullet_limit_raised_1 = 0;
        task_routine_override(TASK_ATTRACT, nullptr);
        pc_cdvd_unmount();
        pc_mode_stop_reset();
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
    }

    void boot() {
        testing::internal::CaptureStdout();
        game_boot_begin();
        for (int i = 0; i < 100 && !game_boot_frame(); ++i) sceCdSync(0);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(game_boot_frame());
    }

    // Fires `count` bullets that stay where they are (type 8 at speed 0).
    static void fill_pool(int count) {
        arcade_long_write(shooter_slot, 6, pc_arcade_address_encode(shooter_entity));
        for (int i = 0; i < count; ++i) {
            reg_a5 = shooter_slot;
            reg_a6 = shooter_entity;
            reg_d0 = 8;
            reg_d1 = 0;
            reg_d2 = (0x2000u << 16) | static_cast<std::uint32_t>(0x0800 + 32 * (i % 64));
            reg_d3 = reg_d4 = reg_d5 = 0;
            bullet_spawn256();
        }
    }

    // One game step with the bullet pool's update ahead of it, as the objects task would run
    // it; the fields it took.
    int step() {
        const std::uint64_t before = clock.sleep_count;
        bullets_update();
        game_run_frame();
        return static_cast<int>(clock.sleep_count - before);
    }

    TempFolder folder;
    ManualClock clock;
};

TEST_F(SlowdownFields, ABusyScreenTakesFourFieldsPerThreeFrames) {
    boot();
    g_stage = 0;
    g_loop = 0;
    g_stage_jump_state = 0;
    g_enemies_stopped = 0;
    g_bullets_blocked = 0;
    g_no_enemy_bullets = 0;
    g_enemy_count_second = 0;
    g_p1_hyper_active = g_p2_hyper_active = 0;
    slowdown_reset();
    bullets_clear();
    // The first raised limit lets the pool hold 110 bullets (the second loop's rule).
    g_bullet_limit_raised_1 = 1;
    g_bullet_limit_raised_2 = 0;

    // Warm up to the start of a decision cycle.
    while (g_frame_mod3 != 2) step();
    // Quiet: one field a frame.
    int fields = 0;
    for (int i = 0; i < 30; ++i) fields += step();
    EXPECT_EQ(fields, 30);

    // Stage 0's threshold is 110: 110 live bullets slow the game down.
    fill_pool(110);
    bullets_update();
    ASSERT_EQ(g_bullets_alive, 110);
    std::vector<int> per_frame;
    for (int i = 0; i < 30; ++i) per_frame.push_back(step());
    fields = 0;
    for (int f : per_frame) fields += f;
    EXPECT_EQ(fields, 40) << "4 fields per 3 frames";
    EXPECT_EQ(per_frame[0] + per_frame[1] + per_frame[2], 4);
    EXPECT_EQ(g_slowdown_budget, 4) << "the stage 0 limit";

    // The load drops below the threshold: the budget of 4 slow decisions is paid, then no more.
    bullets_clear();
    fields = 0;
    for (int i = 0; i < 12; ++i) fields += step();
    EXPECT_EQ(fields, 16);
    fields = 0;
    for (int i = 0; i < 12; ++i) fields += step();
    EXPECT_EQ(fields, 12);
}

}  // namespace slowdown_fields_test_cases
