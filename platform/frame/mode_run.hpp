#pragma once
// What every module entry's run does alike, the game modules' (module/) and the gallery's: ending
// a failed run and reading the fast-forward key.

struct SDL_Renderer;

// Stops whatever the run started; harmless for a service never started.
using ModeCleanUp = void (*)(SDL_Renderer* renderer);

// Ends a failed run: runs clean_up and returns false, with the failure's message in SDL's error
// string rather than whatever the clean-up left there. The launcher reports that message.
bool pc_mode_fail(ModeCleanUp clean_up, SDL_Renderer* renderer);

// Fast-forward: Tab held (pc_key_held) while the renderer's window has the keyboard focus. A Tab
// typed into another window does not count.
bool pc_fast_forward_held(SDL_Renderer* renderer);
