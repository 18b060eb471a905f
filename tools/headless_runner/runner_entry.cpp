#include "tools/headless_runner/runner_entry.hpp"

#include <SDL3/SDL.h>

#include "module/frame_step.hpp"
#include "module/mode_runtime.hpp"
#include "module/quick_state.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/disc/cdvd.hpp"
#include "platform/pad/pad.hpp"
#include "platform/sound/sound_virtual.hpp"
#include "platform/frame/vblank.hpp"

namespace {

// The runner around the frame step: no events (its keys come from runner_press_key), no
// fast-forward (a scripted run steps one field per frame), and fields that take no real time.
struct RunnerHost final : FrameHost {
    bool take_events(int* /*hotkey*/) override { return true; }
    bool fast_forward() override { return false; }
    void end_field() override {
        // A read queued during the step ends before the next one, as the drive would have served
        // it within the field; waiting here keeps runs repeatable whatever the worker thread's
        // timing.
        sceCdSync(0);
        pc_sound_virtual_field();
    }
};

// Field time moves only when the pacing sleeps: no step waits.
constinit ManualClock virtual_clock;
constinit RunnerHost runner_host;

constexpr RunnerCardCalls card_calls{sceMcInit,  sceMcSync,  sceMcGetDir, sceMcMkdir,
                                     sceMcOpen,  sceMcClose, sceMcRead,   sceMcWrite};

// The run: what the module entry's frame loop keeps in locals.
constinit FrameRun run;
// The quick savestate's paths, owned here; the run points at them.
char* quick_state_module_path;
char* quick_state_file_path;

}  // namespace

RUNNER_EXPORT bool runner_start(SDL_Renderer* renderer, const char* disc_path, int mode_index) {
    run = FrameRun{renderer, &runner_host, quick_state_module_path, quick_state_file_path, mode_index};
    pc_field_clock_install(&virtual_clock);
    // Sound on the virtual device: it plays one field of audio per step, never by the wall clock.
    pc_sound_use_virtual_device(true);
    if (pc_mode_start(renderer, disc_path, mode_index)) return true;
    // No stop follows a refused start: the paths kept for the quick savestate go now.
    runner_set_quick_state(nullptr, nullptr);
    pc_field_clock_install(nullptr);
    run.renderer = nullptr;
    return false;
}

RUNNER_EXPORT void runner_set_pad(int port, std::uint16_t buttons) { pc_pad_script(port, buttons); }

RUNNER_EXPORT int runner_step() { return pc_frame_step(run); }

RUNNER_EXPORT void runner_stop() {
    pc_mode_clean_up(run.renderer);
    runner_set_quick_state(nullptr, nullptr);
    pc_field_clock_install(nullptr);
    run.renderer = nullptr;
}

RUNNER_EXPORT bool runner_booted() { return run.booted; }

RUNNER_EXPORT void runner_set_quick_state(const char* module_path, const char* quick_state_path) {
    SDL_free(quick_state_module_path);
    SDL_free(quick_state_file_path);
    quick_state_module_path = module_path ? SDL_strdup(module_path) : nullptr;
    quick_state_file_path = quick_state_path ? SDL_strdup(quick_state_path) : nullptr;
    run.module_path = quick_state_module_path;
    run.quick_state_path = quick_state_file_path;
}

RUNNER_EXPORT void runner_press_key(int scancode) {
    if (scancode == SDL_SCANCODE_F1 || scancode == SDL_SCANCODE_F2) run.hotkey = scancode;
}

RUNNER_EXPORT int runner_key_result() { return run.key_result; }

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
