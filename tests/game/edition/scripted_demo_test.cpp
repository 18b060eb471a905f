// The second edition's scripted attract demo: the scripted input filter case by case, its place in
// the input read, and whole demos driven through attract step 5 on the game booted from the test
// disc: the wait, the ship placed with the demo's ship, the script steering player 1, the caption,
// the demo's end and the three demos in turn.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/edition/edition.hpp"

#if EMBER_EDITION

#include "game/edition/scripted_demo.hpp"
#include "game/frontend/attract.hpp"
#include "game/frontend/attract_demo.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/game_task.hpp"
#include "game/play/players.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/runtime/task.hpp"
#include "game/runtime/video/layers.hpp"
#include "game/saves/replay.hpp"
#include "platform/pad/pad.hpp"
#include "tests/game/support/attract_boot.hpp"

namespace scripted_demo_test_cases {

// ---- scripted_input_apply ----

// A script of four pairs, then pairs of nothing, and a last pair at its end.
std::array<std::uint8_t, DEMO_SCRIPT_BYTES> test_script() {
    std::array<std::uint8_t, DEMO_SCRIPT_BYTES> s{};
    const std::uint8_t opening[] = {3, 0x05, 0, 0x08, 2, 0x12, 1, 0x01};
    std::memcpy(s.data(), opening, sizeof opening);
    s[2046] = 9;
    s[2047] = 0x24;
    return s;
}
const std::array<std::uint8_t, DEMO_SCRIPT_BYTES> script = test_script();

class ScriptedInput : public testing::Test {
protected:
    void TearDown() override { scripted_demo_state_clear(); }

    // The filter on `word` with the rest of the register file marked; the marks must come back.
    static std::uint16_t apply(std::uint16_t word) {
        reg_d0 = 0xABCD0000u | word;
        reg_d1 = 0x11111111u;
        reg_d6 = 0x66666666u;
        reg_d7 = 0x77777777u;
        auto* const a0 = reinterpret_cast<std::uint8_t*>(&g_game_frame);
        auto* const a1 = reinterpret_cast<std::uint8_t*>(&rng_cursor);
        reg_a0 = a0;
        reg_a1 = a1;
        scripted_input_apply();
        EXPECT_EQ(reg_d0 >> 16, 0xABCDu);
        EXPECT_EQ(reg_d1, 0x11111111u);
        EXPECT_EQ(reg_d6, 0x66666666u);
        EXPECT_EQ(reg_d7, 0x77777777u);
        EXPECT_EQ(reg_a0, a0);
        EXPECT_EQ(reg_a1, a1);
        return reg_w(reg_d0);
    }
};

TEST_F(ScriptedInput, EachStateAndPositionOfTheScript) {
    struct Case {
        const char* name;
        std::uint16_t state, cursor;
        std::int16_t hold;
        std::uint8_t current;
        bool has_script;
        std::uint16_t in, out;
        std::uint16_t state_after, cursor_after;
        std::int16_t hold_after;
        std::uint8_t current_after;
        bool counters_reset;
    };
    const Case cases[] = {
        {"off: the word passes", 0, 2, 3, 0x05, true, 0x8017, 0x8017, 0, 2, 3, 0x05, false},
        {"starting: the high byte only, running from now, counters from 0", 1, 2, 3, 0x05, true, 0x8017, 0x8000,
         2, 2, 3, 0x05, true},
        {"running: the current byte held", 2, 2, 3, 0x05, true, 0x8017, 0x8005, 2, 2, 2, 0x05, false},
        {"the hold's last frame takes the next pair", 2, 2, 1, 0x05, true, 0x0102, 0x0108, 2, 4, 0, 0x08, false},
        {"a hold of 0 lasts one frame", 2, 4, 0, 0x08, true, 0x0000, 0x0012, 2, 6, 2, 0x12, false},
        {"the script's last pair", 2, 2046, 1, 0x01, true, 0x8000, 0x8024, 2, 2048, 9, 0x24, false},
        {"past the end: no lever and no button", 2, 2048, 9, 0x24, true, 0xFF3F, 0xFF00, 2, 2048, 9, 0x24, false},
        {"past the end while starting: still nothing", 1, 2048, 9, 0x24, true, 0x80FF, 0x8000, 1, 2048, 9, 0x24,
         false},
        {"no script: the word passes", 2, 2, 3, 0x05, false, 0x8017, 0x8017, 2, 2, 3, 0x05, false},
        {"no script while starting: the word passes", 1, 0, 0, 0, false, 0x0004, 0x0004, 1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D_0028E7FC = c.has_script ? script.data() : nullptr;
        D_0028E80C = c.state;
        D_0028E800 = c.cursor;
        D_0028E804 = c.hold;
        ember_D_00291195 = c.current;
        g_game_frame = 77;
        rng_cursor = 12;
        EXPECT_EQ(apply(c.in), c.out);
        EXPECT_EQ(D_0028E80C, c.state_after);
        EXPECT_EQ(D_0028E800, c.cursor_after);
        EXPECT_EQ(D_0028E804, c.hold_after);
        EXPECT_EQ(ember_D_00291195, c.current_after);
        EXPECT_EQ(g_game_frame, c.counters_reset ? 0 : 77);
        EXPECT_EQ(rng_cursor, c.counters_reset ? 0 : 12);
    }
}

// From the demo's start (the first pair taken, state 1) frame by frame: nothing on the starting
// frame, the first pair one frame short of its count of 3, a count of 0 one frame, then each
// pair its count; the high byte (player 1's START) passes throughout.
TEST_F(ScriptedInput, FrameByFrameFromTheStart) {
    D_0028E7FC = script.data();
    D_0028E804 = script[0];
    ember_D_00291195 = script[1];
    D_0028E800 = 2;
    D_0028E80C = SCRIPTED_INPUT_STARTING;
    std::vector<std::uint16_t> words;
    for (int i = 0; i < 9; ++i) words.push_back(apply(0x801F));
    EXPECT_EQ(words, (std::vector<std::uint16_t>{0x8000, 0x8005, 0x8005, 0x8008, 0x8012, 0x8012, 0x8001, 0x8000,
                                                 0x8000}));
}

// The input read hands player 1's word to the scripted input before the replay filter: a replay
// recording (outside a demo) stores the scripted byte, not the pad's.
TEST_F(ScriptedInput, TheInputReadScriptsBeforeTheReplayFilter) {
    D_0028E7FC = script.data();
    D_0028E80C = SCRIPTED_INPUT_RUNNING;
    D_0028E800 = 2;
    D_0028E804 = 5;
    ember_D_00291195 = 0x05;
    g_attract_demo = 0;
    std::memset(pc_replay, 0, sizeof pc_replay);
    replay_image_word_set(pc_replay, rh::p1_doll, 2);
    replay_image_word_set(pc_replay, rh::p2_doll, REPLAY_SIDE_ABSENT);
    g_replay_mode = g_replay_mode_begun = 1;
    g_replay_buffer_state = 1;
    g_replay_position = 0;
    // Pad 1 holds START and right (player 1 word 0x8008), pad 2 holds down (player 1 word 0x0200).
    g_arcade_input_port[0] = static_cast<std::uint8_t>(~(0x01 | 0x10));
    g_arcade_input_port[1] = static_cast<std::uint8_t>(~0x04);
    input_read();
    EXPECT_EQ(g_input_p1_held, 0x8205) << "the script's byte under the pads' high byte";
    EXPECT_EQ(g_replay_position, 1u);
    EXPECT_EQ(pc_replay[REPLAY_IMAGE_INPUT] ^ pc_replay[REPLAY_IMAGE_KEY], 0x05) << "the scripted byte is recorded";
    // With the scripted input off the pad's byte is read and recorded.
    D_0028E80C = SCRIPTED_INPUT_OFF;
    input_read();
    EXPECT_EQ(g_input_p1_held, 0x8208);
    EXPECT_EQ(pc_replay[REPLAY_IMAGE_INPUT + 1] ^ pc_replay[REPLAY_IMAGE_KEY + 1], 0x08);
    g_replay_mode = g_replay_mode_begun = 0;
    g_replay_buffer_state = 0;
    g_replay_position = 0;
    std::memset(pc_replay, 0, sizeof pc_replay);
}

// ---- Whole demos through attract step 5 ----

constexpr int frame_limit = 8000;
// The player-1 input word of a pad 1 holding down and a pad 2 holding down: 0x02 in the low byte
// (the lever), 0x0200 in the high byte (pad 2's lever shows there).
constexpr std::uint16_t pads_word = 0x0202;

class ScriptedDemo : public test_support::AttractBootTest {
protected:
    ScriptedDemo() : AttractBootTest(frame_limit) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(mount_test_disc());
        ASSERT_NO_FATAL_FAILURE(boot());
        pc_pad_script(0, pad_button_down);
        pc_pad_script(1, pad_button_down);
        frames(3);
        ASSERT_EQ(g_input_p1_held, pads_word);
    }
    void TearDown() override {
        attract_demo_state_clear();
        g_attract_demo_stage = 0;
        AttractBootTest::TearDown();
    }

    // A fresh attract task at step 5 (the attract cycle of this edition never goes there), run
    // until the frame of the demo's begin, which is also its first call.
    void demo_begin() {
        task_reset_all();
        reg_set_w(reg_d0, ATTRACT_STEP_DEMO);
        attract_task_start();
        ASSERT_TRUE(run_until([] { return g_attract_demo != 0; }));
        ASSERT_EQ(g_attract_step, ATTRACT_STEP_DEMO);
    }
    // From the begin frame to the frame that starts the scripted input (phase 1).
    void run_to_script_start() {
        ASSERT_TRUE(run_until([] { return D_0028E828 == DEMO_PHASE_RUNNING; }));
    }
    // Frames until the demo ends; the frames run and what they printed.
    int run_to_end(std::string& printed) {
        testing::internal::CaptureStdout();
        int n = 0;
        while (g_attract_demo != 0 && n < frame_limit) {
            frame();
            ++n;
        }
        printed = testing::internal::GetCapturedStdout();
        return n;
    }
};

TEST_F(ScriptedDemo, SixteenCallsOfWaitingThenTheDemosShipThenTheScriptSteersPlayerOne) {
    g_attract_demo_stage = 0;
    ASSERT_NO_FATAL_FAILURE(demo_begin());
    EXPECT_EQ(D_0028E824, 15) << "the begin frame made the first call";
    EXPECT_EQ(D_0028E810, 0);
    EXPECT_EQ(D_0028E7FC, D_00274040.data());
    EXPECT_EQ(D_0028E7F8, 0x00300000u);
    // Calls 2 to 15: waiting, the pads reach the game unchanged.
    for (int call = 2; call <= 15; ++call) {
        SCOPED_TRACE(call);
        frame();
        EXPECT_EQ(D_0028E828, DEMO_PHASE_WAITING);
        EXPECT_EQ(g_input_p1_held, pads_word);
        EXPECT_EQ(g_game_flow_paused, 1) << "no ship yet";
    }
    // Call 16: player 1 alone with the demo's ship and power style, the script's first pair taken.
    frame();
    EXPECT_EQ(D_0028E828, DEMO_PHASE_PLACED);
    EXPECT_EQ(g_game_flow_paused, 0);
    EXPECT_EQ(g_p1_ship_type, 0);
    EXPECT_EQ(g_p1_power_style, 2);
    EXPECT_EQ(g_p2_ship_type, 255);
    EXPECT_EQ(g_p2_power_style, 255);
    EXPECT_EQ(D_0028E804, 1);
    EXPECT_EQ(D_0028E800, 2);
    EXPECT_EQ(g_input_p1_held, pads_word);
    // Placed: the pads pass until the first game frame has run.
    while (D_0028E828 == DEMO_PHASE_PLACED) {
        frame();
        ASSERT_EQ(g_input_p1_held, pads_word);
        ASSERT_LT(frames_run, frame_limit);
    }
    EXPECT_EQ(D_0028E80C, SCRIPTED_INPUT_STARTING);
    EXPECT_EQ(D_0028E820, 2399) << "the timer counts from this call";
    // The starting frame: no lever and no buttons, the high byte as the pads give it.
    frame();
    EXPECT_EQ(g_input_p1_held, 0x0200);
    EXPECT_EQ(D_0028E80C, SCRIPTED_INPUT_RUNNING);
    // Script 0: up-left for 93 frames, left for 8, down-left for 19. The ship climbs and moves
    // left while up-left is held.
    std::vector<std::uint8_t> low;
    std::vector<std::uint16_t> along, across;
    for (int i = 0; i < 120; ++i) {
        frame();
        ASSERT_EQ(g_input_p1_held & 0xFF00, 0x0200);
        low.push_back(static_cast<std::uint8_t>(g_input_p1_held));
        along.push_back(g_player1[pr::pos_long / 2]);
        across.push_back(g_player1[pr::pos_short / 2]);
    }
    const std::vector<std::uint8_t> expected_low = [] {
        std::vector<std::uint8_t> v(93, 0x05);
        v.insert(v.end(), 8, 0x04);
        v.insert(v.end(), 19, 0x06);
        return v;
    }();
    EXPECT_EQ(low, expected_low);
    ASSERT_NE(g_player1[0] & PLAYER_IN_PLAY, 0) << "player 1's ship is in play";
    for (int i = 1; i < 10; ++i) {
        EXPECT_GT(along[i], along[i - 1]) << "up: frame " << i;
        EXPECT_LT(across[i], across[i - 1]) << "left: frame " << i;
    }
}

// The caption: one block at row offset 136 (column 0, rows 34 down to 29, 28 x 6 cells) of the
// frame the offset names; on each even game frame the offset moves on, so the four frames show
// two calls each in turn.
TEST_F(ScriptedDemo, TheCaptionShowsEachOfItsFourFramesForTwoCalls) {
    ASSERT_NO_FATAL_FAILURE(demo_begin());
    std::vector<std::uint16_t> shown;
    for (int call = 2; call <= 15; ++call) {
        SCOPED_TRACE(call);
        const std::uint16_t offset = D_0028E81C;
        const bool even = (g_game_frame & 1) == 0;
        frame();
        shown.push_back(offset);
        EXPECT_EQ(D_0028E81C, even ? (offset + 4) & 15 : offset);
        const std::uint32_t first = attract_picture_frames[offset / 4] >> 16;
        EXPECT_EQ(g_text_layer[34] >> 16, first) << "the block's first cell";
        for (int column = 0; column < 28; ++column) {
            for (int row = 29; row <= 34; ++row) {
                const TileCell cell = g_text_layer[column * 64 + row];
                ASSERT_TRUE((cell >> 16) >= first && (cell >> 16) < first + 168) << column << "," << row;
                ASSERT_EQ(cell & 0xFFFF, 0x0018u);
            }
        }
    }
    std::size_t start = shown[0] == shown[1] ? 0 : 1;
    for (std::size_t i = start; i + 1 < shown.size(); i += 2) {
        EXPECT_EQ(shown[i], shown[i + 1]) << i;
        if (i + 2 < shown.size()) {
            EXPECT_EQ(shown[i + 2], (shown[i] + 4) & 15) << i;
        }
    }
}

TEST_F(ScriptedDemo, TheDemoEndsOnThe2400thCallOfPlay) {
    ASSERT_NO_FATAL_FAILURE(demo_begin());
    ASSERT_NO_FATAL_FAILURE(run_to_script_start());
    std::string printed;
    const int frames_after = run_to_end(printed);
    EXPECT_EQ(frames_after, 2399) << "2400 calls with the one that started the script";
    EXPECT_NE(printed.find("demo end\n"), std::string::npos);
    EXPECT_EQ(g_attract_demo, 0);
    EXPECT_EQ(D_0028E80C, SCRIPTED_INPUT_OFF);
    EXPECT_EQ(g_attract_demo_stage, 1);
    frame();
    EXPECT_EQ(g_input_p1_held, pads_word) << "the pads reach the game again";
}

TEST_F(ScriptedDemo, ThreeDemosInTurnThenTheFirstAgain) {
    struct Seen {
        std::uint16_t stage, ship, style, p2_ship, power;
        const std::uint8_t* script;
        std::uint32_t reserved;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    std::vector<std::uint16_t> next;
    for (int demo = 0; demo < 4; ++demo) {
        SCOPED_TRACE(demo);
        ASSERT_NO_FATAL_FAILURE(demo_begin());
        ASSERT_NO_FATAL_FAILURE(run_to_script_start());
        seen.push_back({g_stage, g_p1_ship_type, g_p1_power_style, g_p2_ship_type, D_0028E810, D_0028E7FC, D_0028E7F8});
        // Shortened: the demo's length is not the point here.
        D_0028E820 = 3;
        std::string printed;
        run_to_end(printed);
        EXPECT_NE(printed.find("demo end\n"), std::string::npos);
        next.push_back(g_attract_demo_stage);
    }
    const std::vector<Seen> expected = {
        {0, 0, 2, 255, 0, D_00274040.data(), 0x00300000},
        {1, 2, 4, 255, 4, D_00274840.data(), 0x00300800},
        {2, 0, 6, 255, 8, D_00275040.data(), 0x00301000},
        {0, 0, 2, 255, 0, D_00274040.data(), 0x00300000},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(next, (std::vector<std::uint16_t>{1, 2, 0, 1}));
}

// Each script opens with its pause and its first three moves: (hold, input) pairs.
TEST(ScriptedDemoScripts, EachScriptOpensWithItsPauseAndFirstMoves) {
    struct Case {
        const DemoScript* script;
        std::uint8_t opening[8];
    };
    const Case cases[] = {
        {&D_00274040, {1, 0x00, 93, 0x05, 8, 0x04, 19, 0x06}},
        {&D_00274840, {165, 0x00, 16, 0x08, 3, 0x18, 6, 0x08}},
        {&D_00275040, {144, 0x00, 5, 0x10, 7, 0x00, 2, 0x10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        EXPECT_EQ(std::vector<int>(c.script->begin(), c.script->begin() + 8), std::vector<int>(c.opening, c.opening + 8));
    }
}

// A demo record without a script (record 3) plays with the pads as they are: the scripted input
// never starts.
TEST_F(ScriptedDemo, ARecordWithoutAScriptLeavesThePadsAlone) {
    g_attract_demo_stage = 3;
    ASSERT_NO_FATAL_FAILURE(demo_begin());
    EXPECT_EQ(D_0028E7FC, nullptr);
    ASSERT_NO_FATAL_FAILURE(run_to_script_start());
    for (int i = 0; i < 30; ++i) {
        frame();
        ASSERT_EQ(D_0028E80C, SCRIPTED_INPUT_OFF);
        ASSERT_EQ(g_input_p1_held, pads_word);
    }
    D_0028E820 = 2;
    std::string printed;
    run_to_end(printed);
    EXPECT_EQ(g_attract_demo_stage, 0) << "after the last record comes the first";
}

}  // namespace scripted_demo_test_cases

#endif
