#pragma once
// The mirror of the cabinet's display-control register. The game sets and clears its bits as it
// did on the cabinet; nothing in the system reads it.

#include <cstdint>

extern std::uint16_t g_display_control;

// g_display_control = 0.  out: reg_d0 = 0, reg_d1 = 13.  keeps: every other cell.
void display_control_init();
// Sets bit 0.  out: reg_d0 low word = 1 (high word kept).  keeps: every other cell.
void display_control_bit_0_on();
// Clears bit 0.  out: reg_d0 low word = 0xFFFE (high word kept).  keeps: every other cell.
void display_control_bit_0_off();
// Sets bit 3.  out: reg_d0 low word = 8 (high word kept).  keeps: every other cell.
void display_control_pulse_bit_3();
// A step of the boot order that does nothing.
void display_control_unused();
