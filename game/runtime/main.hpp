#pragma once
// The game's side of the frame loop: the one-time boot, the boot frames, one game step per
// field (declared for the host in game/game.hpp), and the request to hand over to another mode.

#include <cstdint>

#include "game/game.hpp"

// Phase of the boot frames: 0 font, 1 sprite headers, 2 sprite pixels, 3 first stage's assets,
// 4 waiting for the loading notice to close, 5 booted.
extern std::int32_t boot_phase;

// The input of the last unpaused frame: the previous and pressed words of both players and the two
// arcade input port bytes, saved by every unpaused step and put back when a pause ends, so that no
// press made in the pause menu reaches the game.
struct InputCopy {
    std::uint16_t p1_previous, p2_previous, p1_pressed, p2_pressed;
    std::uint8_t ports[2];
};
extern InputCopy g_input_copy;

// Asks the module loop for another mode, taken after the current frame has been presented.
// play-mode: 0 -> mode 3 (the gallery), 1 -> mode 2 (ember-mode), 3 -> mode 4 (the Ivory Crown
// edition), anything else -> mode 1. ember-mode never asks for mode 4: 3 gives mode 1 there.
// Returns 0.
int executable_launch(int index);
