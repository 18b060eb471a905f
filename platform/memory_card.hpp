#pragma once
// Memory cards kept in host folders, served to the game through the console's card calls.

// True when no card request is in flight, so a quick savestate may be taken or loaded.
bool pc_mc_idle();
// At mode end: closes the card storage; harmless when it was never opened.
void pc_mc_close_storage();

// Opens the memory-card storage: 0 on success, -4 on failure. No storage exists yet: -4.
int sceMcInit();
