// The input filter of every unpaused frame: idle, recording, playback, take-over, the buffer's
// end, and what the input read hands it.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "game/frontend/attract.hpp"
#include "game/menus/settings.hpp"
#include "game/play/game_flow.hpp"
#include "game/play/scores.hpp"
#include "game/runtime/input.hpp"
#include "game/menus/pause.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"

namespace replay_filter_test_cases {

constexpr std::uint8_t idle = 0, running = 1, armed = 2, paused = 3;
constexpr std::uint8_t recording = 1, playback = 2;

class ReplayFilter : public testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset() {
        std::memset(pc_replay, 0, sizeof pc_replay);
        g_replay_mode = g_replay_mode_begun = g_replay_buffer_state = 0;
        g_replay_position = 0;
        g_replay_taken_over = 0;
        g_simulation_active = 0;
        g_two_player_seen = 0;
        g_p1_score_digits = g_p2_score_digits = 0;
        g_menu_pad = 0;
        g_attract_demo = 0;
    }

    // A key of 32 different bytes, player 1 recorded (player 2 absent).
    static void image(bool player2_alone = false) {
        for (std::size_t i = 0; i < REPLAY_KEY_BYTES; ++i) {
            pc_replay[REPLAY_IMAGE_KEY + i] = static_cast<std::uint8_t>(0x11 * (i + 1));
        }
        replay_image_word_set(pc_replay, rh::p1_doll, player2_alone ? REPLAY_SIDE_ABSENT : 2);
        replay_image_word_set(pc_replay, rh::p2_doll, player2_alone ? 4 : REPLAY_SIDE_ABSENT);
    }
    static std::uint8_t key(std::uint32_t position) { return pc_replay[REPLAY_IMAGE_KEY + position % 32]; }
    static std::uint8_t& stored(std::uint32_t position) { return pc_replay[REPLAY_IMAGE_INPUT + position]; }

    // Runs the filter on two words with reg_d6 and reg_d7 marked; returns the words.
    static std::pair<std::uint16_t, std::uint16_t> filter(std::uint16_t p1, std::uint16_t p2) {
        reg_d0 = 0xAAAA0000u | p1;
        reg_d1 = 0xBBBB0000u | p2;
        reg_d6 = 0x66666666u;
        reg_d7 = 0x77777777u;
        replay_filter_input();
        EXPECT_EQ(reg_d6, 0x66666666u);
        EXPECT_EQ(reg_d7, 0x77777777u);
        EXPECT_EQ(reg_d0 >> 16, 0xAAAAu);
        EXPECT_EQ(reg_d1 >> 16, 0xBBBBu);
        return {reg_w(reg_d0), reg_w(reg_d1)};
    }
};

TEST_F(ReplayFilter, IdleBlanksBothLowBytesAndRewinds) {
    g_replay_buffer_state = idle;
    g_replay_mode = recording;
    g_replay_position = 77;
    const auto [p1, p2] = filter(0x8015, 0xFF7F);
    EXPECT_EQ(p1, 0x8080);
    EXPECT_EQ(p2, 0xFF80);
    EXPECT_EQ(g_replay_position, 0u);
}

TEST_F(ReplayFilter, ArmedPausedAndPracticeFramesPassAndRecordNothing) {
    image();
    struct Case {
        const char* name;
        std::uint8_t buffer, simulation;
    };
    for (const Case c : {Case{"armed", armed, 0}, Case{"paused by the menu", paused, 0},
                         Case{"practice run", running, 1}}) {
        SCOPED_TRACE(c.name);
        g_replay_mode = g_replay_mode_begun = recording;
        g_replay_buffer_state = c.buffer;
        g_simulation_active = c.simulation;
        g_replay_position = 5;
        const auto [p1, p2] = filter(0x0013, 0xFF80);
        EXPECT_EQ(p1, 0x0013);
        EXPECT_EQ(p2, 0xFF80);
        EXPECT_EQ(g_replay_position, 5u);
        EXPECT_EQ(stored(5), 0);
    }
}

// Recording stores the recorded side's low byte XOR the key byte of its position; the words pass.
TEST_F(ReplayFilter, RecordingStoresTheRecordedSideXorTheKey) {
    struct Case {
        const char* name;
        bool player2_alone;
        std::uint8_t expected_low;
    };
    for (const Case c : {Case{"player 1", false, 0x35}, Case{"player 2 alone", true, 0xC6}}) {
        SCOPED_TRACE(c.name);
        reset();
        image(c.player2_alone);
        g_replay_mode = g_replay_mode_begun = recording;
        g_replay_buffer_state = running;
        g_replay_position = 40;
        const auto [p1, p2] = filter(0x8035, 0xFFC6);
        EXPECT_EQ(p1, 0x8035);
        EXPECT_EQ(p2, 0xFFC6);
        EXPECT_EQ(stored(40), c.expected_low ^ key(40));
        EXPECT_EQ(g_replay_position, 41u);
        EXPECT_EQ(g_replay_mode, recording);
    }
}

// Both sides seen, a continue, or a buffer begun in another mode end the recording; that frame
// is still stored.
TEST_F(ReplayFilter, RecordingStopsAfterStoringWhenASecondPlayerOrAContinueIsSeen) {
    struct Case {
        const char* name;
        std::uint16_t seen, p1_digits, p2_digits;
        std::uint8_t begun;
    };
    for (const Case c : {Case{"both sides have played", 3, 0, 0, recording},
                         Case{"player 1 continued", 1, 1, 0, recording},
                         Case{"player 2 continued", 2, 0, 3, recording},
                         Case{"the buffer was begun in playback", 1, 0, 0, playback}}) {
        SCOPED_TRACE(c.name);
        reset();
        image();
        g_replay_mode = recording;
        g_replay_mode_begun = c.begun;
        g_replay_buffer_state = running;
        g_two_player_seen = c.seen;
        g_p1_score_digits = c.p1_digits;
        g_p2_score_digits = c.p2_digits;
        filter(0x0021, 0xFF80);
        EXPECT_EQ(stored(0), 0x21 ^ key(0));
        EXPECT_EQ(g_replay_position, 1u);
        EXPECT_EQ(g_replay_mode, 0);
    }
}

// At the buffer's end the position is held at the last byte, which is rewritten every frame.
TEST_F(ReplayFilter, ThePositionIsClampedAtTheLastByte) {
    image();
    g_replay_mode = g_replay_mode_begun = recording;
    g_replay_buffer_state = running;
    g_replay_position = REPLAY_IMAGE_INPUT_BYTES;
    filter(0x0001, 0xFF80);
    EXPECT_EQ(stored(REPLAY_IMAGE_INPUT_BYTES - 1), 0x01 ^ key(REPLAY_IMAGE_INPUT_BYTES - 1));
    EXPECT_EQ(g_replay_position, REPLAY_IMAGE_INPUT_BYTES);
    filter(0x0002, 0xFF80);
    EXPECT_EQ(stored(REPLAY_IMAGE_INPUT_BYTES - 1), 0x02 ^ key(REPLAY_IMAGE_INPUT_BYTES - 1));
    EXPECT_EQ(g_replay_position, REPLAY_IMAGE_INPUT_BYTES);
}

// Playback feeds the recorded side from the stored byte; the other side keeps its live low byte.
TEST_F(ReplayFilter, PlaybackFeedsOnlyTheRecordedSide) {
    struct Case {
        const char* name;
        bool player2_alone;
        std::uint16_t p1_out, p2_out;
    };
    for (const Case c : {Case{"player 1 recorded", false, 0x8044, 0xFF81},
                         Case{"player 2 alone", true, 0x8000, 0xFF44}}) {
        SCOPED_TRACE(c.name);
        reset();
        image(c.player2_alone);
        g_replay_mode = g_replay_mode_begun = playback;
        g_replay_buffer_state = running;
        g_replay_position = 1;
        stored(1) = static_cast<std::uint8_t>(0x44 ^ key(1));
        // Live input that could not take over before position 3.
        const auto [p1, p2] = filter(0x8000, 0xFF81);
        EXPECT_EQ(p1, c.p1_out);
        EXPECT_EQ(p2, c.p2_out);
        EXPECT_EQ(g_replay_position, 2u);
        EXPECT_EQ(g_replay_taken_over, 0);
    }
}

// A direction or button on the menu pad's side takes over from position 3 on, in the frame of the
// press: the live words come back (swapped when the menu pad is not the recorded side's pad) and
// the position stays.
TEST_F(ReplayFilter, TakeOverFromPositionThreeWithThePadSwap) {
    struct Case {
        const char* name;
        std::uint32_t position;
        bool player2_alone;
        std::uint8_t menu_pad;
        std::uint8_t attract_demo;
        bool taken;
        std::uint16_t p1_out, p2_out;
    };
    // Live words: player 1 0x0012, player 2 0xFF90; the stored byte is 0x08.
    const Case cases[] = {
        {"position 2 is too early", 2, false, 0, 0, false, 0x0008, 0xFF90},
        {"position 3, menu pad 1 on player 1", 3, false, 0, 0, true, 0x0012, 0xFF90},
        {"position 3, menu pad 2 drives player 1", 3, false, 1, 0, true, 0xFF90, 0x0012},
        {"position 3, menu pad 1 drives player 2 alone", 3, true, 0, 0, true, 0xFF90, 0x0012},
        {"position 3, menu pad 2 on player 2 alone", 3, true, 1, 0, true, 0x0012, 0xFF90},
#if !EMBER_EDITION
        {"the attract demo is never taken over", 3, false, 0, 1, false, 0x0008, 0xFF90},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        image(c.player2_alone);
        g_menu_pad = c.menu_pad;
        g_attract_demo = c.attract_demo;
        g_replay_mode = g_replay_mode_begun = playback;
        g_replay_buffer_state = running;
        g_replay_position = c.position;
        stored(c.position) = static_cast<std::uint8_t>(0x08 ^ key(c.position));
        const auto [p1, p2] = filter(0x0012, 0xFF90);
        EXPECT_EQ(p1, c.p1_out);
        EXPECT_EQ(p2, c.p2_out);
        EXPECT_EQ(g_replay_taken_over, c.taken ? 1 : 0);
        EXPECT_EQ(g_replay_position, c.taken ? c.position : c.position + 1);
    }
    // Once taken over, the position stays at any later frame too.
    reset();
    image();
    g_replay_mode = g_replay_mode_begun = playback;
    g_replay_buffer_state = running;
    g_replay_taken_over = 1;
    g_replay_position = 9;
    const auto [p1, p2] = filter(0x0000, 0xFF80);
    EXPECT_EQ(p1, 0x0000);
    EXPECT_EQ(p2, 0xFF80);
    EXPECT_EQ(g_replay_position, 9u);
}

#if EMBER_EDITION
// ember-mode: while the attract demo plays, the filter leaves both words and the replay alone, so
// the scripted demo input reaches the ship whatever state the replay buffer is in.
TEST_F(ReplayFilter, TheAttractDemoPassesUntouchedInEmberMode) {
    struct Case {
        const char* name;
        std::uint8_t buffer, mode;
    };
    const Case cases[] = {
        {"idle buffer", idle, 0}, {"recording", running, recording}, {"playback", running, playback}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        image();
        g_attract_demo = 1;
        g_replay_mode = g_replay_mode_begun = c.mode;
        g_replay_buffer_state = c.buffer;
        g_replay_position = 5;
        stored(5) = static_cast<std::uint8_t>(0x08 ^ key(5));
        const auto [p1, p2] = filter(0x8015, 0xFF90);
        EXPECT_EQ(p1, 0x8015);
        EXPECT_EQ(p2, 0xFF90);
        EXPECT_EQ(g_replay_position, 5u);
        EXPECT_EQ(stored(5), static_cast<std::uint8_t>(0x08 ^ key(5))) << "nothing recorded";
        EXPECT_EQ(g_replay_taken_over, 0);
    }
    reset();
}
#endif

// The input read hands both words to the filter: idle blanks them, armed passes them.
TEST_F(ReplayFilter, TheInputReadRunsTheFilter) {
    g_paused = 0;
    g_arcade_input_port[0] = g_arcade_input_port[1] = 0xFF;  // nothing held
    g_replay_buffer_state = idle;
    input_read();
    EXPECT_EQ(g_input_p1_held & 0xFF, 0x80);
    EXPECT_EQ(g_input_p2_held & 0xFF, 0x80);
    g_replay_buffer_state = armed;
    input_read();
    EXPECT_EQ(g_input_p1_held & 0xFF, 0x00);
    input_clear();
}

}  // namespace replay_filter_test_cases
