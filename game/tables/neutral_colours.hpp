#pragma once
// The program's own neutral colours, for every colour table whose real colours are unknown to
// this program. A table filled from here keeps its shape, count and place; only its values come
// from these ramps, so that a player sees what is drawn with it:
// - colour 0 and the last colour of a palette are 0x0000. The colour tables' conversion keeps the
//   last colour's stored alpha bit, so a stored 0x0000 there is transparent as on the console;
//   colour 0 stays the dark colour a stored 0x0000 gives;
// - a text palette is a light ramp, readable on a dark screen;
// - a sprite or background palette is a ramp from dark to light in a hue taken from its number, so
//   that the ship, the enemies, the bullets and the ground differ.
// The number is the palette slot the table is loaded into where one is known, any other fixed
// number of the table's owner where not. Colours the game computes or loads at run time (fades,
// flashes, loaded pictures) act on these as on any colours.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "game/runtime/video/palette.hpp"

// The hues, one per palette number modulo their count: red, green and blue levels out of 31 at
// the ramp's light end.
inline constexpr std::size_t NEUTRAL_HUE_COUNT = 8;
struct NeutralHue {
    std::uint8_t red, green, blue;
};
inline constexpr std::array<NeutralHue, NEUTRAL_HUE_COUNT> neutral_hues{{
    {31, 31, 31},  // grey
    {31, 14, 12},  // red
    {12, 31, 12},  // green
    {12, 18, 31},  // blue
    {31, 29, 10},  // yellow
    {10, 29, 31},  // cyan
    {31, 12, 31},  // magenta
    {31, 21, 8},   // orange
}};

// Colour `index` of a ramp of `count` colours in hue `number`: colour 0 and colour count - 1 are
// 0x0000; the colours between climb from `low_level` to 31 (levels out of 31), each component the
// hue's component at that level.
constexpr ArcadeColor neutral_ramp_colour(unsigned number, std::size_t index, std::size_t count,
                                          unsigned low_level) {
    if (index == 0 || index + 1 >= count) return 0;
    const NeutralHue hue = neutral_hues[number % NEUTRAL_HUE_COUNT];
    const std::size_t steps = count > 3 ? count - 3 : 1;
    const unsigned level = low_level + static_cast<unsigned>((31 - low_level) * (index - 1) / steps);
    const auto scale = [level](unsigned c) { return c * level / 31; };
    return static_cast<ArcadeColor>(scale(hue.red) | scale(hue.green) << 5 | scale(hue.blue) << 10);
}

// The dark end of a sprite or background ramp and the light end's start of a text ramp.
inline constexpr unsigned NEUTRAL_DARK_LEVEL = 8;
inline constexpr unsigned NEUTRAL_TEXT_LEVEL = 18;

// A sprite or background palette of N colours (32 as a rule; 16 for the 16-colour tables).
template <std::size_t N = PALETTE_COLORS>
constexpr std::array<ArcadeColor, N> neutral_palette(unsigned number) {
    std::array<ArcadeColor, N> colours{};
    for (std::size_t i = 0; i < N; ++i) colours[i] = neutral_ramp_colour(number, i, N, NEUTRAL_DARK_LEVEL);
    return colours;
}

// A text palette: a light ramp, its hue a tint taken from its number (mixed half with white).
constexpr std::array<ArcadeColor, TEXT_PALETTE_COLORS> neutral_text_palette(unsigned number) {
    std::array<ArcadeColor, TEXT_PALETTE_COLORS> colours{};
    const NeutralHue hue = neutral_hues[number % NEUTRAL_HUE_COUNT];
    for (std::size_t i = 1; i + 1 < TEXT_PALETTE_COLORS; ++i) {
        const unsigned level = NEUTRAL_TEXT_LEVEL + (31 - NEUTRAL_TEXT_LEVEL) * static_cast<unsigned>(i - 1) /
                                                        static_cast<unsigned>(TEXT_PALETTE_COLORS - 3);
        const auto tint = [level](unsigned c) { return (c + 31) / 2 * level / 31; };
        colours[i] = static_cast<ArcadeColor>(tint(hue.red) | tint(hue.green) << 5 | tint(hue.blue) << 10);
    }
    return colours;
}

// `count` palettes of N colours, numbered from `first_number` on.
template <std::size_t N, std::size_t Count>
constexpr std::array<std::array<ArcadeColor, N>, Count> neutral_palettes(unsigned first_number) {
    std::array<std::array<ArcadeColor, N>, Count> palettes{};
    for (std::size_t p = 0; p < Count; ++p) palettes[p] = neutral_palette<N>(first_number + static_cast<unsigned>(p));
    return palettes;
}

// Writes palette `number`'s N colours into a table kept as 16-bit words (a record with a palette
// inside it), from word `first` on.
template <std::size_t N = PALETTE_COLORS, std::size_t Words>
constexpr void neutral_palette_put(std::array<std::uint16_t, Words>& words, std::size_t first, unsigned number) {
    static_assert(N <= Words);
    const std::array<ArcadeColor, N> colours = neutral_palette<N>(number);
    for (std::size_t i = 0; i < N; ++i) words.at(first + i) = colours[i];
}

// The lists of the colour tables filled from here, one per subsystem: each table's name and its
// colours (a record's palettes are listed one by one). A test reads them; nothing in the game does.
struct NeutralColourTable {
    std::string_view name;
    std::span<const ArcadeColor> colours;
};
using NeutralColourList = std::span<const NeutralColourTable>;
NeutralColourList neutral_colour_tables_runtime();   // neutral_colours_runtime.cpp
NeutralColourList neutral_colour_tables_frontend();  // neutral_colours_frontend.cpp
NeutralColourList neutral_colour_tables_menus();     // neutral_colours_menus.cpp
NeutralColourList neutral_colour_tables_play();      // neutral_colours_play.cpp
NeutralColourList neutral_colour_tables_enemies();   // neutral_colours_enemies.cpp
NeutralColourList neutral_colour_tables_bosses();    // neutral_colours_bosses.cpp
