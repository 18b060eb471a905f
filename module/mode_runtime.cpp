#include "module/mode_runtime.hpp"

#include <SDL3/SDL.h>

#include "game/game.hpp"
#include "module/frame_step.hpp"
#include "platform/sound/bgm.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/mode_run.hpp"
#include "platform/pad/pad.hpp"
#include "platform/state/quick_state_services.hpp"
#include "platform/sound/sfx.hpp"
#include "platform/state/state_slot.hpp"
#include "platform/frame/vblank.hpp"

// This file is compiled with each edition's game objects, while the services it starts are
// edition-independent and live in platform_core.

std::uint64_t build;

namespace {

static_assert(SDL_SCANCODE_F1 == 58 && SDL_SCANCODE_F2 == 59);

// The player's window around the frame step: SDL's events, Tab for fast-forward, and real fields,
// in which the disc worker and the audio device keep up by themselves.
struct WindowHost final : FrameHost {
    explicit WindowHost(SDL_Renderer* window_renderer) : renderer(window_renderer) {}

    bool take_events(int* hotkey) override {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // The quit ends the run: what follows it in the queue reaches no pad.
            if (event.type == SDL_EVENT_QUIT) return false;
            if (event.type == SDL_EVENT_KEY_DOWN && !event.key.repeat &&
                (event.key.scancode == SDL_SCANCODE_F1 || event.key.scancode == SDL_SCANCODE_F2)) {
                *hotkey = event.key.scancode;
            }
            pc_pad_handle_event(&event);
        }
        return true;
    }
    bool fast_forward() override { return pc_fast_forward_held(renderer); }
    void end_field() override {}

    SDL_Renderer* renderer;
};

bool read_build_identity(const char* module_path) {
    std::size_t size = 0;
    void* bytes = SDL_LoadFile(module_path, &size);
    if (!bytes) return false;
    build = static_cast<std::uint64_t>(static_cast<std::uint32_t>(size)) << 32 | SDL_crc32(0, bytes, size);
    SDL_free(bytes);
    return true;
}

}  // namespace

// F1 saves the quick savestate, F2 loads it. A failure is only logged: play goes on.
bool pc_mode_serve_hotkey(int hotkey, const char* module_path, const char* quick_state_path, int mode_index) {
    bool done = false;
    if (!quick_state_path) {
        SDL_SetError("Could not locate the savestate directory");
    } else if (build != 0 || read_build_identity(module_path)) {
        done = hotkey == SDL_SCANCODE_F1 ? pc_game_save(quick_state_path, mode_index, build)
                                         : pc_game_load(quick_state_path, mode_index, build);
    }
    if (!done) SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Savestate: %s", SDL_GetError());
    return done;
}

// Every step is harmless for a service that never started: a failed start-up runs them all.
void pc_mode_clean_up(SDL_Renderer* renderer) {
    pc_quick_state_services_remove();
    pc_bgm_close();
    pc_mc_close_storage();
    pc_gs_skip_window_draws(false);
    pc_sfx_shutdown();
    pc_cdvd_unmount();
    pc_pad_shutdown();
    pc_gs_bind_gallery(nullptr);
    if (renderer) SDL_SetRenderClipRect(renderer, nullptr);
}

bool pc_mode_start(SDL_Renderer* renderer, const char* disc_path, int mode_index) {
    game_select_edition(mode_index);
    pc_mode_stop_reset();
    pc_pad_open_connected();
    if (!pc_cdvd_mount(disc_path) || !pc_sfx_load(disc_path) || !pc_sfx_open_device() ||
        !pc_bgm_open(disc_path)) {
        return pc_mode_fail(pc_mode_clean_up, renderer);
    }
    pc_gs_bind_game(renderer);
    // From here on the image store, the music tracks and the effect voices can be captured and
    // restored, so the quick savestate carries them.
    pc_quick_state_services_install();
    game_boot_begin();
    if (pc_mode_stopped()) {
        SDL_SetError("%s", pc_mode_stop_message());
        return pc_mode_fail(pc_mode_clean_up, renderer);
    }
    return true;
}

PC_MODULE_EXPORT bool pc_run_mode(SDL_Renderer* renderer, const char* disc_path, const char* module_path,
                                  const char* quick_state_path, int mode_index, int* next_mode) {
    *next_mode = 0;  // the launcher passes 0 already; a closed window leaves it so
    if (!pc_mode_start(renderer, disc_path, mode_index)) return false;

    WindowHost host(renderer);
    FrameRun run{renderer, &host, module_path, quick_state_path, mode_index};
    for (;;) {
        const int result = pc_frame_step(run);
        if (result == frame_step_go_on) continue;
        if (result == frame_step_failed) return pc_mode_fail(pc_mode_clean_up, renderer);
        if (result != frame_step_closed) *next_mode = result;
        pc_mode_clean_up(renderer);
        return true;
    }
}
