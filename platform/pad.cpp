#include "platform/pad.hpp"

// No port is assigned yet: there is nothing to open, read or close.

void pc_pad_open_connected() {}

void pc_pad_handle_event(const SDL_Event* /*event*/) {}

void pc_pad_capture() {}

void pc_pad_shutdown() {}

int scePadSetActDirect(int /*port*/, int /*slot*/, const unsigned char* /*act*/) { return 0; }
