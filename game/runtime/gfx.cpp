/*
 * Holds the graphics state and the entry points the game calls for drawing, most of which have
 * empty bodies. Those with an effect fill in a render target's description, clear cells at the
 * edge of the text layer, or mark a stage as loaded.
 */
#include "game/runtime/gfx.hpp"

#include "game/edition/edition.hpp"
#include "game/play/game_flow.hpp"
#include "game/runtime/layers.hpp"

alignas(16) std::uint8_t g_gif_buf[GIF_BUF_BYTES];
DmaChannel* g_dma_gif;
RenderTarget g_render_target;
std::uint8_t g_stage_load_state;
std::uint16_t g_loaded_stage;

namespace {

// The smallest exponent, at least 1, whose power of two covers size: 512 gives 9, 640 gives 10
// (1024), and 0 or 1 gives 1.
std::uint16_t size_exponent(std::uint32_t size) {
    std::uint16_t e = 1;
    while ((std::uint32_t{1} << e) < size) ++e;
    return e;
}

#if !EMBER_EDITION
// The layer is stored column by column, so rows 54 and 55 of a column are neighbours. Both column
// bounds are included.
void text_layer_clear_edge(std::size_t first_column, std::size_t last_column) {
    for (std::size_t column = first_column; column <= last_column; ++column) {
        g_text_layer[column * TEXT_LAYER_ROWS + 54] = 0;
        g_text_layer[column * TEXT_LAYER_ROWS + 55] = 0;
    }
}
#endif

}  // namespace

void display_reset() {}

void render_target_init(RenderTarget* target, void* /*buffer*/, int frame_block, int width,
                        int height) {
    target->frame_base = static_cast<std::uint16_t>(frame_block);
    target->pixel_format = 2;
    target->width = static_cast<std::uint32_t>(width);
    target->height = static_cast<std::uint32_t>(height);
    target->width_exp = size_exponent(target->width);
    target->height_exp = size_exponent(target->height);
}

void render_target_begin(const RenderTarget* /*target*/, void* /*buffer*/) {}

void framebuffer_begin(void* /*buffer*/) {}

void framebuffer_begin_present(void* /*buffer*/) {}

void render_target_present(const RenderTarget* /*target*/, void* /*buffer*/) {}

void render_target_present_wide(const RenderTarget* /*target*/, void* /*buffer*/) {}

void wallpaper_load(int /*image*/, const ArcadeColor* /*palette*/) {}

void wallpaper_draw(void* /*buffer*/) {}

void bg_layer_draw() {}

void text_layer_draw() {}

#if !EMBER_EDITION
void splash_image_draw() {}

// Columns 0 to 13 here and 14 to 26 in the other half cover 27 columns without overlap.
void text_layer_clear_edge_top() { text_layer_clear_edge(0, 13); }

void text_layer_clear_edge_bottom() { text_layer_clear_edge(14, 26); }
#endif

void stage_map_update() {}

void tex_load_common() {}

// Finishes in one call: the current stage is recorded as loaded and the state returns to 0.
void stage_load_step() {
    g_loaded_stage = g_stage;
    g_stage_load_state = 0;
}

void gfx_draw_color_box(int /*x*/, int /*y*/, int /*w*/, int /*h*/, int /*z*/, int /*alpha*/,
                        int /*red*/, int /*green*/, int /*blue*/) {}
