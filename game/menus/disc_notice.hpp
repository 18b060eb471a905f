#pragma once
// The loading notice shown while the disc is read.

#include <cstdint>

// 0 no notice, 1 full-screen notice, 2 stage-load notice.
extern std::uint8_t g_disc_notice_kind;

// Starts the full-screen notice: the asynchronous read state 0 (no read is ever left in flight
// by the reader so far, so there is none to cancel), notice kind 1, read busy flag 1.
void disc_notice_begin();
// Ends the notice. It draws no fade-out yet, so the kind returns to 0 at once.
void disc_notice_end();
// Frame end: the notice. Draws nothing yet.
void disc_notice_draw();
