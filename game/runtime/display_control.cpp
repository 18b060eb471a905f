/*
 * Keeps a 16-bit value whose bits are changed through masks placed in reg_d0, so each bit change
 * also leaves its mask in that register's low word.
 */
#include "game/runtime/display_control.hpp"

#include "game/runtime/registers.hpp"

std::uint16_t g_display_control;

namespace {
constexpr std::uint16_t bit_0 = 0x0001;
constexpr std::uint16_t bit_3 = 0x0008;
}  // namespace

void display_control_init() {
    g_display_control = 0;
    reg_d0 = 0;
    reg_d1 = 13;
}

// The mask passes through reg_d0 as it did on the cabinet; callers see it there.
void display_control_bit_0_on() {
    reg_set_w(reg_d0, bit_0);
    g_display_control = static_cast<std::uint16_t>(g_display_control | reg_w(reg_d0));
}

void display_control_bit_0_off() {
    reg_set_w(reg_d0, static_cast<std::uint16_t>(~bit_0));
    g_display_control = static_cast<std::uint16_t>(g_display_control & reg_w(reg_d0));
}

// Only sets the bit. display_control_bit_0_off leaves it set, and display_control_init clears it.
void display_control_pulse_bit_3() {
    reg_set_w(reg_d0, bit_3);
    g_display_control = static_cast<std::uint16_t>(g_display_control | reg_w(reg_d0));
}

void display_control_unused() {}
