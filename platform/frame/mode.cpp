/*
 * Holds a pending mode number that taking it clears, and a stop flag with its own copy of the
 * first message, kept until the reset.
 */
#include "platform/frame/mode.hpp"

#include <SDL3/SDL.h>

std::int32_t requested_mode;

namespace {

bool stopped;
char stop_message[512];

}  // namespace

void game_request_mode(int mode) { requested_mode = mode; }

int game_take_mode_request() {
    const int mode = requested_mode;
    requested_mode = 0;
    return mode;
}

void pc_mode_stop(const char* message) {
    if (stopped) return;
    stopped = true;
    // A longer message is cut to 511 bytes plus the NUL.
    SDL_strlcpy(stop_message, message ? message : "The game stopped", sizeof stop_message);
    SDL_SetError("%s", stop_message);
}

bool pc_mode_stopped() { return stopped; }

const char* pc_mode_stop_message() { return stop_message; }

void pc_mode_stop_reset() {
    stopped = false;
    stop_message[0] = '\0';
}
