#pragma once
// A fixture for tests that boot the game from the test disc and step whole frames as the frame
// loop runs them. mount_test_disc writes the test disc (or a copy a test changed) to the test's
// folder and mounts it, with the frame mode, a manual field clock, its pacing and both pads
// afresh; boot runs the boot to its end. TearDown lets the pads go, ends every task, unmounts
// the disc and puts the clock and pacing back; a fixture that changes more resets that first,
// then calls it.
//
//   class MyTest : public test_support::DiscBootTest {
//       void SetUp() override {
//           ASSERT_NO_FATAL_FAILURE(mount_test_disc());
//           ASSERT_NO_FATAL_FAILURE(boot());
//       }
//   };

#include <string>

#include <gtest/gtest.h>

#include "game/game.hpp"
#include "game/runtime/task.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/pad/pad.hpp"
#include "tests/support/temp_folder.hpp"
#include "tools/iso/iso_writer.hpp"
#include "tools/test_disc/test_disc.hpp"

namespace test_support {

class DiscBootTest : public testing::Test {
protected:
    // How many frames run_until runs at most.
    static constexpr int run_limit = 3000;

    void TearDown() override {
        pc_pad_script(0, 0);
        pc_pad_script(1, 0);
        task_reset_all();
        pc_cdvd_unmount();
        pc_mode_stop_reset();
        pc_field_clock_install(nullptr);
        pc_field_pacing_reset();
    }

    // Mounts the test disc as `change` leaves it, written to the test's folder as `name`.
    template <class Change>
    void mount_test_disc(Change change, const std::string& name = "disc.iso") {
        iso::Image image = test_disc::build_test_disc();
        change(image);
        const std::string disc = folder.file(name);
        ASSERT_TRUE(iso::save_file(disc, iso::build_image(image)));
        ASSERT_TRUE(pc_cdvd_mount(disc.c_str()));
        pc_mode_stop_reset();
        pc_field_clock_install(&clock);
        pc_field_pacing_reset();
        pc_pad_script(0, 0);
        pc_pad_script(1, 0);
    }
    void mount_test_disc() {
        mount_test_disc([](iso::Image&) {});
    }

    // Runs the boot on the mounted disc to its end; what it printed is kept in boot_output.
    void boot() {
        testing::internal::CaptureStdout();
        game_boot_begin();
        bool booted = false;
        for (int i = 0; i < 100 && !booted; ++i) {
            booted = game_boot_frame();
            sceCdSync(0);
        }
        boot_output = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(booted);
    }

    // One frame as the frame loop runs it: the pads, the game's frame, then its disc reads served.
    static void frame() {
        pc_pad_capture();
        game_run_frame();
        sceCdSync(0);
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames until `done` holds after one (false when run_limit frames came first).
    template <class Done>
    static bool run_until(Done done) {
        for (int i = 0; i < run_limit; ++i) {
            frame();
            if (done()) return true;
        }
        return false;
    }

    TempFolder folder;
    ManualClock clock;
    std::string boot_output;
};

}  // namespace test_support
