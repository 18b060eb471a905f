/*
 * Holds one pending mode number, which taking resets to 0.
 */
#include "platform/mode.hpp"

std::int32_t requested_mode;

void game_request_mode(int mode) { requested_mode = mode; }

int game_take_mode_request() {
    const int mode = requested_mode;
    requested_mode = 0;
    return mode;
}
