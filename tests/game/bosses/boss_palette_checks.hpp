#pragma once
// Checks of what a boss puts into the palette banks: which table each loaded palette holds, with
// the banks filled beforehand by a colour no table holds so that a palette left alone shows, and
// the fades that move whole palettes, stepped frame by frame with fades_update.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>

#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "tests/game/support/palette_banks.hpp"

namespace boss_palette_checks {

constexpr ArcadeColor WHITE = 0x7FFF;
// The fill: a palette that still holds it was not loaded.
constexpr ArcadeColor UNTOUCHED = 0x5A5A;

inline ArcadeColor* sprite_palette(std::size_t number) { return g_palette_bank_b + number * PALETTE_COLORS; }
inline ArcadeColor* background_palette(std::size_t number) { return g_palette_bank_a + number * PALETTE_COLORS; }

inline void fill_sprite_bank() { std::fill_n(g_palette_bank_b, PALETTE_COUNT * PALETTE_COLORS, UNTOUCHED); }
inline void fill_background_bank() { std::fill_n(g_palette_bank_a, PALETTE_COUNT * PALETTE_COLORS, UNTOUCHED); }

// Whether `colours` hold the 32 colours of `table`; a failure names the first colour that differs.
template <typename Table>
::testing::AssertionResult holds(const ArcadeColor* colours, const Table& table) {
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i)
        if (colours[i] != table[i])
            return ::testing::AssertionFailure() << "colour " << i << ": 0x" << std::hex << colours[i]
                                                 << ", the table's 0x" << table[i] << std::dec;
    return ::testing::AssertionSuccess();
}

// A table tells a loaded palette apart only where it is not the fill throughout.
template <typename Table>
::testing::AssertionResult differs_from_fill(const Table& table) {
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i)
        if (table[i] != UNTOUCHED) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the table holds the fill throughout";
}

// Whether palette `number` of `bank` was not loaded: it still holds the fill.
inline ::testing::AssertionResult untouched(const ArcadeColor* bank, std::size_t number) {
    const ArcadeColor* colours = bank + number * PALETTE_COLORS;
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i)
        if (colours[i] != UNTOUCHED)
            return ::testing::AssertionFailure() << "palette " << number << " colour " << i << " changed";
    return ::testing::AssertionSuccess();
}

// Every palette of `bank` but those in `loaded` still holds the fill.
inline void expect_others_untouched(const ArcadeColor* bank, std::initializer_list<std::size_t> loaded) {
    for (std::size_t n = 0; n < PALETTE_COUNT; ++n)
        if (std::find(loaded.begin(), loaded.end(), n) == loaded.end()) {
            EXPECT_TRUE(untouched(bank, n));
        }
}

// Where a fade from white toward `table` ends: a fade never takes level 16, so a component whose
// target is 16 stops at 17; worked out by the fade's rule, one unit a tick for 31 ticks and more.
template <typename Table>
std::array<ArcadeColor, PALETTE_COLORS> faded_from_white(const Table& table) {
    std::array<ArcadeColor, PALETTE_COLORS> colours{}, target{};
    colours.fill(WHITE);
    std::copy_n(table.begin(), PALETTE_COLORS, target.begin());
    for (int tick = 0; tick < 40; ++tick) colours = test_support::fade_tick(colours, target, 1);
    return colours;
}

// The 32 colours palette `colours` holds now, to compare with after a fade back.
inline std::array<ArcadeColor, PALETTE_COLORS> snapshot(const ArcadeColor* colours) {
    std::array<ArcadeColor, PALETTE_COLORS> kept{};
    std::copy_n(colours, PALETTE_COLORS, kept.begin());
    return kept;
}

inline void expect_filled(const ArcadeColor* colours, ArcadeColor colour) {
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i) EXPECT_EQ(colours[i], colour) << "colour " << i;
}

inline bool any_fade_running() {
    for (const FadeSlot& slot : g_fade_slots)
        if (slot.in_use != 0) return true;
    return false;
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
