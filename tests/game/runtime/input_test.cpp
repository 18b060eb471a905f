// The pad driver over the real pad library: buttons come from the library's scripted input, sticks
// and motors from SDL virtual gamepads.

#include "game/runtime/input.hpp"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "game/edition/edition.hpp"
#include "game/frontend/attract.hpp"
#include "game/menus/pause.hpp"
#include "game/menus/settings.hpp"
#include "game/play/players.hpp"
#include "game/runtime/registers.hpp"
#include "game/saves/replay.hpp"
#include "platform/pad/pad.hpp"
#include "tests/support/virtual_pads.hpp"

namespace input_test_cases {

// The tests drive the real path from pad to game: the library captures the pads, pad_update
// negotiates and forms the held, trigger and repeat words and the arcade ports, and input_read
// turns the ports into the players' input words. Index 0 and 1 of the pad arrays are the two
// ports, and index 2 is their merge.
class PadDriver : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD)) << SDL_GetError();
        // Clears what an earlier test may have left in the pad library, such as scripted buttons
        // or open pads, before the new state is set up.
        pc_pad_shutdown();
        std::memset(g_pads, 0xA5, sizeof g_pads);  // pad_init_system must clear them
        g_p1_btn_map_a = g_p2_btn_map_a = 7;       // square
        g_p1_btn_map_b = g_p2_btn_map_b = 6;       // cross
        g_p1_btn_map_c = g_p2_btn_map_c = 5;       // circle
        g_pad_tate_rotate = g_pad_input_locked = g_pad_vib_enabled = 0;
        g_paused = 0;
        g_attract_demo = 0;
        g_replay_mode = g_replay_taken_over = 0;
        g_replay_buffer_state = 2;  // armed: the replay filter passes the input words unchanged
        g_menu_pad = 0;
        g_player1[0] = g_player2[0] = 0;
#if !EMBER_EDITION
        g_ivory_crown_active = 0;
#endif
        g_pad_vib_state_p1 = g_pad_vib_state_p2 = 0;
        g_pad_vib_timer_p1 = g_pad_vib_timer_p2 = g_pad_vib_power_p1 = g_pad_vib_power_p2 = 0;
        input_clear();
    }
    void TearDown() override {
        g_replay_buffer_state = 0;
        // The pad library and then the virtual pads are released while SDL is still running,
        // because both hold SDL gamepads; SDL_Quit has to come last.
        pc_pad_shutdown();
        pads.clear();
        SDL_Quit();
    }

    // Attaches a gamepad before the mode starts; call before start().
    VirtualPad& attach(bool rumble) {
        VirtualPad& pad = pads.emplace_back(VirtualPad::Options{.rumble = rumble});
        EXPECT_TRUE(pad.attached()) << SDL_GetError();
        return pad;
    }

    // The mode start and the game's boot.
    static void start() {
        pc_pad_open_connected();
        pad_init_system();
    }
    // One frame's input: the capture, then the driver and the input words.
    static void frame() {
        // Each step uses the result of the one before: SDL takes over the virtual pads' new
        // values, the library captures them, the driver forms the ports, and input_read builds the
        // words. In another order a change would arrive a frame late.
        SDL_UpdateJoysticks();
        pc_pad_capture();
        pad_update();
        input_read();
    }
    // Scripts the buttons and runs frames until both pads are read.
    static void start_negotiated() {
        start();
        // Scripting 0 puts a pad without pressed buttons on a port. Such a pad has no motors and
        // is ready after two frames, so the next frame the test runs is the first that reads
        // buttons.
        pc_pad_script(0, 0);
        pc_pad_script(1, 0);
        frame();
        frame();
        ASSERT_EQ(g_pads[0].negotiation, pad_neg_ready);
        ASSERT_EQ(g_pads[1].negotiation, pad_neg_ready);
    }

    // A deque keeps references to its elements valid when more are added at the end, so a test can
    // go on using the pad from its first attach after a second one.
    std::deque<VirtualPad> pads;
};

TEST_F(PadDriver, IdleWordsAndPorts) {
    start_negotiated();
    // The upper halves are filled to show who writes what. pad_update overwrites the whole of
    // reg_d0, so its fill is gone, while reg_d1 keeps 0x5678 above the word that input_read puts
    // in the low half.
    reg_d0 = 0xABCD1234;
    reg_d1 = 0x56780000;
    frame();
    // The ports are active low: a set bit means that the button is up, so 0xFF is a pad with
    // nothing pressed.
    EXPECT_EQ(g_arcade_input_port[0], 0xFF);
    EXPECT_EQ(g_arcade_input_port[1], 0xFF);
    EXPECT_EQ(g_arcade_coin_port, 0xFFFF);
    EXPECT_EQ(g_input_p1_held, 0x0000) << "player 1 holding nothing";
    EXPECT_EQ(g_input_p2_held, 0x7F80) << "player 2's bits 7-14 are always set";
    EXPECT_EQ(reg_d0, 0x00000000u) << "the word in the low half; pad_update zeroed the SELECT bits";
    EXPECT_EQ(reg_d1, 0x56787F80u);
    EXPECT_EQ(reg_a0, g_arcade_input_port);
}

// Without motors the negotiation takes two frames, and the buttons are read from the third. Cross
// is held from the start to show that it stays invisible until then.
TEST_F(PadDriver, NegotiationOfAPadWithoutMotors) {
    start();
    pc_pad_script(0, pad_button_cross);
    EXPECT_EQ(g_pads[0].negotiation, 0) << "pad_init_system clears the records";
    frame();
    EXPECT_EQ(g_pads[0].negotiation, pad_neg_motors);
    EXPECT_EQ(g_pad_held[0], 0u);
    frame();
    EXPECT_EQ(g_pads[0].negotiation, pad_neg_ready);
    EXPECT_EQ(g_pads[0].capability, pad_cap_no_motors);
    EXPECT_EQ(g_pad_held[0], 0u) << "read only from the next frame on";
    frame();
    EXPECT_EQ(g_pad_held[0], pad_button_cross);
    EXPECT_EQ(g_pads[0].kept_id, 0x73);
    EXPECT_EQ(g_pads[1].negotiation, 0) << "port 1 has no pad";
    EXPECT_EQ(g_pads[1].buttons, 0u);
}

TEST_F(PadDriver, NegotiationOfAPadWithMotors) {
    attach(true);
    VirtualPad& second = attach(false);
    start();
    // A pad with motors needs four frames, one for each state listed. The second pad has none and
    // is ready sooner, but stays ready while the first one catches up.
    const std::uint8_t expected_states[] = {pad_neg_motors, pad_neg_wait_motors, pad_neg_press_mode,
                                            pad_neg_ready};
    for (std::uint8_t expected : expected_states) {
        frame();
        EXPECT_EQ(g_pads[0].negotiation, expected);
    }
    EXPECT_EQ(g_pads[0].capability, pad_cap_motors);
    EXPECT_EQ(g_pads[0].kept_id, 0) << "cleared on entering the ready state";
    EXPECT_EQ(g_pads[1].negotiation, pad_neg_ready);
    EXPECT_EQ(g_pads[1].capability, pad_cap_no_motors);
    const std::uint8_t align[6] = {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(g_pad_act_align, align, 6), 0);

    // Port 1 loses its pad: no buttons, and the negotiation starts again.
    second.set_button(SDL_GAMEPAD_BUTTON_SOUTH, true);
    frame();
    EXPECT_EQ(g_pads[0].kept_id, 0x73);
    EXPECT_EQ(g_pad_held[1], pad_button_cross);
    second.detach();
    SDL_Event event;
    // Removing the pad only queues an SDL event. The queue is drained into the pad library before
    // the next frame, so that the driver finds the port empty there.
    SDL_PumpEvents();
    while (SDL_PollEvent(&event)) pc_pad_handle_event(&event);
    frame();
    EXPECT_EQ(g_pads[1].negotiation, 0);
    EXPECT_EQ(g_pad_held[1], 0u);
    EXPECT_EQ(g_pad_held[2], 0u);
}

// Frames (0 = the press frame) on which a word carries `bits` while `bits` is held.
std::vector<int> firing_frames(const PadButtons* word, PadButtons bits, int frames) {
    // The script stays in force after the return, so a caller has to release the buttons for a
    // frame before the next run; otherwise frame 0 would not be a new press. input_read is left
    // out, as the repeat words are ready after pad_update.
    std::vector<int> fired;
    pc_pad_script(0, static_cast<std::uint16_t>(bits));
    for (int f = 0; f < frames; ++f) {
        pc_pad_capture();
        pad_update();
        if (word[0] == bits) fired.push_back(f);
        else EXPECT_EQ(word[0], 0u) << "frame " << f;
    }
    return fired;
}

TEST_F(PadDriver, RepeatAndFastRepeat) {
    start_negotiated();
    // The normal repeat fires on the press and then every 11 frames: 0, 11 and 22, with 33 outside
    // the 30 frames run.
    EXPECT_EQ(firing_frames(g_pad_repeat, pad_button_circle, 30), (std::vector<int>{0, 11, 22}));
    pc_pad_script(0, 0);
    frame();
    EXPECT_EQ(g_pad_repeat_timer[0], 1u);
    std::vector<int> fast;
    for (int f = 0; f < 30; ++f) {
        // The fast repeat waits through the same first 11 frames and then fires on each one.
        if (f == 0 || f >= 11) fast.push_back(f);
    }
    EXPECT_EQ(firing_frames(g_pad_fast_repeat, pad_button_circle, 30), fast);
    pc_pad_script(0, 0);
    frame();
    EXPECT_EQ(firing_frames(g_pad_fast_repeat, pad_button_down, 30), std::vector<int>{}) << "never with up or down";
    pc_pad_script(0, 0);
    frame();
    EXPECT_EQ(firing_frames(g_pad_repeat, pad_button_down, 30), (std::vector<int>{0, 11, 22}));
    pc_pad_script(0, 0);
    frame();
    // One direction is enough to block the fast repeat for the whole word: cross would repeat on
    // its own, but not together with up. The normal repeat above does accept down.
    EXPECT_EQ(firing_frames(g_pad_fast_repeat, pad_button_up | pad_button_cross, 15), std::vector<int>{});
}

TEST_F(PadDriver, APressWhileHoldingKeepsTheCounters) {
    start_negotiated();
    pc_pad_script(0, pad_button_circle);
    for (int f = 0; f < 5; ++f) frame();  // press frame and four more
    // The timer is 0 on the press frame and goes up by one per held frame, so after five frames it
    // stands at 4.
    EXPECT_EQ(g_pad_repeat_timer[0], 4u);
    EXPECT_EQ(g_pad_fast_repeat_timer[0], 4u);
    pc_pad_script(0, pad_button_circle | pad_button_cross);
    frame();
    // The trigger word carries only what is newly pressed, so circle, held for five frames by now,
    // is missing from it.
    EXPECT_EQ(g_pad_trigger[0], pad_button_cross);
    EXPECT_EQ(g_pad_trigger[2], pad_button_cross) << "the merged pad sees the same";
    EXPECT_EQ(g_pad_repeat_timer[0], 5u);
    EXPECT_EQ(g_pad_fast_repeat_timer[0], 5u);
    EXPECT_EQ(g_pad_repeat[0], 0u);
    // Frames are counted from the press of circle. The later press of cross did not restart the
    // timer, so the repeat falls due on frame 11 and carries both buttons, although cross has been
    // held for only six frames.
    for (int f = 6; f <= 11; ++f) frame();
    EXPECT_EQ(g_pad_repeat[0], pad_button_circle | pad_button_cross) << "frame 11 of the first press";
}

TEST_F(PadDriver, ArcadePortsCoinPortAndInputWords) {
    start_negotiated();
    struct Case {
        std::uint16_t pad1, pad2;
        std::uint8_t port1, port2;
        std::uint16_t coin, word1, word2;
    };
    // A word is the inverted port moved down one bit, with bit 0 going to bit 15. Cross gives port
    // 0xBF, inverted 0x40, which becomes 0x0020; start gives 0xFE, inverted 0x01, which becomes
    // 0x8000. Circle on pad 2 is 0x80 inverted and appears as 0x4000 in player 1's word, making
    // 0x4020, and as 0x0040 in player 2's, making 0x7FC0. SELECT goes to the coin port alone, pad
    // 1 clearing bit 0 and pad 2 bit 1.
    const Case cases[] = {
        {pad_button_square, 0, 0xDF, 0xFF, 0xFFFF, 0x0010, 0x7F80},
        // Player 2's port bits land inverted in bits 7-14 of player 1's word.
        {pad_button_cross, pad_button_circle, 0xBF, 0x7F, 0xFFFF, 0x4020, 0x7FC0},
        {pad_button_start, 0, 0xFE, 0xFF, 0xFFFF, 0x8000, 0x7F80},
        {0, pad_button_start, 0xFF, 0xFE, 0xFFFF, 0x0080, 0xFF80},
        {pad_button_up | pad_button_right, pad_button_down | pad_button_left, 0xED, 0xF3, 0xFFFF, 0x0609,
         0x7F86},
        {pad_button_select, pad_button_select, 0xFF, 0xFF, 0xFFFC, 0x0000, 0x7F80},
        {pad_button_select | pad_button_l1, 0, 0xFF, 0xFF, 0xFFFE, 0x0000, 0x7F80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pad1 << " " << c.pad2);
        pc_pad_script(0, c.pad1);
        pc_pad_script(1, c.pad2);
        frame();
        EXPECT_EQ(g_arcade_input_port[0], c.port1);
        EXPECT_EQ(g_arcade_input_port[1], c.port2);
        EXPECT_EQ(g_arcade_coin_port, c.coin);
        EXPECT_EQ(g_input_p1_held, c.word1);
        EXPECT_EQ(g_input_p2_held, c.word2);
    }
    pc_pad_script(0, pad_button_select);
    pc_pad_script(1, pad_button_select);
    frame();
    // pad_update runs alone here because input_read would replace reg_d0 with an input word. The
    // result 3 has one bit for each pad's SELECT, and the ones in the upper half are gone, so the
    // whole register is written.
    reg_d0 = 0xFFFF0000;
    pad_update();
    EXPECT_EQ(reg_d0, 3u) << "the SELECT bits just formed";
    EXPECT_EQ(reg_a0, reinterpret_cast<std::uint8_t*>(&g_arcade_coin_port));
}

TEST_F(PadDriver, ButtonMapsAndVerticalScreen) {
    start_negotiated();
    g_p1_btn_map_a = 4;   // triangle as A
    g_p1_btn_map_b = 99;  // out of range: no button
    pc_pad_script(0, pad_button_triangle | pad_button_square);
    frame();
    EXPECT_EQ(g_arcade_input_port[0], 0xDF);

    g_pad_tate_rotate = 1;
    struct Case { std::uint16_t pressed; PadButtons held; std::uint16_t word; };
    // With the screen turned, each direction moves on by a quarter turn: up becomes left, right
    // becomes up, down becomes right and left becomes down. The held word already has the turned
    // directions, so the repeats and the input words follow them; start is not affected.
    const Case cases[] = {{pad_button_up, pad_button_left, 0x0004},
                          {pad_button_right, pad_button_up, 0x0001},
                          {pad_button_down, pad_button_right, 0x0008},
                          {pad_button_left, pad_button_down, 0x0002},
                          {pad_button_start, pad_button_start, 0x8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressed);
        pc_pad_script(0, c.pressed);
        frame();
        EXPECT_EQ(g_pad_held[0], c.held);
        EXPECT_EQ(g_input_p1_held, c.word);
    }
}

TEST_F(PadDriver, PausedAndLocked) {
    start_negotiated();
    pc_pad_script(0, pad_button_cross);
    frame();
    ASSERT_EQ(g_input_p1_held, 0x0020);
    // The pause acts in input_read, not in pad_update. The new press of circle therefore reaches
    // the port but not the word, which still shows cross.
    g_paused = 1;
    pc_pad_script(0, pad_button_circle);
    frame();
    EXPECT_EQ(g_input_p1_held, 0x0020) << "paused: the words keep their last values";
    EXPECT_EQ(g_arcade_input_port[0], 0x7F) << "the ports still follow the pads";
    g_paused = 0;
    // Circle is still scripted while the input is locked, so idle ports show that the lock hides a
    // button that is really down. The odd previous value shows that the edge memory is cleared
    // too.
    g_input_p1_previous = 0x1234;
    g_pad_input_locked = 1;
    frame();
    EXPECT_EQ(g_arcade_input_port[0], 0xFF);
    EXPECT_EQ(g_arcade_input_port[1], 0xFF);
    EXPECT_EQ(g_input_p1_held, 0);
    EXPECT_EQ(g_input_p2_held, 0x7F80) << "the locked ports read as idle";
    EXPECT_EQ(g_input_p1_previous, 0) << "input_clear ran";
}

TEST_F(PadDriver, InputWordGetters) {
    g_input_p1_held = 0x1111;
    g_input_p2_held = 0x2222;
    g_input_p1_pressed = 0x3333;
    g_input_p2_pressed = 0x4444;
    struct Case { void (*get)(); std::uint32_t d0; };
    const Case cases[] = {{input_get_p1_held, 0xABCD1111}, {input_get_p2_held, 0xABCD2222},
                          {input_get_p1_pressed, 0xABCD3333}, {input_get_p2_pressed, 0xABCD4444}};
    // The getters replace only the low half of reg_d0, so the 0xABCD above it has to survive.
    for (const Case& c : cases) {
        reg_d0 = 0xABCD0000;
        c.get();
        EXPECT_EQ(reg_d0, c.d0);
    }
    // Pressed is what is held now and was not held before: 0x00F1 without the bits of 0x0011
    // leaves 0x00E0. The held word then becomes the previous one, so a second update without a
    // change would report nothing.
    g_input_p1_held = 0x00F1;
    g_input_p1_previous = 0x0011;
    input_update_pressed();
    EXPECT_EQ(g_input_p1_pressed, 0x00E0);
    EXPECT_EQ(g_input_p1_previous, 0x00F1);
}

// Sticks: SDL axis values chosen so that the report's stick byte is the one named.
Sint16 axis_for_byte(std::uint8_t byte) { return static_cast<Sint16>((byte << 8) - 0x8000); }

TEST_F(PadDriver, SticksTurnIntoDirectionsAt64) {
    VirtualPad& pad = attach(false);
    start();
    for (int f = 0; f < 3; ++f) frame();
    ASSERT_EQ(g_pads[0].negotiation, pad_neg_ready);
    struct Case { std::uint8_t right_x, left_x, left_y; std::int8_t analog_x; PadButtons held; };
    // A stick byte counts from the centre 0x80, so 0xC0 is 64 and 0x41 is -63; below a magnitude
    // of 64 the value becomes 0. Of the two sticks the larger magnitude wins: right 0xC1 is 65 and
    // beats left 0x40, which is -64. With right at 0xC0 both are 64 and the left stick decides.
    const Case cases[] = {
        {0x80, 0xBF, 0x80, 0, 0},                          // 63: nothing, and set to 0
        {0x80, 0xC0, 0x80, 64, pad_button_right},
        {0x80, 0x40, 0x80, -64, pad_button_left},
        {0x80, 0x41, 0x80, 0, 0},                          // -63
        {0x80, 0x80, 0x40, 0, pad_button_up},
        {0x80, 0x80, 0xC0, 0, pad_button_down},
        {0xE4, 0x00, 0x80, -128, pad_button_left},         // -128 is the larger magnitude
        {0xC0, 0x40, 0x80, -64, pad_button_left},          // a tie takes the left stick
        {0xC1, 0x40, 0x80, 65, pad_button_right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.right_x) << " " << int(c.left_x) << " "
                                        << int(c.left_y));
        // All three axes are set for each case, because a virtual pad keeps its last position and
        // an earlier deflection would carry over.
        pad.set_axis(SDL_GAMEPAD_AXIS_RIGHTX, axis_for_byte(c.right_x));
        pad.set_axis(SDL_GAMEPAD_AXIS_LEFTX, axis_for_byte(c.left_x));
        pad.set_axis(SDL_GAMEPAD_AXIS_LEFTY, axis_for_byte(c.left_y));
        frame();
        EXPECT_EQ(g_pads[0].analog_x, c.analog_x);
        EXPECT_EQ(g_pad_held[0], c.held);
        EXPECT_EQ(g_pad_held[2], c.held) << "the merged pad";
    }
}

TEST_F(PadDriver, MergedSticksTakePad2OnATie) {
    // Leftover values of 64 and -64 would give the merge a direction. Clearing the records and
    // polling two empty ports has to bring it to 0.
    g_pads[0].analog_x = 64;
    g_pads[1].analog_x = -64;
    // Neither port has a pad this frame: the records and the merge are formed afresh.
    pad_init_system();
    pad_poll_hardware();
    EXPECT_EQ(g_pads[2].analog_x, 0);
    VirtualPad& one = attach(false);
    VirtualPad& two = attach(false);
    start();
    for (int f = 0; f < 3; ++f) frame();
    // Pad 1 pushes right by 64 and pad 2 left by 64. The magnitudes are equal, so pad 2 supplies
    // the merged value; once pad 1 goes to -128 it is the larger and takes over.
    one.set_axis(SDL_GAMEPAD_AXIS_LEFTX, axis_for_byte(0xC0));
    two.set_axis(SDL_GAMEPAD_AXIS_LEFTX, axis_for_byte(0x40));
    frame();
    EXPECT_EQ(g_pads[2].analog_x, -64);
    EXPECT_EQ(g_pad_held[2], pad_button_left);
    one.set_axis(SDL_GAMEPAD_AXIS_LEFTX, axis_for_byte(0x00));
    frame();
    EXPECT_EQ(g_pads[2].analog_x, -128);
}

// ---- Vibration ----

TEST_F(PadDriver, VibrationOfZeroFramesCountsAsOne) {
    VirtualPad& pad = attach(true);
    start();
    // A pad with motors becomes ready on the fourth frame; the vibration should not be sent before
    // that.
    for (int f = 0; f < 4; ++f) frame();
    // The low byte 0xC8 is 200 and sets one motor: times 257 it becomes 51400, as 257 stretches 0
    // to 255 over SDL's range of 0 to 65535. The other motor stays at 0.
    vibration_start_active_pad(0x01C8, 0);
    EXPECT_EQ(g_pad_vib_timer_p1, 1);
    vibration_update();
    ASSERT_EQ(pad.rumbles.size(), 1u);
    EXPECT_EQ(pad.rumbles[0].motors(), (std::pair<Uint16, Uint16>{200 * 257, 0}));
    // State 1 is a start waiting to be sent, 2 is running, 3 is time run out, and the step from 3
    // to 0 sends the stop. The pad thus sees one command to start and one to stop.
    EXPECT_EQ(g_pad_vib_state_p1, 2);
    vibration_update();
    EXPECT_EQ(g_pad_vib_state_p1, 3);
    vibration_update();
    EXPECT_EQ(g_pad_vib_state_p1, 0);
    ASSERT_EQ(pad.rumbles.size(), 2u);
    EXPECT_EQ(pad.rumbles[1].motors(), (std::pair<Uint16, Uint16>{0, 0}));
    vibration_update();
    EXPECT_EQ(pad.rumbles.size(), 2u) << "idle sends nothing";
}

TEST_F(PadDriver, VibrationLastsNFramesThenStops) {
    // The menu pad picks the side, so 1 starts the second pad. This start does not look at the
    // vibration setting, which the fixture leaves off.
    g_menu_pad = 1;
    vibration_start_active_pad(0x0050, 3);
    EXPECT_EQ(g_pad_vib_state_p2, 1);
    EXPECT_EQ(g_pad_vib_state_p1, 0);
    // Three frames mean three updates in state 2, then one in 3 before the side is idle. The
    // states advance even though no pad is attached.
    const std::uint8_t states[] = {2, 2, 2, 3, 0};
    for (std::uint8_t s : states) {
        vibration_update();
        EXPECT_EQ(g_pad_vib_state_p2, s);
    }
    g_attract_demo = 1;
    g_pad_vib_state_p2 = 1;
    vibration_update();
    EXPECT_EQ(g_pad_vib_state_p2, 1) << "the attract demo holds the vibration step";
}

TEST_F(PadDriver, VibrationStartChecks) {
    struct Case {
        const char* name;
        std::uint8_t enabled, replay_mode, taken_over, menu_pad;
        std::uint16_t attract, player1, player2;
        bool pad2_call;
        std::uint8_t state1, state2;
    };
    // A start needs the setting on, no attract demo and no plain playback, and the player it is
    // meant for must be in play. After a replay is taken over, the menu pad alone picks the side:
    // the player 1 call then starts pad 2 with menu pad 1, even with nobody in play, and the
    // player 2 call starts pad 1 with menu pad 0.
    const Case cases[] = {
        {"player 1 in play", 1, 0, 0, 0, 0, PLAYER_IN_PLAY, 0, false, 1, 0},
        {"only player 2 plays", 1, 0, 0, 0, 0, 0, PLAYER_IN_PLAY, false, 0, 0},
        {"vibration off", 0, 0, 0, 0, 0, PLAYER_IN_PLAY, 0, false, 0, 0},
        {"attract demo", 1, 0, 0, 0, 1, PLAYER_IN_PLAY, 0, false, 0, 0},
        {"playback", 1, 2, 0, 0, 0, PLAYER_IN_PLAY, 0, false, 0, 0},
        {"taken over, menu pad 2", 1, 2, 1, 1, 0, 0, 0, false, 0, 1},
        {"player 2 in play", 1, 0, 0, 0, 0, 0, PLAYER_IN_PLAY, true, 0, 1},
        {"player 2, taken over, menu pad 1", 1, 2, 1, 0, 0, 0, PLAYER_IN_PLAY, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_pad_vib_state_p1 = g_pad_vib_state_p2 = 0;
        g_pad_vib_enabled = c.enabled;
        g_replay_mode = c.replay_mode;
        g_replay_taken_over = c.taken_over;
        g_menu_pad = c.menu_pad;
        g_attract_demo = c.attract;
        g_player1[0] = c.player1;
        g_player2[0] = c.player2;
        if (c.pad2_call) vibration_start_pad2(0x80, 10);
        else vibration_start_pad1(0x80, 10);
        EXPECT_EQ(g_pad_vib_state_p1, c.state1);
        EXPECT_EQ(g_pad_vib_state_p2, c.state2);
    }
}

TEST_F(PadDriver, PauseSuspendsAndResumesLongVibrations) {
    g_pad_vib_enabled = 1;
    g_pad_vib_state_p1 = 2;
    g_pad_vib_power_p1 = 0x90;
    // The two timers sit on either side of the limit: 60 frames left are dropped on resume, 61 are
    // restarted.
    g_pad_vib_timer_p1 = 60;
    g_pad_vib_state_p2 = 2;
    g_pad_vib_power_p2 = 0xA0;
    g_pad_vib_timer_p2 = 61;
    g_pad_vib_saved_timer_p1 = 500;  // stale: the suspend clears it
    // The suspend has to come before the stop, as it saves the timer and power of the sides that
    // are running and the stop sets their states to 0.
    vibration_suspend();
    vibration_stop_all();
    EXPECT_EQ(g_pad_vib_state_p1, 0);
    EXPECT_EQ(g_pad_vib_state_p2, 0);
    // Clearing the live values shows that the resume takes them from the saved copies. It sets
    // state 1, not 2, so the next update sends the motor command again.
    g_pad_vib_timer_p1 = g_pad_vib_timer_p2 = g_pad_vib_power_p1 = g_pad_vib_power_p2 = 0;
    vibration_resume();
    EXPECT_EQ(g_pad_vib_state_p1, 0) << "60 frames left is too short to restart";
    EXPECT_EQ(g_pad_vib_state_p2, 1);
    EXPECT_EQ(g_pad_vib_timer_p2, 61);
    EXPECT_EQ(g_pad_vib_power_p2, 0xA0);

    g_pad_vib_state_p2 = 0;
    g_pad_vib_enabled = 0;
    vibration_resume();
    EXPECT_EQ(g_pad_vib_state_p2, 0) << "vibration turned off during the pause";

    g_pad_vib_state_p1 = 2;
    // A nonzero motor value shows that stopping the pad also clears what would be sent to the
    // motor, not only the state.
    g_pad_act_direct[1] = 0x55;
    vibration_stop_pad1();
    EXPECT_EQ(g_pad_vib_state_p1, 0);
    EXPECT_EQ(g_pad_act_direct[1], 0);
}

}  // namespace input_test_cases
