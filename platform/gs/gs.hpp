#pragma once
// The graphics synthesiser: the game's and the gallery's drawing on the launcher's SDL renderer.
// Packets reach it through the console's DMA entry points and are decoded before the send
// returns. Consecutive primitives of one texture and blend mode reach SDL together: they are
// handed over when the state changes, when anything else touches the renderer, and at the latest
// at the next sceGsSyncPath or pc_gs_ok, which the game and the frame loop call before a frame is
// presented. Errors are sticky: after the first failure nothing more is decoded, uploaded or
// drawn until the next binding, and the frame loop ends the run when pc_gs_ok turns false.

#include <cstddef>
#include <cstdint>

#include "platform/gs/gs_texture.hpp"

struct SDL_Renderer;

// The handle of a DMA channel; only the GIF path (id 2) exists. Every DMA entry point checks
// that it was given the handle sceDmaGetChan(2) returned.
struct DmaChannel {
    int id;
};

// ---- Binding and set-up (main thread) ----

// Binds the drawing to renderer for the game, clearing any earlier error and emptying the image
// store. Called by the frame loop before the game boots.
void pc_gs_bind_game(SDL_Renderer* renderer);
// Resets the drawing state and the image store for the game, keeping the bound renderer; clears
// the error flag. Called by the runtime core's start-up.
void pc_gs_game_reset();
// Binds the drawing to renderer for the picture gallery: a 640 x 448 canvas in a letter-boxed
// 768 x 576 logical presentation. None unbinds without error; every frame loop does so when it
// ends. Returns the error flag: true when the presentation could not be set.
bool pc_gs_bind_gallery(SDL_Renderer* renderer);
// Sets the game's display: 224 lines are drawn twice; the picture is letter-boxed into
// 1024 x 576 when wide, else 768 x 576. False (and the sticky error) when unbound or SDL refused.
bool pc_gs_game_display(int width, int height, bool wide);
// The player's screen-position shift in pixels for a display width; applied from the next
// FRAME_1 write that selects the window.
void pc_gs_game_offset(int width, int dx, int dy);
// Creates the game's off-screen render target, named in packets by block (FRAME_1's FBP x 32 or
// TEX0's TBP0). A failed creation sets the sticky error.
void pc_gs_game_target(std::uint32_t block, int width, int height);
// While skip is set, drawing into the window is left out (frames that are not presented).
void pc_gs_skip_window_draws(bool skip);
// While leave_out is set, the calls that write pixels (geometry, lines, filled rectangles, clears)
// do not reach SDL; everything else does as before: textures and their uploads, the render
// target, clip, blend and scale states, and this layer's own state. A headless run whose picture
// nobody reads leaves the rasterising out: it is most of such a run's time on SDL's software
// renderer, and nothing the game does depends on the pixels.
void pc_gs_leave_out_pixels(bool leave_out);
// True when a renderer is bound and no drawing has failed since the binding; first hands any
// primitives still collected to SDL.
bool pc_gs_ok();
// Opens the frame's drawing: clears the current render target to black. False when unbound, in
// error, or the clear failed (which does not set the sticky error).
bool pc_gs_begin_frame();

// ---- DMA and synchronisation (the console library's names) ----

// The channel for id 2 (the GIF path); nullptr for any other id.
DmaChannel* sceDmaGetChan(int id);
// Decodes and draws quadword_count x 16 bytes of GIF packet data at once.
void sceDmaSendN(DmaChannel* channel, const void* data, int quadword_count);
// Walks a chain of DMA tags (cnt and end only) and decodes each tag's data.
void pc_dma_send_chain(DmaChannel* channel, const void* chain, std::size_t bytes);
// 0 when bound and free of error, else -1, after handing collected primitives to SDL. There is
// nothing to wait for.
int sceGsSyncPath(int mode, int timeout);
// Does nothing: the packets are read where they are.
void FlushCache(int mode);
// Fills descriptor for a transfer of w x h pixels in format dpsm to (x, y) of the image at block
// dbp, dbw x 64 pixels wide. Returns 0.
int sceGsSetDefLoadImage(GsLoadImage* descriptor, short dbp, short dbw, short dpsm, short x, short y,
                         short w, short h);
// Stores the transfer in the image store. 0 when stored; -1 (and the sticky error) when unbound,
// already in error, or refused.
int sceGsExecLoadImage(GsLoadImage* descriptor, const void* pixels);
