#pragma once
// The pad driver and the players' input words. Every frame it negotiates each pad's mode with the
// pad library, turns stick deflection into directions, rotates directions for the vertical
// screen, derives held, newly pressed and repeated buttons, maps the buttons chosen in the
// settings onto the arcade input ports and forms each player's input word. It also runs the
// pads' vibration. Pad index 0 is pad 1 (port 0), 1 is pad 2 (port 1), 2 is both merged.
// Module globals, zero at load; game thread only.

#include <cstddef>
#include <cstdint>

#include "platform/pad/pad.hpp"

// PadButtons: the pad library's button word (pad_button_* in platform/pad/pad.hpp), active high,
// kept in 32-bit words.
using PadButtons = std::uint32_t;

// Negotiation states of a pad record.
inline constexpr std::uint8_t pad_neg_start = 0;
inline constexpr std::uint8_t pad_neg_mode_table = 40;
inline constexpr std::uint8_t pad_neg_set_analog = 41;
inline constexpr std::uint8_t pad_neg_wait_analog = 42;
inline constexpr std::uint8_t pad_neg_motors = 70;
inline constexpr std::uint8_t pad_neg_wait_motors = 71;
inline constexpr std::uint8_t pad_neg_press_mode = 72;
inline constexpr std::uint8_t pad_neg_enter_press = 76;
inline constexpr std::uint8_t pad_neg_wait_press = 77;
inline constexpr std::uint8_t pad_neg_ready = 128;

// Capabilities found by the negotiation.
inline constexpr std::uint8_t pad_cap_digital = 1;
inline constexpr std::uint8_t pad_cap_no_motors = 2;
inline constexpr std::uint8_t pad_cap_motors = 4;
inline constexpr std::uint8_t pad_cap_pressure = 8;

// The driver's record of one pad.
struct PadState {
    PadData read_buffer;      // 0x00  the report as last read
    PadButtons buttons;       // 0x20  read this frame; 0 when nothing was read
    std::int8_t analog_x;     // 0x24  stick deflection, centred on 0
    std::int8_t analog_y;     // 0x25
    std::uint8_t negotiation; // 0x26  pad_neg_*
    std::uint8_t kept_id;     // 0x27  id byte of the last report read; 0 none yet
    std::uint8_t capability;  // 0x28  pad_cap_*
    std::uint8_t pad_[3];     // 0x29
};
static_assert(sizeof(PadState) == 0x2C);
extern PadState g_pads[3];

// Derived button words per pad (pad 1, pad 2, both).
extern PadButtons g_pad_held[3];               // after the stick and rotation steps
extern PadButtons g_pad_prev_held[3];          // g_pad_held of the previous frame
extern PadButtons g_pad_trigger[3];            // newly pressed this frame
extern PadButtons g_pad_repeat[3];             // press frame, then every 11th frame held
extern std::uint32_t g_pad_repeat_timer[3];
extern PadButtons g_pad_fast_repeat[3];        // press frame and every frame from the 11th on;
extern std::uint32_t g_pad_fast_repeat_timer[3];  // never while up or down is held

// Arcade input ports: player 1 then player 2, active low: bit 0 START, 1 up, 2 down, 3 left,
// 4 right, 5 button A, 6 button B, 7 button C.
extern std::uint8_t g_arcade_input_port[2];
// Coin port, active low: bit 0 pad 1's SELECT, bit 1 pad 2's SELECT, all other bits 1. The coin
// handling and the operator test screens read it.
extern std::uint16_t g_arcade_coin_port;

// ArcadeInputWord: a player's input word, active high: bit 0 up, 1 down, 2 left, 3 right, 4 A,
// 5 B, 6 C, 15 START. Player 2's bits 7-14 are always 1 (the rotation of both port bytes puts
// them there; replays record the words as they are).
using ArcadeInputWord = std::uint16_t;
extern ArcadeInputWord g_input_p1_held, g_input_p2_held;          // this frame
extern ArcadeInputWord g_input_p1_previous, g_input_p2_previous;  // last frame
extern ArcadeInputWord g_input_p1_pressed, g_input_p2_pressed;    // newly pressed

// Vibration per pad: state 0 idle, 1 start pending, 2 running, 3 stop pending; the low byte of
// the power is the motor strength; the timer counts frames left. The saved pairs keep a running
// vibration across the pause menu.
extern std::uint8_t g_pad_vib_state_p1, g_pad_vib_state_p2;
extern std::uint16_t g_pad_vib_power_p1, g_pad_vib_power_p2;
extern std::uint16_t g_pad_vib_timer_p1, g_pad_vib_timer_p2;
extern std::uint16_t g_pad_vib_saved_power_p1, g_pad_vib_saved_power_p2;
extern std::uint16_t g_pad_vib_saved_timer_p1, g_pad_vib_saved_timer_p2;
// The motor command handed to the pad library: byte 0 the small motor (always 0), byte 1 the
// large motor's strength, the rest 0.
extern std::uint8_t g_pad_act_direct[6];
// The motor alignment: 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF.
extern std::uint8_t g_pad_act_align[6];

// The areas handed to the pad library when the ports are opened (port 0, port 1).
inline constexpr std::size_t PAD_DMA_BYTES = 256;
extern std::uint8_t g_pad_dma_buf_0[PAD_DMA_BYTES];
extern std::uint8_t g_pad_dma_buf_1[PAD_DMA_BYTES];
// The start-up's work area and the pointer it hands it through; the pad library uses neither.
extern std::uint8_t g_pad_dma_area[PAD_DMA_BYTES];
extern std::uint8_t* g_pad_dma_buf;

// Boot: clears the three pad records and the held, previous, trigger, repeat and counter words;
// scePadInit(0); opens port 0 and port 1 (slot 0) with the two areas.
void pad_init_system();
// Per frame: poll, derive, map to the arcade ports, then the lock step. out: reg_d0 = the SELECT
// bits of the coin port just formed (0-3, active high), reg_a0 = g_arcade_coin_port.
void pad_update();
// The poll step of pad_update: negotiates and reads both pads and forms the merged record.
void pad_poll_hardware();
// The lock step of pad_update: while g_pad_input_locked is set, both port bytes read 0xFF and the
// input words are cleared.
void pad_mask_game_inputs();
// Per frame after pad_update, skipped while paused: forms both input words from the port bytes,
// hands them to the scripted demo input (ember-mode) and then to the replay filter.
// out: reg_d0.w = player 1's word, reg_d1.w = player 2's, reg_a0 = g_arcade_input_port.
void input_read();
// pressed = held AND NOT previous, then previous = held, for both players. Registers kept.
void input_update_pressed();
// Zeroes the six input words. Registers kept.
void input_clear();
// reg_d0.w = that word; the high half of reg_d0 is kept.
void input_get_p1_held();
void input_get_p2_held();
void input_get_p1_pressed();
void input_get_p2_pressed();

// Vibration. power: 0-255 used, the motor strength; frames: the length, 0 counting as 1.
// Pad 1 for player 1: nothing in the attract demo or with vibration off; in replay playback only
// once the watcher has taken over, and then on the menu pad; otherwise only while player 1 is in
// play.
void vibration_start_pad1(std::uint16_t power, std::uint16_t frames);
// The same for player 2 and pad 2.
void vibration_start_pad2(std::uint16_t power, std::uint16_t frames);
// Starts it on the menu pad without any check.
void vibration_start_active_pad(std::uint16_t power, std::uint16_t frames);
// Motor off at once and the pad's state idle.
void vibration_stop_pad1();
void vibration_stop_pad2();
void vibration_stop_all();
// Pause begins: saves the power and timer of each vibrating pad (the pause then stops them).
void vibration_suspend();
// Pause ends, with vibration on: restarts each saved vibration that had more than 60 frames left.
void vibration_resume();
// Per frame, except in the attract demo: sends pending starts, counts running vibrations down
// and sends their stops. A vibration of n frames starts at one frame end and stops n + 1 later.
void vibration_update();
