// The second edition's scripted attract demo: the scripted input filter case by case and its place
// in the input read.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "game/edition/edition.hpp"

#if EMBER_EDITION

#include "game/edition/scripted_demo.hpp"
#include "game/frontend/attract.hpp"
#include "game/play/random.hpp"
#include "game/runtime/frame_services.hpp"
#include "game/runtime/input.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"

namespace {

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

}  // namespace

#endif
