#pragma once
// The picture gallery's run: what album-mode's pc_run_mode does, callable by tests that load no
// module.

struct SDL_Renderer;

// Starts the platform services the gallery needs (pads, the disc image, sound effects and the
// drawing in its gallery binding; no music, memory card or savestates), boots the gallery and runs
// one gallery frame per field. Returns true with *next_mode 0 when the window was closed, true
// with *next_mode the requested mode (1: play-mode) when the player left the gallery, and false
// with the reason in SDL's error string on any failure. Everything is stopped and released before
// it returns.
bool gallery_run_mode(SDL_Renderer* renderer, const char* disc_path, int* next_mode);
