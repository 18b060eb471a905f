// The pad library over SDL: gamepads are SDL virtual joysticks attached as gamepads, the keyboard
// comes through the key-state seam (pushed key events do not change SDL's keyboard state).

#include "platform/pad/pad.hpp"

#include <cstdint>
#include <cstring>
#include <deque>
#include <set>

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include "tests/support/virtual_pads.hpp"

namespace {

// The scancodes the fake keyboard reports as held. It is global because the seam takes a plain
// function pointer, which cannot carry a fixture object.
std::set<int> g_keys_held;
bool fake_key_held(int scancode) { return g_keys_held.count(scancode) != 0; }

// Brings up SDL and the fake keyboard for each test and tears them down again. Tests follow one
// order: change a key or virtual device, pump if a device changed, capture, then read the port.
class Pads : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before SDL_Init picks a driver. The override priority makes it win over a
        // driver named in the environment, so the tests need no display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD)) << SDL_GetError();
        g_keys_held.clear();
        pc_key_held_install(&fake_key_held);
    }
    void TearDown() override {
        // Teardown goes from user to provider: the pad library, then the virtual devices and the
        // window, and SDL last, so each goes while what it relies on still exists.
        pc_pad_shutdown();
        pads.clear();
        if (window) SDL_DestroyWindow(window);
        pc_key_held_install(nullptr);
        SDL_Quit();
    }

    // A shown window takes the keyboard focus on the dummy driver.
    void focus_window() {
        window = SDL_CreateWindow("pads", 32, 24, 0);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        SDL_PumpEvents();
        ASSERT_NE(SDL_GetKeyboardFocus(), nullptr);
    }

    // The returned reference stays good when more pads are attached, because a deque does not move
    // its elements when it grows at the end. With a vector, the tests that hold several pads would
    // be left with dangling references.
    VirtualPad& attach(bool rumble) {
        VirtualPad& pad = pads.emplace_back(VirtualPad::Options{.rumble = rumble});
        EXPECT_TRUE(pad.attached()) << SDL_GetError();
        return pad;
    }

    // Lets SDL see the virtual devices' changes and hands every event to the pads.
    static void pump() {
        SDL_UpdateJoysticks();
        SDL_PumpEvents();
        SDL_Event event;
        while (SDL_PollEvent(&event)) pc_pad_handle_event(&event);
    }

    static void open_ports() {
        // An ASSERT here leaves only this helper. The calling test carries on, with the failure
        // recorded.
        ASSERT_EQ(scePadPortOpen(0, 0, nullptr), 1);
        ASSERT_EQ(scePadPortOpen(1, 0, nullptr), 1);
    }
    static PadData read(int port) {
        PadData data{};
        EXPECT_EQ(scePadRead(port, 0, &data), 8);
        return data;
    }
    static std::uint16_t buttons(int port) {
        const PadData data = read(port);
        // A pressed button is a 0 bit in the data, so the two bytes are joined and inverted. High
        // 0xFF and low 0xBF give 0xFFBF, which inverts to 0x0040, the cross. The cast drops the
        // upper bits that ~ sets after promotion to int.
        return static_cast<std::uint16_t>(~(data.buttons_high << 8 | data.buttons_low));
    }
    SDL_Window* window = nullptr;
    std::deque<VirtualPad> pads;
};

TEST_F(Pads, KeyboardAloneIsPort0AndPort1IsDisconnected) {
    focus_window();
    EXPECT_EQ(scePadGetState(0, 0), 0) << "a port is usable only once the game opens it";
    open_ports();
    g_keys_held = {SDL_SCANCODE_Z};
    pc_pad_capture();

    EXPECT_EQ(scePadGetState(0, 0), 6);
    EXPECT_EQ(scePadGetReqState(0, 0), 0);
    PadData data;
    // The filler shows which bytes the read writes. It returns 8, yet all 32 bytes compared below
    // must have been set.
    std::memset(&data, 0xEE, sizeof data);
    ASSERT_EQ(scePadRead(0, 0, &data), 8);
    const std::uint8_t expected[32] = {0, 0x73, 0xFF, 0xBF, 0x80, 0x80, 0x80, 0x80};
    EXPECT_EQ(std::memcmp(&data, expected, sizeof expected), 0) << "status, id, inverted cross, sticks, zeros";

    // Port 1 was opened too, but no gamepad stands behind it and the keyboard serves port 0 only.
    EXPECT_EQ(scePadGetState(1, 0), 0);
    EXPECT_EQ(scePadGetReqState(1, 0), 1);
    std::memset(&data, 0xEE, sizeof data);
    EXPECT_EQ(scePadRead(1, 0, &data), 0);
    EXPECT_EQ(data.id, 0xEE) << "a failed read leaves the buffer alone";
}

TEST_F(Pads, KeyboardMap) {
    focus_window();
    open_ports();
    struct Case { SDL_Scancode key; std::uint16_t bit; };
    // The last key is mapped to nothing and must give no bits.
    const Case cases[] = {
        {SDL_SCANCODE_UP, 0x1000},  {SDL_SCANCODE_RIGHT, 0x2000}, {SDL_SCANCODE_DOWN, 0x4000},
        {SDL_SCANCODE_LEFT, 0x8000}, {SDL_SCANCODE_Z, 0x0040},    {SDL_SCANCODE_X, 0x0020},
        {SDL_SCANCODE_C, 0x0080},   {SDL_SCANCODE_V, 0x0010},     {SDL_SCANCODE_Q, 0x0004},
        {SDL_SCANCODE_E, 0x0008},   {SDL_SCANCODE_RETURN, 0x0800}, {SDL_SCANCODE_BACKSPACE, 0x0100},
        {SDL_SCANCODE_A, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        // Replaces the whole set, so a single key is held at a time and its bit is compared with
        // the entire button word.
        g_keys_held = {c.key};
        pc_pad_capture();
        EXPECT_EQ(buttons(0), c.bit);
    }
    g_keys_held.clear();
    pc_pad_capture();
    const PadData idle = read(0);
    EXPECT_EQ(idle.buttons_high, 0xFF);
    EXPECT_EQ(idle.buttons_low, 0xFF);
}

TEST_F(Pads, WithoutFocusTheKeyboardIsSilentButTheGamepadIsNot) {
    VirtualPad& pad = attach(false);
    pc_pad_open_connected();
    open_ports();
    // This test creates no window, and the check makes sure that nothing else holds the focus.
    ASSERT_EQ(SDL_GetKeyboardFocus(), nullptr);
    g_keys_held = {SDL_SCANCODE_Z, SDL_SCANCODE_RETURN};
    pad.set_button(SDL_GAMEPAD_BUTTON_EAST, true);
    pump();
    pc_pad_capture();
    // If the keys got through, Z and Return would add 0x0840 to this value.
    EXPECT_EQ(buttons(0), pad_button_circle);
}

TEST_F(Pads, GamepadButtonsAndKeyboardActTogether) {
    focus_window();
    VirtualPad& pad = attach(false);
    pc_pad_open_connected();
    open_ports();
    struct Case { SDL_GamepadButton button; std::uint16_t bit; };
    // The face buttons go by position, so south is the cross and east the circle. The stick clicks
    // and the guide button have no counterpart and give no bits.
    const Case cases[] = {
        {SDL_GAMEPAD_BUTTON_DPAD_UP, 0x1000}, {SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 0x2000},
        {SDL_GAMEPAD_BUTTON_DPAD_DOWN, 0x4000}, {SDL_GAMEPAD_BUTTON_DPAD_LEFT, 0x8000},
        {SDL_GAMEPAD_BUTTON_NORTH, 0x0010}, {SDL_GAMEPAD_BUTTON_EAST, 0x0020},
        {SDL_GAMEPAD_BUTTON_SOUTH, 0x0040}, {SDL_GAMEPAD_BUTTON_WEST, 0x0080},
        {SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, 0x0004}, {SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, 0x0008},
        {SDL_GAMEPAD_BUTTON_BACK, 0x0100}, {SDL_GAMEPAD_BUTTON_START, 0x0800},
        {SDL_GAMEPAD_BUTTON_LEFT_STICK, 0x0000}, {SDL_GAMEPAD_BUTTON_RIGHT_STICK, 0x0000},
        {SDL_GAMEPAD_BUTTON_GUIDE, 0x0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        pad.set_button(c.button, true);
        pump();
        pc_pad_capture();
        EXPECT_EQ(buttons(0), c.bit);
        // The release is not pumped here. It arrives with the next press, and the pump after the
        // loop delivers the last one.
        pad.set_button(c.button, false);
    }
    g_keys_held = {SDL_SCANCODE_Z};
    pad.set_button(SDL_GAMEPAD_BUTTON_EAST, true);
    pump();
    pc_pad_capture();
    // The two sources are combined bit by bit: 0x0040 from the key and 0x0020 from the button.
    EXPECT_EQ(buttons(0), pad_button_cross | pad_button_circle);
}

TEST_F(Pads, SticksAreTheHighByteOfTheOffsetAxis) {
    VirtualPad& pad = attach(false);
    pc_pad_open_connected();
    open_ports();
    pump();
    pc_pad_capture();
    PadData data = read(0);
    EXPECT_EQ(data.right_x, 0x80);
    EXPECT_EQ(data.left_y, 0x80);

    struct Case { Sint16 value; std::uint8_t byte; };
    // The byte is (value + 32768) >> 8. For -1 that is 32767 >> 8 = 0x7F, for 0 it is 0x80, and
    // for -0x3F00 it is 0x4100 >> 8 = 0x41. The offset is added before the high byte is taken, so
    // values just below the centre do not round up to 0x80.
    const Case cases[] = {{-32768, 0x00}, {-1, 0x7F}, {0, 0x80}, {0x3F00, 0xBF},
                          {0x4000, 0xC0}, {-0x4000, 0x40}, {-0x3F00, 0x41}, {32767, 0xFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Each axis gets its own value so that a swapped axis shows.
        pad.set_axis(SDL_GAMEPAD_AXIS_RIGHTX, c.value);
        pad.set_axis(SDL_GAMEPAD_AXIS_RIGHTY, 0);
        pad.set_axis(SDL_GAMEPAD_AXIS_LEFTX, -32768);
        pad.set_axis(SDL_GAMEPAD_AXIS_LEFTY, c.value);
        pump();
        pc_pad_capture();
        data = read(0);
        EXPECT_EQ(data.right_x, c.byte);
        EXPECT_EQ(data.right_y, 0x80);
        EXPECT_EQ(data.left_x, 0x00);
        EXPECT_EQ(data.left_y, c.byte);
    }
}

// Sets a trigger so that SDL reports exactly `target` (SDL scales the virtual axis onto 0-32767).
void set_trigger_exactly(SDL_Joystick* joystick, SDL_Gamepad* gamepad, SDL_GamepadAxis axis, Sint16 target) {
    // SDL maps the raw range -32768 to 32767 onto 0 to 32767, so the raw value wanted is near 2 *
    // target - 32768. For 0x4000 that is 0, and -4 to 4 are tried to allow for rounding. For
    // target 0 the first candidates lie below the range and wrap to large values in the cast. They
    // do not match, and the loop goes on to -32768.
    for (int raw = 2 * target - 32768 - 4; raw <= 2 * target - 32768 + 4; ++raw) {
        SDL_SetJoystickVirtualAxis(joystick, axis, static_cast<Sint16>(raw));
        SDL_UpdateJoysticks();
        if (SDL_GetGamepadAxis(gamepad, axis) == target) return;
    }
    FAIL() << "no virtual axis value gives " << target;
}

TEST_F(Pads, TriggersCountAbove0x3FFF) {
    VirtualPad& pad = attach(false);
    pc_pad_open_connected();
    open_ports();
    SDL_Gamepad* gamepad = pad.gamepad();
    ASSERT_NE(gamepad, nullptr);
    struct Case { SDL_GamepadAxis axis; Sint16 value; std::uint16_t bits; };
    // The values sit on both sides of the limit: 0x3FFF leaves the button up and 0x4000 presses
    // it.
    const Case cases[] = {
        {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0x3FFF, 0}, {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0x4000, pad_button_l2},
        {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0x3FFF, 0}, {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0x4000, pad_button_r2},
        {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767, pad_button_r2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.axis) << " " << c.value);
        // Both triggers are released first, or the one pulled in the previous case would add its
        // bit to this one.
        set_trigger_exactly(pad.joystick(), gamepad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER, 0);
        set_trigger_exactly(pad.joystick(), gamepad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0);
        set_trigger_exactly(pad.joystick(), gamepad, c.axis, c.value);
        pump();
        pc_pad_capture();
        EXPECT_EQ(buttons(0), c.bits);
    }
}

TEST_F(Pads, PortsAreAssignedPort0FirstAndFreedOnRemoval) {
    VirtualPad& first = attach(false);
    VirtualPad& second = attach(false);
    pc_pad_open_connected();
    open_ports();
    VirtualPad& third = attach(false);
    pump();  // the added events: the third finds both ports taken and is ignored
    // A different button on each pad tells from the button word alone which device feeds which
    // port.
    first.set_button(SDL_GAMEPAD_BUTTON_SOUTH, true);
    second.set_button(SDL_GAMEPAD_BUTTON_EAST, true);
    third.set_button(SDL_GAMEPAD_BUTTON_WEST, true);
    pump();
    pc_pad_capture();
    EXPECT_EQ(buttons(0), pad_button_cross);
    EXPECT_EQ(scePadGetState(1, 0), 6);
    EXPECT_EQ(buttons(1), pad_button_circle);

    first.detach();
    pump();
    pc_pad_capture();
    EXPECT_EQ(buttons(0), 0) << "port 0 is free: the keyboard alone, and the ignored pad is not picked up";
    EXPECT_EQ(buttons(1), pad_button_circle) << "port 1 keeps its gamepad";

    VirtualPad& fourth = attach(false);
    // The first pump delivers the arrival, so the pad has its port before its button goes down.
    pump();
    fourth.set_button(SDL_GAMEPAD_BUTTON_NORTH, true);
    pump();
    pc_pad_capture();
    // The ignored third pad still holds west, so a lone triangle also shows that it was not given
    // the free port.
    EXPECT_EQ(buttons(0), pad_button_triangle) << "the next gamepad plugged in goes to port 0";

    second.detach();
    pump();
    pc_pad_capture();
    // Port 1 has no keyboard to fall back on, so losing its gamepad disconnects it, unlike port 0.
    EXPECT_EQ(scePadGetState(1, 0), 0);
    EXPECT_EQ(scePadGetReqState(1, 0), 1);
}

TEST_F(Pads, LibraryResultCodes) {
    EXPECT_EQ(scePadInit(0), 1);
    EXPECT_EQ(scePadInit(1), 0);
    // Only ports 0 and 1 with slot 0 can be opened. Anything else is answered with 0.
    EXPECT_EQ(scePadPortOpen(2, 0, nullptr), 0);
    EXPECT_EQ(scePadPortOpen(0, 1, nullptr), 0);
    EXPECT_EQ(scePadPortOpen(-1, 0, nullptr), 0);
    EXPECT_EQ(scePadGetState(0, 0), 0) << "refused opens opened nothing";

    VirtualPad& rumbling = attach(true);
    pc_pad_open_connected();  // the rumbling pad takes port 0
    open_ports();
    pc_pad_capture();
    // Slot 1 stays disconnected although port 0 is open and has a gamepad.
    EXPECT_EQ(scePadGetState(0, 1), 0);
    EXPECT_EQ(scePadInfoMode(0, 0, 1, 0), 7);
    EXPECT_EQ(scePadInfoMode(0, 0, 2, 0), 7);
    EXPECT_EQ(scePadInfoMode(0, 0, 4, -1), 0);
    EXPECT_EQ(scePadInfoMode(1, 0, 1, 0), 0) << "port 1 has no pad";
    EXPECT_EQ(scePadSetMainMode(0, 0, 1, 3), 1);
    EXPECT_EQ(scePadSetMainMode(0, 0, 0, 3), 0);
    EXPECT_EQ(scePadSetMainMode(0, 0, 1, 0), 0);
    // Actuator -1 with a last argument of 0 asks for the number of motors, 2 on this pad. The
    // other two argument pairs are answered with 0.
    EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), 2);
    EXPECT_EQ(scePadInfoAct(0, 0, 0, 0), 0);
    EXPECT_EQ(scePadInfoAct(0, 0, -1, 1), 0);
    const unsigned char align[6] = {0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(scePadSetActAlign(0, 0, align), 1);
    EXPECT_EQ(scePadInfoPressMode(0, 0), 0);
    EXPECT_EQ(scePadEnterPressMode(0, 0), 0);

    // A gamepad without motors, and the keyboard pad, report none.
    VirtualPad& still = attach(false);
    pump();  // goes to port 1
    EXPECT_EQ(scePadGetState(1, 0), 6);
    EXPECT_EQ(scePadInfoAct(1, 0, -1, 0), 0);
    EXPECT_EQ(scePadSetActAlign(1, 0, align), 0);
    // Port 0 stays open when its gamepad goes. The keyboard keeps it connected, but the motor
    // calls now answer 0.
    rumbling.detach();
    pump();
    EXPECT_EQ(scePadGetState(0, 0), 6) << "the keyboard stays behind port 0";
    EXPECT_EQ(scePadInfoAct(0, 0, -1, 0), 0);
    EXPECT_EQ(scePadSetActAlign(0, 0, align), 0);
    (void)still;

    pc_pad_shutdown();
    EXPECT_EQ(scePadGetState(0, 0), 0) << "the next mode run starts with closed ports";
}

TEST_F(Pads, MotorCommandsRumbleTheGamepadFor60Ms) {
    VirtualPad& pad = attach(true);
    VirtualPad& still = attach(false);
    pc_pad_open_connected();
    open_ports();

    // Taken before the command is sent, so the time measured to the stop cannot come out shorter
    // than the rumble itself.
    const Uint64 sent = SDL_GetTicks();
    const unsigned char large_only[6] = {0, 200, 0, 0, 0, 0};
    EXPECT_EQ(scePadSetActDirect(0, 0, large_only), 1);
    ASSERT_EQ(pad.rumbles.size(), 1u);
    // Byte 1 of the command is the large motor's strength, scaled by 257 onto SDL's 16-bit range:
    // 200 * 257 = 51400 and 255 * 257 = 65535. Byte 0 drives the small motor, where 1 gives full
    // strength.
    EXPECT_EQ(pad.rumbles[0].low, 51400);
    EXPECT_EQ(pad.rumbles[0].high, 0);

    // SDL stops the rumble itself once its length has passed; it cannot stop it earlier.
    while (pad.rumbles.size() < 2 && SDL_GetTicks() - sent < 5000) {
        // SDL ends an expired rumble while it updates the joysticks, so the loop has to keep
        // calling the update. The five-second limit keeps a rumble that never stops from hanging
        // the test.
        SDL_Delay(5);
        SDL_UpdateJoysticks();
    }
    ASSERT_EQ(pad.rumbles.size(), 2u);
    EXPECT_EQ(pad.rumbles[1].low, 0);
    EXPECT_EQ(pad.rumbles[1].high, 0);
    // Only the lower bound is checked, since the stop is noticed at the first update after the
    // time is up and may come later on a busy machine.
    EXPECT_GE(pad.rumbles[1].ticks - sent, 60u);

    const unsigned char both[6] = {1, 255, 0, 0, 0, 0};
    EXPECT_EQ(scePadSetActDirect(0, 0, both), 1);
    ASSERT_EQ(pad.rumbles.size(), 3u);
    EXPECT_EQ(pad.rumbles[2].low, 65535);
    EXPECT_EQ(pad.rumbles[2].high, 65535);

    EXPECT_EQ(scePadSetActDirect(1, 0, both), 0) << "a gamepad without motors";
    EXPECT_EQ(scePadSetActDirect(0, 1, both), 0);
    // The count has not moved, so neither refused command reached this pad.
    EXPECT_EQ(pad.rumbles.size(), 3u);
    (void)still;
}

TEST_F(Pads, ScriptReplacesKeyboardAndGamepad) {
    focus_window();
    VirtualPad& pad = attach(false);
    pc_pad_open_connected();
    open_ports();
    // A key, a button and a stick are all active, so input from a real source that got past the
    // script would show in the reads below.
    g_keys_held = {SDL_SCANCODE_Z};
    pad.set_button(SDL_GAMEPAD_BUTTON_EAST, true);
    pad.set_axis(SDL_GAMEPAD_AXIS_LEFTX, 32767);
    pump();

    pc_pad_script(0, pad_button_start);
    pc_pad_script(1, pad_button_select | pad_button_square);
    pc_pad_script(2, 0xFFFF);  // ignored
    pc_pad_capture();
    PadData data = read(0);
    EXPECT_EQ(static_cast<std::uint16_t>(~(data.buttons_high << 8 | data.buttons_low)), pad_button_start);
    EXPECT_EQ(data.left_x, 0x80) << "scripted sticks rest";
    EXPECT_EQ(scePadGetState(1, 0), 6) << "a scripted port 1 needs no gamepad";
    EXPECT_EQ(buttons(1), pad_button_select | pad_button_square);
    // Motors are not part of a script, so a scripted port without a gamepad reports none.
    EXPECT_EQ(scePadInfoAct(1, 0, -1, 0), 0);

    // A script of 0 is still a script. It holds the port at no buttons and does not hand it back
    // to the keyboard and gamepad.
    pc_pad_script(0, 0);
    pc_pad_capture();
    EXPECT_EQ(buttons(0), 0) << "scripted nothing holds nothing, whatever the keys";

    // Shutdown also lets go of the gamepads and closes the ports, so both are opened again. The
    // key and the east button were never released, which is why they show up as soon as the script
    // is gone.
    pc_pad_shutdown();
    pc_pad_open_connected();
    open_ports();
    pc_pad_capture();
    EXPECT_EQ(buttons(0), pad_button_cross | pad_button_circle) << "the script ends with the mode run";
    EXPECT_EQ(scePadGetState(1, 0), 0);
}

}  // namespace
