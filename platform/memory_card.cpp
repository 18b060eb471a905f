#include "platform/memory_card.hpp"

// The card storage is never opened yet: no request can be in flight and there is nothing to
// close.

bool pc_mc_idle() { return true; }

void pc_mc_close_storage() {}

int sceMcInit() { return -4; }
