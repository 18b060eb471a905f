#include "module/frame_step.hpp"

#include <SDL3/SDL.h>

#include "game/game.hpp"
#include "module/mode_runtime.hpp"
#include "platform/card/memory_card.hpp"
#include "platform/frame/mode.hpp"
#include "platform/frame/vblank.hpp"
#include "platform/gs/gs.hpp"
#include "platform/pad/pad.hpp"

int pc_frame_step(FrameRun& run) {
    pc_wait_to_poll_input(run.renderer);
    if (!run.host->take_events(&run.hotkey)) return frame_step_closed;

    const bool present = pc_frame_should_present(run.host->fast_forward());
    pc_gs_skip_window_draws(!present);
    pc_pad_capture();

    run.key_result = -1;
    char* key_error = nullptr;  // a refused key's reason, until the end of the pass
    if (!run.booted) {
        run.booted = game_boot_frame();
    } else {
        // A savestate is never taken or loaded while a card request is in flight; the key waits
        // for the card.
        if (run.hotkey != 0 && pc_mc_idle()) {
            const bool done =
                pc_mode_serve_hotkey(run.hotkey, run.module_path, run.quick_state_path, run.mode_index);
            run.key_result = done ? 1 : 0;
            run.hotkey = 0;
            if (!done) key_error = SDL_strdup(SDL_GetError());
        }
        game_run_frame();
    }
    run.host->end_field();

    int result = frame_step_failed;
    if (pc_mode_stopped()) {
        // SDL's error string may have changed since the stop: the stop's own message is reported.
        SDL_SetError("%s", pc_mode_stop_message());
    } else if (pc_gs_ok() && (!present || SDL_RenderPresent(run.renderer))) {
        // A refused key's reason outlives the rest of the pass: SDL calls that succeed may still
        // leave a message behind (the letterbox presentation does), and the runner reads the
        // key's reason after the pass.
        if (key_error) SDL_SetError("%s", key_error);
        result = game_take_mode_request();
    }
    SDL_free(key_error);
    return result;
}
