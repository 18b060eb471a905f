// The warning sign placed through a spawn list: its life, its frames, its sounds and its place.
#include "game/enemies/warning_sign.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "game/enemies/ground.hpp"
#include "game/play/hud.hpp"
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

// The sprite bank filled with a colour neither table holds, so that a palette the sign loads
// shows, and one it leaves alone keeps the fill.
constexpr ArcadeColor UNTOUCHED = 0x5A5A;

void fill_bank_b() { std::fill(std::begin(g_palette_bank_b), std::end(g_palette_bank_b), UNTOUCHED); }

// Whether sprite palette `palette` holds the 32 colours of `table`; a failure names the first
// colour that differs.
testing::AssertionResult holds(std::size_t palette, const std::array<std::uint16_t, 32>& table) {
    const ArcadeColor* colours = g_palette_bank_b + palette * PALETTE_COLORS;
    for (std::size_t i = 0; i < PALETTE_COLORS; ++i)
        if (colours[i] != table[i])
            return testing::AssertionFailure() << "palette " << palette << " colour " << i << ": 0x" << std::hex
                                               << colours[i] << ", the table's 0x" << table[i];
    return testing::AssertionSuccess();
}

// The placard's table and the hit counter's flash table differ, so a palette shows which one it
// holds, and neither holds the fill.
void expect_tables_tell_apart() {
    ASSERT_NE(warning_sign_start_table, hit_count_flash_palette);
    for (const auto* table : {&warning_sign_start_table, &hit_count_flash_palette})
        ASSERT_NE(std::count(table->begin(), table->end(), UNTOUCHED), static_cast<std::ptrdiff_t>(PALETTE_COLORS));
}

// On the first stage the placard's own table goes into palette 11, in which the sign is drawn, and
// the hit counter's flash table into palette 13; no other sprite palette changes.
TEST(WarningSign, LoadsItsTwoTablesIntoTheStagesPalettesAndNoOther) {
    ASSERT_NO_FATAL_FAILURE(expect_tables_tell_apart());
    EnemyScenario s;
    s.stage(0);
    fill_bank_b();
    s.place(WARNING_SIGN, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00})).run(2);
    ASSERT_EQ(s.removal_frame(), 0);
    EXPECT_EQ(s.entity()->colour & 0xFF, 11) << "drawn in palette 11";
    EXPECT_TRUE(holds(11, warning_sign_start_table)) << "the placard";
    EXPECT_TRUE(holds(13, hit_count_flash_palette)) << "the hit counter's flash";
    for (std::size_t palette = 0; palette < PALETTE_COUNT; ++palette) {
        if (palette == 11 || palette == 13) continue;
        for (std::size_t i = 0; i < PALETTE_COLORS; ++i)
            ASSERT_EQ(g_palette_bank_b[palette * PALETTE_COLORS + i], UNTOUCHED) << "palette " << palette << " colour " << i;
    }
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

// By stage index the placard's table goes into palette {11, 13, 10, 10, 10}, in which the sign is
// drawn, and the hit counter's flash table into palette {13, 12, 11, 11, 11}.
TEST(WarningSign, PalettesByStage) {
    ASSERT_NO_FATAL_FAILURE(expect_tables_tell_apart());
    const std::uint16_t first[5] = {11, 13, 10, 10, 10}, second[5] = {13, 12, 11, 11, 11};
    for (std::uint16_t stage = 0; stage < 5; ++stage) {
        SCOPED_TRACE(stage);
        EnemyScenario s;
        s.stage(stage);
        fill_bank_b();
        s.place(WARNING_SIGN, s.path({0x40, 0x00, 0x10, 0x00, 0x40, 0x00})).run(1);
        EXPECT_EQ(s.entity()->colour & 0xFF, first[stage]);
        EXPECT_TRUE(holds(first[stage], warning_sign_start_table)) << "the placard";
        EXPECT_TRUE(holds(second[stage], hit_count_flash_palette)) << "the hit counter's flash";
    }
    g_stage = g_stage_x2 = g_stage_x4 = 0;
}

}  // namespace warning_sign_test_cases
