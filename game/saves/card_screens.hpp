#pragma once
// The memory-card screens and messages.

#include <cstdint>

#include "game/edition/edition.hpp"

// 1 from the start to the end of a card operation: its message frame is drawn.
extern std::uint8_t g_mc_frame_visible;
// Set while an unlock the autosave has not stored yet is pending.
extern std::uint32_t g_autosave_unread_flag;

// Last step of the system start-up: loads the card icons and resets the card screens. Does
// nothing yet: no card screens exist.
void mc_init();
// Frame end: the card message frame. Draws nothing yet.
void mc_frame_draw();

#if !EMBER_EDITION
// Boot, Ivory Crown edition only: the card names with that edition's suffix. Changes nothing
// yet: no card names are kept.
void ivory_crown_card_init();
#endif

// The card operation protocol: a caller clears g_mc_operation_done, calls one operation driver
// every frame, and once it reads 1 clears it and reads the results.
extern std::uint8_t g_mc_operation_done;
// Result of the start-up check: 0x01 no usable card, 0x04 game data can be kept on the card,
// 0x10 card not formatted.
extern std::uint8_t g_mc_startup_flags;
// Per card file: set when the automatic load read it with a right checksum (only entry 0, the
// game file).
extern std::uint32_t g_mc_file_loaded[4];

// Drivers of the boot's card check and automatic load. No card flow exists yet: each reports its
// operation ended at once, with no card found and nothing loaded.
void mc_startup_load_begin();
void mc_autoload_update();
// The autosave after a game; non-zero once finished. No card flow exists yet: finished at once.
int autosave_update();
// Set by the card load when the game file was read with a right checksum.
extern std::uint8_t g_mc_load_succeeded;
// The manual save and load of the game file (file number 0), one frame each. No card flow exists
// yet: each reports its operation ended at once, nothing saved and nothing loaded.
void mc_save_update(int file);
void mc_load_update(int file);
// Marks the unlock notice read: g_autosave_unread_flag 0 and every unlocked option shown.
// Returns 1.
int unlock_notice_reset();
