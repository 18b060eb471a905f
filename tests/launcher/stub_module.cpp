// A stand-in game module for the launcher's tests, driven by environment variables:
//   STUB_LOG    file to which each call appends one line: mode, disc path, module path,
//               quick-state path, window title and window geometry
//   STUB_NEXT   the next mode per mode, "1:4,4:0" (a mode not listed returns 0)
//   STUB_FAIL   a mode in which the run fails with an SDL error
//   STUB_HOLD_MS  how long a run keeps the window, pumping its events, before it returns
// Built twice: with the export "pc_run_mode", and (STUB_WITHOUT_RUN_MODE) with another export
// only, for the launcher's installation check.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <SDL3/SDL.h>

#ifdef _WIN32
#define STUB_EXPORT extern "C" __declspec(dllexport)
#else
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#ifndef STUB_WITHOUT_RUN_MODE

namespace {

int next_mode_for(int mode) {
    const char* map = std::getenv("STUB_NEXT");
    while (map && *map) {
        char* end = nullptr;
        const long from = std::strtol(map, &end, 10);
        if (end == map || *end != ':') break;
        const char* value = end + 1;
        const long to = std::strtol(value, &end, 10);
        if (end == value) break;
        if (from == mode) return static_cast<int>(to);
        map = *end == ',' ? end + 1 : end;
    }
    return 0;
}

void log_call(SDL_Renderer* renderer, const char* disc_path, const char* module_path, const char* quick_state_path,
              int mode_index) {
    const char* log_path = std::getenv("STUB_LOG");
    if (!log_path) return;
    SDL_Window* window = SDL_GetRenderWindow(renderer);
    int x = 0, y = 0, w = 0, h = 0;
    if (window) {
        SDL_GetWindowPosition(window, &x, &y);
        SDL_GetWindowSize(window, &w, &h);
    }
    std::FILE* log = std::fopen(log_path, "a");
    if (!log) return;
    std::fprintf(log, "mode=%d|disc=%s|module=%s|quick=%s|title=%s|rect=%d %d %d %d\n", mode_index,
                 disc_path ? disc_path : "(none)", module_path ? module_path : "(none)",
                 quick_state_path ? quick_state_path : "(none)", window ? SDL_GetWindowTitle(window) : "(none)", x,
                 y, w, h);
    std::fclose(log);
}

}  // namespace

STUB_EXPORT bool pc_run_mode(SDL_Renderer* renderer, const char* disc_path, const char* module_path,
                             const char* quick_state_path, int mode_index, int* next_mode) {
    if (const char* hold = std::getenv("STUB_HOLD_MS")) {
        const Uint64 end = SDL_GetTicks() + static_cast<Uint64>(std::atoi(hold));
        while (SDL_GetTicks() < end) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
    }
    log_call(renderer, disc_path, module_path, quick_state_path, mode_index);
    const char* fail = std::getenv("STUB_FAIL");
    if (fail && std::atoi(fail) == mode_index) {
        return SDL_SetError("stub module failed in mode %d", mode_index);
    }
    *next_mode = next_mode_for(mode_index);
    return true;
}

#else

STUB_EXPORT int pc_other_entry(void) {
    return 0;
}

#endif
