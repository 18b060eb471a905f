#include "platform/pad.hpp"

// No port is assigned yet: there is nothing to open, read or close.

// Nothing reads the scripted buttons yet: capturing will, once the ports exist.
std::uint16_t g_pad_script_buttons[2];

void pc_pad_script(int port, std::uint16_t buttons) {
    if (port == 0 || port == 1) g_pad_script_buttons[port] = buttons;
}

void pc_pad_open_connected() {}

void pc_pad_handle_event(const SDL_Event* /*event*/) {}

void pc_pad_capture() {}

void pc_pad_shutdown() {}

int scePadSetActDirect(int /*port*/, int /*slot*/, const unsigned char* /*act*/) { return 0; }
