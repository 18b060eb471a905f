#include "tools/headless_runner/runner_entry.hpp"

#include <SDL3/SDL.h>

#include "game/runtime/main.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/gs/gs.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/frame/mode.hpp"
#include "module/mode_runtime.hpp"
#include "platform/pad/pad.hpp"
#include "module/quick_state.hpp"
#include "platform/sound/sound_virtual.hpp"
#include "platform/frame/vblank.hpp"

namespace {

// Field time moves only when the pacing sleeps: no step waits.
constinit ManualClock virtual_clock;

constexpr RunnerCardCalls card_calls{sceMcInit,  sceMcSync,  sceMcGetDir, sceMcMkdir,
                                     sceMcOpen,  sceMcClose, sceMcRead,   sceMcWrite};

// The run's renderer and booted flag: the locals of the module entry's frame loop.
SDL_Renderer* run_renderer;
bool booted;
int run_mode_index;
// The quick savestate: the key waiting to be served, the last step's outcome and the paths.
int pending_key;
int key_result = -1;
char* key_error;  // a refused key's reason, until the end of its step
char* quick_state_module_path;
char* quick_state_file_path;

}  // namespace

RUNNER_EXPORT bool runner_start(SDL_Renderer* renderer, const char* disc_path, int mode_index) {
    run_renderer = renderer;
    booted = false;
    run_mode_index = mode_index;
    pending_key = 0;
    key_result = -1;
    pc_field_clock_install(&virtual_clock);
    // Sound on the virtual device: it plays one field of audio per step, never by the wall clock.
    pc_sound_use_virtual_device(true);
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
    key_result = -1;
    SDL_free(key_error);
    key_error = nullptr;
    if (!booted) {
        booted = game_boot_frame();
    } else {
        if (pending_key != 0 && pc_mc_idle()) {
            key_result = pc_mode_serve_hotkey(pending_key, quick_state_module_path, quick_state_file_path,
                                              run_mode_index) ? 1 : 0;
            pending_key = 0;
            if (key_result == 0) key_error = SDL_strdup(SDL_GetError());
        }
        game_run_frame();
    }
    // A read queued during the step ends before the next one, as the drive would have served it
    // within the field; waiting here keeps runs repeatable whatever the worker thread's timing.
    sceCdSync(0);
    pc_sound_virtual_field();
    if (pc_mode_stopped()) {
        SDL_SetError("%s", pc_mode_stop_message());
        return -1;
    }
    if (!pc_gs_ok()) return -1;
    if (present && !SDL_RenderPresent(run_renderer)) return -1;
    if (key_error) {
        // A refused key's reason outlives the rest of the step: SDL calls that succeed may still
        // leave a message behind (the letterbox presentation does), and the caller reads the
        // key's reason after the step.
        SDL_SetError("%s", key_error);
        SDL_free(key_error);
        key_error = nullptr;
    }
    return game_take_mode_request();
}

RUNNER_EXPORT void runner_stop() {
    pc_mode_clean_up(run_renderer);
    runner_set_quick_state(nullptr, nullptr);
    SDL_free(key_error);
    key_error = nullptr;
    pc_field_clock_install(nullptr);
    run_renderer = nullptr;
}

RUNNER_EXPORT bool runner_booted() { return booted; }

RUNNER_EXPORT void runner_set_quick_state(const char* module_path, const char* quick_state_path) {
    SDL_free(quick_state_module_path);
    SDL_free(quick_state_file_path);
    quick_state_module_path = module_path ? SDL_strdup(module_path) : nullptr;
    quick_state_file_path = quick_state_path ? SDL_strdup(quick_state_path) : nullptr;
}

RUNNER_EXPORT void runner_press_key(int scancode) {
    if (scancode == SDL_SCANCODE_F1 || scancode == SDL_SCANCODE_F2) pending_key = scancode;
}

RUNNER_EXPORT int runner_key_result() { return key_result; }

RUNNER_EXPORT bool runner_state_digest(std::uint64_t* digest) {
    SDL_IOStream* stream = pc_snapshot_capture();
    if (!stream) return false;
    std::size_t size = 0;
    const std::uint8_t* bytes = pc_snapshot_bytes(stream, &size);
    std::uint64_t hash = 0xCBF29CE484222325u;
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3u;
    SDL_CloseIO(stream);
    *digest = hash;
    return true;
}

RUNNER_EXPORT const RunnerCardCalls* runner_card_calls() { return &card_calls; }
