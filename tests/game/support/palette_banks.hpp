#pragma once
// One palette of the palette banks as the game left it, for tests that read back what a screen
// loads or fades, and the light ends of the program's neutral ramps worked out by hand.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <span>

#include "game/runtime/video/palette.hpp"

namespace test_support {

inline std::array<ArcadeColor, PALETTE_COLORS> sprite_bank_palette(std::size_t number) {
    std::array<ArcadeColor, PALETTE_COLORS> colours{};
    std::copy_n(g_palette_bank_b + number * PALETTE_COLORS, PALETTE_COLORS, colours.begin());
    return colours;
}
inline std::array<ArcadeColor, PALETTE_COLORS> bg_bank_palette(std::size_t number) {
    std::array<ArcadeColor, PALETTE_COLORS> colours{};
    std::copy_n(g_palette_bank_a + number * PALETTE_COLORS, PALETTE_COLORS, colours.begin());
    return colours;
}
inline std::array<ArcadeColor, TEXT_PALETTE_COLORS> text_bank_palette(std::size_t number) {
    std::array<ArcadeColor, TEXT_PALETTE_COLORS> colours{};
    std::copy_n(fade_areas_4 + number * TEXT_PALETTE_COLORS, TEXT_PALETTE_COLORS, colours.begin());
    return colours;
}

// Colour 30, the light end, of the neutral sprite or background palette of a number (modulo 8):
// its hue's red, green and blue levels at full brightness.
inline constexpr ArcadeColor neutral_light_end[8] = {
    0x7FFF,  // 0 grey:    31, 31, 31
    0x31DF,  // 1 red:     31, 14, 12
    0x33EC,  // 2 green:   12, 31, 12
    0x7E4C,  // 3 blue:    12, 18, 31
    0x2BBF,  // 4 yellow:  31, 29, 10
    0x7FAA,  // 5 cyan:    10, 29, 31
    0x7D9F,  // 6 magenta: 31, 12, 31
    0x22BF,  // 7 orange:  31, 21, 8
};

// Whether every colour is within `tolerance` units of its target in each component. A fade moves
// each component `step` units a tick and skips level 16: where the distance is no multiple of the
// step, the component passes its target and swings around it, at most a step away, until the
// range arrives.
inline bool palette_near(std::span<const ArcadeColor> colours, std::span<const ArcadeColor> targets,
                         int tolerance) {
    if (colours.size() != targets.size()) return false;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        for (int shift = 0; shift <= 10; shift += 5) {
            const int c = (colours[i] >> shift) & 31, t = (targets[i] >> shift) & 31;
            if (std::abs(c - t) > tolerance) return false;
        }
    }
    return true;
}

}  // namespace test_support
