// The platform entry point: SDL's application runner calls SDL_main. Built three times, as
// `launcher`, `ember-launcher` and `album-launcher`, which differ only in their first mode.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

#include "launcher/console.hpp"
#include "launcher/desktop.hpp"

#ifndef ILKROVAN_FIRST_MODE
#error "ILKROVAN_FIRST_MODE must give the program's first mode"
#endif
static_assert(ILKROVAN_FIRST_MODE >= 1 && ILKROVAN_FIRST_MODE < mode_count);

int SDL_main(int argc, char* argv[]) {
    return launcher_main(argc, argv, ILKROVAN_FIRST_MODE);
}

int main(int argc, char* argv[]) {
    launcher_console_attach();
#ifdef SDL_PLATFORM_WINDOWS
    // SDL takes the command line from the system, already in UTF-8.
    (void)argc;
    (void)argv;
    return SDL_RunApp(0, nullptr, SDL_main, nullptr);
#else
    return SDL_RunApp(argc, argv, SDL_main, nullptr);
#endif
}
