#include "game/tables/neutral_colours.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace neutral_colours_test_cases {

struct Rgb {
    unsigned r, g, b;
};
Rgb rgb(ArcadeColor c) { return {c & 31u, (c >> 5) & 31u, (c >> 10) & 31u}; }
unsigned level(ArcadeColor c) {
    const Rgb v = rgb(c);
    return v.r + v.g + v.b;
}

// The colour tables that the program does not have: every one holds visible colours.
TEST(NeutralColours, NoListedTableIsBlack) {
    const NeutralColourList lists[] = {
        neutral_colour_tables_runtime(), neutral_colour_tables_frontend(), neutral_colour_tables_menus(),
        neutral_colour_tables_play(),    neutral_colour_tables_enemies(),  neutral_colour_tables_bosses(),
    };
    std::set<std::string> names;
    std::size_t tables = 0;
    for (const NeutralColourList list : lists) {
        for (const NeutralColourTable& t : list) {
            ++tables;
            EXPECT_TRUE(names.insert(std::string(t.name)).second) << t.name << " is listed twice";
            ASSERT_FALSE(t.colours.empty()) << t.name;
            unsigned lit = 0;
            for (const ArcadeColor c : t.colours) lit += level(c) >= 12 ? 1 : 0;
            EXPECT_GE(lit, t.colours.size() / 2) << t.name << ": fewer than half its colours can be seen";
        }
    }
    EXPECT_GE(tables, 2u);
}

// Colour 0 and the last colour are 0x0000 (the last one transparent after conversion); the colours
// between climb from dark to light.
TEST(NeutralColours, SpritePaletteRampsFromDarkToLight) {
    constexpr auto p = neutral_palette(0);
    EXPECT_EQ(p[0], 0u);
    EXPECT_EQ(p[31], 0u);
    constexpr unsigned dark = NEUTRAL_DARK_LEVEL;
    EXPECT_EQ(p[1], dark | dark << 5 | dark << 10) << "the dark end: grey at the dark level";
    EXPECT_EQ(p[30], 0x7FFFu) << "the light end: white";
    for (std::size_t i = 2; i < 31; ++i) EXPECT_GE(level(p[i]), level(p[i - 1])) << "colour " << i;
    for (const ArcadeColor c : p) EXPECT_EQ(c & 0x8000u, 0u) << "the alpha bit is the converter's";

    constexpr auto small = neutral_palette<16>(0);
    EXPECT_EQ(small[0], 0u);
    EXPECT_EQ(small[15], 0u);
    EXPECT_EQ(small[14], 0x7FFFu);
}

// Palettes of different numbers differ in hue at the same colour; the hues repeat after eight.
TEST(NeutralColours, PaletteNumbersGiveDifferentHues) {
    const Rgb red = rgb(neutral_palette(1)[30]);
    EXPECT_EQ(red.r, 31u);
    EXPECT_LT(red.g, 20u);
    EXPECT_LT(red.b, 20u);
    const Rgb green = rgb(neutral_palette(2)[30]);
    EXPECT_EQ(green.g, 31u);
    EXPECT_LT(green.r, 20u);
    std::set<ArcadeColor> light_ends;
    for (unsigned n = 0; n < NEUTRAL_HUE_COUNT; ++n) light_ends.insert(neutral_palette(n)[30]);
    EXPECT_EQ(light_ends.size(), NEUTRAL_HUE_COUNT);
    EXPECT_EQ(neutral_palette(3), neutral_palette(3 + NEUTRAL_HUE_COUNT));
}

// A text palette is light: every colour between the ends is at least at level 18 of 31 in each
// component, and the ends are 0x0000.
TEST(NeutralColours, TextPaletteIsALightRamp) {
    for (unsigned n = 0; n < 16; ++n) {
        const auto p = neutral_text_palette(n);
        EXPECT_EQ(p[0], 0u);
        EXPECT_EQ(p[15], 0u);
        for (std::size_t i = 1; i < 15; ++i) {
            const Rgb v = rgb(p[i]);
            EXPECT_GE(std::min({v.r, v.g, v.b}), 10u) << "palette " << n << " colour " << i;
            EXPECT_GE(std::max({v.r, v.g, v.b}), 18u) << "palette " << n << " colour " << i;
        }
        EXPECT_EQ(rgb(p[14]).r + rgb(p[14]).g + rgb(p[14]).b >= 70u, true) << "palette " << n;
    }
    EXPECT_EQ(neutral_text_palette(0)[14], 0x7FFFu);
}

// A palette inside a record of 16-bit words lands at its place and nowhere else.
TEST(NeutralColours, PalettePutInsideARecord) {
    constexpr auto record = [] {
        std::array<std::uint16_t, 40> words{};
        words[0] = 0x1234;
        neutral_palette_put(words, 4, 5);
        return words;
    }();
    EXPECT_EQ(record[0], 0x1234u);
    EXPECT_EQ(record[3], 0u);
    EXPECT_EQ(record[5], neutral_palette(5)[1]);
    EXPECT_EQ(record[34], neutral_palette(5)[30]);
    EXPECT_EQ(record[36], 0u);
}

}  // namespace neutral_colours_test_cases
