#include "platform/bgm.hpp"

// No music is streamed yet: opening needs nothing and closing has nothing to stop.

bool pc_bgm_open(const char* /*disc_path*/) { return true; }

void pc_bgm_close() {}
