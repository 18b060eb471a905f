#pragma once
// The operator test mode's starter. Nothing in the game starts task type 16 (a cabinet's test
// switch would; this system has none), so this test-only starter does what such a switch would
// do: every task ends, and the test mode starts alone with its phase byte 0.
//
// It also arms the replay input filter (buffer state 2, no recording or playback, no practice
// run): in the idle state 0 that the boot leaves, the filter blanks the direction and button bits
// of both input words every frame, so the test screens would see no input at all.
//
//   test_support::test_mode_start();   // after the boot; the next frame is the task's first

#include <cstdint>
#include <cstring>

#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/saves/replay.hpp"

namespace test_support {

inline constexpr std::uint16_t TASK_TEST_MODE = 16;
inline constexpr std::uint8_t REPLAY_BUFFER_ARMED = 2;

// out: the test mode's start request (its step and work area zero).
inline TaskSlot* test_mode_start() {
    task_reset_all();
    g_replay_mode = 0;
    g_simulation_active = 0;
    g_replay_buffer_state = REPLAY_BUFFER_ARMED;
    reg_set_w(reg_d0, TASK_TEST_MODE);
    task_start();
    auto* request = reinterpret_cast<TaskSlot*>(reg_a0);
    request->step = 0;
    std::memset(request->work, 0, sizeof request->work);
    return request;
}

}  // namespace test_support
