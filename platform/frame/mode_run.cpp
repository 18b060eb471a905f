/*
 * Two helpers for a mode's run: carrying an error message across the clean-up, and tying a key to
 * window focus.
 */
#include "platform/frame/mode_run.hpp"

#include <SDL3/SDL.h>

#include "platform/pad/pad.hpp"

static_assert(SDL_SCANCODE_TAB == 43);

bool pc_mode_fail(ModeCleanUp clean_up, SDL_Renderer* renderer) {
    char* reason = SDL_strdup(SDL_GetError());
    clean_up(renderer);
    SDL_SetError("%s", reason ? reason : "");
    SDL_free(reason);
    return false;
}

bool pc_fast_forward_held(SDL_Renderer* renderer) {
    SDL_Window* focus = SDL_GetKeyboardFocus();
    // Without the first test, no focus and no window would compare equal as null.
    return focus && focus == SDL_GetRenderWindow(renderer) && pc_key_held(SDL_SCANCODE_TAB);
}
