// Palette banks and their conversion to colour tables: the alpha-bit rule, the table order of
// 32-colour palettes, what the flush uploads, the loads, and the stage-1 brightness pulse.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/ground.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/registers.hpp"
#include "tests/game/runtime/video/gs_memory_probe.hpp"

namespace palette_test_cases {

// Checks palettes along their whole path: a load writes a bank and raises its dirty flag,
// palette_banks_flush copies dirty banks into the graphics-side arrays and converts those into
// tables, and the probe reads the tables back from the image store. Some tests fill the
// graphics-side arrays and call an upload directly, which bypasses banks and flags. The colours
// made here from palette and entry number are distinct and have bit 15 clear, so a table shows
// both where an entry went and whether the conversion set that bit.
ArcadeColor distinct(std::size_t palette, std::size_t entry) {
    return static_cast<ArcadeColor>((palette << 5 | entry) & 0x7FFF);
}

class Palettes : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so no test reads an image store that is
    // not working.
    void SetUp() override {
        ASSERT_TRUE(probe.ready()) << SDL_GetError();
        palettes_init();
        g_stage = 1;  // no pulse unless a test asks for it
        g_scroll_line = 0;
    }
    // gtest builds a new fixture object for each test, so each test gets a probe and canvas of its
    // own.
    GsMemoryProbe probe;
};

// Table position k of a 16 x 16 table is pixel (k % 16, k / 16).
std::uint16_t table_entry(const GsImage& table, std::size_t k) {
    // Position 20, for example, is pixel (4, 1).
    return table.color_at(static_cast<std::uint32_t>(k % 16), static_cast<std::uint32_t>(k / 16));
}

TEST_F(Palettes, BackgroundTablesTakeTheAlphaRuleAndTheTableOrder) {
    for (std::size_t p = 0; p < PALETTE_COUNT; ++p) {
        for (std::size_t i = 0; i < PALETTE_COLORS; ++i) g_bg_palette[p * 32 + i] = distinct(p, i);
    }
    g_bg_palette[0] = 0x0000;       // entry 0 stored as 0: becomes opaque black
    g_bg_palette[31] = 0x0000;      // the last entry keeps its clear bit 15: transparent
    g_bg_palette[32 + 31] = 0x8123; // and a set one stays set
    bg_palette_upload();
    // The upload leaves the block address one past its last table: 0x36B0 + 32 * 4 = 0x3730, which
    // is where the sprite tables begin.
    EXPECT_EQ(g_clut_upload_cbp, 0x3730u);

    const auto images = probe.images();
    for (std::size_t p = 0; p < PALETTE_COUNT; ++p) {
        SCOPED_TRACE(p);
        const auto it = images.find(0x36B0 + 4 * static_cast<std::uint32_t>(p));
        ASSERT_NE(it, images.end());
        const GsImage& t = it->second;
        ASSERT_EQ(t.psm, gs_psm_ct16);
        ASSERT_GE(t.width, 16u);
        ASSERT_GE(t.height, 16u);
        struct Place {
            std::size_t entry, position;
        };
        // Within 32 colours, entries 8-15 and 16-23 trade places while the first and last eight
        // stay. The pairs take the edges of each group: entry 8 is found at position 16 and entry
        // 16 at position 8.
        for (const Place place : {Place{1, 1}, Place{7, 7}, Place{8, 16}, Place{15, 23}, Place{16, 8},
                                  Place{23, 15}, Place{24, 24}, Place{30, 30}}) {
            // Entries other than the last get bit 15 set on conversion. Palette 2, entry 8 is
            // stored as 0x0048 and appears as 0x8048.
            EXPECT_EQ(table_entry(t, place.position), 0x8000 | distinct(p, place.entry)) << place.entry;
        }
        if (p == 0) {
            EXPECT_EQ(table_entry(t, 0), 0x8000);
            EXPECT_EQ(table_entry(t, 31), 0x0000);
        } else if (p == 1) {
            EXPECT_EQ(table_entry(t, 31), 0x8123);
        } else {
            EXPECT_EQ(table_entry(t, 31), distinct(p, 31));
        }
        // Entries 32 and on are the staging bytes after the palette's 64: from entry 64 on, the
        // next palette's slot.
        if (p + 1 < PALETTE_COUNT) {
            // Position 64 starts a new group of 32, whose first eight are not moved, so it holds
            // entry 64 directly. The last palette has no slot after it and is left out.
            EXPECT_EQ(table_entry(t, 64), 0x8000 | distinct(p + 1, 0));
        }
    }
}

TEST_F(Palettes, SpriteAndTextTablesLandInTheirBlocks) {
    // The colour is the index itself, so palette 5, entry 16 reads 5 * 32 + 16.
    for (std::size_t i = 0; i < BANK_COLORS; ++i) g_sprite_palette[i] = static_cast<ArcadeColor>(i);
    sprite_palette_upload();
    EXPECT_EQ(g_clut_upload_cbp, 0x37B0u);
    for (std::size_t i = 0; i < TEXT_PALETTE_COUNT * TEXT_PALETTE_COLORS; ++i) g_text_palette[i] = 0x1111;
    std::memset(g_text_palette + 15 * 16, 0, 32);  // palette 15 as at start: all zero
    g_text_palette[3 * 16 + 15] = 0x8042;          // a last entry stored opaque
    g_text_palette[4 * 16 + 15] = 0x0042;          // and one stored transparent
    text_palette_upload();
    // Text tables are one block apart, not four: 0x37B0 + 16 = 0x37C0.
    EXPECT_EQ(g_clut_upload_cbp, 0x37C0u);

    const auto images = probe.images();
    const GsImage& sprite5 = images.at(0x3730 + 4 * 5);
    EXPECT_EQ(table_entry(sprite5, 8), 0x8000 | (5 * 32 + 16));
    EXPECT_EQ(table_entry(sprite5, 16), 0x8000 | (5 * 32 + 8));
    for (std::uint32_t p = 0; p < TEXT_PALETTE_COUNT; ++p) {
        SCOPED_TRACE(p);
        const GsImage& t = images.at(0x37B0 + p);
        ASSERT_EQ(t.psm, gs_psm_ct16);
        ASSERT_GE(t.width, 8u);
        // Sixteen entries in order: row 0 holds 0-7, row 1 holds 8-15.
        const std::uint16_t first = t.color_at(0, 0), fifteenth = t.color_at(6, 1), last = t.color_at(7, 1);
        if (p == 15) {
            // The alpha rule does not look at the colour, so an all-zero palette still becomes
            // opaque black except for its last entry.
            EXPECT_EQ(first, 0x8000);
            EXPECT_EQ(fifteenth, 0x8000);
            EXPECT_EQ(last, 0x0000);
        } else {
            EXPECT_EQ(first, 0x9111);
            EXPECT_EQ(fifteenth, 0x9111);
            // The last entry goes through as stored, bit 15 included, so the three cases differ
            // only in what was written.
            EXPECT_EQ(last, p == 3 ? 0x8042 : p == 4 ? 0x0042 : 0x1111);
        }
    }
}

TEST_F(Palettes, FlushUploadsDirtyBanksOnlyAndOnce) {
    std::vector<ArcadeColor> colors(32, 0x001F);
    reg_a0 = reinterpret_cast<std::uint8_t*>(colors.data());
    reg_set_w(reg_d0, 3);
    sprite_palette_load();
    // Assigning the same number of elements does not reallocate, so a0 still points at the
    // colours. The second load also relies on the first having kept a0 and d0.
    colors.assign(32, 0x03E0);
    sprite_palette_load();  // a second load in the same frame
    EXPECT_NE(fade_areas_1, 0);
    palette_banks_flush();
    EXPECT_EQ(fade_areas_1, 0);
    EXPECT_EQ(g_sprite_palette[3 * 32 + 5], 0x03E0);
    // The later load wins: 0x03E0 with bit 15 set is 0x83E0. Entry 5 is among the first eight, so
    // its position is also 5.
    EXPECT_EQ(table_entry(probe.images().at(0x3730 + 4 * 3), 5), 0x83E0);

    // A clean bank is not uploaded: a change to the graphics-side copy alone stays unseen.
    g_sprite_palette[3 * 32 + 5] = 0x7C00;
    g_bg_palette[0] = 0x7C00;
    palette_banks_flush();
    const auto images = probe.images();
    EXPECT_EQ(table_entry(images.at(0x3730 + 4 * 3), 5), 0x83E0);
    // This holds only because the fixture sets g_stage to 1; in stage 0 the pulse uploads a
    // background table without a dirty flag.
    EXPECT_EQ(images.count(0x36B0), 0u) << "the background bank was never dirty";
}

// Palette 15 of the graphics-side copy gets a marker written straight into it. A flush that copied
// sixteen palettes instead of fifteen would overwrite it.
TEST_F(Palettes, TextLoadsReachTheCopyAndPaletteFifteenIsNeverFlushed) {
    std::vector<ArcadeColor> colors(16, 0x0123);
    std::fill(g_text_palette + 15 * 16, g_text_palette + 16 * 16, ArcadeColor{0x7777});
    reg_a0 = reinterpret_cast<std::uint8_t*>(colors.data());
    reg_d0 = 0xABCD000E;  // palette 14; the high word is not part of the number
    const std::uint8_t* a0 = reg_a0;
    text_palette_load();
    EXPECT_EQ(reg_d0, 0xABCD000Eu);
    EXPECT_EQ(reg_a0, a0);
    palette_banks_flush();
    EXPECT_EQ(g_text_palette[14 * 16 + 9], 0x0123);
    EXPECT_EQ(g_text_palette[15 * 16 + 9], 0x7777);
}

TEST_F(Palettes, OutOfRangePaletteNumbersAreIgnored) {
    std::vector<ArcadeColor> colors(32, 0x1234);
    // The sprite bank is compared with a snapshot, so the test does not depend on what it holds at
    // the start.
    std::vector<ArcadeColor> sprite_before(g_palette_bank_b, g_palette_bank_b + BANK_COLORS);
    reg_a0 = reinterpret_cast<std::uint8_t*>(colors.data());
    // 32 is the first number past the sprite palettes, and 0xFFFF would pass a signed upper-bound
    // check as -1.
    for (std::uint16_t n : {32, 33, 0xFFFF}) {
        reg_set_w(reg_d0, n);
        sprite_palette_load();
    }
    // For text 15 is already out of range, as the bank holds 15 * 16 = 240 colours.
    for (std::uint16_t n : {15, 16, 0xFFFF}) {
        reg_set_w(reg_d0, n);
        text_palette_load();
    }
    EXPECT_EQ(fade_areas_1, 0);
    EXPECT_EQ(fade_areas_5, 0);
    EXPECT_TRUE(std::equal(sprite_before.begin(), sprite_before.end(), g_palette_bank_b));
    EXPECT_TRUE(std::all_of(fade_areas_4, fade_areas_4 + 240, [](ArcadeColor c) { return c == 0; }));
    // The neighbours in memory are untouched as well.
    EXPECT_TRUE(std::all_of(g_palette_bank_a, g_palette_bank_a + BANK_COLORS, [](ArcadeColor c) { return c == 0; }));
}

TEST_F(Palettes, RunAndWordCopiesLeaveTheirCursorsPastTheColours) {
    std::vector<ArcadeColor> source(40), dest(40, 0);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<ArcadeColor>(i + 1);
    reg_a0 = reinterpret_cast<std::uint8_t*>(source.data());
    reg_a1 = reinterpret_cast<std::uint8_t*>(dest.data());
    // The count is in pairs less one: 2 means three pairs, six colours. It runs down to 0xFFFF in
    // the low half and leaves 0x5555 in place.
    reg_d0 = 0x55550002;  // three pairs
    palette_run_copy();
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(source.data() + 6));
    EXPECT_EQ(reg_a1, reinterpret_cast<std::uint8_t*>(dest.data() + 6));
    EXPECT_EQ(reg_d0, 0x5555FFFFu);
    EXPECT_EQ(dest[5], 6);
    EXPECT_EQ(dest[6], 0);
    // Carries on from the cursors the run copy left and moves sixteen colours, so the destination
    // ends at 6 + 16 = 22. Element 22 must stay 0.
    palette_words_copy();
    EXPECT_EQ(reg_a1, reinterpret_cast<std::uint8_t*>(dest.data() + 22));
    EXPECT_EQ(dest[21], 22);
    EXPECT_EQ(dest[22], 0);
    EXPECT_EQ(fade_areas_1 | fade_areas_3 | fade_areas_5, 0) << "the copies raise no flag";
}

// Each five-bit channel is multiplied by the brightness, divided by 32 with the remainder dropped,
// and limited to 31. So 32 leaves a colour as it is, 20 * 23 / 32 gives 14, and 31 * 16 / 32 gives
// 15. Bit 15 does not survive.
TEST_F(Palettes, BrightnessArithmetic) {
    struct Case {
        ArcadeColor color;
        std::uint16_t brightness;
        ArcadeColor expected;
    };
    const Case cases[] = {
        {20, 60, 31},                       // 37, clamped
        {20, 23, 14},
        {20 << 5 | 20 << 10, 60, 31 << 5 | 31 << 10},
        {0x8000 | 0x1234, 32, 0x1234},      // unchanged but bit 15
        {0x7FFF, 0, 0},
        {31, 16, 15},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(arcade_color_at_brightness(c.color, c.brightness), c.expected) << c.color << " " << c.brightness;
        // The register form works on the low half of d0 only; the marker in the high half has to
        // come back.
        reg_d0 = 0xAAAA0000u | c.color;
        reg_d1 = c.brightness;
        color_at_brightness();
        EXPECT_EQ(reg_d0, 0xAAAA0000u | c.expected);
    }
}

TEST_F(Palettes, PulseRunsOnlyOverTheFirstStagesOpening) {
    struct Case {
        std::uint16_t stage, line;
        bool pulses;
    };
    // The line is compared as a signed 16-bit number, so 0xFFFF is -1 and still pulses. 303 and
    // 304 are the two sides of the limit.
    const Case cases[] = {{0, 0, true}, {0, 303, true}, {0, 304, false}, {0, 0xFFFF, true}, {1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << "," << c.line);
        // SetUp runs once per test, not once per case, so each case starts again from here.
        palettes_init();
        g_palette_pulse_brightness = 60;
        // Written straight into the bank without raising a flag, so if the copy changes, the pulse
        // did it. At brightness 60, 20 becomes 37 and is limited to 31.
        g_palette_bank_a[21 * 32 + 2] = 20;
        g_palette_bank_a[21 * 32 + 4] = 20;
        g_bg_palette[21 * 32 + 2] = 0;
        g_bg_palette[21 * 32 + 4] = 0;
        g_stage = c.stage;
        g_scroll_line = c.line;
        palette_banks_flush();
        EXPECT_EQ(g_bg_palette[21 * 32 + 2], c.pulses ? 31 : 0);
        EXPECT_EQ(g_bg_palette[21 * 32 + 4], 0) << "only colours 0-3 pulse";
        EXPECT_EQ(g_palette_bank_a[21 * 32 + 2], 20) << "the bank keeps its colour";
        // Checked only for pulsing cases, because the store still holds the table uploaded by an
        // earlier case.
        if (c.pulses) {
            EXPECT_EQ(table_entry(probe.images().at(0x36B0 + 4 * 21), 2), 0x8000 | 31);
        }
    }
}

TEST_F(Palettes, PulseBrightnessSequenceFromBoot) {
    g_stage = 0;
    g_scroll_line = 10;
    g_palette_bank_a[21 * 32] = 31;
    std::vector<std::uint16_t> seen;
    for (int frame = 0; frame < 400; ++frame) {
        // Recorded before the flush, so the first value is the starting brightness and each later
        // one is what that frame's flush works with.
        seen.push_back(g_palette_pulse_brightness);
        palette_banks_flush();
    }
    const std::vector<std::uint16_t> start(seen.begin(), seen.begin() + 6);
    EXPECT_EQ(start, (std::vector<std::uint16_t>{32, 32, 33, 33, 34, 34}));
    EXPECT_EQ(*std::max_element(seen.begin(), seen.end()), 60);
    EXPECT_EQ(*std::min_element(seen.begin(), seen.end()), 23);
    // After the first rise the pulse repeats every 148 frames.
    for (std::size_t i = 100; i + 148 < seen.size(); ++i) ASSERT_EQ(seen[i], seen[i + 148]) << i;
    // The flush applies the current brightness before stepping it, so the last recorded value is
    // the one that made this colour.
    EXPECT_EQ(g_bg_palette[21 * 32], arcade_color_at_brightness(31, seen.back()))
        << "the copy holds the colour at the brightness of the last flush";
}

}  // namespace palette_test_cases
