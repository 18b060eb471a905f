#pragma once
// The graphics synthesiser: the game's and the gallery's drawing on the launcher's SDL renderer.
// Errors are sticky: after the first failure nothing more is drawn until the next binding, and
// the frame loop ends the run when pc_gs_ok turns false.

struct SDL_Renderer;

// Binds the drawing to renderer for the game, clearing any earlier error. Called by the frame
// loop before the game boots.
void pc_gs_bind_game(SDL_Renderer* renderer);
// Binds the drawing to renderer for the picture gallery: a 640 x 448 canvas in a letter-boxed
// 768 x 576 logical presentation. None unbinds without error; every frame loop does so when it
// ends. Returns the error flag: true when the presentation could not be set.
bool pc_gs_bind_gallery(SDL_Renderer* renderer);
// While skip is set, drawing into the window is left out (frames that are not presented).
void pc_gs_skip_window_draws(bool skip);
// True when a renderer is bound and no drawing has failed since the binding.
bool pc_gs_ok();

// The handle of a DMA channel; only the GIF path (id 2) exists.
struct DmaChannel {
    int id;
};

// Resets the drawing state for the game, keeping the bound renderer; clears the error flag.
void pc_gs_game_reset();
// Opens the frame's drawing; true while the bound renderer is free of error.
bool pc_gs_begin_frame();
// The channel for id 2 (the GIF path); nullptr for any other id.
DmaChannel* sceDmaGetChan(int id);
// 0 when bound and free of error, else -1. Drawing is immediate: there is nothing to wait for.
int sceGsSyncPath(int mode, int timeout);
