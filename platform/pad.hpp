#pragma once
// Console pads: the keyboard and SDL gamepads seen by the game as the pad library's two ports.

#include <cstdint>

union SDL_Event;

// At mode start, before the game boots: gives every connected gamepad a port.
void pc_pad_open_connected();
// Every event of the frame loop except quit: gamepads arriving and leaving.
void pc_pad_handle_event(const SDL_Event* event);
// Once per frame, before the game step: takes the state of both ports for the game.
void pc_pad_capture();
// At mode end: closes both ports' gamepads and clears the ports.
void pc_pad_shutdown();

// Scripted input, the source that tests and the headless runner use in place of the keyboard and
// gamepads: holds buttons (the button word, active high: 0x0040 cross, 0x0800 START, ...) on
// port 0 or 1 from the next capture on, until the next call for that port. Other ports are
// ignored.
void pc_pad_script(int port, std::uint16_t buttons);
// The buttons scripted for ports 0 and 1, zero at load. Module globals, so a headless run's digest
// covers its input.
extern std::uint16_t g_pad_script_buttons[2];

// Sends a motor command to the pad at port/slot: 1 when sent. No pad can rumble yet: returns 0.
int scePadSetActDirect(int port, int slot, const unsigned char* act);
