#pragma once
// One palette of the palette banks as the game left it, for tests that read back what a screen
// loads or fades, and one tick of a fade worked out by the fade's rule.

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

// One tick of a fade of `step` unit moves a component toward `target`: a colour equal to its
// target (bit 15 aside) is left alone; otherwise each component not at its target takes its
// direction at the start of the tick and makes `step` unit moves that way without looking at the
// target again (so it may pass it), 16 never taken (15 and 17 go to each other), a component at 17
// not moving up and one at 15 not moving down toward a target of 16, within 0 to 31; the colour is
// written back with bit 15 clear.
inline std::array<ArcadeColor, PALETTE_COLORS> fade_tick(const std::array<ArcadeColor, PALETTE_COLORS>& colours,
                                                      const std::array<ArcadeColor, PALETTE_COLORS>& targets, int step) {
    std::array<ArcadeColor, PALETTE_COLORS> next = colours;
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) {
        if ((colours[i] & 0x7FFF) == (targets[i] & 0x7FFF)) continue;
        ArcadeColor out = 0;
        for (unsigned shift = 0; shift <= 10; shift += 5) {
            int c = (colours[i] >> shift) & 31;
            const int t = (targets[i] >> shift) & 31;
            const bool up = t > c;
            for (int move = 0; move < step && t != ((colours[i] >> shift) & 31); ++move) {
                if (up) {
                    if (c == 31 || (t == 16 && c == 17)) break;
                    c = c == 15 ? 17 : c + 1;
                } else {
                    if (c == 0 || (t == 16 && c == 15)) break;
                    c = c == 17 ? 15 : c - 1;
                }
            }
            out = static_cast<ArcadeColor>(out | c << shift);
        }
        next[i] = out;
    }
    return next;
}

}  // namespace test_support
