#pragma once
// The graphics synthesiser's state, shared by the binding and DMA code and the drawing code, and
// read by the tests. Game code uses gs.hpp.

#include <cstdint>

#include <SDL3/SDL_render.h>

#include "platform/gs/gif_stream.hpp"
#include "platform/gs/gs_texture_local.hpp"

struct GsState {
    SDL_Renderer* renderer;        // bound renderer, or none
    SDL_Texture* target_texture;   // the game's off-screen render target, or none
    GsTextureModes target_modes;   // the modes the drawing gave the target texture
    SDL_Vertex vertex_queue[3];    // only the first vertex_count are valid
    float u, v;                    // current texture coordinate, texels
    std::uint8_t r, g, b, a;       // current RGBAQ bytes (Q is not kept)
    std::uint64_t prim, alpha_1, tex0_1, tex1_1, texa;
    std::int32_t offset_x, offset_y;          // drawing offset, 1/16 pixel
    std::int32_t window_adjust_x, window_adjust_y;    // screen-position shift on the window
    std::int32_t current_adjust_x, current_adjust_y;  // adjust of the current render target
    std::int32_t current_factor;   // 1 on the target texture, the window factor on the window
    std::int32_t window_factor;    // 2 when the display has 224 lines, each drawn twice
    std::uint32_t target_block;    // block address that names the target texture
    std::uint32_t vertex_count;
    bool game;                     // bound for the game: FRAME_1, XYOFFSET_1, SCISSOR_1, pixel centre
    bool error;                    // sticky until the next binding or reset
    bool on_target;                // the target texture is the current render target
    bool subtract_checked;         // the renderer was asked whether it takes the subtractive blend
    bool subtract_by_hand;         // it refused: subtractive primitives are subtracted on the CPU
    SDL_Texture* subtract_scratch; // where a refused subtractive primitive's colours are drawn
    int subtract_scratch_w, subtract_scratch_h;
};

// The single instance; zero at load.
extern GsState gs;
// Set each frame by the frame loop when the frame will not be presented.
extern bool skip_window_draws;
// Set by a headless host that reads no picture: the pixel-writing SDL calls are left out.
extern bool leave_out_pixels;
// The sink whose state is gs.
extern const GifSink sink;

// Register writes of the GIF stream (the sink's operations).
void write_register(void* state, std::uint8_t address, std::uint64_t value);
void write_packed(void* state, std::uint8_t descriptor, std::uint64_t low, std::uint64_t high);
void write_image(void* state, const std::uint8_t* data, std::size_t bytes);

// Drops any geometry queued for the current batch without drawing it.
void pc_gs_discard_draws();
// How many SDL_RenderGeometry calls the drawing has made since the counter was last cleared;
// tests check that primitives of the same state reach SDL together.
extern std::uint64_t pc_gs_geometry_calls;
