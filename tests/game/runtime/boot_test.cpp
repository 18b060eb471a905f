// The boot on the game objects: the loads of the boot frames complete and the game steps begin.

#include <gtest/gtest.h>

#include <string>

#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/arcade_long.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/main.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/system.hpp"
#include "game/runtime/task.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace boot_test_cases {

// The attract task's work word as its first run finds it, 0 before it has run.
std::uint16_t attract_first_work_word;
int attract_runs;
void attract_probe() {
    if (attract_runs++ == 0) attract_first_work_word = arcade_word_read(reg_a5, 4);
}

class Boot : public testing::Test {
protected:
    void SetUp() override {
        // The boot reads the common texture and the first stage's assets from the disc.
        const std::string disc = folder.file("disc.iso");
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(test_disc::build_test_disc())));
        ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
        pc_mode_stop_reset();
        pc_field_clock_install(&clock);
        pc_field_pacing_reset();
        attract_first_work_word = 0;
        attract_runs = 0;
        task_routine_override(8, attract_probe);
    }
    void TearDown() override {
        pc_cdvd_unmount();
        pc_mode_stop_reset();
        task_routine_override(8, nullptr);
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
    }
    TempFolder folder;
    ManualClock clock;
};

TEST_F(Boot, PrintsTheSizesThenStartsAndReachesGameFrames) {
    testing::internal::CaptureStdout();
    game_boot_begin();
    const std::string out = testing::internal::GetCapturedStdout();

    std::size_t at = 0;
    for (const char* line : {"--card   size[2472]\n", "--replay size[132844]\n",
                             "--replay_data size[131816]\n", "--start--\n"}) {
        SCOPED_TRACE(line);
        const std::size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << out;
        at = found + 1;
    }
    EXPECT_EQ(g_game_mode, edition::ember ? 2 : 0);

    int boot_frames = 0;
    bool booted = false;
    while (!booted && boot_frames < 100) {
        const std::uint64_t fields_before = clock.sleep_count;
        booted = game_boot_frame();
        ++boot_frames;
        sceCdSync(0);  // the drive finishes a read within a field, as on the console
        EXPECT_GT(clock.sleep_count, fields_before) << "every boot frame waits for its field";
    }
    ASSERT_TRUE(booted);
    EXPECT_EQ(g_frame_counter, static_cast<std::uint32_t>(boot_frames));
    EXPECT_TRUE(game_boot_frame()) << "and stays booted";
    EXPECT_EQ(g_frame_counter, static_cast<std::uint32_t>(boot_frames)) << "without drawing";

    const std::uint16_t game_frame = g_game_frame;
    for (int i = 0; i < 3; ++i) game_run_frame();
    EXPECT_EQ(attract_runs, 3) << "the attract task runs once per game frame";
    EXPECT_EQ(attract_first_work_word, 17);
    EXPECT_EQ(g_game_frame, static_cast<std::uint16_t>(game_frame + 3));
    EXPECT_EQ(g_frame_counter, static_cast<std::uint32_t>(boot_frames + 3));
}

}  // namespace boot_test_cases
