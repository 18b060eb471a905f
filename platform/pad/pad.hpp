#pragma once
// Console pads: the pad library's two ports over SDL. The keyboard stands behind port 0; up to two
// SDL gamepads are assigned to the ports, port 0 first. Main thread only: the frame loop opens
// the gamepads, passes every event here and captures both ports once per frame, then the game's
// pad driver calls the library functions below.

#include <cstdint>

union SDL_Event;

// The button word, active high (the report carries it inverted). L3 and R3 are never set here.
inline constexpr std::uint16_t pad_button_l2 = 0x0001;
inline constexpr std::uint16_t pad_button_r2 = 0x0002;
inline constexpr std::uint16_t pad_button_l1 = 0x0004;
inline constexpr std::uint16_t pad_button_r1 = 0x0008;
inline constexpr std::uint16_t pad_button_triangle = 0x0010;
inline constexpr std::uint16_t pad_button_circle = 0x0020;
inline constexpr std::uint16_t pad_button_cross = 0x0040;
inline constexpr std::uint16_t pad_button_square = 0x0080;
inline constexpr std::uint16_t pad_button_select = 0x0100;
inline constexpr std::uint16_t pad_button_l3 = 0x0200;
inline constexpr std::uint16_t pad_button_r3 = 0x0400;
inline constexpr std::uint16_t pad_button_start = 0x0800;
inline constexpr std::uint16_t pad_button_up = 0x1000;
inline constexpr std::uint16_t pad_button_right = 0x2000;
inline constexpr std::uint16_t pad_button_down = 0x4000;
inline constexpr std::uint16_t pad_button_left = 0x8000;

// The pad report in the console pad library's layout. A stick byte is 0 at full left or up, 0x80
// at rest and 0xFF at full right or down.
struct PadData {
    std::uint8_t status;        // 0x00  always 0
    std::uint8_t id;            // 0x01  0x73: analog controller, three 16-bit words of data
    std::uint8_t buttons_high;  // 0x02  high byte of the inverted button word
    std::uint8_t buttons_low;   // 0x03  low byte of the inverted button word
    std::uint8_t right_x;       // 0x04
    std::uint8_t right_y;       // 0x05
    std::uint8_t left_x;        // 0x06
    std::uint8_t left_y;        // 0x07
    std::uint8_t pressure[24];  // 0x08  always 0: no pressure data
};
static_assert(sizeof(PadData) == 32);

// Pad library results.
inline constexpr int pad_state_disconnected = 0;
inline constexpr int pad_state_stable = 6;
inline constexpr int pad_read_bytes = 8;
inline constexpr std::uint8_t pad_id_analog = 0x73;
inline constexpr int pad_mode_analog_controller = 7;
// Every motor command becomes a rumble of this length; the game sends one per frame while it wants
// the motor on, and a zero command to stop it.
inline constexpr std::uint32_t pad_rumble_ms = 60;

// At mode start, before the game boots: gives every connected gamepad a port, in SDL's order.
void pc_pad_open_connected();
// Every event of the frame loop: a gamepad added is assigned a port, a gamepad removed frees the
// ports that held it. Other events are ignored.
void pc_pad_handle_event(const SDL_Event* event);
// Once per frame, before the game step: takes the buttons and sticks of both ports.
void pc_pad_capture();
// At mode end: closes both ports' gamepads and clears the ports and the scripted input, so the
// next mode run starts with closed ports and live input.
void pc_pad_shutdown();

// Scripted input, used by the headless runner and tests in place of the keyboard and gamepads.
// From the next capture on, the port's button word is exactly `buttons` (active high: 0x0040
// cross, 0x0800 START, ...) and its sticks rest at 0x80, whatever the keyboard and gamepad hold;
// a later call replaces the buttons. A scripted port counts as a connected pad without motors
// even with no gamepad behind it, so a script can drive player 2 as well. The script lasts until
// pc_pad_shutdown. Ports other than 0 and 1 are ignored.
void pc_pad_script(int port, std::uint16_t buttons);
// The buttons scripted for ports 0 and 1 and whether each port is scripted; zero at load. Module
// globals, so a headless run's digest covers its input.
extern std::uint16_t g_pad_script_buttons[2];
extern std::uint8_t g_pad_script_active[2];

// Whether the key with this SDL scancode is held. SDL's keyboard state by default: tests install
// their own, since pushed key events do not change SDL's keyboard state. nullptr restores SDL's.
// The pads read port 0's keys through it and the frame loop reads Tab through it.
using KeyHeldFunction = bool (*)(int scancode);
void pc_key_held_install(KeyHeldFunction function);
bool pc_key_held(int scancode);

// The console pad library. The slot must be 0 and the port 0 or 1. A port is usable when the
// game has opened it and, for port 1, a connected gamepad (or a script) stands behind it; port 0
// is usable once open, as the keyboard is always there.
int scePadInit(int mode);                                        // 1 for mode 0, else 0
int scePadPortOpen(int port, int slot, void* dma_area);          // 1 opened, 0 refused
int scePadGetState(int port, int slot);                          // 6 stable, 0 disconnected
int scePadRead(int port, int slot, PadData* data);               // 8 and the report, or 0
int scePadGetReqState(int port, int slot);                       // 0 complete, 1 failed
int scePadInfoMode(int port, int slot, int term, int offset);    // 7 for terms 1 and 2, else 0
int scePadSetMainMode(int port, int slot, int mode, int lock);   // 1 for analog (1), locked (3)
int scePadInfoAct(int port, int slot, int actuator, int term);   // 2 motors on a rumbling gamepad
int scePadSetActAlign(int port, int slot, const unsigned char* align);
// Starts a 60 ms rumble: the low-frequency motor at act[1] x 257, the high-frequency motor full
// when act[0] is not 0. Only on a usable port holding a gamepad that can rumble; 1 when sent,
// else 0 (the game ignores the result).
int scePadSetActDirect(int port, int slot, const unsigned char* act);
int scePadInfoPressMode(int port, int slot);                     // 0: no pressure mode
int scePadEnterPressMode(int port, int slot);                    // 0: no pressure mode
