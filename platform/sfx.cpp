#include "platform/sfx.hpp"

// Sound effects are not loaded or mixed yet: nothing to load, no device to open or close.

bool pc_sfx_load(const char* /*disc_path*/) { return true; }

bool pc_sfx_open_device() { return true; }

void pc_sfx_shutdown() {}
