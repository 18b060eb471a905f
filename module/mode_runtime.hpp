#pragma once
// The module entry: pc_run_mode starts the platform services, boots the game and runs the frame
// loop, one frame step (module/frame_step.hpp) per field, until the window closes, a failure
// stops the run or the game asks for another mode. It also serves the PC additions outside the
// game code: quick savestates on F1 (save) and F2 (load), fast-forward while Tab is held, and the
// choice of the frames that are presented.

#include <cstdint>

struct SDL_Renderer;

// The one symbol a game module exports; everything else stays hidden.
#if defined(_WIN32)
#define PC_MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define PC_MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Runs one mode on the launcher's renderer (the window is the renderer's window). disc_path is
// the UTF-8 path of the disc image, module_path this module's own file, quick_state_path the
// quick savestate file or nullptr, mode_index 1 to 4, and *next_mode is 0 on entry.
// Returns false when the run failed (SDL's error string says why); true with *next_mode 0 when
// the user closed the window; true with *next_mode 1 to 4 when the game asked for that mode.
// Before returning, every service is stopped, the drawing is unbound from the renderer and its
// clip rectangle is reset; its logical presentation and scale are left as they are.
PC_MODULE_EXPORT bool pc_run_mode(SDL_Renderer* renderer, const char* disc_path, const char* module_path,
                                  const char* quick_state_path, int mode_index, int* next_mode);

// The start-up and clean-up of a run, shared with the headless runner, which runs the same frame
// step from its own loop. Start: selects the run's edition, starts the services in their order,
// binds the drawing and begins the boot; on a failure (a game stop during the boot included) it
// cleans up, keeps the failing service's message in SDL's error string and returns false.
// Clean-up: stops everything that was started, each step harmless for a service never started.
bool pc_mode_start(SDL_Renderer* renderer, const char* disc_path, int mode_index);
void pc_mode_clean_up(SDL_Renderer* renderer);

// Serves a quick savestate key between two game steps, after the boot and while the memory card
// is idle: F1 (SDL scancode 58) saves to quick_state_path, F2 (59) loads from it, each tied to
// mode_index and to the build identity (read from module_path when first needed). A failure is
// logged as "Savestate: %s" and play goes on; returns whether the request succeeded. The frame
// step serves the player's keys and the runner's scripted keys through it.
bool pc_mode_serve_hotkey(int hotkey, const char* module_path, const char* quick_state_path, int mode_index);

// The module's build identity, 0 until a quick savestate first needs it: the byte size of the
// module file in the high 32 bits, its CRC-32 (SDL's, initial value 0) in the low 32 bits.
// A quick savestate is only loaded by the exact module that wrote it.
extern std::uint64_t build;
