#pragma once
// The pad driver's state and the players' input words: pad 1 (index 0), pad 2 (index 1) and
// both merged (index 2). Module globals, zero at load.

#include <cstdint>

// PadButtons: START in the console pad's 16-bit button word (active high).
inline constexpr std::uint32_t pad_button_start = 0x0800;

// Button words per pad (pad 1, pad 2, both).
extern std::uint32_t g_pad_held[3];       // held this frame
extern std::uint32_t g_pad_prev_held[3];  // held last frame
extern std::uint32_t g_pad_trigger[3];    // newly pressed this frame

// Arcade input ports: player 1 then player 2, active low.
extern std::uint8_t g_arcade_input_port[2];

// ArcadeInputWord of each player: held this frame, held last frame, newly pressed.
extern std::uint16_t g_input_p1_held, g_input_p2_held;
extern std::uint16_t g_input_p1_previous, g_input_p2_previous;
extern std::uint16_t g_input_p1_pressed, g_input_p2_pressed;

// Vibration per pad: state 0 idle, 1 start pending, 2 running, 3 stop pending; the low byte of
// the power is the motor strength; the timer counts frames left.
extern std::uint8_t g_pad_vib_state_p1, g_pad_vib_state_p2;
extern std::uint16_t g_pad_vib_power_p1, g_pad_vib_power_p2;
extern std::uint16_t g_pad_vib_timer_p1, g_pad_vib_timer_p2;
// The motor command handed to the pad library: byte 0 the small motor (always 0), byte 1 the
// large motor's strength.
extern std::uint8_t g_pad_act_direct[6];

// The pad library's work area, and the pointer the start-up hands it through.
extern std::uint8_t g_pad_dma_area[256];
extern std::uint8_t* g_pad_dma_buf;

// Boot: clears the pad records and opens the ports. Does nothing yet: no pad is read.
void pad_init_system();
// Per frame: polls the pads. Does nothing yet: no pad is read.
void pad_update();
// Per frame after pad_update: forms both input words. Does nothing yet: no pad is read.
void input_read();
// pressed = held AND NOT previous, then previous = held, for both players. Registers kept.
void input_update_pressed();
// Zeroes the six input words. Registers kept.
void input_clear();
