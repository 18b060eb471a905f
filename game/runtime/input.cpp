#include "game/runtime/input.hpp"

std::uint32_t g_pad_held[3];
std::uint32_t g_pad_prev_held[3];
std::uint32_t g_pad_trigger[3];
std::uint8_t g_arcade_input_port[2];
std::uint16_t g_input_p1_held, g_input_p2_held;
std::uint16_t g_input_p1_previous, g_input_p2_previous;
std::uint16_t g_input_p1_pressed, g_input_p2_pressed;
std::uint8_t g_pad_vib_state_p1, g_pad_vib_state_p2;
std::uint16_t g_pad_vib_power_p1, g_pad_vib_power_p2;
std::uint16_t g_pad_vib_timer_p1, g_pad_vib_timer_p2;
std::uint8_t g_pad_act_direct[6];
std::uint8_t g_pad_dma_area[256];
std::uint8_t* g_pad_dma_buf;

void pad_init_system() {}

void pad_update() {}

void input_read() {}

void input_update_pressed() {
    g_input_p1_pressed = static_cast<std::uint16_t>(g_input_p1_held & ~g_input_p1_previous);
    g_input_p1_previous = g_input_p1_held;
    g_input_p2_pressed = static_cast<std::uint16_t>(g_input_p2_held & ~g_input_p2_previous);
    g_input_p2_previous = g_input_p2_held;
}

void input_clear() {
    g_input_p1_held = g_input_p2_held = 0;
    g_input_p1_previous = g_input_p2_previous = 0;
    g_input_p1_pressed = g_input_p2_pressed = 0;
}
