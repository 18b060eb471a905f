#include "tools/headless_runner/runner_entry.hpp"

#include <SDL3/SDL.h>

#include "game/edition/edition.hpp"
#include "game/runtime/main.hpp"
#include "platform/bgm.hpp"
#include "platform/cdvd.hpp"
#include "platform/gs.hpp"
#include "platform/memory_card.hpp"
#include "platform/mode.hpp"
#include "platform/pad.hpp"
#include "platform/sfx.hpp"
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

// The run's renderer and booted flag: the locals of the module entry's frame loop.
SDL_Renderer* run_renderer;
bool booted;

// The module entry's clean-up, in its order; each step is harmless for a service never started.
void clean_up() {
    pc_bgm_close();
    pc_mc_close_storage();
    pc_gs_skip_window_draws(false);
    pc_sfx_shutdown();
    pc_cdvd_unmount();
    pc_pad_shutdown();
    pc_gs_bind_gallery(nullptr);
    if (run_renderer) SDL_SetRenderClipRect(run_renderer, nullptr);
    pc_field_clock_install(nullptr);
    run_renderer = nullptr;
}

}  // namespace

RUNNER_EXPORT bool runner_start(SDL_Renderer* renderer, const char* disc_path, int mode_index) {
    run_renderer = renderer;
    booted = false;
    pc_field_clock_install(&virtual_clock);
#if !EMBER_EDITION
    g_ivory_crown_active = mode_index == 4 ? 1 : 0;
#else
    (void)mode_index;
#endif
    pc_pad_open_connected();
    if (!pc_cdvd_mount(disc_path) || !pc_sfx_load(disc_path) || !pc_sfx_open_device() ||
        !pc_bgm_open(disc_path)) {
        // Keep the failing service's message rather than any clean-up's.
        char* reason = SDL_strdup(SDL_GetError());
        clean_up();
        SDL_SetError("%s", reason ? reason : "");
        SDL_free(reason);
        return false;
    }
    pc_gs_bind_game(renderer);
    game_boot_begin();
    return true;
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
    if (!pc_gs_ok()) return -1;
    if (present && !SDL_RenderPresent(run_renderer)) return -1;
    return game_take_mode_request();
}

RUNNER_EXPORT void runner_stop() { clean_up(); }
