#pragma once
// The warning sign (kind 49): the animated placard in the middle of the screen with the warning
// voice and the warning sounds; no hit box. Kind routines: reg_a5 = the slot, reg_a6 = the
// entity (enemies.hpp).

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/runtime/arcade_long.hpp"

inline constexpr std::size_t WARNING_SIGN_FRAMES = 70;

// A frame of the placard: sprite code (ArcadeLong), duration in frame steps, a word nothing reads.
struct WarningSignFrame {
    ArcadeLong code;
    std::uint16_t duration;
    std::uint16_t unused;
};
static_assert(sizeof(WarningSignFrame) == 8);
extern const std::array<WarningSignFrame, WARNING_SIGN_FRAMES> warning_sign_frames;
// The placard's own 32 colours, loaded into the stage's palette at the start.
extern const std::array<std::uint16_t, 32> warning_sign_start_table;
extern const std::array<std::uint16_t, 5> warning_sign_palette_numbers;
extern const std::array<std::uint16_t, 5> warning_sign_second_palette_numbers;

void warning_sign_first();
void warning_sign_start();
void warning_sign();
// The frame step alone: reg_a5 slot, reg_a6 entity: the sprite code and the frame timer from the
// entry at the frame index.
void warning_sign_set_frame();
