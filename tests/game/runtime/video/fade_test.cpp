// Palette fades: unit steps around 16, the direction fixed per tick, the speeds, the pools and
// their refusals, the register contract of the starts, and a record reused by a newer fade.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "game/runtime/arcade_long.hpp"
#include "game/runtime/video/fade.hpp"
#include "game/runtime/video/gfx_upload.hpp"
#include "game/runtime/video/palette.hpp"
#include "game/runtime/registers.hpp"
#include "platform/host/arcade_address.hpp"

namespace fade_test_cases {

// Target colours must lie inside the module image: fade records keep packed links to them.
ArcadeColor g_targets[8][32];

// Area numbers as the scripts carry them. In these tests area 0 lands in g_palette_bank_b and sets
// fade_areas_1, while area 8 lands in g_palette_bank_a and sets fade_areas_3.
constexpr std::uint16_t sprite_area = 0, background_area = 8;

// Scripts are lists of 16-bit words, so a 32-bit link goes in as two, high word first.
void push_long(std::vector<std::uint16_t>& s, std::uint32_t v) {
    s.push_back(static_cast<std::uint16_t>(v >> 16));
    s.push_back(static_cast<std::uint16_t>(v));
}

// One range of colours in a fade script. The offset counts bytes, two to a colour, so 64 means
// colour 32 of the bank. The last field is the index of the final colour, so 0 covers one colour
// and 31 covers 32. The start colour is read by fade_in_script alone.
struct Range {
    std::uint16_t area, offset;
    const ArcadeColor* target;
    std::uint16_t last, speed;
    std::uint16_t start = 0;
};

// Lays out a count, then seven words for each range, with the fill colour first. The order of the
// pushes is the format the starts read, so it must not change here alone.
std::vector<std::uint16_t> fade_in_script(const std::vector<Range>& ranges) {
    std::vector<std::uint16_t> s{static_cast<std::uint16_t>(ranges.size())};
    for (const Range& r : ranges) {
        s.push_back(r.start);
        s.push_back(r.area);
        s.push_back(r.offset);
        push_long(s, pc_arcade_address_encode(r.target));
        s.push_back(r.last);
        s.push_back(r.speed);
    }
    return s;
}

// The same layout without the fill colour, six words a range, because a fade-out begins from
// whatever the palette holds.
std::vector<std::uint16_t> fade_out_script(const std::vector<Range>& ranges) {
    std::vector<std::uint16_t> s{static_cast<std::uint16_t>(ranges.size())};
    for (const Range& r : ranges) {
        s.push_back(r.area);
        s.push_back(r.offset);
        push_long(s, pc_arcade_address_encode(r.target));
        s.push_back(r.last);
        s.push_back(r.speed);
    }
    return s;
}

// The script address goes in through reg_a0 and the result comes back in reg_d0: a handle, 0 when
// the records run out, or FADE_NONE when no slot is free.
std::uint32_t start(void (*op)(), std::vector<std::uint16_t>& script) {
    reg_a0 = reinterpret_cast<std::uint8_t*>(script.data());
    op();
    return reg_d0;
}

// The answer comes back in cond_flag, not in reg_d0, which carries the handle in.
bool running(std::uint32_t handle) {
    reg_d0 = handle;
    fade_is_running();
    return cond_flag != 0;
}

void release(std::uint32_t handle) {
    reg_d0 = handle;
    fade_release();
}

// A used record holds 0x8000 in in_use rather than 1, so the count adds comparisons and not the
// values.
std::size_t records_in_use() {
    std::size_t n = 0;
    for (const FadeRecord& r : g_fade_records) n += r.in_use != 0;
    return n;
}

class Fades : public ::testing::Test {
protected:
    // The script builders encode target addresses, so the address table is set up once before the
    // first test.
    static void SetUpTestSuite() { pc_arcade_address_init(); }
    // Slots, records, palettes and targets are globals. Each test starts from a fresh state
    // because several expect slot 0, record 0 or a colour of 0 where nothing was written.
    void SetUp() override {
        palettes_init();
        fades_reset();
        std::memset(g_targets, 0, sizeof g_targets);
    }
    void TearDown() override { fades_reset(); }
};

// A delay of 1 means a step every second frame, as the fade-in test shows for speed 4. The other
// tests use speed 0 for a quick finish and speed 31 for a fade that stays running.
TEST_F(Fades, SpeedTable) {
    EXPECT_EQ(fade_speeds[0].delay, 0);
    EXPECT_EQ(fade_speeds[0].step, 4);
    EXPECT_EQ(fade_speeds[3].step, 1);
    EXPECT_EQ(fade_speeds[4].delay, 1);
    EXPECT_EQ(fade_speeds[4].step, 1);
    EXPECT_EQ(fade_speeds[31].delay, 28);
    EXPECT_EQ(fade_speeds[31].step, 1);
}

// One component per case, stepped tick by tick: 16 is skipped both ways, the direction is taken
// anew each tick and a larger step moves without looking at the target.
TEST_F(Fades, UnitStepsAroundSixteen) {
    struct Case {
        std::uint16_t from, to, speed;
        std::vector<std::uint16_t> ticks;  // the value after each of the first ticks
        // Arrival goes by the number of steps, 32 of one unit or 8 of four, not by reaching the
        // target. From 10 to 16 the value is 17 on even ticks from the sixth on, so tick 32 leaves
        // it at 17.
        std::uint16_t final_value;         // when the range arrives
    };
    const std::vector<Case> cases = {
        {10, 20, 3, {11, 12, 13, 14, 15, 17, 18, 19, 20, 20}, 20},
        {10, 16, 3, {11, 12, 13, 14, 15, 17, 15, 17, 15}, 17},
        {20, 16, 3, {19, 18, 17, 15, 17, 15}, 15},
        {0, 5, 0, {4, 8, 4, 8}, 8},
        {31, 0, 3, {30, 29}, 0},
        {14, 16, 0, {17, 15, 17}, 15},  // stops at 17 going up and at 15 going down
        {29, 31, 0, {31, 31}, 31},      // never past 31
    };
    // Each case takes its own row of g_targets, which has 8 rows for the 7 cases here. More than
    // one further case needs a larger array.
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to << " speed " << c.speed);
        fades_reset();
        // Red carries the case; green and blue already sit at their target.
        g_targets[n][0] = static_cast<ArcadeColor>(c.to | 3 << 5 | 4 << 10);
        g_palette_bank_a[0] = static_cast<ArcadeColor>(c.from | 3 << 5 | 4 << 10);
        auto script = fade_out_script({{background_area, 0, g_targets[n], 0, c.speed}});
        const std::uint32_t handle = start(fade_out, script);
        ASSERT_NE(handle, 0u);
        ASSERT_NE(handle, FADE_NONE);
        for (std::size_t t = 0; t < c.ticks.size(); ++t) {
            fade_areas_3 = 0;
            fades_update();
            EXPECT_EQ(g_palette_bank_a[0] & 31, c.ticks[t]) << "tick " << t + 1;
            EXPECT_EQ((g_palette_bank_a[0] >> 5) & 31, 3);
            EXPECT_EQ(g_palette_bank_a[0] & 0x8000, 0);
        }
        // The shortest case has run 2 ticks by now and the longest fade needs 32, so 40 more
        // frames bring every case to its end.
        for (int frame = 0; frame < 40; ++frame) fades_update();
        EXPECT_EQ(g_palette_bank_a[0] & 31, c.final_value);
        EXPECT_FALSE(running(handle));
        release(handle);
    }
}

TEST_F(Fades, FadeInTurnsWhiteAtOnceThenStepsEverySecondFrame) {
    for (std::size_t i = 0; i < 32; ++i) g_targets[0][i] = static_cast<ArcadeColor>(i | 10 << 5 | 16 << 10);
    // Byte offset 2 * 64 is colour 64 of the bank, and last 31 makes the range end at colour 95.
    auto script = fade_in_script({{sprite_area, 2 * 64, g_targets[0], 31, 4, 0x7FFF}});
    const std::uint32_t handle = start(fade_in_and_release, script);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(fade_areas_1, 1);
    for (std::size_t i = 0; i < 32; ++i) ASSERT_EQ(g_palette_bank_b[64 + i], 0x7FFF) << i;
    EXPECT_EQ(g_palette_bank_b[64 + 32], 0) << "only the range";

    const FadeSlot& slot = g_fade_slots[0];
    ArcadeColor previous = g_palette_bank_b[64 + 5];
    for (int frame = 1; frame <= 64; ++frame) {
        fades_update();
        const ArcadeColor now = g_palette_bank_b[64 + 5];
        if (frame % 2 == 1) {
            EXPECT_EQ(now, previous) << "frame " << frame;
        } else if (frame <= 40) {
            // Red of colour 5 goes from 31 to 5 in 25 steps, since 16 is skipped. Frame 40 is only
            // the 20th step, so the colour must still be changing there.
            EXPECT_NE(now, previous) << "frame " << frame;
        }
        previous = now;
        if (frame < 64) {
            ASSERT_NE(slot.in_use, 0) << "freed early, frame " << frame;
        }
    }
    EXPECT_EQ(slot.in_use, 0) << "a release fade frees itself in the frame it arrives";
    EXPECT_EQ(records_in_use(), 0u);
    for (std::size_t i = 0; i < 32; ++i) {
        const ArcadeColor c = g_palette_bank_b[64 + i];
        EXPECT_EQ(c & 31, i == 16 ? 17u : i) << i;  // a target of 16 swings and ends on 17
        EXPECT_EQ((c >> 5) & 31, 10) << i;
        // Blue has the target 16: 14 steps take it from 31 to 17, then it swings between 15 and
        // 17. It is 17 after every even step, and the 32nd is the last.
        EXPECT_EQ((c >> 10) & 31, 17) << i;
    }
}

TEST_F(Fades, FadeToBlackHoldsItsTargetOnTheFirstBlackColour) {
    for (std::size_t i = 0; i < 32; ++i) g_palette_bank_a[32 + i] = static_cast<ArcadeColor>(0x8000 | i << 5);
    // A fade to black has no target words in its script: count, area, offset, last, speed.
    std::vector<std::uint16_t> script{1, background_area, 64, 31, 0};
    const std::uint32_t handle = start(fade_to_black, script);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(g_fade_records[0].to_black, 1);
    EXPECT_EQ(g_palette_bank_a[32 + 31], 0x8000 | 31 << 5) << "no colour changes at start";
    for (int frame = 0; frame < 8; ++frame) fades_update();
    // Colour 0 already equals black once bit 15 is ignored, so it is left as it was.
    EXPECT_EQ(g_palette_bank_a[32], 0x8000);
    // Comparing with 0 also shows that bit 15 is gone from the colours that were stepped.
    for (std::size_t i = 1; i < 32; ++i) EXPECT_EQ(g_palette_bank_a[32 + i], 0) << i;
    EXPECT_EQ(fade_areas_3, 1);
    EXPECT_FALSE(running(handle));
    EXPECT_EQ(g_fade_slots[0].in_use, 0x8000) << "the caller releases it";
    release(handle);
    EXPECT_EQ(g_fade_slots[0].in_use, 0);
}

TEST_F(Fades, AFourthFadeIsRefused) {
    std::vector<std::uint32_t> handles;
    auto script = fade_out_script({{sprite_area, 0, g_targets[0], 0, 31}});
    for (int i = 0; i < 3; ++i) handles.push_back(start(fade_out, script));
    for (std::uint32_t h : handles) EXPECT_TRUE(h != 0 && h != FADE_NONE);
    EXPECT_EQ(handles[0], pc_arcade_address_encode(&g_fade_slots[0]));
    const std::size_t records = records_in_use();
    auto fill = fade_in_script({{sprite_area, 0, g_targets[0], 31, 3, 0x1234}});
    // The slot is looked for before any range is filled, so a refusal leaves both records and
    // palette as they were.
    EXPECT_EQ(start(fade_in, fill), FADE_NONE);
    EXPECT_EQ(records_in_use(), records);
    EXPECT_EQ(g_palette_bank_b[0], 0) << "a refused fade-in fills nothing";
}

TEST_F(Fades, ARecordPoolThatRunsOutUndoesTheStart) {
    std::vector<Range> five(5, Range{sprite_area, 0, g_targets[0], 0, 31});
    auto first = fade_out_script(five);
    const std::uint32_t holder = start(fade_out, first);
    ASSERT_EQ(records_in_use(), 5u);

    std::vector<Range> sixteen;
    // Offset 64 * n puts each range on its own row of 32 colours, so the checks below can tell
    // which ranges were filled.
    for (std::uint16_t n = 0; n < 16; ++n) sixteen.push_back({background_area, static_cast<std::uint16_t>(64 * n), g_targets[1], 31, 3, 0x0421});
    auto big = fade_in_script(sixteen);
    // With 5 records held, the pool gives 15 more and fails on the sixteenth range. The result is
    // 0 here, not FADE_NONE, because a slot was free.
    EXPECT_EQ(start(fade_in, big), 0u);
    EXPECT_EQ(records_in_use(), 5u) << "the 15 records it took are free again";
    EXPECT_EQ(g_fade_slots[1].in_use, 0);
    EXPECT_EQ(g_palette_bank_a[14 * 32 + 31], 0x0421) << "the filled ranges stay filled";
    EXPECT_EQ(g_palette_bank_a[15 * 32], 0) << "the sixteenth was never filled";
    EXPECT_TRUE(running(holder));
}

TEST_F(Fades, NoFadeHandlesAreIgnored) {
    auto script = fade_out_script({{sprite_area, 0, g_targets[0], 0, 31}});
    start(fade_out, script);
    for (std::uint32_t h : {0u, FADE_NONE}) {
        // Preset to 1 so that a call which left the flag untouched would fail the next check.
        cond_flag = 1;
        EXPECT_FALSE(running(h));
        release(h);
        EXPECT_EQ(g_fade_slots[0].in_use, 0x8000);
    }
}

TEST_F(Fades, StartsKeepEveryRegisterButTheResult) {
    // Gives the address registers distinct, valid pointers, so a swapped or lost one would show.
    static std::uint8_t scratch[5];
    auto script = fade_out_script({{sprite_area, 0, g_targets[0], 0, 31}});
    reg_a0 = reinterpret_cast<std::uint8_t*>(script.data());
    reg_a1 = &scratch[1];
    reg_a2 = &scratch[2];
    reg_a3 = &scratch[3];
    reg_a4 = &scratch[4];
    reg_d1 = 0x11111111;
    reg_d2 = 0x22222222;
    reg_d3 = 0x33333333;
    reg_d4 = 0x44444444;
    reg_d5 = 0x55555555;
    reg_d6 = 0x66666666;
    reg_d7 = 0x77777777;
    std::uint8_t* const a0 = reg_a0;
    fade_out_and_release();
    EXPECT_EQ(reg_d0, pc_arcade_address_encode(&g_fade_slots[0]));
    EXPECT_EQ(reg_d1, 0x11111111u);
    EXPECT_EQ(reg_d4, 0x44444444u);
    EXPECT_EQ(reg_d7, 0x77777777u);
    EXPECT_EQ(reg_a0, a0);
    EXPECT_EQ(reg_a4, &scratch[4]);
    EXPECT_EQ(reg_save_d1, 0x11111111u) << "save bank 1 holds the caller's reg_d1-reg_d7";
    EXPECT_EQ(g_fade_slots[0].release, 1);
}

// A range that arrives goes back to the pool while its fade still runs. A newer fade that takes
// the record must not be stepped through the older fade's chain, nor freed by its release; and
// the older fade must still reach its own later ranges.
TEST_F(Fades, ARecordReusedByANewerFadeBelongsToTheNewerFadeOnly) {
    g_palette_bank_a[0] = 0;
    g_palette_bank_a[32] = 0;
    g_targets[0][0] = 31;
    g_targets[1][0] = 31;
    auto older_script = fade_out_script({{background_area, 0, g_targets[0], 0, 0},        // fast: 8 ticks
                                         {background_area, 64, g_targets[1], 0, 31}});    // slow
    const std::uint32_t older = start(fade_out, older_script);
    // Speed 0 moves four units a frame, so the fast range arrives after exactly 8 updates while
    // the slow one is still going.
    for (int frame = 0; frame < 8; ++frame) fades_update();
    ASSERT_EQ(g_fade_records[0].in_use, 0) << "the fast range has arrived";
    ASSERT_TRUE(running(older));

    g_palette_bank_a[64] = 0;
    g_targets[2][0] = 31;
    auto newer_script = fade_out_script({{background_area, 128, g_targets[2], 0, 3}});  // 1 unit a frame
    const std::uint32_t newer = start(fade_out, newer_script);
    ASSERT_EQ(g_fade_records[0].in_use, 0x8000) << "the newer fade took the arrived record";

    fades_update();
    // A second step through the older fade's chain would have made this 2.
    EXPECT_EQ(g_palette_bank_a[64], 1) << "stepped once a frame, not also through the older chain";

    release(older);
    EXPECT_TRUE(running(newer)) << "the older release left the newer fade's range alone";
    // The older fade's first link now leads to a record it no longer owns, yet its release must
    // still get past it to record 1.
    EXPECT_EQ(g_fade_records[1].in_use, 0) << "and freed the older fade's own slow range";
    fades_update();
    EXPECT_EQ(g_palette_bank_a[64], 2);
    EXPECT_EQ(records_in_use(), 1u);
}

TEST_F(Fades, ResetFreesEverything) {
    auto script = fade_out_script({{sprite_area, 0, g_targets[0], 0, 31}, {sprite_area, 64, g_targets[0], 0, 31}});
    start(fade_out, script);
    start(fade_out, script);
    fades_reset();
    EXPECT_EQ(records_in_use(), 0u);
    for (const FadeSlot& s : g_fade_slots) EXPECT_EQ(s.in_use, 0);
}

TEST_F(Fades, ColourComponents) {
    // The upper half of reg_d1 is filled to show that only the low word is read as a colour.
    reg_d1 = 0xFFFF0000u | (3 | 17 << 5 | 30 << 10);
    // Marked upper halves show that each component replaces just the low word: red in reg_d4,
    // green in reg_d3, blue in reg_d2.
    reg_d2 = reg_d3 = reg_d4 = 0xABCD0000;
    color_to_rgb();
    EXPECT_EQ(reg_d4, 0xABCD0003u);
    EXPECT_EQ(reg_d3, 0xABCD0011u);
    EXPECT_EQ(reg_d2, 0xABCD001Eu);
    EXPECT_EQ(reg_d0, 10u);

    reg_d4 = 35;  // taken modulo 32
    rgb_to_color();
    // 35 modulo 32 is 3, so the first colour comes back. The full 32-bit comparison also proves
    // that the marked upper halves do not leak into the result.
    EXPECT_EQ(reg_d1, static_cast<std::uint32_t>(3 | 17 << 5 | 30 << 10));
    // Green is shifted into place within its own register, so callers cannot expect the plain
    // component there afterwards.
    EXPECT_EQ(reg_d3 & 0xFFFF, 17u << 5);
    EXPECT_EQ(reg_d0, 10u);
}

}  // namespace fade_test_cases
