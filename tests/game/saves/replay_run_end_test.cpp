// The end of a played part in the replay task: the start scores are kept, the next part is looked
// up on the disc the replay came from, and without one (or after a take-over) playback leaves for
// the exit screen.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/frontend/attract.hpp"
#include "game/frontend/continue.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/card_screens.hpp"
#include "game/saves/replay.hpp"
#include "game/saves/replay_slots.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace replay_run_end_test_cases {

class ReplayRunEnd : public GameFixture {
protected:
    void TearDown() override {
        test_support::GameStart clean;
        task_reset_all();
        replay_slot_infos_clear();
        std::memset(pc_loaded_replay_id, 0, sizeof pc_loaded_replay_id);
        g_replay_slots_from_disc = 0;
        g_replay_save_prompt_step = 0;
        g_replay_save_prompt_active = 0;
        g_replay_watch_after_run = 0;
        g_replay_taken_over = 0;
        g_replay_mode = 0;
        g_replay_start_p1_score = g_replay_start_p2_score = 0;
        g_replay_start_p1_score_digits = g_replay_start_p2_score_digits = 0;
        g_replay_start_p1_score_billions = g_replay_start_p2_score_billions = 0;
    }
    // Frames until the replay task is asked to start at the exit screen; the frames taken, or -1.
    int frames_until_exit(int limit) {
        for (int i = 1; i <= limit; ++i) {
            frame();
            for (const TaskSlot& request : start_requests) {
                if ((request.type & 0xFF) == 20 && arcade_byte_read(&request, 5) == REPLAY_SCREEN_EXIT) return i;
            }
        }
        return -1;
    }
};

TEST_F(ReplayRunEnd, APartWithoutANextPartLeavesForTheExitScreen) {
    for (const bool taken_over : {false, true}) {
        SCOPED_TRACE(taken_over ? "taken over" : "played to its end");
        start_game(2, 4);
        frames(5);
        g_replay_mode = 2;
        g_replay_taken_over = taken_over ? 1 : 0;
        g_replay_slots_from_disc = 1;
        replay_slot_infos_clear();
        const std::uint8_t id[8] = {1, 2, 3, 4, 5, 0, 0, 0};
        std::memcpy(pc_loaded_replay_id, id, sizeof id);
        g_p1_score = 123456;
        testing::internal::CaptureStdout();
        replay_start_run_end();
        EXPECT_EQ(g_replay_start_p1_score, 123456u) << "the start scores of the next part";
        const int taken = frames_until_exit(20);
        testing::internal::GetCapturedStdout();
        EXPECT_GT(taken, 0);
        EXPECT_EQ(g_replay_watch_after_run, 0);
        EXPECT_EQ(g_replay_save_prompt_step, 0u);
        EXPECT_EQ(g_replay_save_prompt_active, 0);
        EXPECT_EQ(pc_loaded_replay_id[SESSION_DATE_PART], taken_over ? 0 : 1) << "the look-up advances the part";
        task_reset_all();
    }
}

// A playback's start gives the recorded side (player 2 when player 1 has no doll in the header)
// nine continues and the other none; the first edition's attract demo keeps the counts it had.
TEST_F(ReplayRunEnd, APlaybackStartGivesTheRecordedSideNineContinues) {
    struct Case {
        const char* name;
        std::uint16_t p1_doll;
        std::uint8_t attract_demo;
        std::uint16_t p1, p2;
    };
    const Case cases[] = {
        {"player 1 recorded", 3, 0, 9, 0},
        {"player 2 recorded", 255, 0, 0, 9},
        {"attract demo, player 1 recorded", 3, 1, edition::ember ? 9 : 5, edition::ember ? 0 : 5},
        {"attract demo, player 2 recorded", 255, 1, edition::ember ? 0 : 5, edition::ember ? 9 : 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        task_reset_all();
        std::memset(pc_replay, 0, REPLAY_IMAGE_SNAPSHOT + REPLAY_SNAPSHOT_BYTES);
        replay_image_word_set(pc_replay, rh::p1_doll, c.p1_doll);
        replay_image_word_set(pc_replay, rh::stage, 1);
        TaskSlot slot{};
        reg_a5 = reinterpret_cast<std::uint8_t*>(&slot);
        g_attract_demo = c.attract_demo;
        g_p1_continue_count = g_p2_continue_count = 5;
        replay_playback_begin();
        EXPECT_EQ(g_p1_continue_count, c.p1);
        EXPECT_EQ(g_p2_continue_count, c.p2);
    }
    g_attract_demo = 0;
    g_p1_continue_count = g_p2_continue_count = 0;
    std::memset(pc_replay, 0, sizeof pc_replay);
    replay_header_clear();
}

}  // namespace replay_run_end_test_cases
