// The warning sign placed through a spawn list: its life, its frames, its sounds and its place.
#include "game/enemies/warning_sign.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/ground.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/video/sprite_queue.hpp"
#include "tests/game/support/enemy_scenario.hpp"
#include "tests/game/support/sprite_capture.hpp"

namespace warning_sign_test_cases {

using test_support::EnemyScenario;

constexpr std::uint8_t WARNING_SIGN = 49;

std::vector<SoundCommand> commands_of(Routine routine) {
    SoundCommandRecorder r;
    r.install();
    routine();
    SoundCommandRecorder::uninstall();
    return r.take();
}

// The voice at the start, then a warning sound on the first frame and every 65 frames: four of
// the five fit in the 209 frames the sign lives; the frames run 0 to 36, 32 to 36 six more times
// and 32 to 69, two frames each.
TEST(WarningSign, LivesTwoHundredNineFramesWithVoiceAndFourSounds) {
    const auto voice = commands_of(voice_warning);
    const auto sound = commands_of(sfx_warning);
    ASSERT_FALSE(voice.empty());
    ASSERT_FALSE(sound.empty());
    EnemyScenario s;
    s.place(WARNING_SIGN, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00}));
    g_side_scroll_x = 0x0400;
    std::vector<std::uint16_t> codes;
    s.add_probe([&codes](EnemyScenario& sc, int) {
        if (sc.removal_frame() == 0) {
            EXPECT_EQ(sc.entity()->x, 0x1C00);
            EXPECT_EQ(sc.entity()->hit_up | sc.entity()->hit_down | sc.entity()->hit_left | sc.entity()->hit_right, 0);
            codes.push_back(static_cast<std::uint16_t>(arcade_long_read(sc.entity(), 10) - 0x0E98));
        }
    });
    s.run(260);
    EXPECT_EQ(s.removal_frame(), 209);
    std::vector<int> voice_frames, sound_frames;
    for (std::size_t f = 0; f < s.sounds().size(); ++f) {
        const auto& cmds = s.sounds()[f];
        for (std::size_t i = 0; i + voice.size() <= cmds.size(); ++i)
            if (std::equal(voice.begin(), voice.end(), cmds.begin() + static_cast<std::ptrdiff_t>(i)))
                voice_frames.push_back(static_cast<int>(f + 1));
        for (std::size_t i = 0; i + sound.size() <= cmds.size(); ++i)
            if (std::equal(sound.begin(), sound.end(), cmds.begin() + static_cast<std::ptrdiff_t>(i)))
                sound_frames.push_back(static_cast<int>(f + 1));
    }
    EXPECT_EQ(voice_frames, std::vector<int>({1}));
    EXPECT_EQ(sound_frames, std::vector<int>({1, 66, 131, 196}));
    std::vector<std::uint16_t> expected;
    for (std::uint16_t e = 0; e <= 36; ++e) expected.insert(expected.end(), {e, e});
    for (int r = 0; r < 6; ++r)
        for (std::uint16_t e = 32; e <= 36; ++e) expected.insert(expected.end(), {e, e});
    for (std::uint16_t e = 32; e <= 68; ++e) expected.insert(expected.end(), {e, e});
    // Frame 209 shows entry 69 and removes the sign.
    EXPECT_EQ(codes, expected);
    g_side_scroll_x = 0;
}

// Colours 1, 15 and 30 of the neutral dark-to-light ramps (levels 8, 19 and 31 of the hue's light
// end, each component scaled and rounded down): the placard's, in palette 11's hue, blue (12, 18,
// 31), and the hit counter's flash colours, in palette 7's hue, orange (31, 21, 8).
struct RampColour {
    std::size_t index;
    ArcadeColor colour;
};
constexpr RampColour placard_colours[] = {
    {1, 3 | 4 << 5 | 8 << 10}, {15, 7 | 11 << 5 | 19 << 10}, {30, 12 | 18 << 5 | 31 << 10}};
constexpr RampColour flash_colours[] = {
    {1, 8 | 5 << 5 | 2 << 10}, {15, 19 | 12 << 5 | 4 << 10}, {30, 31 | 21 << 5 | 8 << 10}};

void expect_bank_b_colours(std::size_t palette, const RampColour (&colours)[3], const char* what) {
    for (const RampColour& c : colours)
        EXPECT_EQ(g_palette_bank_b[palette * PALETTE_COLORS + c.index], c.colour)
            << what << " in palette " << palette << ", colour " << c.index;
}

// The placard's own colours go into its stage's first palette and the hit counter's flash colours
// into its second (the first stage: 11 and 13); the sign is drawn in the first, which shows a
// dark-to-light ramp between its transparent ends, unlike the second.
TEST(WarningSign, LoadsVisibleColoursIntoThePaletteItIsDrawnIn) {
    EnemyScenario s;
    s.stage(0);
    std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), ArcadeColor{0});
    s.place(WARNING_SIGN, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00})).run(2);
    ASSERT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(s.entity()->colour & 0xFF, 11) << "drawn in palette 11";
    const ArcadeColor* sign = g_palette_bank_b + 11 * PALETTE_COLORS;
    EXPECT_EQ(sign[0], 0u);
    EXPECT_EQ(sign[31], 0u);
    for (std::size_t i = 1; i < 31; ++i) {
        const ArcadeColor c = sign[i];
        EXPECT_GE(std::max({c & 31u, (c >> 5) & 31u, (c >> 10) & 31u}), 8u) << "colour " << i;
    }
    expect_bank_b_colours(13, flash_colours, "the hit counter's flash");
    EXPECT_NE(sign[30], g_palette_bank_b[13 * PALETTE_COLORS + 30]);
}

// Drawn into the warning queue at (0x4000, 0x1C00) plus its sprite offset (-0x0800, -0x1C00),
// size 0x08E0, palette 11 (the first stage), each entry two frames; on odd frames (g_frame_mod2
// set) a second time 64 along: +64 when bit 1 of the frame count is clear (frames 1, 5), -64
// when it is set (frame 3).
TEST(WarningSign, DrawnWithAnEchoOnOddFrames) {
    EnemyScenario s;
    s.stage(0);
    s.place(WARNING_SIGN, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00}));
    using test_support::drawn_at;
    constexpr std::uint32_t AT = 0x38000000;  // (0x4000 - 0x0800, 0x1C00 - 0x1C00)
    const std::vector<std::vector<test_support::Drawn>> frames{
        {drawn_at(AT, 0x0E98, 0x08E0, 11), drawn_at(AT + 0x00400000, 0x0E98, 0x08E0, 11)},
        {drawn_at(AT, 0x0E98, 0x08E0, 11)},
        {drawn_at(AT, 0x0E99, 0x08E0, 11), drawn_at(AT - 0x00400000, 0x0E99, 0x08E0, 11)},
        {drawn_at(AT, 0x0E99, 0x08E0, 11)},
        {drawn_at(AT, 0x0E9A, 0x08E0, 11), drawn_at(AT + 0x00400000, 0x0E9A, 0x08E0, 11)},
    };
    for (std::size_t f = 0; f < frames.size(); ++f) {
        SCOPED_TRACE(f + 1);
        sprite_lists_reset();
        s.run(1);
        EXPECT_EQ(test_support::queued(SpriteCategory::warning), frames[f]);
    }
}

// By stage index the placard's colours go into palette {11, 13, 10, 10, 10}, in which the sign is
// drawn, and the hit counter's flash colours into palette {13, 12, 11, 11, 11}.
TEST(WarningSign, PalettesByStage) {
    const std::uint16_t first[5] = {11, 13, 10, 10, 10}, second[5] = {13, 12, 11, 11, 11};
    for (std::uint16_t stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        EnemyScenario s;
        s.stage(stage);
        std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), ArcadeColor{0});
        s.place(WARNING_SIGN, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00})).run(1);
        EXPECT_EQ(s.entity()->colour & 0xFF, first[stage]);
        expect_bank_b_colours(first[stage], placard_colours, "the placard");
        expect_bank_b_colours(second[stage], flash_colours, "the hit counter's flash");
    }
    g_stage = g_stage_x2 = g_stage_x4 = 0;
}

// The placard's colours are unknown to this program: it carries the neutral dark-to-light ramp
// of palette 11, its first stage's palette, in that palette's own hue (11 mod 8 = 3, blue): its
// light end, colour 30, holds blue's full levels, red 12, green 18, blue 31.
TEST(WarningSign, PlacardColoursAreTheNeutralRampOfPalette11) {
    EXPECT_EQ(warning_sign_start_table[30], 12 | 18 << 5 | 31 << 10);
}

}  // namespace warning_sign_test_cases
