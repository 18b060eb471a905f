#pragma once
// Checks of what a boss puts into the palette banks: the neutral ramps its palettes hold, and the
// fades that move whole palettes, stepped frame by frame with fades_update.
#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"

namespace boss_palette_checks {

// The light end (colour 30) of the neutral ramp of each hue, hue = palette number mod 8: grey,
// red, green, blue, yellow, cyan, magenta, orange, as red | green << 5 | blue << 10.
constexpr ArcadeColor light_end[8] = {
    31 | 31 << 5 | 31 << 10,  // grey
    31 | 14 << 5 | 12 << 10,  // red
    12 | 31 << 5 | 12 << 10,  // green
    12 | 18 << 5 | 31 << 10,  // blue
    31 | 29 << 5 | 10 << 10,  // yellow
    10 | 29 << 5 | 31 << 10,  // cyan
    31 | 12 << 5 | 31 << 10,  // magenta
    31 | 21 << 5 | 8 << 10,   // orange
};
constexpr ArcadeColor WHITE = 0x7FFF;

inline ArcadeColor* sprite_palette(std::size_t number) { return g_palette_bank_b + number * PALETTE_COLORS; }
inline ArcadeColor* background_palette(std::size_t number) { return g_palette_bank_a + number * PALETTE_COLORS; }

// A neutral ramp in the hue of palette `hue_number`: colours 0 and 31 are 0, colours 1 to 29
// visible and below the light end, colour 30 the light end.
inline void expect_neutral_ramp(const ArcadeColor* colours, std::size_t hue_number) {
    SCOPED_TRACE(::testing::Message() << "palette of hue number " << hue_number);
    EXPECT_EQ(colours[0], 0);
    EXPECT_EQ(colours[31], 0);
    EXPECT_EQ(colours[30], light_end[hue_number % 8]);
    for (std::size_t i = 1; i < 30; ++i) {
        EXPECT_NE(colours[i], 0) << "colour " << i;
        EXPECT_NE(colours[i], colours[30]) << "colour " << i;
    }
}
inline void expect_sprite_palette_neutral(std::size_t number) { expect_neutral_ramp(sprite_palette(number), number); }

inline void expect_filled(const ArcadeColor* colours, ArcadeColor colour) {
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) EXPECT_EQ(colours[i], colour) << "colour " << i;
}

inline bool any_fade_running() {
    for (const FadeSlot& slot : g_fade_slots)
        if (slot.in_use != 0) return true;
    return false;
}

// Steps the fades until colour `index` of `colours` is `target` and returns how many steps that
// took (or `limit` + 1).
inline int steps_until(const ArcadeColor* colours, std::size_t index, ArcadeColor target, int limit = 700) {
    for (int step = 0; step <= limit; ++step) {
        if (colours[index] == target) return step;
        fades_update();
    }
    return limit + 1;
}

// Steps the fades until none runs and returns how many steps that took (or `limit` + 1).
inline int steps_until_done(int limit = 700) {
    for (int step = 0; step <= limit; ++step) {
        if (!any_fade_running()) return step;
        fades_update();
    }
    return limit + 1;
}

}  // namespace boss_palette_checks
