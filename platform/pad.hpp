#pragma once
// Console pads: the keyboard and SDL gamepads seen by the game as the pad library's two ports.

union SDL_Event;

// At mode start, before the game boots: gives every connected gamepad a port.
void pc_pad_open_connected();
// Every event of the frame loop except quit: gamepads arriving and leaving.
void pc_pad_handle_event(const SDL_Event* event);
// Once per frame, before the game step: takes the state of both ports for the game.
void pc_pad_capture();
// At mode end: closes both ports' gamepads and clears the ports.
void pc_pad_shutdown();

// Sends a motor command to the pad at port/slot: 1 when sent. No pad can rumble yet: returns 0.
int scePadSetActDirect(int port, int slot, const unsigned char* act);
