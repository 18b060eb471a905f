#include "tools/headless_runner/runner_entry.hpp"

#include <SDL3/SDL.h>

#include "game/runtime/main.hpp"
#include "platform/gs.hpp"
#include "platform/memory_card.hpp"
#include "platform/mode.hpp"
#include "platform/mode_runtime.hpp"
#include "platform/pad.hpp"
#include "platform/vblank.hpp"

namespace {

// Field time that moves only when the pacing sleeps, and then at once: every field lasts exactly
// its length and no step waits. The start is any fixed time; runs are compared with each other.
struct VirtualFieldClock final : FieldClock {
    std::uint64_t time_ns = 1'000'000'000;
    std::uint64_t now_ns() override { return time_ns; }
    void sleep_ns(std::uint64_t duration) override { time_ns += duration; }
};

constinit VirtualFieldClock virtual_clock;

constexpr RunnerCardCalls card_calls{sceMcInit,  sceMcSync,  sceMcGetDir, sceMcMkdir,
                                     sceMcOpen,  sceMcClose, sceMcRead,   sceMcWrite};

// The run's renderer and booted flag: the locals of the module entry's frame loop.
SDL_Renderer* run_renderer;
bool booted;

}  // namespace

RUNNER_EXPORT bool runner_start(SDL_Renderer* renderer, const char* disc_path, int mode_index) {
    run_renderer = renderer;
    booted = false;
    pc_field_clock_install(&virtual_clock);
    if (pc_mode_start(renderer, disc_path, mode_index)) return true;
    pc_field_clock_install(nullptr);
    run_renderer = nullptr;
    return false;
}

RUNNER_EXPORT void runner_set_pad(int port, std::uint16_t buttons) { pc_pad_script(port, buttons); }

RUNNER_EXPORT int runner_step() {
    pc_wait_to_poll_input(run_renderer);
    // Fast-forward stays off: a scripted run steps one field per frame.
    const bool present = pc_frame_should_present(false);
    pc_gs_skip_window_draws(!present);
    pc_pad_capture();
    if (!booted) {
        booted = game_boot_frame();
    } else {
        game_run_frame();
    }
    if (pc_mode_stopped()) {
        SDL_SetError("%s", pc_mode_stop_message());
        return -1;
    }
    if (!pc_gs_ok()) return -1;
    if (present && !SDL_RenderPresent(run_renderer)) return -1;
    return game_take_mode_request();
}

RUNNER_EXPORT void runner_stop() {
    pc_mode_clean_up(run_renderer);
    pc_field_clock_install(nullptr);
    run_renderer = nullptr;
}

RUNNER_EXPORT bool runner_booted() { return booted; }

RUNNER_EXPORT const RunnerCardCalls* runner_card_calls() { return &card_calls; }
