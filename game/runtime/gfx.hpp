#pragma once
// The video model's drawing: the packet buffer, the render target and screen modes, the tile
// layer draws, the stage loader and the flat boxes.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/edition/edition.hpp"
#include "game/runtime/palette.hpp"

struct DmaChannel;

// Packets are built here, in two halves of 64 KiB used in turn.
inline constexpr std::size_t GIF_BUF_BYTES = 131072;
extern std::uint8_t g_gif_buf[GIF_BUF_BYTES];
// The GIF DMA channel, taken at start-up.
extern DmaChannel* g_dma_gif;

// The off-screen picture of the turned and narrowed screen modes.
struct RenderTarget {
    std::uint16_t frame_base;    // graphics-memory block
    std::uint16_t pixel_format;  // always 2: 16-bit colour
    std::uint32_t width, height; // pixels
    std::uint16_t width_exp, height_exp;  // smallest e with 2^e >= the size; 1 for 2 or less
};
static_assert(sizeof(RenderTarget) == 16 && offsetof(RenderTarget, width) == 4 &&
              offsetof(RenderTarget, width_exp) == 12);
static_assert(std::is_trivially_copyable_v<RenderTarget>);
extern RenderTarget g_render_target;

// Stage asset loader: the step 0-6 (0 idle) and the stage whose assets are in memory (255 none).
extern std::uint8_t g_stage_load_state;
extern std::uint16_t g_loaded_stage;

// Applies the video mode of the screen settings. Does nothing yet: no display is set up.
void display_reset();
// Start-up: fills the target record (block, 16-bit colour, size and its exponents). The
// platform's target texture is not created yet.
void render_target_init(RenderTarget* target, void* buffer, int frame_block, int width,
                        int height);
// Frame start in screen modes 2 to 5 / 0 and 1. Draw nothing yet.
void render_target_begin(const RenderTarget* target, void* buffer);
void framebuffer_begin(void* buffer);
// Frame end in screen modes 2 and 3 / 4 and above. Draw nothing yet.
void framebuffer_begin_present(void* buffer);
void render_target_present(const RenderTarget* target, void* buffer);
void render_target_present_wide(const RenderTarget* target, void* buffer);
// Uploads sprite picture image with a 32-colour palette as the wallpaper / draws it. Nothing
// is uploaded or drawn yet.
void wallpaper_load(int image, const ArcadeColor* palette);
void wallpaper_draw(void* buffer);

// Layer draws of the frame end. Draw nothing yet.
void bg_layer_draw();
void text_layer_draw();
#if !EMBER_EDITION
// Draws the splash picture while g_splash_visible is set. Draws nothing yet.
void splash_image_draw();
// Set the text-layer cells of rows 54 and 55 to 0, in columns 0-13 / 14-26.
void text_layer_clear_edge_top();
void text_layer_clear_edge_bottom();
#endif

// Once per frame after presenting: the stage progress map. Draws nothing yet.
void stage_map_update();

// Start-up: loads and uploads the common texture. Loads nothing yet.
void tex_load_common();
// One step of loading stage g_stage's assets. Loads nothing yet: marks the stage loaded at once
// (g_loaded_stage = g_stage, g_stage_load_state 0).
void stage_load_step();

// One flat box over x..x + w, y..y + h at depth z in (red, green, blue, alpha). Draws nothing yet.
void gfx_draw_color_box(int x, int y, int w, int h, int z, int alpha, int red, int green, int blue);
