#include "platform/state_slot.hpp"

#include <SDL3/SDL.h>

// The game state cannot be captured yet: both directions refuse with a message that the frame
// loop logs, and play goes on.

bool pc_game_save(const char* /*path*/, int /*mode*/, std::uint64_t /*build*/) {
    return SDL_SetError("Quick savestates are not available in this build");
}

bool pc_game_load(const char* /*path*/, int /*mode*/, std::uint64_t /*build*/) {
    return SDL_SetError("Quick savestates are not available in this build");
}
